// The coach's Schedule of many upcoming sessions, on a computer whose time zone (New York) is not
// the sessions' (Rome, London): every row's time names its zone. Three turns, each measured as
// the GUI thread's CPU time from the change to the settled, painted window (the deferred
// deletions, the layouts, the keeper's look and the paint of what is in view included):
//   - shown: the Schedule made and shown in a window of the workspace's size;
//   - one session changed: a newer workspace in which one session near the top has another focus
//     text and another confirmation, handed to the screen as the workspace content does, and
//     the store's announcement that every row's actions hear;
//   - one session added or removed: a newer workspace with a session more in the middle of the
//     list, then one without it again.
// The keyboard stands on the first session's "Edit session" while the workspaces arrive. Prints
// the median, min and max of each turn per size and the ratio of the medians to the smallest
// size's.
//
// A fourth line times the rows' times alone: each session's clock with its zone's mark.
//
//   schedule-bench [runs] [N...] [--computer-zone=Europe/Rome]
//       (Release build with the tests' support library; offscreen platform unless
//       QT_QPA_PLATFORM is set; N defaults to 100 500; the computer in New York by default)

#include "BenchSupport.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "client/DateFormats.h"
#include "design/Atmosphere.h"
#include "design/Metrics.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "training/ScheduleView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace kestrin;
using bench::threadCpuNs;

