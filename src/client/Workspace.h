#pragma once

#include "client/JoinRequest.h"
#include "client/Json.h"
#include "client/Plan.h"
#include "client/Profile.h"
#include "client/Recording.h"
#include "client/Team.h"
#include "client/TeamNote.h"
#include "client/TeammateVisibilityGroup.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace kestrin {

// The paging state of one workspace answer.
struct WorkspaceHistory {
    bool complete = false;
    std::optional<QString> next; // the path of the next page; none on the last page
    QString scope;               // the same on every page: 64 lower-case hexadecimal characters

    bool operator==(const WorkspaceHistory&) const = default;
};

// One user's snapshot of everything the user may see.
struct Workspace {
    std::optional<QList<TeammateVisibilityCandidate>> teammateVisibilityCandidates;
    std::optional<QList<TeammateVisibilityGroup>> teammateVisibilityGroups;
    std::optional<double> visibilityRefreshAt; // epoch milliseconds
    QString userId;
    std::optional<WorkspaceHistory> history;
    std::optional<QString> syncedAt;
    std::optional<Profile> profile;
    std::optional<Team> team;
    QList<Profile> members;
    QList<Plan> sessions;
    QMap<QString, QList<Recording>> recordings; // athlete user id -> that athlete's recordings
    std::optional<JoinRequest> joinRequest;
    std::optional<QList<JoinRequest>> joinRequests;
    std::optional<QList<TeamNote>> notes;
    std::optional<bool> teammatesAllowed;

    bool operator==(const Workspace&) const = default;

    // A staff account (coach or team) whose role the service confirmed: a team whose role is
    // "leader", or a coach whose role is "coach".
    bool canManage() const;
    // The recordings the user sees, newest day first, within a day the greatest id first.
    QList<Recording> allRecords() const;
    // The same recordings as they are kept, list by list, neither copied nor ordered: for a
    // reader that needs no order (the seasons they fall in).
    QList<const QList<Recording>*> seenRecordLists() const;
    // The planned sessions from today on that concern the user, by day and time.
    QList<Plan> upcoming() const;
    // For an athlete whose teammate visibility ran out at or before `now` (epoch milliseconds):
    // a copy without teammates' profiles and recordings and with teammatesAllowed false.
    Workspace restrictingExpiredVisibility(double now) const;
};

template <> struct json::Decoder<WorkspaceHistory> {
    static WorkspaceHistory decode(const QJsonValue& value);
    static WorkspaceHistory read(json::Reader& reader);
};
template <> struct json::Decoder<Workspace> {
    static Workspace decode(const QJsonValue& value);
    static Workspace read(json::Reader& reader);
};

// Whether a continuation path given by the service is exactly
// "/api/workspace?history=1&historyCursor=<cursor>" (the two items in either order).
bool validWorkspaceHistoryContinuation(const QString& path);

} // namespace kestrin
