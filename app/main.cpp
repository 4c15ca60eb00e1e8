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
    QApplication application(argc, argv);
    // The translations and the fonts are read while the keyring is; the first text shown waits
    // for them if they are not ready yet. Started after the application, which must be the
    // first to create Qt objects, on this thread.
    const std::jthread catalog([] { kestrin::AppLanguage::catalog(); });
    const std::jthread fonts([] { kestrin::Fonts::prepare(); });
    QApplication::setApplicationName(QStringLiteral("kestrin"));
    QApplication::setOrganizationName(QStringLiteral("kestrin"));
    QApplication::setDesktopFileName(QStringLiteral("kestrin"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/brand/kestrin.svg")));
    kestrin::applyTheme(application);

    // Created once for the whole run; a remembered session is restored from the keyring.
    kestrin::API api(kestrin::serviceOrigin(), true, kestrin::buildSessionConfiguration());
    QSettings defaults;
    kestrin::AppStore store(&api, &defaults);

    kestrin::AppWindow window(&store, [](kestrin::AppStore* store, QWidget* parent) -> QWidget* {
        return new kestrin::RootView(store, parent);
    });
    window.show();
    return QApplication::exec();
}
