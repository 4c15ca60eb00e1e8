#pragma once

#include "insights/model/PerformanceComparison.h"
#include "insights/model/PerformanceScope.h"
#include "state/KeyedLoad.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace kestrin {

class AppStore;
struct Workspace;

// The state of the season comparison screen and its paged load. The screen's filters build the
// scope; a run walks the chain of pages from the scope's first path (or from the continuation
// an earlier run stopped at), follows only the continuations the scope accepts, sends each
// exactly as the service wrote it, checks every page and keeps the last accepted one. A run
// stops after 200 pages with the next path pending ("Continue loading"). Each run belongs to a
// load key (the workspace's user, team and members, the scope's path and the retry counter); a
// new key cancels the running run, which then writes nothing more. Main thread only.
class PerformanceComparisonController : public QObject {
    Q_OBJECT
public:
    // What the host fixes for one screen: the discipline is the screen's own choice.
    struct Filters {
        int year = 0;
        QString ageClass = PerformanceScope::allClasses;
        QString category = PerformanceScope::allCategories;
        QStringList athleteIds;
        std::optional<QString> mode;
    };

    static constexpr int pagesPerRun = 200;

    PerformanceComparisonController(AppStore* store, Filters filters, QObject* parent = nullptr);
    ~PerformanceComparisonController() override;

    const Filters& filters() const { return inputs; }
    QString discipline() const { return picked; }
    const std::optional<PerformanceComparison>& result() const { return shown; }
    bool loading() const { return busy; }
    QString error() const { return failure; }
    const std::optional<QString>& pendingPath() const { return pending; }
    int retryCount() const { return retries; }
    QString loadedScope() const { return loadedKey; }
    // Grows whenever the result is replaced or cleared, so that a screen redraws the cards only
    // for a new page.
    quint64 resultSerial() const { return serial; }

    // The filters of the screen now, with the picked discipline.
    PerformanceScope scope() const;
    // "user|team|first path|sorted member ids".
    QString scopeKey() const;
    QString loadKey() const;
    // The button under the result: "Continue loading" with a pending path, "Retry" after a
    // failure; none while loading.
    bool offersContinue() const { return !busy && pending.has_value(); }
    bool offersRetry() const { return !busy && !pending && !failure.isEmpty(); }

    // Starts the load of the current key (the screen calls it when it is shown); later changes of
    // the key start their own runs.
    void activate();
    void setDiscipline(const QString& discipline);
    // Another season from the host: loads it with the same athletes and discipline.
    void setYear(int year);
    // The refresh button: from the scope's first path again.
    void refresh();
    // "Retry" and "Continue loading": from the pending path when the scope still accepts it.
    void retry();

    // Whether a workspace may compare athletes at all: staff, or an athlete (or a workspace
    // without a profile) with teammate access; and only inside a team.
    static bool permits(const std::optional<Workspace>& workspace);

Q_SIGNALS:
    // Any of the state above changed.
    void changed();

private:
    AppStore* store;
    Filters inputs;
    QString picked = PerformanceScope::allDisciplines;
    std::optional<PerformanceComparison> shown;
    bool busy = false;
    QString failure;
    std::optional<QString> pending;
    int retries = 0;
    QString loadedKey;
    quint64 serial = 0;

    bool active = false;
    QString runningKey;
    KeyedLoad pages;

    // Starts a run when the load key is not the one running (or `force`).
    void reload(bool force = false);
    QCoro::Task<> load(KeyedRun run);
    void fail(const QString& message);
    void finish();
    void setResult(std::optional<PerformanceComparison> page);
};

} // namespace kestrin
