#pragma once

#include "client/Json.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kestrin {

// The records of "/api/calendar/import". Field names are the JSON member names; std::optional
// fields are optional (missing or null: none), all others required.

// One race row that the service proposes from a document; identified by `key`. Sent back with
// the user's edits in a commit.
struct CalendarImportRace {
    QString key;
    QString title;
    QString date;    // first day, "YYYY-MM-DD"
    QString endDate; // last day, may be empty
    QString time;    // "HH:mm", empty for an all-day event
    QString location;
    QString notes;
    QString source; // where the row came from
    QList<QString> warnings;

    // The request form: exactly the nine members, empty texts as empty strings.
    QJsonObject payload() const;

    // All nine fields equal, texts compared under canonical equivalence (a precomposed "é"
    // equals "e" with a combining accent).
    friend bool operator==(const CalendarImportRace& a, const CalendarImportRace& b);
};

// The service's reading of one document.
struct CalendarDocumentPreview {
    QList<CalendarImportRace> rows;
    QList<QString> warnings; // about the document as a whole
    QString sourceName;      // sent back unchanged in the commit
    qint64 season = 0;
    QString timeZone;

    friend bool operator==(const CalendarDocumentPreview&,
                           const CalendarDocumentPreview&) = default;
};

// The user's team, the members who can receive a team import and the earlier imports.
struct CalendarImportContext {
    struct Team {
        QString id;
        QString name;
        friend bool operator==(const Team&, const Team&) = default;
    };
    struct Member {
        QString id;
        QString name;
        QString category; // may be empty: the role is shown then
        QString role;
        friend bool operator==(const Member&, const Member&) = default;
    };
    struct Entry {
        QString id; // sent as "importId" to remove the import
        QString sourceName;
        qint64 eventCount = 0;
        double createdAt = 0;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    std::optional<Team> team; // none: only the personal calendar can be chosen
    QList<Member> members;
    QList<Entry> imports;

    friend bool operator==(const CalendarImportContext&, const CalendarImportContext&) = default;
};

// The answer to a commit.
struct CalendarImportResult {
    qint64 added = 0;
    qint64 skipped = 0; // duplicates
    std::optional<QString> importId;

    friend bool operator==(const CalendarImportResult&, const CalendarImportResult&) = default;
};

template <> struct json::Decoder<CalendarImportRace> {
    static CalendarImportRace decode(const QJsonValue& value);
    static CalendarImportRace read(json::Reader& reader);
};
template <> struct json::Decoder<CalendarDocumentPreview> {
    static CalendarDocumentPreview decode(const QJsonValue& value);
    static CalendarDocumentPreview read(json::Reader& reader);
};
template <> struct json::Decoder<CalendarImportContext::Team> {
    static CalendarImportContext::Team decode(const QJsonValue& value);
    static CalendarImportContext::Team read(json::Reader& reader);
};
template <> struct json::Decoder<CalendarImportContext::Member> {
    static CalendarImportContext::Member decode(const QJsonValue& value);
    static CalendarImportContext::Member read(json::Reader& reader);
};
template <> struct json::Decoder<CalendarImportContext::Entry> {
    static CalendarImportContext::Entry decode(const QJsonValue& value);
    static CalendarImportContext::Entry read(json::Reader& reader);
};
template <> struct json::Decoder<CalendarImportContext> {
    static CalendarImportContext decode(const QJsonValue& value);
    static CalendarImportContext read(json::Reader& reader);
};
template <> struct json::Decoder<CalendarImportResult> {
    static CalendarImportResult decode(const QJsonValue& value);
    static CalendarImportResult read(json::Reader& reader);
};

} // namespace kestrin
