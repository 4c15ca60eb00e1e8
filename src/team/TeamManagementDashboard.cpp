#include "team/TeamManagementDashboard.h"

#include "shell/SectionPlaceholder.h"

#include <QVBoxLayout>

namespace kestrin {

TeamManagementDashboard::TeamManagementDashboard(AppStore* store, const Workspace& workspace,
                                                 QString navigationTarget, qint64 navigationRequest,
                                                 std::function<void()> onOpenAthlete,
                                                 QWidget* parent)
    : QWidget(parent), target(std::move(navigationTarget)), request(navigationRequest),
      openAthlete(std::move(onOpenAthlete)) {
    Q_UNUSED(store);
    Q_UNUSED(workspace);
    setObjectName(QStringLiteral("TeamManagementDashboard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new SectionPlaceholder(QStringLiteral("Overview"), this);
    header->setObjectName(QStringLiteral("team-overview"));
    layout->addWidget(header);
}

void TeamManagementDashboard::setWorkspace(const Workspace& workspace) {
    Q_UNUSED(workspace);
}

void TeamManagementDashboard::setNavigationTarget(const QString& value) {
    target = value;
}

void TeamManagementDashboard::setNavigationRequest(qint64 value) {
    request = value;
}

} // namespace kestrin
