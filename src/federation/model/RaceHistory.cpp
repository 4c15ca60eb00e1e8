#include "federation/model/RaceHistory.h"

#include "client/TextKey.h"

#include <QUrl>

#include <memory>
#include <utility>

#include <limits>

namespace kestrin {

namespace {

constexpr qint64 cursorLimit = 5000;
// However the cursors move, one history takes at most this many pages (as the workspace load),
// and holds at most this many races (a hundred times an athlete's busiest season): what one
// history costs in memory and in work per page is bounded, whatever the service sends.
constexpr int pageLimit = 1000;
constexpr qsizetype raceLimit = 20000;

const char* const competitionsChecked = LKey("competitions checked");
const char* const pageUnavailable = LKey("result page unavailable; history may be incomplete.");
const char* const pagesUnavailable = LKey("result pages unavailable; history may be incomplete.");
const char* const resultsLoaded = LKey("Available published results loaded.");
const char* const notConfirmed =
    LKey("Some saved results have not been confirmed current. Retry this season.");
const char* const loadingHistory = LKey("Loading history…");
const char* const oneNotRechecked =
    LKey("saved result has not yet been rechecked and may have changed.");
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
                            const TextTranslation& translate, const CountTranslation& counted) {
    const auto t = [&](const char* text) {
        return translate(QString::fromUtf8(text));
    };
    const QString separator = QStringLiteral(" \u00B7 ");
    QString line = QStringLiteral("FISI") + separator + QString::number(page.checked.value_or(0)) +
                   u'/' + QString::number(page.total.value_or(0)) + u' ' + t(competitionsChecked) +
                   separator;
    if (unavailable >= 1)
        line += QString::number(unavailable) + u' ' +
                counted(unavailable, pageUnavailable, pagesUnavailable);
    else if (!page.nextCursor)
        line += t(page.complete == false ? notConfirmed : resultsLoaded);
    else
        line += t(loadingHistory);
    if (page.unverifiedRaceIds && !page.unverifiedRaceIds->isEmpty()) {
        const qint64 unverified = page.unverifiedRaceIds->size();
        line += separator + QString::number(unverified) + u' ' +
                counted(unverified, oneNotRechecked, notRechecked);
    }
    return line;
}

std::optional<QString> raceHistoryCoverageLine(const FederationResults& page,
                                               const TextTranslation& translate,
                                               const CountTranslation& counted) {
    if (page.unavailableSoFar)
        return raceHistoryCoverage(page, *page.unavailableSoFar, translate, counted);
    return page.coverage;
}

QCoro::Task<FederationResults> fetchRaceHistory(API& api, QString source, QString id,
                                                qint64 seasonEnd, RaceHistoryProgress progress,
                                                TextTranslation translate, CancelToken token) {
    token.throwIfCancelled();
    const bool paged = source == u"FISI";
    QList<FederationRace> races;
    std::shared_ptr<const FederationRaceIndex> index; // of `races`
    // The races before the last page: the screens let go of them when the last page came, so
    // this is likely their last holder. Released by the next page's worker, a history of
    // thousands of races is not taken apart on the main thread after every page.
    QList<FederationRace> retired;
    qint64 unavailableSoFar = 0;
    qint64 cursor = 0;
    qint64 raceCursor = 0;
    // The line's counts (pages, races) are never none, and one and more read alike in every
    // language: the English word for the count, translated.
    const CountTranslation counted = [&translate](qint64 count, const char* one, const char* many) {
        return translate(QString::fromUtf8(countKey(count, one, many, u"en")));
    };
    for (int pages = 1;; ++pages) {
        // The page is folded into the races so far where it was decoded, off the main thread;
        // a history that would pass its bound keeps what it held and ends below. A named
        // function: GCC 12 mishandles lambda temporaries in co_await.
        auto tooLong = std::make_shared<bool>(false);
        std::function<FederationResults(FederationResults)> merge =
            [races, index, tooLong,
             retired = std::exchange(retired, {})](FederationResults answer) mutable {
                retired = {};
                auto [merged, mergedIndex] = foldFederationHistory(races, index, std::move(answer));
                *tooLong = merged.size() > raceLimit;
                if (!*tooLong) {
                    answer.races = std::move(merged);
                    answer.index = std::move(mergedIndex);
                }
                return answer;
            };
        FederationResults page = co_await api.request<FederationResults>(
            raceHistoryPath(source, id, seasonEnd, cursor, raceCursor), std::nullopt, token,
            std::move(merge));
        if (*tooLong)
            throw APIError(502, raceHistoryStalled);
        const qint64 unavailable = page.unavailable.value_or(0);
        const qint64 running = page.cumulative.value_or(false)
                                   ? unavailable
                                   : saturatingAdd(unavailableSoFar, unavailable);
        if (paged) {
            page.coverage = raceHistoryCoverage(page, running, translate, counted);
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
        retired = std::exchange(races, std::move(page.races));
        index = page.index;
    }
}

} // namespace kestrin
