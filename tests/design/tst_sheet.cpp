#include "TestMain.h"
#include "TestSupport.h"
#include "design/Confirmation.h"
#include "design/LiquidButton.h"
#include "design/Palette.h"
#include "design/Sheet.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace kestrin;

namespace {

// Runs an assistive technology's action on a control, as a screen reader asks for it.
void act(QWidget* control, const QString& action) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    QVERIFY(face && face->actionInterface());
    face->actionInterface()->doAction(action);
}

} // namespace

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

    // Beneath a sheet nothing acts, whichever way it is asked: the buttons refuse the actions of
    // assistive technologies (a press is a deferred click, a toggle is at once), and the window's
    // shortcuts are not triggered. The sheet's own buttons act, and once it is gone the window's
    // controls work again.
    void nothingBeneathActsThroughAccessibilityOrShortcuts() {
        QWidget window;
        window.resize(800, 600);
        auto* column = new QVBoxLayout(&window);
        auto* kit = new LiquidButton("Refresh", &window);
        auto* plain = new QPushButton("Plain", &window);
        auto* box = new QCheckBox("Remember me", &window);
        column->addWidget(kit);
        column->addWidget(plain);
        column->addWidget(box);
        auto* command = new QAction("Refresh workspace", &window);
        command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
        command->setShortcutContext(Qt::WindowShortcut);
        window.addAction(command);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        int clicks = 0;
        int triggered = 0;
        for (auto* button :
             {static_cast<QAbstractButton*>(kit), static_cast<QAbstractButton*>(plain)})
            connect(button, &QAbstractButton::clicked, &window, [&clicks] { ++clicks; });
        connect(command, &QAction::triggered, &window, [&triggered] { ++triggered; });

        auto* sheet = new Sheet(&window, {400, 300}, "Test");
        auto* layout = new QVBoxLayout(sheet->content());
        auto* inside = new LiquidButton("Done", sheet->content());
        auto* field = new QLineEdit(sheet->content());
        layout->addWidget(field);
        layout->addWidget(inside);
        int insideClicks = 0;
        connect(inside, &QAbstractButton::clicked, &window, [&insideClicks] { ++insideClicks; });
        sheet->present();

        for (auto* button : {static_cast<QWidget*>(kit), static_cast<QWidget*>(plain)})
            act(button, QAccessibleActionInterface::pressAction());
        act(box, QAccessibleActionInterface::toggleAction());
        act(plain, QAccessibleActionInterface::setFocusAction());
        QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier);
        // The sheet's own button takes a press: its click arriving proves the deferred clicks
        // beneath had their time too.
        act(inside, QAccessibleActionInterface::pressAction());
        QVERIFY(test::waitUntil([&] { return insideClicks == 1; }));
        QCOMPARE(clicks, 0);
        QVERIFY(!box->isChecked());
        QCOMPARE(triggered, 0);
        QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(Sheet::blocks(kit));
        QVERIFY(!Sheet::blocks(inside));

        sheet->dismiss();
        QVERIFY(!Sheet::blocks(kit));
        act(plain, QAccessibleActionInterface::pressAction());
        act(box, QAccessibleActionInterface::toggleAction());
        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(test::waitUntil([&] { return clicks == 1; }));
        QVERIFY(box->isChecked());
        QCOMPARE(triggered, 1);
    }

    // Qt's buttons read as before under the kit's interface: roles, names without the mnemonic,
    // the checked state.
    void buttonsReadAsQtReadsThem() {
        QWidget window;
        auto* push = new QPushButton("&Save && close", &window);
        auto* box = new QCheckBox("Remember me", &window);
        box->setChecked(true);
        auto* named = new LiquidButton("Log in", &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAccessibleInterface* pushFace = QAccessible::queryAccessibleInterface(push);
        QCOMPARE(pushFace->role(), QAccessible::Button);
        QCOMPARE(pushFace->text(QAccessible::Name), QString("Save & close"));
        QCOMPARE(pushFace->actionInterface()->actionNames().first(),
                 QAccessibleActionInterface::pressAction());
        QAccessibleInterface* boxFace = QAccessible::queryAccessibleInterface(box);
        QCOMPARE(boxFace->role(), QAccessible::CheckBox);
        QVERIFY(boxFace->state().checkable && boxFace->state().checked);
        QCOMPARE(QAccessible::queryAccessibleInterface(named)->text(QAccessible::Name),
                 QString("Log in"));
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

KESTRIN_TEST_MAIN(SheetTest)
#include "tst_sheet.moc"
