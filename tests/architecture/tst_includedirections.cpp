// Layers: which folder's code may include which, and which layers stay free of widgets. The
// rules below are the project's layers (docs/ARCHITECTURE.md); an include against them fails
// here. The other families of rules are the other programs of this folder (SourceTree.h reads
// the tree for all of them).

#include "SourceTree.h"

#include <QLibraryInfo>

using namespace kestrin::architecture;

namespace {

// Which layers a layer may include, besides its own folder. Everything points down.
const QHash<Layer, QList<Layer>> allowed = {
    {Layer::platform, {}},
    {Layer::client, {Layer::platform}},
    {Layer::model, {Layer::model, Layer::client, Layer::platform}},
    {Layer::state, {Layer::model, Layer::client, Layer::platform}},
    {Layer::controller, {Layer::state, Layer::model, Layer::client, Layer::platform}},
    {Layer::kit, {Layer::state, Layer::model, Layer::client, Layer::platform}},
    {Layer::screen,
     {Layer::kit, Layer::controller, Layer::state, Layer::model, Layer::client, Layer::platform}},
    {Layer::frame,
     {Layer::screen, Layer::kit, Layer::controller, Layer::state, Layer::model, Layer::client,
      Layer::platform}},
    {Layer::app,
     {Layer::frame, Layer::screen, Layer::kit, Layer::controller, Layer::state, Layer::model,
      Layer::client, Layer::platform}},
};

// A feature's screens may use another feature's widgets, in one direction only: these are the
// uses. Add a line for a new one; the reverse direction then stays closed.
struct Use {
    QString feature;
    QString uses;
};
const QList<Use> featureUses = {
    {"account", "athlete"},      // the account card shows the athlete's portrait
    {"athlete", "calendar"},     // the overview shows the upcoming events
    {"athlete", "federation"},   // the profile embeds the federation results
    {"athlete", "insights"},     // the profile embeds insights, the comparison menu the comparison
    {"athlete", "training"},     // the overview lists the planned sessions with their editor
    {"insights", "federation"},  // the race tab shows the placing chart
    {"membership", "athlete"},   // the team section lists the teammates
    {"membership", "frontdoor"}, // joining a team searches teams as sign-up does
    {"team", "athlete"},         // the dashboard opens an athlete's profile
    {"team", "insights"},        // the dashboard embeds the comparison
    {"team", "membership"},      // a dashboard without a team to manage shows the join screen
    {"team", "training"},        // the dashboard plans sessions
};

bool permitted(const Unit& from, const Unit& to) {
    if (from.name == to.name)
        return true;
    if (from.layer == Layer::screen && to.layer == Layer::screen) {
        return std::any_of(featureUses.cbegin(), featureUses.cend(), [&](const Use& use) {
            return use.feature == from.name && use.uses == to.name;
        });
    }
    return allowed.value(from.layer).contains(to.layer);
}

// What the include rule knows of the world beyond one file.
struct Context {
    QSet<QString> projectFolders;               // the top folders of src/ ("client", "state", …)
    QSet<QString> widgetHeaders;                // every header of Qt's widget and chart modules
    std::function<bool(const QString&)> exists; // a path relative to the repository
};

// Where a project include points, if it is one: "state/AppStore.h" for <state/AppStore.h>.
bool projectInclude(const Include& include, const Context& context) {
    if (!include.angled)
        return true;
    return context.projectFolders.contains(include.target.section(u'/', 0, 0)) &&
           include.target.contains(u'/');
}

bool widgetHeader(const QString& target, const Context& context) {
    static const QStringList modules = {"QtWidgets",      "QtCharts",        "QtSvgWidgets",
                                        "QtPrintSupport", "QtOpenGLWidgets", "QtQuickWidgets"};
    const QString module = target.section(u'/', 0, 0);
    return modules.contains(module) || context.widgetHeaders.contains(target);
}

QStringList includeProblems(const Source& source, const Context& context) {
    QStringList problems;
    const auto from = unitOf(source.path);
    for (const auto& include : source.includes) {
        if (from && widgetFree.contains(from->layer) && include.angled &&
            widgetHeader(include.target, context)) {
            problems.append(QStringLiteral("%1 includes <%2>: %3 (%4) uses no widgets")
                                .arg(at(source, include.line), include.target, from->name,
                                     layerName(from->layer)));
            continue;
        }
        if (!projectInclude(include, context))
            continue;
        if (include.angled) {
            problems.append(QStringLiteral("%1 includes <%2>: a project header is included "
                                           "with quotes, \"%2\"")
                                .arg(at(source, include.line), include.target));
        }
        if (include.target == u"BuildConfig.h") // generated settings of the build
            continue;
        const QString resolved = QStringLiteral("src/") + include.target;
        const auto to = unitOf(resolved);
        if (!from || !to || !context.exists(resolved)) {
            problems.append(QStringLiteral("%1 includes \"%2\", which is not a path under src/")
                                .arg(at(source, include.line), include.target));
            continue;
        }
        if (!permitted(*from, *to))
            problems.append(QStringLiteral("%1 includes %2: %3 (%4) may not include %5 (%6)")
                                .arg(at(source, include.line), include.target, from->name,
                                     layerName(from->layer), to->name, layerName(to->layer)));
    }
    return problems;
}

QSet<QString> widgetHeaders() {
    QSet<QString> names;
    QSet<QString> others; // a name that a module of its own has too stays allowed
    const QDir headers(QLibraryInfo::path(QLibraryInfo::HeadersPath));
    for (const QString& module : headers.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const bool widgets = module == u"QtWidgets" || module == u"QtCharts" ||
                             module == u"QtSvgWidgets" || module == u"QtPrintSupport" ||
                             module == u"QtOpenGLWidgets" || module == u"QtQuickWidgets";
        for (const QString& file : QDir(headers.filePath(module)).entryList(QDir::Files))
            (widgets ? names : others).insert(file);
    }
    return names - others;
}

const Context& treeContext() {
    static const Context context = [] {
        Context made;
        for (const QString& folder :
             QDir(root() + QStringLiteral("/src")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            made.projectFolders.insert(folder);
        made.widgetHeaders = widgetHeaders();
        made.exists = [](const QString& path) {
            return QFile::exists(root() + u'/' + path);
        };
        return made;
    }();
    return context;
}

// The unit graph as the code has it: which folders include which.
QHash<QString, QSet<QString>> graphOf(const QList<Source>& files) {
    QHash<QString, QSet<QString>> graph;
    for (const auto& source : files) {
        const auto from = unitOf(source.path);
        for (const auto& include : source.includes) {
            if (!projectInclude(include, treeContext()))
                continue;
            const auto to = unitOf(QStringLiteral("src/") + include.target);
            if (from && to && from->name != to->name)
                graph[from->name].insert(to->name);
        }
    }
    return graph;
}

// A cycle through the graph as "a -> b -> a", or nothing.
QString cycleIn(const QHash<QString, QSet<QString>>& graph) {
    QHash<QString, int> state; // 1 on the path, 2 done
    QStringList path;
    std::function<QString(const QString&)> visit = [&](const QString& node) -> QString {
        state[node] = 1;
        path.append(node);
        QStringList next(graph.value(node).cbegin(), graph.value(node).cend());
        next.sort();
        for (const auto& to : next) {
            if (state.value(to) == 1)
                return (path.mid(path.indexOf(to)) << to).join(QStringLiteral(" -> "));
            if (state.value(to) == 0) {
                if (auto cycle = visit(to); !cycle.isEmpty())
                    return cycle;
            }
        }
        path.removeLast();
        state[node] = 2;
        return {};
    };
    QStringList nodes = graph.keys();
    nodes.sort();
    for (const auto& node : nodes) {
        if (state.value(node) == 0) {
            if (auto cycle = visit(node); !cycle.isEmpty())
                return cycle;
        }
    }
    return {};
}

} // namespace

class IncludeDirectionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rules themselves, on examples a reader can check against the architecture.
    void rules_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("allowedInclude");
        const auto row = [](const char* name, const char* from, const char* to, bool ok) {
            QTest::newRow(name) << QString::fromLatin1(from) << QString::fromLatin1(to) << ok;
        };
        row("frame hosts screens", "src/shell/A.cpp", "src/account/AccountView.h", true);
        row("screen uses the kit", "src/account/A.cpp", "src/design/Field.h", true);
        row("screen reads the store", "src/account/A.cpp", "src/state/AppStore.h", true);
        row("screen uses its controller", "src/calendar/A.cpp", "src/calendar/controller/C.h",
            true);
        row("screen into the frame", "src/account/A.cpp", "src/shell/RootView.h", false);
        row("kit into a screen", "src/design/A.cpp", "src/account/AccountView.h", false);
        row("kit into the frame", "src/design/chart/A.cpp", "src/shell/RootView.h", false);
        row("kit reads the language", "src/design/A.cpp", "src/state/AppLanguage.h", true);
        row("state into the kit", "src/state/A.cpp", "src/design/Field.h", false);
        row("state reads a model", "src/state/A.cpp", "src/calendar/model/PersonalEvent.h", true);
        row("client into the state", "src/client/A.cpp", "src/state/AppStore.h", false);
        row("client into a model", "src/client/A.cpp", "src/calendar/model/PersonalEvent.h", false);
        row("model into another model", "src/athlete/model/A.cpp", "src/calendar/model/B.h", true);
        row("model into the store", "src/athlete/model/A.cpp", "src/state/AppStore.h", false);
        row("controller into the kit", "src/team/controller/A.cpp", "src/design/Glass.h", false);
        row("listed feature use", "src/athlete/A.cpp", "src/training/GroupedTrainingCard.h", true);
        row("its reverse", "src/training/A.cpp", "src/athlete/AthleteHome.h", false);
        row("unlisted feature use", "src/federation/A.cpp", "src/team/TeamDashboard.h", false);
    }
    void rules() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, allowedInclude);
        QCOMPARE(permitted(*unitOf(from), *unitOf(to)), allowedInclude);
    }

    // The rule on small files: each wrong include is found, and the right ones pass.
    void checksFindEachKind_data() {
        tableColumns();
        row("quoted include up", "src/client/A.cpp", "#include \"state/AppStore.h\"\n",
            "client (client) may not include state (state)");
        row("quoted include down", "src/state/A.cpp", "#include \"client/API.h\"\n", "");
        row("include of no project path", "src/state/A.cpp", "#include \"nowhere/Thing.h\"\n",
            "not a path under src/");
        row("angle-bracket project include", "src/state/A.cpp", "#  include <client/API.h>\n",
            "is included with quotes");
        row("system and Qt headers", "src/client/A.cpp",
            "#include <vector>\n#include <QtCore/QString>\n#include <QJsonObject>\n", "");
        row("widgets module in the store", "src/state/A.cpp", "#include <QtWidgets/QWidget>\n",
            "state (state) uses no widgets");
        row("widgets module whole", "src/platform/A.cpp", "#include <QtWidgets>\n",
            "uses no widgets");
        row("widget class header in a controller", "src/team/controller/A.h",
            "#include <QComboBox>\n", "team/controller (controller) uses no widgets");
        row("widget header by file name in the client", "src/client/A.cpp", "#include <qlabel.h>\n",
            "uses no widgets");
        row("chart header in a model", "src/insights/model/A.cpp", "#include <QChartView>\n",
            "uses no widgets");
        row("widgets in a screen", "src/team/A.cpp", "#include <QComboBox>\n", "");
        row("QtGui in the store", "src/state/A.cpp", "#include <QGuiApplication>\n", "");
    }
    void checksFindEachKind() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        Context context = treeContext();
        context.exists = [](const QString& file) {
            return file == u"src/client/API.h" || file == u"src/state/AppStore.h";
        };
        expectProblems(includeProblems(read(path, text), context), path, found);
    }

    // The feature uses point one way: no feature reaches itself through them.
    void featureUsesHaveNoCycle() {
        QHash<QString, QSet<QString>> graph;
        for (const auto& use : featureUses)
            graph[use.feature].insert(use.uses);
        QCOMPARE(cycleIn(graph), QString());
    }

    // Every include of the code keeps to the rules.
    void includesKeepTheDirections() {
        QStringList problems;
        int includes = 0;
        for (const auto& source : sources()) {
            includes += int(source.includes.size());
            problems += includeProblems(source, treeContext());
        }
        QVERIFY(includes > 100);
        failWith(QStringLiteral("includes against the layers:"), problems);
    }

    // Nor do the folders reach themselves in a circle (models may include models, and a screen
    // may use a listed feature: these must not close a loop).
    void foldersHaveNoCycle() { QCOMPARE(cycleIn(graphOf(sources())), QString()); }

    // Every listed feature use is one the code makes: a use that is gone leaves the list.
    void everyListedUseIsMade() {
        const auto graph = graphOf(sources());
        QStringList unused;
        for (const auto& use : featureUses) {
            if (!graph.value(use.feature).contains(use.uses))
                unused.append(use.feature + QStringLiteral(" uses ") + use.uses +
                              QStringLiteral(": listed, but no file includes it: remove it from "
                                             "the list"));
        }
        failWith(QStringLiteral("feature uses that are listed but not made:"), unused);
    }
};

QTEST_GUILESS_MAIN(IncludeDirectionsTest)
#include "tst_includedirections.moc"
