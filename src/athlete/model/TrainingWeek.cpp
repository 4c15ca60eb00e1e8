#include "athlete/model/TrainingWeek.h"

#include "client/FinishedLaps.h"
#include "client/Formats.h"
#include "client/NumberFormats.h"
#include "client/Text.h"
#include "client/TextKey.h"
#include "platform/Clock.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kestrin {

namespace {

// Midnight, or the first moment of the day where a clock change skips midnight.
QDateTime dayStart(const QDate& day) {
    return day.startOfDay(Qt::LocalTime);
}

QDate mondayOf(const QDate& day) {
    return day.addDays(1 - day.dayOfWeek());
}

// A "yyyy-MM-dd" text of a real day, at its local midnight.
std::optional<QDateTime> parsedDay(const QString& text) {
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid() || day.toString(QStringLiteral("yyyy-MM-dd")) != text)
        return std::nullopt;
    return dayStart(day);
}

} // namespace

TrainingWeek::TrainingWeek(const QList<QDateTime>& days, const QList<Recording>& records) {
    QList<QString> keys;
    keys.reserve(days.size());
    QHash<QString, double> totals;
    for (const auto& day : days) {
        keys.append(dayString(day));
        totals.insert(keys.last(), 0);
    }
    for (const auto& record : records) {
        const auto total = totals.find(record.date);
        if (total == totals.end())
            continue;
        kept.append(record);
        *total += record.minutes;
    }
    perDay.reserve(days.size());
    for (qsizetype i = 0; i < days.size(); ++i)
        perDay.append({days.at(i), totals.value(keys.at(i))});
}

double TrainingWeek::maximumMinutes() const {
    double largest = 0;
    for (qsizetype i = 0; i < perDay.size(); ++i) {
        if (i == 0 || perDay.at(i).minutes > largest)
            largest = perDay.at(i).minutes;
    }
    return largest;
}

double TrainingWeek::totalMinutes() const {
    double sum = 0;
    for (const auto& record : kept)
        sum += record.minutes;
    return sum;
}

QDateTime startOfToday(const QDateTime& now) {
    return dayStart(now.toLocalTime().date());
}

QDateTime startOfToday() {
    return startOfToday(Clock::now());
}

QList<QDateTime> weekAround(const QDateTime& anchor) {
    const QDate monday = mondayOf(anchor.toLocalTime().date());
    QList<QDateTime> days;
    for (int i = 0; i < 7; ++i)
        days.append(dayStart(monday.addDays(i)));
    return days;
}

QDateTime weekStart(int weekOffset, const QDateTime& now) {
    const QDate monday = mondayOf(now.toLocalTime().date());
    return dayStart(monday.addDays(qint64(weekOffset) * 7));
}

QDateTime weekStart(int weekOffset) {
    return weekStart(weekOffset, Clock::now());
}

QList<QDateTime> weekDays(int weekOffset, const QDateTime& now) {
    return weekAround(weekStart(weekOffset, now));
}

QList<QDateTime> weekDays(int weekOffset) {
    return weekDays(weekOffset, Clock::now());
}

QString currentSeasonLabel(const QDateTime& now) {
    return teamSeasonLabel(season(dayString(now)));
}

QString currentSeasonLabel() {
    return currentSeasonLabel(Clock::now());
}

bool dayHasBegun(const QDateTime& date, const QDateTime& now) {
    return date <= startOfToday(now);
}

bool dayHasBegun(const QDateTime& date) {
    return dayHasBegun(date, Clock::now());
}

QList<TrainingWeek::Day> plottedDays(const TrainingWeek& week) {
    return plottedDays(week, Clock::now());
}

QList<TrainingWeek::Day> plottedDays(const TrainingWeek& week, const QDateTime& now) {
    const QDateTime today = startOfToday(now);
    QList<TrainingWeek::Day> days;
    for (const auto& day : week.days()) {
        if (day.date <= today)
            days.append(day);
    }
    return days;
}

std::optional<qsizetype> nearestDay(const QList<TrainingWeek::Day>& days, const QDateTime& at) {
    std::optional<qsizetype> best;
    qint64 bestDistance = 0;
    for (qsizetype i = 0; i < days.size(); ++i) {
        const qint64 distance = std::abs(days.at(i).date.msecsTo(at));
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

bool laterWeekAllowed(const QList<QDateTime>& days, const QDateTime& now) {
    return !days.isEmpty() && days.last() < startOfToday(now);
}

bool laterWeekAllowed(const QList<QDateTime>& days) {
    return laterWeekAllowed(days, Clock::now());
}

QString sessionLapValue(const Lap& lap, const QLocale& locale) {
    if (!text::same(lap.status, QStringLiteral("Finished")))
        return lap.status;
    if (!isFinishedLap(lap))
        return QString::fromUtf8(LKey("No time"));
    return lapTime(*lap.time, locale);
}

QList<Recording> seasonRecords(const QList<Recording>& records, int year) {
    QList<Recording> kept;
    for (const auto& record : records) {
        if (season(record.date) == year)
            kept.append(record);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Recording& a, const Recording& b) {
        const int byDate = text::compare(a.date, b.date);
        return byDate > 0 || (byDate == 0 && text::compare(a.id, b.id) > 0);
    });
    return kept;
}

QList<Recording> completedRecords(const QList<Recording>& seasonRecords) {
    return completedRecords(seasonRecords, Clock::now());
}

QList<Recording> completedRecords(const QList<Recording>& seasonRecords, const QDateTime& now) {
    const QString today = dayString(now);
    QList<Recording> kept;
    for (const auto& record : seasonRecords) {
        if (!text::precedes(today, record.date))
            kept.append(record);
    }
    return kept;
}

QList<int> profileSeasons(const QList<Recording>& records, int initialSeason) {
    return profileSeasons(records, initialSeason, Clock::now());
}

QList<int> profileSeasons(const QList<Recording>& records, int initialSeason,
                          const QDateTime& now) {
    QList<int> years{initialSeason, season(dayString(now))};
    for (const auto& record : records)
        years.append(season(record.date));
    std::sort(years.begin(), years.end(), std::greater<>());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    return years;
}

QDateTime seasonWeekAnchor(const QList<Recording>& records, int year) {
    return seasonWeekAnchor(records, year, Clock::now());
}

QDateTime seasonWeekAnchor(const QList<Recording>& records, int year, const QDateTime& now) {
    const QString today = dayString(now);
    if (year == season(today))
        return now;
    const Recording* latest = nullptr;
    for (const auto& record : records) {
        if (season(record.date) == year && !text::precedes(today, record.date) &&
            (!latest || text::precedes(latest->date, record.date)))
            latest = &record;
    }
    if (latest) {
        if (const auto day = parsedDay(latest->date))
            return *day;
    }
    return parsedDay(QString::number(year) + QStringLiteral("-09-01")).value_or(now);
}

} // namespace kestrin
