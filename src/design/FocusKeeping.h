#pragma once

#include "design/FocusOrder.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace kestrin {

// The one way the keyboard keeps its place. The place of the keyboard is the item it stands on
// (its key) and the control's role within the item; one nearest rule finds it again after the
// control was disabled, remade or removed: the same control of the same item; else another
// control of that item; else that control of the next item still standing, else of the one
// before; else the first control of the nearest part that still stands. Never nothing, never a
// part that keeps the keyboard off (the language picker).
//
// The keeper watches every window of the application: when the control that had the keyboard is
// deleted, hidden or disabled (a rebuild by newer data, an action that removes its own item, a
// busy state) it gives the keyboard back by that rule once the screen has settled. A screen only
// says what its items are (`setFocusItem`) and which parts wait for work (`setPartBusy`).

// Marks `item` as the item `key` of the list its parent holds (a row, a card). A control inside it
// is known by its key and its way down from the item (object names, where the item's key in a
// name counts as any key: "team-approve-<id>" in one row is the same role as in the next).
void setFocusItem(QWidget* item, const QString& key);
// The key `widget` is marked with as an item, or none when it is no item (a check that compares
// the keeper's places reads it).
std::optional<QString> focusItemKey(const QWidget* widget);

// Keeps the keyboard's fallback off `part`: the keeper never gives it the keyboard on its own (a
// control laid over every screen, the language picker). Tab and clicks still reach it.
void keepFocusFallbackOff(QWidget* part);

// Marks `control` as one whose press sends a change at once, with no confirmation to pass (an
// attendance confirmed): one stray key there commits something for its item. The keeper never
// gives it the keyboard on its own, but where the keyboard stood on it (the same control of the
// same item, a busy part that comes back, an action that failed): when the keyboard's item goes
// or its action is spent, it goes to a control that commits nothing (of that item, a
// neighbour's, else the first of the nearest part that has one).
void markCommitsAtOnce(QWidget* control);
// Whether `control` was marked so (a check that follows the keyboard reads it).
bool commitsAtOnce(const QWidget* control);

// The window system's clock now, as its input events are stamped (QInputEvent::timestamp()), as
// the keeper reckons it from the key events it has seen, whichever way that clock differs from
// this computer's (this computer's steady clock until a key came). A key press stamped no later
// than the moment the keeper moved the keyboard to another control than it stood on (its item left,
// its row shows another item, the screen rebuilt it elsewhere) was meant for that control: once it
// is delivered (queued behind the answer that moved the keyboard), a key that would act (Space,
// Return, a letter, Backspace, an arrow) acts on nothing; Tab goes on from where the keyboard is.
// A test that delivers keys as the window system does stamps them with this.
quint64 inputEventTime();

// Disables `part` while work it waits for is under way, and enables it again after. A keyboard
// inside it keeps its place: it waits on the nearest enabled part around (Qt would hand it to the
// next control of the window) and comes back by the one rule once the part is enabled again.
// Meanwhile Tab and Shift+Tab go on from the part's place in the Tab order to the next or previous
// control of its section (its section screen, the sheet it is in, round as ever, else its window)
// that can take the keyboard, never past the window's ends nor to a part that keeps the fallback
// off; with none, the keyboard keeps waiting. A second Space, Return or a letter does nothing.
void setPartBusy(QWidget* part, bool busy);
// The same for a part that acts only when `usable` (a button that needs a choice made first):
// disabled while busy, and after the work enabled only when usable. A keyboard inside it that
// cannot come back to it then goes on by the one rule.
void setPartBusy(QWidget* part, bool busy, bool usable);

// An item being edited stays shown, in its place, and keeps the keyboard, whatever search, filter
// or order its list applies: a list whose rules read what an item's editor writes holds the item
// (the nearest `setFocusItem` item around `editor`) from an edit made in `editor` until its
// editing ends: the keyboard goes to a control of the window outside the item, or `editor` closes
// (hidden inside the item). `ended` then runs once, on the next turn, and the list applies its
// rules to the item again; when the item leaves, the keeper places the keyboard by its rule. An
// edit taken up again before that turn (the details opened again) goes on. Called on each edit;
// the newest `ended` is the one that runs.
void holdWhileEditing(QWidget* editor, std::function<void()> ended);

