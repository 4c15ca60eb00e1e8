#include "design/FieldBox.h"

#include "design/FocusRing.h"
#include "design/Palette.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace kestrin {

namespace {
// Faded less than a disabled button: the box still reads as an input.
constexpr qreal disabledBoxOpacity = Metrics::disabledOpacity + 0.2;
} // namespace

FieldBox::FieldBox(QWidget* parent, qreal radius) : QWidget(parent), radius(radius) {
    // The ring follows the focus of the input inside.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* before, QWidget* now) {
        if ((before && isAncestorOf(before)) || (now && isAncestorOf(now)))
            update();
    });
}

bool FieldBox::showsFocusRing() const {
    const QWidget* focused = QApplication::focusWidget();
    return focused && isAncestorOf(focused) && FocusRing::shows(focused);
}

void FieldBox::paint(QPainter& painter, const QRectF& rect, bool focused, bool enabled,
                     qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.setOpacity(enabled ? 1.0 : disabledBoxOpacity);
    painter.fillPath(shape, Palette::fieldSurface);
    painter.setPen(focused ? FocusRing::pen()
                           : QPen(Palette::alpha(Palette::ink, 0.09), Metrics::hairline));
    painter.drawPath(shape);
    painter.restore();
}

void FieldBox::dressInput(QWidget* input) {
    QPalette colours = input->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Palette::ink);
    colours.setColor(QPalette::Disabled, QPalette::Text, Palette::alpha(Palette::ink, 0.5));
    colours.setColor(QPalette::PlaceholderText, Palette::alpha(Palette::muted, 0.55));
    colours.setColor(QPalette::Highlight, Palette::alpha(Palette::purple, 0.45));
    colours.setColor(QPalette::HighlightedText, Palette::ink);
    input->setPalette(colours);
}

void FieldBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The input inside has the focus the keyboard moved there: the box shows the ring.
    paint(painter, QRectF(rect()), showsFocusRing(), isEnabled(), radius);
}

} // namespace kestrin
