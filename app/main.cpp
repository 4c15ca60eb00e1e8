// The application entry: the one client, the one store and the one window.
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

int main(int argc, char** argv) {
    // The remembered session and the translations are read while the application connects to
    // the display; neither uses a Qt object, which only this thread may make first.
    auto remembered = kestrin::API::readRemembered(kestrin::serviceOrigin());
    const std::jthread catalog([] { kestrin::AppLanguage::catalog(); });
    // Qt's default event loop, GLib's: the keyring library (like every GLib library) learns that
    // its service went away, as when the keyring daemon is replaced, only through sources on
    // GLib's default main context, which that loop runs on this thread.
    QApplication application(argc, argv);
    // The fonts need the application's font database; the first text shown waits for them if
    // they are not ready yet.
    const std::jthread fonts([] { kestrin::Fonts::prepare(); });
    QApplication::setApplicationName(QStringLiteral("kestrin"));
    QApplication::setOrganizationName(QStringLiteral("kestrin"));
    QApplication::setDesktopFileName(QStringLiteral("kestrin"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/brand/kestrin.svg")));
    kestrin::applyTheme(application);

    // Created once for the whole run, with the remembered session from the keyring.
    kestrin::API api(kestrin::serviceOrigin(), std::move(remembered),
                     kestrin::buildSessionConfiguration());
    QSettings defaults;
    kestrin::AppStore store(&api, &defaults);

    kestrin::AppWindow window(&store, [](kestrin::AppStore* store, QWidget* parent) -> QWidget* {
        return new kestrin::RootView(store, parent);
    });
    window.show();
    return QApplication::exec();
}
