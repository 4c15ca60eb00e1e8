// The details of one team member for its coaches and team leaders: GET
// "/api/athlete-detail?athlete=<id>" answers the member's season report (the one the member saved,
// else the fixture's), the planned sessions assigned to the member and the coaching notes on the
// member (the workspace's and the fixture's).
#include "DemoRoutes.h"

#include <QJsonArray>
#include <QUrlQuery>

namespace kestrin::test {

namespace {

class AthleteDetailRoutes final : public DemoRoutes {
public:
    QString fixture() const override { return QStringLiteral("athlete-detail.json"); }

    // Keeps the fixture's reports, keyed by member id, and its notes; handle only reads them
    // afterwards.
    void load(const QJsonObject& fixture, DemoState&) override {
        reports = fixture.value("reports").toObject();
        notes = fixture.value("notes").toArray();
    }

    std::optional<Reply> handle(const RecordedRequest& request, const QString& userId,
                                DemoState& state) override {
        // Other paths return nullopt, so further routes get their turn.
        if (request.path != "/api/athlete-detail")
            return std::nullopt;
        if (request.method != "GET")
            return demo::failure(405, QStringLiteral("Method not allowed."));
        // The query is taken from target because path has it stripped; a target without '?' gives
        // an empty query and so an empty athlete.
        const qsizetype mark = request.target.indexOf('?');
        const QUrlQuery query(mark < 0 ? QString()
                                       : QString::fromUtf8(request.target.mid(mark + 1)));
        const QString athlete = query.queryItemValue(QStringLiteral("athlete"), QUrl::FullyDecoded);
        const QString teamId = state.memberships.value(userId);
        // The caller must be staff and belong to a team, else 403 before the athlete is even
        // looked up.
        if (!state.isStaff(userId) || teamId.isEmpty())
            return demo::failure(403, QStringLiteral("Only coaches and team leaders can see "
                                                     "athlete details."));
        // A member of another team, a missing id and a member whose profile does not request the
        // athlete role all get the same 404.
        if (athlete.isEmpty() || state.memberships.value(athlete) != teamId ||
            state.profiles.value(athlete).value("requested_role").toString() != "athlete")
            return demo::failure(404, QStringLiteral("This athlete is not in your team."));

        QJsonArray plans;
        // Plans are copies: teamId is removed and canManage is set only in the answer, not in
        // state.sessions.
        for (const auto& value : state.sessions) {
            auto plan = value.toObject();
            if (plan.value("teamId").toString() != teamId ||
                !plan.value("athletes").toArray().contains(athlete))
                continue;
            plan.remove("teamId");
            plan.insert("canManage", true);
            plans.append(plan);
        }
        QJsonArray found;
        // Workspace notes come before the fixture's, and duplicates between the two lists are not
        // removed.
        for (const QJsonArray& list : {state.notes, notes}) {
            for (const auto& note : list) {
                if (note.toObject().value("athlete_id").toString() == athlete)
                    found.append(note);
            }
        }
        QJsonObject answer{{"plans", plans}, {"notes", found}};
        // The report the member saved in the workspace wins over the fixture's; with neither,
        // report is JSON null rather than missing.
        if (state.reports.contains(athlete))
            answer.insert("report", state.reports.value(athlete));
        else
            answer.insert("report", reports.contains(athlete) ? reports.value(athlete)
                                                              : QJsonValue(QJsonValue::Null));
        return demo::ok(answer);
    }

private:
    QJsonObject reports;
    QJsonArray notes;
};

} // namespace

KESTRIN_DEMO_ROUTES(AthleteDetailRoutes)

} // namespace kestrin::test
