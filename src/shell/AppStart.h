#pragma once

#include <functional>

class QWidget;

namespace kestrin {

// Who watches a start (the start-up benchmark): told after each step by its name
// ("application", "theme", "configuration", "session", "store", "window", "shown"), and handed
// the window once it is made and before it is shown.
struct StartWatch {
    std::function<void(const char* step)> reached;
    std::function<void(QWidget* window)> windowMade;
};

// The application's start and run: the remembered session and the translations read while the
// application connects to the display, the fonts looked up once it exists, the theme, the one
// client, the one store and the one window; then the event loop until it ends. The entry and the
// start-up benchmark both start this way.
int runApplication(int& argc, char** argv, const StartWatch& watch = {});

} // namespace kestrin
