#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTimeZone>

namespace kestrin::test {

// The demo's calendar. The fixtures are written with the week of Monday 7 December 2026 as the
// current one: recorded up to its Sunday, planned from the days after. A demo that starts on
// another day moves every date they hold by whole weeks, so that the week it starts in is that
// week, each date on the same weekday at the same time of day (in the event's own time zone where
// it names one): recordings, plans, events and their reminders, races, points lists, team
// periods, imports. Season numbers, season labels ("2026/27") and birth years move by the whole
// seasons between the fixtures' week and the start (so age classes stay), month keys ("2026-12")
// by whole months. Results kept by season (the federation's, keyed by the season's end year) are
// filed under the season their moved date falls in: whole weeks and whole seasons part near the
// turn of the season (from late March to August), and a race of 20 March moved by sixteen weeks
// is one of July. What the fixtures recorded never lies after the start: a recording or a result
// that the move takes past the start's day is left out, and a moment something happened (fetched,
// updated, created) is no later than the start.
// Without a start the fixtures are served as they are written: the tests fix their clock to the
// fixtures' days.
class DemoDates {
public:
    DemoDates() = default;
    explicit DemoDates(const QDateTime& start);

    // The Monday of the week the fixtures show as the current one.
    static QDate fixtureWeek();
    // The moment on `day` at the time of day `now` reads, in `now`'s zone: a start chosen by
    // its day. A time the clock skips that day (the spring change) is read as the clock goes on,
    // an hour later across an hour's gap.
    static QDateTime startOn(const QDate& day, const QDateTime& now);

    // Whether the demo has a start of its own (else everything stays as written).
    bool started() const { return start.isValid(); }
    bool operator==(const DemoDates&) const = default;
    qint64 days() const { return shiftDays; }
    int years() const { return shiftYears; }
    int months() const { return shiftMonths; }

    // A fixture document with its dates moved and what was recorded after the start left out.
    QJsonObject moved(const QJsonObject& document) const;
    // One day of the fixtures, moved.
    QDate day(const QDate& fixtureDay) const;
    // A moment of the fixtures at which something happened (an ISO instant such as
    // "2026-12-14T06:30:00Z"): moved, and no later than the start.
    QString happened(const QString& instant) const;
    // Whether something recorded on `day` (already moved) would lie after the start's day.
    bool afterStart(const QDate& day) const;

private:
    QDateTime start; // invalid: as written
    qint64 shiftDays = 0;
    int shiftYears = 0;
    int shiftMonths = 0;

    QJsonObject object(const QJsonObject& object, const QTimeZone& zone) const;
    QJsonValue value(const QJsonValue& value, const QString& key, const QTimeZone& zone) const;
    QString text(const QString& text, const QString& key, const QTimeZone& zone) const;
    QString instant(const QString& text, const QTimeZone& zone, bool happenedOnly) const;
    bool recordedLater(const QJsonValue& element) const;
    QJsonObject refiled(const QJsonObject& seasons) const;
};

} // namespace kestrin::test
