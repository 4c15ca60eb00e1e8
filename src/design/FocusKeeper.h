#pragma once

// Inside the kit: the keeper of the keyboard's place, as its files share it. FocusPlace.cpp holds
// the place and the one rule, BusyParts.cpp the busy parts (and the keys pressed while the
// keyboard waits beside one), Retiring.cpp the retiring of widgets, FocusKeeping.cpp the watch
// over the windows. Screens include design/FocusKeeping.h.

#include "design/FocusKeeping.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <list>
#include <optional>
#include <utility>

class QEvent;
class QKeyEvent;
class QWindow;

namespace kestrin {

class KeyStamps;

namespace keeping {

// What the kit notes on a widget for the keyboard. Kept beside the widget, not in a dynamic
// property, so that the rule reads an item's key without a lookup by name.
struct Marks {
    QString itemKey;
    bool item = false;
    bool fallbackOff = false;
    bool busy = false;
    bool retired = false;
    bool commits = false;
};
// The marks of `widget`, or null (valid until marks are set on another widget).
const Marks* marksOf(const QObject* widget);
// The marks of `widget`, made when it has none; they go with the widget.
Marks& marksFor(QWidget* widget);

using Steps = QList<std::pair<QString, int>>;

inline bool inside(const QWidget* part, const QWidget* widget) {
    return part && widget && (part == widget || part->isAncestorOf(widget));
}
// The nearest item around `widget` (itself included), below its window.
QWidget* itemOf(QWidget* widget);
QString itemKey(const QWidget* item);
// Whether `widget` still stands in the item `item` (a row may show another item now).
bool sameItem(const QString& item, QWidget* widget);
bool fallbackOff(const QWidget* widget, const QWidget* window);
bool busy(const QWidget* widget);
// Whether the way down `path` (from the window) passes through `part`.
bool pathUnder(const Steps& path, const QWidget* part);
// Whether `widget` (or a part around it) was retired and waits for its deletion (Retiring.cpp).
bool retired(const QWidget* widget);
// Whether `key` would act on the control it reaches (Space, Return, a letter, Backspace, an
// arrow), as opposed to moving on (Tab), closing (Escape) or a shortcut.
bool keyWouldAct(const QKeyEvent* key);

// The window system's clock as its key events tell it (FocusKeeping.cpp). A stamp read against
// the local steady clock as its event is delivered gives the offset between the two clocks, less
// the time the event took to come: the largest one seen is the nearest (an event is never
// delivered before it was made), whichever way the clocks differ, and a key read through it is
// never placed before it was pressed. Nothing is assumed before the first stamp (a display on
// another computer runs on its own clock). Stamps are compared on 32 bits, as the X server and
// Wayland count them, so that a clock that wraps at 2^32 ms reads on; a stamp further behind than
// a key is ever delivered late (another clock, one that jumped back) is learnt anew.
class InputClock {
public:
    // The local steady clock, in milliseconds.
    static qint64 local();
    // Reads an event stamped `stamp` and delivered at `delivered` (local clock): when it was
    // made, on the local clock, by the clock learnt so far; none when the stamp is the first of
    // its clock. Learns from it.
    std::optional<qint64> read(quint64 stamp, qint64 delivered);
    // The window system's time at `moment` of the local clock (the local clock itself before
    // any stamp came).
    quint64 at(qint64 moment) const;

private:
    // The nearest offset seen (stamp less the local time of delivery), on the stamps' own count.
    std::optional<qint64> offset;
};

// What the rule finds: a control to take the keyboard now, or one it waits for while its part is
// busy.
struct Found {
    QWidget* target = nullptr;
    QWidget* waitFor = nullptr;
    bool decided() const { return target || waitFor; }
};

} // namespace keeping

// The keeper: notes where the keyboard is in each window and gives it back by the one rule when
// it was lost.
class FocusKeeper : public QObject {
public:
    static FocusKeeper& instance();
    // The keeper when it runs, else null (it is not started by asking).
    static FocusKeeper* existing();

    // The one rule inside `root` (null: the whole window). FocusPlace.cpp.
    static keeping::Found find(const FocusPlace& place, QWidget* root);
    // Whether `place` lies inside `part`, also when its control and its list went.
    static bool placeInside(const FocusPlace& place, QWidget* part);
    // Whether `control` stands at `place`: its control, while it shows the same item, or the
    // control of the same role in the item of the same key (with no item, at the same way down
    // from the window).
    static bool atPlace(const FocusPlace& place, QWidget* control);

