#include "team/TeamDashboard.h"

#include "design/SectionPlaceholder.h"

#include <QVBoxLayout>

namespace kestrin {

TeamDashboard::TeamDashboard(AppStore* store, const Workspace& workspace, QWidget* parent)
    : SectionScreen(parent) {
    Q_UNUSED(store);
    Q_UNUSED(workspace);
    setObjectName(QStringLiteral("TeamDashboard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SectionPlaceholder(QStringLiteral("Overview"), this));
}

void TeamDashboard::setWorkspace(const Workspace& workspace) {
    Q_UNUSED(workspace);
}

} // namespace kestrin
