#pragma once

#include "client/Workspace.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrin {

class AppStore;
class Notice;
class Sheet;
enum class MutationOutcome;

// A part that waits while the store works; with `usable`, it acts only when that says so (a
// button that needs a choice made first).
struct WaitingPart {
    WaitingPart(QWidget* widget, std::function<bool()> usable = {})
        : widget(widget), usable(std::move(usable)) {}
    QWidget* widget;
    std::function<bool()> usable;
};

// The one way a screen sends a change of workspace data (AppStore::mutate). It owns the parts the
// user acts in and shows what became of the change where the user acted, so that no screen can
// forget either:
// - it is made with a part that waits, and every part it waits with is busy (the kit's busy rule,
//   setPartBusy) while the store works, on this change or on any other: a key pressed meanwhile
//   sends nothing, and the keyboard comes back to its place once the store is done. A sender none
//   of whose parts stands any more sends nothing ("The change was not sent.");
// - its notice says why a change was not carried out: the store's reason when the service did not
//   take it, "The change was not sent." when the store would not send it (busy or signed out).
//   It says nothing once the service took the change, also when the reload after it failed (the
//   status line says so): nothing ever offers to send a stored change again. When the change's
//   answer was lost, it says that the change may have been made (the workspace was loaded again);
//   what was entered stays.
// - a part that acts on one item (a session, a join request) names it as the changes that act on
//   it do (a member of the change and its value): after the service took such a change whose
//   workspace could not be loaded yet, the part waits until a newer workspace shows what the
//   service made of it.
//
//   sender = new ChangeSender(store, this, actions);  // actions wait while the store works
//   layout->addWidget(sender->notice());              // where the user acts
//   sender->waitWith(create, [this] { return valid(); });  // more parts; this one acts when usable
//   sender->waitWith(remove, {}, {"id", session.id});      // and the item it acts on
// - a change that makes an item the service names (a session, a sharing group, a request to join)
//   cannot name it again: sent a second time, it would make a second one. When its answer was lost,
//   the sender compares every newer workspace with the one before the send: once one shows the
//   item made, the change was made (the status line says so, and the screen hears it); until
//   then, sending such a change again asks first and says why.
//
//   sender->send(change, [this](MutationOutcome outcome) { if (taken(outcome)) ... });
//   sender->send(change, {shows, "This session may already have been created", closeEditor});
class ChangeSender : public QObject {
    Q_OBJECT
public:
    // An item as the changes that act on it name it: {"id", session id}, {"requestId", ...}.
    struct Item {
        QString member;
        QString value;
    };

    // A change that makes an item the service names, or an edit whose lost answer the workspace
    // may show made.
    struct Making {
        // Whether `now` shows the item this change makes, which `before` (the workspace when it
        // was sent) did not hold (or the edit, as sent).
        std::function<bool(const Workspace& before, const Workspace& now)> shows;
        // The question asked before such a change is sent again while its item may exist (an
        // English source text): "This session may already have been created". Empty for an edit,
        // which sent again makes nothing twice (it names its item and version): it goes at once.
        QString mayExist;
        // Runs, while the owner exists, once a workspace shows the item of a change whose answer
        // was lost.
        std::function<void()> made;
    };

    // The notice is made under `owner` (hidden while there is nothing to say); the sender goes with
    // `owner`. `waits` is the first part that waits while the store works.
    ChangeSender(AppStore* store, QWidget* owner, WaitingPart waits);
    // Shows what became of a change through `show` (an English source text, empty for nothing)
    // rather than with a notice of its own: a form with a foot for it. `show` runs only while
    // `owner` exists.
    ChangeSender(AppStore* store, QWidget* owner, WaitingPart waits,
                 std::function<void(const QString&)> show);

    // The notice where the outcome shows; null when the sender shows it through `show`.
    Notice* notice() const { return shown; }

    // `part` waits too (rows that came later); with `usable`, it acts only when that says so (a
    // button that needs a choice made first); with `item`, also while a change of that item the
    // service took is not shown yet. A part that goes is forgotten; one known takes the new rules.
    void waitWith(QWidget* part, std::function<bool()> usable = {}, Item item = {});
    // Applies the store's work and the parts' usability again (after the screen's choices changed).
    void refresh();

    // Whether this sender's change is under way.
    bool sending() const { return underWay; }
    // Why the last change was not carried out (an English source text), empty when it was or none
    // was sent.
    QString outcomeText() const { return outcome; }
    // Forgets what the last change ended with (the user starts anew).
    void clearOutcome();

    // Sends `change` through the store. `settled` runs with what became of it, while the owner
    // exists, after the notice says so.
    void send(QJsonObject change, std::function<void(MutationOutcome)> settled = {});
    // Sends a change that makes an item the service names. While an earlier one's answer was
    // lost and no workspace shows its item yet, it asks first and says why; sent, it is followed
    // as `making` says.
    void send(QJsonObject change, Making making, std::function<void(MutationOutcome)> settled = {});

    // Whether the last change's answer was lost and no workspace could be loaded since: what is
    // shown cannot tell what became of it, and the remedy is a refresh.
    bool lostAndUnshown() const;

private:
    struct Part {
        QPointer<QWidget> widget;
        std::function<bool()> usable;
        Item item;
    };

    // Hands the change to the store and lets it run to its end without the screen that asked, so
    // that a screen left meanwhile still ends it; tells `settled` unless the sender is gone.
    static QCoro::Task<> run(QPointer<AppStore> store, QJsonObject change,
                             QPointer<ChangeSender> sender,
                             std::function<void(MutationOutcome)> settled);
    void dispatch(QJsonObject change, std::optional<Making> making,
                  std::function<void(MutationOutcome)> settled);
    // Whether the item of a change whose answer was lost shows now: then it was made.
    void recognise();
    // A newer workspace, or a refresh that ended: what the notice says of a lost change follows.
    void followLostChange();

    void apply(const Part& part, bool busy) const;
    // Whether a part the sender waits with still stands (those gone are forgotten).
    bool standing();
    // Whether a change of `item` the service took is not shown yet.
    bool held(const Item& item) const;

    void show(const QString& text);
    void showNotice();
    void settle(MutationOutcome result);

    QPointer<AppStore> store;
    QPointer<QWidget> owner;
    Notice* shown = nullptr;
    std::function<void(const QString&)> showText;
    QList<Part> parts;
    QString outcome;
    bool underWay = false;
    // The last change sent, when its answer was lost.
    std::optional<QJsonObject> lost;
    // A change making an item whose answer was lost, while no workspace showed its item: what
    // it makes, and the workspace before it was sent.
    struct Unsure {
        QJsonObject change;
        Making making;
        Workspace before;
    };
    std::optional<Unsure> unsure;
    QPointer<Sheet> asking;
};

} // namespace kestrin
