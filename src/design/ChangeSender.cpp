#include "design/ChangeSender.h"

#include "client/TextKey.h"
#include "design/FocusKeeping.h"
#include "design/Notice.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <algorithm>

namespace kestrin {

namespace {
const char* const notSent = LKey("The change was not sent. Please try again.");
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
        // A newer workspace shows the changes that parts waited for.
        connect(store, &AppStore::workspaceChanged, this, &ChangeSender::refresh);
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
    // Without a store nothing can be sent: the parts wait as they would while it works.
    const bool busy = !store || store->busy();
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
    show(QString());
    // Nothing goes without the store, nor without a part that waits for it: a key pressed
    // meanwhile would send the change again.
    if (!store || !standing()) {
        settle(MutationOutcome::refused);
        if (settled)
            settled(MutationOutcome::refused);
        return;
    }
    underWay = true;
    run(store, std::move(change), this,
        [this, settled = std::move(settled)](MutationOutcome result) {
            underWay = false;
            settle(result);
            if (settled)
                settled(result);
        });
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
