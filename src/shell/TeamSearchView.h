#pragma once

#include "client/TeamChoice.h"
#include "state/AppStore.h"

#include <QWidget>

#include <optional>

namespace kestrin {

// Finds a ski team by name and lets the user pick one. The host owns the choice: it passes the
// initial one and follows selectedChanged().
class TeamSearchView : public QWidget {
    Q_OBJECT
public:
    TeamSearchView(AppStore* store, std::optional<TeamChoice> selected, QWidget* parent = nullptr);

    std::optional<TeamChoice> selected() const { return choice; }
    void setSelected(std::optional<TeamChoice> team);

Q_SIGNALS:
    void selectedChanged();

private:
    std::optional<TeamChoice> choice;
};

} // namespace kestrin
