#pragma once

#include "client/Profile.h"
#include "team/model/TeamRaceData.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class DashboardMenu;
class PointsBoard;
class RaceRefreshButton;

// The race standings tab: for the chosen discipline, the average classified placing of every age
// class and of every athlete it counts for, then the federation points boards. It reads the figures
// its points boards keep, and loads nothing itself.
class RaceStandings : public QWidget {
    Q_OBJECT
public:
    explicit RaceStandings(AppStore* store, QWidget* parent = nullptr);

    // The athletes in view in the dashboard's order, the season's start year and the federation
    // data loaded per athlete.
    void setInputs(const QList<Profile>& members, int year, const TeamRaceTable& raceData);
    // One athlete's entry was written: only that athlete's row, its class's row and its points
    // follow.
    void setRaceEntry(const QString& userId, const TeamRaceData& entry);
    // The discipline code shown ("SL", "GS", "SG" or "DH"), without announcing it.
    void setCode(const QString& code);
    QString code() const { return discipline; }
    // While the federation data loads, the refresh button reads "Loading…".
    void setRaceBusy(bool busy);

    PointsBoard* pointsBoard() const { return boards; }
    // Whether athlete rows are still to be made: beyond a screen's height they are made in the
    // next turns of the event loop, their place kept free meanwhile.
    bool rowsPending() const { return morePending; }

Q_SIGNALS:
    // The user chose another discipline; the dashboard passes it back through setCode().
    void codeChosen(const QString& code);
    void athletePicked(const kestrin::Profile& athlete);
    // The refresh button, or a finished "Find FIS record" change.
    void retryRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    // One row of the standings: an age class or an athlete (with the profile), its count line
    // and mean.
    struct Line {
        QString title;
        QString count;
        QString mean;
        std::optional<Profile> athlete;
        bool operator==(const Line&) const = default;
    };
    // What the rows show; the same again builds nothing.
    struct View {
        QString language;
        QList<Line> classes;
        QList<Line> athletes;
        bool operator==(const View&) const = default;
    };

    QList<Profile> members;
    int year = 0;
    QString discipline = QStringLiteral("GS");
    // The athletes the rows are for, in the members' and in name order, and their classes: the
    // same for every page of a federation load.
    struct Eligible {
        QList<Profile> members;
        int year = 0;
        QString discipline;
        QList<Profile> athletes;
        QStringList classes;
        QList<Profile> byName;
        // Each athlete's class, the athletes of each class in the members' order, and each
        // athlete's row; `repeated` when the members name an athlete twice.
        QHash<QString, QString> classOf;
        QHash<QString, QList<Profile>> ofClass;
        QHash<QString, qsizetype> rowOf;
        bool repeated = false;
    };
    std::optional<Eligible> eligible;

    RaceRefreshButton* refresh;
    class Row;

    DashboardMenu* picker;
    QWidget* rowHost;
    QWidget* classHost;
    QWidget* divider;
    QWidget* athleteHost;
    // The height of the athlete rows not made yet.
    QWidget* reserve;
    // A timer, not a posted call: the frame is painted before the next rows are made.
    QTimer* more;
    bool morePending = false;
    QLabel* none;
    QList<Row*> classRows;
    QList<Row*> athleteRows;
    bool rowsBuilt = false;
    View shown;
    PointsBoard* boards;

    const Eligible& eligibleNow();
    // The athlete's classified placings in the discipline, as its points boards keep them.
    QList<double> placingsOf(const Profile& athlete) const;
    Line classLine(const QString& ageClass) const;
    Line athleteLine(const Profile& athlete) const;
    View view();
    void followRows();
    // One athlete's entry changed: its row and its class's row.
    void followEntry(const QString& userId);
    void showLine(QList<Line>& lines, QList<Row*>& rows, qsizetype at, Line line);
    Row* makeRow(bool forAthlete, QWidget* host);
    // Gives `rows` the lines, adding at most `limit` rows and hiding the rows not needed;
    // whether any was added or moved.
    bool syncRows(QList<Row*>& rows, QWidget* host, const QList<Line>& lines, bool forAthletes,
                  qsizetype limit);
    // The same for the athlete rows, kept by athlete.
    bool syncAthleteRows(qsizetype limit);
    // How many athlete rows one turn makes: at least a screen's height of them.
    qsizetype rowsPerTurn() const;
    // Keeps the place of the athlete rows not made yet and makes them in the next turn.
    void followReserve();
    void makeMoreRows();
};

} // namespace kestrin
