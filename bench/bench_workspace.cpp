// Decoding one 16 MiB workspace page into records against a bare parse of the same bytes, and
// loading paged workspaces through API::workspace() from the stand-in service.

#include "StandIn.h"
#include "WorkspaceGenerator.h"
#include "client/API.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace kestrin;

namespace {

// 16 MiB, or 16 777 216 bytes, the budget for the one large page.
constexpr qint64 pageCap = 16 * 1024 * 1024;

const QByteArray& largePage(qint64* recordings = nullptr) {
    static qint64 count = 0;
    // Built once on first use and shared by bareParse and strictDecode, so both time the same
    // bytes and generation stays outside the timed loops. The count is written while the page is
    // built, before it is read below.
    static const QByteArray page = bench::workspacePage(pageCap, &count);
    if (recordings)
        *recordings = count;
    return page;
}

// Runs a task to its end in a nested event loop.
template <class T> T await(QCoro::Task<T> task) {
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    // The pointers to these locals stay valid because await() does not return before `done` is
    // set. An exception from the task is caught inside the coroutine and rethrown below, on the
    // caller's stack.
    auto runner = [](QCoro::Task<T> task, std::optional<T>* result, std::exception_ptr* error,
                     bool* done, QEventLoop* loop) -> QCoro::Task<> {
        try {
            result->emplace(co_await task);
        } catch (...) {
            *error = std::current_exception();
        }
        *done = true;
        loop->quit();
    }(std::move(task), &result, &error, &done, &loop);
    // If the task finished without suspending, quit() already ran before any loop did, and exec()
    // would then wait with nothing left to end it.
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

// Baseline: parsing only, with no records built. Throughput is the page size times the iteration
// count.
void bareParse(benchmark::State& state) {
    const QByteArray& bytes = largePage();
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The same bytes decoded fully into Workspace records. printRatio() compares its time with
// bareParse.
void strictDecode(benchmark::State& state) {
    qint64 recordings = 0;
    const QByteArray& bytes = largePage(&recordings);
    for (auto _ : state) {
        Workspace workspace = json::decodeDocument<Workspace>(bytes);
        benchmark::DoNotOptimize(workspace);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["recordings"] = double(recordings);
}

// Pages of a little under 1 MiB, so that 64 of them stay inside the 64 MiB total.
void pagedLoad(benchmark::State& state) {
    const int pages = int(state.range(0));
    // 1 MiB minus 4096 is 1 044 480 bytes. 64 such pages make 66 846 720 bytes, below the 67 108
    // 864 of 64 MiB.
    const auto generated = bench::workspacePages(pages, 1024 * 1024 - 4096);
    test::StandIn standIn;
    // Each page path is registered with its own body, so every history.next in the chain has an
    // answer.
    for (int i = 0; i < pages; ++i)
        standIn.on("GET", generated.paths[i], test::Reply::json(generated.bodies[i]));
    API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
    qint64 bytes = 0;
    for (const auto& body : generated.bodies)
        bytes += body.size();
    for (auto _ : state) {
        Workspace workspace = await(api.workspace());
        benchmark::DoNotOptimize(workspace);
        // Cleared so that each iteration starts with no recorded requests.
        standIn.clearRequests();
    }
    // The complexity fit uses the number of recordings, not the number of pages.
    state.SetComplexityN(generated.recordings);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["pages"] = pages;
    state.counters["recordings"] = double(generated.recordings);
}

// One page of the paged load fetched through the client's pipeline, without decoding.
void pageTransfer(benchmark::State& state) {
    const auto generated = bench::workspacePages(1, 1024 * 1024 - 4096);
    test::StandIn standIn;
    standIn.on("GET", generated.paths[0], test::Reply::json(generated.bodies[0]));
    API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
    for (auto _ : state) {
        QByteArray body = await(api.data(QString::fromLatin1(generated.paths[0])));
        benchmark::DoNotOptimize(body);
        standIn.clearRequests();
    }
    state.SetBytesProcessed(state.iterations() * generated.bodies[0].size());
}

// MinTime(2.0) produces the "/min_time:2.000" names that printRatio() looks up; changing it here
// means changing them there too.
BENCHMARK(bareParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(strictDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Real time is used because the work runs in the event loop while waiting on the service, which
// this thread's CPU time does not count.
BENCHMARK(pageTransfer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(pagedLoad)
    ->Unit(benchmark::kMillisecond)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->MinTime(2.0)
    ->Complexity(benchmark::oN)
    ->UseRealTime();

// Keeps the real time per iteration of every run, to print the decoding ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // Only per-iteration runs are kept, and aggregates such as the complexity fit are
            // skipped. Times are in each benchmark's unit, milliseconds here.
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio() const {
        const auto bare = times.find("bareParse/min_time:2.000");
        const auto strict = times.find("strictDecode/min_time:2.000");
        // When a filter left out either benchmark, nothing is printed.
        if (bare == times.end() || strict == times.end())
            return;
        std::printf("\nStrict decoding of a %.1f MiB page into records: %.1f ms; bare "
                    "QJsonDocument::fromJson: %.1f ms; ratio %.2f (goal: at most 1.50)\n",
                    double(largePage().size()) / (1024 * 1024), strict->second, bare->second,
                    strict->second / bare->second);
    }

private:
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    // The application object must exist before any API or event loop is created.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Any flag the library did not consume ends the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Printed after all runs, once both times have been recorded.
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}
