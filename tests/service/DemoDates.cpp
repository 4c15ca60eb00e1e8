/*
 * Moves the dates in fixture JSON so that the demo's start falls in the fixtures' current week.
 * The constructor works out one shift in whole weeks from fixtureWeek() to the start's day. It
 * then derives the season and month shifts from the fixture day of the same weekday. moved() walks
 * a document recursively through object, value and text, and picks a rule from each key and each
 * string's shape. Objects keyed only by years go through refiled(), so that races land in the
 * season their moved date belongs to. Arrays drop recordings and results that would lie after the
 * start's day. Without a valid start, moved() returns the document unchanged.
 */
#include "DemoDates.h"

#include <QJsonArray>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace kestrin::test {

namespace {

// Milliseconds in a 24-hour day, used to move epoch-millisecond values by shiftDays whole days.
constexpr qint64 dayMs = 86'400'000;

// The season a day falls in, named by the year it starts in (July to June).
int seasonOf(const QDate& day) {
    // For example, 20 March 2027 gives 2026, and 1 July 2027 gives 2027.
    return day.month() >= 7 ? day.year() : day.year() - 1;
}

qint64 floorDivide(qint64 value, qint64 by) {
    // Rounds toward negative infinity, so a start before the fixture week still lands on a
    // whole-week shift. For example, -3 by 7 gives -((3 + 6) / 7) = -1, whereas plain division
    // would give 0.
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

bool isYear(const QString& text) {
    // Static, so the pattern is compiled once and shared by every call.
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}$"));
    return pattern.match(text).hasMatch();
}

// A moment at which something happened; the start and the end of an event are planned ones.
bool isHappening(const QString& key) {
    // Keys such as "updatedAt" or "fetchedAt" name past moments and get clamped to the start.
    // "startsAt" and "endsAt" are planned times and may lie after it.
    return key.endsWith(QLatin1String("At")) && key != u"startsAt" && key != u"endsAt";
}

bool isYearNumber(const QString& key) {
    return key == u"season" || key == u"birth_year" || key == u"birthYear";
}

const QString writtenDayFormat = QStringLiteral("d MMM yyyy"); // "13 Dec 2026"

// "2026/27" for the season that ends in 2027.
QString seasonLabel(int seasonEnd) {
    // For example, 2027 gives "2026/27", and 2100 gives "2099/00" because of the zero padding.
    return QStringLiteral("%1/%2").arg(seasonEnd - 1).arg(seasonEnd % 100, 2, 10, QLatin1Char('0'));
}

// The season's results with `races` in place of its own; a coverage line that counted the
// races it had ("12 FIS results published for 2025/26.") counts the ones it has now.
QJsonObject withRaces(QJsonObject results, const QJsonArray& races) {
    // The old count is the number of races the results hold now. The coverage line is rewritten
    // only when it begins with exactly that number and a space; otherwise it is kept as written.
    const QString before = QString::number(results.value(QLatin1String("races")).toArray().size());
    const QString coverage = results.value(QLatin1String("coverage")).toString();
    if (coverage.startsWith(before + u' '))
        results.insert(QLatin1String("coverage"),
                       QString::number(races.size()) + coverage.mid(before.size()));
    results.insert(QLatin1String("races"), races);
    return results;
}

} // namespace

DemoDates::DemoDates(const QDateTime& start) : start(start) {
    // Without a valid start, every shift stays zero.
    if (!start.isValid())
        return;
    const QDate today = start.date();
    // This gives a multiple of 7. For example, a start on Wednesday 16 December 2026 is 9 days
    // after the fixture Monday, so shiftDays = 7 and the fixture day is Wednesday 9 December.
    shiftDays = 7 * floorDivide(fixtureWeek().daysTo(today), 7);
    const QDate fixtureDay = today.addDays(-shiftDays);
    // The season shift compares the seasons of two days a whole number of weeks apart. For a start
    // on 5 August 2027, shiftDays is 238, the fixture day is 10 December 2026, and the seasons
    // 2027 and 2026 give shiftYears = 1.
    shiftYears = seasonOf(today) - seasonOf(fixtureDay);
    // Counts calendar months between the two days. In the same example, (2027 - 2026) * 12 + 8 -
    // 12 = 8.
    shiftMonths = (today.year() - fixtureDay.year()) * 12 + today.month() - fixtureDay.month();
}

