// A window manager's close request on a real X display (the test runs under xvfb-run), with the
// display connection prepared as the client prepares it.
#include "platform/DisplayConnection.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QWidget>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Notes when a marker property changes on any window: the display sends events in order, so
// once the marker's change is handled, everything sent before it has been read.
class MarkerWatch : public QAbstractNativeEventFilter {
public:
    xcb_atom_t marker = XCB_ATOM_NONE;
    bool seen = false;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == marker)
            seen = true;
        return false;
    }
};

class CountingWindow : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        event->accept();
    }
};

} // namespace

class CloseRequestTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt holds a close back while a pass of the event loop excludes user input (as a blocking
    // D-Bus call does); the next ordinary pass must hand it to the window, not leave it waiting
    // for some later event from the display.
    void aCloseHeldBackByABusyPassReachesTheWindowNext() {
        CountingWindow window;
        window.resize(240, 120);
        window.show();
        while (!window.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

        MarkerWatch watch;
        xcb_connection_t* manager = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(manager));
        const auto windowId = static_cast<xcb_window_t>(window.winId());
        watch.marker = atom(manager, "KESTRIN_TEST_MARKER");
        qApp->installNativeEventFilter(&watch);

        xcb_client_message_event_t close{};
        close.response_type = XCB_CLIENT_MESSAGE;
        close.format = 32;
        close.window = windowId;
        close.type = atom(manager, "WM_PROTOCOLS");
        close.data.data32[0] = atom(manager, "WM_DELETE_WINDOW");
        close.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(manager, 0, windowId, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&close));
        const char value = 'x';
        xcb_change_property(manager, XCB_PROP_MODE_REPLACE, windowId, watch.marker, XCB_ATOM_STRING,
                            8, 1, &value);
        std::free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr));
        xcb_disconnect(manager);

        while (!watch.seen)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                            QEventLoop::WaitForMoreEvents);
        QCOMPARE(window.closes, 0);

        QCoreApplication::processEvents();
        QCOMPARE(window.closes, 1);
        QVERIFY(!window.isVisible());
        qApp->removeNativeEventFilter(&watch);
    }
};

int main(int argc, char** argv) {
    kestrin::platform::prepareDisplayConnection();
    QApplication application(argc, argv);
    kestrin::platform::displayConnectionMade();
    CloseRequestTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_closerequest.moc"
