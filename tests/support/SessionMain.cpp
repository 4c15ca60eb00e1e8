#include "SessionMain.h"

namespace kestrin::test {

QString& sessionBusAddress() {
    static QString address;
    return address;
}

int runWithPrivateSession(int, char**, const std::function<int()>& run) {
    PrivateBus bus;
    if (!bus.isRunning() || !bus.startKeyring())
        qFatal("could not start a private D-Bus session with a keyring");
    sessionBusAddress() = bus.address();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    return run();
}

} // namespace kestrin::test
