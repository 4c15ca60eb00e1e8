#include "state/ChangeShown.h"

#include "client/Text.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <functional>

namespace kestrin {

namespace {

QString sentText(const QJsonObject& change, const char* key) {
    return change.value(QLatin1StringView(key)).toString();
}

QSet<QString> idSet(const QJsonValue& ids) {
    QSet<QString> set;
    for (const auto& id : ids.toArray())
        set.insert(id.toString());
    return set;
}

QSet<QString> idSet(const QList<QString>& ids) {
    return QSet<QString>(ids.cbegin(), ids.cend());
}

const Plan* sessionOf(const Workspace& workspace, const QString& id) {
    const auto found = std::find_if(workspace.sessions.cbegin(), workspace.sessions.cend(),
                                    [&id](const Plan& plan) { return plan.id == id; });
    return found == workspace.sessions.cend() ? nullptr : &*found;
}

double versionOf(const Plan& plan) {
    return plan.updatedAt.value_or(0);
}

// Whether `plan` holds what a "createSession" or "updateSession" change sent.
bool planHolds(const Plan& plan, const QJsonObject& sent) {
    return plan.name == sentText(sent, "name") && plan.venue == sentText(sent, "venue") &&
           plan.course.value_or(QString()) == sentText(sent, "course") &&
           plan.focus.value_or(QString()) == sentText(sent, "focus") &&
           plan.date == sentText(sent, "date") && plan.time == sentText(sent, "time") &&
           plan.discipline == sentText(sent, "discipline") &&
           plan.block.value_or(QString()) == sentText(sent, "block") &&
           plan.timeZone.value_or(sentText(sent, "timeZone")) == sentText(sent, "timeZone") &&
           idSet(plan.athletes) == idSet(sent.value(QStringLiteral("athletes")));
}

ChangeShown createdSession(const QJsonObject& change, const Workspace& before,
                           const Workspace& now) {
    // The service names the session: one it made was not there before and holds what was sent.
    QSet<QString> earlier;
    for (const auto& plan : before.sessions)
        earlier.insert(plan.id);
    const bool made =
        std::any_of(now.sessions.cbegin(), now.sessions.cend(), [&](const Plan& plan) {
            return !earlier.contains(plan.id) && planHolds(plan, change);
        });
    return made ? ChangeShown::shown : ChangeShown::notYet;
}

ChangeShown updatedSession(const QJsonObject& change, const Workspace& before,
                           const Workspace& now) {
    const QString id = sentText(change, "id");
    const Plan* plan = sessionOf(now, id);
    if (!plan)
        return ChangeShown::overtaken;
    // The service took the edit on the version it was made on: any other version came after it.
    const bool newer =
        versionOf(*plan) != change.value(QStringLiteral("expectedUpdatedAt")).toDouble();
    if (planHolds(*plan, change)) {
        // An edit that changed nothing shows only with the version it made.
        const Plan* earlier = sessionOf(before, id);
        return newer || !earlier || !planHolds(*earlier, change) ? ChangeShown::shown
                                                                 : ChangeShown::notYet;
    }
    return newer ? ChangeShown::overtaken : ChangeShown::notYet;
}

ChangeShown deletedSession(const QJsonObject& change, const Workspace& now) {
    const Plan* plan = sessionOf(now, sentText(change, "id"));
    if (!plan)
        return ChangeShown::shown;
    return versionOf(*plan) != change.value(QStringLiteral("expectedUpdatedAt")).toDouble()
               ? ChangeShown::overtaken
               : ChangeShown::notYet;
}

ChangeShown appliedSession(const QJsonObject& change, const Workspace& before,
                           const Workspace& now) {
    const QString id = sentText(change, "id");
    const Plan* plan = sessionOf(now, id);
    const auto lists = [&now](const QList<QString>& ids) {
        return std::any_of(ids.cbegin(), ids.cend(),
                           [&now](const QString& each) { return text::same(each, now.userId); });
    };
    if (!plan || !lists(plan->athletes))
        return ChangeShown::overtaken;
    if (lists(plan->applied))
        return ChangeShown::shown;
    // A newer version (another day or time) asks the athletes to confirm again.
    const Plan* earlier = sessionOf(before, id);
    return earlier && versionOf(*earlier) != versionOf(*plan) ? ChangeShown::overtaken
                                                              : ChangeShown::notYet;
}

bool pendingRequest(const JoinRequest& request) {
    return request.status == u"pending";
}

ChangeShown requestedJoin(const Workspace& before, const Workspace& now) {
    // The service names the request: the user's own one that was not there (or not pending)
    // before, or the team it admitted the user to already.
    if (now.team && !before.team)
        return ChangeShown::shown;
    const auto& own = now.joinRequest;
    const auto& earlier = before.joinRequest;
    const bool made = own && (!earlier || earlier->id != own->id ||
                              (pendingRequest(*own) && !pendingRequest(*earlier)));
    return made ? ChangeShown::shown : ChangeShown::notYet;
}

ChangeShown cancelledJoin(const QJsonObject& change, const Workspace& now) {
    const auto& own = now.joinRequest;
    const bool standing = own && own->id == sentText(change, "requestId") && pendingRequest(*own);
    return standing ? ChangeShown::notYet : ChangeShown::shown;
}

ChangeShown reviewedJoin(const QJsonObject& change, const Workspace& now) {
    const QString id = sentText(change, "requestId");
    const auto requests = now.joinRequests.value_or(QList<JoinRequest>());
    const bool standing =
        std::any_of(requests.cbegin(), requests.cend(), [&id](const JoinRequest& request) {
            return request.id == id && pendingRequest(request);
        });
    return standing ? ChangeShown::notYet : ChangeShown::shown;
}

QList<TeammateVisibilityGroup> groupsOf(const Workspace& workspace) {
    return workspace.teammateVisibilityGroups.value_or(QList<TeammateVisibilityGroup>());
}

ChangeShown createdGroup(const QJsonObject& change, const Workspace& before, const Workspace& now) {
    // The service names the group: one it made was not there before and is of the athletes and
    // the interval sent, granted by this user.
    QSet<QString> earlier;
    for (const auto& group : groupsOf(before))
        earlier.insert(group.id);
    const QSet<QString> athletes = idSet(change.value(QStringLiteral("athleteIds")));
    const auto groups = groupsOf(now);
    const bool made =
        std::any_of(groups.cbegin(), groups.cend(), [&](const TeammateVisibilityGroup& group) {
            return !earlier.contains(group.id) && group.grantedBy == now.userId &&
                   group.startsAt == change.value(QStringLiteral("startsAt")).toDouble() &&
                   group.endsAt == change.value(QStringLiteral("endsAt")).toDouble() &&
                   idSet(group.athleteIds) == athletes;
        });
    return made ? ChangeShown::shown : ChangeShown::notYet;
}

ChangeShown revokedGroup(const QJsonObject& change, const Workspace& now) {
    const QString id = sentText(change, "groupId");
    const auto groups = groupsOf(now);
    const bool standing =
        std::any_of(groups.cbegin(), groups.cend(),
                    [&id](const TeammateVisibilityGroup& g) { return g.id == id; });
    return standing ? ChangeShown::notYet : ChangeShown::shown;
}

// A change of a value the client cannot tell a version of: shown when it is as sent; overtaken
// when it is neither that nor what it was when the change was sent (another change came after).
template <class Value>
ChangeShown valueShown(const std::optional<Value>& earlier, const std::optional<Value>& current,
                       const std::function<bool(const std::optional<Value>&)>& asSent) {
    if (asSent(current))
        return ChangeShown::shown;
    return current != earlier ? ChangeShown::overtaken : ChangeShown::notYet;
}

std::optional<TeamNote> ownNote(const Workspace& workspace, const QJsonObject& change) {
    for (const auto& note : workspace.notes.value_or(QList<TeamNote>())) {
        if (note.author_id == workspace.userId &&
            note.athlete_id == sentText(change, "athleteId") &&
            note.session_id == sentText(change, "sessionId"))
            return note;
    }
    return std::nullopt;
}

ChangeShown writtenNote(const QJsonObject& change, const Workspace& before, const Workspace& now) {
    if (!sessionOf(now, sentText(change, "sessionId")))
        return ChangeShown::overtaken;
    return valueShown<TeamNote>(
        ownNote(before, change), ownNote(now, change), [&change](const auto& note) {
            // An empty note may be kept as none.
            return note ? note->body == sentText(change, "body") &&
                              note->video_url == sentText(change, "videoUrl")
                        : sentText(change, "body").isEmpty() &&
                              sentText(change, "videoUrl").isEmpty();
        });
}

ChangeShown changedSettings(const QJsonObject& change, const Workspace& before,
                            const Workspace& now) {
    if (!now.team)
        return ChangeShown::overtaken;
    return valueShown<Team>(before.team, now.team, [&change](const auto& team) {
        QJsonArray periods;
        for (const auto& period : team->periods.value_or(QList<TeamPeriod>())) {
            periods.append(QJsonObject{{QStringLiteral("name"), period.name},
                                       {QStringLiteral("start"), period.start},
                                       {QStringLiteral("end"), period.end},
                                       {QStringLiteral("criteria"), period.criteria}});
        }
        return team->name == sentText(change, "name") &&
               team->location == sentText(change, "location") &&
               periods == change.value(QStringLiteral("periods")).toArray();
    });
}

// The profile a federation change is for: the athlete it names, else the user's own.
std::optional<Profile> profileFor(const Workspace& workspace, const QJsonObject& change) {
    const QString athlete = sentText(change, "athleteId");
    if (athlete.isEmpty() || athlete == workspace.userId) {
        if (workspace.profile)
            return workspace.profile;
    }
    const QString id = athlete.isEmpty() ? workspace.userId : athlete;
    for (const auto& member : workspace.members) {
        if (member.user_id == id)
            return member;
    }
    return std::nullopt;
}

ChangeShown resolvedFis(const QJsonObject& change, const Workspace& now) {
    // The service chooses the record: any record named shows it.
    const auto profile = profileFor(now, change);
    if (!profile)
        return ChangeShown::overtaken;
    return profile->fis_id.value_or(QString()).isEmpty() ? ChangeShown::notYet : ChangeShown::shown;
}

ChangeShown linkedFisi(const QJsonObject& change, const Workspace& before, const Workspace& now) {
    if (!profileFor(now, change))
        return ChangeShown::overtaken;
    const auto code = [&change](const Workspace& workspace) {
        const auto profile = profileFor(workspace, change);
        return profile ? profile->fisi_code : std::nullopt;
    };
    return valueShown<QString>(code(before), code(now), [&change](const auto& current) {
        return current == sentText(change, "fisiCode");
    });
}

} // namespace

ChangeShown changeShown(const QJsonObject& change, const Workspace& before, const Workspace& now) {
    const QString action = sentText(change, "action");
    if (action == u"createSession")
        return createdSession(change, before, now);
    if (action == u"updateSession")
        return updatedSession(change, before, now);
    if (action == u"deleteSession")
        return deletedSession(change, now);
    if (action == u"applySession")
        return appliedSession(change, before, now);
    if (action == u"requestJoin")
        return requestedJoin(before, now);
    if (action == u"cancelJoin")
        return cancelledJoin(change, now);
    if (action == u"reviewJoin")
        return reviewedJoin(change, now);
    if (action == u"createTeammateVisibility")
        return createdGroup(change, before, now);
    if (action == u"revokeTeammateVisibility")
        return revokedGroup(change, now);
    if (action == u"note")
        return writtenNote(change, before, now);
    if (action == u"settings")
        return changedSettings(change, before, now);
    if (action == u"resolveFis")
        return resolvedFis(change, now);
    if (action == u"linkFisi")
        return linkedFisi(change, before, now);
    return ChangeShown::shown;
}

} // namespace kestrin
