#include "design/InitialsBadge.h"

#include "design/Palette.h"

#include <QPainter>

namespace kestrin {

InitialsBadge::InitialsBadge(int side, const QFont& font, QWidget* parent)
    : QWidget(parent), face(font) {
    setFixedSize(side, side);
}

void InitialsBadge::setInitials(const QString& initials) {
    if (initials == shown)
        return;
    shown = initials;
    update();
}

void InitialsBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::fieldSurface);
    painter.drawEllipse(QRectF(rect()));
    painter.setFont(face);
    painter.setPen(Palette::ink);
    painter.drawText(rect(), Qt::AlignCenter, shown);
}

} // namespace kestrin
