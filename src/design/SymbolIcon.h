#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace kestrin {

// The kit's line icons, looked up by the symbol names the screens use ("calendar",
// "person.crop.circle", …) and drawn in any colour. The artwork lives in resources/icons as
// SVG: black marks the drawn parts, white cuts holes into them.
class SymbolIcon {
public:
    // An icon of `size` points in `colour`, sharp at 1x and 2x; a null icon for an unknown name.
    static QIcon icon(const QString& name, const QColor& colour, int size);
    // The symbol at `size` points for a device pixel ratio; a null pixmap for an unknown name.
    static QPixmap pixmap(const QString& name, const QColor& colour, int size,
                          qreal devicePixelRatio = 1.0);

    static bool exists(const QString& name);
    // Every symbol there is, sorted.
    static QStringList names();
};

} // namespace kestrin
