/*
 * Runs the paged comparison load for the season comparison screen. Filter setters, refresh, retry
 * and workspace changes all go through reload. When the load key differs from the running one,
 * reload begins a new KeyedRun from `pages` and hands it to the load coroutine. load walks pages
 * from the scope's first path or from the pending continuation, and checks each page with
 * comparison::pageProblem. It keeps the last accepted page in `shown` and stops at a failure, at
 * the chain's end or after pagesPerRun pages. The busy, failure, pending and serial fields carry
 * the state, and each change is announced through changed().
 */
#include "insights/controller/PerformanceComparisonController.h"

#include "client/APIError.h"
#include "client/Failure.h"
#include "insights/model/ComparisonChecks.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace kestrin {

namespace {

// Whether the client sends `path` exactly as written. Its URL type rewrites some escapes (an
// escaped letter or "~", lower-case hex digits); a continuation that would go out rewritten is
// not the one that was verified, so it is not followed.
bool comparisonSentAsWritten(const API& api, const QString& path) {
    // With no URL from admit, the path is refused outright.
    const auto url = api.admit(path);
    if (!url)
        return false;
    // Rebuilds the text the client would send, with path and query both fully encoded, and
    // compares it character by character with the service's text.
    QString sent = url->path(QUrl::FullyEncoded);
    if (url->hasQuery())
        sent += u'?' + url->query(QUrl::FullyEncoded);
    return sent == path;
}

// A continuation is followed only when the scope accepts it and it would go out unchanged.
bool comparisonFollows(const API& api, const PerformanceScope& scope, const QString& path) {
    return scope.accepts(path) && comparisonSentAsWritten(api, path);
}

} // namespace

PerformanceComparisonController::PerformanceComparisonController(AppStore* store, Filters filters,
                                                                 QObject* parent)
    : QObject(parent), store(store), inputs(std::move(filters)) {
    // A new user, team or member list is a new load key.
    connect(store, &AppStore::workspaceChanged, this, [this] {
        // Before activate has run, nothing reloads; activate's forced reload picks up whatever
        // workspace is current then.
        if (active)
            reload();
    });
}

PerformanceComparisonController::~PerformanceComparisonController() = default;

PerformanceScope PerformanceComparisonController::scope() const {
    return PerformanceScope{inputs.year, inputs.ageClass,   inputs.category,
                            picked,      inputs.athleteIds, inputs.mode};
}

QString PerformanceComparisonController::scopeKey() const {
    const auto& workspace = store->workspace();
    QString user;
    QString team;
    QStringList members;
    // With no workspace, the user, team and member parts stay empty. The key is then "||" plus the
    // path, "|" and what sortedAthleteList gives for an empty list.
    if (workspace) {
        user = workspace->userId;
        if (workspace->team)
            team = workspace->team->id;
        for (const auto& member : workspace->members)
            members.append(member.user_id);
    }
    return user + u'|' + team + u'|' + scope().path() + u'|' + sortedAthleteList(members);
}

QString PerformanceComparisonController::loadKey() const {
    // The retry counter is part of the key, so refresh and retry always give a key unlike the
    // running one and start a new run even when nothing else changed.
    return scopeKey() + u'|' + QString::number(retries);
}

bool PerformanceComparisonController::permits(const std::optional<Workspace>& workspace) {
    // Staff pass through canManage whatever the teammate setting. Anyone else must be an athlete
    // or have no profile, and an absent teammatesAllowed counts as false.
    if (!workspace || !workspace->team)
        return false;
    if (workspace->canManage())
        return true;
    const bool athlete = !workspace->profile || workspace->profile->requested_role == Role::athlete;
    return athlete && workspace->teammatesAllowed.value_or(false);
}

void PerformanceComparisonController::activate() {
    if (active)
        return;
    active = true;
    // Forced, because runningKey may already equal the key, for example after a workspace change
    // while inactive left it unchanged.
    reload(true);
}

void PerformanceComparisonController::setDiscipline(const QString& discipline) {
    if (discipline == picked)
        return;
    picked = discipline;
    // The screen sees the new filter at once; while inactive only the state changes and no request
    // is made.
    Q_EMIT changed();
    if (active)
        reload();
}

void PerformanceComparisonController::setYear(int year) {
    if (year == inputs.year)
        return;
    inputs.year = year;
    Q_EMIT changed();
    if (active)
        reload();
}

void PerformanceComparisonController::refresh() {
    // Dropping pending makes the next run start from the scope's first path. retry keeps it, so
    // "Continue loading" resumes at the continuation.
    pending.reset();
    ++retries;
    Q_EMIT changed();
    if (active)
        reload();
}

