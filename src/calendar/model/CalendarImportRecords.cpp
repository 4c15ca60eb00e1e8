#include "calendar/model/CalendarImportRecords.h"

#include <QJsonArray>

namespace kestrin {

namespace {

using json::field;

using Team = CalendarImportContext::Team;
using Member = CalendarImportContext::Member;
using Entry = CalendarImportContext::Entry;

const auto raceFields = std::make_tuple(
    field("key", &CalendarImportRace::key), field("title", &CalendarImportRace::title),
    field("date", &CalendarImportRace::date), field("endDate", &CalendarImportRace::endDate),
    field("time", &CalendarImportRace::time), field("location", &CalendarImportRace::location),
    field("notes", &CalendarImportRace::notes), field("source", &CalendarImportRace::source),
    field("warnings", &CalendarImportRace::warnings));

const auto previewFields =
    std::make_tuple(field("rows", &CalendarDocumentPreview::rows),
                    field("warnings", &CalendarDocumentPreview::warnings),
                    field("sourceName", &CalendarDocumentPreview::sourceName),
                    field("season", &CalendarDocumentPreview::season),
                    field("timeZone", &CalendarDocumentPreview::timeZone));

const auto teamFields = std::make_tuple(field("id", &Team::id), field("name", &Team::name));

const auto memberFields =
    std::make_tuple(field("id", &Member::id), field("name", &Member::name),
                    field("category", &Member::category), field("role", &Member::role));

const auto entryFields =
    std::make_tuple(field("id", &Entry::id), field("sourceName", &Entry::sourceName),
                    field("eventCount", &Entry::eventCount), field("createdAt", &Entry::createdAt));

const auto contextFields = std::make_tuple(field("team", &CalendarImportContext::team),
                                           field("members", &CalendarImportContext::members),
                                           field("imports", &CalendarImportContext::imports));

const auto resultFields = std::make_tuple(field("added", &CalendarImportResult::added),
                                          field("skipped", &CalendarImportResult::skipped),
                                          field("importId", &CalendarImportResult::importId));

bool equivalent(const QString& a, const QString& b) {
    return a == b ||
           a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

} // namespace

QJsonObject CalendarImportRace::payload() const {
    return QJsonObject{
        {QStringLiteral("key"), key},
        {QStringLiteral("title"), title},
        {QStringLiteral("date"), date},
        {QStringLiteral("endDate"), endDate},
        {QStringLiteral("time"), time},
        {QStringLiteral("location"), location},
        {QStringLiteral("notes"), notes},
        {QStringLiteral("source"), source},
        {QStringLiteral("warnings"), QJsonArray::fromStringList(warnings)},
    };
}

bool operator==(const CalendarImportRace& a, const CalendarImportRace& b) {
    if (a.warnings.size() != b.warnings.size())
        return false;
    for (qsizetype i = 0; i < a.warnings.size(); ++i) {
        if (!equivalent(a.warnings.at(i), b.warnings.at(i)))
            return false;
    }
    return equivalent(a.key, b.key) && equivalent(a.title, b.title) && equivalent(a.date, b.date) &&
           equivalent(a.endDate, b.endDate) && equivalent(a.time, b.time) &&
           equivalent(a.location, b.location) && equivalent(a.notes, b.notes) &&
           equivalent(a.source, b.source);
}

KESTRIN_RECORD_DECODER(CalendarImportRace, raceFields)
KESTRIN_RECORD_DECODER(CalendarDocumentPreview, previewFields)
KESTRIN_RECORD_DECODER(CalendarImportContext::Team, teamFields)
KESTRIN_RECORD_DECODER(CalendarImportContext::Member, memberFields)
KESTRIN_RECORD_DECODER(CalendarImportContext::Entry, entryFields)
KESTRIN_RECORD_DECODER(CalendarImportContext, contextFields)
KESTRIN_RECORD_DECODER(CalendarImportResult, resultFields)

} // namespace kestrin
