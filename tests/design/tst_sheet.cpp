#include "TestMain.h"
#include "TestSupport.h"
#include "design/AccessibleControls.h"
#include "design/ChoicePicker.h"
#include "design/Confirmation.h"
#include "design/FocusKeeping.h"
#include "design/LiquidButton.h"
#include "design/Palette.h"
#include "design/Sheet.h"
#include "design/TimePicker.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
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

QAccessibleInterface* face(QWidget* control) {
    return QAccessible::queryAccessibleInterface(control);
}

// One of each control that takes text, a value or an action, in `parent`.
struct Controls {
    QLineEdit* line;
    QPlainTextEdit* plain;
    QTextEdit* rich;
    TimePicker* time;
    QSpinBox* spin;
    QSlider* slider;
    QCheckBox* box;
    ChoicePicker* picker;

    explicit Controls(QWidget* parent) {
        auto* column = new QVBoxLayout(parent);
        line = new QLineEdit(QStringLiteral("Tarvisio"), parent);
        plain = new QPlainTextEdit(QStringLiteral("Gates"), parent);
        rich = new QTextEdit(parent);
        rich->setPlainText(QStringLiteral("Edges"));
        time = new TimePicker(parent);
        time->setTime(QTime(9, 30));
        spin = new QSpinBox(parent);
        slider = new QSlider(Qt::Horizontal, parent);
        slider->setRange(0, 10);
        box = new QCheckBox(QStringLiteral("Remember me"), parent);
        picker = new ChoicePicker(parent);
        picker->setOptions({QStringLiteral("Slalom"), QStringLiteral("Super-G")},
                           {QStringLiteral("Slalom"), QStringLiteral("Super-G")});
        for (QWidget* control :
             std::initializer_list<QWidget*>{line, plain, rich, time, slider, box, picker})
            column->addWidget(control);
    }
};

// What an assistive technology can change on each control, and what the control shows.
struct Attempt {
    QString what;
    std::function<void()> act;
    std::function<QVariant()> shown;
};

QList<Attempt> attempts(const Controls& c) {
    return {
        {"line: value set", [c] { face(c.line)->setText(QAccessible::Value, "Sella Nevea"); },
         [c] {
             return QVariant(c.line->text());
         }},
        {"line: text inserted",
         [c] { face(c.line)->editableTextInterface()->insertText(0, "Alta "); },
         [c] {
             return QVariant(c.line->text());
         }},
        {"line: text deleted", [c] { face(c.line)->editableTextInterface()->deleteText(0, 2); },
         [c] {
             return QVariant(c.line->text());
         }},
        {"line: cursor moved", [c] { face(c.line)->textInterface()->setCursorPosition(1); },
         [c] {
             return QVariant(c.line->cursorPosition());
         }},
        {"line: selection set", [c] { face(c.line)->textInterface()->setSelection(0, 0, 2); },
         [c] {
             return QVariant(c.line->selectedText());
         }},
        {"plain: text replaced",
         [c] { face(c.plain)->editableTextInterface()->replaceText(0, 5, "Flats"); },
         [c] {
             return QVariant(c.plain->toPlainText());
         }},
        {"plain: value set", [c] { face(c.plain)->setText(QAccessible::Value, "Pitch"); },
         [c] {
             return QVariant(c.plain->toPlainText());
         }},
        {"rich: text inserted",
         [c] { face(c.rich)->editableTextInterface()->insertText(0, "Early "); },
         [c] {
             return QVariant(c.rich->toPlainText());
         }},
        {"time: value set", [c] { face(c.time)->valueInterface()->setCurrentValue(QTime(7, 5)); },
         [c] {
             return QVariant(c.time->time());
         }},
        {"spin: value set", [c] { face(c.spin)->valueInterface()->setCurrentValue(3); },
         [c] {
             return QVariant(c.spin->value());
         }},
        {"slider: value set", [c] { face(c.slider)->valueInterface()->setCurrentValue(7); },
         [c] {
             return QVariant(c.slider->value());
         }},
        {"check box: toggled",
         [c] {
             face(c.box)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
         },
         [c] {
             return QVariant(c.box->isChecked());
         }},
        {"picker: list opened",
         [c] {
             face(c.picker)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
         },
         [c] {
             return QVariant(c.picker->view()->isVisible());
         }},
    };
}

