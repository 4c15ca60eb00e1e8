#include "insights/LapRouteView.h"

#include "design/Fonts.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/PageWheel.h"
#include "design/Palette.h"
#include "design/TextRole.h"
#include "platform/AccessibilitySettings.h"
#include "state/AppLanguage.h"

#include <QEvent>

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

namespace kestrin {

namespace {

constexpr int lapRouteCanvasHeight = 250;
constexpr int lapRouteReadoutWidth = 145;
constexpr int lapRouteNoPathHeight = 100;
constexpr double lapRouteMarkSide = 8;
constexpr double lapRoutePositionSide = 18; // the position's white ring
constexpr double lapRouteTravelledWidth = 5;
// A label keeps clear of its marker and of the position's ring standing there, and of the
// route's lines at their travelled width.
constexpr double lapRouteLabelClearance = lapRoutePositionSide / 2 + Metrics::denseSpacing;
constexpr double lapRouteLineClearance = lapRouteTravelledWidth / 2 + Metrics::hairline;

QColor lapRouteColour(double hue) {
    return Palette::scale(std::clamp(hue, 0.0, 1.0), route::saturation, route::brightness);
}

// The legend's bar: nine stops from the slowest to the fastest colour, with capsule ends.
class LapRouteLegendBar : public QWidget {
public:
    LapRouteLegendBar(route::SpeedRange range, QWidget* parent) : QWidget(parent), range(range) {
        setFixedSize(110, 5);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, width(), 0);
        const auto hues = route::legendHues(range);
        for (qsizetype k = 0; k < hues.size(); ++k)
            gradient.setColorAt(double(k) / double(hues.size() - 1), lapRouteColour(hues[k]));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

private:
    route::SpeedRange range;
};

} // namespace

// ---------------------------------------------------------------------------------------------

LapRouteCanvas::LapRouteCanvas(LapRouteView* view) : QWidget(view), view(view) {
    setObjectName(QStringLiteral("lap-route-canvas"));
    setFixedHeight(lapRouteCanvasHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

const QList<QPointF>& LapRouteCanvas::locations() const {
    if (placedFor != size()) {
        placed = route::routeLocations(view->route, QSizeF(size()));
        placedFor = size();
    }
    return placed;
}

const QList<QRectF>& LapRouteCanvas::labelBoxes() const {
    const QStringList texts = {L(QStringLiteral("Start")), L(QStringLiteral("Finish"))};
    const auto& at = locations();
    if (labelledFor == size() && labelledTexts == texts)
        return labelled;
    labelledFor = size();
    labelledTexts = texts;
    labelled.clear();
    if (at.size() < 2)
        return labelled;
    const QFontMetricsF metrics(Fonts::style(Fonts::TextStyle::Caption2));
    const auto boxOf = [&metrics](const QString& text) {
        return QSizeF(metrics.horizontalAdvance(text) + 4, metrics.height());
    };
    const auto ringAt = [](QPointF point) {
        const double r = lapRouteLabelClearance;
        return QRectF(point.x() - r, point.y() - r, 2 * r, 2 * r);
    };
    const int last = int(at.size()) - 1;
    route::LabelRoom room{
        QSizeF(size()), lapRouteLabelClearance, lapRouteLineClearance, {ringAt(at[last])}};
    const QRectF start = route::labelPlace(at, view->joined, 0, boxOf(texts[0]), room);
    room.taken = {ringAt(at[0]), start};
    const QRectF finish = route::labelPlace(at, view->joined, last, boxOf(texts[1]), room);
    labelled = {start, finish};
    return labelled;
}

void LapRouteCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placedFor = QSize();
    baseLayer = QImage();
}

void LapRouteCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintRoute(painter);
}

void LapRouteCanvas::drawSegments(QImage& layer, qsizetype from, qsizetype to, qreal width) {
    const auto& at = locations();
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    // Every segment is a stroke of its own, in the colour of its later point. Runs of joined
    // segments shorter than a point (long laps: thousands of samples on a few hundred points)
    // are drawn as one stroke to the end of the run, in the colour of its last point.
    QPen pen(Palette::ink, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    std::optional<int> runStart;
    for (qsizetype s = from; s < to; ++s) {
        const int start = view->joined[s].from;
        if (!runStart)
            runStart = start;
        const QPointF delta = at[start + 1] - at[*runStart];
        const bool continues = s + 1 < to && view->joined[s + 1].from == start + 1;
        if (continues && QPointF::dotProduct(delta, delta) < 1.0)
            continue;
        pen.setColor(view->colours[s]);
        painter.setPen(pen);
        painter.drawLine(at[*runStart], at[start + 1]);
        runStart.reset();
    }
}

void LapRouteCanvas::prepareLayers(qreal devicePixelRatio) {
    const QSize pixels = size() * devicePixelRatio;
    if (baseLayer.size() != pixels || baseLayer.devicePixelRatio() != devicePixelRatio) {
        baseLayer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        baseLayer.setDevicePixelRatio(devicePixelRatio);
        baseLayer.fill(Qt::transparent);
        drawSegments(baseLayer, 0, view->joined.size(), 3);
        travelledLayer = baseLayer;
        travelledUpTo = 0;
    }
    // Segments are 5 wide once the cursor index has reached their later point; they are drawn
    // over the untravelled route as the cursor passes them.
    const int cursor = view->cursorIndex();
    const qsizetype reached = std::partition_point(view->joined.cbegin(), view->joined.cend(),
                                                   [cursor](const route::RouteSegment& s) {
                                                       return s.from + 1 <= cursor;
                                                   }) -
                              view->joined.cbegin();
    if (reached < travelledUpTo) {
        travelledLayer = baseLayer;
        travelledUpTo = 0;
    }
    if (reached > travelledUpTo) {
        drawSegments(travelledLayer, travelledUpTo, reached, lapRouteTravelledWidth);
        travelledUpTo = int(reached);
    }
}

void LapRouteCanvas::paintRoute(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::alpha(Palette::ink, 0.06));
    painter.drawRoundedRect(QRectF(rect()), Metrics::largeRadius, Metrics::largeRadius);

    const auto& at = locations();
    const int n = int(at.size());
    if (n < 2)
        return;
    const int cursor = view->cursorIndex();
    prepareLayers(painter.device()->devicePixelRatioF());
    painter.drawImage(QPointF(0, 0), travelledLayer);

    // Start and finish, each label beside its marker where the route leaves room.
    painter.setFont(Fonts::style(Fonts::TextStyle::Caption2));
    const auto& boxes = labelBoxes();
    const std::pair<int, QString> marks[] = {{0, labelledTexts.value(0)},
                                             {n - 1, labelledTexts.value(1)}};
    for (int mark = 0; mark < 2; ++mark) {
        const auto& [index, label] = marks[mark];
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::ink);
        painter.drawEllipse(at[index], lapRouteMarkSide / 2, lapRouteMarkSide / 2);
        painter.setPen(Palette::ink);
        painter.drawText(boxes.value(mark), Qt::AlignCenter, label);
    }

