// Value controls and the wheel: a wheel over a value control scrolls the page. Outside the kit a
// stock value control is made only where the kit's leaveWheelToPage takes its wheel.

#include "SourceTree.h"

using namespace kestrin::architecture;

namespace {

// A wheel over a value control scrolls the page (design/PageWheel.h): outside the kit, a stock
// value control that Qt turns on the wheel (a slider, a spin box, a combo box, a date or time
// edit) is made or derived only in a file that hands it to the kit's leaveWheelToPage.
QStringList wheelProblems(const Source& source, const CodeOf& codeOf) {
    const auto unit = unitOf(source.path);
    if (!unit || unit->layer == Layer::kit || !source.path.startsWith(u"src/"))
        return {};
    const QString code = source.code.join(u'\n');
    static const QRegularExpression made(
        QStringLiteral(
            "(?:\\bnew\\s+|:\\s*(?:(?:public|protected|private)\\s+)?|[,(]\\s*|^\\s*)"
            "(QSlider|QDial|QAbstractSlider|QSpinBox|QDoubleSpinBox|QAbstractSpinBox|QComboBox|"
            "QFontComboBox|QDateEdit|QTimeEdit|QDateTimeEdit)\\s*(?:[({]|\\w+\\s*[({;])"),
        QRegularExpression::MultilineOption);
    const auto control = made.match(code);
    if (!control.hasMatch())
        return {};
    const QString both = withSibling(source, codeOf);
    if (both.contains(QStringLiteral("leaveWheelToPage(")))
        return {};
    return {at(source, int(code.left(control.capturedStart()).count(u'\n')) + 1) +
            QStringLiteral(": a %1 that turns on the wheel: hand it to the kit's "
                           "leaveWheelToPage, or use the kit's picker")
                .arg(control.captured(1))};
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
        QStringList problems;
        for (const auto& source : sources())
            problems += wheelProblems(source, treeCode());
        failWith(QStringLiteral("value controls that turn on the wheel:"), problems);
    }
};

QTEST_GUILESS_MAIN(WheelTest)
#include "tst_wheel.moc"