QDate DemoDates::fixtureWeek() {
    return QDate(2026, 12, 7);
}

QDateTime DemoDates::startOn(const QDate& day, const QDateTime& now) {
    const QTimeZone zone = now.timeZone();
    // This is invalid when the time of day falls in the zone's spring gap on that day.
    const QDateTime start(day, now.time(), zone);
    if (start.isValid())
        return start;
    // In the gap: read with the offset the clock had before it, which lands as far past it.
    const int before = QDateTime(day.addDays(-1), now.time(), zone).offsetFromUtc();
    // For example, 02:30 read at +01:00 is 01:30 UTC, which shows as 03:30 in a zone that jumps to
    // +02:00.
    return QDateTime(day, now.time(), Qt::OffsetFromUTC, before).toTimeZone(zone);
}

QJsonObject DemoDates::moved(const QJsonObject& document) const {
    // UTC is only the default zone; any object naming its own "timeZone" replaces it for itself
    // and everything nested in it.
    return started() ? object(document, QTimeZone::utc()) : document;
}

QDate DemoDates::day(const QDate& fixtureDay) const {
    return fixtureDay.addDays(shiftDays);
}

QString DemoDates::happened(const QString& instant) const {
    // Passes happenedOnly as true, so the result is clamped to the start.
    return started() ? this->instant(instant, QTimeZone::utc(), true) : instant;
}

bool DemoDates::afterStart(const QDate& day) const {
    // Compares calendar days only, so anything on the start's own day counts as not after it.
    return started() && day > start.date();
}

QJsonObject DemoDates::object(const QJsonObject& object, const QTimeZone& zone) const {
    // An event's times are moved in its own zone, so that its hour there stays.
    QTimeZone here = zone;
    const QByteArray zoneId = object.value(QLatin1String("timeZone")).toString().toUtf8();
    // An unknown or empty zone id keeps the zone inherited from the parent.
    if (!zoneId.isEmpty() && QTimeZone::isTimeZoneIdAvailable(zoneId))
        here = QTimeZone(zoneId);
    QJsonObject result;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Objects keyed by season (federation results) move with the seasons.
        const QString key =
            isYear(it.key()) ? QString::number(it.key().toInt() + shiftYears) : it.key();
        result.insert(key, value(it.value(), it.key(), here));
    }
    const QStringList keys = object.keys();
    // An empty object is never refiled. One non-year key among year keys also leaves the object as
    // it is.
    const bool bySeason = !keys.isEmpty() && std::all_of(keys.begin(), keys.end(), isYear);
    return bySeason && started() ? refiled(result) : result;
}

QJsonValue DemoDates::value(const QJsonValue& value, const QString& key,
                            const QTimeZone& zone) const {
    if (value.isObject())
        return object(value.toObject(), zone);
    if (value.isArray()) {
        QJsonArray result;
        for (const auto& element : value.toArray()) {
            // Season lists are not recursed into. Numbers and four-digit strings move by
            // shiftYears, and anything else is kept.
            if (key == u"seasons") {
                if (element.isDouble())
                    result.append(element.toInteger() + shiftYears);
                else if (isYear(element.toString()))
                    result.append(QString::number(element.toString().toInt() + shiftYears));
                else
                    result.append(element);
                continue;
            }
            const QJsonValue moved = this->value(element, key, zone);
            // The check runs on the moved element, so it compares the moved date with the start.
            if (!recordedLater(moved))
                result.append(moved);
        }
        return result;
    }
    if (value.isDouble()) {
        if (isYearNumber(key))
            return value.toInteger() + shiftYears;
        // Epoch milliseconds.
        if (key.endsWith(QLatin1String("At")) && value.toDouble() > 1e11) {
            double moved = value.toDouble() + double(shiftDays * dayMs);
            if (isHappening(key))
                moved = std::min(moved, double(start.toMSecsSinceEpoch()));
            return moved;
        }
        return value;
    }
    if (value.isString())
        return text(value.toString(), key, zone);
    return value;
}

