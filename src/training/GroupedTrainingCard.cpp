#include "training/GroupedTrainingCard.h"

#include "athlete/model/PlanGroups.h"
#include "design/Divider.h"
#include "design/FocusKeeping.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "training/PlanRow.h"
#include "training/PlannedSessionActions.h"
#include "training/TeamSessionDetails.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

GroupedTrainingCard::GroupedTrainingCard(AppStore* store, const Workspace& workspace,
                                         QWidget* parent)
    : QWidget(parent), store(store), workspace(workspace) {
    setObjectName(QStringLiteral("GroupedTrainingCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    panel = new Glass(this);
    layout->addWidget(panel);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &GroupedTrainingCard::rebuild);
    rebuild();
}

GroupedTrainingCard::~GroupedTrainingCard() {
    for (const auto& sheet : sheets) {
        if (sheet)
            sheet->dismiss();
    }
}

void GroupedTrainingCard::setWorkspace(const Workspace& newer) {
    // Every refresh brings a new snapshot; the rows are made again only when what they show
    // changed, so that a refresh keeps the keyboard focus and the pointer's hover. Their actions
    // read the store when pressed (the team's members, say, are not compared here).
    const bool same = newer.upcoming() == workspace.upcoming() &&
                      newer.canManage() == workspace.canManage() &&
                      newer.userId == workspace.userId && newer.profile == workspace.profile;
    workspace = newer;
    if (!same)
        rebuild();
}

void GroupedTrainingCard::rebuild() {
    // The control that has the keyboard focus takes it back in the new rows (they are named by
    // the session); the old rows leave the card at once and are deleted later.
    body = replaceContent(panel, body, [this] { return build(); });
}

QWidget* GroupedTrainingCard::build() {
    auto* made = new QWidget(panel);
    panel->column()->addWidget(made);
    auto* column = new QVBoxLayout(made);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::formSpacing);

    const bool manages = workspace.canManage();
    auto* title = styled(manages ? new LText("Team training sessions", made)
                                 : new LText("Your training sessions", made),
                         TextRole::cardTitle);
    title->setObjectName(QStringLiteral("schedule-card-title"));
    column->addWidget(title);

    const QList<Plan> upcoming = workspace.upcoming();
    if (upcoming.isEmpty()) {
        auto* none =
            styled(new LText("No upcoming sessions are planned.", made), TextRole::secondary);
        none->setObjectName(QStringLiteral("schedule-card-empty"));
        column->addWidget(none);
    }
    for (const auto& group : planGroups(upcoming)) {
        column->addWidget(planGroupHeading(group.category, group.date, made));
        for (const auto& plan : group.plans) {
            auto* entry = new QWidget(made);
            entry->setObjectName(QStringLiteral("plan-") + plan.id);
            setFocusItem(entry, plan.id);
            auto* lines = new QVBoxLayout(entry);
            lines->setContentsMargins(0, 0, 0, 0);
            lines->setSpacing(Metrics::cardRowSpacing);
            lines->addWidget(planRow(plan, entry));
            if (plan.focus && !plan.focus->isEmpty()) {
                // The coach's own words, shown as written.
                auto* focus = styled(new QLabel(*plan.focus, entry), TextRole::secondary);
                focus->setWordWrap(true);
                lines->addWidget(focus);
            }
            // Managers see who is assigned and who confirmed, the course and the period.
            if (manages)
                lines->addWidget(new TeamSessionDetails(plan, entry));
            auto* actions = new PlannedSessionActions(store, workspace, plan, entry);
            connect(actions, &PlannedSessionActions::sheetOpened, this,
                    [this](Sheet* sheet) { sheets.append(sheet); });
            lines->addWidget(actions);
            lines->addWidget(new Divider(entry));
            column->addWidget(entry);
        }
    }
    return made;
}

} // namespace kestrin
