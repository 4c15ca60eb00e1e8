// Colours: the palette (src/design/Palette.h) is the one file that writes a colour. A colour made
// from numbers or a name, a channel or a QRgb set to a number, one of Qt's fixed colours, or a
// hex, rgb() or named colour in a text fails here anywhere else.

#include "SourceTree.h"

using namespace kestrin::architecture;

namespace {

// The one file that writes colours.
const QString paletteFile = QStringLiteral("src/design/Palette.h");

// Colours written in code: a colour made from numbers or a name written there, a channel set
// to a number (setRed(), setAlpha()…), a QRgb written as a number, or one of Qt's fixed colours
// (Qt::red, QColorConstants). (Pixel arithmetic on a palette colour, qRgba(red * a / 255, …),
// makes none.)
const QRegularExpression colourInCode(QStringLiteral(
    "\\bQColorConstants\\s*::|\\bQRgb\\s+\\w+\\s*(?:=|\\{|\\()\\s*[-+(]*\\s*(?:0[xX]|\\d)|"
    "\\bQRgb\\s*(?:>\\s*)?[({]\\s*[-+(]*\\s*(?:0[xX]|\\d)|"
    "(?:\\bQColor(?:\\s+\\w+)?\\s*[({]|\\bQColor::from\\w+\\s*\\(|\\bqRgba?(?:64)?\\s*\\(|"
    "\\.setNamedColor\\s*\\(|\\bset(?:Rgb|RgbF|Rgba|Rgba64|Hsv|HsvF|Hsl|HslF|Cmyk|CmykF|Red|RedF|"
    "Green|GreenF|Blue|BlueF|Alpha|AlphaF)\\s*\\()"
    "\\s*(?:[-+(]*\\s*\\.?\\d|(?:u8|u|U|L)?\"|(?:QStringLiteral|QLatin1String|QLatin1StringView|"
    "QString|QStringView|QAnyStringView)\\s*\\(\\s*(?:u8|u|U|L)?\")|\\bQt::(?:black|white|red|"
    "green|blue|gray|darkGray|lightGray|cyan|magenta|yellow|darkRed|darkGreen|darkBlue|darkCyan|"
    "darkMagenta|darkYellow|color0|color1)\\b"));

// Colours written in texts (style sheets, colour names): a hex colour, a colour function, or a
// named colour given to a colour property.
const QRegularExpression colourInText(QStringLiteral(
    "(?<![&\\w])#(?:[0-9a-fA-F]{3,4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})\\b|\\b(?:rgba?|hsla?|hsva?)"
    "\\s*\\(|(?:^|[\\s;{])(?:color|background|background-color|border|border-(?:top|bottom|left|"
    "right)|border(?:-(?:top|bottom|left|right))?-color|selection-color|selection-background-"
    "color|alternate-background-color|gridline-color|outline|outline-color)\\s*:[^;}]*\\b(?:"
    "black|white|red|green|blue|gray|grey|silver|maroon|purple|fuchsia|lime|olive|yellow|navy|"
    "teal|aqua|orange|pink|brown|gold|cyan|magenta|violet|indigo|beige|coral|crimson|khaki|"
    "lavender|salmon|tan|tomato|turquoise|wheat|ivory|linen|snow|azure|chocolate|orchid|plum|"
    "sienna|lightgray|lightgrey|darkgray|darkgrey|dimgray|dimgrey|lightblue|darkblue|skyblue|"
    "steelblue|royalblue|midnightblue|darkred|darkgreen|lightgreen|forestgreen|seagreen|"
    "limegreen|firebrick|goldenrod|slategray|slategrey|whitesmoke|gainsboro)\\b|^(?:black|white|"
    "red|green|blue|gray|grey|yellow|orange|purple|pink|cyan|magenta|transparent)$"));

// One problem a line at most.
QStringList colourProblems(const Source& source) {
    if (source.path == paletteFile)
        return {};
    QMap<int, QString> found; // line: the text that holds the colour, if a text does
    for (const auto& literal : source.literals) {
        if (colourInText.match(literal.text).hasMatch())
            found.insert(literal.line, literal.text.simplified().left(60));
    }
    for (int i = 0; i < source.code.size(); ++i) {
        if (!found.contains(i + 1) && colourInCode.match(source.code.at(i)).hasMatch())
            found.insert(i + 1, QString());
    }
    QStringList problems;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        problems.append(
            QStringLiteral("%1: a colour outside the palette").arg(at(source, it.key())) +
            (it.value().isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(it.value())));
    }
    return problems;
}

} // namespace

class ColoursTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rule on small files: each colour written is found, and what is no colour passes.
    void checksFindEachKind_data() {
        tableColumns();
        row("QColor from numbers", "src/team/A.cpp", "auto c = QColor(12, 34, 56);\n",
            "a colour outside the palette");
        row("QColor braced", "src/team/A.cpp", "const QColor c{0x20, 0x30, 0x40};\n",
            "a colour outside the palette");
        row("QColor::fromRgb", "src/design/A.cpp", "auto c = QColor::fromRgb(1, 2, 3);\n",
            "a colour outside the palette");
        row("qRgb", "src/insights/A.cpp", "const QRgb c = qRgb(1, 2, 3);\n",
            "a colour outside the palette");
        row("qRgba", "src/insights/A.cpp", "image.fill(qRgba(0, 0, 0, 0));\n",
            "a colour outside the palette");
        row("setRgb", "src/insights/A.cpp", "color.setRgb(10, 20, 30);\n",
            "a colour outside the palette");
        row("pixel arithmetic on a palette colour", "src/design/A.cpp",
            "to[x] = qRgba(red * a / 255, green * a / 255, blue * a / 255, a);\n", "");
        row("a Qt colour", "src/shell/A.cpp", "painter.setPen(Qt::red);\n",
            "a colour outside the palette");
        row("QColor from a name", "src/team/A.cpp", "QColor c(\"red\");\n",
            "a colour outside the palette");
        row("QColor from a wrapped name", "src/team/A.cpp",
            "QColor c(QStringLiteral(\"#336699\"));\n", "a colour outside the palette");
        row("hex in a style sheet", "src/team/A.cpp",
            "w->setStyleSheet(\"QLabel { background: #a1b2c3; }\");\n", "background: #a1b2c3");
        row("named colour in a style sheet", "src/team/A.cpp",
            "w->setStyleSheet(QStringLiteral(\"QFrame{border: 1px solid gray}\"));\n",
            "a colour outside the palette");
        row("rgba() in a raw style sheet", "src/team/A.cpp",
            "w->setStyleSheet(R\"css(\nQFrame { color: rgba(0, 0, 0, 40%); }\n)css\");\n",
            "a colour outside the palette");
        row("a colour name given whole", "src/team/A.cpp", "setColor(u\"white\"_s);\n",
            "a colour outside the palette");
        row("the palette itself", "src/design/Palette.h",
            "inline const QColor ink = QColor(12, 34, 56);\n", "");
        row("a colour in a comment", "src/team/A.cpp",
            "// not QColor(1, 2, 3) nor \"#fff\"\n/* Qt::red\n qRgb(1, 2, 3) */\nint a = 1;\n", "");
        row("texts that are no colours", "src/team/A.cpp",
            "label(\"Race #12 · Red team\");\nlabel(\"border: 1px solid\");\n"
            "text(\"&#123; entity\");\nint n = 60'000;\nchar c = '\"';\n",
            "");
        row("a palette colour", "src/team/A.cpp", "painter.setPen(palette::ink);\n", "");
        row("Qt's colour constants", "src/team/A.cpp",
            "painter.setPen(QColorConstants::Svg::navy);\n", "a colour outside the palette");
        row("a channel set to a number", "src/design/A.cpp", "shade.setAlpha(120);\n",
            "a colour outside the palette");
        row("a channel set to a fraction", "src/team/A.cpp", "ink.setRedF(0.4);\n",
            "a colour outside the palette");
        row("a QRgb written as a number", "src/insights/A.cpp", "const QRgb shade = 0xff336699;\n",
            "a colour outside the palette");
        row("a QRgb cast from a number", "src/insights/A.cpp",
            "fill(static_cast<QRgb>(4278190080u));\n", "a colour outside the palette");
        row("channels and pixels from variables", "src/design/A.cpp",
            "shade.setAlpha(alpha);\nconst QRgb pixel = from[x];\n"
            "auto* to = reinterpret_cast<QRgb*>(line);\nstd::memset(line, 0, sizeof(QRgb) * n);\n",
            "");
    }
    void checksFindEachKind() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        expectProblems(colourProblems(read(path, text)), path, found);
    }

    // The reader keeps line numbers through comments and raw strings.
    void problemsNameTheirLine() {
        const auto source = read(QStringLiteral("src/team/A.cpp"),
                                 QStringLiteral("/* a\n comment */\nauto s = R\"(one\ntwo)\";\n"
                                                "auto c = QColor(1, 2, 3);\n"));
        QCOMPARE(colourProblems(source),
                 QStringList{QStringLiteral("src/team/A.cpp:5: a colour outside the palette")});
    }

    // The colours come from the kit's palette only.
    void coloursComeFromThePalette() {
        failWith(QStringLiteral("colours outside the palette:"), overTheTree(colourProblems));
    }
};

QTEST_GUILESS_MAIN(ColoursTest)
#include "tst_colours.moc"
