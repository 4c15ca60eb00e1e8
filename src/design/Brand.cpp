/*
 * Builds the fixed wordmark label: the word in a large rounded bold font with tightened tracking,
 * drawn in the ink colour.
 */
#include "design/Brand.h"

#include "design/Fonts.h"
#include "design/Palette.h"

namespace kestrin {

Brand::Brand(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(QString::fromLatin1(word));
    setFont(Fonts::tracked(Fonts::system(34, QFont::Bold, Fonts::Design::Rounded), -1.4));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Palette::ink);
    setPalette(colours);
    setAccessibleName(QString::fromLatin1(word));
    // Fixed both ways, so layouts keep it at its text's own size.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace kestrin