// Runs each attempt on `controls` and returns those that changed what the control shows.
QStringList changed(const Controls& controls) {
    QStringList result;
    for (const Attempt& attempt : attempts(controls)) {
        const QVariant before = attempt.shown();
        attempt.act();
        if (attempt.shown() != before)
            result.append(attempt.what);
    }
    controls.picker->hidePopup();
    return result;
}

QStringList allAttempts() {
    QWidget scratch;
    QStringList names;
    for (const Attempt& attempt : attempts(Controls(&scratch)))
        names.append(attempt.what);
    return names;
}

} // namespace

class SheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // As the application's theme does at the start, before any control is made.
    void initTestCase() { installAccessibleControls(); }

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

    // A sheet opens where the user types or acts first: its first field (a text, a switch),
    // past buttons before it, else its first control; never a control that commits at once,
    // which a place the program chooses must not be. With none left, it holds the keyboard
    // itself. Focus pulled beneath it comes back by the same rule.
    void opensOnItsFirstField_data() {
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<int>("opens"); // -1: the sheet itself
        QTest::newRow("a caption, then a field") << QStringList{"caption", "field"} << 1;
        QTest::newRow("a button before the field") << QStringList{"button", "field"} << 1;
        QTest::newRow("a switch before the field") << QStringList{"switch", "field"} << 0;
        QTest::newRow("buttons only") << QStringList{"button", "button"} << 0;
        QTest::newRow("a commit first") << QStringList{"commit", "button"} << 1;
        QTest::newRow("a commit as the first field") << QStringList{"commit", "field"} << 1;
        QTest::newRow("only a commit") << QStringList{"caption", "commit"} << -1;
    }
    void opensOnItsFirstField() {
        QFETCH(QStringList, controls);
        QFETCH(int, opens);
        QWidget window;
        window.resize(800, 600);
        auto* below = new QLineEdit(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* sheet = new Sheet(&window, {400, 300}, "Test");
        auto* layout = new QVBoxLayout(sheet->content());
        QList<QWidget*> made;
        for (const QString& kind : std::as_const(controls)) {
            QWidget* control = nullptr;
            if (kind == u"caption") {
                control = new QLabel("A caption", sheet->content());
            } else if (kind == u"field") {
                control = new QLineEdit(sheet->content());
            } else if (kind == u"switch") {
                control = new QCheckBox("Shared with the team", sheet->content());
            } else {
                auto* button = new LiquidButton("Confirm attendance", sheet->content());
                // An attendance confirmed is sent at once, whether it is a switch or not.
                button->setCheckable(kind == u"commit" && controls.contains(u"field"));
                if (kind == u"commit")
                    markCommitsAtOnce(button);
                control = button;
            }
            layout->addWidget(control);
            made.append(control);
        }
        sheet->present();
        QWidget* expected = opens < 0 ? sheet : made.at(opens);
        QCOMPARE(QApplication::focusWidget(), expected);
        below->setFocus(Qt::OtherFocusReason);
        QVERIFY(test::waitUntil([&] { return QApplication::focusWidget() == expected; }));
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

    // The text, values and actions of assistive technologies change nothing beneath a sheet:
    // fields, a time, a slider, a check box and a picker refuse them while the sheet is open,
    // the same controls in the sheet take them, and once it is gone the ones beneath do again.
    void nothingBeneathChangesThroughAccessibility() {
        QWidget window;
        window.resize(800, 900);
        auto* beneathArea = new QWidget(&window);
        beneathArea->resize(800, 900);
        const Controls beneath(beneathArea);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* sheet = new Sheet(&window, {400, 600}, "Test");
        const Controls inside(sheet->content());
        sheet->present();
        const QStringList every = allAttempts();

        QCOMPARE(changed(beneath).join(u", "), QString());
        // Reading still works beneath.
        QCOMPARE(face(beneath.line)->text(QAccessible::Value), QString("Tarvisio"));
        QCOMPARE(face(beneath.time)->valueInterface()->currentValue().toTime(), QTime(9, 30));
        QCOMPARE(changed(inside).join(u", "), every.join(u", "));
        QCOMPARE(inside.line->text(), QString("ta Sella Nevea"));
        QCOMPARE(inside.plain->toPlainText(), QString("Pitch"));

        sheet->dismiss();
        QCOMPARE(changed(beneath).join(u", "), every.join(u", "));
        QCOMPARE(beneath.spin->value(), 3);
        QCOMPARE(beneath.slider->value(), 7);
        QVERIFY(beneath.box->isChecked());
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
