/*
 * Builds deterministic JSON bodies of a team leader's workspace for the benchmarks. A Generator
 * seeded with a fixed number draws every id, name, date and count from one QRandomGenerator
 * stream, so a seed yields the same values as long as the calls come in the same order. head()
 * assembles everything except the recordings. page() serializes that head, splices a "recordings"
 * object into it and fills it with generated recordings until the next one would pass the byte
 * budget. workspacePage() makes one such page. workspacePages() makes a chain: the first page
 * carries the full head, and later pages carry only the user id, empty lists and paging state.
 */
#include "WorkspaceGenerator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace kestrin::bench {

using namespace Qt::StringLiterals;

namespace {

const QStringList firstNames = {u"Sofia"_s,  u"Giulia"_s, u"Lukas"_s, u"Anna"_s,   u"Marco"_s,
                                u"Chiara"_s, u"Elias"_s,  u"Marie"_s, u"Matteo"_s, u"Lena"_s};
const QStringList lastNames = {u"Rossi"_s,   u"Gruber"_s, u"Bianchi"_s, u"Moser"_s,
                               u"Ferrari"_s, u"Hofer"_s,  u"Dubois"_s,  u"Colombo"_s};
const QStringList venues = {u"Bormio"_s,        u"Livigno"_s,   u"Solden"_s,     u"Cervinia"_s,
                            u"Passo Stelvio"_s, u"Hintertux"_s, u"Val Senales"_s};
const QStringList disciplines = {u"Slalom"_s, u"Giant slalom"_s, u"Super-G"_s, u"Downhill"_s};
const QStringList categories = {u"Super Baby"_s, u"Baby"_s,    u"Cuccioli"_s, u"Ragazzi"_s,
                                u"Allievi"_s,    u"Giovani"_s, u"Senior"_s};
// Sent unchanged as history.scope on every page of workspacePages().
const QString scope = u"5f0c2a9e7b3d4c1a8e6f9b2d0a7c3e5f1b8d4a6c2e9f7b0d3a5c8e1f6b4d2a90"_s;

// No whitespace is written, so the sizes page() adds up are the sizes of the text it emits.
QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

class Generator {
public:
    explicit Generator(quint32 seed) : random(seed) {}

    // Sixteen zero-padded hex digits from a 64-bit draw, a dash, then four hex digits from the low
    // 16 bits of a 32-bit draw, so every id is 21 characters long. For example, a second draw of
    // 0x12345678 ends the id in "-5678".
    QString id() {
        return QStringLiteral("%1-%2")
            .arg(random.generate64(), 16, 16, QLatin1Char('0'))
            .arg(random.generate() & 0xffff, 4, 16, QLatin1Char('0'));
    }
    // Draws one index uniformly from [0, size) of the list.
    template <class T> const T& pick(const QList<T>& list) {
        return list[random.bounded(qsizetype(list.size()))];
    }
    QString name() { return QString(pick(firstNames) + u' ' + pick(lastNames)); }
    // A date from 1 July of `year` up to 364 days later, in ISO form. With 2024, a draw of 183
    // gives 2024-12-31.
    QString day(int year) {
        const QDate start(year, 7, 1);
        return start.addDays(random.bounded(365)).toString(Qt::ISODate);
    }

    // birth_date comes from three draws into a fixed pattern: year 2005–2014, month 01–09, day
    // 10–19. Draws 3, 4 and 7 give 2008-05-17. birth_year is a separate draw, so the two need not
    // agree.
    QJsonObject profile(const QString& userId, const QString& requested, const QString& role) {
        return {{u"user_id"_s, userId},
                {u"name"_s, name()},
                {u"requested_role"_s, requested},
                {u"role"_s, role},
                {u"nation"_s, u"ITA"_s},
                {u"birth_date"_s, QStringLiteral("20%1-0%2-1%3")
                                      .arg(5 + random.bounded(10), 2, 10, QLatin1Char('0'))
                                      .arg(1 + random.bounded(9))
                                      .arg(random.bounded(10))},
                {u"category"_s, random.bounded(2) ? u"Women"_s : u"Men"_s},
                {u"competition_category"_s, pick(categories)},
                {u"fis_id"_s, QString::number(6000000 + random.bounded(999999))},
                {u"bio"_s, u"Technical skier, focused on gates and consistency."_s},
                {u"teammates_allowed"_s, true},
                {u"birth_year"_s, 2005 + random.bounded(10)}};
    }

