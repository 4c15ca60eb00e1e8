#include "design/ChangeSender.h"

#include "client/TextKey.h"
#include "design/Confirmation.h"
#include "design/FocusKeeping.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/StatusText.h"
#include "state/StoreFlow.h"

#include <algorithm>

namespace kestrin {

namespace {
const char* const notSent = LKey("The change was not sent. Please try again.");
// A change whose answer was lost, whose item a newer workspace shows.
const char* const madeAfterAll =
    LKey("The connection was lost before the server answered, but the change was made: it is "
         "shown now.");
// Why a change that makes an item asks before it goes again.
const char* const notShownYet =
    LKey("The connection was lost before the server answered the last attempt, and what is shown "
         "now does not include it. If it was made all the same, sending it again makes a second "
         "one.");
const char* const notRefreshedYet =
    LKey("The connection was lost before the server answered the last attempt, and the workspace "
         "could not be refreshed since. Refresh it first to see whether it was made: sending it "
         "again may make a second one.");
const char* const sendAgain = LKey("Send again");

// Puts `text` on the status line once the store's work on hand has ended (a refresh ends by
// emptying it), unless the account, its user or the workspace's writes moved on meanwhile. It
// outlives the screen that asked: the sheet that heard of the change may close at once.
void sayOnceIdle(AppStore* store, const QString& text) {
    const StoreTicket ticket = StoreTicket(store).forShownUser().untilWrite();
    auto* waiter = new QObject(store);
    const auto say = [ticket, waiter, text] {
        AppStore* at = ticket.store();
        if (!at || at->busy() || at->refreshing())
            return;
        if (ticket.current())
            at->setMessage(text);
        QObject::disconnect(at, nullptr, waiter, nullptr);
        waiter->deleteLater();
    };
    QObject::connect(store, &AppStore::busyChanged, waiter, say);
    QObject::connect(store, &AppStore::refreshingChanged, waiter, say);
    say();
}
} // namespace

ChangeSender::ChangeSender(AppStore* store, QWidget* owner, WaitingPart waits)
    : ChangeSender(store, owner, std::move(waits), nullptr) {
    shown = new Notice(QString(), owner);
    shown->setObjectName(QStringLiteral("change-notice"));
    shown->hide();
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &ChangeSender::showNotice);
}

ChangeSender::ChangeSender(AppStore* store, QWidget* owner, WaitingPart waits,
                           std::function<void(const QString&)> show)
    : QObject(owner), store(store), owner(owner), showText(std::move(show)) {
    if (store) {
        connect(store, &AppStore::busyChanged, this, &ChangeSender::refresh);
        // A newer workspace shows the changes that parts waited for, and perhaps the item of a
        // change whose answer was lost.
        connect(store, &AppStore::workspaceChanged, this, [this] {
            refresh();
            recognise();
            followLostChange();
        });
        // While a change's answer is lost, a refresh tells what became of it: the parts wait.
        connect(store, &AppStore::refreshingChanged, this, [this] {
            refresh();
            followLostChange();
        });
    }
    waitWith(waits.widget, std::move(waits.usable));
}

void ChangeSender::waitWith(QWidget* part, std::function<bool()> usable, Item item) {
    if (!part)
        return;
    const auto known = std::find_if(parts.begin(), parts.end(),
                                    [part](const Part& each) { return each.widget == part; });
    if (known != parts.end()) {
        known->usable = std::move(usable);
        known->item = std::move(item);
        apply(*known, !store || store->busy());
        return;
    }
    parts.removeIf([](const Part& each) { return !each.widget; });
    parts.append({part, std::move(usable), std::move(item)});
    apply(parts.constLast(), !store || store->busy());
}

bool ChangeSender::held(const Item& item) const {
    if (!store || item.member.isEmpty())
        return false;
    const auto& unshown = store->changesNotShown();
    return std::any_of(unshown.cbegin(), unshown.cend(), [&item](const QJsonObject& change) {
        return change.contains(item.member) && change.value(item.member).toString() == item.value;
    });
}

void ChangeSender::refresh() {
    // Without a store nothing can be sent: the parts wait as they would while it works. While a
    // change's answer is lost, they wait for a refresh too, which tells what became of it.
    const bool busy = !store || store->busy() || (lost && store->refreshing());
    for (const Part& part : std::as_const(parts))
        apply(part, busy);
}

void ChangeSender::apply(const Part& part, bool busy) const {
    if (!part.widget)
        return;
    // A part whose change the service took is not usable until a workspace shows it: the
    // keyboard goes on by the keeper's rule rather than waiting beside it.
    const bool shown = !held(part.item);
    if (part.usable || !shown)
        setPartBusy(part.widget, busy, shown && (!part.usable || part.usable()));
    else
        setPartBusy(part.widget, busy);
}

bool ChangeSender::standing() {
    parts.removeIf([](const Part& each) { return !each.widget; });
    return !parts.isEmpty();
}

void ChangeSender::clearOutcome() {
    show(QString());
}

