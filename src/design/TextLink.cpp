#include "design/TextLink.h"

#include "design/FocusRing.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/TextRole.h"

#include <QPainter>

namespace kestrin {

TextLink::TextLink(const QString& text, QWidget* parent) : TextButton(parent) {
    setFont(TextRoles::font(TextRole::accent));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLabel(text);
}

void TextLink::labelChanged() {
    setAccessibleName(label());
}

QSize TextLink::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(label()) + 2, metrics.height() + 2};
}

void TextLink::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor ink = TextRoles::colour(TextRole::accent);
    if (!isEnabled())
        ink = Palette::alpha(ink, Metrics::disabledOpacity);
    else if (isDown())
        ink = Palette::alpha(ink, 0.7);
    QFont shown = font();
    shown.setUnderline(isEnabled() && (hovering || FocusRing::shows(this)));
    painter.setFont(shown);
    painter.setPen(ink);
    painter.drawText(rect().adjusted(1, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter, label());
}

void TextLink::enterEvent(QEnterEvent* event) {
    hovering = true;
    update();
    TextButton::enterEvent(event);
}

void TextLink::leaveEvent(QEvent* event) {
    hovering = false;
    update();
    TextButton::leaveEvent(event);
}

} // namespace kestrin
