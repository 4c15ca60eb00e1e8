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
    sessionBusAddress() = bus.address();
    runningBus = &bus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    const int result = run();
    // What the tests queued on their way out (a coroutine resumed by a reply that its fixture
    // aborted) runs to its end now rather than being dropped with the application.
    flushEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    runningBus = nullptr;
    return result;
}

} // namespace kestrin::test
