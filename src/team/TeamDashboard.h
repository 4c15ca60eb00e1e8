#pragma once

#include "design/SectionScreen.h"

namespace kestrin {

class AppStore;

// The overview of staff who do not manage a team: their join request or the team dashboard.
class TeamDashboard : public SectionScreen {
    Q_OBJECT
public:
    TeamDashboard(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);

    void setWorkspace(const Workspace& workspace) override;
};

} // namespace kestrin
