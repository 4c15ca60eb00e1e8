/*
 * Drives the insights panel: it loads the athlete's insight document and, while the race tab is
 * open, the race history, then derives what the panel shows from these and the user's picks. Each
 * setter stores its pick and calls sync. sync rebuilds string keys from the owner, collapse state,
 * retry count, refresh time and tab, cancels and restarts any load whose key changed, then emits
 * changed. Loaded values are tagged with the owner or scope key they were fetched for, and their
 * getters return nothing once that key no longer matches. Nothing loads until appear has been
 * called.
 */
#include "insights/controller/InsightsController.h"

#include "client/APIError.h"
#include "client/Failure.h"
#include "client/Formats.h"
#include "client/Text.h"
#include "federation/model/FederationRules.h"
#include "federation/model/RaceHistory.h"
#include "insights/model/InsightsPanel.h"
#include "insights/model/InsightsRequest.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

namespace kestrin {

namespace {

QString insightsPanelFlag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Refusals that take the document away (and the race result with it) rather than keep it under
// the notice.
bool insightsPanelAccessRefused(std::exception_ptr failure) {
    // Only 401, 402, 403 or 409 count as refusals. A failure without a status, or with any other
    // status, keeps what was shown and only sets the notice.
    const auto status = statusOf(failure);
    return status && (*status == 401 || *status == 402 || *status == 403 || *status == 409);
}

int insightsPanelCurrentSeason() {
    return season(dayString(Clock::now()));
}

} // namespace

InsightsController::InsightsController(std::optional<QString> athleteId,
                                       std::optional<int> initialSeason, AppStore* store,
                                       QObject* parent)
    : QObject(parent), store(store), athleteId(std::move(athleteId)), initialSeason(initialSeason) {
    // Taken here so the first sync sees the same owner and does not clear the season passed in or
    // the other picks.
    noticedOwner = ownerKey();
    if (store) {
        // A workspace switch can change the owner key, and a new refresh time changes the load
        // key, so both must re-run sync.
        connect(store, &AppStore::workspaceChanged, this, &InsightsController::sync);
        connect(store, &AppStore::lastRefreshChanged, this, &InsightsController::sync);
    }
}

InsightsController::~InsightsController() = default;

void InsightsController::appear(bool initiallyExpanded) {
    // Only the first call counts; a later call cannot expand the panel.
    if (appeared)
        return;
    appeared = true;
    if (initiallyExpanded)
        isCollapsed = false;
    sync();
}

void InsightsController::setAthleteId(std::optional<QString> id) {
    if (id == athleteId)
        return;
    athleteId = std::move(id);
    sync();
}

void InsightsController::setInitialSeason(std::optional<int> season) {
    if (season == initialSeason)
        return;
    initialSeason = season;
    // A season the user picked would outrank the new initial season, so the pick is dropped.
    pickedRaceSeason.reset();
    sync();
}

QString InsightsController::ownerKey() const {
    QString origin;
    QString user;
    if (store) {
        origin = store->api().origin.toString();
        if (store->workspace())
            user = store->workspace()->userId;
    }
    // With no store the key is "||self"; otherwise it is the API origin, the workspace user id and
    // the athlete id joined by '|', with "self" when there is no athlete id.
    return origin + u'|' + user + u'|' + athleteId.value_or(QStringLiteral("self"));
}

const AthleteInsightData* InsightsController::data() const {
    // A document fetched for another owner stays stored but reads as absent until that owner is
    // current again.
    if (loadedData && loadedOwnerKey == ownerKey())
        return &*loadedData;
    return nullptr;
}

QString InsightsController::recommended() const {
    return insights::recommendedTab(data());
}

QString InsightsController::currentTab() const {
    return pickedTab.value_or(recommended());
}

QString InsightsController::discipline() const {
    // Returns the document's own spelling of a discipline that text::same matches to the pick;
    // otherwise the pick as stored, in its text::key form.
    if (const auto* document = data(); document && !pickedDiscipline.isEmpty()) {
        for (const auto& session : document->sessions) {
            if (text::same(session.discipline, pickedDiscipline))
                return session.discipline;
        }
    }
    return pickedDiscipline;
}

QList<InsightSession> InsightsController::sessions() const {
    return insights::sessionsOf(data(), pickedDiscipline);
}

std::optional<InsightSession> InsightsController::current() const {
    return insights::currentSession(sessions(), pickedSession);
}

std::optional<InsightLap> InsightsController::currentLap() const {
    return insights::currentLap(current(), pickedLap);
}

AppStore* InsightsController::appStore() const {
    return store;
}

int InsightsController::selectedRaceSeason() const {
    // The user's pick comes first, then the season handed in, then the season of today's date.
    if (pickedRaceSeason)
        return *pickedRaceSeason;
    if (initialSeason)
        return *initialSeason;
    return insightsPanelCurrentSeason();
}

std::optional<QString> InsightsController::raceSource() const {
    const auto* document = data();
    if (!document || !document->raceProfile)
        return std::nullopt;
    // Passes one past the selected season, the same seasonEnd that loadRaces hands to
    // fetchRaceHistory.
    return federationSource(insights::raceAthlete(*document->raceProfile),
                            qint64(selectedRaceSeason()) + 1);
}

std::optional<QString> InsightsController::raceIdentifier() const {
    const auto* document = data();
    if (!document || !document->raceProfile)
        return std::nullopt;
    return document->raceProfile->identifier(selectedRaceSeason());
}

QString InsightsController::raceScopeKey() const {
    const auto* document = data();
    return insights::raceScopeKey(ownerKey(), document ? document->raceProfile : std::nullopt,
                                  raceSource(), raceIdentifier(), selectedRaceSeason());
}

QString InsightsController::raceRequestKey() const {
    // Differs from the scope key only by the retry count. A refresh therefore starts a new
    // request, while results and failures, keyed by scope, stay visible through it.
    return raceScopeKey() + u'|' + QString::number(retries);
}

const FederationResults* InsightsController::currentRaceResult() const {
    if (raceResult && raceResultKey == raceScopeKey())
        return &*raceResult;
    return nullptr;
}

QString InsightsController::currentRaceFailure() const {
    // A failure recorded for another scope reads as none.
    return raceFailureKey == raceScopeKey() ? raceFailure : QString();
}

bool InsightsController::raceLoading() const {
    // Only the exact request on screen shows as loading, so after a retry the older request no
    // longer counts.
    return raceLoadingKey == raceRequestKey();
}

QList<FederationRace> InsightsController::seasonRaces() const {
    const auto* result = currentRaceResult();
    if (!result)
        return {};
    return insightSeasonRaces(result->races, selectedRaceSeason());
}

QStringList InsightsController::raceDisciplines() const {
    return insightRaceDisciplines(seasonRaces());
}

QString InsightsController::raceGroup() const {
    return insights::raceGroup(raceDisciplines(), pickedRaceDiscipline);
}

QList<InsightRacePoint> InsightsController::racePoints() const {
    return insightRacePoints(seasonRaces(), raceGroup());
}

QList<int> InsightsController::raceYears() const {
    const auto* result = currentRaceResult();
    return insights::raceYears(result ? result->seasons : std::nullopt,
                               insightsPanelCurrentSeason(), selectedRaceSeason());
}

QString InsightsController::loadKey() const {
    // A change in owner, collapse, retry count or refresh time changes this key, and sync then
    // restarts the document load.
    return ownerKey() + u'|' + insightsPanelFlag(isCollapsed) + u'|' + QString::number(retries) +
           u'|' + insights::refreshKeyText(store ? store->lastRefresh() : std::nullopt);
}

QString InsightsController::raceTaskKey() const {
    // Holds the tab and whether a document is present, so opening the race tab or the arrival of
    // the document re-evaluates the race load.
    return raceRequestKey() + u'|' + insightsPanelFlag(isCollapsed) + u'|' + currentTab() + u'|' +
           insightsPanelFlag(data() != nullptr);
}

void InsightsController::setCollapsed(bool collapsed) {
    if (collapsed == isCollapsed)
        return;
    isCollapsed = collapsed;
    sync();
}

void InsightsController::refresh() {
    // The new count changes both load keys, so sync restarts both loads even when nothing else
    // changed.
    ++retries;
    sync();
}

void InsightsController::chooseTab(const QString& tab) {
    if (pickedTab == tab)
        return;
    pickedTab = tab;
    sync();
}

void InsightsController::setDiscipline(const QString& discipline) {
    // Stored as text::key, so a different spelling of the same discipline counts as no change.
    const QString chosen = text::key(discipline);
    if (chosen == pickedDiscipline)
        return;
    pickedDiscipline = chosen;
    sync();
}

void InsightsController::setSessionID(const QString& id) {
    if (id == pickedSession)
        return;
    pickedSession = id;
    sync();
}

void InsightsController::setLapNumber(qint64 lap) {
    if (lap == pickedLap)
        return;
    pickedLap = lap;
    sync();
}

void InsightsController::setRaceSeason(int season) {
    if (pickedRaceSeason == season)
        return;
    pickedRaceSeason = season;
    sync();
}

void InsightsController::setRaceDiscipline(const QString& code) {
    const QString chosen = text::key(code);
    if (chosen == pickedRaceDiscipline)
        return;
    pickedRaceDiscipline = chosen;
    sync();
}

bool InsightsController::racesWanted() const {
    return !isCollapsed && currentTab() == insights::raceTrendTab;
}

void InsightsController::sync() {
    // A new owner starts its choices afresh; the tab and the loaded values stay.
    const QString owner = ownerKey();
    // The picks are cleared before the keys below are built, so the race key already uses the
    // reset season.
    if (owner != noticedOwner) {
        noticedOwner = owner;
        pickedRaceSeason.reset();
        pickedRaceDiscipline.clear();
        pickedSession.clear();
        pickedDiscipline.clear();
        pickedLap = 1;
    }
    if (appeared) {
        const QString key = loadKey();
        // An unchanged key leaves the current or finished load alone. When collapsed, the load is
        // cancelled but not restarted, and expanding changes the key again.
        if (runningLoadKey != key) {
            runningLoadKey = key;
            documentLoad.cancel();
            if (!isCollapsed)
                load();
        }
        const QString raceKey = raceTaskKey();
        if (runningRaceKey != raceKey) {
            runningRaceKey = raceKey;
            // The load under way is over: it writes nothing more, nor does it stay "loading".
            raceLoad.cancel();
            raceLoadingKey.clear();
            if (racesWanted())
                loadRaces();
        }
    }
    Q_EMIT changed();
}

void InsightsController::load() {
    if (!store)
        return;
    const QString key = ownerKey();
    // An earlier failure is cleared and announced before the new request, so its notice does not
    // stay up over the retry.
    if (!failure.isEmpty()) {
        failure.clear();
        Q_EMIT changed();
    }
    documentLoad.start<AthleteInsightData>(
        store,
        [api = &store->api(), path = insightsPath(athleteId)](CancelToken token) {
            return api->request<AthleteInsightData>(path, std::nullopt, token);
        },
        [this, key](AthleteInsightData answer) {
            // The owner changed while the request ran, so the answer is dropped rather than shown
            // for someone else.
            if (ownerKey() != key)
                return;
            loadedData = std::move(answer);
            loadedOwnerKey = key;
            // revision rises each time the document is replaced or removed.
            ++revision;
            // The document decides the recommended tab and whether the race tab loads.
            sync();
        },
        [this, key](std::exception_ptr error) {
            if (ownerKey() != key)
                return;
            // An access refusal also removes the document and the race result, so nothing stays on
            // screen under the notice.
            if (insightsPanelAccessRefused(error)) {
                loadedData.reset();
                raceResult.reset();
                ++revision;
            }
            failure = AppStore::describe(error);
            sync();
        });
}

void InsightsController::loadRaces() {
    // The race source and identifier come from the document's race profile, so nothing starts
    // before the document is there.
    if (!store || !data())
        return;
    const QString scopeKey = raceScopeKey();
    const QString requestKey = raceRequestKey();
    // Clears the failure for the new scope up front, so an older failure disappears as soon as
    // another scope is asked for.
    raceFailure.clear();
    raceFailureKey = scopeKey;
    const auto source = raceSource();
    const auto identifier = raceIdentifier();
    // No source or identifier for this season means there is nothing to fetch, and the panel must
    // not stay loading.
    if (!source || !identifier || !data()->raceProfile) {
        raceLoadingKey.clear();
        Q_EMIT changed();
        return;
    }
    raceLoadingKey = requestKey;
    // Results are written only while they answer the request on screen.
    const auto wanted = [this, requestKey] {
        return raceRequestKey() == requestKey && racesWanted();
    };
    const auto settled = [this, requestKey] {
        // Clears the flag only when no newer request has taken it over.
        if (raceLoadingKey == requestKey)
            raceLoadingKey.clear();
        Q_EMIT changed();
    };
    raceLoad.start<FederationResults>(
        store,
        [this, wanted, scopeKey, source = *source, id = *identifier,
         seasonEnd = qint64(selectedRaceSeason()) + 1](CancelToken token) {
            // Progress pages are written only while this run's ticket is current and the request
            // is still the one on screen.
            const LoadTicket run = raceLoad.ticket();
            RaceHistoryProgress progress = [this, run, wanted,
                                            scopeKey](const FederationResults& page) {
                if (!run.current() || !wanted())
                    return;
                raceResult = page;
                raceResultKey = scopeKey;
                Q_EMIT changed();
            };
            TextTranslation translate = [](const QString& text) {
                return L(text);
            };
            return fetchRaceHistory(store->api(), source, id, seasonEnd, std::move(progress),
                                    std::move(translate), token);
        },
        [this, wanted, settled, scopeKey](FederationResults answer) {
            // An answer for a request no longer wanted is discarded, but settled still runs to end
            // the loading state.
            if (wanted()) {
                raceResult = std::move(answer);
                raceResultKey = scopeKey;
            }
            settled();
        },
        [this, settled, scopeKey, requestKey](std::exception_ptr error) {
            // A failure is kept even after the tab changes, as long as the request key still
            // matches.
            if (raceRequestKey() == requestKey) {
                raceFailure = AppStore::describe(error);
                raceFailureKey = scopeKey;
            }
            settled();
        });
    // Announces the loading state set above.
    Q_EMIT changed();
}

} // namespace kestrin
