#include "insights/InsightsView.h"

#include "design/SectionPlaceholder.h"

#include <QVBoxLayout>

namespace kestrin {

InsightsView::InsightsView(std::optional<QString> athleteId, bool initiallyExpanded,
                           std::optional<int> initialSeason, AppStore* store, QWidget* parent)
    : SectionScreen(parent) {
    Q_UNUSED(athleteId);
    Q_UNUSED(initiallyExpanded);
    Q_UNUSED(initialSeason);
    Q_UNUSED(store);
    setObjectName(QStringLiteral("InsightsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SectionPlaceholder(QStringLiteral("Your progress"), this));
}

} // namespace kestrin
