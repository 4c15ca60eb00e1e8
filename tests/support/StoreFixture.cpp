#include "StoreFixture.h"

#include "TestPaths.h"
#include "TestSupport.h"
#include "design/ChangeSender.h"
#include "platform/SecretStore.h"
#include "state/AppLanguage.h"

#include <QWidget>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace kestrin::test {

StoreFixture::StoreFixture(int pageSize, DemoDates dates)
    : demo(kestrin::test::fixture(QStringLiteral("demo.json")), pageSize, std::move(dates)) {
    settings = std::make_unique<QSettings>(folder.filePath(QStringLiteral("defaults.ini")),
                                           QSettings::IniFormat);
    service.setFallback(demo.handler());
    restart(false);
}

StoreFixture::~StoreFixture() {
    store.reset();
    // The demo's handlers run on the service's threads: they end before the demo goes.
    service.stop();
    if (api)
        SecretStore::remove(api->vault.service, api->vault.account);
    api.reset();
}

void StoreFixture::restart(bool restore) {
    store.reset();
    api = std::make_unique<API>(service.origin(), restore, StandIn::sessionConfiguration());
    store = std::make_unique<AppStore>(api.get(), settings.get(), [this] { ++notificationClears; });
}

QJsonObject StoreFixture::signInFields(const DemoAccount& account, bool remember) {
    return {{QStringLiteral("email"), account.email},
            {QStringLiteral("password"), account.password},
            {QStringLiteral("rememberMe"), remember}};
}

void StoreFixture::signIn(const DemoAccount& account, bool remember) {
    await(store->authenticate(signInFields(account, remember), false));
    if (!store->authenticated())
        qFatal("sign-in as %s failed: %s", qPrintable(account.email), qPrintable(store->message()));
}

void StoreFixture::signInReading(const DemoAccount& account, const QString& language) {
    signIn(account);
    demo.editElsewhere(
        [&](DemoState& state) { state.preferences.insert(account.userId, language); });
    AppLanguage::selection().setCode(language);
}

OtherUser::OtherUser(StoreFixture& fixture, const DemoAccount& account)
    : defaults(folder.filePath(QStringLiteral("other.ini")), QSettings::IniFormat),
      api(fixture.service.origin(), false, StandIn::sessionConfiguration()),
      store(&api, &defaults, [] {}) {
    await(store.authenticate(StoreFixture::signInFields(account), false));
    if (!store.authenticated())
        qFatal("sign-in as %s failed: %s", qPrintable(account.email), qPrintable(store.message()));
}

bool OtherUser::change(const QJsonObject& change) {
    return await(sendChange(&store, change)) == MutationOutcome::published;
}

namespace {
// The end of a change handed to a sender, which a task awaits (it may have come already: a
// refused change settles at once).
struct SentChange {
    std::optional<MutationOutcome> outcome;
    std::coroutine_handle<> waiting;

    void settle(MutationOutcome result) {
        outcome = result;
        if (auto resumed = std::exchange(waiting, {}))
            resumed.resume();
    }
};

struct SentChangeAwaiter {
    SentChange* sent;
    bool await_ready() const { return sent->outcome.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) { sent->waiting = handle; }
    MutationOutcome await_resume() const { return *sent->outcome; }
};
} // namespace

QCoro::Task<MutationOutcome> sendChange(AppStore* store, QJsonObject change) {
    QWidget owner;
    auto* part = new QWidget(&owner);
    auto* sender = new ChangeSender(store, &owner, part);
    auto sent = std::make_shared<SentChange>();
    sender->send(std::move(change), [sent](MutationOutcome outcome) { sent->settle(outcome); });
    // A named awaiter: no temporary in the co_await for the compiler to end twice.
    SentChangeAwaiter settled{sent.get()};
    const MutationOutcome outcome = co_await settled;
    co_return outcome;
}

bool askToJoin(StoreFixture& fixture, const QList<DemoAccount>& accounts, const QString& teamId) {
    for (const DemoAccount& account : accounts) {
        OtherUser user(fixture, account);
        if (!user.change({{QStringLiteral("action"), QStringLiteral("requestJoin")},
                          {QStringLiteral("teamId"), teamId}}))
            return false;
    }
    return true;
}

} // namespace kestrin::test
