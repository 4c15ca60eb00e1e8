#include "shell/AppStart.h"

#include "client/API.h"
#include "client/BuildSettings.h"
#include "design/Fonts.h"
#include "design/Theme.h"
#include "shell/AppWindow.h"
#include "shell/RootView.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QApplication>
#include <QIcon>
#include <QSettings>

#include <thread>

namespace kestrin {

int runApplication(int& argc, char** argv, const StartWatch& watch) {
    const auto reached = [&](const char* step) {
        if (watch.reached)
            watch.reached(step);
    };
    // The remembered session and the translations are read while the application connects to
    // the display; neither uses a Qt object, which only this thread may make first.
    auto remembered = API::readRemembered(serviceOrigin());
    const std::jthread catalog([] { AppLanguage::catalog(); });
    // Qt's default event loop, GLib's: the keyring library (like every GLib library) learns that
    // its service went away, as when the keyring daemon is replaced, only through sources on
    // GLib's default main context, which that loop runs on this thread.
    QApplication application(argc, argv);
    // The fonts need the application's font database; the first text shown waits for them if
    // they are not ready yet.
    const std::jthread fonts([] { Fonts::prepare(); });
    QApplication::setApplicationName(QStringLiteral("kestrin"));
    QApplication::setOrganizationName(QStringLiteral("kestrin"));
    QApplication::setDesktopFileName(QStringLiteral("kestrin"));
    reached("application");
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/brand/kestrin.svg")));
    applyTheme(application);
    reached("theme");

    // Created once for the whole run, with the remembered session from the keyring.
    auto configuration = buildSessionConfiguration();
    reached("configuration");
    API api(serviceOrigin(), std::move(remembered), std::move(configuration));
    reached("session");
    QSettings defaults;
    AppStore store(&api, &defaults);
    reached("store");

    AppWindow window(&store, [](AppStore* store, QWidget* parent) -> QWidget* {
        return new RootView(store, parent);
    });
    reached("window");
    if (watch.windowMade)
        watch.windowMade(&window);
    window.show();
    reached("shown");
    return QApplication::exec();
}

} // namespace kestrin