    QJsonObject recording() {
        QJsonArray laps;
        // Between 4 and 12 laps. About one lap in twelve is a DNF with no time; the rest get a
        // time from 4500 up to 8999.99, with two decimals.
        const int count = 4 + random.bounded(9);
        for (int i = 0; i < count; ++i) {
            if (random.bounded(12) == 0)
                laps.append(QJsonObject{{u"status"_s, u"DNF"_s}});
            else
                laps.append(QJsonObject{
                    {u"time"_s, 4500 + random.bounded(4500) + random.bounded(100) / 100.0},
                    {u"status"_s, u"Finished"_s}});
        }
        // The discipline in the name and `discipline` are separate picks, as are `venue` and
        // `course`, so one recording may name two different disciplines or venues.
        return {{u"id"_s, id()},
                {u"name"_s, QString(pick(disciplines) + u" training"_s)},
                {u"date"_s, day(2020 + random.bounded(5))},
                {u"discipline"_s, pick(disciplines)},
                {u"venue"_s, pick(venues)},
                {u"minutes"_s, 30 + random.bounded(150) + random.bounded(10) / 10.0},
                {u"laps"_s, laps},
                {u"source"_s, random.bounded(3) ? u"phone-gps"_s : u"simulation"_s},
                {u"block"_s, u"Winter"_s},
                {u"course"_s, QString(pick(venues) + u" race course"_s)},
                {u"algorithmVersion"_s, u"2.4.1"_s}};
    }

