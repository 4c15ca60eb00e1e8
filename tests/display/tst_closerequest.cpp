// A window manager's close request on a real X display (the test runs under xvfb-run), on the
// event loop the client runs: Qt's default, GLib's.
//
// Qt's X11 connection holds input back (a close among it) while a pass of the event loop
// excludes user input, as a D-Bus call that blocks with the interface kept alive does; under the
// GLib loop such a close then waits for the next event from the display. The client makes no
// such pass, so a close reaches the window at the loop's next turn: here, while the loop waits.
#include "TestSupport.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QWidget>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Sends WM_DELETE_WINDOW as a window manager does, on a connection of its own, and waits for a
// round trip before hanging up, so that the display has handed the close on.
bool sendClose(xcb_window_t window) {
    xcb_connection_t* manager = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(manager)) {
        xcb_disconnect(manager);
        return false;
    }
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = window;
    close.type = atom(manager, "WM_PROTOCOLS");
    close.data.data32[0] = atom(manager, "WM_DELETE_WINDOW");
    close.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(manager, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&close));
    std::free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr));
    xcb_disconnect(manager);
    return true;
}

class ClosingWindow : public QWidget {
public:
    int closes = 0;
    std::function<void()> closed;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        event->accept();
        if (closed)
            closed();
    }
};

} // namespace

class CloseRequestTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib"));
    }

    // The window is idle: its loop waits for events when the close comes, and nothing else
    // comes from the display after it.
    void aCloseReachesTheWindowWhileItsLoopWaits() {
        ClosingWindow window;
        window.resize(240, 120);
        window.show();
        while (!window.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const auto windowId = static_cast<xcb_window_t>(window.winId());

        std::promise<void> waiting;
        bool told = false;
        const auto connection = connect(QAbstractEventDispatcher::instance(),
                                        &QAbstractEventDispatcher::aboutToBlock, this, [&] {
                                            if (!told)
                                                waiting.set_value();
                                            told = true;
                                        });
        bool sent = false;
        std::thread manager([&sent, windowId, loopWaits = waiting.get_future()] {
            loopWaits.wait();
            sent = sendClose(windowId);
        });

        QEventLoop loop;
        window.closed = [&loop] {
            loop.quit();
        };
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, &loop, &QEventLoop::quit);
        watchdog.start(kestrin::test::watchdogMs);
        loop.exec();
        manager.join();
        disconnect(connection);

        QVERIFY(sent);
        QCOMPARE(window.closes, 1);
        QVERIFY(!window.isVisible());
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    CloseRequestTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_closerequest.moc"
