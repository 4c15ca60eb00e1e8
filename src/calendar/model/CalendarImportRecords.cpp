/*
 * Describes each import record for JSON decoding as a table that pairs member names with member
 * pointers, and the decoder macro at the end turns each table into the json::Decoder functions
 * declared with the records. It also builds the commit form of a race row by hand and compares
 * rows field by field under canonical Unicode equivalence.
 */
#include "calendar/model/CalendarImportRecords.h"

#include <QJsonArray>

namespace kestrin {

namespace {

using json::field;

using ImportTeam = CalendarImportContext::Team;
using ImportMember = CalendarImportContext::Member;
using ImportEntry = CalendarImportContext::Entry;

// The decoders read exactly the members listed in these tables, so a record member left out of a
// table is never decoded.
const auto importRaceFields = std::make_tuple(
    field("key", &CalendarImportRace::key), field("title", &CalendarImportRace::title),
    field("date", &CalendarImportRace::date), field("endDate", &CalendarImportRace::endDate),
    field("time", &CalendarImportRace::time), field("location", &CalendarImportRace::location),
    field("notes", &CalendarImportRace::notes), field("source", &CalendarImportRace::source),
    field("warnings", &CalendarImportRace::warnings));

const auto importPreviewFields =
    std::make_tuple(field("rows", &CalendarDocumentPreview::rows),
                    field("warnings", &CalendarDocumentPreview::warnings),
                    field("sourceName", &CalendarDocumentPreview::sourceName),
                    field("season", &CalendarDocumentPreview::season),
                    field("timeZone", &CalendarDocumentPreview::timeZone));

const auto importTeamFields =
    std::make_tuple(field("id", &ImportTeam::id), field("name", &ImportTeam::name));

const auto importMemberFields =
    std::make_tuple(field("id", &ImportMember::id), field("name", &ImportMember::name),
                    field("category", &ImportMember::category), field("role", &ImportMember::role));

const auto importEntryFields = std::make_tuple(
    field("id", &ImportEntry::id), field("sourceName", &ImportEntry::sourceName),
    field("eventCount", &ImportEntry::eventCount), field("createdAt", &ImportEntry::createdAt));

const auto importContextFields = std::make_tuple(field("team", &CalendarImportContext::team),
                                                 field("members", &CalendarImportContext::members),
                                                 field("imports", &CalendarImportContext::imports));

const auto importResultFields = std::make_tuple(field("added", &CalendarImportResult::added),
                                                field("skipped", &CalendarImportResult::skipped),
                                                field("importId", &CalendarImportResult::importId));

// Plain equality is tried first; only texts that differ are normalised to form D, where a
// precomposed letter and the letter followed by a combining mark compare equal.
bool importEquivalent(const QString& a, const QString& b) {
    return a == b ||
           a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

} // namespace

// Written by hand rather than from importRaceFields; warnings become a JSON array of strings.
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

// Warnings are compared pairwise in order after the size check, so the same warnings in another
// order count as different.
bool operator==(const CalendarImportRace& a, const CalendarImportRace& b) {
    if (a.warnings.size() != b.warnings.size())
        return false;
    for (qsizetype i = 0; i < a.warnings.size(); ++i) {
        if (!importEquivalent(a.warnings.at(i), b.warnings.at(i)))
            return false;
    }
    return importEquivalent(a.key, b.key) && importEquivalent(a.title, b.title) &&
           importEquivalent(a.date, b.date) && importEquivalent(a.endDate, b.endDate) &&
           importEquivalent(a.time, b.time) && importEquivalent(a.location, b.location) &&
           importEquivalent(a.notes, b.notes) && importEquivalent(a.source, b.source);
}

// Each line produces decode and read for one record from its field table.
KESTRIN_RECORD_DECODER(CalendarImportRace, importRaceFields)
KESTRIN_RECORD_DECODER(CalendarDocumentPreview, importPreviewFields)
KESTRIN_RECORD_DECODER(CalendarImportContext::Team, importTeamFields)
KESTRIN_RECORD_DECODER(CalendarImportContext::Member, importMemberFields)
KESTRIN_RECORD_DECODER(CalendarImportContext::Entry, importEntryFields)
KESTRIN_RECORD_DECODER(CalendarImportContext, importContextFields)
KESTRIN_RECORD_DECODER(CalendarImportResult, importResultFields)

} // namespace kestrin