    // The position.
    const QPointF here = at[cursor];
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::white);
    painter.drawEllipse(here, lapRoutePositionSide / 2, lapRoutePositionSide / 2);
    painter.setBrush(lapRouteColour(route::speedHue(view->route[cursor].kmh, view->range)));
    painter.drawEllipse(here, 6, 6);
}

void LapRouteCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        drag(event->position());
}

void LapRouteCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        drag(event->position());
}

void LapRouteCanvas::drag(QPointF at) {
    view->setPlaying(false);
    if (const auto nearest = route::nearestLocation(locations(), at))
        view->setPosition(*nearest);
}

// ---------------------------------------------------------------------------------------------

LapRouteView::LapRouteView(const QList<InsightSpeedPoint>& samples, QWidget* parent)
    : QWidget(parent), route(route::routePoints(samples)), range(route::speedRange(route)),
      joined(route::routeSegments(route, 0)) {
    setObjectName(QStringLiteral("lap-route"));
    colours.reserve(joined.size());
    for (const auto& segment : std::as_const(joined))
        colours.append(lapRouteColour(segment.hue));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::controlSpacing);

    auto* header = new QHBoxLayout;
    header->addWidget(
        styled(new LText(QStringLiteral("Your lap, in motion"), this), TextRole::heading));
    header->addStretch(1);
    header->addWidget(
        styled(new LText(QStringLiteral("Recorded GPS path"), this), TextRole::caption));
    column->addLayout(header);

    if (route.size() < 2) {
        auto* none = styled(new LText(QStringLiteral("No recorded GPS path for this lap yet. Speed "
                                                     "samples alone cannot show its route."),
                                      this),
                            TextRole::secondary);
        none->setObjectName(QStringLiteral("lap-route-none"));
        none->setWordWrap(true);
        none->setMinimumHeight(lapRouteNoPathHeight);
        none->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        column->addWidget(none);
        return;
    }

    routeCanvas = new LapRouteCanvas(this);
    column->addWidget(routeCanvas);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(Metrics::controlSpacing);
    play = new LiquidButton(QString(), this);
    play->setObjectName(QStringLiteral("lap-route-play"));
    connect(play, &QAbstractButton::clicked, this, &LapRouteView::pressPlay);
    controls->addWidget(play, 0, Qt::AlignVCenter);
    slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QStringLiteral("lap-route-scrubber"));
    slider->setRange(0, int(route.size()) - 1);
    slider->setSingleStep(1);
    slider->setPageStep(std::max(1, int(route.size()) / 10));
    leaveWheelToPage(slider);
    connect(slider, &QSlider::valueChanged, this, [this](int value) {
        if (!syncingSlider)
            scrubTo(value);
    });
    connect(slider, &QSlider::sliderPressed, this, [this] { setPlaying(false); });
    connect(slider, &QSlider::sliderReleased, this, [this] { setPlaying(false); });
    controls->addWidget(slider, 1, Qt::AlignVCenter);
    readout = styled(new QLabel(this), TextRole::figure);
    readout->setObjectName(QStringLiteral("lap-route-readout"));
    readout->setMinimumWidth(lapRouteReadoutWidth);
    controls->addWidget(readout, 0, Qt::AlignVCenter);
    column->addLayout(controls);

    auto* legend = new QHBoxLayout;
    legend->setSpacing(Metrics::captionSpacing);
    legend->addWidget(styled(new LText(QStringLiteral("Slower"), this), TextRole::caption));
    legend->addWidget(new LapRouteLegendBar(range, this), 0, Qt::AlignVCenter);
    legend->addWidget(styled(new LText(QStringLiteral("Faster"), this), TextRole::caption));
    legend->addStretch(1);
    column->addLayout(legend);
    auto* note = styled(new LText(QStringLiteral("Color is relative to this lap. Gaps in GPS data "
                                                 "are not connected."),
                                  this),
                        TextRole::caption);
    note->setWordWrap(true);
    column->addWidget(note);

    replay.setInterval(route::tickMs);
    replay.setTimerType(Qt::PreciseTimer);
    connect(&replay, &QTimer::timeout, this, &LapRouteView::tick);

    auto& settings = AccessibilitySettings::instance();
    motionReduced = settings.reduceMotion();
    connect(&settings, &AccessibilitySettings::changed, this,
            [this] { setReduceMotion(AccessibilitySettings::instance().reduceMotion()); });
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &LapRouteView::retranslate);
    refreshControls();
    retranslate(); // the controls' names from the start, not only after a language switch
}

