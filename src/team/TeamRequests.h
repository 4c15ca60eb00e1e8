#pragma once

#include "client/JoinRequest.h"
#include "client/Workspace.h"
#include "design/Sheet.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class ChangeSender;
class LiquidButton;
class Notice;

// The sheet in which a coach or team leader reviews the pending requests to join the team. Each
// decision is confirmed, then sent; the sheet stays open for the next request and follows every
// newer workspace the store publishes.
class TeamRequests : public QWidget {
    Q_OBJECT
public:
    TeamRequests(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);

    // Shows the review in a sheet of 550 × 540 points over `host`'s window.
    static Sheet* present(QWidget* host, AppStore* store, const Workspace& workspace);

    // The requests listed: those whose status is exactly "pending", in the service's order.
    static QList<JoinRequest> pending(const Workspace& workspace);

    void setWorkspace(const Workspace& workspace);

Q_SIGNALS:
    void closeRequested();

private:
    QPointer<AppStore> store;
    Workspace workspace;
    QPointer<Sheet> confirmation;
    ChangeSender* changes;
    QLabel* title;
    LiquidButton* done;
    // The cards' list: each card is the item of its request.
    QWidget* cardList;
    QVBoxLayout* cards;
    Notice* notice;
    // One card a request: kept while the request is listed, so that the keyboard stays on its
    // buttons; its words are re-composed from the request on a language switch.
    struct Card {
        JoinRequest request;
        QWidget* panel;
        QLabel* name;
        QLabel* role;
        LiquidButton* decline;
        LiquidButton* approve;
    };
    QList<Card> shownCards;
    QLabel* none = nullptr;
    void retranslate();
    static QString roleLine(const JoinRequest& request);
    Card makeCard(const JoinRequest& request);
    void showRequest(Card& card, const JoinRequest& request);
    void rebuild();
    void showNotice();
    void openReview(const JoinRequest& request, bool decline);
};

} // namespace kestrin
