#include "athlete/AthleteComparisonMenu.h"

#include "design/SectionPlaceholder.h"

#include <QVBoxLayout>

namespace kestrin {

AthleteComparisonMenu::AthleteComparisonMenu(AppStore* store, const Workspace& workspace,
                                             QWidget* parent)
    : SectionScreen(parent) {
    Q_UNUSED(store);
    Q_UNUSED(workspace);
    setObjectName(QStringLiteral("AthleteComparisonMenu"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SectionPlaceholder(QStringLiteral("Athlete comparison"), this));
}

void AthleteComparisonMenu::setWorkspace(const Workspace& workspace) {
    Q_UNUSED(workspace);
}

} // namespace kestrin