int LapRouteView::cursorIndex() const {
    return route::cursorIndex(position, int(route.size()));
}

QColor LapRouteView::segmentColour(int segment) const {
    return colours.value(segment);
}

QString LapRouteView::readoutText() const {
    return readout ? readout->text() : QString();
}

void LapRouteView::pressPlay() {
    if (!play || motionReduced)
        return;
    setPosition(route::playFrom(position, int(route.size())));
    setPlaying(!isPlaying);
}

void LapRouteView::scrubTo(double cursor) {
    setPlaying(false);
    setPosition(cursor);
}

void LapRouteView::setReduceMotion(bool on) {
    if (on == motionReduced)
        return;
    motionReduced = on;
    if (on)
        setPlaying(false);
    refreshControls();
}

void LapRouteView::tick() {
    if (!route::replayRuns(isPlaying, motionReduced, int(route.size()))) {
        replay.stop();
        return;
    }
    const auto step = route::replayTick(position, int(route.size()));
    setPosition(step.cursor);
    if (!step.playing)
        setPlaying(false);
}

void LapRouteView::setPlaying(bool playing) {
    if (playing == isPlaying)
        return;
    isPlaying = playing;
    // A new replay begins 50 ms after play; a stopped one never touches the cursor again.
    replay.stop();
    followReplay();
    refreshControls();
}

void LapRouteView::followReplay() {
    const bool runs = route::replayRuns(isPlaying, motionReduced, int(route.size())) && onScreen;
    if (!runs)
        replay.stop();
    else if (!replay.isActive())
        replay.start();
}

void LapRouteView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    onScreen = true;
    followReplay();
}

void LapRouteView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Also a minimised window's: its widgets stay "visible" then, but nobody sees them.
    onScreen = false;
    followReplay(); // nothing ticks for a replay nobody sees
}

void LapRouteView::setPosition(double cursor) {
    const int before = cursorIndex();
    position = cursor;
    if (!slider)
        return;
    refreshControls();
    if (cursorIndex() != before && routeCanvas)
        routeCanvas->update();
}

void LapRouteView::refreshControls() {
    if (!play)
        return;
    play->setSymbol(isPlaying ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    play->setEnabled(!motionReduced);
    syncingSlider = true;
    slider->setValue(cursorIndex());
    syncingSlider = false;
    readout->setText(route::readout(route[cursorIndex()], locale()));
    play->setAccessibleName(isPlaying ? L(QStringLiteral("Pause lap"))
                                      : L(QStringLiteral("Play lap")));
}

void LapRouteView::retranslate() {
    if (!play)
        return;
    play->setAccessibleName(isPlaying ? L(QStringLiteral("Pause lap"))
                                      : L(QStringLiteral("Play lap")));
    slider->setAccessibleName(L(QStringLiteral("Scrub through the lap")));
    if (routeCanvas)
        routeCanvas->update();
}

} // namespace kestrin
