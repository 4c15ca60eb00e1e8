#include "training/ScheduleView.h"

#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "training/GroupedTrainingCard.h"
#include "training/PlanEditor.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kestrin {

ScheduleView::ScheduleView(AppStore* store, const Workspace& workspace, QWidget* parent)
    : SectionScreen(parent), store(store), workspace(workspace) {
    setObjectName(QStringLiteral("ScheduleView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::sectionSpacing);

    auto* header = new QHBoxLayout;
    header->addWidget(styled(new LText("Training schedule", this), TextRole::largeTitle), 0,
                      Qt::AlignVCenter);
    header->addStretch(1);
    planButton = new LiquidButton(L("Plan session"), LiquidButton::Prominent, this);
    planButton->setObjectName(QStringLiteral("schedule-plan-session"));
    planButton->setSymbol(QStringLiteral("plus"));
    planButton->setVisible(workspace.canManage());
    header->addWidget(planButton, 0, Qt::AlignVCenter);
    column->addLayout(header);
    // The editor offers the team as the store holds it at the press.
    connect(planButton, &QAbstractButton::clicked, this, [this] {
        if (!creating() && this->store && this->store->workspace())
            editor =
                PlanEditor::present(this, this->store, *this->store->workspace(), std::nullopt);
    });

    card = new GroupedTrainingCard(store, workspace, this);
    column->addWidget(card);
    column->addStretch(1);

    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { planButton->setLabel(L("Plan session")); });
}

bool ScheduleView::creating() const {
    return editor && !editor->isDismissed();
}

ScheduleView::~ScheduleView() {
    if (editor)
        editor->dismiss();
}

void ScheduleView::setWorkspace(const Workspace& newer) {
    workspace = newer;
    planButton->setVisible(workspace.canManage());
    card->setWorkspace(workspace);
}

} // namespace kestrin
