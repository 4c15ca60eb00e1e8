// The team's own changes: coach notes and the team settings, checked as the service checks them.
#include "DemoRoutes.h"

#include "client/Json.h"
#include "client/Team.h"
#include "client/Text.h"
#include "team/model/TeamRules.h"

#include <QSet>
#include <QUuid>

namespace kestrin::test {

namespace {

class TeamRoutes final : public DemoRoutes {
public:
    std::optional<Reply> handle(const RecordedRequest&, const QString&, DemoState&) override {
        return std::nullopt;
    }

    std::optional<Reply> change(const QString& action, const QJsonObject& change,
                                const QString& userId, DemoState& state) override {
        if (action == "note")
            return note(change, userId, state);
        if (action == "settings")
            return settings(change, userId, state);
        if (action == "createTeammateVisibility")
            return createVisibility(change, userId, state);
        if (action == "revokeTeammateVisibility")
            return revokeVisibility(change, userId, state);
        return std::nullopt;
    }

private:
    static bool staffOfATeam(const QString& userId, const DemoState& state) {
        return state.isStaff(userId) && !state.memberships.value(userId).isEmpty();
    }

    static Reply note(const QJsonObject& change, const QString& userId, DemoState& state) {
        if (!staffOfATeam(userId, state))
            return demo::failure(403, QStringLiteral("Only coaches and team leaders can write notes."));
        const QString body = change.value("body").toString();
        const QString video = change.value("videoUrl").toString();
        if (text::characterCount(body) > 4000 || !validTeamVideo(video))
            return demo::failure(400, QStringLiteral("The note or its video link is not valid."));
        const QString athlete = change.value("athleteId").toString();
        const QString session = change.value("sessionId").toString();
        QJsonArray notes;
        for (const auto& value : state.notes) {
            const auto existing = value.toObject();
            const bool own = existing.value("author_id").toString() == userId &&
                             existing.value("athlete_id").toString() == athlete &&
                             existing.value("session_id").toString() == session;
            if (!own)
                notes.append(existing);
        }
        notes.append(QJsonObject{{"author_id", userId},
                                 {"athlete_id", athlete},
                                 {"session_id", session},
                                 {"body", body},
                                 {"video_url", video}});
        state.notes = notes;
        return demo::ok();
    }

    static Reply settings(const QJsonObject& change, const QString& userId, DemoState& state) {
        if (!staffOfATeam(userId, state))
            return demo::failure(403, QStringLiteral("Only coaches and team leaders can change the team."));
        const QString name = change.value("name").toString();
        const QString location = change.value("location").toString();
        QList<TeamPeriod> periods;
        for (const auto& value : change.value("periods").toArray()) {
            const auto entry = value.toObject();
            periods.append({entry.value("name").toString(), entry.value("start").toString(),
                            entry.value("end").toString(), entry.value("criteria").toString()});
        }
        if (trimmedTeamName(name) != name || !validTeamName(name) || !validTeamLocation(location) ||
            !validTeamPeriods(periods))
            return demo::failure(400, QStringLiteral("The team settings are not valid."));
        const QString teamId = state.memberships.value(userId);
        for (qsizetype i = 0; i < state.teams.size(); ++i) {
            auto team = state.teams[i].toObject();
            if (team.value("id").toString() != teamId)
                continue;
            team.insert("name", name);
            team.insert("location", location);
            team.insert("periods", change.value("periods"));
            state.teams[i] = team;
        }
        return demo::ok();
    }

    // A grant joins at least two approved athletes of the team from at least two age classes, for
    // an interval that has not ended.
    static Reply createVisibility(const QJsonObject& change, const QString& userId,
                                  DemoState& state) {
        if (!staffOfATeam(userId, state))
            return demo::failure(403, QStringLiteral("Only coaches and team leaders can share visibility."));
        const QString teamId = state.memberships.value(userId);
        const QJsonArray ids = change.value("athleteIds").toArray();
        QSet<QString> classes;
        for (const auto& id : ids) {
            const auto profile = state.profiles.value(id.toString());
            if (profile.isEmpty() || state.memberships.value(id.toString()) != teamId)
                return demo::failure(400, QStringLiteral("An athlete is not on the team."));
            classes.insert(profile.value("approved_category").toString());
        }
        const double starts = change.value("startsAt").toDouble();
        const double ends = change.value("endsAt").toDouble();
        if (ids.size() < 2 || ids.size() > 50 || classes.size() < 2 || !(ends > starts) ||
            !(ends > demo::nowMs()))
            return demo::failure(400, QStringLiteral("The visibility group is not valid."));
        state.visibilityGroups.append(QJsonObject{
            {"id", "vis-" + QUuid::createUuid().toString(QUuid::Id128).left(10)},
            {"teamId", teamId},
            {"grantedBy", userId},
            {"startsAt", starts},
            {"endsAt", ends},
            {"athleteIds", ids},
            {"active", starts <= demo::nowMs()}});
        return demo::ok();
    }

    // Only the grantor or the team account withdraws a grant.
    static Reply revokeVisibility(const QJsonObject& change, const QString& userId,
                                  DemoState& state) {
        const QString teamId = state.memberships.value(userId);
        const bool teamAccount =
            state.profiles.value(userId).value("requested_role").toString() == "team";
        for (qsizetype i = 0; i < state.visibilityGroups.size(); ++i) {
            const auto group = state.visibilityGroups[i].toObject();
            if (group.value("id").toString() != change.value("groupId").toString())
                continue;
            if (group.value("teamId").toString() != teamId ||
                !(teamAccount || group.value("grantedBy").toString() == userId))
                return demo::failure(403, QStringLiteral("Only the team or the coach who shared it can revoke it."));
            state.visibilityGroups.removeAt(i);
            return demo::ok();
        }
        return demo::failure(404, QStringLiteral("This visibility group no longer exists."));
    }
};

} // namespace

KESTRIN_DEMO_ROUTES(TeamRoutes)

} // namespace kestrin::test
