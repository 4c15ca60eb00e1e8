// The team's own changes: coach notes and the team settings, checked as the service checks them.
// It also serves the realistic team of fixtures/team.json (about forty athletes with a coach and a
// team account of their own) and that team's federation answers: the FIS points lists and
// results, and the FISI history page by page.
#include "DemoRoutes.h"

#include "client/Formats.h"
#include "client/Json.h"
#include "client/Team.h"
#include "client/Text.h"
#include "team/model/TeamRules.h"

#include <QSet>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>

namespace kestrin::test {

namespace {

// The races of a FISI history page, and the pause every federation answer of the team takes,
// so that a load of the whole team is seen growing.
constexpr qsizetype teamRoutesPageSize = 4;
constexpr int teamRoutesDelayMs = 20;

// Failures of the team's federation answers wait the same delay as its answers; the 404 for an
// unknown id does not.
Reply teamRoutesFailure(int status, const QString& message) {
    auto reply = demo::failure(status, message);
    reply.delayMs = teamRoutesDelayMs;
    return reply;
}

Reply teamRoutesAnswer(const QJsonObject& body) {
    auto reply = Reply::json(QJsonValue(body));
    reply.delayMs = teamRoutesDelayMs;
    return reply;
}

// The races of the season that ends in `seasonEnd`, oldest first.
QJsonArray teamRoutesSeason(const QJsonArray& races, qint64 seasonEnd) {
    // Example: seasonEnd 2027 keeps the races whose season() of their date is 2026; races of other
    // seasons are dropped.
    QList<QJsonObject> found;
    for (const auto& value : races) {
        const auto race = value.toObject();
        if (season(race.value("date").toString()) + 1 == seasonEnd)
            found.append(race);
    }
    // Dates are compared as text; races with equal dates keep their fixture order.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.value("date").toString() < b.value("date").toString();
    });
    QJsonArray list;
    for (const auto& race : found)
        list.append(race);
    return list;
}

// Seeds the shared state with the fixture's team, its users, join requests, sessions, notes and
// recordings. It answers that team's FIS and FISI requests from its own records, and applies the
// team changes: notes, settings and teammate visibility grants.
class TeamRoutes final : public DemoRoutes {
public:
    QString fixture() const override { return QStringLiteral("team.json"); }

    void load(const QJsonObject& fixture, DemoState& state) override {
        fis = fixture.value("fis").toObject();
        fisi = fixture.value("fisi").toObject();
        for (const auto& value : fixture.value("teams").toArray()) {
            // The team is reached by its accounts only, never by the team search.
            auto team = value.toObject();
            // Marked unlisted; every other field is stored as the fixture has it.
            team.insert("listed", false);
            state.teams.append(team);
        }
        for (const auto& value : fixture.value("users").toArray()) {
            const auto user = value.toObject();
            const auto profile = user.value("profile").toObject();
            const QString id = profile.value("user_id").toString();
            state.profiles.insert(id, profile);
            // A user without "team" joins none, and one without "email" gets no account entry but
            // still has a profile.
            if (user.contains("team"))
                state.memberships.insert(id, user.value("team").toString());
            if (user.contains("email"))
                state.accounts.insert(
                    user.value("email").toString().toLower(),
                    {user.value("email").toString(), user.value("password").toString(), id});
        }
        for (const auto& value : fixture.value("joinRequests").toArray())
            state.joinRequests.append(value);
        // Sessions that carry no "teamId" are filed under the first team of the fixture.
        const QString teamId =
            fixture.value("teams").toArray().first().toObject().value("id").toString();
        for (const auto& value : fixture.value("sessions").toArray()) {
            auto plan = value.toObject();
            plan.insert("teamId", plan.value("teamId").toString(teamId));
            state.sessions.append(plan);
        }
        for (const auto& value : fixture.value("notes").toArray())
            state.notes.append(value);
        const auto recordings = fixture.value("recordings").toObject();
        // Each key's recordings replace any list already stored under it.
        for (auto it = recordings.begin(); it != recordings.end(); ++it)
            state.recordings.insert(it.key(), it.value().toArray());
    }

