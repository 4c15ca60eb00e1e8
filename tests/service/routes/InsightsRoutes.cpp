// The insights document: the fixture's sessions with their GPS laps for every signed-in user,
// and for a coach or team leader the same document of an athlete of their team.
#include "DemoRoutes.h"

#include <QUrlQuery>

namespace kestrin::test {

namespace {

class InsightsRoutes final : public DemoRoutes {
public:
    QString fixture() const override { return QStringLiteral("insights.json"); }

    void load(const QJsonObject& fixture, DemoState& state) override {
        Q_UNUSED(state);
        document = fixture;
    }

    std::optional<Reply> handle(const RecordedRequest& request, const QString& userId,
                                DemoState& state) override {
        if (request.path != "/api/insights")
            return std::nullopt;
        if (request.method != "GET")
            return demo::failure(405, QStringLiteral("Method not allowed."));
        const qsizetype mark = request.target.indexOf('?');
        if (mark < 0)
            return Reply::json(QJsonValue(document));
        const QUrlQuery query(QString::fromUtf8(request.target.mid(mark + 1)));
        const QString athlete = query.queryItemValue(QStringLiteral("athlete"), QUrl::FullyDecoded);
        if (athlete == userId)
            return Reply::json(QJsonValue(document));
        if (!state.profiles.contains(athlete))
            return demo::failure(404, QStringLiteral("No insights for this athlete."));
        const QString team = state.memberships.value(userId);
        if (!state.isStaff(userId) || team.isEmpty() || state.memberships.value(athlete) != team)
            return demo::failure(403, QStringLiteral("You cannot view this athlete's insights."));
        return Reply::json(QJsonValue(document));
    }

private:
    QJsonObject document;
};

} // namespace

KESTRIN_DEMO_ROUTES(InsightsRoutes)

} // namespace kestrin::test
