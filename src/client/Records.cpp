// Decoding of the workspace and its member records. Every member name is the field name.

#include "client/Workspace.h"

namespace kestrin {

using namespace Qt::StringLiterals;
using json::optional;
using json::required;

Profile json::Decoder<Profile>::decode(const QJsonValue& value) {
    const auto o = object(value, "Profile");
    return Profile{
        .user_id = required<QString>(o, "user_id"_L1),
        .name = required<QString>(o, "name"_L1),
        .requested_role = required<Role>(o, "requested_role"_L1),
        .role = required<QString>(o, "role"_L1),
        .nation = optional<QString>(o, "nation"_L1),
        .birth_date = optional<QString>(o, "birth_date"_L1),
        .category = optional<QString>(o, "category"_L1),
        .competition_category = optional<QString>(o, "competition_category"_L1),
        .coaching_category = optional<QString>(o, "coaching_category"_L1),
        .approved_category = optional<QString>(o, "approved_category"_L1),
        .fis_id = optional<QString>(o, "fis_id"_L1),
        .fisi_code = optional<QString>(o, "fisi_code"_L1),
        .bio = optional<QString>(o, "bio"_L1),
        .teammates_allowed = optional<bool>(o, "teammates_allowed"_L1),
        .birth_year = optional<qint64>(o, "birth_year"_L1),
    };
}

TeamPeriod json::Decoder<TeamPeriod>::decode(const QJsonValue& value) {
    const auto o = object(value, "TeamPeriod");
    return TeamPeriod{
        .name = required<QString>(o, "name"_L1),
        .start = required<QString>(o, "start"_L1),
        .end = required<QString>(o, "end"_L1),
        .criteria = required<QString>(o, "criteria"_L1),
    };
}

Team json::Decoder<Team>::decode(const QJsonValue& value) {
    const auto o = object(value, "Team");
    return Team{
        .id = required<QString>(o, "id"_L1),
        .name = required<QString>(o, "name"_L1),
        .location = required<QString>(o, "location"_L1),
        .periods = optional<QList<TeamPeriod>>(o, "periods"_L1),
    };
}

JoinRequest json::Decoder<JoinRequest>::decode(const QJsonValue& value) {
    const auto o = object(value, "JoinRequest");
    return JoinRequest{
        .id = required<QString>(o, "id"_L1),
        .name = optional<QString>(o, "name"_L1),
        .team_name = optional<QString>(o, "team_name"_L1),
        .role = required<QString>(o, "role"_L1),
        .category = required<QString>(o, "category"_L1),
        .status = required<QString>(o, "status"_L1),
    };
}

TeamNote json::Decoder<TeamNote>::decode(const QJsonValue& value) {
    const auto o = object(value, "TeamNote");
    return TeamNote{
        .author_id = required<QString>(o, "author_id"_L1),
        .athlete_id = required<QString>(o, "athlete_id"_L1),
        .session_id = required<QString>(o, "session_id"_L1),
        .body = required<QString>(o, "body"_L1),
        .video_url = required<QString>(o, "video_url"_L1),
    };
}

Lap json::Decoder<Lap>::decode(const QJsonValue& value) {
    const auto o = object(value, "Lap");
    return Lap{
        .time = optional<double>(o, "time"_L1),
        .status = required<QString>(o, "status"_L1),
    };
}

Recording json::Decoder<Recording>::decode(const QJsonValue& value) {
    const auto o = object(value, "Recording");
    return Recording{
        .id = required<QString>(o, "id"_L1),
        .name = required<QString>(o, "name"_L1),
        .date = required<QString>(o, "date"_L1),
        .discipline = required<QString>(o, "discipline"_L1),
        .venue = required<QString>(o, "venue"_L1),
        .minutes = required<double>(o, "minutes"_L1),
        .laps = required<QList<Lap>>(o, "laps"_L1),
        .source = optional<QString>(o, "source"_L1),
        .block = optional<QString>(o, "block"_L1),
        .course = optional<QString>(o, "course"_L1),
        .algorithmVersion = optional<QString>(o, "algorithmVersion"_L1),
    };
}

Plan json::Decoder<Plan>::decode(const QJsonValue& value) {
    const auto o = object(value, "Plan");
    return Plan{
        .updatedAt = optional<double>(o, "updatedAt"_L1),
        .canManage = optional<bool>(o, "canManage"_L1),
        .timeZone = optional<QString>(o, "timeZone"_L1),
        .id = required<QString>(o, "id"_L1),
        .name = required<QString>(o, "name"_L1),
        .date = required<QString>(o, "date"_L1),
        .time = required<QString>(o, "time"_L1),
        .venue = required<QString>(o, "venue"_L1),
        .discipline = required<QString>(o, "discipline"_L1),
        .athletes = required<QList<QString>>(o, "athletes"_L1),
        .applied = required<QList<QString>>(o, "applied"_L1),
        .focus = optional<QString>(o, "focus"_L1),
        .categories = optional<QList<QString>>(o, "categories"_L1),
        .assignedCount = optional<qint64>(o, "assignedCount"_L1),
        .confirmedCount = optional<qint64>(o, "confirmedCount"_L1),
        .course = optional<QString>(o, "course"_L1),
        .block = optional<QString>(o, "block"_L1),
    };
}

TeammateVisibilityGroup json::Decoder<TeammateVisibilityGroup>::decode(const QJsonValue& value) {
    const auto o = object(value, "TeammateVisibilityGroup");
    return TeammateVisibilityGroup{
        .id = required<QString>(o, "id"_L1),
        .teamId = required<QString>(o, "teamId"_L1),
        .grantedBy = required<QString>(o, "grantedBy"_L1),
        .startsAt = required<double>(o, "startsAt"_L1),
        .endsAt = required<double>(o, "endsAt"_L1),
        .athleteIds = required<QList<QString>>(o, "athleteIds"_L1),
        .active = required<bool>(o, "active"_L1),
    };
}

TeammateVisibilityCandidate
json::Decoder<TeammateVisibilityCandidate>::decode(const QJsonValue& value) {
    const auto o = object(value, "TeammateVisibilityCandidate");
    return TeammateVisibilityCandidate{
        .id = required<QString>(o, "id"_L1),
        .name = required<QString>(o, "name"_L1),
        .category = required<QString>(o, "category"_L1),
        .avatarUrl = optional<QString>(o, "avatarUrl"_L1),
    };
}

WorkspaceHistory json::Decoder<WorkspaceHistory>::decode(const QJsonValue& value) {
    const auto o = object(value, "WorkspaceHistory");
    return WorkspaceHistory{
        .complete = required<bool>(o, "complete"_L1),
        .next = optional<QString>(o, "next"_L1),
        .scope = required<QString>(o, "scope"_L1),
    };
}

Workspace json::Decoder<Workspace>::decode(const QJsonValue& value) {
    const auto o = object(value, "Workspace");
    return Workspace{
        .teammateVisibilityCandidates =
            optional<QList<TeammateVisibilityCandidate>>(o, "teammateVisibilityCandidates"_L1),
        .teammateVisibilityGroups =
            optional<QList<TeammateVisibilityGroup>>(o, "teammateVisibilityGroups"_L1),
        .visibilityRefreshAt = optional<double>(o, "visibilityRefreshAt"_L1),
        .userId = required<QString>(o, "userId"_L1),
        .history = optional<WorkspaceHistory>(o, "history"_L1),
        .syncedAt = optional<QString>(o, "syncedAt"_L1),
        .profile = optional<Profile>(o, "profile"_L1),
        .team = optional<Team>(o, "team"_L1),
        .members = required<QList<Profile>>(o, "members"_L1),
        .sessions = required<QList<Plan>>(o, "sessions"_L1),
        .recordings = required<QMap<QString, QList<Recording>>>(o, "recordings"_L1),
        .joinRequest = optional<JoinRequest>(o, "joinRequest"_L1),
        .joinRequests = optional<QList<JoinRequest>>(o, "joinRequests"_L1),
        .notes = optional<QList<TeamNote>>(o, "notes"_L1),
        .teammatesAllowed = optional<bool>(o, "teammatesAllowed"_L1),
    };
}

} // namespace kestrin
