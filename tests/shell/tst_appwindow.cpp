#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "design/Sheet.h"
#include "shell/AppWindow.h"
#include "shell/RootView.h"

#include <QLineEdit>
#include <QtTest>

using namespace kestrin;

class AppWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowAndRefreshCommand() {
        test::StoreFixture fixture;
        AppWindow window(fixture.store.get(), [](AppStore* store, QWidget* parent) -> QWidget* {
            return new RootView(store, parent);
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QString("kestrin"));
        QCOMPARE(window.size(), QSize(1180, 820));
        QVERIFY(window.findChild<RootView*>());
        QCOMPARE(window.refreshAction()->text(), QString("Refresh workspace"));

        // Signed out with a remembered session: Ctrl+R refreshes, which signs in.
        fixture.signIn(test::athlete, true);
        fixture.restart(true);
        AppWindow restored(fixture.store.get(), [](AppStore* store, QWidget* parent) -> QWidget* {
            return new RootView(store, parent);
        });
        restored.show();
        QVERIFY(QTest::qWaitForWindowExposed(&restored));
        QTest::keyClick(&restored, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(fixture.store->refreshing());
        QVERIFY(test::waitUntil([&] { return fixture.store->authenticated(); }));
        // While a refresh runs, the command starts nothing more.
        QVERIFY(test::waitUntil([&] { return !fixture.store->refreshing(); }));
        fixture.service.clearRequests();
        QTest::keyClick(&restored, Qt::Key_R, Qt::ControlModifier);
        QTest::keyClick(&restored, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(test::waitUntil([&] { return !fixture.store->refreshing(); }));
        QCOMPARE(fixture.service.requests("GET", "/api/workspace?history=1").size(), 1);

        // A sheet over the window holds it: neither the shortcut nor the command refreshes the
        // screens beneath until the sheet is closed.
        auto* sheet = new Sheet(&restored, {400, 300}, "Test");
        auto* field = new QLineEdit(sheet->content());
        sheet->present();
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier);
        restored.refreshAction()->trigger();
        QVERIFY(!fixture.store->refreshing());
        sheet->dismiss();
        QTest::keyClick(&restored, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(fixture.store->refreshing());
        QVERIFY(test::waitUntil([&] { return !fixture.store->refreshing(); }));
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(AppWindowTest)
#include "tst_appwindow.moc"
