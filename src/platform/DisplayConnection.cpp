/*
 * Sets QT_NO_GLIB before the application exists and removes it afterwards only when this code, not
 * the user, set it.
 */
#include "platform/DisplayConnection.h"

#include <QByteArray>
#include <QtGlobal>

namespace kestrin::platform {

namespace {
bool chosenHere = false;
}

void prepareDisplayConnection() {
    if (qEnvironmentVariableIsSet("QT_NO_GLIB"))
        return;
    qputenv("QT_NO_GLIB", QByteArrayLiteral("1"));
    chosenHere = true;
}

void displayConnectionMade() {
    if (chosenHere)
        qunsetenv("QT_NO_GLIB");
    chosenHere = false;
}

} // namespace kestrin::platform