// Hides `part`, taking the focus off first when it is inside: hiding the focused control would
// hand the focus to whatever follows it in the window, which the part's owner then could not
// tell from a user's move. The keeper gives the keyboard back by its rule.
void hideWithoutHandingFocus(QWidget* part);

// Takes `widget` out of the screen at once (hidden, the focus taken off it first, out of its
// window) and deletes it once the event loop runs again. A control may so replace the part it sits
// in from inside its own signal, and nothing that searches the screen finds the old part meanwhile.
// Qt walks the window's whole focus chain for each part that leaves the window: several parts
// that go together go with `retireWidgets`, which takes them out in one step.
void retireWidget(QWidget* widget);
// Retires every part of `widgets` as retireWidget() does, those of one window leaving it together
// and those of one layout taken out of it in one pass: n parts cost about n, not n times the list.
void retireWidgets(const QList<QWidget*>& widgets);
template <class Widget> void retireWidgets(const QList<Widget*>& widgets) {
    retireWidgets(QList<QWidget*>(widgets.cbegin(), widgets.cend()));
}

// Where the keyboard focus is: the control, its item and role in its list when it stands in one,
// the items of that list in the order they show, and the way down to it from the window.
class FocusPlace {
public:
    // The place of the focus inside `root` (the window's focus, also while the window is not
    // active); empty when the focus is elsewhere.
    static FocusPlace of(const QWidget* root);

    bool isEmpty() const { return path.isEmpty(); }
    // The control that had the focus, while it exists.
    QWidget* control() const { return focused; }

    // Gives the focus back when it was lost (no control has it, or Qt handed it on from the
    // noted control as that was disabled or hidden) by the one rule, inside `root`. Nothing
    // happens while the focus is outside `root` and its window (a sheet took it), when the noted
    // control still has it, or when it was moved on purpose to another control under `root` that
    // still stands (shown and enabled). The focus ring shows as it did before.
    void restore(QWidget* root) const;

    // Gives the focus to this place in its window by the one rule, whatever has it now: a sheet
    // that closes gives it back to its opener. While the place waits on a busy part, the keyboard
    // waits beside it and comes back when the part is enabled.
    void giveBack() const;

private:
    friend class FocusKeeper;
    // The place without the order of its list's items yet: the keeper notes one at every move
    // of the keyboard, and reads the order only once the list is about to change (a row made,
    // re-keyed, retired or deleted) or the keyboard lost, so that a Tab costs nothing per item.
    static FocusPlace noted(const QWidget* window);
    void takeOrder();
    QPointer<QWidget> focused;
    QPointer<QWidget> window;
    // From the window down to the control: each step's name and its index among the siblings of
    // that name.
    QList<std::pair<QString, int>> path;
    // The list the control's item stands in, the item's key, the control's way down from the
    // item, and the keys of the list's items in the order they showed.
    QPointer<QWidget> list;
    // The way down to the list, to find it again when it was built anew.
    QList<std::pair<QString, int>> listPath;
    QString item;
    QPointer<QWidget> itemWidget;
    QList<std::pair<QString, int>> role;
    QStringList order;
    bool orderDue = false;
    bool keyboard = false;
};

// Builds the content of `owner` anew: `old` is retired, `build` makes the new content (and puts
// it into `owner`'s layout), then the focus goes back to the control at the same place and the
// new controls take their place in the tab order. Returns what `build` made.
QWidget* replaceContent(QWidget* owner, QWidget* old, const std::function<QWidget*()>& build);

// Starts the keeper for every window of the application (the kit starts it by itself once the
// application runs; a test that moves the focus before the event loop ran calls it first).
void keepKeyboardFocus();

} // namespace kestrin
