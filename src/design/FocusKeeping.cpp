// The watch over the windows: where the keyboard is in each window, when it was lost, and when
// the window has settled enough to give it back.

#include "design/FocusKeeper.h"

#include "design/InputHolder.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

namespace kestrin {

using namespace keeping;

namespace {
QPointer<FocusKeeper>& runningKeeper() {
    static QPointer<FocusKeeper> keeper;
    return keeper;
}

// How late a key may be delivered (pressed while the window was busy) and still be read on the
// clock learnt so far; a stamp further behind belongs to another clock, or the clock jumped back.
constexpr qint64 latestDelivery = 60000;
} // namespace

namespace keeping {

qint64 InputClock::local() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<qint64> InputClock::read(quint64 stamp, qint64 delivered) {
    const qint64 seen = qint64(stamp) - delivered;
    if (offset) {
        // How far past the nearest offset this one lies, on the stamps' 32 bits: a clock that
        // wrapped at 2^32 ms since reads on as one. At most zero when the key took longer to
        // come than the quickest so far.
        const qint64 past = qint32(quint32(quint64(seen - *offset)));
        if (past >= -latestDelivery) {
            // Nearer than any before (or the clock went ahead), else the same offset counted as
            // the stamps count now.
            offset = past > 0 ? seen : seen - past;
            return delivered + past;
        }
    }
    offset = seen;
    return std::nullopt;
}

quint64 InputClock::at(qint64 moment) const {
    return quint64(moment + offset.value_or(0));
}

bool keyWouldAct(const QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default: {
        const QString text = key->text();
        return !text.isEmpty() && text.front().isPrint();
    }
    }
}

} // namespace keeping

