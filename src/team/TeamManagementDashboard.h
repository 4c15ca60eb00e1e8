#pragma once

#include "state/AppStore.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace kestrin {

// The overview of a coach or team leader who manages a team: rankings, athletes and team tools.
// The window hands it the selected section and its navigation counter; a new counter value or
// a new section moves the dashboard to the section's tab. Its regions carry the scroll
// identifiers "team-overview", "team-categories" and "team-workspace".
class TeamManagementDashboard : public QWidget {
    Q_OBJECT
public:
    // `onOpenAthlete` is called whenever the dashboard opens another athlete's profile.
    TeamManagementDashboard(AppStore* store, const Workspace& workspace, QString navigationTarget,
                            qint64 navigationRequest, std::function<void()> onOpenAthlete,
                            QWidget* parent = nullptr);

    // Shows a newer snapshot, keeping what the user is doing on the screen.
    void setWorkspace(const Workspace& workspace);

    QString navigationTarget() const { return target; }
    void setNavigationTarget(const QString& target);
    qint64 navigationRequest() const { return request; }
    void setNavigationRequest(qint64 request);

private:
    QString target;
    qint64 request;
    std::function<void()> openAthlete;
};

} // namespace kestrin
