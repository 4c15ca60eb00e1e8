#pragma once

#include "insights/model/InsightSession.h"
#include "insights/model/LapRoute.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

class QLabel;
class QSlider;

namespace kestrin {

class LiquidButton;
class LapRouteView;

// The route canvas: the lap's path coloured by relative speed, start and finish, and the
// position at the cursor; a press or drag moves the cursor to the nearest point.
class LapRouteCanvas : public QWidget {
    Q_OBJECT
public:
    explicit LapRouteCanvas(LapRouteView* view);
    // The canvas positions of the route points at the current size.
    const QList<QPointF>& locations() const;
    // Paints one frame, as paintEvent does (the benchmark paints into an image).
    void paintRoute(QPainter& painter);
    // The boxes of the "Start" and "Finish" labels at the current size, in the interface
    // language: each beside its point, clear of the markers, the position's ring and the route.
    const QList<QRectF>& labelBoxes() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    LapRouteView* view;
    mutable QList<QPointF> placed;
    mutable QSize placedFor;
    mutable QList<QRectF> labelled;
    mutable QSize labelledFor;
    mutable QStringList labelledTexts;
    // The segments drawn once per size at the untravelled width, and a copy of it over which
    // the travelled ones are drawn wider as the cursor moves on.
    QImage baseLayer;
    QImage travelledLayer;
    int travelledUpTo = 0; // segments whose end the cursor has passed are on the travelled layer
    void drag(QPointF at);
    void prepareLayers(qreal devicePixelRatio);
    void drawSegments(QImage& layer, qsizetype from, qsizetype to, qreal width);
};

// One recorded lap in motion: the GPS path of its samples on a canvas, a play/pause button that
// replays it every 50 ms (not under Reduce Motion), a scrubber, the readout at the cursor, the
// speed legend and a note. Built anew for every session and lap, so it starts at the first point,
// stopped. Fewer than two usable GPS points show a one-line text instead.
class LapRouteView : public QWidget {
    Q_OBJECT
public:
    explicit LapRouteView(const QList<InsightSpeedPoint>& samples, QWidget* parent = nullptr);

    // The samples that passed the GPS filter.
    const QList<InsightSpeedPoint>& points() const { return route; }
    route::SpeedRange speeds() const { return range; }
    double cursor() const { return position; }
    int cursorIndex() const;
    bool playing() const { return isPlaying; }
    // Whether the replay's timer runs: only while playing and shown. Hidden (another tab, a
    // section left, the window minimised) the replay waits where it is and goes on when shown.
    bool replaying() const { return replay.isActive(); }
    bool reduceMotion() const { return motionReduced; }
    // The colour of each joined segment, by its order in segments().
    const QList<route::RouteSegment>& segments() const { return joined; }
    QColor segmentColour(int segment) const;

    // The controls; none with fewer than two route points.
    LapRouteCanvas* canvas() const { return routeCanvas; }
    LiquidButton* playButton() const { return play; }
    QSlider* scrubber() const { return slider; }
    QString readoutText() const;

    // What the button does.
    void pressPlay();
    // A drag or a slider edit: stops the replay and moves the cursor.
    void scrubTo(double cursor);
    // Follows the Reduce Motion setting (the process's, unless a test sets it).
    void setReduceMotion(bool on);
    // One step of the replay, as its timer takes it.
    void tick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QList<InsightSpeedPoint> route;
    route::SpeedRange range;
    QList<route::RouteSegment> joined; // width as for cursor 0; the canvas widens what is passed
    QList<QColor> colours;
    double position = 0;
    bool isPlaying = false;
    bool motionReduced = false;
    bool syncingSlider = false;
    bool onScreen = false; // between a show event and a hide event
    QTimer replay;

    LapRouteCanvas* routeCanvas = nullptr;
    LiquidButton* play = nullptr;
    QSlider* slider = nullptr;
    QLabel* readout = nullptr;

    void setPlaying(bool playing);
    // Starts or stops the timer as playing, Reduce Motion and being shown say.
    void followReplay();
    void setPosition(double cursor);
    void refreshControls();
    void retranslate();

    friend class LapRouteCanvas;
};

} // namespace kestrin
