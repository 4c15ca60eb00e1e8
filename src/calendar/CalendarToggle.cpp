/*
 * Paints an on/off switch whose label sits on the left, shortened with an ellipsis when space runs
 * out, and whose capsule track is pinned to the right edge. The track is purple when checked, and
 * its knob slides to the end that matches the checked state.
 */
#include "calendar/CalendarToggle.h"

#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/Palette.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kestrin {

namespace {

// The knob is 4 px shorter than the track's height, so it sits 2 px inside the track on every
// side.
constexpr int calendarToggleTrackWidth = 38;
constexpr int calendarToggleTrackHeight = 22;

} // namespace

CalendarToggle::CalendarToggle(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setText(label);
    setAccessibleName(label);
    setFont(Fonts::style(Fonts::TextStyle::Body));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize CalendarToggle::sizeHint() const {
    const QFontMetrics metrics(font());
    // The 16 px keeps a gap between the text and the track. For example, text 100 px wide gives a
    // width of 154.
    return {metrics.horizontalAdvance(text()) + calendarToggleTrackWidth + 16,
            std::max(metrics.height(), calendarToggleTrackHeight) + 4};
}

QSize CalendarToggle::minimumSizeHint() const {
    // The label may shrink to nothing here, because paintEvent shortens it to fit.
    return {calendarToggleTrackWidth + 16, sizeHint().height()};
}

void CalendarToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(Metrics::disabledOpacity);
    const QRectF track(width() - calendarToggleTrackWidth - 1,
                       (height() - calendarToggleTrackHeight) / 2.0, calendarToggleTrackWidth,
                       calendarToggleTrackHeight);
    painter.setPen(Palette::ink);
    painter.setFont(font());
    // The text stops 12 px before the track, whatever the widget's width.
    const QRect textArea(0, 0, int(track.left()) - 12, height());
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, textArea.width()));
    QPainterPath capsule;
    capsule.addRoundedRect(track, calendarToggleTrackHeight / 2.0, calendarToggleTrackHeight / 2.0);
    painter.fillPath(capsule, isChecked() ? Palette::purple : Palette::fieldSurface);
    painter.setPen(FocusRing::shows(this) ? FocusRing::pen()
                                          : QPen(Palette::alpha(Palette::ink, 0.12), 1));
    painter.drawPath(capsule);
    const qreal knob = calendarToggleTrackHeight - 4;
    // On a track spanning 0–38, a checked knob starts at x = 18 and ends at 36, 2 px short of the
    // right end.
    const qreal x = isChecked() ? track.right() - knob - 2 : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? Palette::atmosphere : Palette::ink);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

} // namespace kestrin
