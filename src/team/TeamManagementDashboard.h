#pragma once

#include "design/SectionScreen.h"

#include <QString>

namespace kestrin {

class AppStore;

// The overview of a coach or team leader who manages a team: rankings, athletes and team tools.
// The window hands it the selected section and its navigation counter; a new counter value or
// a new section moves the dashboard to the section's tab. Its regions carry the scroll
// identifiers "team-overview", "team-categories" and "team-workspace". It emits athleteOpened()
// whenever it opens another athlete's profile.
class TeamManagementDashboard : public SectionScreen {
    Q_OBJECT
public:
    TeamManagementDashboard(AppStore* store, const Workspace& workspace, QString navigationTarget,
                            qint64 navigationRequest, QWidget* parent = nullptr);

    void setWorkspace(const Workspace& workspace) override;
    void setNavigation(const QString& section, qint64 request) override;

    QString navigationTarget() const { return target; }
    qint64 navigationRequest() const { return request; }

private:
    QString target;
    qint64 request;
};

} // namespace kestrin
