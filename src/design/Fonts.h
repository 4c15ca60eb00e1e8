#pragma once

#include <QFont>

namespace kestrin {

// The system font of the design by size (points), weight and design, and the named text styles.
namespace Fonts {

enum class Design { Default, Rounded, Monospaced };

enum class TextStyle {
    LargeTitle,
    Title,
    Title2,
    Title3,
    Headline,
    Body,
    Callout,
    Subheadline,
    Footnote,
    Caption,
    Caption2,
};

QFont system(qreal size, QFont::Weight weight = QFont::Normal, Design design = Design::Default);
QFont style(TextStyle style, QFont::Weight weight);
QFont style(TextStyle style);

// The point size of a text style.
qreal sizeOf(TextStyle style);

// Extra space between letters, in points.
QFont tracked(QFont font, qreal tracking);

// Finds and loads the design's fonts once, so that the first text a window lays out does not
// wait for the font files. Meant for a thread of its own while the application starts.
void prepare();

} // namespace Fonts

} // namespace kestrin
