#include "design/FocusKeeping.h"

#include "design/Sheet.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>

#include <algorithm>
#include <list>
#include <utility>

namespace kestrin {

namespace {

constexpr char focusItemKey[] = "kestrinFocusItem";
constexpr char fallbackOffKey[] = "kestrinFocusFallbackOff";
constexpr char busyPartKey[] = "kestrinBusyPart";

// A step on the way down to a control: its object name (its class name when it has none), where
// the key of the item it stands in counts as any key.
QString keptStepName(const QObject* widget, const QString& itemKey) {
    QString name = widget->objectName();
    if (name.isEmpty())
        return QString::fromLatin1(widget->metaObject()->className());
    if (itemKey.isEmpty())
        return name;
    // The key where it stands as a word of the name ("approve-<key>"), not inside another word.
    const auto wordCharacter = [&name](qsizetype at) {
        return at >= 0 && at < name.size() && name.at(at).isLetterOrNumber();
    };
    for (qsizetype at = name.indexOf(itemKey); at >= 0; at = name.indexOf(itemKey, at + 1)) {
        if (!wordCharacter(at - 1) && !wordCharacter(at + itemKey.size())) {
            name.replace(at, itemKey.size(), QStringLiteral("*"));
        }
    }
    return name;
}

QList<std::pair<QString, int>> keptStepsDown(const QWidget* from, const QWidget* to,
                                             const QString& itemKey) {
    QList<std::pair<QString, int>> steps;
    for (const QWidget* step = to; step && step != from; step = step->parentWidget()) {
        const QString name = keptStepName(step, itemKey);
        int index = 0;
        for (const QObject* sibling : step->parentWidget()->children()) {
            if (sibling == step)
                break;
            if (sibling && sibling->isWidgetType() && keptStepName(sibling, itemKey) == name)
                ++index;
        }
        steps.prepend({name, index});
    }
    return steps;
}

// Follows `steps` down from `from`: the control at the end, or null with `deepest` the last
// part found on the way.
QWidget* keptFollow(QWidget* from, const QList<std::pair<QString, int>>& steps,
                    const QString& itemKey, QWidget** deepest = nullptr) {
    QWidget* at = from;
    for (const auto& [name, index] : steps) {
        QWidget* next = nullptr;
        int seen = 0;
        for (QObject* child : at->children()) {
            if (!child || !child->isWidgetType() || keptStepName(child, itemKey) != name)
                continue;
            if (seen++ == index) {
                next = static_cast<QWidget*>(child);
                break;
            }
        }
        if (!next) {
            if (deepest)
                *deepest = at;
            return nullptr;
        }
        at = next;
    }
    if (deepest)
        *deepest = at;
    return at;
}

bool keptInside(const QWidget* part, const QWidget* widget) {
    return part && widget && (part == widget || part->isAncestorOf(widget));
}

// Whether the way down `path` (from the window) passes through `part`.
bool keptPathUnder(const QList<std::pair<QString, int>>& path, const QWidget* part) {
    const auto partPath = keptStepsDown(part->window(), part, QString());
    return path.size() > partPath.size() &&
           std::equal(partPath.cbegin(), partPath.cend(), path.cbegin());
}

// The nearest item around `widget` (itself included), below its window.
QWidget* keptItemOf(QWidget* widget) {
    for (QWidget* up = widget; up && !up->isWindow(); up = up->parentWidget()) {
        if (up->property(focusItemKey).isValid())
            return up;
    }
    return nullptr;
}

QString keptItemKey(const QWidget* item) {
    return item->property(focusItemKey).toString();
}

// The items of `list` that show, in the order they show (top to bottom, then along the line).
QList<QWidget*> keptItemsOf(const QWidget* list) {
    QList<QWidget*> items;
    for (QObject* child : list->children()) {
        if (!child || !child->isWidgetType() || !child->property(focusItemKey).isValid())
            continue;
        auto* widget = static_cast<QWidget*>(child);
        if (!widget->isWindow() && widget->isVisibleTo(list))
            items.append(widget);
    }
    std::stable_sort(items.begin(), items.end(), [](const QWidget* a, const QWidget* b) {
        const QPoint at = a->pos();
        const QPoint bt = b->pos();
        return at.y() != bt.y() ? at.y() < bt.y() : at.x() < bt.x();
    });
    return items;
}

// Whether `widget` still stands in the item the place noted (a row may show another item now).
bool keptSameItem(const QString& item, QWidget* widget) {
    if (item.isEmpty())
        return true;
    QWidget* holder = keptItemOf(widget);
    return holder && keptItemKey(holder) == item;
}

bool keptFallbackOff(const QWidget* widget, const QWidget* window) {
    for (const QWidget* up = widget; up && up != window; up = up->parentWidget()) {
        if (up->property(fallbackOffKey).toBool())
            return true;
    }
    return false;
}

bool keptBusy(const QWidget* widget) {
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (up->property(busyPartKey).toBool())
            return true;
        if (up->isWindow())
            break;
    }
    return false;
}

// What the rule finds: a control to take the keyboard now, or one it waits for while its part
// is busy.
struct KeptFind {
    QWidget* target = nullptr;
    QWidget* waitFor = nullptr;
    bool decided() const { return target || waitFor; }
};

// The search of the one rule inside `root` of `window`.
class KeptSearch {
public:
    KeptSearch(QWidget* window, QWidget* root) : window(window), root(root) {}

