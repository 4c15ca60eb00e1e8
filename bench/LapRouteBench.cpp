// A lap of 20,000 GPS samples: building its route (GPS filter, projection, speed colours) and
// painting one replay frame of the lap route view in a 1180 × 820 window.

#include "design/Palette.h"
#include "insights/LapRouteView.h"
#include "insights/model/LapRoute.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace kestrin;

namespace {

constexpr int lapRouteBenchSamples = 20000;

// A slalom-like run down a slope, sampled every 0.15 s, a few samples without a usable fix.
const QList<InsightSpeedPoint>& benchLap() {
    static const QList<InsightSpeedPoint> samples = [] {
        QList<InsightSpeedPoint> lap;
        lap.reserve(lapRouteBenchSamples);
        double lat = 46.5;
        double lon = 10.45;
        for (int i = 0; i < lapRouteBenchSamples; ++i) {
            const double t = i * 0.15;
            const double swing = std::sin(t / 1.7);
            const double kmh = 45 + 15 * std::abs(std::cos(t / 1.7));
            lat += kmh / 3.6 * 0.15 * std::cos(0.6 + 0.6 * swing) / 111320;
            lon += kmh / 3.6 * 0.15 * std::sin(0.6 + 0.6 * swing) / 76000;
            InsightSpeedPoint sample{t, kmh, lat, lon, i % 97 == 0 ? 35.0 : 5.0};
            if (i % 211 == 0)
                sample.latitude.reset();
            lap.append(sample);
        }
        return lap;
    }();
    return samples;
}

// Filter, speed range, joined segments with their colours, and the canvas positions.
void routeBuild(benchmark::State& state) {
    const auto& samples = benchLap();
    for (auto _ : state) {
        const auto points = route::routePoints(samples);
        const auto range = route::speedRange(points);
        const auto segments = route::routeSegments(points, 0);
        QList<QColor> colours;
        colours.reserve(segments.size());
        for (const auto& segment : segments)
            colours.append(Palette::scale(segment.hue, route::saturation, route::brightness));
        const auto locations = route::routeLocations(points, QSizeF(1180 - 48, 250));
        benchmark::DoNotOptimize(range);
        benchmark::DoNotOptimize(colours.data());
        benchmark::DoNotOptimize(locations.data());
    }
    state.counters["samples"] = double(samples.size());
}
BENCHMARK(routeBuild)->Unit(benchmark::kMillisecond);

// The whole view as it is built for a new lap (the panel makes one per session and lap).
void viewBuild(benchmark::State& state) {
    const auto& samples = benchLap();
    for (auto _ : state) {
        LapRouteView view(samples);
        view.resize(1180, 820);
        benchmark::DoNotOptimize(view.canvas()->locations().data());
    }
}
BENCHMARK(viewBuild)->Unit(benchmark::kMillisecond);

// The view laid out in a 1180 × 820 window.
void lapRouteBenchShow(LapRouteView& view) {
    view.setReduceMotion(false);
    view.resize(1180, 820);
    view.show();
    QCoreApplication::processEvents();
}

// The first paint of a new lap: both layers of segments drawn from nothing.
void firstFrame(benchmark::State& state) {
    LapRouteView view(benchLap());
    lapRouteBenchShow(view);
    auto* canvas = view.canvas();
    QImage frame(canvas->size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    int width = canvas->width();
    for (auto _ : state) {
        // A new size drops the layers, as a new lap view starts without them.
        width = width == 1180 ? 1179 : 1180;
        canvas->resize(width, canvas->height());
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        canvas->paintRoute(painter);
    }
}
BENCHMARK(firstFrame)->Unit(benchmark::kMillisecond);

// One replay tick and the repaint of the route canvas it asks for.
void replayFrame(benchmark::State& state) {
    LapRouteView view(benchLap());
    lapRouteBenchShow(view);
    view.pressPlay();
    auto* canvas = view.canvas();
    QImage frame(canvas->size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        view.tick();
        if (!view.playing())
            view.pressPlay();
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        canvas->paintRoute(painter);
    }
    state.counters["canvas_w"] = canvas->width();
}
BENCHMARK(replayFrame)->Unit(benchmark::kMillisecond);

// The whole 1180 × 820 view rendered after a tick (controls, legend and note included).
void replayWindow(benchmark::State& state) {
    LapRouteView view(benchLap());
    lapRouteBenchShow(view);
    view.pressPlay();
    QImage frame(QSize(1180, 820) * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        view.tick();
        if (!view.playing())
            view.pressPlay();
        frame.fill(Qt::transparent);
        view.render(&frame);
    }
}
BENCHMARK(replayWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