namespace {

// Everything a change left queued: the keeper's look, layouts, the repaint, deletions.
void scheduleBenchSettle() {
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// `count` sessions from the day after "today" over the next five months (across the spring's
// change of the clocks), of a few age classes, each with its athletes, a focus that wraps, a
// course and a period.
QList<Plan> scheduleBenchPlans(const Workspace& signedIn, int count) {
    static const QList<QStringList> classes = {
        {QStringLiteral("Allievi"), QStringLiteral("Ragazzi")},
        {QStringLiteral("Giovani"), QStringLiteral("Senior")},
        {QStringLiteral("Ragazzi")},
        {QStringLiteral("Allievi")}};
    static const QStringList names = {QStringLiteral("Giant slalom gates"),
                                      QStringLiteral("Slalom stubbies"), QStringLiteral("Super-G"),
                                      QStringLiteral("Free skiing"), QStringLiteral("Downhill")};
    static const QStringList disciplines = {
        QStringLiteral("Giant Slalom"), QStringLiteral("Slalom"), QStringLiteral("Super-G"),
        QStringLiteral("Free skiing"), QStringLiteral("Downhill")};
    static const QStringList venues = {QStringLiteral("Sella Nevea"), QStringLiteral("Tarvisio"),
                                       QStringLiteral("Piancavallo"), QStringLiteral("Zoncolan")};
    QStringList athletes;
    for (const auto& member : signedIn.members)
        athletes.append(member.user_id);
    const QDate first = Clock::now().date().addDays(1);
    QList<Plan> plans;
    for (int i = 0; i < count; ++i) {
        Plan plan;
        plan.id = QStringLiteral("bench-%1").arg(i, 4, 10, QLatin1Char('0'));
        plan.name = names.at(i % names.size()) + u' ' + QString::number(i);
        plan.date = first.addDays(qint64(i) * 150 / count).toString(Qt::ISODate);
        plan.time = QStringLiteral("%1:%2")
                        .arg(7 + i % 10, 2, 10, QLatin1Char('0'))
                        .arg(i % 4 * 15, 2, 10, QLatin1Char('0'));
        plan.venue = venues.at(i % venues.size());
        plan.discipline = disciplines.at(i % disciplines.size());
        plan.athletes = athletes.mid(i % 3, 3 + i % 3);
        plan.applied = plan.athletes.mid(0, i % 3);
        plan.focus = QStringLiteral("Early edge angle on the steep pitch, then a quiet upper body "
                                    "through the flats; run %1 of the block")
                         .arg(i);
        plan.categories = classes.at(i % classes.size());
        plan.course = QStringLiteral("Canin");
        plan.block = QStringLiteral("Winter");
        // Most in Rome, a few with the team's default (Rome) and a few in London.
        if (i % 9 == 4)
            plan.timeZone = QStringLiteral("Europe/London");
        else if (i % 5 != 3)
            plan.timeZone = QStringLiteral("Europe/Rome");
        plan.canManage = true;
        plan.updatedAt = 1796200000000.0 + i;
        plans.append(plan);
    }
    return plans;
}

// The workspace's window as it shows a section: the background, and a scrolling column.
struct ScheduleBenchWindow {
    QWidget window;
    QVBoxLayout* inner = nullptr;
    ScheduleBenchWindow() {
        new Atmosphere(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(&window);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false);
        auto* column = new QWidget;
        inner = new QVBoxLayout(column);
        inner->setContentsMargins(36, 32, 36, 32);
        scroll->setWidget(column);
        column->setAutoFillBackground(false);
        layout->addWidget(scroll);
        window.resize(Metrics::windowWidth, Metrics::windowHeight);
        window.show();
        window.activateWindow();
        while (!window.windowHandle() || !window.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        scheduleBenchSettle();
    }
};

struct ScheduleBenchFigures {
    std::vector<double> times;
    void add(double ms) { times.push_back(ms); }
    double median() {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }
};

template <class Change> Q_NEVER_INLINE double scheduleBenchTurn(Change change) {
    const qint64 start = threadCpuNs();
    change();
    scheduleBenchSettle();
    return double(threadCpuNs() - start) / 1e6;
}

void focusEdit(ScheduleView* view, const QString& id, bool& landed) {
    if (auto* edit = view->findChild<QAbstractButton*>(QStringLiteral("plan-edit-") + id)) {
        edit->setFocus(Qt::TabFocusReason);
        scheduleBenchSettle();
    }
    landed = landed && QApplication::focusWidget() &&
             QApplication::focusWidget()->objectName() == QStringLiteral("plan-edit-") + id;
}

int runScheduleBench(int runs, const std::vector<int>& sizes) {
    Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 0)); });
    test::StoreFixture fixture;
    fixture.signInReading(test::coach, QStringLiteral("en"));
    AppStore* store = fixture.store.get();
    const Workspace signedIn = *store->workspace();
    {
        // Fonts, glyphs and shadows are made on a process's first paint: once here.
        ScheduleBenchWindow warm;
        Workspace some = signedIn;
        some.sessions = scheduleBenchPlans(signedIn, 20);
        warm.inner->addWidget(new ScheduleView(store, some));
        scheduleBenchSettle();
    }
    scheduleBenchSettle();

    const char* names[] = {"shown", "one session changed", "one added or removed",
                           "the rows' times written"};
    std::vector<double> first(4, 0.0);
    std::printf("the coach's Schedule, zones named, GUI-thread CPU ms per turn (%d runs each)\n",
                runs);
    std::printf("%8s %-22s %8s %8s %8s %8s  %s\n", "sessions", "turn", "median", "min", "max",
                "ratio", "keyboard");
    for (const int size : sizes) {
        Workspace workspace = signedIn;
        workspace.sessions = scheduleBenchPlans(signedIn, size);
        // One session near the top with another focus and one athlete more confirmed.
        Workspace changed = workspace;
        Plan& edited = changed.sessions[2];
        edited.focus = *edited.focus + QStringLiteral(", then the whole course again");
        edited.applied = edited.athletes;
        // One session more in the middle of the list.
        Workspace added = workspace;
        Plan extra = workspace.sessions.at(size / 2);
        extra.id = QStringLiteral("bench-extra");
        extra.name = QStringLiteral("Extra gates");
        added.sessions.insert(size / 2, extra);

        ScheduleBenchFigures figures[4];
        bool landed = true;
        for (int run = 0; run < runs; ++run) {
            // What the rows' times alone cost: each session's clock with its zone's mark, as
            // the rows write them.
            const QLocale english(QStringLiteral("en"));
            qsizetype written = 0;
            figures[3].add(scheduleBenchTurn([&] {
                for (const Plan& plan : std::as_const(workspace.sessions))
                    written += shownTime(plan.time, plan.date, planZone(plan), english).size();
            }));
            if (written == 0)
                std::printf("no time written\n");
            ScheduleBenchWindow shown;
            ScheduleView* view = nullptr;
            figures[0].add(scheduleBenchTurn([&] {
                view = new ScheduleView(store, workspace);
                shown.inner->addWidget(view);
                view->show();
            }));
            const QString top = workspace.upcoming().first().id;
            focusEdit(view, top, landed);
            // The workspace content hands a newer workspace to the screen; the store's
            // announcement reaches every row's actions.
            const auto arrive = [&](const Workspace& newer) {
                return scheduleBenchTurn([&] {
                    view->setWorkspace(newer);
                    Q_EMIT store->workspaceChanged();
                });
            };
            figures[1].add(arrive(changed));
            figures[1].add(arrive(workspace));
            figures[2].add(arrive(added));
            figures[2].add(arrive(workspace));
            landed =
                landed && QApplication::focusWidget() &&
                QApplication::focusWidget()->objectName() == QStringLiteral("plan-edit-") + top;
        }
        scheduleBenchSettle();
        for (int kind = 0; kind < 4; ++kind) {
            const double median = figures[kind].median();
            char ratio[16] = "";
            if (first[kind] > 0)
                std::snprintf(ratio, sizeof ratio, "x%.2f", median / first[kind]);
            else
                first[kind] = median;
            std::printf("%8d %-22s %8.2f %8.2f %8.2f %8s  %s\n", size, names[kind], median,
                        figures[kind].times.front(), figures[kind].times.back(), ratio,
                        kind == 0 || kind == 3 ? ""
                        : landed               ? "stayed on its control"
                                               : "MOVED");
        }
        std::fflush(stdout);
    }
    Clock::setNowOverride({});
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The computer in New York, the sessions at their team's clock in Europe; another zone for
    // the computer with --computer-zone=Europe/Rome (where the Rome sessions need no mark).
    QByteArray computer = QByteArrayLiteral("America/New_York");
    std::vector<int> numbers;
    for (int given = 1; given < argc; ++given) {
        const QByteArray argument(argv[given]);
        if (argument.startsWith("--computer-zone="))
            computer = argument.mid(16);
        else
            numbers.push_back(std::atoi(argv[given]));
    }
    qputenv("TZ", computer);
    tzset();
    bench::useQuietOffscreen();
    QApplication application(argc, argv);
    const int runs = std::max(1, numbers.empty() ? 9 : numbers.front());
    std::vector<int> sizes;
    if (numbers.size() > 1)
        sizes.assign(numbers.begin() + 1, numbers.end());
    if (sizes.empty())
        sizes = {100, 500};
    return test::runWithPrivateSession(argc, argv, [&] { return runScheduleBench(runs, sizes); });
}
