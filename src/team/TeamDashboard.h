#pragma once

#include "state/AppStore.h"

#include <QWidget>

namespace kestrin {

// The overview of staff who do not manage a team: their join request or the team dashboard.
class TeamDashboard : public QWidget {
    Q_OBJECT
public:
    TeamDashboard(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);

    // Shows a newer snapshot, keeping what the user is doing on the screen.
    void setWorkspace(const Workspace& workspace);
};

} // namespace kestrin
