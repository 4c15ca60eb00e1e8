#include "routes/FederationRoutes.h"

#include "DemoRoutes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace kestrin::test {

namespace {

// Builds a JSON body {"message": message} with the given status, answered without delay.
Reply failure(int status, const QString& message) {
    return Reply::json(QJsonValue(QJsonObject{{QStringLiteral("message"), message}}), status);
}

// A whole decimal number, or nothing.
std::optional<qint64> number(const QUrlQuery& query, const QString& key) {
    if (!query.hasQueryItem(key))
        return std::nullopt;
    bool ok = false;
    // A value that is present but not a whole number, such as "2026a" or an empty one, also gives
    // nothing, so callers answer 400 for it as they do for a missing key.
    const qint64 value = query.queryItemValue(key).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A season the service holds nothing for: no races.
QJsonObject emptySeason(const DemoDates& dates) {
    return QJsonObject{
        {QStringLiteral("races"), QJsonArray{}},
        {QStringLiteral("fetchedAt"), dates.happened(QStringLiteral("2026-12-14T06:30:00Z"))},
        {QStringLiteral("coverage"), QStringLiteral("No published results.")}};
}

Reply fis(const QJsonObject& athlete, const QUrlQuery& query, const DemoDates& dates) {
    // points=true is checked first, so a season is then neither needed nor read.
    if (query.queryItemValue(QStringLiteral("points")) == u"true")
        return Reply::json(athlete.value(QStringLiteral("points")));
    const auto season = number(query, QStringLiteral("season"));
    if (!season)
        return failure(400, QStringLiteral("A season is required."));
    const auto results = athlete.value(QStringLiteral("results")).toObject();
    // Seasons are keyed by the decimal end year, so season=2026 reads "2026"; a key that is
    // missing or not an object gives the empty season.
    const auto found = results.value(QString::number(*season));
    return Reply::json(found.isObject() ? found : QJsonValue(emptySeason(dates)));
}

Reply fisi(const QJsonObject& athlete, const QUrlQuery& query, const DemoDates& dates) {
    const auto season = number(query, QStringLiteral("season"));
    const auto cursor = number(query, QStringLiteral("cursor"));
    const auto raceCursor = number(query, QStringLiteral("raceCursor"));
    if (!season || !cursor || !raceCursor ||
        query.queryItemValue(QStringLiteral("history")) != u"1")
        return failure(400, QStringLiteral("The history request is incomplete."));
    const auto pages = athlete.value(QString::number(*season)).toArray();
    // An athlete with no pages for the season gets an empty season at the first cursors (0, 0)
    // only; any other cursor reaches the 400 below.
    if (pages.isEmpty() && *cursor == 0 && *raceCursor == 0)
        return Reply::json(QJsonValue(emptySeason(dates)));
    for (const auto& value : pages) {
        QJsonObject page = value.toObject();
        // The first page whose cursors both match is answered; later pages with the same pair are
        // never reached.
        if (page.value(QStringLiteral("cursor")).toInteger() != *cursor ||
            page.value(QStringLiteral("raceCursor")).toInteger() != *raceCursor)
            continue;
        page.remove(QStringLiteral("cursor"));
        page.remove(QStringLiteral("raceCursor"));
        return Reply::json(QJsonValue(page));
    }
    return failure(400, QStringLiteral("No history page at this cursor."));
}

} // namespace

std::optional<Reply> federationRoute(const RecordedRequest& request, const QJsonObject& fixture,
                                     const DemoDates& dates) {
    const bool isFIS = request.path == "/api/fis";
    if (!isFIS && request.path != "/api/fisi")
        return std::nullopt;
    if (request.method != "GET")
        return failure(405, QStringLiteral("Method not allowed."));
    const qsizetype mark = request.target.indexOf('?');
    // Everything after the first '?' is the query; without one the athlete id is empty and the
    // request ends in 404.
    const QUrlQuery query(mark < 0 ? QString() : QString::fromUtf8(request.target.mid(mark + 1)));
    // Fully decoded, so a percent-escaped id still matches its fixture key.
    const QString id = query.queryItemValue(QStringLiteral("athlete"), QUrl::FullyDecoded);
    const auto federation = fixture.value(isFIS ? QStringLiteral("fis") : QStringLiteral("fisi"));
    const auto athlete = federation.toObject().value(id);
    if (id.isEmpty() || !athlete.isObject())
        return failure(404, QStringLiteral("No federation record for this athlete."));
    return isFIS ? fis(athlete.toObject(), query, dates) : fisi(athlete.toObject(), query, dates);
}

QJsonObject loadFederationFixture(const QString& file) {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(input.readAll()).object();
}

Handler federationRoutes(const QString& file) {
    // The file is read once, when the handler is made, and the lambda keeps its own copy; requests
    // use the default dates.
    return [fixture = loadFederationFixture(file)](const RecordedRequest& request) {
        return federationRoute(request, fixture);
    };
}

namespace {

// The demo's federation answers, for any signed-in user, and the two changes that link a profile
// to its federation records. The fixture's "accounts" are athletes with nothing linked yet; its
// "resolve" names the FIS id the service finds for a user.
class FederationRoutes final : public DemoRoutes {
public:
    QString fixture() const override { return QStringLiteral("federation.json"); }

