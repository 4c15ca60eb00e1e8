#include "training/PlannedSessionActions.h"

#include "client/DateFormats.h"
#include "client/Text.h"
#include "design/ChangeSender.h"
#include "design/Confirmation.h"
#include "design/FocusKeeping.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "training/PlanEditor.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrin {

namespace {

bool listsUser(const QList<QString>& ids, const QString& id) {
    return std::any_of(ids.cbegin(), ids.cend(),
                       [&id](const QString& each) { return text::same(each, id); });
}

// A newer list names most buttons as before: they are not announced again.
void nameIfOther(QWidget* control, const QString& name) {
    if (control->accessibleName() != name)
        control->setAccessibleName(name);
}

} // namespace

PlannedSessionActions::Buttons PlannedSessionActions::buttonsFor(const Workspace& workspace,
                                                                 const Plan& plan) {
    const bool athlete = !workspace.profile || workspace.profile->requested_role == Role::athlete;
    return {plan.canManage.value_or(false), athlete && listsUser(plan.athletes, workspace.userId)};
}

PlannedSessionActions::PlannedSessionActions(AppStore* store, const Workspace& workspace,
                                             const Plan& plan, QWidget* parent)
    : QWidget(parent), store(store), planId(plan.id), buttons(buttonsFor(workspace, plan)) {
    setObjectName(QStringLiteral("plan-actions"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::controlSpacing);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(layout);
    // The actions, each waiting while the store works (a row may have none).
    struct Action {
        QWidget* widget;
        std::function<bool()> usable;
        ChangeSender::Item item;
    };
    QList<Action> actions;
    if (buttons.manage) {
        editButton = new LiquidButton(QString(), LiquidButton::Compact, this);
        editButton->setObjectName(QStringLiteral("plan-edit-") + plan.id);
        deleteButton = new LiquidButton(QString(), LiquidButton::Compact, this);
        deleteButton->setObjectName(QStringLiteral("plan-delete-") + plan.id);
        layout->addWidget(editButton);
        layout->addWidget(deleteButton);
        // A change of this session that the service took waits for the workspace that shows it:
        // a deleted session is not offered for deleting (or editing) again.
        const ChangeSender::Item session{QStringLiteral("id"), plan.id};
        actions.append({editButton, {}, session});
        actions.append({deleteButton, {}, session});
        connect(editButton, &QAbstractButton::clicked, this, &PlannedSessionActions::edit);
        connect(deleteButton, &QAbstractButton::clicked, this, &PlannedSessionActions::remove);
    }
    if (buttons.attend) {
        attendButton = new LiquidButton(QString(), this);
        attendButton->setObjectName(QStringLiteral("plan-attend-") + plan.id);
        // One press confirms for good: the keyboard never lands here from another session.
        markCommitsAtOnce(attendButton);
        layout->addWidget(attendButton);
        // A confirmed attendance stays shown, and cannot be sent again; nor can one the service
        // took before the workspace shows it.
        actions.append(
            {attendButton, [this] { return !confirmed; }, {QStringLiteral("id"), plan.id}});
        const QString id = plan.id;
        connect(attendButton, &QAbstractButton::clicked, this, [this, id] {
            changes->send({{QStringLiteral("action"), QStringLiteral("applySession")},
                           {QStringLiteral("id"), id}});
        });
    }
    name(workspace, plan);
    layout->addStretch(1);
    // The changes go through the sender: the actions wait while the store works, and what became
    // of a change shows under the buttons.
    if (!actions.isEmpty()) {
        changes = new ChangeSender(store, this, actions.first().widget);
        for (const Action& action : std::as_const(actions))
            changes->waitWith(action.widget, action.usable, action.item);
        changes->notice()->setObjectName(QStringLiteral("plan-notice"));
        column->addWidget(changes->notice());
    }
}

void PlannedSessionActions::name(const Workspace& workspace, const Plan& plan) {
    // The rows of a list repeat the buttons: their names say which session they act on.
    if (editButton) {
        editButton->setLabel(L("Edit session"));
        nameIfOther(editButton, L("Edit session %1").arg(plan.name));
        deleteButton->setLabel(L("Delete session"));
        nameIfOther(deleteButton, L("Delete session %1").arg(plan.name));
    }
    confirmed = listsUser(plan.applied, workspace.userId);
    if (attendButton) {
        attendButton->setLabel(confirmed ? L("Confirmed") : L("Confirm attendance"));
        nameIfOther(attendButton, confirmed ? L("Attendance confirmed at %1").arg(plan.name)
                                            : L("Confirm attendance at %1").arg(plan.name));
    }
}

bool PlannedSessionActions::follow(const Workspace& workspace, const Plan& plan) {
    if (plan.id != planId || buttonsFor(workspace, plan) != buttons)
        return false;
    name(workspace, plan);
    // A confirmation that came in may have spent the attendance button.
    if (changes)
        changes->refresh();
    return true;
}

const Plan* PlannedSessionActions::managedPlan(const AppStore* store, const QString& id) {
    if (!store || !store->workspace())
        return nullptr;
    for (const auto& plan : store->workspace()->sessions) {
        if (plan.id == id)
            return plan.canManage.value_or(false) ? &plan : nullptr;
    }
    return nullptr;
}

void PlannedSessionActions::edit() {
    // The cards are not made again for every change of the team (a member who joined, left or
    // became a coach): the editor offers the athletes of the store's workspace now.
    const Plan* plan = managedPlan(store, planId);
    if (!plan)
        return;
    Q_EMIT sheetOpened(PlanEditor::present(this, store, *store->workspace(), *plan));
}

void PlannedSessionActions::remove() {
    // The session and its version are taken at the press, as the store holds them.
    const Plan* plan = managedPlan(store, planId);
    if (!plan)
        return;
    const QJsonObject change{{QStringLiteral("action"), QStringLiteral("deleteSession")},
                             {QStringLiteral("id"), plan->id},
                             {QStringLiteral("expectedUpdatedAt"), plan->updatedAt.value_or(0)}};
    // A newer list may make the row anew while the confirmation is open: the change goes through
    // the row that shows the session then, so that its notice says what became of it.
    const QPointer<QWidget> window(this->window());
    const QString id = planId;
    Q_EMIT sheetOpened(confirm(
        this, L("Delete this training session?"),
        plan->name + u'\n' +
            L("The session is removed for all assigned athletes. Recorded runs are preserved."),
        L("Delete session"), true, [window, id, change] {
            if (!window)
                return;
            const auto rows = window->findChildren<PlannedSessionActions*>();
            const auto row = std::find_if(rows.cbegin(), rows.cend(),
                                          [&id](const auto* each) { return each->planId == id; });
            if (row != rows.cend() && (*row)->changes)
                (*row)->changes->send(change);
        }));
}

QWidget* planGroupHeading(const QString& category, const QString& date, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, Metrics::controlSpacing, 0, 0);
    QStringList pieces = category.split(QStringLiteral(" · "));
    for (auto& piece : pieces)
        piece = L(piece);
    layout->addWidget(
        styled(new QLabel(pieces.join(QStringLiteral(" · ")), row), TextRole::groupLabel));
    layout->addStretch(1);
    layout->addWidget(
        styled(new QLabel(shownDay(date, interfaceLocale()), row), TextRole::groupDate));
    return row;
}

} // namespace kestrin
