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
#include <utility>

class QEvent;
class QKeyEvent;

namespace kestrin {

namespace keeping {

// What the kit notes on a widget for the keyboard. Kept beside the widget, not in a dynamic
// property, so that the rule reads an item's key without a lookup by name.
struct Marks {
    QString itemKey;
    bool item = false;
    bool fallbackOff = false;
    bool busy = false;
    bool retired = false;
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

private:
    struct Kept {
        QPointer<QWidget> window;
        FocusPlace place;
        QPointer<QWidget> parkedOn;
        // The control the keyboard waits for beside a busy part.
        QPointer<QWidget> waitingFor;
        // Where Qt put the keyboard on its own while the place waits: not a choice to keep.
        QPointer<QWidget> handedTo;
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

    // Busy parts. BusyParts.cpp.
    // Where the keyboard waits while `waitFor`, the control it belongs to, is in a busy part:
    // the nearest part around `beside` that is enabled, so that Qt does not hand it on.
    void park(QWidget* window, QWidget* beside, QWidget* waitFor);
    // A key pressed on the part where the keyboard waits: whether it was dealt with here.
    bool keyWhileWaiting(QObject* receiver, const QKeyEvent* key);
    void tabWhileWaiting(const Kept& kept, bool next);
};

} // namespace kestrin
