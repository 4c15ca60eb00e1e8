#pragma once

#include "DemoRoutes.h"
#include "StandIn.h"

#include <QJsonObject>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrin::test {

// The stand-in's demo mode: answers the service's endpoints from fixture data, keeps the
// changes it accepts in memory and records them. Install it as a StandIn's fallback handler.
// It answers the accounts, the workspace, the profile and the preferences itself and hands the
// requests it does not know to the route families of tests/service/routes (DemoRoutes.h), which
// share its state. Passwords in the fixtures are test data of this peer only. With `dates` that
// start on a day of their own, every fixture is served moved to that day (DemoDates.h); without,
// as written.
class DemoService {
public:
    explicit DemoService(const QString& fixtureFile, int pageSize = 25, DemoDates dates = {});

    Handler handler();
    std::optional<Reply> handle(const RecordedRequest& request);

    // Every accepted POST to "/api/workspace", in order.
    QList<QJsonObject> changes() const;
    // The user id signed in with a session token, for tests.
    QString userOf(const QByteArray& token) const;

    // What a user does on the website meanwhile: the workspace change `change` made by `userId`
    // as their POST to "/api/workspace" would make it (its answer is returned).
    Reply changeElsewhere(const QString& userId, const QJsonObject& change);
    // Changes the demo's data directly, as the website does what no action of the client does (a
    // member leaves the team, a member becomes a coach).
    void editElsewhere(const std::function<void(DemoState&)>& edit);

private:
    // The history of one set of visible athletes, newest first, sorted once: a page is cut from
    // it. It stands until the recordings change (DemoState::recordingsRevision).
    struct SortedHistory {
        QStringList athletes;
        quint64 revision = 0;
        QList<std::pair<QString, QJsonObject>> entries;
    };

    mutable QMutex mutex;
    DemoState state;
    std::vector<std::unique_ptr<DemoRoutes>> families;
    mutable std::optional<SortedHistory> sortedHistory;

    const QList<std::pair<QString, QJsonObject>>& historyOf(const QStringList& athletes) const;

    void load(const QString& fixtureFile);
    void generateRecordings(const QJsonObject& season);
    QJsonObject workspace(const QString& userId, int page, int* pages) const;
    Reply signIn(const QJsonObject& fields);
    Reply signUp(const QJsonObject& fields);
    Reply change(const QString& userId, const QJsonObject& change);
    Reply session(const QString& userId);
};

} // namespace kestrin::test
