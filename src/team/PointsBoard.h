#pragma once

#include "client/Profile.h"
#include "design/LiquidButton.h"
#include "team/model/TeamRaceData.h"
#include "team/model/TeamRaceRankings.h"
#include "team/model/TeamStanding.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class QBoxLayout;
class QLabel;
class QTimer;

namespace kestrin {

class AppStore;
class ChangeSender;
class NameButton;

// The button that loads every athlete's federation results again: "Refresh federation results",
// or "Loading…" and disabled while a load runs.
class RaceRefreshButton : public LiquidButton {
    Q_OBJECT
public:
    explicit RaceRefreshButton(QWidget* parent = nullptr);

    bool isLoading() const { return loading; }
    void setLoading(bool loading);

Q_SIGNALS:
    // Pressed: the dashboard raises its reload count.
    void retryRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    bool loading = false;
    void refreshTitle();
};

// The federation points boards of the athletes in view: their load errors, "Find FIS record" for
// FIS athletes without a FIS id, then a board per federation in use (FISI first), three athletes
// per discipline. It loads nothing itself. The rankings it keeps are also the season leaders' and
// the race standings' figures.
class PointsBoard : public QWidget {
    Q_OBJECT
public:
    explicit PointsBoard(AppStore* store, QWidget* parent = nullptr);

    // The athletes in view in the dashboard's order, the season's start year and the federation
    // data loaded per athlete. Returns the athletes whose entry changed, or none when everything
    // was read anew (other athletes, another season).
    std::optional<QStringList> setInputs(const QList<Profile>& members, int year,
                                         const TeamRaceTable& raceData);
    // One athlete's entry was written: only that athlete's note and the cells of its board follow.
    // Whether the athlete is in view and its entry changed.
    bool setRaceEntry(const QString& userId, const TeamRaceData& entry);
    // What the boards rank: every athlete's figures, the cells, the best placings.
    const TeamRaceRankings& rankings() const { return ranked; }

Q_SIGNALS:
    // A name was clicked: the dashboard opens the athlete's profile.
    void athletePicked(const kestrin::Profile& athlete);
    // A "Find FIS record" change has finished, sent or not: the federation data loads again.
    void retryRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    friend struct PointsBoardTasks;

    // What the boards show; the same again builds nothing.
    struct Cell {
        QString code;
        QList<TeamStanding> rows; // the first three
        bool operator==(const Cell&) const = default;
    };
    struct Board {
        QString federation;
        QList<Cell> cells;
        bool operator==(const Board&) const = default;
    };
    struct View {
        QString language;
        QStringList errors;
        // The place among the members of each error's athlete.
        QList<qsizetype> errorOwners;
        QList<Profile> missing;
        QList<Board> boards;
        bool operator==(const View&) const = default;
    };

    QPointer<AppStore> store;
    // Sends "Find FIS record", its buttons waiting while the store works.
    ChangeSender* changes = nullptr;
    TeamRaceRankings ranked;
    // The widgets of a cell's rows, which take new texts in place.
    struct RowWidgets {
        QWidget* row = nullptr;
        NameButton* name = nullptr;
        QLabel* value = nullptr;
        QAbstractButton* link = nullptr;
    };
    struct CellWidgets {
        QLabel* none = nullptr;
        std::array<RowWidgets, 3> rows;
    };

    // Widgets of a list kept by athlete, in the members' order: made when the athlete first
    // needs one, hidden while it needs none, retired when the athlete leaves the view.
    struct AthleteWidgets {
        QBoxLayout* list = nullptr;
        QList<std::pair<QString, QWidget*>> kept;
        QHash<QString, QWidget*> byAthlete;
    };

    bool built = false;
    View shown;
    QWidget* errorHost;
    AthleteWidgets noteLines;
    // Note lines to show, hidden until the next turn shows them together; a timer, so that every
    // answer of a turn comes first.
    QList<QLabel*> waitingLines;
    QTimer* linesLater;
    QWidget* findHost;
    AthleteWidgets findButtons;
    QWidget* boardHost;
    QWidget* boardBody = nullptr;
    QList<CellWidgets> cells; // in the order of the view's boards and cells
    QLabel* caption;

    View view();
    static QStringList boardShape(const View& view);
    void follow();
    // One athlete's entry changed: its note and the cells of its federation's board.
    void followEntry(const QString& userId);
    // Retires the widgets of athletes no longer in view and lays the others out in the members'
    // order again if that changed. Whether any went or moved.
    bool keepInView(AthleteWidgets& widgets);
    // The athlete's widget, made by `make` in its place when it has none.
    QWidget* widgetOf(AthleteWidgets& widgets, const QString& userId,
                      const std::function<QWidget*()>& make);
    // The note line of the athlete at `at` among the members with `text`, shown with the other
    // lines of this turn; the athlete's line hidden for an empty text (and none returned).
    QLabel* showNote(qsizetype at, const QString& text);
    void showWaitingLines();
    // The "Find FIS record" buttons of the athletes without a FIS record, one kept per athlete.
    // Whether a button came, went or moved.
    bool followFind();
    QWidget* buildBoards();
    QWidget* buildCell(const QString& code);
    void fillCells();
    void fillCell(qsizetype at, const Cell& cell);
};

} // namespace kestrin
