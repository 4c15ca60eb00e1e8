// Start-up: from the process started to the first painted frame of its window, for the app (a
// first start: the sign-in screen) and for a bare Qt window of the same size with a label, and
// the peak memory of each at that frame. The app's own steps are timed as well, so that what it
// costs beyond a bare window has names. The runs alternate between the two programs; each
// prints min / median / max.
//
//   xvfb-run -a dbus-run-session -- sh scripts/with-keyring.sh
//       build/bench/bench/startup-bench [runs]            (one command; Release build)
//
// A D-Bus session with a keyring, as on a desktop: the app reads its remembered session from
// the Secret Service while it starts. startup-bare is the bare window; startup-bench runs both.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#ifndef KESTRIN_STARTUP_BARE
#include "shell/AppStart.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <sys/resource.h>

namespace {

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Each step's end, on the clock the parent started the process by.
void step(const char* name) {
    std::printf("step %s %lld\n", name, monotonicNs());
}

// Reports the first painted frame of `window` (after the paint pass and the flush that follows
// it) with the peak memory so far, then ends the program. It goes with the window.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget* window) : QObject(window), window(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painted && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window) {
            painted = true;
            // Queued: the rest of the paint pass and the flush to the window finish first.
            QTimer::singleShot(0, this, [] {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                step("painted");
                std::printf("rss %ld\n", usage.ru_maxrss);
                // Of the memory resident now, the part not backed by a file: the heap, the
                // window's buffers and the images, as against the libraries' pages.
                if (FILE* rollup = std::fopen("/proc/self/smaps_rollup", "r")) {
                    char line[256];
                    long kb = 0;
                    while (std::fgets(line, sizeof line, rollup)) {
                        if (std::sscanf(line, "Anonymous: %ld kB", &kb) == 1)
                            std::printf("anon %ld\n", kb);
                    }
                    std::fclose(rollup);
                }
                // The process's own CPU time, which a busy machine inflates less than the wall.
                std::printf("cpu %lld\n",
                            (long long)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 +
                                usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    QWidget* window;
    bool painted = false;
};

#ifdef KESTRIN_STARTUP_BARE

int runChild(int argc, char** argv) {
    step("main");
    QApplication application(argc, argv);
    step("application");
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A bare Qt window"), &window));
    window.resize(1180, 820);
    step("window");
    FirstFrame frame(&window);
    window.show();
    step("shown");
    return QApplication::exec();
}

#else

// The app's own start, the one its main() runs, with each step timed.
int runChild(int argc, char** argv) {
    step("main");
    kestrin::StartWatch watch;
    watch.reached = step;
    watch.windowMade = [](QWidget* window) {
        new FirstFrame(window);
    };
    return kestrin::runApplication(argc, argv, watch);
}

struct Run {
    std::map<std::string, double> stepsMs; // from the process's start
    double rssMb = 0;
    double anonMb = 0;
    double cpuMs = 0;
};

// Starts `program` and reads its report; the clock starts just before the process does.
bool runOnce(const std::string& program, Run& run) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    const long long start = monotonicNs();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl(program.c_str(), program.c_str(), "--child", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    FILE* report = fdopen(pipeFds[0], "r");
    char line[256];
    while (std::fgets(line, sizeof line, report)) {
        char name[64];
        long long value = 0;
        if (std::sscanf(line, "step %63s %lld", name, &value) == 2)
            run.stepsMs[name] = double(value - start) / 1e6;
        else if (std::sscanf(line, "rss %lld", &value) == 1)
            run.rssMb = double(value) / 1024.0;
        else if (std::sscanf(line, "anon %lld", &value) == 1)
            run.anonMb = double(value) / 1024.0;
        else if (std::sscanf(line, "cpu %lld", &value) == 1)
            run.cpuMs = double(value) / 1000.0;
    }
    std::fclose(report);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.stepsMs.count("painted") == 1;
}

struct Spread {
    std::vector<double> values;
    double min() const { return values.front(); }
    double median() const { return values[values.size() / 2]; }
    double max() const { return values.back(); }
    void sort() { std::sort(values.begin(), values.end()); }
};

int runDriver(int runs) {
    // This program, and the bare window beside it.
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return 1;
    const std::string self(path, std::size_t(length));
    const std::string folder = self.substr(0, self.rfind('/') + 1);
    const std::string bare = folder + "startup-bare";
    std::vector<Run> appRuns;
    std::vector<Run> bareRuns;
    // One of each first, unmeasured: the libraries and fonts come from the disk once.
    for (int run = -1; run < runs; ++run) {
        Run app;
        Run plain;
        // Alternating which goes first, so that neither always finds the other's pages warm.
        const bool appFirst = run % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool isApp = (turn == 0) == appFirst;
            if (!runOnce(isApp ? self : bare, isApp ? app : plain)) {
                std::fprintf(stderr, "%s did not paint its window\n",
                             isApp ? self.c_str() : bare.c_str());
                return 1;
            }
        }
        if (run >= 0) {
            appRuns.push_back(app);
            bareRuns.push_back(plain);
        }
    }
    const auto spread = [](const std::vector<Run>& from, auto value) {
        Spread result;
        for (const Run& run : from)
            result.values.push_back(value(run));
        result.sort();
        return result;
    };
    const auto painted = [](const Run& run) {
        return run.stepsMs.at("painted");
    };
    const auto rss = [](const Run& run) {
        return run.rssMb;
    };
    const Spread appFrame = spread(appRuns, painted);
    const Spread bareFrame = spread(bareRuns, painted);
    const Spread appRss = spread(appRuns, rss);
    const Spread bareRss = spread(bareRuns, rss);
    const auto cpu = [](const Run& run) {
        return run.cpuMs;
    };
    const auto anon = [](const Run& run) {
        return run.anonMb;
    };
    const Spread appAnon = spread(appRuns, anon);
    const Spread bareAnon = spread(bareRuns, anon);
    const Spread appCpu = spread(appRuns, cpu);
    const Spread bareCpu = spread(bareRuns, cpu);
    std::printf("start to the first painted frame of a 1180 x 820 window, %d runs each\n", runs);
    std::printf("  app (sign-in screen):  min %6.1f  median %6.1f  max %6.1f ms   peak memory min "
                "%5.1f median %5.1f max %5.1f MB\n",
                appFrame.min(), appFrame.median(), appFrame.max(), appRss.min(), appRss.median(),
                appRss.max());
    std::printf("  bare Qt window:        min %6.1f  median %6.1f  max %6.1f ms   peak memory min "
                "%5.1f median %5.1f max %5.1f MB\n",
                bareFrame.min(), bareFrame.median(), bareFrame.max(), bareRss.min(),
                bareRss.median(), bareRss.max());
    std::printf(
        "  the process's CPU time to that frame: app min %.1f median %.1f max %.1f ms, bare "
        "min %.1f median %.1f max %.1f ms\n",
        appCpu.min(), appCpu.median(), appCpu.max(), bareCpu.min(), bareCpu.median(),
        bareCpu.max());
    std::printf(
        "  of that memory not backed by files (heap, buffers, images), medians: app %.1f MB, "
        "bare %.1f MB\n",
        appAnon.median(), bareAnon.median());
    std::printf("  app / bare (medians): %.2f x time, %.2f x CPU time, %.2f x memory\n",
                appFrame.median() / bareFrame.median(), appCpu.median() / bareCpu.median(),
                appRss.median() / bareRss.median());
    // Where the app's time goes: the median length of each of its steps.
    const char* const appSteps[] = {"main",  "application", "theme", "configuration", "session",
                                    "store", "window",      "shown", "painted"};
    const char* const bareSteps[] = {"main", "application", "window", "shown", "painted"};
    const auto steps = [&](const char* title, const std::vector<Run>& from, const auto& names) {
        std::printf("  %s, median of each step (ms):", title);
        const char* previous = nullptr;
        for (const char* name : names) {
            const std::string key = name;
            const Spread length = spread(from, [&](const Run& run) {
                return run.stepsMs.at(key) - (previous ? run.stepsMs.at(previous) : 0.0);
            });
            std::printf(" %s %.1f", name, length.median());
            previous = name;
        }
        std::printf("\n");
    };
    steps("app", appRuns, appSteps);
    steps("bare", bareRuns, bareSteps);
    return 0;
}

#endif

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return runChild(1, argv);
#ifdef KESTRIN_STARTUP_BARE
    return runChild(argc, argv);
#else
    return runDriver(argc > 1 ? std::max(1, std::atoi(argv[1])) : 15);
#endif
}