    QJsonObject plan(const QStringList& athletes) {
        QJsonArray assigned;
        QJsonArray applied;
        // Each athlete is assigned with chance one in three and, once assigned, confirmed with
        // chance one half. Of 60 athletes, about 20 are assigned and about 10 confirmed; the two
        // counts below are the sizes of these arrays.
        for (const auto& athlete : athletes) {
            if (random.bounded(3) == 0) {
                assigned.append(athlete);
                if (random.bounded(2))
                    applied.append(athlete);
            }
        }
        // The start time falls between 07:00 and 16:30 in half-hour steps: draws 3 and 1 give
        // "10:30".
        return {{u"updatedAt"_s, 1.7e12 + random.bounded(1'000'000'000)},
                {u"canManage"_s, true},
                {u"timeZone"_s, u"Europe/Rome"_s},
                {u"id"_s, id()},
                {u"name"_s, QString(pick(disciplines) + u" gates"_s)},
                {u"date"_s, day(2024)},
                {u"time"_s, QStringLiteral("%1:%2")
                                .arg(7 + random.bounded(10), 2, 10, QLatin1Char('0'))
                                .arg(random.bounded(2) * 30, 2, 10, QLatin1Char('0'))},
                {u"venue"_s, pick(venues)},
                {u"discipline"_s, pick(disciplines)},
                {u"athletes"_s, assigned},
                {u"applied"_s, applied},
                {u"focus"_s, u"Edge angles and line"_s},
                {u"categories"_s, QJsonArray{pick(categories)}},
                {u"assignedCount"_s, assigned.size()},
                {u"confirmedCount"_s, applied.size()},
                {u"block"_s, u"Winter"_s}};
    }

    // The workspace members other than recordings, with `athletes` athlete ids.
    QJsonObject head(const QStringList& athletes, const QString& userId) {
        QJsonArray members;
        for (const auto& athlete : athletes)
            members.append(profile(athlete, u"athlete"_s, u"athlete"_s));
        // Fixed counts of 300 sessions and 200 notes, whatever the athlete count. Each plan draws
        // once per athlete, and about half the notes get a video link while the rest get an empty
        // string.
        QJsonArray sessions;
        for (int i = 0; i < 300; ++i)
            sessions.append(plan(athletes));
        QJsonArray notes;
        for (int i = 0; i < 200; ++i)
            notes.append(QJsonObject{
                {u"author_id"_s, userId},
                {u"athlete_id"_s, pick(athletes)},
                {u"session_id"_s, id()},
                {u"body"_s, u"Keep the upper body quiet through the turn."_s},
                {u"video_url"_s,
                 random.bounded(2) ? QString(u"https://video.example/v/"_s + id()) : QString()}});
        QJsonArray candidates;
        for (const auto& athlete : athletes)
            candidates.append(QJsonObject{
                {u"id"_s, athlete}, {u"name"_s, name()}, {u"category"_s, pick(categories)}});
        const QJsonObject period{{u"name"_s, u"Winter"_s},
                                 {u"start"_s, u"2024-12-01"_s},
                                 {u"end"_s, u"2025-03-31"_s},
                                 {u"criteria"_s, u"Racing season"_s}};
        // The visibility group lists the first five athlete ids, or all of them if there are
        // fewer. The leader's own profile is requested as "team" and holds the role "leader".
        return {{u"teammateVisibilityCandidates"_s, candidates},
                {u"teammateVisibilityGroups"_s,
                 QJsonArray{
                     QJsonObject{{u"id"_s, id()},
                                 {u"teamId"_s, u"team-1"_s},
                                 {u"grantedBy"_s, userId},
                                 {u"startsAt"_s, 1.7e12},
                                 {u"endsAt"_s, 1.8e12},
                                 {u"athleteIds"_s, QJsonArray::fromStringList(athletes.mid(0, 5))},
                                 {u"active"_s, true}}}},
                {u"userId"_s, userId},
                {u"syncedAt"_s, u"2025-01-10T08:00:00.000Z"_s},
                {u"profile"_s, profile(userId, u"team"_s, u"leader"_s)},
                {u"team"_s, QJsonObject{{u"id"_s, u"team-1"_s},
                                        {u"name"_s, u"Sci Club Alta Valtellina"_s},
                                        {u"location"_s, u"Bormio"_s},
                                        {u"periods"_s, QJsonArray{period}}}},
                {u"members"_s, members},
                {u"sessions"_s, sessions},
                {u"joinRequests"_s, QJsonArray{QJsonObject{{u"id"_s, id()},
                                                           {u"name"_s, name()},
                                                           {u"role"_s, u"athlete"_s},
                                                           {u"category"_s, u"Allievi"_s},
                                                           {u"status"_s, u"pending"_s}}}},
                {u"notes"_s, notes},
                {u"teammatesAllowed"_s, true}};
    }

    // A page: the head's members (or empty lists), then recordings up to `bytes` in total.
    QByteArray page(const QJsonObject& head, const QStringList& athletes, qint64 bytes,
                    qint64* recordings) {
        // Compact output ends with the object's closing brace. Dropping it lets "recordings"
        // follow as one more member of the head.
        QByteArray start = compact(head);
        start.chop(1); // the closing brace
        start += ",\"recordings\":{";
        // Recordings go round the athletes; each athlete's list is written at the end.
        QList<QByteArrayList> lists(athletes.size());
        // `size` is an upper bound on the final body: the head, the two closing braces, and per
        // athlete its quoted id, colon, brackets and comma. With 21-character ids that is 27 bytes
        // each, or 1620 bytes for 60 athletes. A comma is also counted for every recording,
        // including the last of each list, so the body ends up a few bytes under the bound.
        qint64 size = start.size() + 2; // "}}"
        for (const auto& athlete : athletes)
            size += athlete.size() + 6; // "id":[],
        qint64 count = 0;
        // The k-th recording goes to athlete k mod count. The loop stops at the first recording
        // that would cross `bytes` and tries no smaller one, so a budget below the head's own size
        // yields zero recordings.
        for (qsizetype i = 0;; i = (i + 1) % athletes.size()) {
            const QByteArray item = compact(recording());
            if (size + item.size() + 1 > bytes)
                break;
            size += item.size() + 1;
            lists[i].append(item);
            ++count;
        }
        QByteArray body = start;
        // Reserving the bound avoids regrowth while the lists are joined.
        body.reserve(size);
        for (qsizetype i = 0; i < athletes.size(); ++i) {
            if (i > 0)
                body += ',';
            // Every athlete key is written, even with an empty list, which matches the six bytes
            // counted for each in advance.
            body += '"' + athletes[i].toUtf8() + "\":[" + lists[i].join(',') + ']';
        }
        body += "}}";
        if (recordings)
            *recordings = count;
        return body;
    }

    // The one stream every value comes from. Adding, removing or reordering a draw anywhere
    // changes everything generated after it.
    QRandomGenerator random;
};

// The athlete ids are the first values drawn from each seeded stream.
QStringList athleteIds(Generator& generator, int count) {
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << generator.id();
    return ids;
}

} // namespace

QByteArray workspacePage(qint64 bytes, qint64* recordings) {
    // A fixed seed, so the same budget always gives the same bytes and the same recording count.
    Generator generator(2025);
    const QStringList athletes = athleteIds(generator, 60);
    const QJsonObject head = generator.head(athletes, generator.id());
    return generator.page(head, athletes, bytes, recordings);
}

GeneratedPages workspacePages(int pages, qint64 bytesPerPage) {
    // A different seed from workspacePage(), so the paged workspace is not a copy of the single
    // page.
    Generator generator(2026);
    const QStringList athletes = athleteIds(generator, 60);
    const QString userId = generator.id();
    const QJsonObject head = generator.head(athletes, userId);
    // Pages after the first send only the user id with empty members and sessions, so the full
    // head goes out once.
    const QJsonObject later{
        {u"userId"_s, userId}, {u"members"_s, QJsonArray()}, {u"sessions"_s, QJsonArray()}};
    GeneratedPages result;
    for (int n = 1; n <= pages; ++n) {
        // Page n answers the path that page n−1 names in history.next. With 3 pages the paths are
        // "…history=1", "…page-2" and "…page-3". Page 3 has complete set to true and no next.
        const QByteArray path =
            n == 1 ? QByteArray("/api/workspace?history=1")
                   : "/api/workspace?history=1&historyCursor=page-" + QByteArray::number(n);
        QJsonObject history{{u"complete"_s, n == pages}, {u"scope"_s, scope}};
        if (n < pages)
            history[u"next"_s] =
                QStringLiteral("/api/workspace?history=1&historyCursor=page-%1").arg(n + 1);
        QJsonObject pageHead = n == 1 ? head : later;
        pageHead[u"history"_s] = history;
        qint64 count = 0;
        // The generator keeps running across pages, so each page holds fresh recordings, and every
        // page's count adds into result.recordings.
        result.bodies << generator.page(pageHead, athletes, bytesPerPage, &count);
        result.paths << path;
        result.recordings += count;
    }
    return result;
}

} // namespace kestrin::bench
