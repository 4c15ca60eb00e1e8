#include "design/Divider.h"

#include "design/Decorative.h"
#include "design/Metrics.h"
#include "design/Palette.h"

#include <QPainter>

namespace kestrin {

Divider::Divider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(int(Metrics::hairline));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hideFromAccessibility(this);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Palette::alpha(Palette::ink, 0.14));
}

} // namespace kestrin
