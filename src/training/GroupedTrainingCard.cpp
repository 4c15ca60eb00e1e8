#include "training/GroupedTrainingCard.h"

#include "athlete/model/PlanGroups.h"
#include "client/Text.h"
#include "design/Confirmation.h"
#include "design/Divider.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"
#include "training/PlanEditor.h"
#include "training/PlanRow.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrin {

namespace {

bool lists(const QList<QString>& ids, const QString& id) {
    return std::any_of(ids.cbegin(), ids.cend(),
                       [&id](const QString& each) { return text::same(each, id); });
}

} // namespace

GroupedTrainingCard::GroupedTrainingCard(AppStore* store, const Workspace& workspace,
                                         QWidget* parent)
    : QWidget(parent), store(store), workspace(workspace) {
    setObjectName(QStringLiteral("GroupedTrainingCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    panel = new Glass(this);
    layout->addWidget(panel);
    if (store)
        connect(store, &AppStore::busyChanged, this, &GroupedTrainingCard::refreshBusy);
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
    // changed, so that a refresh keeps the keyboard focus and the pointer's hover.
    const bool same = newer.upcoming() == workspace.upcoming() &&
                      newer.canManage() == workspace.canManage() &&
                      newer.userId == workspace.userId && newer.profile == workspace.profile;
    workspace = newer;
    if (!same)
        rebuild();
}

void GroupedTrainingCard::rebuild() {
    delete body;
    actionRows.clear();
    body = new QWidget(panel);
    panel->column()->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    const bool manages = workspace.canManage();
    auto* title = styled(manages ? new LText("Team training sessions", body)
                                 : new LText("Your training sessions", body),
                         TextRole::cardTitle);
    title->setObjectName(QStringLiteral("schedule-card-title"));
    column->addWidget(title);

    const QList<Plan> upcoming = workspace.upcoming();
    if (upcoming.isEmpty()) {
        auto* none =
            styled(new LText("No upcoming sessions are planned.", body), TextRole::secondary);
        none->setObjectName(QStringLiteral("schedule-card-empty"));
        column->addWidget(none);
    }
    for (const auto& group : planGroups(upcoming)) {
        column->addWidget(heading(group.category, group.date, body));
        for (const auto& plan : group.plans) {
            auto* entry = new QWidget(body);
            entry->setObjectName(QStringLiteral("plan-") + plan.id);
            auto* lines = new QVBoxLayout(entry);
            lines->setContentsMargins(0, 0, 0, 0);
            lines->setSpacing(15);
            lines->addWidget(planRow(plan, entry));
            if (plan.focus && !plan.focus->isEmpty()) {
                // The coach's own words, shown as written.
                auto* focus = styled(new QLabel(*plan.focus, entry), TextRole::secondary);
                focus->setWordWrap(true);
                lines->addWidget(focus);
            }
            lines->addWidget(actions(plan, entry));
            lines->addWidget(new Divider(entry));
            column->addWidget(entry);
        }
    }
    refreshBusy();
}

QWidget* GroupedTrainingCard::heading(const QString& category, const QString& date,
                                      QWidget* parent) const {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 12, 0, 0);
    QStringList pieces = category.split(QStringLiteral(" · "));
    for (auto& piece : pieces)
        piece = L(piece);
    layout->addWidget(
        styled(new QLabel(pieces.join(QStringLiteral(" · ")), row), TextRole::groupLabel));
    layout->addStretch(1);
    layout->addWidget(styled(new QLabel(date, row), TextRole::groupDate));
    return row;
}

QWidget* GroupedTrainingCard::actions(const Plan& plan, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("plan-actions"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    if (plan.canManage.value_or(false)) {
        auto* editButton = new LiquidButton(L("Edit session"), false, true, row);
        editButton->setObjectName(QStringLiteral("plan-edit-") + plan.id);
        auto* deleteButton = new LiquidButton(L("Delete session"), false, true, row);
        deleteButton->setObjectName(QStringLiteral("plan-delete-") + plan.id);
        layout->addWidget(editButton);
        layout->addWidget(deleteButton);
        connect(editButton, &QAbstractButton::clicked, this, [this, plan] { edit(plan); });
        connect(deleteButton, &QAbstractButton::clicked, this, [this, plan] { remove(plan); });
    }
    const bool athlete = !workspace.profile || workspace.profile->requested_role == Role::athlete;
    if (athlete && lists(plan.athletes, workspace.userId)) {
        const bool confirmed = lists(plan.applied, workspace.userId);
        auto* attend = new LiquidButton(confirmed ? L("Confirmed") : L("Confirm attendance"), false,
                                        false, row);
        attend->setObjectName(QStringLiteral("plan-attend-") + plan.id);
        attend->setEnabled(!confirmed);
        layout->addWidget(attend);
        const QString id = plan.id;
        connect(attend, &QAbstractButton::clicked, this, [this, id] {
            sendChange(store, {{QStringLiteral("action"), QStringLiteral("applySession")},
                               {QStringLiteral("id"), id}});
        });
    }
    layout->addStretch(1);
    actionRows.append(row);
    return row;
}

void GroupedTrainingCard::refreshBusy() {
    const bool busy = store && store->busy();
    for (const auto& row : actionRows) {
        if (row)
            row->setEnabled(!busy);
    }
}

void GroupedTrainingCard::edit(const Plan& plan) {
    if (store)
        sheets.append(PlanEditor::present(this, store, workspace, plan));
}

void GroupedTrainingCard::remove(const Plan& plan) {
    const QJsonObject change{{QStringLiteral("action"), QStringLiteral("deleteSession")},
                             {QStringLiteral("id"), plan.id},
                             {QStringLiteral("expectedUpdatedAt"), plan.updatedAt.value_or(0)}};
    const QPointer<AppStore> target = store;
    sheets.append(confirm(
        this, L("Delete this training session?"),
        plan.name + u'\n' +
            L("The session is removed for all assigned athletes. Recorded runs are preserved."),
        L("Delete session"), true, [target, change] { sendChange(target, change); }));
}

} // namespace kestrin
