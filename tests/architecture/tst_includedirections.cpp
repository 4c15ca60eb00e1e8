// The architecture, checked: which folder's code may include which. The rules below are the
// project's layers (docs/ARCHITECTURE.md); a new include that runs against them fails here.

#include "TestPaths.h"
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Every folder of the code belongs to one layer.
enum class Layer {
    platform,   // src/platform: our layer over the operating system
    client,     // src/client: the service client, the records, the shared formats
    model,      // src/<feature>/model: a feature's records, rules and request builders
    state,      // src/state: the store, the language, the reminders
    controller, // src/<feature>/controller: a feature's screen state and loads, without widgets
    kit,        // src/design (src/design/chart included): the design kit
    screen,     // src/<feature>: a feature's screens
    frame,      // src/shell: the window frame that hosts the screens
    app,        // app: the entry
};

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

// The folder that a path under the repository belongs to, with its layer: "client",
// "calendar/model", "athlete", "shell"… Nothing for a path outside the code.
struct Unit {
    QString name;
    Layer layer;
};

std::optional<Unit> unitOf(const QString& path) {
    const QStringList parts = path.split(u'/');
    if (parts.value(0) == u"app")
        return Unit{QStringLiteral("app"), Layer::app};
    if (parts.value(0) != u"src" || parts.size() < 3)
        return std::nullopt;
    const QString top = parts.at(1);
    if (top == u"platform")
        return Unit{top, Layer::platform};
    if (top == u"client")
        return Unit{top, Layer::client};
    if (top == u"state")
        return Unit{top, Layer::state};
    if (top == u"design")
        return Unit{top, Layer::kit};
    if (top == u"shell")
        return Unit{top, Layer::frame};
    if (parts.size() > 3 && parts.at(2) == u"model")
        return Unit{top + QStringLiteral("/model"), Layer::model};
    if (parts.size() > 3 && parts.at(2) == u"controller")
        return Unit{top + QStringLiteral("/controller"), Layer::controller};
    return Unit{top, Layer::screen};
}

QString layerName(Layer layer) {
    static const QHash<Layer, QString> names = {
        {Layer::platform, "platform"}, {Layer::client, "client"},         {Layer::model, "model"},
        {Layer::state, "state"},       {Layer::controller, "controller"}, {Layer::kit, "kit"},
        {Layer::screen, "screen"},     {Layer::frame, "frame"},           {Layer::app, "app"}};
    return names.value(layer);
}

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

struct Include {
    QString file; // relative to the repository
    int line;
    QString target; // as written
};

QString root() {
    return kestrin::test::sourceDir();
}

QList<Include> projectIncludes() {
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
    QList<Include> found;
    for (const QString& folder : {QStringLiteral("src"), QStringLiteral("app")}) {
        QDirIterator files(root() + u'/' + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                qFatal("cannot read %s", qPrintable(path));
            const QString relative = path.mid(root().size() + 1);
            int number = 0;
            while (!file.atEnd()) {
                ++number;
                const auto match = include.match(QString::fromUtf8(file.readLine()));
                if (match.hasMatch())
                    found.append({relative, number, match.captured(1)});
            }
        }
    }
    return found;
}

// The unit graph as the code has it: which folders include which.
QHash<QString, QSet<QString>> graphOf(const QList<Include>& includes) {
    QHash<QString, QSet<QString>> graph;
    for (const auto& include : includes) {
        const auto from = unitOf(include.file);
        const auto to = unitOf(QStringLiteral("src/") + include.target);
        if (from && to && from->name != to->name)
            graph[from->name].insert(to->name);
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

    // The feature uses point one way: no feature reaches itself through them.
    void featureUsesHaveNoCycle() {
        QHash<QString, QSet<QString>> graph;
        for (const auto& use : featureUses)
            graph[use.feature].insert(use.uses);
        QCOMPARE(cycleIn(graph), QString());
    }

    // Every include of the code keeps to the rules.
    void includesKeepTheDirections() {
        const auto includes = projectIncludes();
        QVERIFY(includes.size() > 100);
        QStringList broken;
        for (const auto& include : includes) {
            const auto from = unitOf(include.file);
            if (include.target == u"BuildConfig.h") // generated settings of the build
                continue;
            const QString resolved = QStringLiteral("src/") + include.target;
            const auto to = unitOf(resolved);
            if (!from || !to || !QFile::exists(root() + u'/' + resolved)) {
                broken.append(QStringLiteral("%1:%2 includes \"%3\", which is not a path under "
                                             "src/")
                                  .arg(include.file)
                                  .arg(include.line)
                                  .arg(include.target));
                continue;
            }
            if (!permitted(*from, *to))
                broken.append(QStringLiteral("%1:%2 includes %3: %4 (%5) may not include %6 (%7)")
                                  .arg(include.file)
                                  .arg(include.line)
                                  .arg(include.target, from->name, layerName(from->layer), to->name,
                                       layerName(to->layer)));
        }
        if (!broken.isEmpty())
            QFAIL(qPrintable(QStringLiteral("\n") + broken.join(u'\n')));
    }

    // Nor do the folders reach themselves in a circle (models may include models, and a screen
    // may use a listed feature: these must not close a loop).
    void foldersHaveNoCycle() { QCOMPARE(cycleIn(graphOf(projectIncludes())), QString()); }

    // The colours come from the kit's palette only.
    void coloursComeFromThePalette() {
        static const QRegularExpression literal(QStringLiteral(
            "\\bQColor\\s*[({]\\s*\\d|QColor::from(Rgb|Hsv|Hsl|String)|\\bQt::(black|white|red|"
            "green|"
            "blue|gray|darkGray|lightGray|cyan|magenta|yellow|darkRed|darkGreen|darkBlue)\\b|"
            "\"#[0-9a-fA-F]{3,8}\""));
        QStringList found;
        QDirIterator files(root() + QStringLiteral("/src"),
                           {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString relative = path.mid(root().size() + 1);
            if (relative == u"src/design/Palette.h")
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
            int number = 0;
            while (!file.atEnd()) {
                ++number;
                if (literal.match(QString::fromUtf8(file.readLine())).hasMatch())
                    found.append(relative + u':' + QString::number(number));
            }
        }
        if (!found.isEmpty())
            QFAIL(qPrintable(QStringLiteral("colours outside the palette:\n") + found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(IncludeDirectionsTest)
#include "tst_includedirections.moc"