    // Whether `widget` settles the search: a control that can take the keyboard now, or one of
    // a busy part that will.
    bool consider(QWidget* widget) {
        if (!widget || widget->window() != window || !keptInside(root, widget) ||
            keptFallbackOff(widget, window) || !takesTabFocus(widget) ||
            !widget->isVisibleTo(window))
            return false;
        if (widget->isEnabled())
            found.target = widget;
        else if (keptBusy(widget))
            found.waitFor = widget;
        return found.decided();
    }

    // The first control under `part` in the order the screen lays them out.
    bool considerFirstUnder(QWidget* part) {
        if (!part || part->window() != window || keptFallbackOff(part, window))
            return false;
        if (consider(part))
            return true;
        for (QObject* child : part->children()) {
            // A part being deleted holds its children that went as nothing.
            if (!child || !child->isWidgetType())
                continue;
            auto* widget = static_cast<QWidget*>(child);
            if (widget->isWindow() || !widget->isVisibleTo(window))
                continue;
            if (considerFirstUnder(widget))
                return true;
        }
        return false;
    }

    KeptFind found;

private:
    QWidget* window;
    QWidget* root;
};

} // namespace

// The keeper: notes where the keyboard is in each window and gives it back by the one rule
// when it was lost.
class FocusKeeper : public QObject {
public:
    static FocusKeeper& instance() {
        static QPointer<FocusKeeper> keeper;
        if (!keeper) {
            keeper = new FocusKeeper(qApp);
            connect(qApp, &QApplication::focusChanged, keeper.data(), &FocusKeeper::focusChanged);
            // Already in a window: noted as if it had just come.
            if (QWidget* focused = QApplication::focusWidget())
                keeper->focusChanged(nullptr, focused);
        }
        return *keeper;
    }

    static KeptFind find(const FocusPlace& place, QWidget* root) {
        QWidget* window = place.window;
        KeptFind none;
        if (!window)
            return none;
        KeptSearch search(window, root ? root : window);
        // The same control, while it stands in the same item.
        if (keptSameItem(place.item, place.focused) && search.consider(place.focused))
            return search.found;
        // The same control of the same item, another control of it, that control of the next
        // item still standing, of the one before, then any control of those.
        QWidget* list = place.list && place.list->window() == window
                            ? place.list.data()
                            : keptFollow(window, place.listPath, QString());
        if (!place.item.isEmpty() && list) {
            const QList<QWidget*> items = keptItemsOf(list);
            const auto itemFor = [&items](const QString& key) -> QWidget* {
                for (QWidget* item : items) {
                    if (keptItemKey(item) == key)
                        return item;
                }
                return nullptr;
            };
            const qsizetype at = place.order.indexOf(place.item);
            QList<QWidget*> nearest;
            for (qsizetype i = at + 1; at >= 0 && i < place.order.size(); ++i)
                nearest.append(itemFor(place.order.at(i)));
            for (qsizetype i = at - 1; i >= 0; --i)
                nearest.append(itemFor(place.order.at(i)));
            if (QWidget* same = itemFor(place.item)) {
                if (search.consider(keptFollow(same, place.role, keptItemKey(same))))
                    return search.found;
                if (search.considerFirstUnder(same))
                    return search.found;
            }
            for (QWidget* item : std::as_const(nearest)) {
                if (item && search.consider(keptFollow(item, place.role, keptItemKey(item))))
                    return search.found;
            }
            for (QWidget* item : std::as_const(nearest)) {
                if (item && search.considerFirstUnder(item))
                    return search.found;
            }
        }
        // The control at the same place of the screen, else the first control of the nearest
        // part on the way that still stands.
        QWidget* deepest = nullptr;
        if (search.consider(keptFollow(window, place.path, QString(), &deepest)))
            return search.found;
        QWidget* stop = root ? root->parentWidget() : nullptr;
        for (QWidget* up = deepest; up && up != stop; up = up->parentWidget()) {
            if (search.considerFirstUnder(up))
                return search.found;
            if (up == window)
                break;
        }
        return search.found;
    }