    std::optional<Reply> handle(const RecordedRequest& request, const QString&,
                                DemoState& state) override {
        const bool isFIS = request.path == "/api/fis";
        if (!isFIS && request.path != "/api/fisi")
            return std::nullopt;
        const qsizetype mark = request.target.indexOf('?');
        const QUrlQuery query(mark < 0 ? QString()
                                       : QString::fromUtf8(request.target.mid(mark + 1)));
        const QString id = query.queryItemValue("athlete", QUrl::FullyDecoded);
        // Records are looked up before the method check, so a non-GET is answered 405 even for an
        // id held nowhere.
        const auto athlete = (isFIS ? fis : fisi).value(id);
        if (request.method != "GET")
            return teamRoutesFailure(405, QStringLiteral("Method not allowed."));
        // Answered at once, as the federation family answers ids it does not know.
        if (id.isEmpty() || !athlete.isObject())
            return demo::failure(404, QStringLiteral("No federation record for this athlete."));
        const auto record = athlete.toObject();
        // The points answer wraps the record's "lists" as {"lists": ...}; nothing else of the
        // record is sent.
        if (isFIS && query.queryItemValue("points") == u"true")
            return teamRoutesAnswer({{"lists", record.value("lists")}});
        bool ok = false;
        const qint64 seasonEnd = query.queryItemValue("season").toLongLong(&ok);
        // A missing or non-numeric season is refused; a season without races still answers, with
        // an empty list.
        if (!ok)
            return teamRoutesFailure(400, QStringLiteral("A season is required."));
        const QJsonArray races = teamRoutesSeason(record.value("races").toArray(), seasonEnd);
        const QString fetchedAt = state.dates.happened(QStringLiteral("2026-12-14T06:30:00Z"));
        if (isFIS) {
            QJsonObject body{{"races", races}, {"fetchedAt", fetchedAt}};
            if (record.contains("profileUrl"))
                body.insert("profileUrl", record.value("profileUrl"));
            return teamRoutesAnswer(body);
        }
        // Only "cursor" is read here: raceCursor is neither required nor checked, and every next
        // page asks for raceCursor 0.
        const qint64 cursor = query.queryItemValue("cursor").toLongLong(&ok);
        if (!ok || query.queryItemValue("history") != u"1")
            return teamRoutesFailure(400, QStringLiteral("The history request is incomplete."));
        const qint64 total = races.size();
        // Each page holds four races, starting at cursor times four. With 10 races, cursor 1 gives
        // races 4 to 7 with nextCursor 2, and cursor 2 gives races 8 and 9 as the last page. A
        // negative cursor clamps to the first page; one past the end gives an empty last page.
        const qint64 from = std::clamp<qint64>(cursor * teamRoutesPageSize, 0, total);
        const qint64 to = std::min<qint64>(from + teamRoutesPageSize, total);
        QJsonArray page;
        for (qint64 i = from; i < to; ++i)
            page.append(races.at(i));
        // A season without races answers at cursor 0 with an empty page marked complete, carrying
        // the record's coverage.
        const bool last = to >= total;
        // "checked" counts the races up to this page's end, out of "total"; "unavailable" is
        // always 0 here.
        QJsonObject body{{"races", page},   {"fetchedAt", fetchedAt}, {"cumulative", false},
                         {"checked", to},   {"total", total},         {"unavailable", 0},
                         {"complete", last}};
        if (last) {
            body.insert("coverage", record.value("coverage"));
        } else {
            body.insert("nextCursor", cursor + 1);
            body.insert("nextRaceCursor", 0);
        }
        return teamRoutesAnswer(body);
    }

