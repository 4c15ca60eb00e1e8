#include "TestMain.h"
#include "TestSupport.h"
#include "design/ArrowKeys.h"
#include "design/ChoicePicker.h"
#include "design/DatePicker.h"
#include "design/Disclosure.h"
#include "design/FocusKeeping.h"
#include "design/LiquidButton.h"
#include "design/NameButton.h"
#include "design/PageWheel.h"
#include "design/ScrollContent.h"
#include "design/SegmentedPicker.h"
#include "design/TextButton.h"
#include "design/TextLink.h"
#include "design/Theme.h"
#include "design/TimePicker.h"
#include "design/TimeZonePicker.h"
#include "design/Toggle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

using namespace kestrin;

namespace {

// A screen's own button kind, made outside the kit on Qt's button as some rows are.
class OwnRowButton : public QAbstractButton {
public:
    OwnRowButton() {
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(120, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

// A page as the screens have it: a scroll area far taller than the window, with a button, the
// control under test and another button at its top.
struct Page {
    QWidget window;
    QScrollArea* area = new QScrollArea;
    QWidget* content = new QWidget;
    QVBoxLayout* column = new QVBoxLayout(content);
    LiquidButton* before = new LiquidButton(QStringLiteral("Before"));
    LiquidButton* after = new LiquidButton(QStringLiteral("After"));

    Page() {
        area->setWidgetResizable(true);
        area->setFocusPolicy(Qt::NoFocus);
        column->addWidget(before);
    }
    bool show(QWidget* control) {
        column->addWidget(control);
        column->addWidget(after);
        column->addSpacing(3000);
        setScrollContent(area, content);
        (new QVBoxLayout(&window))->addWidget(area);
        window.resize(600, 400);
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    int scrolled() const { return area->verticalScrollBar()->value(); }
};

// A control of one kind: the widget that takes the keyboard on it, and its value (none for a
// button: it has none the arrows could turn).
struct Control {
    QWidget* widget = nullptr;
    QWidget* keyboard = nullptr;
    std::function<QVariant()> value = [] {
        return QVariant();
    };
};

Control make(const QString& kind) {
    Control made;
    if (kind == u"button") {
        made.widget = new LiquidButton(QStringLiteral("Confirm attendance"));
    } else if (kind == u"symbol button") {
        auto* button = new LiquidButton(QString());
        button->setSymbol(QStringLiteral("plus"));
        button->setAccessibleName(QStringLiteral("Add"));
        made.widget = button;
    } else if (kind == u"text link") {
        made.widget = new TextLink(QStringLiteral("Open the guide"));
    } else if (kind == u"name button") {
        made.widget = new NameButton(QStringLiteral("Anna & Marco"));
    } else if (kind == u"disclosure") {
        auto* section = new Disclosure(QStringLiteral("Session notes"));
        made.widget = section;
        made.keyboard = section->header();
    } else if (kind == u"trailing toggle") {
        auto* section = Disclosure::withTrailingToggle(QStringLiteral("chevron.down"),
                                                       QStringLiteral("chevron.up"), true, nullptr);
        section->setToggleNames(QStringLiteral("Expand"), QStringLiteral("Collapse"));
        made.widget = section;
        made.keyboard = section->header();
    } else if (kind == u"own button") {
        made.widget = new OwnRowButton;
    } else if (kind == u"toggle") {
        auto* toggle = new Toggle(QStringLiteral("Remember me"));
        made.widget = toggle;
        made.value = [toggle] {
            return QVariant(toggle->isChecked());
        };
    } else if (kind == u"check box") {
        auto* box = new CheckBox(QStringLiteral("Include the coach's notes"));
        made.widget = box;
        made.value = [box] {
            return QVariant(box->isChecked());
        };
    } else if (kind == u"segments") {
        auto* segments = new SegmentedPicker;
        segments->setTitles(
            {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        segments->setCurrent(1);
        made.widget = segments;
        made.keyboard = segments->segment(1);
        made.value = [segments] {
            return QVariant(segments->current());
        };
    } else if (kind == u"choice") {
        auto* picker = new ChoicePicker;
        picker->setOptions({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {});
        picker->setValue(QStringLiteral("b"));
        made.widget = picker;
        made.value = [picker] {
            return QVariant(picker->value());
        };
    } else if (kind == u"time zone") {
        auto* zones = new TimeZonePicker;
        zones->setZone(QStringLiteral("Europe/Rome"));
        made.widget = zones;
        made.value = [zones] {
            return QVariant(zones->zone());
        };
    } else if (kind == u"date") {
        auto* date = new DatePicker;
        date->setDate(QDate(2026, 12, 14));
        made.widget = date;
        made.value = [date] {
            return QVariant(date->date());
        };
    } else if (kind == u"time") {
        auto* time = new TimePicker;
        time->setTime(QTime(9, 30));
        made.widget = time;
        made.value = [time] {
            return QVariant(time->time());
        };
    } else if (kind == u"own slider") {
        // A screen's own value control, handed to the page's rules.
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setValue(50);
        slider->setFocusPolicy(Qt::StrongFocus);
        leaveWheelToPage(slider);
        made.widget = slider;
        made.value = [slider] {
            return QVariant(slider->value());
        };
    }
    if (!made.keyboard)
        made.keyboard = made.widget;
    return made;
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

QString describe(const QWidget* widget) {
    if (!widget)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->accessibleName());
}

} // namespace

class ArrowKeysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { applyTheme(*qApp); }

    // Whatever the control, the arrow keys never take the keyboard to another one (Qt's buttons
    // walk it on as Tab does): on a page they scroll it. A control's value does not turn on the
    // arrow and page keys while the program put the keyboard on it (a rebuilt screen, a menu
    // choice), only once the user has put it there with Tab.
    void arrowKeysKeepTheKeyboardAndScrollThePage_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Qt::Key>("step"); // a key that turns the value the user is on
        for (const char* kind :
             {"button", "symbol button", "text link", "name button", "disclosure",
              "trailing toggle", "own button", "toggle", "check box"})
            QTest::newRow(kind) << QString::fromLatin1(kind) << Qt::Key_unknown;
        QTest::newRow("segments") << "segments" << Qt::Key_Right;
        for (const char* kind : {"choice", "time zone", "date", "time", "own slider"})
            QTest::newRow(kind) << QString::fromLatin1(kind) << Qt::Key_Down;
    }
    void arrowKeysKeepTheKeyboardAndScrollThePage() {
        QFETCH(QString, kind);
        QFETCH(Qt::Key, step);
        Page page;
        const Control control = make(kind);
        QVERIFY(page.show(control.widget));
        const QVariant shown = control.value();

        // Put there by the program.
        control.keyboard->setFocus(Qt::OtherFocusReason);
        QVERIFY(control.keyboard->hasFocus());
        int scrolled = page.scrolled();
        const auto stays = [&](Qt::Key key) {
            press(key);
            const QWidget* focused = QApplication::focusWidget();
            if (focused != control.keyboard) {
                qWarning("after key %x the keyboard is on %s", key, qPrintable(describe(focused)));
                return false;
            }
            if (control.value() != shown) {
                qWarning("key %x turned the value to %s", key,
                         qPrintable(control.value().toString()));
                return false;
            }
            return true;
        };
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down}) {
            QVERIFY(stays(key));
            QVERIFY2(page.scrolled() > scrolled, qPrintable(QString::number(page.scrolled())));
            scrolled = page.scrolled();
        }
        QVERIFY(stays(Qt::Key_Up));
        QVERIFY(page.scrolled() < scrolled);
        for (const Qt::Key key :
             {Qt::Key_Right, Qt::Key_Left, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home})
            QVERIFY(stays(key));
        QVERIFY(page.scrolled() > scrolled);

        // Put there by the user, with Tab.
        page.before->setFocus(Qt::OtherFocusReason);
        press(Qt::Key_Tab);
        QVERIFY2(control.keyboard->hasFocus(), qPrintable(describe(QApplication::focusWidget())));
        if (step == Qt::Key_unknown) {
            scrolled = page.scrolled();
            QVERIFY(stays(Qt::Key_Down));
            QVERIFY(page.scrolled() > scrolled);
            QVERIFY(stays(Qt::Key_Right));
            return;
        }
        press(step);
        QVERIFY(control.value() != shown);
        const QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused && (focused == control.widget || control.widget->isAncestorOf(focused)),
                 qPrintable(describe(focused)));
    }

    // The ways the keyboard comes onto a picker, and whether Down then turns its value (else it
    // scrolls the page). The user's: Tab, Shift+Tab, a click, its list opened and closed, a
    // letter typed; the keyboard coming back from another window, given back by the keeper
    // after a busy wait, or given to the same picker of the same item made anew. The program's:
    // a plain focus, Qt handing on the keyboard of a control being disabled, the user's picker
    // made anew for another item, another picker after the user's.
    void aPickerTurnsOnlyWhereTheUserPutTheKeyboard_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("turns");
        QTest::newRow("Tab") << "Tab" << true;
        QTest::newRow("Shift+Tab") << "Shift+Tab" << true;
        QTest::newRow("click") << "click" << true;
        QTest::newRow("list opened by keys") << "list opened" << true;
        QTest::newRow("letter typed") << "typed" << true;
        QTest::newRow("Tab, then another window") << "away and back" << true;
        QTest::newRow("Tab, then a busy wait") << "given back" << true;
        QTest::newRow("Tab, then made anew") << "made anew" << true;
        QTest::newRow("program") << "program" << false;
        QTest::newRow("handed on from a disabled button") << "handed on" << false;
        QTest::newRow("Tab, then made anew for another item") << "another item" << false;
        QTest::newRow("Tab, then the program on another picker") << "another picker" << false;
        QTest::newRow("Tab, then the user left it") << "left" << false;
    }
    void aPickerTurnsOnlyWhereTheUserPutTheKeyboard() {
        QFETCH(QString, how);
        QFETCH(bool, turns);
        Page page;
        // Inside an item of a list, as a row's picker.
        auto* row = new QWidget;
        auto* rowColumn = new QVBoxLayout(row);
        setFocusItem(row, QStringLiteral("session-1"));
        const auto makePicker = [rowColumn](const QString& name) {
            auto* picker = new ChoicePicker;
            picker->setObjectName(name);
            picker->setOptions({QStringLiteral("alpine"), QStringLiteral("biathlon"),
                                QStringLiteral("cross-country"), QStringLiteral("downhill")},
                               {});
            picker->setValue(QStringLiteral("alpine"));
            rowColumn->addWidget(picker);
            return picker;
        };
        ChoicePicker* picker = makePicker(QStringLiteral("discipline"));
        ChoicePicker* other = makePicker(QStringLiteral("level"));
        QVERIFY(page.show(row));
        const auto closeList = [] {
            QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        };
        if (how == u"Shift+Tab") {
            other->setFocus(Qt::OtherFocusReason);
            press(Qt::Key_Backtab);
        } else if (how == u"click") {
            QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rect().center());
            closeList();
        } else if (how == u"list opened") {
            picker->setFocus(Qt::OtherFocusReason);
            press(Qt::Key_Space);
            closeList();
        } else if (how == u"typed") {
            picker->setFocus(Qt::OtherFocusReason);
            press(Qt::Key_B);
            QCOMPARE(picker->value(), QStringLiteral("biathlon"));
        } else if (how == u"program") {
            picker->setFocus(Qt::OtherFocusReason);
        } else if (how == u"handed on") {
            page.before->setFocus(Qt::OtherFocusReason);
            press(Qt::Key_Tab); // onto the picker, then back onto the button before it
            press(Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), page.before);
            page.before->setEnabled(false); // Qt hands its keyboard on, as Tab would
        } else {
            page.before->setFocus(Qt::OtherFocusReason);
            press(Qt::Key_Tab);
        }
        QVERIFY(picker->hasFocus());
        if (how == u"away and back") {
            QWidget away;
            away.show();
            away.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&away));
            page.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&page.window));
        } else if (how == u"given back") {
            // The keyboard waits beside it while it is busy, and the keeper gives it back.
            setPartBusy(picker, true);
            QVERIFY(!picker->hasFocus());
            setPartBusy(picker, false);
            QVERIFY(QTest::qWaitFor([picker] { return picker->hasFocus(); }));
        } else if (how == u"made anew" || how == u"another item") {
            if (how == u"another item")
                setFocusItem(row, QStringLiteral("session-2"));
            retireWidget(picker);
            picker = makePicker(QStringLiteral("discipline"));
            picker->show();
            picker->setFocus(Qt::OtherFocusReason);
        } else if (how == u"another picker") {
            picker = other;
            picker->setFocus(Qt::OtherFocusReason);
        } else if (how == u"left") {
            press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), other);
            picker->setFocus(Qt::OtherFocusReason);
        }
        QVERIFY(picker->hasFocus());
        const QString before = picker->value();
        const int scrolled = page.scrolled();
        press(Qt::Key_Down);
        QVERIFY(picker->hasFocus());
        if (turns) {
            QVERIFY(picker->value() != before);
            QCOMPARE(page.scrolled(), scrolled);
        } else {
            QCOMPARE(picker->value(), before);
            QVERIFY(page.scrolled() > scrolled);
        }
    }

    // A list that the arrows move within (the navigation menu's rows, the section switcher's
    // tabs): they go from control to control along it and stop at its ends, never out of it nor
    // onto a picker after it; across it they scroll the page, also from a strip that scrolls
    // sideways.
    void arrowsMoveWithinTheirList_data() {
        QTest::addColumn<bool>("sideways");
        QTest::newRow("rows under each other") << false;
        QTest::newRow("tabs side by side") << true;
    }
    void arrowsMoveWithinTheirList() {
        QFETCH(bool, sideways);
        Page page;
        auto* holder = new QWidget;
        auto* outer = new QVBoxLayout(holder);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* list = new QWidget;
        QBoxLayout* rows = sideways ? static_cast<QBoxLayout*>(new QHBoxLayout(list))
                                    : static_cast<QBoxLayout*>(new QVBoxLayout(list));
        QList<QWidget*> controls;
        for (const char* title : {"Overview", "Schedule", "Training"}) {
            auto* row = new LiquidButton(QString::fromLatin1(title));
            rows->addWidget(row);
            controls.append(row);
        }
        arrowsMoveWithin(list, sideways ? Qt::Horizontal : Qt::Vertical);
        if (sideways) {
            // In a strip that scrolls sideways, as the switcher's.
            auto* strip = new QScrollArea;
            strip->setFocusPolicy(Qt::NoFocus);
            strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            strip->setWidgetResizable(true);
            strip->setWidget(list);
            strip->setFixedHeight(list->sizeHint().height() + 4);
            outer->addWidget(strip);
        } else {
            outer->addWidget(list);
        }
        auto* picker = new ChoicePicker;
        picker->setOptions({QStringLiteral("a"), QStringLiteral("b")}, {});
        outer->addWidget(picker);
        QVERIFY(page.show(holder));
        const Qt::Key forward = sideways ? Qt::Key_Right : Qt::Key_Down;
        const Qt::Key back = sideways ? Qt::Key_Left : Qt::Key_Up;

        page.before->setFocus(Qt::OtherFocusReason);
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), controls.at(0));
        for (int i : {1, 2, 2, 2}) {
            press(forward);
            QCOMPARE(QApplication::focusWidget(), controls.at(i));
        }
        QCOMPARE(picker->value(), QStringLiteral("a"));
        for (int i : {1, 0, 0}) {
            press(back);
            QCOMPARE(QApplication::focusWidget(), controls.at(i));
        }
        QVERIFY(page.window.testAttribute(Qt::WA_KeyboardFocusChange));
        const int scrolled = page.scrolled();
        press(sideways ? Qt::Key_Down : Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), controls.at(0));
        if (sideways)
            QVERIFY(page.scrolled() > scrolled);
    }
};

KESTRIN_TEST_MAIN(ArrowKeysTest)
#include "tst_arrowkeys.moc"
