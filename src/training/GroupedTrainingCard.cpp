#include "training/GroupedTrainingCard.h"

#include "athlete/model/PlanGroups.h"
#include "design/Divider.h"
#include "design/FocusKeeping.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/Layouts.h"
#include "design/Metrics.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "training/PlanRow.h"
#include "training/PlannedSessionActions.h"
#include "training/TeamSessionDetails.h"

#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kestrin {

// One session's row, its focus, its details for managers and its actions; it keeps showing the
// same session and takes its changes in place.
class GroupedTrainingCard::Entry : public QWidget {
public:
    Entry(GroupedTrainingCard* card, const Plan& plan, QWidget* parent)
        : QWidget(parent), card(card), plan(plan) {
        setObjectName(QStringLiteral("plan-") + plan.id);
        setFocusItem(this, plan.id);
        lines = new QVBoxLayout(this);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(Metrics::cardRowSpacing);
        row = new PlanRow(plan, this);
        lines->addWidget(row);
        showFocus();
        // Managers see who is assigned and who confirmed, the course and the period.
        if (card->frame.manages) {
            details = new TeamSessionDetails(plan, this);
            lines->addWidget(details);
        }
        actions = makeActions();
        lines->addWidget(actions);
        divider = new Divider(this);
        lines->addWidget(divider);
    }

    // Shows `newer`, the same session as it is now.
    void takePlan(const Plan& newer) {
        if (newer == plan)
            return;
        plan = newer;
        row->setPlan(plan);
        showFocus();
        if (details)
            details->setPlan(plan);
        if (actions->follow(card->workspace, plan))
            return;
        // Other buttons (the user was assigned or left out): the actions are made anew in their
        // place, and the keeper gives the keyboard to the same button of this session, if any.
        PlannedSessionActions* old = actions;
        actions = makeActions();
        delete lines->replaceWidget(old, actions);
        actions->stackUnder(divider);
        retireWidget(old);
        actions->show();
    }

private:
    GroupedTrainingCard* card;
    Plan plan;
    QVBoxLayout* lines;
    PlanRow* row;
    QLabel* focus = nullptr;
    TeamSessionDetails* details = nullptr;
    PlannedSessionActions* actions;
    Divider* divider = nullptr;

    void showFocus() {
        const QString text = plan.focus.value_or(QString());
        if (text.isEmpty()) {
            if (focus)
                focus->hide();
            return;
        }
        if (!focus) {
            // The coach's own words, shown as written.
            focus = textLabel(QString(), TextRole::secondary, this);
            focus->setObjectName(QStringLiteral("plan-focus"));
            lines->insertWidget(1, focus);
        }
        if (focus->text() != text)
            focus->setText(text);
        if (focus->isHidden())
            focus->show();
    }

    PlannedSessionActions* makeActions() {
        auto* made = new PlannedSessionActions(card->store, card->workspace, plan, this);
        connect(made, &PlannedSessionActions::sheetOpened, card,
                [card = card](Sheet* sheet) { card->sheets.append(sheet); });
        return made;
    }
};

GroupedTrainingCard::GroupedTrainingCard(AppStore* store, const Workspace& workspace,
                                         QWidget* parent)
    : QWidget(parent), store(store), workspace(workspace), frame(frameOf(workspace)) {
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

GroupedTrainingCard::Frame GroupedTrainingCard::frameOf(const Workspace& workspace) {
    const bool athlete = !workspace.profile || workspace.profile->requested_role == Role::athlete;
    return {workspace.canManage(), workspace.userId, athlete};
}

void GroupedTrainingCard::setWorkspace(const Workspace& newer) {
    // Every refresh brings a new snapshot; the rows change only where what they show changed, so
    // that a refresh keeps the keyboard focus and the pointer's hover. Their actions read the
    // store when pressed (the team's members, say, are not compared here).
    workspace = newer;
    const Frame wanted = frameOf(workspace);
    if (wanted != frame) {
        frame = wanted;
        rebuild();
        return;
    }
    follow();
}

void GroupedTrainingCard::rebuild() {
    // The control that has the keyboard focus takes it back in the new rows (they are named by
    // the session); the old rows leave the card at once and are deleted later.
    body = replaceContent(panel, body, [this] { return build(); });
}

QWidget* GroupedTrainingCard::build() {
    entries.clear();
    headings.clear();
    shown.clear();
    auto* made = new QWidget(panel);
    panel->column()->addWidget(made);
    auto* column = new QVBoxLayout(made);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::formSpacing);

    auto* title = styled(frame.manages ? new LText("Team training sessions", made)
                                       : new LText("Your training sessions", made),
                         TextRole::cardTitle);
    title->setObjectName(QStringLiteral("schedule-card-title"));
    column->addWidget(title);
    none = styled(new LText("No upcoming sessions are planned.", made), TextRole::secondary);
    none->setObjectName(QStringLiteral("schedule-card-empty"));
    column->addWidget(none);
    rows = new QWidget(made);
    rows->setObjectName(QStringLiteral("schedule-card-rows"));
    rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(Metrics::formSpacing);
    column->addWidget(rows);
    follow();
    return made;
}

void GroupedTrainingCard::follow() {
    const QList<Plan> upcoming = workspace.upcoming();
    QMultiHash<QString, Entry*> standing = std::exchange(entries, {});
    QHash<QString, QWidget*> standingHeadings = std::exchange(headings, {});
    QList<QWidget*> order;
    order.reserve(upcoming.size() * 2);
    QList<QWidget*> made;
    for (const auto& group : planGroups(upcoming)) {
        QWidget* heading = standingHeadings.take(group.id());
        if (!heading) {
            heading = planGroupHeading(group.category, group.date, rows);
            made.append(heading);
        }
        headings.insert(group.id(), heading);
        order.append(heading);
        for (const auto& plan : group.plans) {
            Entry* entry = nullptr;
            if (const auto found = standing.find(plan.id); found != standing.end()) {
                entry = *found;
                standing.erase(found);
                entry->takePlan(plan);
            } else {
                entry = new Entry(this, plan, rows);
                made.append(entry);
            }
            entries.insert(plan.id, entry);
            order.append(entry);
        }
    }
    const bool moved = order != shown;
    if (moved) {
        // One pass for the layout and one for the order among the rows' siblings, which the Tab
        // order follows.
        setLayoutOrder(rowsLayout, order);
        stackInOrder(order);
        shown = order;
    }
    // The rows of sessions that went leave together; the keeper gives the keyboard of one to the
    // same control of the next session, else of the one before.
    QList<QWidget*> going(standing.cbegin(), standing.cend());
    going.append(standingHeadings.values());
    retireWidgets(going);
    if (!made.isEmpty()) {
        // Each row shown would lay the whole list out again: it is laid out once, after.
        rowsLayout->setEnabled(false);
        for (QWidget* each : std::as_const(made))
            each->show();
        rowsLayout->setEnabled(true);
        rowsLayout->invalidate();
    }
    none->setVisible(upcoming.isEmpty());
    if (upcoming.isEmpty())
        hideWithoutHandingFocus(rows);
    else
        rows->setVisible(true);
    if ((moved || !made.isEmpty()) && rows->isVisible())
        orderFocus(this);
}

} // namespace kestrin