    void load(const QJsonObject& fixture, DemoState& state) override {
        // Kept whole for handle() and for the "resolve" table that resolveFis reads.
        data = fixture;
        for (const auto& value : fixture.value(QStringLiteral("accounts")).toArray()) {
            const auto user = value.toObject();
            const auto profile = user.value(QStringLiteral("profile")).toObject();
            const QString id = profile.value(QStringLiteral("user_id")).toString();
            const QString email = user.value(QStringLiteral("email")).toString();
            state.profiles.insert(id, profile);
            // Accounts are keyed by the lowercased email; the value holds the email as written,
            // the password and the profile's user id.
            state.accounts.insert(email.toLower(),
                                  {email, user.value(QStringLiteral("password")).toString(), id});
        }
    }

    std::optional<Reply> handle(const RecordedRequest& request, const QString&,
                                DemoState& state) override {
        // Records this fixture does not hold may be another family's (the team's).
        auto reply = federationRoute(request, data, state.dates);
        // Only a 404 steps aside, so another family may answer the same id; 400 and 405 answers
        // stand.
        if (reply && reply->status == 404)
            return std::nullopt;
        return reply;
    }

    std::optional<Reply> change(const QString& action, const QJsonObject& change,
                                const QString& userId, DemoState& state) override {
        if (action == u"resolveFis") {
            // A coach asks for one of the team's athletes; an athlete for themself.
            QString whom = change.value(QStringLiteral("athleteId")).toString();
            if (whom.isEmpty())
                whom = userId;
            const QString found =
                data.value(QStringLiteral("resolve")).toObject().value(whom).toString();
            // For an id with no stored profile, the profile written below holds only fis_id.
            if (found.isEmpty())
                return failure(404, QStringLiteral("No FIS record matches this profile."));
            auto profile = state.profiles.value(whom);
            profile.insert(QStringLiteral("fis_id"), found);
            state.profiles.insert(whom, profile);
            return demo::ok();
        }
        if (action == u"linkFisi") {
            const auto code = change.value(QStringLiteral("fisiCode"));
            // Any string is taken as sent, an empty one included, and is stored on the caller's
            // own profile.
            if (!code.isString())
                return failure(400, QStringLiteral("A FISI athlete code is required."));
            auto profile = state.profiles.value(userId);
            profile.insert(QStringLiteral("fisi_code"), code);
            state.profiles.insert(userId, profile);
            return demo::ok();
        }
        return std::nullopt;
    }

private:
    QJsonObject data;
};

} // namespace

KESTRIN_DEMO_ROUTES(FederationRoutes)

} // namespace kestrin::test
