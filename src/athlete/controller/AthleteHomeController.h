#pragma once

#include "athlete/model/TrainingWeek.h"
#include "client/Workspace.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>

#include <functional>
#include <optional>

namespace kestrin {

// What the athlete's overview draws, worked out from the workspace, the clock and the state.
struct AthleteOverview {
    QList<QDateTime> days;          // the displayed week, Monday first
    TrainingWeek week{{}, {}};      // every recording on those days, also one dated after today
    QList<Recording> seasonRecords; // today's season, dated today or earlier, newest first
    QString seasonLabel;            // today's season, whatever week is displayed
    qsizetype finishedLaps = 0;     // of seasonRecords: "Finished" with a time
    QList<Recording> recent;        // the first three of seasonRecords
    double chartTop = 1;            // hours: the week's largest day, at least one hour
};

// The screen state of the athlete's overview: the displayed week, the day under the pointer and
// the session whose details are open. Reads the time from the clock it is given.
class AthleteHomeController : public QObject {
    Q_OBJECT
public:
    using Now = std::function<QDateTime()>;

    // Without a clock the system clock (Clock::now).
    explicit AthleteHomeController(const Workspace& workspace, Now now = {},
                                   QObject* parent = nullptr);

    const Workspace& workspace() const { return snapshot; }
    void setWorkspace(const Workspace& workspace);
    QDateTime now() const { return clock(); }

    // 0 the week holding today, -1 the one before; never positive.
    int weekOffset() const { return offset; }
    bool canShowNextWeek() const { return offset < 0; }
    void showPreviousWeek();
    void showNextWeek();

    const std::optional<QDateTime>& chartSelection() const { return pointer; }
    void setChartSelection(const std::optional<QDateTime>& at);

    const std::optional<Recording>& selectedRecord() const { return opened; }
    void openRecord(const Recording& record);
    void closeRecord();

    AthleteOverview overview() const;

    // The week range of the picker, in the interface language: "14 Dec – 20 Dec 2026".
    QString weekRange(const QString& language) const;

Q_SIGNALS:
    void changed();
    // Only the position under the pointer moved: the readout follows, nothing else changes.
    void chartSelectionChanged();

private:
    Workspace snapshot;
    Now clock;
    int offset = 0;
    std::optional<QDateTime> pointer;
    std::optional<Recording> opened;
};

// A lap the overview counts: status exactly "Finished" and a time, whatever its value.
bool overviewCountsLap(const Lap& lap);

// The readout of a week's day: none before a day has begun ("Not available yet"), else its
// minutes.
std::optional<double> dayMinutesShown(const TrainingWeek::Day& day, const QDateTime& now);

// The week range of two days in a locale: "Dec 14 – Dec 20, 2026", "14. Dez. – 20. Dez. 2026".
QString weekRangeText(const QDateTime& monday, const QDateTime& sunday, const QLocale& locale);

} // namespace kestrin