QString DemoDates::text(const QString& text, const QString& key, const QTimeZone& zone) const {
    static const QRegularExpression dayPattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression instantPattern(QStringLiteral(
        "^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,3})?)?(Z|[+-]\\d{2}:\\d{2})$"));
    static const QRegularExpression monthPattern(QStringLiteral("^\\d{4}-\\d{2}$"));
    static const QRegularExpression writtenDayPattern(
        QStringLiteral("^\\d{1,2} [A-Z][a-z]{2} \\d{4}$"));
    // "2025/26", "2026-27", "2024/2025": a season, its second year the next of the first.
    static const QRegularExpression seasonPattern(
        QStringLiteral("(?<![\\d-])(\\d{4})([/-])(\\d{4}|\\d{2})(?![\\d-])"));
    // "Base list 2025": the season a base list is for.
    static const QRegularExpression listPattern(QStringLiteral("\\b([Bb]ase [Ll]ist )(\\d{4})\\b"));

    // The patterns are tried in this order: day, instant, month, written day, then season labels
    // inside free text.
    if (dayPattern.match(text).hasMatch()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (!date.isValid())
            return text;
        // A birthday moves with the seasons, so that the age class stays.
        return (key == u"birth_date" ? date.addYears(shiftYears) : day(date)).toString(Qt::ISODate);
    }
    if (instantPattern.match(text).hasMatch())
        return instant(text, zone, isHappening(key));
    if (monthPattern.match(text).hasMatch()) {
        // For example, "2026-12" with shiftMonths 8 becomes "2027-08".
        const QDate month = QDate::fromString(text + QStringLiteral("-01"), Qt::ISODate);
        return month.isValid() ? month.addMonths(shiftMonths).toString(QStringLiteral("yyyy-MM"))
                               : text;
    }
    if (writtenDayPattern.match(text).hasMatch()) {
        // The C locale keeps the English month abbreviations whatever the system locale is. For
        // example, "13 Dec 2026" with shiftDays 7 becomes "20 Dec 2026".
        const QLocale c = QLocale::c();
        const QDate date = c.toDate(text, writtenDayFormat);
        return date.isValid() ? c.toString(day(date), writtenDayFormat) : text;
    }
    if (shiftYears == 0)
        return text;
    QString result;
    qsizetype done = 0;
    for (auto it = seasonPattern.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const int first = match.captured(1).toInt();
        const QString second = match.captured(3);
        const bool shortForm = second.size() == 2;
        // Only consecutive-year pairs count as seasons. "2026-12" is skipped because 12 is not 27,
        // and "2099/00" is accepted because (2099 + 1) % 100 is 0.
        if (second.toInt() != (shortForm ? (first + 1) % 100 : first + 1))
            continue;
        // For example, "2025/26" with shiftYears 1 gives next = 2027, and the label becomes
        // "2026/27".
        const int next = first + 1 + shiftYears;
        result += text.mid(done, match.capturedStart() - done) +
                  QString::number(first + shiftYears) + match.captured(2) +
                  (shortForm ? QStringLiteral("%1").arg(next % 100, 2, 10, QLatin1Char('0'))
                             : QString::number(next));
        done = match.capturedEnd();
    }
    result += text.mid(done);
    // Runs on the text after the season rewrite and changes only the first "Base list" year. For
    // example, "Base list 2025" becomes "Base list 2026".
    const auto list = listPattern.match(result);
    if (list.hasMatch())
        result.replace(list.capturedStart(2), 4,
                       QString::number(list.captured(2).toInt() + shiftYears));
    return result;
}

QString DemoDates::instant(const QString& text, const QTimeZone& zone, bool happenedOnly) const {
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        return text;
    // Converts to the zone before adding days, so the wall-clock time in that zone stays the same
    // across a daylight-saving change.
    QDateTime moved = moment.toTimeZone(zone).addDays(shiftDays);
    if (happenedOnly && started() && moved > start)
        moved = start;
    // Writes the result back in the text's own form: "Z" stays UTC, and any other text keeps the
    // offset it was written with.
    moved = text.endsWith(u'Z') ? moved.toUTC() : moved.toOffsetFromUtc(moment.offsetFromUtc());
    return moved.toString(text.contains(u'.') ? Qt::ISODateWithMs : Qt::ISODate);
}