    // Gives `control` the keyboard as the screen's choice, not the user's move: the ring shows
    // as it did at `place`.
    void move(QWidget* control, const FocusPlace& place) {
        QWidget* window = control->window();
        moving = true;
        control->setFocus(Qt::OtherFocusReason);
        moving = false;
        window->setAttribute(Qt::WA_KeyboardFocusChange, place.keyboard);
        control->update();
    }

    // Where the keyboard waits while the control it belongs to is in a busy part: the nearest
    // part around it that is enabled, so that Qt does not hand it to another control.
    void park(QWidget* window, QWidget* beside) {
        QWidget* holder = beside;
        while (holder && holder != window && (!holder->isEnabled() || !holder->isVisible()))
            holder = holder->parentWidget();
        if (!holder)
            return;
        Kept& kept = keptFor(window);
        kept.parkedOn = holder;
        if (window->focusWidget() == holder)
            return;
        moving = true;
        holder->setFocus(Qt::OtherFocusReason);
        moving = false;
    }

    // Settles `place` in its window now: the control the rule finds takes the keyboard, or it
    // waits beside a busy one. `root` bounds the search (null: the whole window).
    void settle(const FocusPlace& place, QWidget* root) {
        QWidget* window = place.window;
        if (!window || !window->isVisible())
            return;
        Kept& kept = keptFor(window);
        const KeptFind found = find(place, root);
        if (found.target) {
            kept.pending = false;
            kept.parkedOn = nullptr;
            kept.handedTo = nullptr;
            move(found.target, place);
            kept.place = FocusPlace::of(window);
        } else {
            kept.place = place;
            kept.pending = true;
            if (found.waitFor)
                park(window, found.waitFor);
            watch();
        }
    }

    // The place a window waits to give the keyboard back to, while it waits: the focus is on
    // nothing, beside a busy part or where Qt handed it meanwhile.
    const FocusPlace* waiting(QWidget* window) const {
        for (const Kept& each : windows) {
            if (each.window != window || !each.pending)
                continue;
            QWidget* focused = window->focusWidget();
            if (!focused || focused == each.parkedOn.data() || focused == each.handedTo.data() ||
                focused == each.place.focused.data())
                return &each.place;
        }
        return nullptr;
    }

    void lost(QWidget* window) {
        Kept& kept = keptFor(window);
        kept.pending = true;
        schedule(window);
    }

    void busyChanged(QWidget* part, bool busy) {
        QWidget* window = part->window();
        Kept& kept = keptFor(window);
        if (busy) {
            QWidget* focused = window->focusWidget();
            if (keptInside(part, focused) && focused != kept.parkedOn) {
                kept.place = FocusPlace::of(window);
                kept.pending = true;
                // Before the part is disabled: Qt would hand the keyboard on.
                park(window, part->parentWidget() ? part->parentWidget() : window);
                watch();
            }
        } else if (kept.pending) {
            check(window);
        }
    }

private:
    struct Kept {
        QPointer<QWidget> window;
        FocusPlace place;
        QPointer<QWidget> parkedOn;
        // Where Qt put the keyboard on its own while the place waits: not a choice to keep.
        QPointer<QWidget> handedTo;
        bool pending = false;
        bool scheduled = false;
        bool activating = false;
    };
    // A list: the entries stay where they are while others come.
    std::list<Kept> windows;
    bool moving = false;
    bool watching = false;

    explicit FocusKeeper(QObject* parent) : QObject(parent) {}

    static bool kept(const QWidget* window) {
        const Qt::WindowType type = window->windowType();
        return type == Qt::Window || type == Qt::Dialog;
    }

    void prune() {
        windows.remove_if([](const Kept& each) { return !each.window; });
    }

    Kept& keptFor(QWidget* window) {
        for (Kept& each : windows) {
            if (each.window == window)
                return each;
        }
        windows.emplace_back();
        windows.back().window = window;
        window->installEventFilter(this);
        return windows.back();
    }

