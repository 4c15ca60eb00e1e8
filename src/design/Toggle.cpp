#include "design/Toggle.h"

#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/Palette.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kestrin {

namespace {

constexpr int toggleTrackWidth = 38;
constexpr int toggleTrackHeight = 22;

} // namespace

Toggle::Toggle(const QString& label, QWidget* parent) : TextButton(parent) {
    setCheckable(true);
    setLabel(label);
    setFont(Fonts::style(Fonts::TextStyle::Body));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Toggle::labelChanged() {
    setAccessibleName(label());
}

QSize Toggle::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(label()) + toggleTrackWidth + 16,
            std::max(metrics.height(), toggleTrackHeight) + 4};
}

QSize Toggle::minimumSizeHint() const {
    return {toggleTrackWidth + 16, sizeHint().height()};
}

void Toggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(Metrics::disabledOpacity);
    const QRectF track(width() - toggleTrackWidth - 1, (height() - toggleTrackHeight) / 2.0,
                       toggleTrackWidth, toggleTrackHeight);
    painter.setPen(Palette::ink);
    painter.setFont(font());
    const QRect textArea(0, 0, int(track.left()) - 12, height());
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font()).elidedText(label(), Qt::ElideRight, textArea.width()));
    QPainterPath capsule;
    capsule.addRoundedRect(track, toggleTrackHeight / 2.0, toggleTrackHeight / 2.0);
    painter.fillPath(capsule, isChecked() ? Palette::purple : Palette::fieldSurface);
    painter.setPen(FocusRing::shows(this) ? FocusRing::pen()
                                          : QPen(Palette::alpha(Palette::ink, 0.12), 1));
    painter.drawPath(capsule);
    const qreal knob = toggleTrackHeight - 4;
    const qreal x = isChecked() ? track.right() - knob - 2 : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? Palette::atmosphere : Palette::ink);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

} // namespace kestrin
