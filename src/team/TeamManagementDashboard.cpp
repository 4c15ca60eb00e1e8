#include "team/TeamManagementDashboard.h"

#include "design/SectionPlaceholder.h"

#include <QVBoxLayout>

namespace kestrin {

TeamManagementDashboard::TeamManagementDashboard(AppStore* store, const Workspace& workspace,
                                                 QString navigationTarget, qint64 navigationRequest,
                                                 QWidget* parent)
    : SectionScreen(parent), target(std::move(navigationTarget)), request(navigationRequest) {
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

void TeamManagementDashboard::setNavigation(const QString& section, qint64 counter) {
    target = section;
    request = counter;
}

} // namespace kestrin
