#pragma once

#include "client/TeamChoice.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class Field;
class LiquidButton;

// Finds a ski team by name and lets the user pick one. The host owns the choice: it passes the
// initial one and follows selectedChanged().
//
// A search asks the service through the store's client. It runs on to its end when the view goes
// away meanwhile, and then changes nothing.
class TeamSearchView : public QWidget {
    Q_OBJECT
public:
    TeamSearchView(AppStore* store, std::optional<TeamChoice> selected, QWidget* parent = nullptr);

    std::optional<TeamChoice> selected() const { return choice; }
    void setSelected(std::optional<TeamChoice> team);

    QString query() const { return typed; }
    const QList<TeamChoice>& results() const { return found; }
    QString error() const { return failure; }
    bool isBusy() const { return busy; }

    // Starts a search for the query as typed (what the search button does).
    void search();

Q_SIGNALS:
    void selectedChanged();

private:
    friend struct TeamSearchRun;

    QPointer<AppStore> store;
    std::optional<TeamChoice> choice;
    QString typed;
    QList<TeamChoice> found;
    QString failure;
    bool busy = false;

    Field* queryField;
    LiquidButton* searchButton;
    QWidget* resultList;
    QVBoxLayout* resultRows;
    QLabel* selectedLine;
    QLabel* errorLine;

    void render();
    void renderResults();
    void markChoice();
    void finish(std::optional<QList<TeamChoice>> teams, const QString& error);
};

} // namespace kestrin