// Reads the key events of the windows' window system windows, where they arrive with the window
// system's stamp before the window hands them to the control that has the keyboard then.
class KeyStamps : public QObject {
public:
    explicit KeyStamps(FocusKeeper* keeper) : QObject(keeper), keeper(keeper) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWindowType() &&
            keeper->stampedKey(static_cast<QWindow*>(watched), static_cast<QKeyEvent*>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    FocusKeeper* keeper;
};

FocusKeeper* FocusKeeper::existing() {
    return runningKeeper();
}

FocusKeeper& FocusKeeper::instance() {
    QPointer<FocusKeeper>& keeper = runningKeeper();
    if (!keeper) {
        keeper = new FocusKeeper(qApp);
        connect(qApp, &QApplication::focusChanged, keeper.data(), &FocusKeeper::focusChanged);
        // Already in a window: noted as if it had just come.
        if (QWidget* focused = QApplication::focusWidget())
            keeper->focusChanged(nullptr, focused);
    }
    return *keeper;
}

FocusKeeper::FocusKeeper(QObject* parent) : QObject(parent), stamps(new KeyStamps(this)) {}

bool FocusKeeper::kept(const QWidget* window) {
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

void FocusKeeper::prune() {
    windows.remove_if([](const Kept& each) { return !each.window; });
}

FocusKeeper::Kept& FocusKeeper::keptFor(QWidget* window) {
    for (Kept& each : windows) {
        if (each.window == window)
            return each;
    }
    windows.emplace_back();
    windows.back().window = window;
    window->installEventFilter(this);
    watchKeysOf(windows.back());
    return windows.back();
}

void FocusKeeper::watchKeysOf(Kept& kept) {
    QWindow* handle = kept.window ? kept.window->windowHandle() : nullptr;
    if (handle == kept.handle.data())
        return;
    if (kept.handle)
        kept.handle->removeEventFilter(stamps);
    kept.handle = handle;
    if (handle)
        handle->installEventFilter(stamps);
}

void FocusKeeper::movedAway(Kept& kept, QWidget* control) {
    if (!kept.place.isEmpty() && !atPlace(kept.place, control))
        kept.movedAt = InputClock::local();
}

bool FocusKeeper::stampedKey(QWindow* handle, const QKeyEvent* key) {
    // A key the window system did not stamp (a test's, sent to a control) has no time to read.
    const quint64 stamp = key->timestamp();
    if (stamp == 0)
        return false;
    const std::optional<qint64> made = clock.read(stamp, InputClock::local());
    if (key->type() != QEvent::KeyPress || !made ||
        key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    for (const Kept& each : windows) {
        // Pressed before the keyboard was moved from the control it was meant for: it acts on
        // nothing, least of all on the control of another item that has the keyboard now.
        if (each.handle == handle && each.movedAt && *made <= *each.movedAt)
            return keyWouldAct(key);
    }
    return false;
}

void FocusKeeper::focusChanged(QWidget* old, QWidget* now) {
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
    watchKeysOf(kept);
    // Qt handed the keyboard on from the control that had it as that went away, or gave it to
    // the window's first control as the window came back without one: not a user's move.
    const bool handedOn = old && old == kept.place.focused.data() && old->window() == window &&
                          (!old->isEnabled() || !old->isVisibleTo(window));
    if (handedOn || (kept.activating && kept.pending)) {
        kept.handedTo = now;
        lost(window);
        return;
    }
    // The keyboard was lost and the screen placed it itself (a list that builds its rows
    // lazily): elsewhere than it stood, a key pressed until now was not meant for it. The user's
    // own move (a Tab, a click) is no such move: what they press next is meant for where it went.
    if (kept.pending && focusedIn == now && focusedInFor == Qt::OtherFocusReason)
        movedAway(kept, now);
    kept.place = FocusPlace::noted(window);
    kept.stopWaiting();
}

void FocusKeeper::takeOrders() {
    for (Kept& each : windows)
        each.place.takeOrder();
}

void FocusKeeper::schedule(QWidget* window) {
    Kept& kept = keptFor(window);
    if (kept.scheduled)
        return;
    kept.scheduled = true;
    QMetaObject::invokeMethod(
        this, [this, guard = QPointer<QWidget>(window)] { check(guard); }, Qt::QueuedConnection);
    watch();
}

void FocusKeeper::check(QWidget* window) {
    if (!window)
        return;
    Kept& kept = keptFor(window);
    kept.scheduled = false;
    if (!kept.pending || !window->isVisible())
        return;
    // A part over the window that holds its input (a sheet) keeps the keyboard itself, but for a
    // place inside it.
    if (QWidget* holder = inputHolderOver(window); holder && !placeInside(kept.place, holder)) {
        kept.pending = false;
        return;
    }
    // The control still has it (the window only went away and came back), or the screen gave it
    // to another while the window was not active: kept.
    QWidget* focused = window->focusWidget();
    const bool activating = std::exchange(kept.activating, false);
    if (focused && takesTabFocusNow(focused) && focused != kept.handedTo.data() &&
        sameItem(kept.place.item, focused) &&
        (focused == kept.place.focused.data() || !activating)) {
        kept.pending = false;
        kept.place = FocusPlace::noted(window);
        watch();
        return;
    }
    settle(kept.place, nullptr);
}

void FocusKeeper::move(QWidget* control, const FocusPlace& place) {
    QWidget* window = control->window();
    moving = true;
    control->setFocus(Qt::OtherFocusReason);
    moving = false;
    window->setAttribute(Qt::WA_KeyboardFocusChange, place.keyboard);
    control->update();
}

void FocusKeeper::settle(const FocusPlace& place, QWidget* root) {
    QWidget* window = place.window;
    if (!window || !window->isVisible())
        return;
    Kept& kept = keptFor(window);
    takeOrders();
    const Found found = find(place, root);
    if (found.target) {
        kept.stopWaiting();
        // Where the keyboard stood last (the control it waited for, the sheet's control that
        // closed the sheet): a key pressed for that control until now acts on nothing.
        movedAway(kept, found.target);
        move(found.target, place);
        kept.place = FocusPlace::noted(window);
    } else {
        kept.place = place;
        kept.pending = true;
        if (found.waitFor)
            park(window, found.waitFor, found.waitFor);
        watch();
    }
}

const FocusPlace* FocusKeeper::waiting(QWidget* window) const {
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

void FocusKeeper::lost(QWidget* window) {
    Kept& kept = keptFor(window);
    kept.place.takeOrder();
    kept.pending = true;
    schedule(window);
}

// While a window waits for its keyboard's place, every change that may bring it (a control
// enabled, shown or made) looks again.
void FocusKeeper::watch() {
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

bool FocusKeeper::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow()) {
            for (Kept& each : windows) {
                if (each.window != window || each.activating)
                    continue;
                QWidget* focused = window->focusWidget();
                // Its control went while the window was away: Qt would give the keyboard to the
                // window's first control.
                if (!each.place.isEmpty() &&
                    (!focused || (focused != each.parkedOn && !takesTabFocusNow(focused)))) {
                    each.pending = true;
                    each.activating = true;
                    schedule(window);
                }
            }
        }
        break;
    case QEvent::FocusIn:
        // Sent before Qt tells of the change (focusChanged): its reason says whose move it was.
        if (watching && watched->isWidgetType()) {
            focusedIn = static_cast<QWidget*>(watched);
            focusedInFor = static_cast<QFocusEvent*>(event)->reason();
        }
        break;
    case QEvent::KeyPress:
        if (watching && (keyWhileWaiting(watched, static_cast<QKeyEvent*>(event)) ||
                         keyWhileLost(watched, static_cast<QKeyEvent*>(event))))
            return true;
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

bool FocusKeeper::keyWhileLost(QObject* receiver, const QKeyEvent* key) {
    if (forwarding || !receiver->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(receiver);
    QWidget* window = widget->window();
    const auto found = std::find_if(windows.begin(), windows.end(), [window](const Kept& each) {
        return each.window == window && each.pending && !each.parkedOn;
    });
    // Only the key on its way to where the keyboard is; shortcuts and the window's keys go on.
    QWidget* focus = window->focusWidget();
    if (found == windows.end() || widget != (focus ? focus : window) ||
        key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // The keyboard goes back first, as it would at the end of the turn.
    Kept& kept = *found;
    const FocusPlace place = kept.place;
    check(window);
    QWidget* now = window->focusWidget();
    // Where it was, and nothing to give back (the control stayed in its item, or a sheet over
    // the window holds the keyboard): the key goes on as ever.
    if (now == widget && !kept.pending)
        return false;
    const auto forward = [this, key](QWidget* to) {
        std::unique_ptr<QKeyEvent> copy(key->clone());
        forwarding = true;
        QCoreApplication::sendEvent(to, copy.get());
        forwarding = false;
        return true;
    };
    // Given back to the control it was pressed for, where that stands now: it acts there. Tab
    // goes on from where the keyboard is now.
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (now && now != widget && (tab || atPlace(place, now)))
        return forward(now);
    if (tab)
        return false;
    // Meant for an item or a control that is no more: it acts on nothing, least of all on
    // another item that took its place.
    return keyWouldAct(key);
}

void keepKeyboardFocus() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        FocusKeeper::instance();
}

quint64 inputEventTime() {
    FocusKeeper* keeper = FocusKeeper::existing();
    return keeper ? keeper->inputTime() : InputClock().at(InputClock::local());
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

} // namespace kestrin
