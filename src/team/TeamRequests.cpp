#include "team/TeamRequests.h"

#include "client/Formats.h"
#include "design/ChangeSender.h"
#include "design/Confirmation.h"
#include "design/FocusKeeping.h"
#include "design/FocusOrder.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/Layouts.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/ScrollContent.h"
#include "design/Sheet.h"
#include "design/SlimScrollBar.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/DashboardGlass.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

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
    // The scroll area is no Tab stop of its own: the cards' buttons are.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar only when the requests are more than the sheet shows.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    slimScrollBar(scroll);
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
    done = new LiquidButton(QString(), body);
    done->setObjectName(QStringLiteral("requests-done"));
    header->addWidget(done);
    column->addLayout(header);
    // The cards stand in a list of their own: each is the item of its request, and the list
    // waits, with the keyboard on it, while the store works.
    cardList = new QWidget(body);
    cardList->setObjectName(QStringLiteral("requests-cards"));
    cards = new QVBoxLayout(cardList);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(Metrics::formSpacing);
    column->addWidget(cardList);
    notice = new Notice(QString(), body);
    notice->setObjectName(QStringLiteral("requests-notice"));
    column->addWidget(notice);
    column->addStretch(1);
    // The sheet's own background shows through.
    setScrollContent(scroll, body);

    // The decisions go through the sender: the cards wait while the store works, and the notice
    // says what became of this sheet's own decision, else shows the store's status line (which
    // the sheet hides beneath it).
    changes = new ChangeSender(store, this, cardList, [this](const QString&) { showNotice(); });

    connect(done, &QAbstractButton::clicked, this, &TeamRequests::closeRequested);
    if (store) {
        connect(store, &AppStore::messageChanged, this, &TeamRequests::showNotice);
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
    for (Card& card : shownCards)
        showRequest(card, card.request);
    if (none)
        showRequestText(none, L("No pending join requests."));
    showNotice();
}

QString TeamRequests::roleLine(const JoinRequest& request) {
    return L(capitalizedWords(request.role)) + QStringLiteral(" · ") + request.category;
}

TeamRequests::Card TeamRequests::makeCard(const JoinRequest& request) {
    Card card;
    card.request = request;
    auto* content = new QWidget;
    auto* cardColumn = new QVBoxLayout(content);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(Metrics::controlSpacing);
    card.name = textLabel(QString(), TextRole::heading, content);
    card.name->setTextFormat(Qt::PlainText);
    cardColumn->addWidget(card.name);
    card.role = textLabel(QString(), TextRole::secondary, content);
    card.role->setTextFormat(Qt::PlainText);
    cardColumn->addWidget(card.role);
    auto* row = new QHBoxLayout;
    card.decline = new LiquidButton(QString(), content);
    card.decline->setObjectName(QStringLiteral("requests-decline-") + request.id);
    card.approve = new LiquidButton(QString(), content);
    card.approve->setObjectName(QStringLiteral("requests-approve-") + request.id);
    row->addWidget(card.decline);
    row->addStretch(1);
    row->addWidget(card.approve);
    cardColumn->addLayout(row);
    // The request is looked up at the press: the card outlives the workspace it was made for.
    const QString id = request.id;
    const auto decide = [this, id](bool decline) {
        for (const Card& shown : std::as_const(shownCards)) {
            if (shown.request.id == id) {
                openReview(shown.request, decline);
                return;
            }
        }
    };
    connect(card.decline, &QAbstractButton::clicked, this, [decide] { decide(true); });
    connect(card.approve, &QAbstractButton::clicked, this, [decide] { decide(false); });
    card.panel = dashboardGlass(content);
    card.panel->setObjectName(QStringLiteral("requests-card-") + request.id);
    setFocusItem(card.panel, request.id);
    // Only a request for one of the seven age classes can be approved; its approval waits with
    // the cards. A decision the service took waits for the workspace that shows it decided.
    QPointer<LiquidButton> approve = card.approve;
    const ChangeSender::Item decided{QStringLiteral("requestId"), request.id};
    changes->waitWith(
        card.approve, [approve] { return approve && approve->property("approvable").toBool(); },
        decided);
    changes->waitWith(card.decline, {}, decided);
    return card;
}

void TeamRequests::showRequest(Card& card, const JoinRequest& request) {
    card.request = request;
    const QString who = request.name ? *request.name : L("Applicant");
    showRequestText(card.name, who);
    showRequestText(card.role, roleLine(request));
    // Every card has the two decisions: each says whose request it decides.
    card.decline->setLabel(L("Decline"));
    card.decline->setAccessibleName(L("Decline the request of %1").arg(who));
    card.approve->setLabel(L("Approve"));
    card.approve->setAccessibleName(L("Approve the request of %1").arg(who));
    // Only a request for one of the seven age classes can be approved.
    card.approve->setProperty("approvable", categories.contains(request.category));
}

void TeamRequests::rebuild() {
    const QList<JoinRequest> requests = pending(workspace);
    // The cards of requests still listed stay, with their controls; the others go.
    QList<Card> kept;
    QList<Card> old = shownCards;
    for (const auto& request : requests) {
        const auto found = std::find_if(old.begin(), old.end(), [&request](const Card& card) {
            return card.request.id == request.id;
        });
        if (found != old.end()) {
            kept.append(*found);
            old.erase(found);
        } else {
            kept.append(makeCard(request));
        }
        showRequest(kept.last(), request);
    }
    // What stays leaves the column first; clearLayout() takes out the rest (the cards of the
    // requests no longer listed, a "none" line no longer true) and deletes it later. Everything
    // then goes back in the order shown.
    for (const Card& card : std::as_const(kept))
        cards->removeWidget(card.panel);
    if (none && requests.isEmpty())
        cards->removeWidget(none);
    else
        none = nullptr;
    clearLayout(cards);
    if (!none && requests.isEmpty()) {
        none = textLabel(L("No pending join requests."), TextRole::secondary);
        none->setObjectName(QStringLiteral("requests-none"));
    }
    if (none)
        cards->addWidget(none);
    // Tab goes through the cards in the order they are shown, whichever came first: the cards
    // stand in the widget tree in the order they were made.
    QList<QWidget*> order{done};
    for (const Card& card : std::as_const(kept)) {
        cards->addWidget(card.panel);
        order << card.decline << card.approve;
    }
    orderFocusAs(order);
    shownCards = kept;
    // Both decisions wait while the store is busy: a write confirmed then would not be sent.
    // The keyboard on a card waits with them, and goes on from its request once they act again
    // (to the same button of the next request still listed when its own was decided).
    changes->refresh();
    showNotice();
}

void TeamRequests::showNotice() {
    const QString own = changes->outcomeText();
    const QString shown = !own.isEmpty() ? own : store ? store->message() : QString();
    notice->setText(L(shown));
    notice->setVisible(!shown.isEmpty());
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
    // The question names whose request it decides, so that no one is admitted unseen.
    const QString question =
        request.name
            ? (decline ? L("Decline %1's request to join?") : L("Approve %1's request to join?"))
                  .arg(*request.name)
            : (decline ? L("Decline this request to join?") : L("Approve this request to join?"));
    confirmation =
        confirm(this, question, QString(), decline ? L("Decline request") : L("Approve membership"),
                decline, [self, change] {
                    // Published, the newer list was shown already; else the request stays and the
                    // notice says why.
                    if (self)
                        self->changes->send(change);
                });
}

} // namespace kestrin
