#pragma once

// What the hand-run benchmarks share: the GUI thread's own CPU time, the meter of its longest
// turns, and the quiet offscreen platform.

#include <QElapsedTimer>
#include <QMessageLogContext>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace kestrin::bench {

// CPU time of the calling thread, in nanoseconds.
inline qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The longest gap between two turns of the event loop, in wall time (less the 1 ms tick), and
// also the longest in the GUI thread's own CPU time: on a busy machine a wall-time gap may be the
// thread waiting for a core rather than working.
struct StallMeter {
    QTimer tick;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 lastCpu = 0;
    qint64 longest = 0;
    qint64 longestCpu = 0;

    StallMeter() {
        tick.setInterval(1);
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            longest = std::max(longest, now - last);
            longestCpu = std::max(longestCpu, cpu - lastCpu);
            last = now;
            lastCpu = cpu;
        });
    }
    void start() {
        clock.start();
        last = 0;
        lastCpu = threadCpuNs();
        longest = 0;
        longestCpu = 0;
        tick.start();
    }
    double stallMs() const { return std::max(0.0, longest / 1e6 - 1.0); }
    double busyMs() const { return longestCpu / 1e6; }
};

// The offscreen platform unless another is set, with only errors printed: it warns once for
// every window shown. Called before the application is made.
inline void useQuietOffscreen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
}

} // namespace kestrin::bench