    void focusChanged(QWidget* old, QWidget* now) {
        if (moving)
            return;
        prune();
        if (!now) {
            QList<QWidget*> left;
            for (Kept& each : windows) {
                if (each.window && old &&
                    (old == each.place.focused.data() || old == each.parkedOn.data() ||
                     (each.pending && old == each.handedTo.data())))
                    left.append(each.window);
            }
            for (QWidget* window : std::as_const(left))
                lost(window);
            return;
        }
        QWidget* window = now->window();
        if (!kept(window))
            return;
        Kept& kept = keptFor(window);
        // Qt handed the keyboard on from the control that had it as that went away, or gave it
        // to the window's first control as the window came back without one: not a user's move.
        const bool handedOn = old && old == kept.place.focused.data() && old->window() == window &&
                              (!old->isEnabled() || !old->isVisibleTo(window));
        if (handedOn || (kept.activating && kept.pending)) {
            kept.handedTo = now;
            lost(window);
            return;
        }
        kept.place = FocusPlace::of(window);
        kept.pending = false;
        kept.parkedOn = nullptr;
        kept.handedTo = nullptr;
    }

    void schedule(QWidget* window) {
        Kept& kept = keptFor(window);
        if (kept.scheduled)
            return;
        kept.scheduled = true;
        QMetaObject::invokeMethod(
            this, [this, guard = QPointer<QWidget>(window)] { check(guard); },
            Qt::QueuedConnection);
        watch();
    }

    void check(QWidget* window) {
        if (!window)
            return;
        Kept& kept = keptFor(window);
        kept.scheduled = false;
        if (!kept.pending || !window->isVisible())
            return;
        // A sheet over the window keeps the keyboard itself, but for a place inside it.
        if (Sheet* sheet = Sheet::current(window); sheet && !placeInside(kept.place, sheet)) {
            kept.pending = false;
            return;
        }
        // The control still has it (the window only went away and came back), or the screen
        // gave it to another while the window was not active: kept.
        QWidget* focused = window->focusWidget();
        const bool activating = std::exchange(kept.activating, false);
        if (focused && takesTabFocusNow(focused) && focused != kept.handedTo.data() &&
            keptSameItem(kept.place.item, focused) &&
            (focused == kept.place.focused.data() || !activating)) {
            kept.pending = false;
            kept.place = FocusPlace::of(window);
            watch();
            return;
        }
        settle(kept.place, nullptr);
    }

    // Whether `place` lies inside `part`, also when its control and its list went.
    static bool placeInside(const FocusPlace& place, QWidget* part) {
        if (keptInside(part, place.focused) || keptInside(part, place.list))
            return true;
        return keptPathUnder(place.path, part);
    }

