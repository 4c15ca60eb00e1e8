#pragma once

#include "StandIn.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QString>

namespace kestrin::test {

// The stand-in's demo mode: answers the service's endpoints from fixture data, keeps the
// changes it accepts in memory and records them. Install it as a StandIn's fallback handler.
// Passwords in the fixtures are test data of this peer only.
class DemoService {
public:
    explicit DemoService(const QString& fixtureFile, int pageSize = 25);

    Handler handler();
    std::optional<Reply> handle(const RecordedRequest& request);

    // Every accepted POST to "/api/workspace", in order.
    QList<QJsonObject> changes() const;
    // The user id signed in with a session token, for tests.
    QString userOf(const QByteArray& token) const;

private:
    struct Account {
        QString email;
        QString password;
        QString userId;
    };

    mutable QMutex mutex;
    int pageSize;
    QHash<QString, Account> accounts;       // by e-mail, lower-cased
    QHash<QString, QJsonObject> profiles;   // by user id
    QHash<QString, QString> memberships;    // user id -> team id
    QJsonArray teams;
    QJsonArray joinRequests;                // each with "user" and "team"
    QJsonArray sessions;
    QJsonArray notes;
    QHash<QString, QJsonArray> recordings;  // athlete id -> recordings, newest first
    QHash<QString, QJsonArray> calendars;   // user id -> events
    QHash<QString, QString> preferences;    // user id -> language
    QHash<QString, QJsonObject> reports;    // user id -> report
    QHash<QString, QByteArray> photos;      // user id -> PNG bytes
    QHash<QByteArray, QString> tokens;      // session token -> user id
    QList<QJsonObject> accepted;

    void load(const QString& fixtureFile);
    void generateRecordings(const QJsonObject& season);
    QString signedIn(const RecordedRequest& request) const;
    QJsonObject team(const QString& id) const;
    bool isStaff(const QString& userId) const;
    QJsonObject workspace(const QString& userId, int page, int* pages) const;
    Reply signIn(const QJsonObject& fields);
    Reply signUp(const QJsonObject& fields);
    Reply change(const QString& userId, const QJsonObject& change);
    Reply calendar(const QString& userId, const QJsonObject& change);
    Reply session(const QString& userId);
};

} // namespace kestrin::test
