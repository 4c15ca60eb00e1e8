#pragma once

#include "DemoService.h"
#include "StandIn.h"
#include "client/API.h"
#include "state/AppStore.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace kestrin::test {

// Demo accounts of the stand-in's fixtures.
struct DemoAccount {
    QString email;
    QString password;
    QString userId;
};
inline const DemoAccount athlete{QStringLiteral("giulia.rossi@kestrin.test"),
                                 QStringLiteral("snowline-athlete-2026"),
                                 QStringLiteral("u-giulia")};
inline const DemoAccount coach{QStringLiteral("marco.bianchi@kestrin.test"),
                               QStringLiteral("snowline-coach-2026"), QStringLiteral("u-marco")};
inline const DemoAccount teamLeader{QStringLiteral("valbruna.team@kestrin.test"),
                                    QStringLiteral("snowline-team-2026"),
                                    QStringLiteral("u-valbruna")};
inline const DemoAccount applicant{QStringLiteral("luca.ferri@kestrin.test"),
                                   QStringLiteral("snowline-applicant-2026"),
                                   QStringLiteral("u-luca")};

// A store wired to the stand-in in demo mode: a real client, real user defaults in a temporary
// file, and a counter of notification clears. Scripts on `service` win over the demo answers.
struct StoreFixture {
    StandIn service;
    DemoService demo;
    QTemporaryDir folder;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<API> api;
    std::unique_ptr<AppStore> store;
    int notificationClears = 0;

    // The demo serves its fixtures moved by `dates` (as written without).
    explicit StoreFixture(int pageSize = 25, DemoDates dates = {});
    ~StoreFixture();

    // A new client and store, as after a restart of the application.
    void restart(bool restore);
    // Signs in through the store and waits until the flow ended.
    void signIn(const DemoAccount& account, bool remember = false);
    // Signs in and reads the application in `language`, which the service keeps as the account's
    // own too: a later refresh brings no other language back.
    void signInReading(const DemoAccount& account, const QString& language);
    static QJsonObject signInFields(const DemoAccount& account, bool remember = false);
};

// Another user of the fixture's service, signed in on a client of their own: a change made
// elsewhere (a request to join, a request withdrawn).
struct OtherUser {
    QTemporaryDir folder;
    QSettings defaults;
    API api;
    AppStore store;
    OtherUser(StoreFixture& fixture, const DemoAccount& account);
    // Sends `change`; whether the service took it.
    bool change(const QJsonObject& change);
};

// Sends `change` to `store` the one way there is, through the kit's ChangeSender (with a part of
// its own that waits while the store works); the task ends with what became of the change.
QCoro::Task<MutationOutcome> sendChange(AppStore* store, QJsonObject change);

// Each of `accounts` in turn asks to join the team `teamId`, as an OtherUser; whether the service
// took every request.
bool askToJoin(StoreFixture& fixture, const QList<DemoAccount>& accounts, const QString& teamId);

} // namespace kestrin::test
