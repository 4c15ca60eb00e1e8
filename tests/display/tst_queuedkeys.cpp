// Keys a real X display delivers (the test runs under xvfb-run): a key pressed while the window
// was busy waits in the display's queue, stamped with the server's time, and comes after the
// work that was under way. When that work took the keyboard's item away and the kit gave the
// keyboard to another item's control, the key, pressed for the item that went, acts on nothing;
// a key pressed after the move acts where the keyboard is. Also when the keys come stamped on a
// clock behind this computer's (a keyboard of a display on another computer).
#include "TestSupport.h"
#include "design/FocusKeeper.h"
#include "design/FocusKeeping.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A connection of its own to the display, as another program (a keyboard) has: it presses keys
// on a window and reads the server's time.
class Keyboard {
public:
    Keyboard() : connection(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection))
            return;
        const xcb_setup_t* setup = xcb_get_setup(connection);
        screen = xcb_setup_roots_iterator(setup).data;
        // A window of its own, whose property changes tell the server's time.
        clock = xcb_generate_id(connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, clock, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        space = keycodeOf(setup, 0x20); // XK_space
        xcb_flush(connection);
    }
    ~Keyboard() { xcb_disconnect(connection); }

    bool usable() const { return !xcb_connection_has_error(connection) && space != 0; }

    // The server's time now.
    xcb_timestamp_t now() {
        const char value = 0;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, clock, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, 1, &value);
        xcb_flush(connection);
        for (;;) {
            Reply<xcb_generic_event_t> event(xcb_wait_for_event(connection), &std::free);
            if (!event)
                return XCB_CURRENT_TIME;
            if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY)
                return reinterpret_cast<xcb_property_notify_event_t*>(event.get())->time;
        }
    }

    // Space pressed and let go on `window` at the server's time now, stamped `behind` ms earlier;
    // returns once the server has handed both on to the window's program (a round trip after
    // them).
    xcb_timestamp_t pressSpace(xcb_window_t window, xcb_timestamp_t behind = 0) {
        const xcb_timestamp_t at = now() - behind;
        for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t key{};
            key.response_type = type;
            key.detail = space;
            key.time = at;
            key.root = screen->root;
            key.event = window;
            key.same_screen = 1;
            xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&key));
        }
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        return at;
    }

private:
    xcb_connection_t* connection;
    xcb_screen_t* screen = nullptr;
    xcb_window_t clock = 0;
    xcb_keycode_t space = 0;

    xcb_keycode_t keycodeOf(const xcb_setup_t* setup, xcb_keysym_t symbol) {
        const uint8_t count = setup->max_keycode - setup->min_keycode + 1;
        Reply<xcb_get_keyboard_mapping_reply_t> mapping(
            xcb_get_keyboard_mapping_reply(
                connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count),
                nullptr),
            &std::free);
        if (!mapping)
            return 0;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int perCode = mapping->keysyms_per_keycode;
        for (int code = 0; code < count; ++code) {
            for (int column = 0; column < perCode; ++column) {
                if (symbols[code * perCode + column] == symbol)
                    return xcb_keycode_t(setup->min_keycode + code);
            }
        }
        return 0;
    }
};

// Counts the key presses the display delivers to a window, before anything else reads them.
class DeliveredKeys : public QObject {
public:
    explicit DeliveredKeys(QWindow* window) { window->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return QObject::eventFilter(watched, event);
    }
};

// A list of three requests, each an item of the kit's keeper with its "approve" button.
struct Requests {
    QWidget window;
    QVBoxLayout* rows = new QVBoxLayout(&window);
    QStringList clicked;

    Requests() {
        for (const QString& key : {u"a"_s, u"b"_s, u"c"_s}) {
            auto* item = new QWidget;
            item->setObjectName(u"request-"_s + key);
            auto* approve = new QPushButton(u"approve "_s + key, item);
            approve->setObjectName(u"approve"_s);
            (new QHBoxLayout(item))->addWidget(approve);
            QObject::connect(approve, &QPushButton::clicked, &window,
                             [this, approve] { clicked.append(approve->text()); });
            setFocusItem(item, key);
            rows->addWidget(item);
        }
    }
    QPushButton* approve(const QString& key) {
        auto* item = window.findChild<QWidget*>(u"request-"_s + key);
        return item ? item->findChild<QPushButton*>(u"approve"_s) : nullptr;
    }
};

} // namespace

class QueuedKeysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aKeyQueuedBehindTheAnswerActsOnNothing_data() {
        QTest::addColumn<int>("behind");
        QTest::newRow("the server's clock") << 0;
        QTest::newRow("a clock 20 s behind") << 20000;
    }
    void aKeyQueuedBehindTheAnswerActsOnNothing() {
        QFETCH(int, behind);
        // A keeper of its own, as the application has when it starts on that display.
        delete FocusKeeper::existing();
        keepKeyboardFocus();
        Keyboard keyboard;
        QVERIFY(keyboard.usable());
        Requests requests;
        requests.window.resize(240, 160);
        requests.window.show();
        requests.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&requests.window));
        requests.approve(u"b"_s)->setFocus(Qt::TabFocusReason);
        requests.window.setAttribute(Qt::WA_KeyboardFocusChange);
        test::flushEvents();
        const auto windowId = static_cast<xcb_window_t>(requests.window.winId());
        // Installed after the keeper's reading of the keys, so read before it.
        DeliveredKeys delivered(requests.window.windowHandle());
        const auto stamp = xcb_timestamp_t(behind);

        // A key pressed on approve b is delivered there: the display's keys reach the list.
        keyboard.pressSpace(windowId, stamp);
        QVERIFY(test::waitUntil([&] { return delivered.presses == 1; }));
        test::flushEvents();
        QCOMPARE(requests.clicked, QStringList{u"approve b"_s});
        requests.clicked.clear();

        // Busy with an answer for a moment: Space is pressed meanwhile and waits in the display's
        // queue. The answer takes b away; the screen gives the keyboard back in the answer's own
        // turn. The key, delivered then, acts on nothing. (The kit reads the display's clock to
        // within the quickest delivery of a key it has seen, a few milliseconds here.)
        const xcb_timestamp_t pressed = keyboard.pressSpace(windowId, stamp);
        while (xcb_timestamp_t(keyboard.now() - stamp) < pressed + 50) {
        }
        const FocusPlace place = FocusPlace::of(&requests.window);
        delete requests.window.findChild<QWidget*>(u"request-b"_s);
        place.restore(&requests.window);
        QCOMPARE(QApplication::focusWidget(), requests.approve(u"c"_s));
        QVERIFY(test::waitUntil([&] { return delivered.presses == 2; }));
        test::flushEvents();
        QCOMPARE(requests.clicked, QStringList());
        QCOMPARE(QApplication::focusWidget(), requests.approve(u"c"_s));

        // A second Space, pressed once the display's clock has gone past the move, acts where
        // the keyboard is now.
        const xcb_timestamp_t moved = keyboard.now();
        while (keyboard.now() <= moved) {
        }
        keyboard.pressSpace(windowId, stamp);
        QVERIFY(test::waitUntil([&] { return delivered.presses == 3; }));
        test::flushEvents();
        QCOMPARE(requests.clicked, QStringList{u"approve c"_s});
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QueuedKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_queuedkeys.moc"
