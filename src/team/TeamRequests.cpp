#include "team/TeamRequests.h"

#include "client/Formats.h"
#include "design/Confirmation.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/Layouts.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/SlimScrollBar.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"
#include "team/DashboardGlass.h"
#include "team/TeamChanges.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// A label's text and what a screen reader says for it, together.
void showRequestText(QLabel* label, const QString& text) {
    label->setText(text);
    label->setAccessibleName(text);
}

} // namespace

TeamRequests::TeamRequests(AppStore* store, const Workspace& workspace, QWidget* parent)
    : QWidget(parent), store(store), workspace(workspace) {
    setObjectName(QStringLiteral("TeamRequests"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    slimScrollBar(scroll);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(Metrics::sheetPadding, Metrics::sheetPadding, Metrics::sheetPadding,
                               Metrics::sheetPadding);
    column->setSpacing(Metrics::formSpacing);
    auto* header = new QHBoxLayout;
    title = textLabel(QString(), TextRole::cardTitle, body);
    title->setObjectName(QStringLiteral("requests-title"));
    header->addWidget(title);
    header->addStretch(1);
    done = new LiquidButton(QString(), false, false, body);
    done->setObjectName(QStringLiteral("requests-done"));
    header->addWidget(done);
    column->addLayout(header);
    cards = new QVBoxLayout;
    cards->setSpacing(Metrics::formSpacing);
    column->addLayout(cards);
    notice = new Notice(QString(), body);
    notice->setObjectName(QStringLiteral("requests-notice"));
    column->addWidget(notice);
    column->addStretch(1);
    scroll->setWidget(body);

    connect(done, &QAbstractButton::clicked, this, &TeamRequests::closeRequested);
    if (store) {
        connect(store, &AppStore::busyChanged, this, &TeamRequests::refresh);
        connect(store, &AppStore::messageChanged, this, &TeamRequests::refresh);
        connect(store, &AppStore::workspaceChanged, this, [this] {
            if (this->store && this->store->workspace())
                setWorkspace(*this->store->workspace());
        });
    }
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &TeamRequests::retranslate);
    retranslate();
    rebuild();
}

Sheet* TeamRequests::present(QWidget* host, AppStore* store, const Workspace& workspace) {
    auto* review = new TeamRequests(store, workspace);
    auto* sheet = Sheet::presentContent(host, review, QSize(550, 540), L("Join requests"));
    connect(review, &TeamRequests::closeRequested, sheet, &Sheet::dismiss);
    return sheet;
}

QList<JoinRequest> TeamRequests::pending(const Workspace& workspace) {
    QList<JoinRequest> result;
    for (const auto& request : workspace.joinRequests.value_or(QList<JoinRequest>{})) {
        if (request.status == u"pending")
            result.append(request);
    }
    return result;
}

void TeamRequests::setWorkspace(const Workspace& newer) {
    workspace = newer;
    rebuild();
}

void TeamRequests::retranslate() {
    showRequestText(title, L("Join requests"));
    done->setLabel(L("Done"));
    if (auto* sheet = Sheet::enclosing(this)) {
        sheet->setAccessibleName(title->text());
        sheet->content()->setAccessibleName(title->text());
    }
    // The cards keep their controls (and the keyboard's place): only their words change.
    for (const auto& [button, approves] : std::as_const(decisionButtons))
        button->setLabel(approves ? L("Approve") : L("Decline"));
    for (const auto& [label, request] : std::as_const(cardTexts))
        showRequestText(label, roleLine(request));
    for (auto* label : std::as_const(applicantNames))
        showRequestText(label, L("Applicant"));
    if (none)
        showRequestText(none, L("No pending join requests."));
}

QString TeamRequests::roleLine(const JoinRequest& request) {
    return L(capitalizedWords(request.role)) + QStringLiteral(" · ") + request.category;
}

void TeamRequests::rebuild() {
    clearLayout(cards);
    decisionButtons.clear();
    cardTexts.clear();
    applicantNames.clear();
    none = nullptr;
    const QList<JoinRequest> requests = pending(workspace);
    if (requests.isEmpty()) {
        none = textLabel(L("No pending join requests."), TextRole::secondary);
        none->setObjectName(QStringLiteral("requests-none"));
        cards->addWidget(none);
    }
    for (const auto& request : requests) {
        auto* card = new QWidget;
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(0, 0, 0, 0);
        cardColumn->setSpacing(Metrics::controlSpacing);
        auto* name =
            textLabel(request.name ? *request.name : L("Applicant"), TextRole::heading, card);
        name->setTextFormat(Qt::PlainText);
        if (!request.name)
            applicantNames.append(name);
        cardColumn->addWidget(name);
        auto* role = textLabel(roleLine(request), TextRole::secondary, card);
        role->setTextFormat(Qt::PlainText);
        cardTexts.append({role, request});
        cardColumn->addWidget(role);
        auto* row = new QHBoxLayout;
        auto* decline = new LiquidButton(L("Decline"), false, false, card);
        decline->setObjectName(QStringLiteral("requests-decline-") + request.id);
        auto* approve = new LiquidButton(L("Approve"), false, false, card);
        approve->setObjectName(QStringLiteral("requests-approve-") + request.id);
        // Only a request for one of the seven age classes can be approved.
        approve->setProperty("approvable", categories.contains(request.category));
        row->addWidget(decline);
        row->addStretch(1);
        row->addWidget(approve);
        cardColumn->addLayout(row);
        connect(decline, &QAbstractButton::clicked, this,
                [this, request] { openReview(request, true); });
        connect(approve, &QAbstractButton::clicked, this,
                [this, request] { openReview(request, false); });
        decisionButtons.append({decline, false});
        decisionButtons.append({approve, true});
        auto* panel = dashboardGlass(card);
        panel->setObjectName(QStringLiteral("requests-card-") + request.id);
        cards->addWidget(panel);
    }
    refresh();
}

void TeamRequests::refresh() {
    const bool busy = !store || store->busy();
    // Both decisions wait while the store is busy: a write confirmed then would not be sent.
    for (const auto& [button, approves] : decisionButtons)
        button->setEnabled(!busy && (!approves || button->property("approvable").toBool()));
    showChangeNotice(notice, store, refusal);
}

void TeamRequests::openReview(const JoinRequest& request, bool decline) {
    if (confirmation && !confirmation->isDismissed())
        return;
    // The request and the decision are taken together, at the press.
    const QJsonObject change{{QStringLiteral("action"), QStringLiteral("reviewJoin")},
                             {QStringLiteral("requestId"), request.id},
                             {QStringLiteral("decision"),
                              decline ? QStringLiteral("decline") : QStringLiteral("accept")}};
    const QPointer<TeamRequests> self(this);
    confirmation = confirm(
        this, decline ? L("Decline this request?") : L("Approve this membership?"), QString(),
        decline ? L("Decline request") : L("Approve membership"), decline, [self, change] {
            if (!self)
                return;
            self->refusal.clear();
            sendChange(self->store, change, self.data(), [self](MutationOutcome outcome) {
                // A failure is on the store's status line; a refusal sent nothing.
                self->refusal = unsentChangeText(outcome);
                self->refresh();
            });
        });
}

} // namespace kestrin