    // While a window waits for its keyboard's place, every change that may bring it (a control
    // enabled, shown or made) looks again.
    void watch() {
        const bool wanted = std::any_of(windows.cbegin(), windows.cend(),
                                        [](const Kept& each) { return each.pending; });
        if (wanted == watching)
            return;
        watching = wanted;
        if (wanted)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::WindowActivate:
            if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow()) {
                for (Kept& each : windows) {
                    if (each.window != window || each.activating)
                        continue;
                    QWidget* focused = window->focusWidget();
                    // Its control went while the window was away: Qt would give the keyboard
                    // to the window's first control.
                    if (!each.place.isEmpty() &&
                        (!focused || (focused != each.parkedOn && !takesTabFocusNow(focused)))) {
                        each.pending = true;
                        each.activating = true;
                        schedule(window);
                    }
                }
            }
            break;
        case QEvent::EnabledChange:
        case QEvent::Show:
        case QEvent::ShowToParent:
        case QEvent::ChildAdded:
            if (watching && watched->isWidgetType()) {
                QWidget* window = static_cast<QWidget*>(watched)->window();
                const bool waits =
                    std::any_of(windows.cbegin(), windows.cend(), [window](const Kept& each) {
                        return each.window == window && each.pending;
                    });
                if (waits)
                    schedule(window);
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

void keepKeyboardFocus() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        FocusKeeper::instance();
}

namespace {
// Every application that shows the kit's widgets keeps the keyboard: started once its event loop
// runs (the application is not a QApplication yet while its constructor calls this).
void startFocusKeeper() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { keepKeyboardFocus(); }, Qt::QueuedConnection);
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(startFocusKeeper)

void setFocusItem(QWidget* item, const QString& key) {
    if (!item)
        return;
    const QVariant before = item->property(focusItemKey);
    item->setProperty(focusItemKey, key);
    // A row that shows another item now: the keyboard in it goes on with the item it stood on
    // (in the row that shows it now, else its neighbour) once the list has settled.
    if (before.isValid() && before.toString() != key && item->window()->isVisible() &&
        keptInside(item, item->window()->focusWidget())) {
        keepKeyboardFocus();
        FocusKeeper::instance().lost(item->window());
    }
}

void keepFocusFallbackOff(QWidget* part) {
    if (part)
        part->setProperty(fallbackOffKey, true);
}

namespace {
// Marks `part` busy or done; once done it is enabled as `usable` says.
void changePartBusy(QWidget* part, bool busy, bool usable) {
    keepKeyboardFocus();
    part->setProperty(busyPartKey, busy);
    if (busy) {
        FocusKeeper::instance().busyChanged(part, true);
        part->setEnabled(false);
    } else {
        part->setEnabled(usable);
        FocusKeeper::instance().busyChanged(part, false);
    }
}
} // namespace

void setPartBusy(QWidget* part, bool busy) {
    if (part && part->property(busyPartKey).toBool() != busy)
        changePartBusy(part, busy, true);
}

void setPartBusy(QWidget* part, bool busy, bool usable) {
    if (!part)
        return;
    if (part->property(busyPartKey).toBool() != busy)
        changePartBusy(part, busy, usable);
    else if (!busy)
        part->setEnabled(usable);
}

void hideWithoutHandingFocus(QWidget* part) {
    // Hidden even when not shown yet: a part its parent has not shown would show with it.
    if (!part)
        return;
    if (QWidget* focused = part->window()->focusWidget(); keptInside(part, focused))
        focused->clearFocus();
    part->hide();
}

void retireWidget(QWidget* widget) {
    if (!widget)
        return;
    hideWithoutHandingFocus(widget);
    widget->setParent(nullptr);
    widget->deleteLater();
}

FocusPlace FocusPlace::of(const QWidget* root) {
    FocusPlace place;
    if (!root)
        return place;
    QWidget* window = root->window();
    // The keyboard waits to go back to a place (beside a busy part, or lost this turn): that
    // place is where it is, when it lies inside `root`.
    if (const FocusPlace* waited = FocusKeeper::instance().waiting(window);
        waited && keptPathUnder(waited->path, root))
        return *waited;
    QWidget* focus = window->focusWidget();
    if (!focus || !keptInside(root, focus) || focus->window() != window)
        return place;
    place.focused = focus;
    place.window = window;
    place.keyboard = window->testAttribute(Qt::WA_KeyboardFocusChange);
    place.path = keptStepsDown(window, focus, QString());
    if (place.path.isEmpty())
        place.path.append({QString(), 0}); // the window itself
    if (QWidget* item = keptItemOf(focus); item && item->parentWidget()) {
        place.item = keptItemKey(item);
        place.list = item->parentWidget();
        place.listPath = keptStepsDown(window, place.list, QString());
        place.role = keptStepsDown(item, focus, place.item);
        for (const QWidget* each : keptItemsOf(item->parentWidget()))
            place.order.append(keptItemKey(each));
        if (!place.order.contains(place.item))
            place.order.append(place.item);
    }
    return place;
}

void FocusPlace::restore(QWidget* root) const {
    if (isEmpty() || !root || !window || root->window() != window)
        return;
    keepKeyboardFocus();
    QWidget* now = window->focusWidget();
    if (now && focused && now == focused && root->isAncestorOf(now) && takesTabFocusNow(now) &&
        keptSameItem(item, now))
        return;
    // The focus went somewhere on purpose (a sheet, another part of the window).
    if (now && now != window && !root->isAncestorOf(now) && now->window() == window &&
        takesTabFocusNow(now))
        return;
    // Moved on purpose inside the part (a row that went gave it to its neighbour): it stays on
    // the control it was given, while that stands. The kit takes the focus off whatever it hides
    // or retires, so a lost focus is nowhere; only a control disabled with the focus hands it on
    // by itself (Qt gives it to the next one), and then the place is taken up again.
    const bool handedOn = focused && focused != now && root->isAncestorOf(focused) &&
                          !focused->isEnabled() && focused->isVisibleTo(window);
    if (now && root->isAncestorOf(now) && takesTabFocusNow(now) && !handedOn)
        return;
    FocusKeeper::instance().settle(*this, root);
}

void FocusPlace::giveBack() const {
    if (isEmpty() || !window)
        return;
    keepKeyboardFocus();
    FocusKeeper::instance().settle(*this, nullptr);
}

QWidget* replaceContent(QWidget* owner, QWidget* old, const std::function<QWidget*()>& build) {
    const FocusPlace focus = FocusPlace::of(owner);
    retireWidget(old);
    QWidget* fresh = build();
    // Shown now, not when the layout gets round to it: the focus can go back at once.
    if (fresh && !fresh->testAttribute(Qt::WA_WState_ExplicitShowHide))
        fresh->show();
    orderFocus(owner);
    focus.restore(owner);
    return fresh;
}

} // namespace kestrin
