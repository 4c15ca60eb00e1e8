#include "TestMain.h"
#include "TestSupport.h"
#include "WindowKeys.h"
#include "design/FocusKeeper.h"
#include "design/FocusKeeping.h"
#include "design/FocusOrder.h"
#include "design/LiquidButton.h"
#include "design/SectionScreen.h"
#include "design/Sheet.h"
#include "design/Theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Lets the keeper settle: it looks once the screen's own work of this turn is done.
void settle() {
    test::flushEvents();
}

// A window with a control that keeps the fallback off (as the language picker), made first so
// that it is the window's first control, a list of keyed items with a "decline" and an
// "approve" each, and a control after the list.
struct Board {
    QWidget window;
    QVBoxLayout* column = new QVBoxLayout(&window);
    QPushButton* corner = new QPushButton(u"corner"_s);
    QWidget* part = new QWidget;
    QWidget* list = new QWidget(part);
    QVBoxLayout* rows = new QVBoxLayout(list);
    QPushButton* after = new QPushButton(u"after"_s, part);
    // The buttons pressed, by the text they showed when pressed.
    QStringList clicked;
    // Whether each item's "approve" commits at once (markCommitsAtOnce).
    bool approveCommits = false;

    explicit Board(const QStringList& keys = {}, bool approveCommits = false)
        : approveCommits(approveCommits) {
        column->addWidget(corner);
        column->addWidget(part);
        keepFocusFallbackOff(corner);
        auto* partColumn = new QVBoxLayout(part);
        partColumn->addWidget(list);
        partColumn->addWidget(after);
        for (const QString& key : keys)
            add(key);
    }

