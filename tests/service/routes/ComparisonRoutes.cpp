// The season comparison: long chains of generated pages (ComparisonPages.h) for a team member,
// and a workspace change "comparison-chain" that sets the chain's length and breaks it on one
// page, so that tests can walk every way a chain can go wrong.
#include "ComparisonPages.h"
#include "DemoRoutes.h"

#include <QJsonArray>

namespace kestrin::test {

namespace {

class ComparisonRoutes final : public DemoRoutes {
public:
    std::optional<Reply> handle(const RecordedRequest& request, const QString& userId,
                                DemoState& state) override {
        if (request.path != "/api/performance-comparison")
            return std::nullopt;
        if (request.method != "GET")
            return demo::failure(405, QStringLiteral("Use GET for the comparison."));
        if (state.memberships.value(userId).isEmpty())
            return demo::failure(403, QStringLiteral("Join a team to compare athletes."));
        const auto asked = parseComparisonTarget(request.target);
        if (!asked)
            return demo::failure(400, QStringLiteral("Choose a season."));
        if (asked->page >= pages)
            return demo::failure(404, QStringLiteral("No such page."));

        const int number = asked->page + 1; // 1-based, as the chain's switches count
        if (fault == u"error" && number == at && failures > 0) {
            --failures;
            return demo::failure(status, message);
        }
        // The chosen athletes under their own names.
        ComparisonChain chain{asked->scope, pages, athletesPerPage, {}};
        for (const auto& id : asked->scope.athleteIds) {
            if (state.profiles.contains(id))
                chain.names.insert(id, state.profiles.value(id).value("name").toString());
        }
        QJsonObject page = chain.page(asked->page);
        if (number == at) {
            if (fault == u"repeat") {
                page["next"] = chain.pagePath(std::max(0, asked->page - 1));
            } else if (fault == u"foreign") {
                PerformanceScope other = asked->scope;
                other.season -= 1;
                page["next"] = ComparisonChain{other, pages, 60, {}}.pagePath(asked->page + 1);
            } else if (fault == u"rewritten" && page.contains("next")) {
                // An escape the client's URL type would rewrite: it cannot go out as written.
                page["next"] = page["next"].toString() + QStringLiteral("&sig=%7e1");
            } else if (fault == u"version") {
                page["version"] = 2;
            } else if (fault == u"athletes") {
                auto racing = page["racing"].toObject();
                auto rows = racing["rows"].toArray();
                if (!rows.isEmpty())
                    rows.removeLast();
                racing["rows"] = rows;
                page["racing"] = racing;
            }
        }
        Reply reply = Reply::json(page);
        reply.delayMs = delayMs;
        return reply;
    }

    // {"action": "comparison-chain", "pages": n, "athletes": per page, "fault": "repeat" |
    //  "foreign" | "rewritten" | "version" | "athletes" | "error", "at": page (from 1), "status",
    //  "message", "times": how often the error answers, "delay": ms before each page}; every
    //  field may be left out.
    std::optional<Reply> change(const QString& action, const QJsonObject& change,
                                const QString& userId, DemoState& state) override {
        Q_UNUSED(userId);
        Q_UNUSED(state);
        if (action != u"comparison-chain")
            return std::nullopt;
        pages = std::max(1, change.value("pages").toInt(3));
        athletesPerPage = std::max(1, change.value("athletes").toInt(60));
        fault = change.value("fault").toString();
        at = change.value("at").toInt(0);
        status = change.value("status").toInt(500);
        message = change.value("message").toString(QStringLiteral("The comparison is busy."));
        failures = change.value("times").toInt(1);
        delayMs = change.value("delay").toInt(0);
        return demo::ok();
    }

private:
    int pages = 3;
    int athletesPerPage = 60;
    QString fault;
    int at = 0;
    int status = 500;
    QString message;
    int failures = 0;
    int delayMs = 0;
};

} // namespace

KESTRIN_DEMO_ROUTES(ComparisonRoutes)

} // namespace kestrin::test
