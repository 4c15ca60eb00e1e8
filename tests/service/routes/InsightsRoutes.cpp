// The insights document: the fixture's sessions with their GPS laps for every signed-in user,
// and for a coach or team leader the same document of an athlete of their team.
#include "DemoRoutes.h"

#include <QLocale>
#include <QUrlQuery>

namespace kestrin::test {

namespace {

class InsightsRoutes final : public DemoRoutes {
public:
    QString fixture() const override { return QStringLiteral("insights.json"); }

    void load(const QJsonObject& fixture, DemoState& state) override {
        document = fixture;
        // Data recorded through a day after the start would be a claim about the future: the
        // demo's data reach its start's day at most (the fixture's day moved to the week of the
        // start may lie later in that week).
        const QLocale c = QLocale::c();
        const QString written = QStringLiteral("d MMM yyyy"); // "13 Dec 2026", as the service
        QDate through = c.toDate(document.value(QLatin1String("asOf")).toString(), written);
        if (!through.isValid() || !state.dates.afterStart(through))
            return;
        while (state.dates.afterStart(through))
            through = through.addDays(-1);
        document.insert(QLatin1String("asOf"), c.toString(through, written));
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
