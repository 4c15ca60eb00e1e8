#include "federation/controller/CompleteAthleteDetailsController.h"

#include "client/Failure.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"

namespace kestrin {

CompleteAthleteDetailsController::CompleteAthleteDetailsController(AppStore* store, QObject* parent)
    : QObject(parent), store(store) {}

CompleteAthleteDetailsController::~CompleteAthleteDetailsController() {
    token.cancel();
}

void CompleteAthleteDetailsController::setAthlete(const QString& athleteId) {
    if (started && athleteId == member)
        return;
    started = true;
    member = athleteId;
    token.cancel();
    token = CancelToken();
    ++generation;
    answer.reset();
    failure.clear();
    Q_EMIT changed();
    load(QPointer<CompleteAthleteDetailsController>(this), generation, token,
         athleteDetailPath(member));
}

QCoro::Task<>
CompleteAthleteDetailsController::load(QPointer<CompleteAthleteDetailsController> self,
                                       qint64 noted, CancelToken token, QString path) {
    QPointer<AppStore> store = self->store;
    if (!store) {
        self->failure = AppStore::describe(std::make_exception_ptr(CancellationError()));
        Q_EMIT self->changed();
        co_return;
    }
    QCoro::Task<CompleteAthleteResponse> request =
        store->api().request<CompleteAthleteResponse>(path, std::nullopt, token);
    auto outcome = co_await settle(std::move(request));
    if (!self || !self->isCurrent(noted))
        co_return;
    if (outcome.failed()) {
        // A request the client dropped itself (the session ended meanwhile) reports nothing.
        if (isCancellation(outcome.failure))
            co_return;
        self->failure = AppStore::describe(outcome.failure);
    } else {
        self->answer = std::move(*outcome.value);
    }
    Q_EMIT self->changed();
}

} // namespace kestrin