QJsonObject DemoDates::refiled(const QJsonObject& seasons) const {
    // Each season's results (an object with its "races", or the pages of a paged history, each
    // with its own), keyed by the season's end year.
    QMap<int, QJsonArray> arriving; // by the season they belong to
    QMap<int, int> cameFrom;        // the first season each arriving season's races left
    QJsonObject result;
    for (auto it = seasons.begin(); it != seasons.end(); ++it) {
        // The keys were already moved by object(), so `end` is a moved season end year.
        const int end = it.key().toInt();
        const auto staying = [&](const QJsonArray& races) {
            QJsonArray kept;
            for (const auto& race : races) {
                const QDate date = QDate::fromString(
                    race.toObject().value(QLatin1String("date")).toString(), Qt::ISODate);
                // Converts the race date to a season end year. For example, a race on 10 July 2027
                // filed under 2027 belongs to 2028. A race without a valid date stays where it is.
                const int belongs = date.isValid() ? seasonOf(date) + 1 : end;
                if (belongs == end) {
                    kept.append(race);
                } else {
                    arriving[belongs].append(race);
                    // Keeps the first source season recorded for each target, because value()
                    // returns the stored entry once there is one.
                    cameFrom.insert(belongs, cameFrom.value(belongs, end));
                }
            }
            return kept;
        };
        QJsonValue held = it.value();
        if (held.isObject() && held.toObject().contains(QLatin1String("races"))) {
            const auto results = held.toObject();
            held = withRaces(results, staying(results.value(QLatin1String("races")).toArray()));
        } else if (held.isArray()) {
            QJsonArray pages;
            for (const auto& page : held.toArray()) {
                const auto races = page.toObject().value(QLatin1String("races"));
                pages.append(races.isArray()
                                 ? QJsonValue(withRaces(page.toObject(), staying(races.toArray())))
                                 : QJsonValue(page));
            }
            held = pages;
        }
        result.insert(it.key(), held);
    }
    // The second pass adds the moved races to their target season once every season has been
    // filtered.
    for (auto it = arriving.begin(); it != arriving.end(); ++it) {
        const QString key = QString::number(it.key());
        QJsonValue held = result.value(key);
        if (held.isObject()) {
            auto races = held.toObject().value(QLatin1String("races")).toArray();
            for (const auto& race : std::as_const(*it))
                races.append(race);
            result.insert(key, withRaces(held.toObject(), races));
            continue;
        }
        // For a paged season, arriving races are appended to its last page.
        if (held.isArray() && !held.toArray().isEmpty()) {
            QJsonArray pages = held.toArray();
            auto last = pages.last().toObject();
            auto races = last.value(QLatin1String("races")).toArray();
            for (const auto& race : std::as_const(*it))
                races.append(race);
            pages.replace(pages.size() - 1, withRaces(last, races));
            result.insert(key, pages);
            continue;
        }
        // A season the fixture did not hold: made as the one the races left, for its own season.
        const QJsonValue source = result.value(QString::number(cameFrom.value(it.key())));
        const bool paged = source.isArray();
        // The new season copies the shape of the season the races came from: its first page when
        // paged, otherwise its object.
        QJsonObject made = paged ? source.toArray().first().toObject() : source.toObject();
        for (const auto* paging : {"cursor", "raceCursor", "nextCursor", "nextRaceCursor"})
            made.remove(QLatin1String(paging));
        if (paged) {
            // The made season is a single page, so it starts at cursor 0 and is complete.
            made.insert(QLatin1String("cursor"), 0);
            made.insert(QLatin1String("raceCursor"), 0);
            made.insert(QLatin1String("complete"), true);
        }
        made = withRaces(made, *it);
        const QString coverage = made.value(QLatin1String("coverage")).toString();
        // For example, races that came from 2027 to 2028 turn "2026/27" in the coverage line into
        // "2027/28".
        made.insert(QLatin1String("coverage"),
                    QString(coverage).replace(seasonLabel(cameFrom.value(it.key())),
                                              seasonLabel(it.key())));
        result.insert(key, paged ? QJsonValue(QJsonArray{made}) : QJsonValue(made));
    }
    return result;
}

bool DemoDates::recordedLater(const QJsonValue& element) const {
    if (!started() || !element.isObject())
        return false;
    const QJsonObject record = element.toObject();
    // A recording (its laps) or a result (its placing).
    if (!record.contains(QLatin1String("laps")) && !record.contains(QLatin1String("placing")))
        return false;
    const QDate date =
        QDate::fromString(record.value(QLatin1String("date")).toString(), Qt::ISODate);
    return date.isValid() && afterStart(date);
}

} // namespace kestrin::test