    QWidget* add(const QString& key, int at = -1) {
        auto* item = new QWidget;
        auto* line = new QHBoxLayout(item);
        auto* decline = new QPushButton;
        decline->setObjectName(u"decline"_s);
        auto* approve = new QPushButton;
        approve->setObjectName(u"approve"_s);
        line->addWidget(decline);
        line->addWidget(approve);
        if (approveCommits)
            markCommitsAtOnce(approve);
        for (QPushButton* button : {decline, approve})
            QObject::connect(button, &QPushButton::clicked, &window,
                             [this, button] { clicked.append(button->text()); });
        show(item, key);
        rows->insertWidget(at < 0 ? rows->count() : at, item);
        item->show();
        return item;
    }
    // A row shows the item `key` (rows are kept and given other items, as long lists do).
    void show(QWidget* item, const QString& key) {
        item->setObjectName(u"request-"_s + key);
        for (const QString& role : {u"decline"_s, u"approve"_s}) {
            auto* button = item->findChild<QPushButton*>(role);
            button->setText(role + u' ' + key);
        }
        setFocusItem(item, key);
    }
    // Tab from the window's start to the control shown as `text`, as a keyboard user does.
    bool focusByKeys(const QString& text) {
        for (int presses = 0; presses < 20; ++presses) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                            Qt::Key_Tab);
            if (focused() == text)
                return true;
        }
        return false;
    }
    // The item `key` made anew in its row's place (a screen's rows built again).
    void remake(const QString& key) {
        const int at = rows->indexOf(item(key));
        delete item(key);
        add(key, at);
    }
    // The list made anew as a whole (a card built again), with the items `keys`.
    void renew(const QStringList& keys) {
        auto* partColumn = static_cast<QVBoxLayout*>(part->layout());
        retireWidget(list);
        list = new QWidget;
        rows = new QVBoxLayout(list);
        partColumn->insertWidget(0, list);
        for (const QString& key : keys)
            add(key);
        list->show();
    }
    // Makes the changes of one answer, all in one turn as a screen makes them: "remake b",
    // "remove b", "add z 0", "drop approve b", "swap b c", "renew a c", "reuse b z",
    // "disable approve c", "hide approve b", "focus approve c" (the screen's own choice),
    // separated by ", ".
    void apply(const QString& change) {
        for (const QString& step : change.split(u", "_s)) {
            const QStringList words = step.split(u' ');
            if (words.at(0) == u"remake"_s) {
                remake(words.at(1));
            } else if (words.at(0) == u"remove"_s) {
                delete item(words.at(1));
            } else if (words.at(0) == u"add"_s) {
                add(words.at(1), words.size() > 2 ? words.at(2).toInt() : -1);
            } else if (words.at(0) == u"drop"_s) {
                delete control(words.at(1), words.at(2));
            } else if (words.at(0) == u"swap"_s) {
                QWidget* one = item(words.at(1));
                QWidget* other = item(words.at(2));
                show(one, words.at(2));
                show(other, words.at(1));
            } else if (words.at(0) == u"renew"_s) {
                renew(words.mid(1));
            } else if (words.at(0) == u"reuse"_s) {
                show(item(words.at(1)), words.at(2));
            } else if (words.at(0) == u"disable"_s) {
                control(words.at(1), words.at(2))->setEnabled(false);
            } else if (words.at(0) == u"hide"_s) {
                control(words.at(1), words.at(2))->hide();
            } else if (words.at(0) == u"focus"_s) {
                control(words.at(1), words.at(2))->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    QWidget* item(const QString& key) { return list->findChild<QWidget*>(u"request-"_s + key); }
    QPushButton* control(const QString& role, const QString& key) {
        return item(key)->findChild<QPushButton*>(role);
    }
    bool show() {
        window.resize(500, 400);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        orderFocus(&window);
        return true;
    }
    // Shown, with the keyboard brought to the control shown as `text` by Tab and settled there.
    bool showWithKeyboardOn(const QString& text) {
        if (!show() || !focusByKeys(text))
            return false;
        settle();
        return true;
    }
    QString focused() const {
        auto* button = qobject_cast<QPushButton*>(window.focusWidget());
        return button ? button->text() : u"nothing"_s;
    }
};

// A window as the workspace lays one out: a control at its top outside any section ("menu"),
// a section screen with a control before a part that will wait for work (two controls), one
// after it, and a control that keeps the fallback off at the window's end ("language").
struct SectionWindow {
    QWidget window;
    QVBoxLayout* column = new QVBoxLayout(&window);
    QPushButton* menu = new QPushButton(u"menu"_s);
    SectionScreen* section = new SectionScreen;
    QPushButton* before = new QPushButton(u"before"_s);
    QWidget* part = new QWidget;
    QPushButton* first = new QPushButton(u"first"_s, part);
    QPushButton* second = new QPushButton(u"second"_s, part);
    QPushButton* after = new QPushButton(u"after"_s);
    QPushButton* language = new QPushButton(u"language"_s);
    int clicks = 0;

    SectionWindow() {
        column->addWidget(menu);
        column->addWidget(section);
        column->addWidget(language);
        keepFocusFallbackOff(language);
        auto* inside = new QVBoxLayout(section);
        inside->addWidget(before);
        inside->addWidget(part);
        inside->addWidget(after);
        auto* line = new QHBoxLayout(part);
        line->addWidget(first);
        line->addWidget(second);
        for (QPushButton* button : {menu, before, first, second, after, language})
            QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    bool show() {
        window.resize(400, 400);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        orderFocus(&window);
        return true;
    }
    QString focused() const {
        auto* button = qobject_cast<QPushButton*>(window.focusWidget());
        return button ? button->text() : u"nothing"_s;
    }
};

// A keeper of its own, as an application has when it starts: nothing learnt of the window
// system's clock. The tests after it get one of their own again.
struct FreshKeeper {
    FreshKeeper() { restart(); }
    ~FreshKeeper() { restart(); }
    FreshKeeper(const FreshKeeper&) = delete;
    FreshKeeper& operator=(const FreshKeeper&) = delete;
    static void restart() {
        delete FocusKeeper::existing();
        keepKeyboardFocus();
    }
};

// Presses the keys named in `keys` ("Tab", "Backtab", "Space", a letter) on whatever has the
// keyboard.
void pressKeys(const QString& keys) {
    for (const QString& key : keys.split(u' ')) {
        QWidget* on = QApplication::focusWidget();
        if (key == u"Tab"_s)
            QTest::keyClick(on, Qt::Key_Tab);
        else if (key == u"Backtab"_s)
            QTest::keyClick(on, Qt::Key_Tab, Qt::ShiftModifier);
        else if (key == u"Space"_s)
            QTest::keyClick(on, Qt::Key_Space);
        else
            QTest::keyClicks(on, key);
    }
}

} // namespace

class FocusKeeperTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        applyTheme(*qApp);
        keepKeyboardFocus();
    }

    // One nearest rule for whatever took the control away: the same control of the same item,
    // another control of it, that control of the next item still standing, of the one before,
    // else the first control of the part; never nothing, never the part that keeps it off.
    void theKeyboardTakesTheNearestPlace_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("focused");
        QTest::newRow("the item remade") << u"remake b"_s << u"approve b"_s;
        QTest::newRow("the item went") << u"remove b"_s << u"approve c"_s;
        QTest::newRow("the item and the next went") << u"remove b, remove c"_s << u"approve a"_s;
        QTest::newRow("the item went, the next cannot approve")
            << u"disable approve c, remove b"_s << u"approve a"_s;
        QTest::newRow("the control went, the item stays") << u"drop approve b"_s << u"decline b"_s;
        QTest::newRow("the control disabled, the item stays")
            << u"disable approve b"_s << u"decline b"_s;
        QTest::newRow("the control hidden, the item stays")
            << u"hide approve b"_s << u"decline b"_s;
        QTest::newRow("every item went") << u"remove a, remove b, remove c"_s << u"after"_s;
        QTest::newRow("the whole list remade")
            << u"remove a, remove b, remove c, add a, add b, add c"_s << u"approve b"_s;
        QTest::newRow("the list remade without it")
            << u"remove a, remove b, remove c, add a, add c"_s << u"approve c"_s;
        QTest::newRow("the list built anew with it") << u"renew a b c"_s << u"approve b"_s;
        QTest::newRow("the list built anew without it") << u"renew a c"_s << u"approve c"_s;
        QTest::newRow("its row shows another item, it shows in another row")
            << u"swap b c"_s << u"approve b"_s;
        QTest::newRow("its row shows another item, it went") << u"reuse b z"_s << u"approve c"_s;
        QTest::newRow("a new item before it, then it went")
            << u"add z 0, remove b"_s << u"approve c"_s;
    }
    void theKeyboardTakesTheNearestPlace() {
        QFETCH(QString, change);
        QFETCH(QString, focused);
        Board board({u"a"_s, u"b"_s, u"c"_s});
        QVERIFY(board.showWithKeyboardOn(u"approve b"_s));
        board.apply(change);
        settle();
        QCOMPARE(board.focused(), focused);
        QVERIFY(board.window.testAttribute(Qt::WA_KeyboardFocusChange));
    }

    // A key pressed as the list changes, before the keeper looked (the answer and the key come
    // in one turn of the event loop): it acts on the control it was pressed for, where that
    // stands now, and on nothing when that went; never on the item that took its row.
    void aKeyPressedAsTheListChangesActsOnItsOwnItem_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("focused");
        QTest::newRow("its row shows another item, it shows in another row")
            << u"swap b c"_s << u"approve b"_s << u"approve b"_s;
        QTest::newRow("its row shows another item, it went")
            << u"reuse b z"_s << QString() << u"approve c"_s;
        QTest::newRow("the item went") << u"remove b"_s << QString() << u"approve c"_s;
        QTest::newRow("the item remade") << u"remake b"_s << u"approve b"_s << u"approve b"_s;
        QTest::newRow("the control went, the item stays")
            << u"drop approve b"_s << QString() << u"decline b"_s;
    }
    void aKeyPressedAsTheListChangesActsOnItsOwnItem() {
        QFETCH(QString, change);
        QFETCH(QString, clicked);
        QFETCH(QString, focused);
        Board board({u"a"_s, u"b"_s, u"c"_s});
        QVERIFY(board.showWithKeyboardOn(u"approve b"_s));
        board.apply(change);
        // Pressed and let go where the keyboard is at each moment, as the window delivers keys.
        const auto target = [&board] {
            return board.window.focusWidget() ? board.window.focusWidget() : &board.window;
        };
        QTest::keyPress(target(), Qt::Key_Space);
        QTest::keyRelease(target(), Qt::Key_Space);
        settle();
        QCOMPARE(board.clicked.join(u", "_s), clicked);
        QCOMPARE(board.focused(), focused);
    }

    // A key pressed before the keyboard moved, queued behind the answer that moved it (its item
    // gone, its row showing another item, its control gone), given back by the screen in the
    // answer's own turn or by the keeper after it: delivered once the keyboard stands elsewhere,
    // it acts on nothing there. Pressed for a control that stands where it stood (its item made
    // anew), it acts on it; pressed a moment after the move, where the keyboard is.
    void aKeyPressedBeforeTheKeyboardMovedActsOnNothing_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("inTheAnswersTurn");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("focused");
        QTest::newRow("the item went, given back in the answer's turn")
            << u"remove b"_s << true << QString() << u"approve c"_s;
        QTest::newRow("the item went, given back by the keeper")
            << u"remove b"_s << false << QString() << u"approve c"_s;
        QTest::newRow("its row shows another item, given back in the answer's turn")
            << u"reuse b z"_s << true << QString() << u"approve c"_s;
        QTest::newRow("its row shows another item, given back by the keeper")
            << u"reuse b z"_s << false << QString() << u"approve c"_s;
        QTest::newRow("the list built anew without it")
            << u"renew a c"_s << true << QString() << u"approve c"_s;
        QTest::newRow("the control went, the item stays")
            << u"drop approve b"_s << true << QString() << u"decline b"_s;
        QTest::newRow("the item went, the screen placed the keyboard itself")
            << u"remove b, focus approve c"_s << false << QString() << u"approve c"_s;
        QTest::newRow("the item remade")
            << u"remake b"_s << true << u"approve b"_s << u"approve b"_s;
    }
    void aKeyPressedBeforeTheKeyboardMovedActsOnNothing() {
        QFETCH(QString, change);
        QFETCH(bool, inTheAnswersTurn);
        QFETCH(QString, clicked);
        QFETCH(QString, focused);
        Board board({u"a"_s, u"b"_s, u"c"_s});
        QVERIFY(board.showWithKeyboardOn(u"approve b"_s));
        const test::WindowKeys keys(&board.window);
        const quint64 pressed = test::WindowKeys::now();
        const FocusPlace place = FocusPlace::of(&board.window);
        board.apply(change);
        if (inTheAnswersTurn)
            place.restore(&board.window);
        // Space and a letter waited behind the answer: they come once it was dealt with.
        keys.post(Qt::Key_Space, pressed);
        keys.post(Qt::Key_Return, pressed);
        settle();
        QCOMPARE(board.clicked.join(u", "_s), clicked);
        QCOMPARE(board.focused(), focused);
        // Tab pressed then goes on from where the keyboard is.
        keys.send(Qt::Key_Tab, pressed);
        QVERIFY(board.focused() != focused);
        keys.send(Qt::Key_Tab, pressed, Qt::ShiftModifier);
        QCOMPARE(board.focused(), focused);
        // Pressed a moment after the keyboard moved, Space acts where it is.
        keys.send(Qt::Key_Space, test::WindowKeys::now() + 1);
        settle();
        QCOMPARE(board.clicked.value(board.clicked.size() - 1), focused);
    }

    // The window system stamps its events on a clock of its own: the keeper reads the stamps on
    // it from the keys it delivers, a key that acts on nothing (Shift) among them.
    void theKeysAreReadOnTheWindowSystemsClock() {
        Board board({u"a"_s, u"b"_s, u"c"_s});
        QVERIFY(board.showWithKeyboardOn(u"approve b"_s));
        const test::WindowKeys keys(&board.window);
        const quint64 ownClock = test::WindowKeys::now() + 36000000;
        keys.send(Qt::Key_Shift, ownClock);
        const quint64 pressed = test::WindowKeys::now();
        QVERIFY(pressed >= ownClock && pressed - ownClock < 60000);
        const FocusPlace place = FocusPlace::of(&board.window);
        board.apply(u"remove b"_s);
        place.restore(&board.window);
        keys.post(Qt::Key_Space, pressed);
        settle();
        QCOMPARE(board.clicked, QStringList());
        QCOMPARE(board.focused(), u"approve c"_s);
        keys.send(Qt::Key_Space, test::WindowKeys::now() + 1);
        QCOMPARE(board.clicked, QStringList{u"approve c"_s});
    }

    // The window system's clock is learnt from its own stamps, whichever way it differs from this
    // computer's (a display on another computer), from the first keys on: Space pressed with a
    // Shift before the keyboard moved, and delivered after it, acts on nothing; Space pressed a
    // moment after the move acts where the keyboard is. A clock of 32 bits may wrap between them.
    void theWindowSystemsClockIsLearnt_data() {
        QTest::addColumn<qint64>("ahead");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("2 s behind") << qint64(-2000) << false;
        QTest::newRow("20 s behind") << qint64(-20000) << false;
        QTest::newRow("20 s ahead") << qint64(20000) << false;
        QTest::newRow("32 bits, wrapping after the move") << qint64(0) << true;
    }
    void theWindowSystemsClockIsLearnt() {
        QFETCH(qint64, ahead);
        QFETCH(bool, wraps);
        const FreshKeeper fresh;
        Board board({u"a"_s, u"b"_s, u"c"_s});
        QVERIFY(board.showWithKeyboardOn(u"approve b"_s));
        const test::WindowKeys keys(&board.window, test::WindowKeys::Clock::unknown);
        const qint64 start = keeping::InputClock::local();
        // A clock that wraps reads 2^32 - 1 as Shift and Space are pressed, and has wrapped by
        // the Space pressed after the move.
        if (wraps)
            ahead = (qint64(1) << 32) - 1 - start;
        const auto stamp = [ahead, wraps](qint64 local) {
            const quint64 time = quint64(local + ahead);
            return wraps ? time & 0xffffffffu : time;
        };
        const quint64 pressed = stamp(start);
        keys.send(Qt::Key_Shift, pressed);
        const FocusPlace place = FocusPlace::of(&board.window);
        board.apply(u"remove b"_s);
        place.restore(&board.window);
        keys.post(Qt::Key_Space, pressed);
        settle();
        QCOMPARE(board.clicked, QStringList());
        QCOMPARE(board.focused(), u"approve c"_s);
        keys.send(Qt::Key_Space, stamp(keeping::InputClock::local() + 2));
        QCOMPARE(board.clicked, QStringList{u"approve c"_s});
    }

    // The clock read from the stamps, each delivered at a known moment of this computer's clock:
    // a key delivered late is placed when it was pressed, also across a wrap of a 32-bit clock
    // since the clock was learnt; a stamp far behind (another clock) is learnt anew and placed
    // nowhere.
    void theClockIsReadFromTheStamps_data() {
        QTest::addColumn<quint64>("learntStamp");
        QTest::addColumn<qint64>("learntAt");
        QTest::addColumn<quint64>("stamp");
        QTest::addColumn<qint64>("delivered");
        QTest::addColumn<qint64>("made");
        const quint64 wrap = quint64(1) << 32;
        QTest::newRow("delivered late")
            << quint64(500000) << qint64(1000) << quint64(500100) << qint64(1300) << qint64(1100);
        QTest::newRow("delivered late, the clock wrapped since")
            << wrap - 10 << qint64(1000) << quint64(5) << qint64(1300) << qint64(1015);
        QTest::newRow("another clock, an hour behind")
            << quint64(5000000) << qint64(1000) << quint64(5000000 - 3600000 + 100) << qint64(1100)
            << qint64(-1);
    }
    void theClockIsReadFromTheStamps() {
        QFETCH(quint64, learntStamp);
        QFETCH(qint64, learntAt);
        QFETCH(quint64, stamp);
        QFETCH(qint64, delivered);
        QFETCH(qint64, made);
        keeping::InputClock clock;
        QCOMPARE(clock.read(learntStamp, learntAt), std::nullopt);
        QCOMPARE(clock.read(stamp, delivered),
                 made < 0 ? std::nullopt : std::optional<qint64>(made));
        // A key pressed a moment later and delivered at once, stamped on the clock as it was
        // learnt (on the stamps' own count, below 2^32 after a wrap): placed then.
        const quint64 prompt = clock.at(delivered + 50);
        QVERIFY(prompt < (quint64(1) << 32));
        QCOMPARE(clock.read(prompt, delivered + 50), std::optional<qint64>(delivered + 50));
    }

    // A control that commits at once takes the keyboard only where it stood on it: when its item
    // goes or its own action is spent, the keyboard goes to a control of that item or of a
    // neighbour that commits nothing, else to the first such control of the part around.
    // Qt hands the keyboard on by itself from a control hidden or disabled by hand, to the next one
    // in the window (its item's "approve"): not a place the keeper keeps.
    void theKeyboardNeverLandsOnAnotherCommit_data() {
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("focused");
        QTest::newRow("the item went") << u"approve b"_s << u"remove b"_s << u"decline c"_s;
        QTest::newRow("the item remade") << u"approve b"_s << u"remake b"_s << u"approve b"_s;
        QTest::newRow("its action spent")
            << u"approve b"_s << u"disable approve b"_s << u"decline b"_s;
        QTest::newRow("its action spent, nothing else in the item")
            << u"approve b"_s << u"drop decline b, disable approve b"_s << u"decline c"_s;
        QTest::newRow("the list built anew without it")
            << u"approve b"_s << u"renew a c"_s << u"decline c"_s;
        QTest::newRow("the item went, the neighbours only commit")
            << u"approve b"_s << u"drop decline a, drop decline c, remove b"_s << u"after"_s;
        QTest::newRow("Qt hands the keyboard on from a control hidden")
            << u"decline b"_s << u"hide decline b"_s << u"decline c"_s;
        QTest::newRow("Qt hands the keyboard on from a control disabled")
            << u"decline b"_s << u"disable decline b"_s << u"decline c"_s;
    }
    void theKeyboardNeverLandsOnAnotherCommit() {
        QFETCH(QString, on);
        QFETCH(QString, change);
        QFETCH(QString, focused);
        Board board({u"a"_s, u"b"_s, u"c"_s}, true);
        QVERIFY(board.showWithKeyboardOn(on));
        board.apply(change);
        settle();
        QCOMPARE(board.focused(), focused);
    }

    // A part opened for the keyboard (a section chosen in the menu) takes it on its first control
    // that commits nothing, never on one that commits at once; with none, it takes nothing.
    void aPartOpenedForTheKeyboardStartsOnNoCommit_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("first");
        QTest::newRow("its first control commits nothing") << QString() << u"decline a"_s;
        QTest::newRow("its first control commits") << u"drop decline a"_s << u"decline b"_s;
        QTest::newRow("every control commits")
            << u"drop decline a, drop decline b, drop decline c"_s << u"nothing"_s;
    }
    void aPartOpenedForTheKeyboardStartsOnNoCommit() {
        QFETCH(QString, change);
        QFETCH(QString, first);
        Board board({u"a"_s, u"b"_s, u"c"_s}, true);
        QVERIFY(board.show());
        if (!change.isEmpty())
            board.apply(change);
        auto* found = qobject_cast<QPushButton*>(firstTabStopIn(board.list));
        QCOMPARE(found ? found->text() : u"nothing"_s, first);
    }

    // A part that waits for work keeps the keyboard's place: nothing else takes it meanwhile,
    // nor the part that keeps it off, and it comes back when the work ends, to the control, or to
    // its neighbour when the work took the item away.
    void aBusyPartKeepsThePlace_data() {
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("focused");
        QTest::newRow("the work left the item") << false << u"approve b"_s;
        QTest::newRow("the work took the item") << true << u"approve c"_s;
    }
    void aBusyPartKeepsThePlace() {
        QFETCH(bool, removed);
        QFETCH(QString, focused);
        Board board({u"a"_s, u"b"_s, u"c"_s});
        QVERIFY(board.showWithKeyboardOn(u"approve b"_s));
        setPartBusy(board.list, true);
        settle();
        QVERIFY(!board.list->isEnabled());
        QWidget* waiting = board.window.focusWidget();
        QVERIFY(waiting);
        QVERIFY(waiting != board.corner);
        QVERIFY(!board.list->isAncestorOf(waiting));
        // A key typed meanwhile reaches no control.
        if (removed)
            delete board.item(u"b"_s);
        settle();
        QCOMPARE(board.window.focusWidget(), waiting);
        setPartBusy(board.list, false);
        QCOMPARE(board.focused(), focused);
    }

    // While a part waits for work, Tab and Shift+Tab go on from its place in the Tab order to the
    // next or previous control of its section, or the keyboard keeps waiting: never to the
    // window's ends (the menu above the section, the language picker after it). The part's own
    // keys (a second Space, a letter typed) do nothing meanwhile.
    void keysWhileAPartWaits_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("alone");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("focused");
        QTest::newRow("Tab") << u"Tab"_s << false << u"after"_s << u"after"_s;
        QTest::newRow("Shift+Tab") << u"Backtab"_s << false << u"before"_s << u"before"_s;
        QTest::newRow("Tab, nothing after it in the section")
            << u"Tab"_s << true << u"waiting"_s << u"second"_s;
        QTest::newRow("Shift+Tab, nothing before it in the section")
            << u"Backtab"_s << true << u"waiting"_s << u"second"_s;
        QTest::newRow("a second Space and letters")
            << u"Space Space ai"_s << false << u"waiting"_s << u"second"_s;
    }
    void keysWhileAPartWaits() {
        QFETCH(QString, keys);
        QFETCH(bool, alone);
        QFETCH(QString, meanwhile);
        QFETCH(QString, focused);
        SectionWindow screen;
        if (alone) {
            screen.before->setEnabled(false);
            screen.after->setEnabled(false);
        }
        QVERIFY(screen.show());
        screen.second->setFocus(Qt::TabFocusReason);
        settle();
        setPartBusy(screen.part, true);
        settle();
        QWidget* waiting = screen.window.focusWidget();
        pressKeys(keys);
        settle();
        QCOMPARE(screen.clicks, 0);
        if (meanwhile == u"waiting"_s)
            QCOMPARE(screen.window.focusWidget(), waiting);
        else
            QCOMPARE(screen.focused(), meanwhile);
        setPartBusy(screen.part, false);
        settle();
        QCOMPARE(screen.focused(), focused);
        QCOMPARE(screen.clicks, 0);
    }

    // Inside a sheet, Tab while a part waits goes round the sheet's controls as ever, from the
    // part's place.
    void keysWhileAPartWaitsInASheet_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("focused");
        QTest::newRow("Tab") << u"Tab"_s << u"field"_s;
        QTest::newRow("Shift+Tab") << u"Backtab"_s << u"cancel"_s;
    }
    void keysWhileAPartWaitsInASheet() {
        QFETCH(QString, keys);
        QFETCH(QString, focused);
        SectionWindow screen;
        QVERIFY(screen.show());
        auto* sheet = new Sheet(&screen.window, {300, 200}, u"Sheet"_s);
        auto* column = new QVBoxLayout(sheet->content());
        auto* field = new QLineEdit;
        column->addWidget(field);
        auto* buttons = new QWidget;
        auto* line = new QHBoxLayout(buttons);
        auto* cancel = new QPushButton(u"cancel"_s);
        auto* save = new QPushButton(u"save"_s);
        line->addWidget(cancel);
        line->addWidget(save);
        column->addWidget(buttons);
        sheet->present();
        settle();
        save->setFocus(Qt::TabFocusReason);
        settle();
        setPartBusy(save, true);
        settle();
        pressKeys(keys);
        settle();
        QWidget* now = screen.window.focusWidget();
        QCOMPARE(now, focused == u"field"_s ? static_cast<QWidget*>(field) : cancel);
        setPartBusy(save, false);
        settle();
        QCOMPARE(screen.window.focusWidget(), now);
    }

    // A sheet gives the keyboard back to its opener, or to the opener's neighbour when the
    // opener went or waits for work while the sheet was open.
    // An opener that commits at once takes the keyboard back, where it stood; its neighbour's
    // does not.
    void aSheetGivesTheKeyboardBack_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("commits");
        QTest::addColumn<QString>("focused");
        QTest::newRow("the opener stands") << u""_s << false << u"approve b"_s;
        QTest::newRow("the opener went") << u"remove b"_s << false << u"approve c"_s;
        QTest::newRow("the opener was remade") << u"remake b"_s << false << u"approve b"_s;
        QTest::newRow("the opener waits") << u"busy"_s << false << u"approve b"_s;
        QTest::newRow("the opener waits and goes")
            << u"busy, remove b"_s << false << u"approve c"_s;
        QTest::newRow("the opener commits and stands") << u""_s << true << u"approve b"_s;
        QTest::newRow("the opener commits and went") << u"remove b"_s << true << u"decline c"_s;
    }
    void aSheetGivesTheKeyboardBack() {
        QFETCH(QString, change);
        QFETCH(bool, commits);
        QFETCH(QString, focused);
        Board board({u"a"_s, u"b"_s, u"c"_s}, commits);
        QVERIFY(board.showWithKeyboardOn(u"approve b"_s));
        auto* sheet = new Sheet(&board.window, {200, 120}, u"Sheet"_s);
        auto* column = new QVBoxLayout(sheet->content());
        auto* save = new QPushButton(u"save"_s);
        column->addWidget(save);
        sheet->present();
        settle();
        QCOMPARE(board.focused(), u"save"_s);
        const bool busy = change.contains(u"busy"_s);
        if (busy)
            setPartBusy(board.list, true);
        if (change.contains(u"remove b"_s))
            delete board.item(u"b"_s);
        if (change.contains(u"remake b"_s))
            board.remake(u"b"_s);
        QTest::keyClick(save, Qt::Key_Escape);
        settle();
        if (busy) {
            QVERIFY(board.window.focusWidget() != board.corner);
            setPartBusy(board.list, false);
        }
        QCOMPARE(board.focused(), focused);
    }

    // The window's own control went while the window was away: it comes back with the keyboard
    // on the item made anew, not on the first control Qt would choose.
    void aWindowComesBackToItsPlace() {
        Board board({u"a"_s, u"b"_s, u"c"_s});
        QVERIFY(board.showWithKeyboardOn(u"approve b"_s));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        board.remake(u"b"_s);
        settle();
        board.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&board.window));
        settle();
        QCOMPARE(board.focused(), u"approve b"_s);
        QCOMPARE(QApplication::focusWidget(), board.window.focusWidget());
    }

    // A list inside an open sheet (an import sheet's earlier imports, its cards): the keyboard
    // on an item that goes or is made anew stays in the sheet, on the same item's control, else
    // on the next item's, as on a window without a sheet.
    void aListInASheetKeepsThePlace_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("focused");
        QTest::newRow("the item remade") << u"remake b"_s << u"approve b"_s;
        QTest::newRow("the item went") << u"remove b"_s << u"approve c"_s;
    }
    void aListInASheetKeepsThePlace() {
        QFETCH(QString, change);
        QFETCH(QString, focused);
        Board board;
        QVERIFY(board.show());
        auto* sheet = new Sheet(&board.window, {300, 300}, u"Sheet"_s);
        auto* column = new QVBoxLayout(sheet->content());
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        column->addWidget(list);
        const auto add = [&](const QString& key, int at) {
            auto* item = new QWidget;
            item->setObjectName(u"request-"_s + key);
            auto* approve = new QPushButton(u"approve "_s + key, item);
            approve->setObjectName(u"approve"_s);
            (new QHBoxLayout(item))->addWidget(approve);
            setFocusItem(item, key);
            rows->insertWidget(at, item);
            item->show();
        };
        for (const QString& key : {u"a"_s, u"b"_s, u"c"_s})
            add(key, -1);
        sheet->present();
        settle();
        auto* b = list->findChild<QWidget*>(u"request-b"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        b->findChild<QPushButton*>()->setFocus(Qt::TabFocusReason);
        settle();
        QCOMPARE(board.focused(), u"approve b"_s);
        delete b;
        if (change.startsWith(u"remake"_s))
            add(u"b"_s, 1);
        settle();
        QCOMPARE(board.focused(), focused);
    }

    // The user's own moves stand: Tab away, a click, a control the screen chose on purpose.
    void theUsersMoveStands() {
        Board board({u"a"_s, u"b"_s});
        QVERIFY(board.showWithKeyboardOn(u"approve b"_s));
        QTest::keyClick(&board.window, Qt::Key_Tab);
        settle();
        QCOMPARE(board.focused(), u"after"_s);
        // Hidden by the screen after it moved the keyboard on purpose: the move stands.
        board.control(u"decline"_s, u"a"_s)->setFocus(Qt::OtherFocusReason);
        board.item(u"b"_s)->hide();
        settle();
        QCOMPARE(board.focused(), u"decline a"_s);
    }
};

KESTRIN_TEST_MAIN(FocusKeeperTest)
#include "tst_focuskeeper.moc"