    std::optional<Reply> change(const QString& action, const QJsonObject& change,
                                const QString& userId, DemoState& state) override {
        // Each action goes to its own checks; any other action is left to other families.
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
    QJsonObject fis;
    QJsonObject fisi;

    // True when state.isStaff holds and the user belongs to some team.
    static bool staffOfATeam(const QString& userId, const DemoState& state) {
        return state.isStaff(userId) && !state.memberships.value(userId).isEmpty();
    }

    // Each author keeps one note per athlete and session: a new one replaces the old and moves to
    // the end of the list. Neither the athlete nor the session is checked against the team.
    static Reply note(const QJsonObject& change, const QString& userId, DemoState& state) {
        if (!staffOfATeam(userId, state))
            return demo::failure(403,
                                 QStringLiteral("Only coaches and team leaders can write notes."));
        const QString body = change.value("body").toString();
        const QString video = change.value("videoUrl").toString();
        // Bodies over 4000 characters, as text::characterCount counts them, and links that
        // validTeamVideo refuses are both rejected with one message.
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
            return demo::failure(
                403, QStringLiteral("Only coaches and team leaders can change the team."));
        const QString name = change.value("name").toString();
        const QString location = change.value("location").toString();
        // Periods are parsed only to be checked; the team stores the "periods" JSON exactly as
        // sent.
        QList<TeamPeriod> periods;
        for (const auto& value : change.value("periods").toArray()) {
            const auto entry = value.toObject();
            periods.append({entry.value("name").toString(), entry.value("start").toString(),
                            entry.value("end").toString(), entry.value("criteria").toString()});
        }
        // A name that trimmedTeamName would change is refused rather than rewritten.
        if (trimmedTeamName(name) != name || !validTeamName(name) || !validTeamLocation(location) ||
            !validTeamPeriods(periods))
            return demo::failure(400, QStringLiteral("The team settings are not valid."));
        const QString teamId = state.memberships.value(userId);
        // Every team entry with the caller's team id is updated; when none matches, the answer is
        // still ok.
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
            return demo::failure(
                403, QStringLiteral("Only coaches and team leaders can share visibility."));
        const QString teamId = state.memberships.value(userId);
        const QJsonArray ids = change.value("athleteIds").toArray();
        QSet<QString> classes;
        // Each id needs a stored profile on the caller's team; the age class is the profile's
        // "approved_category", and a missing one counts as an empty class.
        for (const auto& id : ids) {
            const auto profile = state.profiles.value(id.toString());
            if (profile.isEmpty() || state.memberships.value(id.toString()) != teamId)
                return demo::failure(400, QStringLiteral("An athlete is not on the team."));
            classes.insert(profile.value("approved_category").toString());
        }
        // Times are in milliseconds, compared with demo::nowMs; a missing value reads as 0, so a
        // grant without endsAt is refused.
        const double starts = change.value("startsAt").toDouble();
        const double ends = change.value("endsAt").toDouble();
        // Example: two athletes of different classes, starting an hour ago and ending tomorrow,
        // pass. The same athlete listed twice gives one class and fails, and more than 50 ids
        // fail.
        if (ids.size() < 2 || ids.size() > 50 || classes.size() < 2 || !(ends > starts) ||
            !(ends > demo::nowMs()))
            return demo::failure(400, QStringLiteral("The visibility group is not valid."));
        // The id is "vis-" followed by the first 10 hex digits of a random UUID.
        state.visibilityGroups.append(
            QJsonObject{{"id", "vis-" + QUuid::createUuid().toString(QUuid::Id128).left(10)},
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
        // A team account is a profile whose requested_role is "team".
        const bool teamAccount =
            state.profiles.value(userId).value("requested_role").toString() == "team";
        for (qsizetype i = 0; i < state.visibilityGroups.size(); ++i) {
            const auto group = state.visibilityGroups[i].toObject();
            // The first group with the asked id is the one checked and removed.
            if (group.value("id").toString() != change.value("groupId").toString())
                continue;
            // The group must belong to the caller's team, and the caller must be the team account
            // or the grantor; otherwise the answer is 403 even though the group exists.
            if (group.value("teamId").toString() != teamId ||
                !(teamAccount || group.value("grantedBy").toString() == userId))
                return demo::failure(
                    403, QStringLiteral("Only the team or the coach who shared it can revoke it."));
            state.visibilityGroups.removeAt(i);
            return demo::ok();
        }
        return demo::failure(404, QStringLiteral("This visibility group no longer exists."));
    }
};

} // namespace

KESTRIN_DEMO_ROUTES(TeamRoutes)

} // namespace kestrin::test
