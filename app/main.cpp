// The application entry: the one client, the one store and the one window.
#include "client/API.h"
#include "client/BuildSettings.h"
#include "design/Theme.h"
#include "shell/AppWindow.h"
#include "shell/RootView.h"
#include "state/AppStore.h"

#include <QApplication>
#include <QIcon>
#include <QSettings>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestrin"));
    QApplication::setOrganizationName(QStringLiteral("kestrin"));
    QApplication::setDesktopFileName(QStringLiteral("kestrin"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/brand/kestrin.svg")));
    kestrin::applyTheme(application);

    // Created once for the whole run. A remembered session is read from the keyring while the
    // window comes up; the root view refreshes with it once it is in.
    kestrin::API api(kestrin::serviceOrigin(), kestrin::API::Restore::inBackground,
                     kestrin::buildSessionConfiguration());
    QSettings defaults;
    kestrin::AppStore store(&api, &defaults);

    kestrin::AppWindow window(&store, [](kestrin::AppStore* store, QWidget* parent) -> QWidget* {
        return new kestrin::RootView(store, parent);
    });
    window.show();
    return QApplication::exec();
}
