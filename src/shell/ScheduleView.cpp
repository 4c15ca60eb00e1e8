/*
 * Lays out a header (title and a Plan session button) above a GroupedTrainingCard for the
 * workspace. The button shows only when the workspace can be managed, and it opens a PlanEditor
 * sheet for a new session. The open sheet is tracked through a guarded pointer, so creating()
 * reports it, and the destructor dismisses it. setWorkspace passes a newer snapshot on to the
 * button's visibility and to the card.
 */
#include "shell/ScheduleView.h"

#include "athlete/GroupedTrainingCard.h"
#include "design/Fonts.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Palette.h"
#include "design/Sheet.h"
#include "shell/PlanEditor.h"
#include "shell/ScreenText.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kestrin {

ScheduleView::ScheduleView(AppStore* store, const Workspace& workspace, QWidget* parent)
    : QWidget(parent), store(store), workspace(workspace) {
    setObjectName(QStringLiteral("ScheduleView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);

    auto* header = new QHBoxLayout;
    header->addWidget(styled(new LText("Training schedule", this),
                             Fonts::style(Fonts::TextStyle::LargeTitle, QFont::DemiBold),
                             Palette::ink),
                      0, Qt::AlignVCenter);
    header->addStretch(1);
    planButton = new LiquidButton(L("Plan session"), true, false, this);
    planButton->setObjectName(QStringLiteral("schedule-plan-session"));
    planButton->setSymbol(QStringLiteral("plus"));
    planButton->setVisible(workspace.canManage());
    header->addWidget(planButton, 0, Qt::AlignVCenter);
    column->addLayout(header);
    connect(planButton, &QAbstractButton::clicked, this, [this] {
        // An editor that is already open blocks a second one.
        if (!creating() && this->store)
            editor = PlanEditor::present(this, this->store, this->workspace, std::nullopt);
    });

    card = new GroupedTrainingCard(store, workspace, this);
    column->addWidget(card);
    column->addStretch(1);

    // The button was given a string translated once, so its label is rebuilt whenever the language
    // code changes.
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { planButton->setLabel(L("Plan session")); });
}

bool ScheduleView::creating() const {
    // The pointer is null once the sheet is deleted; a sheet that is dismissed but still exists
    // also counts as closed.
    return editor && !editor->isDismissed();
}

ScheduleView::~ScheduleView() {
    // Keeps an open plan editor from staying on screen after this view is gone.
    if (editor)
        editor->dismiss();
}

void ScheduleView::setWorkspace(const Workspace& newer) {
    workspace = newer;
    planButton->setVisible(workspace.canManage());
    card->setWorkspace(workspace);
}

} // namespace kestrin
