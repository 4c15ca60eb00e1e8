#include "team/TeamNameButton.h"

#include "design/FocusRing.h"
#include "design/Palette.h"
#include "design/TextRole.h"

#include <QEvent>
#include <QPainter>

namespace kestrin {

TeamNameButton::TeamNameButton(const QString& name, QWidget* parent) : TextButton(parent) {
    setFont(TextRoles::font(TextRole::heading));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setName(name);
}

void TeamNameButton::setName(const QString& name) {
    if (name == label() && !label().isNull())
        return;
    setLabel(name);
    setAccessibleName(spokenName.isEmpty() ? name : spokenName);
    advance = -1;
    updateGeometry();
    update();
}

void TeamNameButton::setSpokenName(const QString& spoken) {
    if (spoken == spokenName)
        return;
    spokenName = spoken;
    setAccessibleName(spokenName.isEmpty() ? label() : spokenName);
}

QSize TeamNameButton::sizeHint() const {
    const QFontMetrics metrics(font());
    if (advance < 0)
        advance = metrics.horizontalAdvance(name());
    return {advance + 2, metrics.height() + 2};
}

void TeamNameButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        advance = -1;
}

QSize TeamNameButton::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.averageCharWidth() * 6, metrics.height() + 2};
}

void TeamNameButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor colour = TextRoles::colour(TextRole::heading);
    if (isDown())
        colour = Palette::alpha(colour, 0.7);
    painter.setPen(colour);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    painter.drawText(rect().adjusted(0, 0, 0, -2), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(name(), Qt::ElideRight, width()));
    if (FocusRing::shows(this)) {
        painter.setPen(FocusRing::pen());
        painter.drawLine(QPointF(0, height() - 0.75), QPointF(width(), height() - 0.75));
    }
}

} // namespace kestrin
