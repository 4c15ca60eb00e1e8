#include "design/Fonts.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

namespace kestrin::Fonts {

namespace {

// Families in order of preference; the platform's default stands in when none is installed.
const QStringList& familiesOf(Design design) {
    static const QStringList standard = {QStringLiteral("Inter"), QStringLiteral("Cantarell"),
                                         QStringLiteral("Noto Sans"),
                                         QStringLiteral("DejaVu Sans")};
    static const QStringList rounded = {QStringLiteral("Quicksand"), QStringLiteral("Comfortaa"),
                                        QStringLiteral("Inter"), QStringLiteral("DejaVu Sans")};
    static const QStringList monospaced = {QStringLiteral("JetBrains Mono"),
                                           QStringLiteral("DejaVu Sans Mono"),
                                           QStringLiteral("Noto Sans Mono")};
    switch (design) {
    case Design::Rounded:
        return rounded;
    case Design::Monospaced:
        return monospaced;
    case Design::Default:
        break;
    }
    return standard;
}

} // namespace

QFont system(qreal size, QFont::Weight weight, Design design) {
    QFont font;
    font.setFamilies(familiesOf(design));
    if (design == Design::Monospaced)
        font.setStyleHint(QFont::Monospace);
    // Points of the design are device-independent pixels.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(weight);
    return font;
}

qreal sizeOf(TextStyle style) {
    switch (style) {
    case TextStyle::LargeTitle:
        return 26;
    case TextStyle::Title:
        return 22;
    case TextStyle::Title2:
        return 17;
    case TextStyle::Title3:
        return 15;
    case TextStyle::Headline:
    case TextStyle::Body:
        return 13;
    case TextStyle::Callout:
        return 12;
    case TextStyle::Subheadline:
        return 11;
    case TextStyle::Footnote:
    case TextStyle::Caption:
    case TextStyle::Caption2:
        return 10;
    }
    return 13;
}

QFont style(TextStyle style, QFont::Weight weight) {
    return system(sizeOf(style), weight);
}

QFont style(TextStyle textStyle) {
    return style(textStyle, textStyle == TextStyle::Headline ? QFont::Bold : QFont::Normal);
}

void prepare() {
    // Text drawn once in each design looks up its families and their fallbacks, which every
    // thread shares, and reads the font files from the disk.
    QImage scratch(16, 16, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    for (const QFont& font :
         {system(13), system(13, QFont::Bold), system(34, QFont::Bold, Design::Rounded)}) {
        painter.setFont(font);
        painter.drawText(0, 12, QStringLiteral("Ag"));
    }
}

QFont tracked(QFont font, qreal tracking) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

} // namespace kestrin::Fonts
