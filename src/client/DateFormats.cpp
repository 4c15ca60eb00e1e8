#include "client/DateFormats.h"

#include <QHash>
#include <QRegularExpression>

#include <cstdlib>
#include <utility>

namespace kestrin {

namespace {

// The locale's long date with its month abbreviated and without its weekday: "MMM d, yyyy",
// "d. MMM yyyy", "d MMM yyyy". Built once per language and thread: a list of dates asks it for
// every row.
QString mediumPattern(const QLocale& locale) {
    thread_local QHash<QLocale, QString> built;
    if (const auto found = built.constFind(locale); found != built.cend())
        return *found;
    static const QRegularExpression weekday(QStringLiteral("d{3,4}[,.]?\\s*"));
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    pattern.remove(weekday);
    pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return *built.insert(locale, pattern.trimmed());
}

// A pattern without its year and the separators that went with it.
QString withoutYear(QString pattern) {
    static const QRegularExpression year(QStringLiteral("[\\s,]*y+[\\s.,/-]*"));
    pattern.remove(year);
    return pattern.trimmed();
}

// "yyyy-MM-dd" with ASCII digits only, of a real Gregorian day.
std::optional<QDate> dayOfKey(const QString& text) {
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    const QDate day(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

// "UTC+01:00", "UTC-03:30", "UTC".
QString offsetName(int seconds) {
    if (seconds == 0)
        return QStringLiteral("UTC");
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(QChar(seconds < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// "UTC+4", "UTC-3:30": an offset as short as a clock's mark.
QString shortOffsetName(int seconds) {
    const int minutes = std::abs(seconds) / 60;
    QString name =
        QStringLiteral("UTC%1%2").arg(QChar(seconds < 0 ? u'-' : u'+')).arg(minutes / 60);
    if (minutes % 60 != 0)
        name += QStringLiteral(":%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return name;
}

// The zone of an identifier the service names, made once per identifier and thread: a zone
// made anew reads its rules again, and asks ICU anew for its names.
QTimeZone namedZone(const QString& zoneId) {
    thread_local QHash<QString, QTimeZone> zones;
    if (const auto found = zones.constFind(zoneId); found != zones.cend())
        return *found;
    return *zones.insert(zoneId, QTimeZone(zoneId.toLatin1()));
}

// What a zone's mark is written from: the zone, its offset then, whether that is its daylight
// saving time and its abbreviation then (a mark of winter is not summer's, CET is not CEST),
// and the language.
struct ZoneMarkKey {
    QByteArray zone;
    int offset = 0;
    bool daylight = false;
    QString abbreviation;
    QLocale locale;
    bool operator==(const ZoneMarkKey&) const = default;
};

size_t qHash(const ZoneMarkKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.zone, key.offset, key.daylight, key.abbreviation, key.locale);
}

// Universal time under any of its names: "UTC", "Etc/UTC", "Etc/GMT", "Zulu"…
bool universal(const QTimeZone& zone) {
    static const QRegularExpression names(
        QStringLiteral("^(?:Etc/)?(?:UTC|UCT|GMT|Universal|Zulu|Greenwich)(?:[+-]?0)?$"));
    return names.match(QString::fromLatin1(zone.id())).hasMatch();
}

} // namespace

QString shortDatePattern(const QLocale& locale) {
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    if (!pattern.contains(QStringLiteral("yyyy")))
        pattern.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return pattern;
}

QString shortTimePattern(const QLocale& locale) {
    // Some locales write seconds in their short form; a person reads a clock without them.
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    QString pattern = locale.timeFormat(QLocale::ShortFormat);
    pattern.remove(seconds);
    return pattern;
}

QString shortDate(const QDate& day, const QLocale& locale) {
    return locale.toString(day, shortDatePattern(locale));
}

QString mediumDate(const QDate& day, const QLocale& locale, YearDigits year) {
    QString pattern = mediumPattern(locale);
    if (year == YearDigits::two)
        pattern.replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
    return locale.toString(day, pattern);
}

QString dayAndMonth(const QDate& day, const QLocale& locale) {
    return locale.toString(day, withoutYear(mediumPattern(locale)));
}

QString weekdayDayAndMonth(const QDate& day, const QLocale& locale) {
    QString pattern = withoutYear(locale.dateFormat(QLocale::LongFormat));
    pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(day, pattern);
}

QString completeDate(const QDate& day, const QLocale& locale) {
    return locale.toString(day, QLocale::LongFormat);
}

QString monthAndYear(const QDate& day, const QLocale& locale) {
    return locale.standaloneMonthName(day.month(), QLocale::LongFormat) + u' ' +
           locale.toString(day, QStringLiteral("yyyy"));
}

QString shortWeekday(int weekday, const QLocale& locale) {
    return locale.dayName(weekday, QLocale::ShortFormat);
}

QString weekdayAndDay(const QDate& day, const QLocale& locale) {
    return locale.toString(day, QStringLiteral("ddd d"));
}

QString shortTime(const QTime& time, const QLocale& locale) {
    return locale.toString(time, shortTimePattern(locale));
}

QString dateAndTime(const QDateTime& instant, const QLocale& locale) {
    const QDateTime local = instant.toLocalTime();
    return mediumDate(local.date(), locale) + QStringLiteral(", ") +
           shortTime(local.time(), locale);
}

QString shownDay(const QString& dayKey, const QLocale& locale) {
    const auto day = dayOfKey(dayKey);
    return day ? mediumDate(*day, locale) : dayKey;
}

QString shownMonth(const QString& monthKey, const QLocale& locale) {
    const auto month = dayOfKey(monthKey + QStringLiteral("-01"));
    if (monthKey.size() != 7 || !month)
        return monthKey;
    return locale.standaloneMonthName(month->month(), QLocale::ShortFormat) + u' ' +
           locale.toString(*month, QStringLiteral("yyyy"));
}

QString shownWrittenDay(const QString& text, const QLocale& locale) {
    if (const auto day = dayOfKey(text))
        return mediumDate(*day, locale);
    // The English forms a service writes a day in, whole and strict: each must give back the
    // same text.
    static const QStringList forms = {QStringLiteral("d MMM yyyy"), QStringLiteral("MMM d, yyyy"),
                                      QStringLiteral("d MMMM yyyy"),
                                      QStringLiteral("MMMM d, yyyy")};
    const QLocale english = QLocale::c();
    for (const auto& form : forms) {
        const QDate day = english.toDate(text, form);
        if (day.isValid() && english.toString(day, form) == text)
            return mediumDate(day, locale);
    }
    return text;
}

QString shownInstant(const QString& text, const QLocale& locale) {
    if (dayOfKey(text))
        return shownDay(text, locale);
    if (!text.contains(u'T'))
        return text;
    const QDateTime instant = QDateTime::fromString(text, Qt::ISODateWithMs);
    return instant.isValid() ? dateAndTime(instant, locale) : text;
}

QString zoneMark(const QTimeZone& zone, const QDateTime& instant, const QLocale& locale) {
    if (!zone.isValid() || !instant.isValid())
        return {};
    // One look at the zone's rules where it has them; a zone of a fixed offset has none to
    // look at (and gives no offset data).
    QTimeZone::OffsetData then;
    if (zone.hasTransitions())
        then = zone.offsetData(instant);
    if (!then.atUtc.isValid()) {
        then.offsetFromUtc = zone.offsetFromUtc(instant);
        then.daylightTimeOffset = zone.daylightTimeOffset(instant);
        then.abbreviation = zone.abbreviation(instant);
    }
    const int offset = then.offsetFromUtc;
    if (offset == instant.toLocalTime().offsetFromUtc())
        return {};
    // Asking ICU for a zone's name costs a quarter of a millisecond: a list of sessions asks for
    // the same few marks again and again. Kept per thread, as the formats are used from any.
    thread_local QHash<ZoneMarkKey, QString> marks;
    ZoneMarkKey key{zone.id(), offset, then.daylightTimeOffset != 0, then.abbreviation, locale};
    if (const auto found = marks.constFind(key); found != marks.cend())
        return *found;
    QString mark;
    // Letters only: ICU's "GMT+1" and the database's "+04" are offsets under another name.
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]{2,6}$"));
    if (universal(zone)) {
        mark = QStringLiteral("UTC");
    } else if (const QString own = zone.displayName(instant, QTimeZone::ShortName, locale);
               letters.match(own).hasMatch()) {
        mark = own;
    } else if (letters.match(then.abbreviation).hasMatch()) {
        mark = then.abbreviation;
    } else {
        mark = shortOffsetName(offset);
    }
    return *marks.insert(std::move(key), mark);
}

QString shortTimeIn(const QDateTime& instant, const QTimeZone& zone, const QLocale& locale) {
    if (!zone.isValid())
        return shortTime(instant.toLocalTime().time(), locale);
    const QString clock = shortTime(instant.toTimeZone(zone).time(), locale);
    const QString mark = zoneMark(zone, instant, locale);
    return mark.isEmpty() ? clock : clock + u' ' + mark;
}

QString dateAndTimeIn(const QDateTime& instant, const QTimeZone& zone, const QLocale& locale) {
    if (!zone.isValid())
        return dateAndTime(instant, locale);
    return mediumDate(instant.toTimeZone(zone).date(), locale) + QStringLiteral(", ") +
           shortTimeIn(instant, zone, locale);
}

QString shownTime(const QString& clock, const QString& dayKey, const QString& zoneId,
                  const QLocale& locale) {
    // Two-digit hours and minutes, ASCII digits, as the service writes a session's time.
    static const QRegularExpression form(QStringLiteral("^([01][0-9]|2[0-3]):([0-5][0-9])$"));
    const auto match = form.match(clock);
    if (!match.hasMatch())
        return clock;
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt());
    const QString written = shortTime(time, locale);
    if (zoneId.isEmpty())
        return written;
    const QTimeZone zone = namedZone(zoneId);
    if (!zone.isValid())
        return written + u' ' + zoneId;
    // The mark of that moment (of today where the day is unreadable); the clock as written, also
    // on a day the zone's clock skips it.
    const auto day = dayOfKey(dayKey);
    const QDateTime at = day ? QDateTime(*day, time, zone) : QDateTime::currentDateTimeUtc();
    const QString mark = zoneMark(zone, at, locale);
    return mark.isEmpty() ? written : written + u' ' + mark;
}

QString timeZoneName(const QTimeZone& zone, const QDateTime& at, const QLocale& locale) {
    if (!zone.isValid())
        return {};
    if (universal(zone))
        return QStringLiteral("UTC");
    const QString id = QString::fromLatin1(zone.id());
    const QString name = zone.displayName(at, QTimeZone::LongName, locale);
    if (!name.isEmpty() && name != id)
        return name;
    return offsetName(zone.offsetFromUtc(at));
}

QString timeZoneName(const QString& zoneId, const QDateTime& at, const QLocale& locale) {
    const QTimeZone zone(zoneId.toLatin1());
    return zone.isValid() ? timeZoneName(zone, at, locale) : zoneId;
}

bool universalTime(const QString& zoneId) {
    const QTimeZone zone(zoneId.toLatin1());
    return zone.isValid() && universal(zone);
}

QString timeZoneChoiceName(const QString& zoneId, const QDateTime& at, const QLocale& locale) {
    const QTimeZone zone(zoneId.toLatin1());
    if (!zone.isValid())
        return zoneId;
    const QString name = timeZoneName(zone, at, locale);
    if (universal(zone) || !zoneId.contains(u'/'))
        return name;
    // The city of a region's zone: "America/Argentina/Buenos_Aires" gives "Buenos Aires".
    QString city = zoneId.section(u'/', -1);
    city.replace(u'_', u' ');
    return name + QStringLiteral(" · ") + city;
}

} // namespace kestrin
