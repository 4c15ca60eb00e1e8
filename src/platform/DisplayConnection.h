#pragma once

namespace kestrin::platform {

// Chooses how the window system's events reach the application; call before the application
// object exists.
//
// Qt's X11 connection holds back input events (a window manager's close request among them)
// while any pass of the event loop excludes user input, such as a blocking D-Bus call made with
// the interface kept alive. Under the GLib event loop they then wait for the next unrelated
// event from the display, which an idle window may never get: the close is lost. Qt's own event
// loop hands them on at the next pass. A QT_NO_GLIB the user set is kept.
void prepareDisplayConnection();

// Takes the choice back out of the environment once the application object exists, so that
// programs the client starts (a browser for a link) run as they would without it.
void displayConnectionMade();

} // namespace kestrin::platform
