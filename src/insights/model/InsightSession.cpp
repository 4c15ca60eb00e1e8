/*
 * Builds the JSON decoders of the insight records from field tables and formats a lap's gap to the
 * benchmark. Each table maps JSON keys to members, and KESTRIN_RECORD_DECODER turns a table into
 * the Decoder of its type. Nested lists are read through the decoders of their element types, so a
 * session's laps and a lap's samples use the decoders defined here.
 */
#include "insights/model/InsightSession.h"

#include "client/NumberFormats.h"

#include <cmath>

namespace kestrin {

namespace {

using json::field;

const auto speedPointFields = std::make_tuple(field("seconds", &InsightSpeedPoint::seconds),
                                              field("kmh", &InsightSpeedPoint::kmh),
                                              field("latitude", &InsightSpeedPoint::latitude),
                                              field("longitude", &InsightSpeedPoint::longitude),
                                              field("accuracyM", &InsightSpeedPoint::accuracyM));

// speedSeries holds InsightSpeedPoint records, so a lap is decoded through the sample decoder
// built from speedPointFields.
const auto lapFields =
    std::make_tuple(field("lap", &InsightLap::lap), field("status", &InsightLap::status),
                    field("seconds", &InsightLap::seconds), field("gapPct", &InsightLap::gapPct),
                    field("speedSeries", &InsightLap::speedSeries),
                    field("routeDistanceM", &InsightLap::routeDistanceM),
                    field("averageSpeedKmh", &InsightLap::averageSpeedKmh),
                    field("maxSpeedKmh", &InsightLap::maxSpeedKmh));

// laps holds InsightLap records, read through the decoder built from lapFields.
const auto sessionFields = std::make_tuple(
    field("id", &InsightSession::id), field("date", &InsightSession::date),
    field("name", &InsightSession::name), field("discipline", &InsightSession::discipline),
    field("course", &InsightSession::course),
    field("startFinishDistanceM", &InsightSession::startFinishDistanceM),
    field("minutes", &InsightSession::minutes),
    field("benchmarkSeconds", &InsightSession::benchmarkSeconds),
    field("benchmarkScope", &InsightSession::benchmarkScope),
    field("participants", &InsightSession::participants), field("laps", &InsightSession::laps),
    field("meanGapPct", &InsightSession::meanGapPct),
    field("lapVariationPct", &InsightSession::lapVariationPct),
    field("speedVariationPct", &InsightSession::speedVariationPct),
    field("averageSpeedKmh", &InsightSession::averageSpeedKmh),
    field("maxSpeedKmh", &InsightSession::maxSpeedKmh));

const auto monthFields = std::make_tuple(
    field("month", &InsightMonth::month), field("sessions", &InsightMonth::sessions),
    field("days", &InsightMonth::days), field("minutes", &InsightMonth::minutes),
    field("partial", &InsightMonth::partial));

const auto guideFields =
    std::make_tuple(field("id", &InsightGuide::id), field("title", &InsightGuide::title),
                    field("body", &InsightGuide::body), field("source", &InsightGuide::source),
                    field("url", &InsightGuide::url));

} // namespace

// Each line defines the decode and read functions declared in the header, one record type per
// line.
KESTRIN_RECORD_DECODER(InsightSpeedPoint, speedPointFields)
KESTRIN_RECORD_DECODER(InsightLap, lapFields)
KESTRIN_RECORD_DECODER(InsightSession, sessionFields)
KESTRIN_RECORD_DECODER(InsightMonth, monthFields)
KESTRIN_RECORD_DECODER(InsightGuide, guideFields)

QString insightGapText(std::optional<double> gapPct, const QLocale& locale) {
    // No gap, for example a lap without a time against the benchmark, gives a dash.
    if (!gapPct)
        return QStringLiteral("—");
    // The sign comes from the value ("%+.2f%%"): a fixed "+" before "%.2f" printed "+-1.50%".
    // A zero, also a negative zero, reads "+0.00%".
    const double value = *gapPct == 0 ? 0.0 : *gapPct;
    // For example, 2.5 gives "+" and "2.50", so "+2.50%". For -1.5 the sign bit is set, no "+" is
    // added, and decimal supplies the minus: "-1.50%".
    return (std::signbit(value) ? QString() : QStringLiteral("+")) + decimal(value, 2, locale) +
           u'%';
}

} // namespace kestrin
