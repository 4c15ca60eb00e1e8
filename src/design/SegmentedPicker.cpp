/*
 * Lays checkable segments in a row on a rounded track, tied by an exclusive QButtonGroup whose ids
 * are the segment indexes. The picker paints the track, and each segment paints its own highlight,
 * focus ring and label. Checks made by the user are emitted as chosen(). setCurrent() raises a
 * flag around its own check so the idToggled handler stays silent. setTitles() rebuilds the
 * segments only when the count changes; otherwise it only relabels them.
 */
#include "design/SegmentedPicker.h"

#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/TextButton.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace kestrin {

namespace {

// Gap between the track's edge and the segments, and between neighbouring segments.
constexpr int trackInset = 3;
constexpr int segmentPaddingY = 7;

QPainterPath trackShape(const QRectF& rect) {
    QPainterPath path;
    // A radius of half the height turns both ends into semicircles, giving the capsule shape.
    const qreal radius = rect.height() / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

class Segment : public TextButton {
public:
    explicit Segment(QWidget* parent) : TextButton(parent) {
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFont(Fonts::system(12, QFont::DemiBold));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Label width plus horizontal padding on both sides, and font height plus 7 above and below.
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(label()) + 2 * Metrics::compactButtonPaddingX,
                metrics.height() + 2 * segmentPaddingY};
    }
    // The minimum equals the hint, so a segment never shrinks below its label.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isChecked()) {
            painter.fillPath(trackShape(area), Palette::alpha(Palette::purple, 0.24));
            painter.setPen(QPen(Palette::alpha(Palette::purple, 0.55), Metrics::hairline));
            painter.drawPath(trackShape(area));
        }
        // The focus ring sits one pixel inside the highlight's outline so both stay visible.
        FocusRing::paint(painter, trackShape(area.adjusted(1, 1, -1, -1)), this);
        painter.setPen(isChecked() ? Palette::ink : Palette::muted);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, label());
    }
};

} // namespace

SegmentedPicker::SegmentedPicker(QWidget* parent)
    : QWidget(parent), row(new QHBoxLayout(this)), group(new QButtonGroup(this)) {
    row->setContentsMargins(trackInset, trackInset, trackInset, trackInset);
    row->setSpacing(trackInset);
    group->setExclusive(true);
    // A segment becomes the choice by a click, the keyboard or an assistive technology's toggle
    // alike; only the caller's own setCurrent() is no choice of the user.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && !settingCurrent)
            Q_EMIT chosen(id);
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SegmentedPicker::setTitles(const QStringList& titles) {
    if (titles.size() != segments.size()) {
        // checkedId() is -1 when nothing is checked, as on the first call, which then selects
        // segment 0. An index past the new count is dropped by setCurrent()'s range check, leaving
        // no segment checked.
        const int kept = current();
        qDeleteAll(segments);
        segments.clear();
        for (qsizetype i = 0; i < titles.size(); ++i) {
            auto* segment = new Segment(this);
            group->addButton(segment, int(i));
            row->addWidget(segment, 1);
            segments.append(segment);
        }
        setCurrent(kept < 0 ? 0 : kept);
    }
    for (qsizetype i = 0; i < titles.size(); ++i) {
        static_cast<Segment*>(segments.at(i))->setLabel(titles.at(i));
        segments.at(i)->setAccessibleName(titles.at(i));
    }
    updateGeometry();
}

int SegmentedPicker::current() const {
    return group->checkedId();
}

void SegmentedPicker::setCurrent(int index) {
    if (index < 0 || index >= segments.size())
        return;
    // idToggled fires synchronously inside setChecked(), so the handler sees the flag and emits no
    // chosen().
    settingCurrent = true;
    segments.at(index)->setChecked(true);
    settingCurrent = false;
}

QAbstractButton* SegmentedPicker::segment(int index) const {
    return segments.value(index);
}

QSize SegmentedPicker::sizeHint() const {
    int width = 0;
    int height = 0;
    for (auto* segment : segments) {
        // Every segment is given the widest segment's width. With 3 segments, the widest 80 and an
        // inset of 3, the hint is 3*80 + 4*3 = 252 wide and the tallest height + 6 high.
        width = qMax(width, segment->sizeHint().width());
        height = qMax(height, segment->sizeHint().height());
    }
    const int count = int(segments.size());
    return {count * width + (count + 1) * trackInset, height + 2 * trackInset};
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The track is the field surface with a faint ink hairline; segments draw on top of it.
    painter.fillPath(trackShape(track), Palette::fieldSurface);
    painter.setPen(QPen(Palette::alpha(Palette::ink, 0.09), Metrics::hairline));
    painter.drawPath(trackShape(track));
}

} // namespace kestrin
