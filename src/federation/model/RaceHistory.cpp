#include "federation/model/RaceHistory.h"

#include "client/TextKey.h"

#include <QUrl>

#include <limits>

namespace kestrin {

namespace {

constexpr qint64 cursorLimit = 5000;
// However the cursors move, one history takes at most this many pages (as the workspace load).
constexpr int pageLimit = 1000;

const char* const competitionsChecked = LKey("competitions checked");
const char* const pagesUnavailable = LKey("result pages unavailable; history may be incomplete.");
const char* const resultsLoaded = LKey("Available published results loaded.");
const char* const notConfirmed =
    LKey("Some saved results have not been confirmed current. Retry this season.");
const char* const loadingHistory = LKey("Loading history…");
const char* const notRechecked =
    LKey("saved results have not yet been rechecked and may have changed.");

// Counts from the service may be anything a 64-bit integer holds: add without wrapping.
qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

} // namespace

QString raceHistoryPath(const QString& source, const QString& id, qint64 seasonEnd, qint64 cursor,
                        qint64 raceCursor) {
    QString path = QStringLiteral("/api/") + source.toLower() + QStringLiteral("?athlete=") +
                   QString::fromLatin1(QUrl::toPercentEncoding(id)) + QStringLiteral("&season=") +
                   QString::number(seasonEnd);
    if (source == u"FISI")
        path += QStringLiteral("&history=1&cursor=") + QString::number(cursor) +
                QStringLiteral("&raceCursor=") + QString::number(raceCursor);
    return path;
}

QString fisPointsPath(const QString& fisId) {
    const QByteArray encoded = QUrl::toPercentEncoding(fisId, {}, QByteArrayLiteral("-._~"));
    return QStringLiteral("/api/fis?athlete=") + QString::fromLatin1(encoded) +
           QStringLiteral("&points=true");
}

QString raceHistoryCoverage(const FederationResults& page, qint64 unavailable,
                            const TextTranslation& translate) {
    const auto t = [&](const char* text) {
        return translate(QString::fromUtf8(text));
    };
    const QString separator = QStringLiteral(" \u00B7 ");
    QString line = QStringLiteral("FISI") + separator + QString::number(page.checked.value_or(0)) +
                   u'/' + QString::number(page.total.value_or(0)) + u' ' + t(competitionsChecked) +
                   separator;
    if (unavailable >= 1)
        line += QString::number(unavailable) + u' ' + t(pagesUnavailable);
    else if (!page.nextCursor)
        line += t(page.complete == false ? notConfirmed : resultsLoaded);
    else
        line += t(loadingHistory);
    if (page.unverifiedRaceIds && !page.unverifiedRaceIds->isEmpty())
        line +=
            separator + QString::number(page.unverifiedRaceIds->size()) + u' ' + t(notRechecked);
    return line;
}

std::optional<QString> raceHistoryCoverageLine(const FederationResults& page,
                                               const TextTranslation& translate) {
    if (page.unavailableSoFar)
        return raceHistoryCoverage(page, *page.unavailableSoFar, translate);
    return page.coverage;
}

QCoro::Task<FederationResults> fetchRaceHistory(API& api, QString source, QString id,
                                                qint64 seasonEnd, RaceHistoryProgress progress,
                                                TextTranslation translate, CancelToken token) {
    token.throwIfCancelled();
    const bool paged = source == u"FISI";
    QList<FederationRace> races;
    qint64 unavailableSoFar = 0;
    qint64 cursor = 0;
    qint64 raceCursor = 0;
    for (int pages = 1;; ++pages) {
        // The page is merged where it was decoded, off the main thread. A named function: GCC
        // 12 mishandles lambda temporaries in co_await.
        std::function<FederationResults(FederationResults)> merge =
            [races](FederationResults answer) {
                QList<FederationRace> merged = mergeFederationRacePage(races, std::move(answer));
                answer.races = std::move(merged);
                return answer;
            };
        FederationResults page = co_await api.request<FederationResults>(
            raceHistoryPath(source, id, seasonEnd, cursor, raceCursor), std::nullopt, token,
            std::move(merge));
        const qint64 unavailable = page.unavailable.value_or(0);
        const qint64 running = page.cumulative.value_or(false)
                                   ? unavailable
                                   : saturatingAdd(unavailableSoFar, unavailable);
        if (paged) {
            page.coverage = raceHistoryCoverage(page, running, translate);
            page.unavailableSoFar = running;
        }
        if (progress)
            progress(page);
        if (!paged || !page.nextCursor)
            co_return page;

        const qint64 next = *page.nextCursor;
        const qint64 nextRace = page.nextRaceCursor.value_or(0);
        const bool advances = next > cursor || (next == cursor && nextRace > raceCursor);
        if (next > cursorLimit || !advances || pages >= pageLimit)
            throw APIError(502, raceHistoryStalled);
        token.throwIfCancelled();
        cursor = next;
        raceCursor = nextRace;
        unavailableSoFar = running;
        races = std::move(page.races);
    }
}

} // namespace kestrin
