#pragma once

#include "athlete/model/TrainingWeek.h"
#include "client/Profile.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace kestrin {

// What one season of an athlete's profile shows, worked out from the records and the state.
struct AthleteSeasonView {
    QList<Recording> seasonRecords; // the chosen season, newest first, also those after today
    QList<Recording> completed;     // of them, those dated today or earlier
    QList<QDateTime> days;          // the displayed week, Monday first
    TrainingWeek week{{}, {}};      // the completed records on those days
    qsizetype finishedLaps = 0;     // of completed
    double chartTop = 1;            // hours
    bool laterWeekAllowed = false;
};

// The screen state of one athlete's profile: the section, the season, the displayed week, the
// shown session and the history filters. Choosing a season resets the filters and the session
// and moves the week into that season.
class AthleteProfileController : public QObject {
    Q_OBJECT
public:
    using Now = std::function<QDateTime()>;

    static inline const QString overview = QStringLiteral("Overview");
    static inline const QString training = QStringLiteral("Training");
    static inline const QString trainingHistory = QStringLiteral("Training history");
    static inline const QString raceResults = QStringLiteral("Race results");
    static inline const QString progress = QStringLiteral("Your progress");
    static inline const QString allBlocks = QStringLiteral("All training periods");
    static inline const QString allDisciplines = QStringLiteral("All disciplines");

    // Opens on `initialSeason`; without a clock the system clock.
    AthleteProfileController(const Profile& member, const QList<Recording>& records,
                             int initialSeason, Now now = {}, QObject* parent = nullptr);

    const Profile& member() const { return athlete; }
    void setMember(const Profile& member);
    const QList<Recording>& records() const { return all; }
    // Newer records: a shown session that is gone falls back to the newest.
    void setRecords(const QList<Recording>& records);
    // Whether the signed-in user manages the team (from the store's workspace).
    bool manages() const { return managing; }
    void setManages(bool manages);
    QDateTime now() const { return clock(); }

    QStringList sections() const;
    const QString& section() const { return chosenSection; }
    void setSection(const QString& section);

    QList<int> years() const;
    int year() const { return chosenYear; }
    // Another season runs selectSeason; the season already chosen changes nothing.
    void setYear(int year);
    void selectSeason(int season);

    const QDateTime& weekAnchor() const { return anchor; }
    void showPreviousWeek();
    void showNextWeek();

    const std::optional<QDateTime>& chartSelection() const { return pointer; }
    void setChartSelection(const std::optional<QDateTime>& at);

    const QString& sessionId() const { return chosenSession; }
    void setSessionId(const QString& id);
    const QString& block() const { return chosenBlock; }
    void setBlock(const QString& block);
    // For managers the discipline filter stays at "All disciplines".
    QString historyDiscipline() const { return managing ? allDisciplines : chosenDiscipline; }
    void setHistoryDiscipline(const QString& discipline);

    // A session row's button: the session's season, the session, the "Training" section.
    void openSession(const Recording& record);

    AthleteSeasonView seasonView() const;
    // The options of the history filters, catch-all first.
    QStringList blockOptions(const QList<Recording>& seasonRecords) const;
    QStringList disciplineOptions(const QList<Recording>& seasonRecords) const;
    // The season's records that pass both filters.
    QList<Recording> history(const QList<Recording>& seasonRecords) const;
    // The session of the "Training" section: the chosen one, else the season's newest.
    std::optional<Recording> selected(const QList<Recording>& seasonRecords) const;

Q_SIGNALS:
    void changed();
    // Only the position under the pointer moved: the readout follows, nothing else changes.
    void chartSelectionChanged();

private:
    Profile athlete;
    QList<Recording> all;
    Now clock;
    bool managing = false;
    QString chosenSection = overview;
    int initialSeason;
    int chosenYear;
    QDateTime anchor;
    std::optional<QDateTime> pointer;
    QString chosenSession;
    QString chosenBlock = allBlocks;
    QString chosenDiscipline = allDisciplines;
};

} // namespace kestrin
