#include "SessionMain.h"

#include "TestSupport.h"

namespace kestrin::test {

namespace {
PrivateBus* runningBus = nullptr;
}

QString& sessionBusAddress() {
    static QString address;
    return address;
}

PrivateBus& sessionBus() {
    if (!runningBus)
        qFatal("no private D-Bus session runs");
    return *runningBus;
}

int runWithPrivateSession(int, char**, const std::function<int()>& run) {
    PrivateBus bus;
    if (!bus.isRunning() || !bus.startKeyring())
        qFatal("could not start a private D-Bus session with a keyring");
    // With Qt's AT-SPI bridge on (the test's ctest entry names the bus launcher and the
    // assistive client): the session offers the accessibility bus, as a desktop does, and a
    // client that reads what the window tells it listens there while the test runs.
    const QString launcher = qEnvironmentVariable("KESTRIN_TEST_ATSPI_LAUNCHER");
    const QString reader = qEnvironmentVariable("KESTRIN_TEST_ATSPI_READER");
    if (!launcher.isEmpty() &&
        (!bus.startAccessibilityBus(launcher) || !bus.startAssistiveClient(reader)))
        qFatal("could not start the accessibility bus with an assistive client");
    sessionBusAddress() = bus.address();
    runningBus = &bus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    int result = run();
    // What the tests queued on their way out (a coroutine resumed by a reply that its fixture
    // aborted) runs to its end now rather than being dropped with the application.
    flushEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A client that heard nothing means the bridge never spoke: the run proved nothing.
    if (!launcher.isEmpty() && bus.finishAssistiveClient() != 0 && result == 0)
        result = 1;
    runningBus = nullptr;
    return result;
}

} // namespace kestrin::test
