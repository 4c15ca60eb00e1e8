#pragma once

#include "StoreFixture.h"
#include "TestSupport.h"
#include "shell/AppWindow.h"
#include "shell/RootView.h"

#include <QTest>

namespace kestrin::test {

// The application's window with its root view, on a store of the fixture.
struct AppHost {
    StoreFixture& fixture;
    AppWindow window;

    explicit AppHost(StoreFixture& fixture)
        : fixture(fixture),
          window(fixture.store.get(), [](AppStore* store, QWidget* parent) -> QWidget* {
              return new RootView(store, parent);
          }) {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window, watchdogMs))
            qFatal("the window was not exposed");
    }

    RootView* root() { return window.findChild<RootView*>(); }
    template <class T> T* screen() { return qobject_cast<T*>(root()->screen()); }
};

} // namespace kestrin::test
