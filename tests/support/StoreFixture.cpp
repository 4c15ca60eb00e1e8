#include "StoreFixture.h"

#include "TestPaths.h"
#include "TestSupport.h"
#include "platform/SecretStore.h"
#include "state/AppLanguage.h"

namespace kestrin::test {

StoreFixture::StoreFixture(int pageSize)
    : demo(kestrin::test::fixture(QStringLiteral("demo.json")), pageSize) {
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
    return await(store.mutate(change)) == MutationOutcome::published;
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