void PerformanceComparisonController::retry() {
    ++retries;
    Q_EMIT changed();
    if (active)
        reload();
}

void PerformanceComparisonController::reload(bool force) {
    const QString key = loadKey();
    // Without force, a key that is already running does nothing, so repeated signals for the same
    // workspace do not restart the run.
    if (!force && key == runningKey)
        return;
    runningKey = key;
    // The run under way is superseded: its request stops and it writes nothing more.
    load(pages.begin(store));
}

void PerformanceComparisonController::fail(const QString& message) {
    // The shown page is kept, so the last accepted page stays visible beside the message.
    failure = message;
    busy = false;
    Q_EMIT changed();
}

void PerformanceComparisonController::setResult(std::optional<PerformanceComparison> page) {
    // Clearing an already empty result leaves serial as it is, so the screen does not redraw. Any
    // new page or any clearing of a page raises serial.
    if (!page && !shown)
        return;
    shown = std::move(page);
    ++serial;
}

void PerformanceComparisonController::finish() {
    busy = false;
    Q_EMIT changed();
}

QCoro::Task<> PerformanceComparisonController::load(KeyedRun run) {
    // The load is running until this run ends (a superseded run changes nothing).
    const auto ended = qScopeGuard([run] { run.end(); });
    const CancelToken token = run.token();
    // Both pointers are checked after each await, because the controller or the store may be
    // destroyed while a request is pending.
    QPointer<PerformanceComparisonController> self(this);
    const QPointer<AppStore> alive(store);

    if (!permits(store->workspace())) {
        // Nothing is asked; a run that a cancelled one handed over still ends its loading.
        setResult(std::nullopt);
        busy = false;
        Q_EMIT changed();
        co_return;
    }
    const QString key = scopeKey();
    // A new scope key discards the page and continuation of the old scope, so a continuation is
    // never carried from one scope to another.
    if (loadedKey != key) {
        setResult(std::nullopt);
        pending.reset();
        loadedKey = key;
    }
    const PerformanceScope runScope = scope();
    QString path =
        pending && comparisonFollows(store->api(), runScope, *pending) ? *pending : runScope.path();
    busy = true;
    failure.clear();
    Q_EMIT changed();

    // If the service leads back to a path already asked for in this run, the run stops with
    // repeatedPath instead of looping forever.
    QSet<QString> requested;
    int counter = 0;
    while (true) {
        if (!run.current())
            co_return;
        if (requested.contains(path)) {
            fail(comparison::repeatedPath);
            co_return;
        }
        requested.insert(path);

        auto page = co_await settle(store->api().request<PerformanceComparison>(path, {}, token));
        if (!self || !alive || !run.current())
            co_return;
        // The workspace changed meanwhile: what arrived is not shown, and the run ends.
        const bool current = run.wanted() && scopeKey() == key;
        if (page.failed()) {
            if (isCancellation(page.failure)) {
                // The client dropped its session: nothing to show, but the run is over.
                finish();
                co_return;
            }
            const auto status = statusOf(page.failure);
            const QString message = AppStore::describe(page.failure);
            // A 400, 401 or 403 clears the result and the continuation whether or not the run is
            // current, and hands the failure to the store. Any other failure is shown only for a
            // current run; otherwise loading just ends.
            if (status == 400 || status == 401 || status == 403) {
                setResult(std::nullopt);
                pending.reset();
                fail(message);
                store->handle(page.failure);
            } else if (current) {
                fail(message);
            } else {
                finish();
            }
            co_return;
        }
        if (!current) {
            finish();
            co_return;
        }
        // The current scope is passed as well, so a filter change during the await is rejected as
        // seasonMismatch.
        if (const auto problem = comparison::pageProblem(*page, runScope, scope())) {
            fail(*problem);
            co_return;
        }
        setResult(std::move(*page.value));
        // At the chain's end pending is cleared and failure is already empty, so neither Continue
        // nor Retry is offered.
        if (!shown->next) {
            pending.reset();
            finish();
            co_return;
        }
        if (!comparisonFollows(store->api(), runScope, *shown->next)) {
            // The page just accepted stays shown and pending keeps its earlier value.
            fail(comparison::unverifiedContinuation);
            co_return;
        }
        pending = shown->next;
        // counter counts the pages before this one. With pagesPerRun at 200, the run stops when
        // counter is 199, after the 200th page, with pending set so that offersContinue is true.
        if (counter == pagesPerRun - 1) {
            finish();
            co_return;
        }
        ++counter;
        path = *pending;
        // Each page is shown as it arrives while busy stays true and the run goes on.
        Q_EMIT changed();
    }
}

} // namespace kestrin