void ChangeSender::send(QJsonObject change, std::function<void(MutationOutcome)> settled) {
    dispatch(std::move(change), std::nullopt, std::move(settled));
}

void ChangeSender::send(QJsonObject change, Making making,
                        std::function<void(MutationOutcome)> settled) {
    // An edit names its item and the version it was made on: sent again, it makes nothing twice.
    if (!unsure || making.mayExist.isEmpty()) {
        dispatch(std::move(change), std::move(making), std::move(settled));
        return;
    }
    // An item an earlier change made may exist already: sent again, it would make a second one.
    // The user decides, told why.
    if (asking && !asking->isDismissed())
        return;
    const bool unshown = store && store->changesNotShown().contains(unsure->change);
    const QPointer<ChangeSender> self(this);
    asking =
        confirm(owner, L(making.mayExist), L(unshown ? notRefreshedYet : notShownYet), L(sendAgain),
                false, [self, change = std::move(change), making, settled = std::move(settled)] {
                    if (self)
                        self->dispatch(change, making, settled);
                });
}

bool ChangeSender::lostAndUnshown() const {
    return lost && store && store->changesNotShown().contains(*lost);
}

void ChangeSender::dispatch(QJsonObject change, std::optional<Making> making,
                            std::function<void(MutationOutcome)> settled) {
    show(QString());
    // Nothing goes without the store, nor without a part that waits for it: a key pressed
    // meanwhile would send the change again.
    if (!store || !standing()) {
        settle(MutationOutcome::refused);
        if (settled)
            settled(MutationOutcome::refused);
        return;
    }
    lost.reset();
    // A change that makes an item anew answers the question of the earlier one.
    if (making)
        unsure.reset();
    underWay = true;
    std::optional<Unsure> follow;
    if (making && making->shows && store->workspace())
        follow = Unsure{change, std::move(*making), *store->workspace()};
    run(store, change, this,
        [this, change, follow = std::move(follow),
         settled = std::move(settled)](MutationOutcome result) mutable {
            underWay = false;
            if (result == MutationOutcome::uncertain) {
                lost = change;
                // The service may have made the item: the workspaces from here on tell.
                if (follow)
                    unsure = std::move(follow);
            }
            settle(result);
            // The screen's callback may take the sender away with its owner.
            const QPointer<ChangeSender> self(this);
            if (settled)
                settled(result);
            if (self)
                recognise();
        });
}

void ChangeSender::recognise() {
    if (!unsure || underWay || !store || !store->workspace() ||
        !unsure->making.shows(unsure->before, *store->workspace()))
        return;
    // The workspace shows the item made: the change was made, and nothing asks to send it again.
    const auto made = std::move(unsure->making.made);
    const bool told = lost && *lost == unsure->change;
    unsure.reset();
    if (asking)
        asking->dismiss();
    if (told) {
        lost.reset();
        show(QString());
        refresh();
    }
    sayOnceIdle(store, QString::fromUtf8(madeAfterAll));
    if (made && owner)
        made();
}

void ChangeSender::followLostChange() {
    if (!lost || underWay || outcome.isEmpty() || !store || store->refreshing())
        return;
    const QString opening = QString::fromUtf8(statusText::mayHaveBeenMadeNotRefreshed);
    if (lostAndUnshown()) {
        // A refresh failed too: the notice says so, with its cause, and still names the remedy.
        const QString line = store->message();
        if (line.startsWith(opening))
            show(line);
        else if (!line.isEmpty())
            show(statusText::composed(statusText::mayHaveBeenMadeNotRefreshed, line));
    } else {
        // A workspace came: what it shows is the truth.
        show(QString::fromUtf8(statusText::mayHaveBeenMade));
    }
}

QCoro::Task<> ChangeSender::run(QPointer<AppStore> store, QJsonObject change,
                                QPointer<ChangeSender> sender,
                                std::function<void(MutationOutcome)> settled) {
    const MutationOutcome outcome = co_await store->mutate(ChangeKey(), std::move(change));
    if (sender)
        settled(outcome);
}

void ChangeSender::settle(MutationOutcome result) {
    switch (result) {
    case MutationOutcome::refused:
        show(QString::fromUtf8(notSent));
        break;
    case MutationOutcome::failed:
        // The store put the reason on its status line as the change failed.
        show(store ? store->message() : QString::fromUtf8(notSent));
        break;
    case MutationOutcome::uncertain:
        // The store said on its status line that the change may have been made.
        show(store ? store->message() : QString());
        break;
    case MutationOutcome::published:
    case MutationOutcome::stored:
    case MutationOutcome::dropped:
        show(QString());
        break;
    }
}

void ChangeSender::show(const QString& text) {
    outcome = text;
    if (showText) {
        if (owner)
            showText(text);
        return;
    }
    showNotice();
}

void ChangeSender::showNotice() {
    if (!shown)
        return;
    shown->setText(L(outcome));
    shown->setVisible(!outcome.isEmpty());
}

} // namespace kestrin
