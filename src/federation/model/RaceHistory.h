#pragma once

#include "client/API.h"
#include "federation/model/FederationRecords.h"
#include "platform/CancelToken.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace kestrin {

// Receives every merged page, on the main thread, before the pager asks for the next one.
using RaceHistoryProgress = std::function<void(const FederationResults&)>;
// Turns an English text into the interface language (the screens pass kestrin::L).
using TextTranslation = std::function<QString(const QString&)>;
// The noun after a count in the interface language: the translation of `one` or of `many`, as the
// language reads the count (the screens pass kestrin::countNoun).
using CountTranslation = std::function<QString(qint64 count, const char* one, const char* many)>;

// The request path of one results page: "/api/<source lower-cased>?athlete=<id>&season=<end>",
// for "FISI" followed by "&history=1&cursor=<c>&raceCursor=<r>". The id is percent-encoded with
// only ASCII letters, digits and "-._~" left as they are.
QString raceHistoryPath(const QString& source, const QString& id, qint64 seasonEnd, qint64 cursor,
                        qint64 raceCursor);

// The request path of a FIS athlete's published points lists: "/api/fis?athlete=<id>&points=true",
// the id percent-encoded with only ASCII letters and digits left as they are. Every caller of the
// points endpoint builds its path here.
QString fisPointsPath(const QString& fisId);

// The progress line of a FISI page, e.g. "FISI · 12/40 competitions checked · Loading history…".
// `unavailable` is the running count of unreadable result pages.
QString raceHistoryCoverage(const FederationResults& page, qint64 unavailable,
                            const TextTranslation& translate, const CountTranslation& counted);

// The coverage line of a page in the interface language of now: a FISI page's progress line is
// written again from its figures (so that it follows a language switch), any other page's line
// is the service's own.
std::optional<QString> raceHistoryCoverageLine(const FederationResults& page,
                                               const TextTranslation& translate,
                                               const CountTranslation& counted);

// The status that ends a FISI history whose cursors stop advancing, pass 5000, ask for more
// than 1,000 pages or bring more than 20,000 races.
inline const QString raceHistoryStalled =
    QStringLiteral("Race history did not advance. Please retry.");

// Loads one athlete's official results for the season ending in `seasonEnd`. "FIS" answers in one
// request; "FISI" is walked page by page with its two cursors, each page merged into the races so
// far (mergeFederationRacePage) and handed to `progress` with its coverage rewritten. Returns the
// last page with every merged race. Each page is folded into the races so far
// (foldFederationRacePage), so a page costs its own races, not the history's. Throws the
// client's errors unchanged, APIError 502 (raceHistoryStalled) when the cursors do not advance,
// the pages pass 1,000 or the races 20,000 (that page is not handed to `progress`), and
// CancellationError when `token` is cancelled (checked before every request). `api` must outlive
// the task.
QCoro::Task<FederationResults> fetchRaceHistory(API& api, QString source, QString id,
                                                qint64 seasonEnd, RaceHistoryProgress progress,
                                                TextTranslation translate, CancelToken token = {});

} // namespace kestrin
