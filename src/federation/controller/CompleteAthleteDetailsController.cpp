/*
 * Keeps one member's details load: setAthlete clears the answer and error, starts a keyed GET
 * through the store's API and emits changed at once, so loading() reads true until an answer or a
 * described failure arrives.
 */
#include "federation/controller/CompleteAthleteDetailsController.h"

#include "client/Failure.h"
#include "state/AppStore.h"

namespace kestrin {

CompleteAthleteDetailsController::CompleteAthleteDetailsController(AppStore* store, QObject* parent)
    : QObject(parent), store(store) {}

CompleteAthleteDetailsController::~CompleteAthleteDetailsController() = default;

void CompleteAthleteDetailsController::setAthlete(const QString& athleteId) {
    // The started flag makes the first call load even for an empty id, which would otherwise equal
    // the default member.
    if (started && athleteId == member)
        return;
    started = true;
    member = athleteId;
    answer.reset();
    failure.clear();
    if (!store) {
        details.cancel();
        // Without a store the failure holds a described cancellation, so loading() turns false
        // instead of staying true.
        failure = AppStore::describe(std::make_exception_ptr(CancellationError()));
        Q_EMIT changed();
        return;
    }
    // Another member supersedes the load under way: its answer is never shown under this name.
    details.start<CompleteAthleteResponse>(
        store,
        [api = &store->api(), path = athleteDetailPath(member)](CancelToken token) {
            return api->request<CompleteAthleteResponse>(path, std::nullopt, token);
        },
        [this](CompleteAthleteResponse detail) {
            answer = std::move(detail);
            Q_EMIT changed();
        },
        [this](std::exception_ptr error) {
            failure = AppStore::describe(error);
            Q_EMIT changed();
        });
    Q_EMIT changed();
}

} // namespace kestrin
