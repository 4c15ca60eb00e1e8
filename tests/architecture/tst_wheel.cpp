// Value controls and the wheel: a wheel over a value control scrolls the page. Outside the kit a
// stock value control is made only where the kit's leaveWheelToPage takes its wheel.

#include "SourceTree.h"

using namespace kestrin::architecture;

namespace {

// A wheel over a value control scrolls the page (design/PageWheel.h): outside the kit, a stock
// value control that Qt turns on the wheel (a slider, a spin box, a combo box, a date or time
// edit) is made (with new, with or without parentheses, with make_unique or make_shared, on the
// stack or as a temporary, wherever a statement or an expression may start: a line, a lambda's
// body, after a return, a static or a const) or derived only in a file that hands it to the
// kit's leaveWheelToPage.
QStringList wheelProblems(const Source& source, const CodeOf& codeOf) {
    if (!inSrcOutsideTheKit(source.path))
        return {};
    const QString code = source.code.join(u'\n');
    static const QString controls =
        QStringLiteral("(QSlider|QDial|QAbstractSlider|QSpinBox|QDoubleSpinBox|QAbstractSpinBox|"
                       "QComboBox|QFontComboBox|QDateEdit|QTimeEdit|QDateTimeEdit)");
    static const QRegularExpression made(
        QStringLiteral(
            "(?:\\bnew\\s+|:\\s*(?:(?:public|protected|private)\\s+)?|"
            "(?:^|[,({;=?]|\\breturn\\b|\\bstatic\\b|\\bconst\\b|\\bthread_local\\b)\\s*)") +
            controls + QStringLiteral("\\b\\s*(?:[({]|\\w+\\s*[({;])|\\bnew\\s+(?:\\w+::)*") +
            controls +
            QStringLiteral("\\b(?!\\s*::)|\\bmake_(?:unique|shared)\\s*<\\s*(?:\\w+::)*") +
            controls + QStringLiteral("\\s*>"),
        QRegularExpression::MultilineOption);
    const auto control = made.match(code);
    if (!control.hasMatch())
        return {};
    QString kind;
    for (int group = 1; group <= 3 && kind.isEmpty(); ++group)
        kind = control.captured(group);
    const QString both = withSibling(source, codeOf);
    if (both.contains(QStringLiteral("leaveWheelToPage(")))
        return {};
    return {at(source, lineAt(code, control.capturedStart())) +
            QStringLiteral(": a %1 that turns on the wheel: hand it to the kit's "
                           "leaveWheelToPage, or use the kit's picker")
                .arg(kind)};
}

} // namespace

class WheelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rule on small files: each value control that turns on the wheel is found, and those
    // left to the page pass.
    void checksFindEachKind_data() {
        tableColumns();
        row("a slider that turns on the wheel", "src/insights/A.cpp",
            "slider = new QSlider(Qt::Horizontal, this);\n",
            "src/insights/A.cpp:1: a QSlider that turns on the wheel");
        row("a spin box of a screen's own", "src/team/A.h", "class A : public QSpinBox {\n};\n",
            "a QSpinBox that turns on the wheel");
        row("a combo box on the stack", "src/shell/A.cpp", "QComboBox box(this);\n",
            "a QComboBox that turns on the wheel");
        row("value controls left to the page, and a scroll bar", "src/insights/A.cpp",
            "auto* slider = new QSlider(this);\nleaveWheelToPage(slider);\n"
            "auto* bar = new QScrollBar(this);\nQComboBox* picker() const;\n",
            "");
        row("a slider made without parentheses", "src/insights/A.cpp",
            "slider = new QSlider;\nrow->addWidget(slider);\n",
            "src/insights/A.cpp:1: a QSlider that turns on the wheel");
        row("a date edit handed on unnamed", "src/calendar/A.cpp",
            "form->addRow(caption, new QDateEdit);\n",
            "src/calendar/A.cpp:1: a QDateEdit that turns on the wheel");
        row("a spin box made with make_unique", "src/team/A.cpp",
            "auto count = std::make_unique<QSpinBox>();\n",
            "src/team/A.cpp:1: a QSpinBox that turns on the wheel");
        row("a combo box made with make_shared", "src/shell/A.cpp",
            "const auto box = std::make_shared<QComboBox>(this);\n",
            "src/shell/A.cpp:1: a QComboBox that turns on the wheel");
        row("a spin box on the stack in a one-line lambda", "src/team/A.cpp",
            "const int width = [] { QSpinBox probe; return probe.sizeHint().width(); }();\n",
            "src/team/A.cpp:1: a QSpinBox that turns on the wheel");
        row("a slider made as a temporary", "src/insights/A.cpp",
            "int A::rowHeight() const {\n    return "
            "QSlider(Qt::Horizontal).sizeHint().height();\n}\n",
            "src/insights/A.cpp:2: a QSlider that turns on the wheel");
        row("a date edit kept in a static", "src/calendar/A.cpp", "static QDateEdit measure;\n",
            "src/calendar/A.cpp:1: a QDateEdit that turns on the wheel");
        row("value controls only named in lambdas and casts", "src/team/A.cpp",
            "auto hide = [this] { QComboBox* box = picker(); box->hide(); };\n"
            "auto read = [](const QSpinBox& box) { return box.value(); };\n"
            "auto* spin = qobject_cast<QSpinBox*>(widget);\nconst QSlider* slider = nullptr;\n"
            "const auto size = sizeof(QDial);\n",
            "");
        row("value controls made every way, left to the page", "src/insights/A.cpp",
            "auto* dial = new QDial;\nleaveWheelToPage(dial);\n"
            "auto owned = std::make_unique<QSlider>();\nleaveWheelToPage(owned.get());\n",
            "");
        row("names that only begin like a value control", "src/team/A.cpp",
            "auto* style = new QSliderStyle;\nauto model = std::make_unique<QComboBoxModel>();\n"
            "std::unique_ptr<QSlider> kept;\nQPointer<QSpinBox> spin;\n"
            "connect(box, &QComboBox::currentIndexChanged, this, f);\n",
            "");
        row("value controls in the kit", "src/design/A.cpp",
            "class ChoicePicker : public QComboBox {\n};\nauto* s = new QSlider(this);\n", "");
    }
    void checksFindEachKind() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        expectProblems(wheelProblems(read(path, text), noCode()), path, found);
    }

    // Every value control leaves the wheel to the page.
    void valueControlsLeaveTheWheel() {
        failWith(
            QStringLiteral("value controls that turn on the wheel:"),
            overTheTree([](const Source& source) { return wheelProblems(source, treeCode()); }));
    }
};

QTEST_GUILESS_MAIN(WheelTest)
#include "tst_wheel.moc"
