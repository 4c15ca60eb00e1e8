#include "design/Eyebrow.h"

#include "design/Brand.h"
#include "design/Fonts.h"
#include "design/Palette.h"

namespace kestrin {

Eyebrow::Eyebrow(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFont(Fonts::tracked(Fonts::system(10, QFont::DemiBold, Fonts::Design::Monospaced), 2));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Palette::muted);
    setPalette(colours);
    setSource(text);
}

void Eyebrow::setSource(const QString& text) {
    original = text;
    const QString upper = shown(text);
    setText(upper);
    setAccessibleName(upper);
}

QString Eyebrow::shown(const QString& text) {
    // Case-sensitive on purpose: only the product word as written keeps the text's case.
    if (text.contains(QLatin1String(Brand::word)))
        return text;
    return text.toUpper();
}

} // namespace kestrin
