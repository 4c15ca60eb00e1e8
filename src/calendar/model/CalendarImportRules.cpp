/*
 * Reads a chosen document under a size limit and turns it into the Base64 document that a preview
 * sends. The read runs either on the calling thread or on a Qt Concurrent worker that a coroutine
 * awaits. Failures come back as English message text in the result, not as exceptions. The file
 * also splits the review's search text into lower-case words, filters rows by inclusive text date
 * bounds and by those words, and picks the season a sheet starts with from a date.
 */
#include "calendar/model/CalendarImportRules.h"

#include "client/TextKey.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace kestrin {

namespace {

// Both messages are kept as UTF-8 byte strings and are converted with fromUtf8 at each return that
// uses them.
const char* const importRulesTooLarge = LKey("Choose a file up to 5 MB.");
const char* const importRulesUnreadable = LKey("The document could not be read.");

} // namespace

// Each read asks for at most limit + 1 minus what is held, so the total never passes limit + 1,
// and an empty chunk stops the loop. With limit 5, a 7-byte device gives 6 bytes and then none; a
// 5-byte device gives its 5 bytes.
std::optional<QByteArray> readAtMost(QIODevice& device, qint64 limit) {
    QByteArray bytes;
    while (bytes.size() <= limit) {
        const QByteArray chunk = device.read(limit + 1 - bytes.size());
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

CalendarDocumentRead readCalendarDocument(const QString& path, qint64 limit) {
    const QFileInfo info(path);
    // A missing path or a non-file gets -1, so the single bound test below rejects it together
    // with empty and oversized files.
    const qint64 size = info.exists() && info.isFile() ? info.size() : -1;
    if (size < 1 || size > limit)
        return {std::nullopt, QString::fromUtf8(importRulesTooLarge)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QString::fromUtf8(importRulesUnreadable)};
    const auto bytes = readAtMost(file, limit);
    // A read error ends readAtMost's loop just as the end of the file does, so the file's error
    // state is checked on its own here.
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, QString::fromUtf8(importRulesUnreadable)};
    // The file changed size since it was checked.
    if (!bytes || bytes->isEmpty())
        return {std::nullopt, QString::fromUtf8(importRulesTooLarge)};
    // Only the file name, without its directory, travels with the content.
    return {CalendarDocument{info.fileName(), bytes->toBase64()}, QString()};
}

QCoro::Task<CalendarDocumentRead> readCalendarDocumentAside(QString path, qint64 limit) {
    // A named future and a plain function, as GCC 12 needs.
    QFuture<CalendarDocumentRead> reading = QtConcurrent::run(&readCalendarDocument, path, limit);
    // QtConcurrent::run without a pool runs on the global thread pool; the coroutine resumes when
    // the future finishes.
    co_return co_await reading;
}

// Splits at any character that QChar::isSpace accepts, so "  Spring  Race " gives ["spring",
// "race"].
QStringList calendarSearchWords(const QString& search) {
    QStringList words;
    QString word;
    for (const QChar c : search.toLower()) {
        if (c.isSpace()) {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

bool calendarImportRowMatches(const CalendarImportRace& row, const QStringList& words,
                              const QString& dateFrom, const QString& dateTo) {
    // Dates compare as text, so the bounds hold only when the row dates and the bounds share a
    // form that sorts like the dates it names, such as "2024-05-01".
    if (!dateFrom.isEmpty() && row.date < dateFrom)
        return false;
    if (!dateTo.isEmpty() && row.date > dateTo)
        return false;
    if (words.isEmpty())
        return true;
    // The fields are joined with spaces, and a word never holds a space, so no word can match
    // across two fields.
    const QString haystack =
        (row.title + u' ' + row.location + u' ' + row.notes + u' ' + row.source).toLower();
    for (const auto& word : words) {
        if (!haystack.contains(word))
            return false;
    }
    return true;
}

// A local date in March 2025 gives 2024, and one in July 2025 gives 2025.
int calendarImportSeason(const QDateTime& now) {
    const QDate today = now.toLocalTime().date();
    return today.month() < 7 ? today.year() - 1 : today.year();
}

} // namespace kestrin
