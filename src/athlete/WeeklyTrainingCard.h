#pragma once

#include "athlete/model/TrainingWeek.h"
#include "design/Glass.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;

namespace kestrin {

class Disclosure;
class WeeklyTrainingChart;
namespace athlete {
class PlainButton;
struct TotalBlock;
} // namespace athlete

// The three totals of a training week and a season side by side, with hairlines between them.
class TrainingTotals : public QWidget {
    Q_OBJECT
public:
    // `prefix` names the blocks ("<prefix>-training-time", "-completed", "-finished-laps", each
    // value "<name>-value"); `margins` pad the row.
    TrainingTotals(const QString& prefix, const QMargins& margins, QWidget* parent = nullptr);
    ~TrainingTotals() override;

    // Titles, values and notes of the three blocks, in order; the value is read out with its
    // title.
    void setTotals(const QStringList& titles, const QStringList& values, const QStringList& notes);

private:
    QList<QLabel*> titleLabels;
    QList<QLabel*> valueLabels;
    QList<QLabel*> noteLabels;
};

// The weekly training card of the athlete's overview and of an athlete's profile: the title and
// the week picker, the hours of each day that has begun as a chart, the readout of the day under
// the pointer, the exact values of the seven days and, on the overview, the week's total. The two
// screens differ in a few looks and texts (the kind); what they show comes from their state.
class WeeklyTrainingCard : public Glass {
    Q_OBJECT
public:
    enum class Kind {
        overview, // the athlete's own overview: minutes per day, the week's total at the foot
        profile,  // an athlete's profile: durations per day, a calendar symbol in the picker
    };

    // Object names start with `prefix` ("<prefix>-weekly", "-chart", "-week-range", ...).
    WeeklyTrainingCard(Kind kind, const QString& prefix, QWidget* parent = nullptr);

    // The displayed week: its days and minutes, the days that get a mark, the top of the hour
    // scale, the range text of the picker and whether a later week may be shown.
    void showWeek(const TrainingWeek& week, const QList<TrainingWeek::Day>& plotted, double top,
                  const QString& range, bool laterAllowed, const QDateTime& now);
    // The day nearest to the pointer, or none.
    void showPointer(const std::optional<QDateTime>& pointer, const QDateTime& now);

    WeeklyTrainingChart* chart() const { return weekly; }

Q_SIGNALS:
    void previousWeekClicked();
    void nextWeekClicked();
    void pointerMoved(const QDateTime& moment);
    void pointerLeft();

private:
    Kind kind;
    QString prefix;
    QLabel* title;
    QLabel* weekRange;
    athlete::PlainButton* previousWeek;
    athlete::PlainButton* nextWeek;
    QLabel* hoursCaption;
    WeeklyTrainingChart* weekly;
    QWidget* readout;
    QLabel* readoutDate;
    QLabel* readoutValue;
    Disclosure* exact;
    QList<std::pair<QLabel*, QLabel*>> dayRows;
    QLabel* footerTitle = nullptr;
    QLabel* footerValue = nullptr;
    QList<TrainingWeek::Day> shownDays;

    QString dayValue(const TrainingWeek::Day& day, const QDateTime& now) const;
};

} // namespace kestrin
