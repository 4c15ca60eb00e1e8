#include "athlete/TeammatesView.h"

#include "design/SectionPlaceholder.h"

#include <QVBoxLayout>

namespace kestrin {

TeammatesView::TeammatesView(AppStore* store, const Workspace& workspace, QWidget* parent)
    : SectionScreen(parent) {
    Q_UNUSED(store);
    Q_UNUSED(workspace);
    setObjectName(QStringLiteral("TeammatesView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SectionPlaceholder(QStringLiteral("Teammates"), this));
}

void TeammatesView::setWorkspace(const Workspace& workspace) {
    Q_UNUSED(workspace);
}

} // namespace kestrin