    // Settles `place` in its window now: the control the rule finds takes the keyboard, or it
    // waits beside a busy one. `root` bounds the search (null: the whole window).
    void settle(const FocusPlace& place, QWidget* root);
    // The place a window waits to give the keyboard back to, while it waits: the focus is on
    // nothing, beside a busy part or where Qt handed it meanwhile.
    const FocusPlace* waiting(QWidget* window) const;
    void lost(QWidget* window);
    // Reads the order of the list of every noted place that has not read it yet: called before
    // a list changes (a row marked, re-keyed, retired or deleted).
    void takeOrders();
    // `part` starts or ends waiting for work. BusyParts.cpp.
    void busyChanged(QWidget* part, bool busy);
    // The window system's clock now, as the keeper reckons it.
    quint64 inputTime() const { return clock.at(keeping::InputClock::local()); }

private:
    struct Kept {
        QPointer<QWidget> window;
        FocusPlace place;
        QPointer<QWidget> parkedOn;
        // The control the keyboard waits for beside a busy part.
        QPointer<QWidget> waitingFor;
        // Where Qt put the keyboard on its own while the place waits: not a choice to keep.
        QPointer<QWidget> handedTo;
        // The window system's window, whose key events the keeper reads before the window
        // hands them to its controls.
        QPointer<QWindow> handle;
        // When the keeper last moved the keyboard to another control than it stood on, on the
        // local clock: a key pressed no later was meant for the control it left. A key's stamp
        // is read on the local clock through the offset learnt by the time it comes (InputClock),
        // nearer than the one known at the move, and on the stamps' count after a wrap.
        std::optional<qint64> movedAt;
        bool pending = false;
        bool scheduled = false;
        bool activating = false;

        // The keyboard is where the window wants it: nothing waits any more.
        void stopWaiting() {
            pending = false;
            parkedOn = nullptr;
            waitingFor = nullptr;
            handedTo = nullptr;
        }
    };
    // A list: the entries stay where they are while others come.
    std::list<Kept> windows;
    keeping::InputClock clock;
    // Reads the key events of the windows' window system windows (FocusKeeping.cpp).
    QObject* stamps = nullptr;
    // The control that took the keyboard last while a window waited, and why (a Tab, a click,
    // the screen's own choice).
    QPointer<QWidget> focusedIn;
    Qt::FocusReason focusedInFor = Qt::OtherFocusReason;
    bool moving = false;
    bool watching = false;
    bool forwarding = false;

    explicit FocusKeeper(QObject* parent);

    // The watch over the windows. FocusKeeping.cpp.
    static bool kept(const QWidget* window);
    void prune();
    Kept& keptFor(QWidget* window);
    void focusChanged(QWidget* old, QWidget* now);
    void schedule(QWidget* window);
    void check(QWidget* window);
    void watch();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A key pressed while the window waits to give the keyboard back (its control went, or its
    // row shows another item now, and the screen's turn is not over): whether it was dealt with
    // here.
    bool keyWhileLost(QObject* receiver, const QKeyEvent* key);
    // Gives `control` the keyboard as the screen's choice, not the user's move: the ring shows
    // as it did at `place`.
    void move(QWidget* control, const FocusPlace& place);
    // The keyboard of `kept` went to `control`, which is not where it stood: a key pressed until
    // now was meant for the control it left.
    void movedAway(Kept& kept, QWidget* control);
    // Reads the key events of `kept`'s window system window.
    void watchKeysOf(Kept& kept);
    // A key event stamped by the window system, on its way into `handle`'s window: whether it was
    // dealt with here (a key pressed for a control the keyboard has left since).
    friend class KeyStamps;
    bool stampedKey(QWindow* handle, const QKeyEvent* key);

    // Busy parts. BusyParts.cpp.
    // Where the keyboard waits while `waitFor`, the control it belongs to, is in a busy part:
    // the nearest part around `beside` that is enabled, so that Qt does not hand it on.
    void park(QWidget* window, QWidget* beside, QWidget* waitFor);
    // A key pressed on the part where the keyboard waits: whether it was dealt with here.
    bool keyWhileWaiting(QObject* receiver, const QKeyEvent* key);
    void tabWhileWaiting(const Kept& kept, bool next);
};

} // namespace kestrin
