#include "design/Confirmation.h"
#include "design/LiquidButton.h"
#include "design/Palette.h"
#include "design/Sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace kestrin;

class SheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void focusGoesToTheFirstControl() {
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* sheet = new Sheet(&window, {400, 300}, "Test");
        auto* layout = new QVBoxLayout(sheet->content());
        layout->addWidget(new QLabel("A caption", sheet->content()));
        auto* input = new QLineEdit(sheet->content());
        layout->addWidget(input);
        sheet->present();
        // Not the background or a caption, which take no focus.
        QCOMPARE(window.focusWidget(), input);
        sheet->dismiss();
    }

    // A sheet with no control to take focus still keeps the keyboard: it holds focus itself,
    // and a key pressed there reaches nothing beneath.
    void aSheetWithoutControlsHoldsTheKeyboardItself() {
        QWidget window;
        window.resize(800, 600);
        auto* below = new QLineEdit(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        below->setFocus();
        auto* sheet = new Sheet(&window, {400, 300}, "Test");
        sheet->present();
        QCOMPARE(QApplication::focusWidget(), sheet);
        QTest::keyClick(sheet, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), sheet);
        QTest::keyClicks(below, "typed");
        QCOMPARE(below->text(), QString());
        sheet->dismiss();
        // Closed, the window is the user's again, from where the keyboard was.
        QCOMPARE(QApplication::focusWidget(), below);
        QTest::keyClicks(below, "typed");
        QCOMPARE(below->text(), QString("typed"));
    }

    // A destructive choice is drawn in the kit's destructive red, another one prominently.
    void confirmationDrawsADestructiveActionInRed() {
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const bool destructive : {true, false}) {
            auto* sheet = confirm(&window, "Decline this request?", QString(), "Decline request",
                                  destructive, [] {});
            auto* accept = sheet->findChild<LiquidButton*>("confirmation-accept");
            QVERIFY(accept);
            QCOMPARE(accept->label(), QString("Decline request"));
            QCOMPARE(accept->isProminent(), !destructive);
            bool red = false;
            for (auto* title : accept->findChildren<QLabel*>())
                red = red || (title->isVisibleTo(accept) &&
                              title->palette().color(QPalette::Active, QPalette::WindowText) ==
                                  Palette::destructive);
            QCOMPARE(red, destructive);
            sheet->dismiss();
        }
    }

    void aNewPanelSizeStaysCentred() {
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* sheet = new Sheet(&window, {400, 300}, "Test");
        sheet->present();
        QCOMPARE(sheet->content()->geometry(), QRect(200, 150, 400, 300));
        sheet->setPanelSize({400, 360});
        QCOMPARE(sheet->content()->geometry(), QRect(200, 120, 400, 360));
        // Never larger than the window leaves room for.
        sheet->setPanelSize({400, 900});
        QCOMPARE(sheet->content()->height(), 600 - 24);
        sheet->dismiss();
    }
};

QTEST_MAIN(SheetTest)
#include "tst_sheet.moc"
