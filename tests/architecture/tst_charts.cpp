// Charts: a chart is made of the kit's pieces. Every chart view is set up by the kit
// (setUpChartView), and every value axis is the kit's chart::ValueAxis, which owns the range,
// the ticks and the number form.

#include "SourceTree.h"

using namespace kestrin::architecture;

namespace {

// A chart is made of the kit's pieces. Every chart view made outside the kit is set up with the
// kit's setUpChartView (its chart style, no frame or background, out of the Tab order), each view
// with a call of its own: a class that derives from QChartView calls it on itself in its members,
// and a view made with new, make_unique or on the stack is named in as many calls as views are
// made under its name (a view handed on without a name cannot be set up).
QStringList chartViewProblems(const Source& source, const CodeOf& codeOf) {
    if (!inSrcOutsideTheKit(source.path))
        return {};
    const QString code = source.code.join(u'\n');
    const QString both = withSibling(source, codeOf);
    const QString byHand =
        QStringLiteral("a chart view set up by hand: use the kit's setUpChartView");
    QMap<int, QString> found;
    static const QRegularExpression derived(
        QStringLiteral("\\b(?:class|struct)\\s+(\\w+)\\s*(?:final\\s*)?:([^{;]*)\\{"));
    static const QRegularExpression chartViewBase(QStringLiteral("\\bQChartView\\b"));
    static const QRegularExpression onItself(QStringLiteral("\\bsetUpChartView\\s*\\(\\s*this\\b"));
    for (auto it = derived.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        if (!match.captured(2).contains(chartViewBase))
            continue;
        const auto spans = memberCode(both, match.captured(1));
        const bool setUp = std::any_of(spans.cbegin(), spans.cend(), [&](const auto& span) {
            return both.mid(span.first, span.second - span.first).contains(onItself);
        });
        if (!setUp)
            found.insert(lineAt(code, match.capturedStart()), byHand);
    }
    // A view made under a name: "name = new QChartView(", "name(new QChartView(" (an
    // initializer, or a call that hands it on: then no call names it), "name =
    // std::make_unique<QChartView>(", "QChartView name(".
    static const QRegularExpression made(
        QStringLiteral("(?:\\b(\\w+)\\s*[=({]\\s*)?(?:\\bnew\\s+(?:\\w+::)*QChartView\\b|"
                       "(?:\\w+::)*make_(?:unique|shared)\\s*<\\s*(?:\\w+::)*QChartView\\s*>)|"
                       "\\bQChartView\\s+(\\w+)\\s*[({;]"));
    QHash<QString, QList<int>> madeAs;
    for (auto it = made.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        madeAs[name].append(lineAt(code, match.capturedStart()));
    }
    for (auto it = madeAs.cbegin(); it != madeAs.cend(); ++it) {
        qsizetype calls = 0;
        if (!it.key().isEmpty()) {
            const QRegularExpression named(
                QStringLiteral("\\bsetUpChartView\\s*\\(\\s*&?\\s*(?:\\w+\\s*(?:->|\\.)\\s*)*%1\\b")
                    .arg(QRegularExpression::escape(it.key())));
            calls = both.count(named);
        }
        for (qsizetype i = calls; i < it.value().size(); ++i)
            found.insert(it.value().at(i), byHand);
    }
    return problemsAt(source, found);
}

// A value axis is the kit's chart::ValueAxis: its range, its round ticks and the one number form
// of every chart (huge values in the short exponent form). Outside the kit no value axis is made
// (new, make_unique, on the stack, as a class of its own, or by the chart's createDefaultAxes)
// and no axis's ticks or number form are set by hand (a tick count, a minor tick count, Qt's
// round numbers included).
QStringList valueAxisProblems(const Source& source) {
    if (!inSrcOutsideTheKit(source.path))
        return {};
    const QString code = source.code.join(u'\n');
    QMap<int, QString> found;
    static const QRegularExpression made(QStringLiteral(
        "\\bnew\\s+(?:\\w+::)*Q(?:Log)?ValueAxis\\b|"
        "\\bmake_(?:unique|shared)\\s*<\\s*(?:\\w+::)*Q(?:Log)?ValueAxis\\s*>|"
        "\\bQ(?:Log)?ValueAxis\\s+\\w+\\s*[({;]|"
        "\\b(?:class|struct)\\s+\\w+\\s*(?:final\\s*)?:[^{;]*\\bQ(?:Log)?ValueAxis\\b"));
    for (auto it = made.globalMatch(code); it.hasNext();)
        found.insert(lineAt(code, it.next().capturedStart()),
                     QStringLiteral("a value axis made outside the kit: use the kit's "
                                    "chart::ValueAxis"));
    static const QRegularExpression setUp(QStringLiteral(
        "(?:->|\\.)\\s*(?:setLabelFormat|setTickType|setTickInterval|setTickAnchor)\\s*\\("));
    for (auto it = setUp.globalMatch(code); it.hasNext();)
        found.insert(lineAt(code, it.next().capturedStart()),
                     QStringLiteral("a value axis's ticks or number form set by hand: use the "
                                    "kit's chart::ValueAxis::fit"));
    // Qt's own axes and ticks, asked of a chart or an axis by name or inside a class of its own.
    static const QRegularExpression defaultAxes(QStringLiteral("\\bcreateDefaultAxes\\s*\\("));
    for (auto it = defaultAxes.globalMatch(code); it.hasNext();)
        found.insert(lineAt(code, it.next().capturedStart()),
                     QStringLiteral("axes made by the chart itself (createDefaultAxes): add the "
                                    "kit's chart::ValueAxis"));
    static const QRegularExpression ticks(
        QStringLiteral("\\b(?:setTickCount|setMinorTickCount|applyNiceNumbers)\\s*\\("));
    for (auto it = ticks.globalMatch(code); it.hasNext();)
        found.insert(lineAt(code, it.next().capturedStart()),
                     QStringLiteral("an axis's ticks set by hand: the kit's chart::ValueAxis::fit "
                                    "owns the ticks"));
    return problemsAt(source, found);
}

} // namespace

class ChartsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rules on small files: each chart piece made by hand is found, and the kit's pass.
    void checksFindEachKind_data() {
        tableColumns();
        row("a chart view set up by hand", "src/insights/A.cpp",
            "class A : public QChartView {\n};\n", "a chart view set up by hand");
        row("a chart view the kit sets up", "src/insights/A.cpp",
            "auto* view = new QChartView(chart, this);\nsetUpChartView(view, name);\n", "");
        row("the kit's pieces in the kit", "src/design/A.cpp",
            "class A : public QChartView {\n};\nwhile (auto* i = l->takeAt(0))\n    delete i;\n",
            "");
        // Charts: each chart view set up by the kit, no value axis but the kit's.
        row("a second chart view in a file that sets one up", "src/insights/A.cpp",
            "auto* first = new QChartView(a, this);\nsetUpChartView(first);\n"
            "auto* second = new QChartView(b, this);\n",
            "src/insights/A.cpp:3: a chart view set up by hand");
        row("a second chart view class in the file", "src/athlete/A.cpp",
            "class A : public QChartView {\n    A() : QChartView(new QChart) { "
            "setUpChartView(this); "
            "}\n};\nclass B final : public QObject, public QChartView {\n"
            "    B() : QChartView(new QChart) { setUpChartView(other); }\n};\n",
            "src/athlete/A.cpp:4: a chart view set up by hand");
        row("one name made twice, set up once", "src/federation/A.cpp",
            "view = new QChartView(a);\nsetUpChartView(view);\nview = new QChartView(b);\n",
            "src/federation/A.cpp:3: a chart view set up by hand");
        row("a chart view handed on unnamed", "src/team/A.cpp",
            "layout->addWidget(new QChartView(chart));\n", "a chart view set up by hand");
        row("every chart view set up", "src/insights/A.cpp",
            "class A : public QChartView {\n    A(QWidget* p);\n};\n"
            "A::A(QWidget* p) : QChartView(new QChart, p), view(new QChartView(this)) {\n"
            "    setUpChartView(this, ChartPointer::tracked);\n    setUpChartView(view);\n}\n"
            "QChartView plain(chart);\nsetUpChartView(&plain);\n"
            "auto owned = std::make_unique<QChartView>(chart);\nsetUpChartView(owned.get());\n"
            "QChartView::resizeEvent(event);\n",
            "");
        row("a value axis made in a screen", "src/athlete/A.cpp",
            "A::A() : hours(new QValueAxis(this)) {}\n", "a value axis made outside the kit");
        row("a value axis class of a screen", "src/insights/A.h",
            "class Speeds : public QLogValueAxis {\n};\n", "a value axis made outside the kit");
        row("a value axis owned elsewhere", "src/federation/A.cpp",
            "auto axis = std::make_unique<QValueAxis>();\n", "a value axis made outside the kit");
        row("a value axis on the stack", "src/team/A.cpp", "QValueAxis axis;\n",
            "a value axis made outside the kit");
        row("a number form set by hand", "src/insights/A.cpp",
            "static_cast<QValueAxis*>(axes.first())->setLabelFormat(QStringLiteral(\"%.0f\"));\n",
            "src/insights/A.cpp:1: a value axis's ticks or number form set by hand");
        row("the kit's value axis in a screen", "src/athlete/A.cpp",
            "class QValueAxis;\nauto* hours = new chart::ValueAxis(this);\n"
            "hours->fit(0, top, 4, chart::ValueAxis::Reach::values);\nhours->setRange(0, top);\n"
            "hours->setGridLinePen(grid);\nQValueAxis* axis = hours;\n"
            "auto* days = new QCategoryAxis(this);\ndays->setStartValue(0);\n",
            "");
        row("value axes in the kit", "src/design/chart/A.cpp",
            "auto* axis = new QValueAxis(this);\naxis->setTickInterval(step);\n"
            "class ValueAxis : public QValueAxis {\n};\n",
            "");
        row("axes made by the chart", "src/insights/A.cpp",
            "plot->addSeries(line);\nplot->createDefaultAxes();\n",
            "src/insights/A.cpp:2: axes made by the chart itself");
        row("axes made by a chart of a screen's own", "src/team/A.cpp",
            "class A : public QChart {\n    A() {\n        createDefaultAxes();\n    }\n};\n",
            "src/team/A.cpp:3: axes made by the chart itself");
        row("a tick count set by hand", "src/federation/A.cpp",
            "for (auto* axis : chart()->axes(Qt::Vertical))\n    static_cast<QValueAxis*>(axis)"
            "->setTickCount(5);\n",
            "src/federation/A.cpp:2: an axis's ticks set by hand");
        row("a minor tick count set by hand", "src/insights/A.cpp",
            "hours->fit(0, top, 4);\nhours->setMinorTickCount(1);\n",
            "src/insights/A.cpp:2: an axis's ticks set by hand");
        row("Qt's round numbers asked of an axis", "src/athlete/A.cpp",
            "hours->setRange(0, top);\nhours->applyNiceNumbers();\n",
            "src/athlete/A.cpp:2: an axis's ticks set by hand");
        row("the kit's ticks, and counts of other things", "src/insights/A.cpp",
            "values->fit(0, top, 4);\nconst int ticks = values->scale().tickCount;\n"
            "chart->addAxis(values, Qt::AlignLeft);\nint tickCount = rows.size();\n"
            "// plot->createDefaultAxes();\nlabel(\"setTickCount(5)\");\n",
            "");
        row("Qt's ticks in the kit", "src/design/chart/A.cpp",
            "plot->createDefaultAxes();\naxis->setTickCount(count);\naxis->applyNiceNumbers();\n",
            "");
    }
    void checksFindEachKind() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        const Source source = read(path, text);
        expectProblems(chartViewProblems(source, noCode()) + valueAxisProblems(source), path,
                       found);
    }

    // Every chart view outside the kit is set up by the kit, each with a call of its own.
    void chartViewsAreSetUpByTheKit() {
        failWith(QStringLiteral("chart views set up by hand:"),
                 overTheTree(
                     [](const Source& source) { return chartViewProblems(source, treeCode()); }));
    }

    // Every value axis is the kit's ValueAxis.
    void valueAxesAreTheKits() {
        failWith(QStringLiteral("value axes made or set up outside the kit:"),
                 overTheTree(valueAxisProblems));
    }
};

QTEST_GUILESS_MAIN(ChartsTest)
#include "tst_charts.moc"
