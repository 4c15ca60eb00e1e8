#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "StrayWindows.h"
#include "TabRound.h"
#include "TestSupport.h"
#include "WindowKeys.h"
#include "athlete/WorkspaceSectionSwitcher.h"
#include "design/ChoicePicker.h"
#include "design/Disclosure.h"
#include "design/Field.h"
#include "design/Glass.h"
#include "design/LiquidButton.h"
#include "design/Sheet.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/DashboardFilters.h"
#include "team/DashboardMenu.h"
#include "team/TeamDashboard.h"
#include "team/TeamManagementDashboard.h"
#include "team/TeamRequests.h"
#include "team/TeamRoster.h"
#include "team/TeamScheduleCard.h"
#include "team/TeammateAccessManagement.h"
#include "team/controller/TeamDashboardController.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace kestrin;
using namespace Qt::StringLiterals;

// Freed memory is overwritten in these tests, so that a widget used after it was deleted (a
// picker deleted inside its own signal) crashes instead of reading what was left there.
extern "C" const char* __asan_default_options() {
    return "max_free_fill_size=4096";
}

namespace {

const QDateTime keyboardNow(QDate(2026, 12, 14), QTime(9, 0));

// The dashboard in a window, nested as the workspace window nests it, following every workspace
// the store publishes.
struct Screen {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Every other window shown while the screen is in use: a part shown before it has a parent
    // flashes as a window of its own, and closes any list the user holds open.
    test::StrayWindows stray{{window.get()}};
    TeamManagementDashboard* board = nullptr;

    Screen(AppStore* store, const Workspace& workspace, QSize size = {1180, 3400}) {
        auto* layout = new QVBoxLayout(window.get());
        auto* column = new QWidget;
        auto* inner = new QVBoxLayout(column);
        board = new TeamManagementDashboard(store, workspace, u"Overview"_s, 0);
        inner->addWidget(board);
        inner->addStretch(1);
        layout->addWidget(column);
        QObject::connect(store, &AppStore::workspaceChanged, board, [store, board = board] {
            if (store->workspace())
                board->setWorkspace(*store->workspace());
        });
        window->resize(size);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("the dashboard's window did not become active");
    }
    TeamDashboardController* state() const { return board->controller(); }
    template <class T = QWidget> T* find(const QString& name) const {
        auto* found = board->findChild<T*>(name);
        if (!found)
            qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return found;
    }
    ChoicePicker* picker(const QString& menu) const { return find<DashboardMenu>(menu)->picker(); }
};

// Switches the language as the window does: the catalog's language, then the screens' locale.
void switchLanguage(QWidget* window, const QString& code) {
    AppLanguage::selection().setCode(code);
    window->setLocale(QLocale(code));
}

// Chooses an option of a closed picker with the mouse: a click opens the list, the pointer goes
// to the option and a click takes it.
void chooseWithMouse(ChoicePicker* picker, const QString& value) {
    const int row = picker->findData(value);
    QVERIFY2(row >= 0, qPrintable(value));
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rect().center());
    QAbstractItemView* list = picker->view();
    QVERIFY(test::waitUntil([&] { return list->isVisible(); }));
    const QPoint at = list->visualRect(picker->model()->index(row, 0)).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(test::waitUntil([&] { return !list->isVisible(); }));
}

// Where a widget stands under `root`: the object names (class names) of the way to it.
QString placeOf(const QWidget* widget, const QWidget* root) {
    QStringList steps;
    for (const QWidget* step = widget; step && step != root; step = step->parentWidget()) {
        const QString name = step->objectName();
        steps.prepend(name.isEmpty() ? QString::fromLatin1(step->metaObject()->className()) : name);
    }
    return steps.join(u'/');
}

// The controls of `root` that the keyboard can reach now.
QList<QWidget*> tabStops(QWidget* root) {
    QList<QWidget*> stops;
    for (auto* widget : root->findChildren<QWidget*>()) {
        if (widget->window() != root->window() || widget->focusProxy() ||
            !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        if (widget->isEnabled() && widget->isVisibleTo(root->window()))
            stops.append(widget);
    }
    return stops;
}

// Walks the dashboard with Tab from its first control round to it again; every control is met
// once and shows that it has the focus (it looks different with it than without it). Returns the
// places in the order met.
QStringList walkWithTab(QWidget* root) {
    const QList<QWidget*> stops = tabStops(root);
    if (stops.isEmpty()) {
        QTest::qFail("nothing to walk", __FILE__, __LINE__);
        return {};
    }
    // The window has the keyboard (the comparison's loading indicator may have taken it away
    // for a moment, as a parentless widget shown on its own).
    root->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(root->window())) {
        QTest::qFail("the window did not become active", __FILE__, __LINE__);
        return {};
    }
    QWidget* first = stops.first();
    first->setFocus(Qt::TabFocusReason);
    // As after a Tab pressed before: the window shows the focus ring.
    root->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    QList<QWidget*> met{first};
    QStringList unmarked;
    for (int step = 0; step <= stops.size() + 1; ++step) {
        QWidget* now = QApplication::focusWidget();
        if (!now) {
            QTest::qFail(qPrintable(u"no focus after "_s + placeOf(met.last(), root)), __FILE__,
                         __LINE__);
            return {};
        }
        const QImage focused = now->grab().toImage();
        QTest::keyClick(now, Qt::Key_Tab);
        if (now->grab().toImage() == focused)
            unmarked.append(placeOf(now, root));
        QWidget* next = QApplication::focusWidget();
        if (next == first)
            break;
        if (!next || !root->isAncestorOf(next)) {
            QTest::qFail(qPrintable(u"Tab left the dashboard for "_s +
                                    (next ? placeOf(next, root->window()) : u"nothing"_s)),
                         __FILE__, __LINE__);
            return {};
        }
        if (met.contains(next)) {
            QTest::qFail(qPrintable(u"met twice: "_s + placeOf(next, root)), __FILE__, __LINE__);
            return {};
        }
        met.append(next);
    }
    QStringList missed;
    for (auto* stop : stops) {
        if (!met.contains(stop))
            missed.append(placeOf(stop, root));
    }
    if (!missed.isEmpty())
        QTest::qFail(qPrintable(u"never reached: "_s + missed.join(u", "_s)), __FILE__, __LINE__);
    if (!unmarked.isEmpty())
        QTest::qFail(qPrintable(u"no visible focus: "_s + unmarked.join(u", "_s)), __FILE__,
                     __LINE__);
    QStringList places;
    for (auto* widget : std::as_const(met))
        places.append(placeOf(widget, root));
    return places;
}

// What is wrong with the names of the controls the keyboard reaches under `root`: a control with
// no name, or two controls of one card (a glass panel, a panel of the dashboard, or the root) that
// say the same and so do not tell which item each is for. Assistive technologies read the names
// through QAccessible. The season comparison embedded in the leaders is the insights screen's
// own, checked with it.
QStringList unnamedControls(QWidget* root) {
    QStringList faults;
    QHash<const QWidget*, QHash<QString, QString>> cards;
    for (auto* widget : root->findChildren<QWidget*>()) {
        if (widget->focusProxy() || !(widget->focusPolicy() & Qt::TabFocus) ||
            !widget->isVisibleTo(root) || widget->window() != root->window())
            continue;
        bool embedded = false;
        for (const QWidget* up = widget; up && up != root && !embedded; up = up->parentWidget())
            embedded = up->objectName() == u"performance-comparison"_s;
        if (embedded)
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
        // A picker reads its value as its name here; its caption, the label that names it,
        // says what it is for.
        if (face && !name.isEmpty()) {
            for (const auto& [label, relation] : face->relations(QAccessible::Label))
                name = label->text(QAccessible::Name) + u": "_s + name;
        }
        const QString place = placeOf(widget, root);
        if (name.isEmpty()) {
            faults.append(u"no name: "_s + place);
            continue;
        }
        const QWidget* card = root;
        for (const QWidget* up = widget->parentWidget(); up && up != root;
             up = up->parentWidget()) {
            if (qobject_cast<const Glass*>(up) || up->objectName().endsWith(u"-slot"_s)) {
                card = up;
                break;
            }
        }
        auto& names = cards[card];
        if (names.contains(name))
            faults.append(u"the same name \""_s + name + u"\": "_s + names.value(name) +
                          u" and "_s + place);
        else
            names.insert(name, place);
    }
    return faults;
}

// The texts a user reads or a screen reader says under `root`.
QStringList shownTexts(QWidget* root) {
    QStringList texts;
    for (auto* widget : root->findChildren<QWidget*>()) {
        if (widget->window() != root->window() || !widget->isVisibleTo(root->window()))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts.append(label->text());
        if (auto* button = qobject_cast<LiquidButton*>(widget))
            texts.append(button->label());
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts.append(button->text());
        if (auto* picker = qobject_cast<ChoicePicker*>(widget))
            texts.append(picker->currentIndex() >= 0 ? picker->currentText()
                                                     : picker->placeholderText());
        texts.append(widget->accessibleName());
    }
    texts.removeAll(QString());
    return texts;
}

// The texts left in English that the catalog has in German.
QStringList untranslated(QWidget* root) {
    QStringList english;
    const Catalog& catalog = AppLanguage::catalog();
    for (const QString& text : shownTexts(root)) {
        const auto entry = catalog.constFind(catalogKey(text));
        if (entry != catalog.constEnd() && entry->value(u"de"_s) != text && !english.contains(text))
            english.append(text);
    }
    return english;
}

// Signs in; the account's own language (Italian for the demo staff) gives way to English.
void signIn(test::StoreFixture& fixture, const test::DemoAccount& account) {
    fixture.signIn(account);
    AppLanguage::selection().setCode(u"en"_s);
}

Workspace withGrant(Workspace workspace) {
    const double now = double(keyboardNow.toMSecsSinceEpoch());
    TeammateVisibilityGroup group;
    group.id = u"vis-open"_s;
    group.grantedBy = workspace.userId;
    group.startsAt = now - 60000;
    group.endsAt = now + 86400000;
    group.athleteIds = {u"u-giulia"_s, u"u-tommaso"_s};
    group.active = true;
    workspace.teammateVisibilityGroups = QList<TeammateVisibilityGroup>{group};
    return workspace;
}

// Opens the form of a new sharing group with a click on its toggle (a test that opened every
// disclosure has opened it already).
void openSharing(TeammateAccessManagement* access) {
    auto* toggle = access->findChild<QAbstractButton*>(u"visibility-toggle"_s);
    if (!toggle->isChecked())
        test::click(toggle);
    QVERIFY(access->isExpanded());
}

} // namespace

class DashboardKeyboardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        Clock::setNowOverride([] { return keyboardNow; });
        AppLanguage::selection().setCode(u"en"_s);
    }
    void cleanup() {
        Clock::setNowOverride({});
        AppLanguage::selection().setCode(u"en"_s);
    }

    // The season and age class of the filters and the leaders' season, each chosen with the
    // keyboard and with the mouse while the parts below them are built anew: the picker that
    // chose stays, keeps the keyboard, and shows what applies.
    void menusChosenByKeyboardAndMouse() {
        test::StoreFixture fixture;
        signIn(fixture, test::coach);
        Screen screen(fixture.store.get(), *fixture.store->workspace());
        auto* state = screen.state();
        QCOMPARE(state->year(), 2026);

        ChoicePicker* age = screen.picker(u"filter-age"_s);
        age->setFocus(Qt::TabFocusReason);
        test::choose(age, u"Allievi"_s);
        QCOMPARE(state->age(), u"Allievi"_s);
        const auto leadersShown = [&] {
            auto* leaders = screen.board->findChild<QWidget*>(u"season-leaders"_s);
            return leaders && leaders->isVisibleTo(screen.board);
        };
        QVERIFY(leadersShown());
        QCOMPARE(QApplication::focusWidget(), age);
        QCOMPARE(age->value(), u"Allievi"_s);
        chooseWithMouse(age, u"All classes"_s);
        QCOMPARE(state->age(), u"All classes"_s);
        QVERIFY(!leadersShown());
        chooseWithMouse(age, u"Giovani"_s);
        QCOMPARE(state->age(), u"Giovani"_s);
        test::choose(age, u"All classes"_s);
        QCOMPARE(state->age(), u"All classes"_s);
        QCOMPARE(QApplication::focusWidget(), age);

        ChoicePicker* season = screen.picker(u"filter-season"_s);
        season->setFocus(Qt::TabFocusReason);
        test::choose(season, u"2025"_s);
        QCOMPARE(state->year(), 2025);
        QCOMPARE(QApplication::focusWidget(), season);
        // The season's answers redo the boards while this list is open; it stays open and
        // takes the click.
        chooseWithMouse(season, u"2023"_s);
        QCOMPARE(state->year(), 2023);

        // The leaders show with a class; their season menu changes the season in place.
        test::choose(age, u"Ragazzi"_s);
        ChoicePicker* leadersSeason = screen.picker(u"leaders-season-menu"_s);
        leadersSeason->setFocus(Qt::TabFocusReason);
        test::choose(leadersSeason, u"2024"_s);
        QCOMPARE(state->year(), 2024);
        QCOMPARE(QApplication::focusWidget(), leadersSeason);
        QCOMPARE(screen.picker(u"leaders-season-menu"_s), leadersSeason);
        chooseWithMouse(leadersSeason, u"2026"_s);
        // The leaders hand a season on once their menu's own signal is over.
        QVERIFY(test::waitUntil([&] { return state->year() == 2026; }));
        QCOMPARE(season->value(), u"2026"_s);
        QVERIFY(test::waitUntil([&] { return !state->raceBusy(); }));
        // Nothing opened as a window of its own meanwhile: no list was closed under the user.
        QCOMPARE(screen.stray.shown(), QStringList());
    }

    // Closing the window with a sheet of the dashboard open ends cleanly: nothing of the
    // dashboard runs while it is taken down.
    void closingTheWindowWithASheetOpen_data() {
        QTest::addColumn<QString>("sheet");
        for (const char* sheet : {"join requests", "review confirmation", "team settings",
                                  "plan editor", "note editor", "visibility revoke"})
            QTest::newRow(sheet) << QString::fromLatin1(sheet);
    }
    void closingTheWindowWithASheetOpen() {
        QFETCH(QString, sheet);
        const bool leader = sheet == u"join requests"_s || sheet == u"review confirmation"_s ||
                            sheet == u"team settings"_s;
        test::StoreFixture fixture;
        signIn(fixture, leader ? test::teamLeader : test::coach);
        auto screen =
            std::make_unique<Screen>(fixture.store.get(), withGrant(*fixture.store->workspace()));
        const auto click = [&](const QString& name) {
            test::click(screen->find<QAbstractButton>(name));
        };
        if (sheet == u"join requests"_s || sheet == u"review confirmation"_s) {
            click(u"header-requests"_s);
            QVERIFY(screen->board->requestsSheet());
            if (sheet == u"review confirmation"_s)
                test::click(screen->board->requestsSheet()->findChild<QAbstractButton*>(
                    u"requests-approve-jr-luca"_s));
        } else if (sheet == u"team settings"_s) {
            click(u"header-settings"_s);
            QVERIFY(screen->board->settingsSheet());
        } else if (sheet == u"plan editor"_s) {
            click(u"header-create"_s);
            QVERIFY(screen->board->planSheet());
        } else if (sheet == u"note editor"_s) {
            auto* row = screen->find<QWidget>(u"schedule-athlete-plan-gs-1-u-giulia"_s);
            test::click(qobject_cast<Disclosure*>(row)->header());
            test::click(row->findChild<QAbstractButton*>(u"schedule-write-note"_s));
            QVERIFY(screen->board->schedule()->noteSheet());
        } else {
            screen->board->tabs()->button(u"Athletes"_s)->click();
            test::click(screen->board->access()->findChild<QAbstractButton*>(
                u"visibility-revoke-vis-open"_s));
        }
        const QPointer<Sheet> open = Sheet::current(screen->window.get());
        QVERIFY(open);
        QVERIFY(!open->isDismissed());
        // The sheets open over the window, not as windows of their own.
        QCOMPARE(screen->stray.shown(), QStringList());
        screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!open);
        QVERIFY(fixture.store->authenticated());
    }

    // A newer workspace while the dashboard is open: the roster shows its names, classes and
    // times; the schedule keeps its open rows through typing and an identical refresh and shows
    // a note just saved; the keyboard stays where it was, also when a part is built anew.
    void followsNewerWorkspacesInPlace() {
        test::StoreFixture fixture;
        signIn(fixture, test::coach);
        Screen screen(fixture.store.get(), *fixture.store->workspace());
        const Workspace first = *fixture.store->workspace();

        // Roster rows follow a renamed athlete of another class with a recording more.
        auto* giulia = screen.find(u"roster-row-u-giulia"_s);
        QCOMPARE(giulia->findChild<QAbstractButton*>(u"roster-name"_s)->text(), u"Giulia Rossi"_s);
        Workspace renamed = first;
        for (auto& member : renamed.members) {
            if (member.user_id == u"u-giulia"_s) {
                member.name = u"Giulia Rossi-Neri"_s;
                member.competition_category = u"Giovani"_s;
                member.category = u"Men"_s;
            }
        }
        Recording extra;
        extra.id = u"r-extra"_s;
        extra.date = u"2026-12-10"_s;
        extra.minutes = 600;
        renamed.recordings[u"u-giulia"_s].append(extra);
        const QString sessionsBefore = giulia->findChild<QLabel*>(u"roster-sessions"_s)->text();
        // The keyboard is on the athlete's name when the newer workspace arrives.
        auto* name =
            screen.find(u"roster-row-u-giulia"_s)->findChild<QAbstractButton*>(u"roster-name"_s);
        name->setFocus(Qt::TabFocusReason);
        screen.window->setAttribute(Qt::WA_KeyboardFocusChange); // as after a Tab
        screen.board->setWorkspace(renamed);
        giulia = screen.find(u"roster-row-u-giulia"_s);
        QCOMPARE(giulia->findChild<QAbstractButton*>(u"roster-name"_s)->text(),
                 u"Giulia Rossi-Neri"_s);
        QCOMPARE(giulia->findChild<QLabel*>(u"roster-class"_s)->text(), u"Giovani"_s);
        QVERIFY(giulia->findChild<QLabel*>(u"roster-details"_s)->text().endsWith(u"Men"_s));
        QCOMPARE(giulia->findChild<QLabel*>(u"roster-sessions"_s)->text(),
                 QString::number(sessionsBefore.toInt() + 1));
        QCOMPARE(QApplication::focusWidget(),
                 giulia->findChild<QAbstractButton*>(u"roster-name"_s));
        QVERIFY(screen.window->testAttribute(Qt::WA_KeyboardFocusChange));

        // An open athlete row of the schedule stays open while the search is typed and through
        // an identical refresh; the card is not built again for either.
        TeamScheduleCard* card = screen.board->schedule();
        auto row = [&] {
            return screen.find(u"schedule-athlete-plan-gs-1-u-giulia"_s);
        };
        test::click(qobject_cast<Disclosure*>(row())->header());
        const QPointer<QWidget> opened = row();
        QVERIFY(opened->findChild<QWidget*>(u"schedule-athlete-content"_s)->isVisible());
        auto* search = screen.find<DashboardFilters>(u"DashboardFilters"_s)->searchField();
        test::typeInto(search->input(), u"gi"_s);
        QCOMPARE(screen.state()->query(), u"gi"_s);
        screen.board->setWorkspace(renamed);
        QCOMPARE(screen.board->schedule(), card);
        QVERIFY(opened);
        QVERIFY(opened->findChild<QWidget*>(u"schedule-athlete-content"_s)->isVisible());

        // A note written and saved there shows at once in the row, which stays open.
        test::click(opened->findChild<QAbstractButton*>(u"schedule-write-note"_s));
        Sheet* note = card->noteSheet();
        QVERIFY(note);
        // The coach's own earlier note opens in the editor; it is written over.
        auto* body = note->findChild<QPlainTextEdit*>(u"note-body-input"_s);
        QVERIFY(!body->toPlainText().isEmpty());
        QTest::keyClick(body, Qt::Key_A, Qt::ControlModifier);
        test::typeInto(body, u"Hips forward"_s);
        // The save is under way at once; once the store's work on it (the write and the load
        // after it) has ended, the row shows the note and the sheet is gone.
        test::click(note->findChild<QAbstractButton*>(u"note-save"_s));
        QVERIFY(fixture.store->busy());
        QVERIFY(test::waitUntil([&] { return !fixture.store->busy(); }));
        QCOMPARE(fixture.store->message(), QString());
        QVERIFY(shownTexts(row()).contains(u"Hips forward"_s));
        QVERIFY(!card->noteSheet() || card->noteSheet()->isDismissed());
        QVERIFY(row()->findChild<QWidget*>(u"schedule-athlete-content"_s)->isVisible());

        // A tab chosen with Space keeps the keyboard on it, also through an identical refresh.
        QAbstractButton* athletes = screen.board->tabs()->button(u"Athletes"_s);
        athletes->setFocus(Qt::TabFocusReason);
        screen.window->setAttribute(Qt::WA_KeyboardFocusChange);
        QTest::keyClick(athletes, Qt::Key_Space);
        QCOMPARE(screen.state()->tab(), u"Athletes"_s);
        QCOMPARE(QApplication::focusWidget(), athletes);
        screen.board->setWorkspace(*fixture.store->workspace());
        QCOMPARE(QApplication::focusWidget(), athletes);
        QVERIFY(screen.window->testAttribute(Qt::WA_KeyboardFocusChange));

        // The same on a control inside the tab's content.
        auto* toggle = screen.board->access()->findChild<QAbstractButton*>(u"visibility-toggle"_s);
        toggle->setFocus(Qt::TabFocusReason);
        screen.board->setWorkspace(*fixture.store->workspace());
        QCOMPARE(QApplication::focusWidget(), toggle);
        QCOMPARE(screen.stray.shown(), QStringList());
    }

    // A newer workspace takes away the athlete whose row has the keyboard and brings another,
    // who gets that row: the keyboard goes to the same control of the nearest athlete still
    // listed (the next one, the one before for the last row), screen readers hear it arrive
    // there, and Space acts for that athlete, never for the newcomer. With nobody new the row
    // goes, and the keyboard goes the same way.
    // Space pressed before the newer workspace landed, queued behind it (delivered in its turn
    // and after the keeper's), was meant for the athlete who left: it ticks and opens nothing.
    void rosterFocusLeavesARowGivenToAnotherAthlete_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("lastRow");
        QTest::addColumn<bool>("newcomerComes");
        QTest::addColumn<QString>("category");
        QTest::newRow("name") << u"Overview"_s << u"roster-name"_s << false << true << QString();
        QTest::newRow("checkbox") << u"Athletes"_s << u"roster-select"_s << false << true
                                  << QString();
        QTest::newRow("checkbox, under a filter")
            << u"Athletes"_s << u"roster-select"_s << false << true << u"Women"_s;
        QTest::newRow("checkbox, under a filter, nobody new")
            << u"Athletes"_s << u"roster-select"_s << false << false << u"Women"_s;
        QTest::newRow("open, last row")
            << u"Overview"_s << u"roster-open"_s << true << true << QString();
        QTest::newRow("name, nobody new")
            << u"Overview"_s << u"roster-name"_s << false << false << QString();
    }
    void rosterFocusLeavesARowGivenToAnotherAthlete() {
        QFETCH(QString, tab);
        QFETCH(QString, control);
        QFETCH(bool, lastRow);
        QFETCH(bool, newcomerComes);
        QFETCH(QString, category);
        test::StoreFixture fixture;
        signIn(fixture, test::coach);
        const Workspace first = *fixture.store->workspace();
        Screen screen(fixture.store.get(), first);
        screen.board->tabs()->button(tab)->click();
        if (!category.isEmpty()) {
            test::choose(screen.picker(u"filter-category"_s), category);
            test::flushEvents();
        }
        // The roster of the tab shown (each tab keeps its own).
        TeamRoster* roster = nullptr;
        for (auto* made : screen.board->findChildren<TeamRoster*>()) {
            if (made->isVisibleTo(screen.window.get()))
                roster = made;
        }
        QVERIFY(roster);
        const QList<Profile> listed = screen.state()->members();
        QVERIFY(listed.size() >= 3);
        const qsizetype at = lastRow ? listed.size() - 1 : 1;
        const QString leaving = listed.at(at).user_id;
        const QString neighbour = listed.at(lastRow ? at - 1 : at + 1).user_id;
        const auto rowOf = [&](const QString& userId) {
            return roster->findChild<QWidget*>(u"roster-row-"_s + userId);
        };
        const auto controlOf = [&](const QString& userId) {
            return rowOf(userId)->findChild<QWidget*>(control, Qt::FindDirectChildrenOnly);
        };

        // The keyboard comes to the row with Tab from the row above.
        QWidget* above = rowOf(listed.at(at - 1).user_id)->findChild<QWidget*>(u"roster-open"_s);
        above->setFocus(Qt::TabFocusReason);
        screen.window->setAttribute(Qt::WA_KeyboardFocusChange);
        QWidget* held = controlOf(leaving);
        while (QApplication::focusWidget() != held) {
            QWidget* before = QApplication::focusWidget();
            QTest::keyClick(before, Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != before);
            QVERIFY(rowOf(leaving)->isAncestorOf(QApplication::focusWidget()));
        }

        Workspace newer = first;
        Profile newcomer;
        for (qsizetype i = 0; i < newer.members.size(); ++i) {
            if (newer.members[i].user_id == leaving) {
                newcomer = newer.members.takeAt(i);
                break;
            }
        }
        newcomer.user_id = u"u-newcomer"_s;
        newcomer.name = u"Nora Newcomer"_s;
        if (newcomerComes)
            newer.members.append(newcomer);

        // Qt tells assistive technologies of every change of the focus widget.
        QSignalSpy focusMoves(qApp, &QApplication::focusChanged);
        const test::WindowKeys keys(screen.window.get());
        const quint64 pressed = test::WindowKeys::now();
        screen.board->setWorkspace(newer);
        keys.send(Qt::Key_Space, pressed);
        keys.post(Qt::Key_Space, pressed);
        // The kit's keeper takes the keyboard on once the list has settled.
        test::flushEvents();
        QCOMPARE(screen.state()->selected(), QSet<QString>());
        QVERIFY(!screen.state()->picked());

        // The row that had the keyboard shows the newcomer now, or is gone, without it.
        if (newcomerComes)
            QCOMPARE(held->parentWidget()->objectName(), u"roster-row-u-newcomer"_s);
        else
            QVERIFY(!held->isVisible());
        QVERIFY(!held->hasFocus());
        QWidget* now = QApplication::focusWidget();
        QCOMPARE(now, controlOf(neighbour));
        QVERIFY(screen.window->testAttribute(Qt::WA_KeyboardFocusChange));
        QVERIFY(!focusMoves.isEmpty());
        QCOMPARE(focusMoves.last().at(1).value<QWidget*>(), now);

        QTest::keyClick(now, Qt::Key_Space);
        if (control == u"roster-select"_s) {
            QCOMPARE(screen.state()->selected(), QSet<QString>{neighbour});
        } else {
            QVERIFY(screen.state()->picked());
            QCOMPARE(screen.state()->picked()->user_id, neighbour);
        }
        QVERIFY(test::waitUntil([&] { return !screen.state()->raceBusy(); }));
        QCOMPARE(screen.stray.shown(), QStringList());
    }

    // A team leader approves the middle one of three requests in the dashboard's request sheet
    // with the keys alone: the sheet opened with Space, Tab to the request's "Approve", Space,
    // Tab to the confirmation's "Approve membership", Space. The buttons wait while the store
    // works; once the newer list is in, the keyboard is on the next request's "Approve", and
    // Space there answers that one.
    void approvingByKeysGoesOnToTheNextRequest() {
        test::StoreFixture fixture;
        signIn(fixture, test::teamLeader);
        // An athlete and a coach of the team ask to join it too: listed after the first request.
        QVERIFY(test::askToJoin(fixture, {test::athlete, test::coach}, u"team-valbruna"_s));
        AppLanguage::selection().setCode(u"en"_s);
        test::await(fixture.store->refresh());
        const QList<JoinRequest> listed = TeamRequests::pending(*fixture.store->workspace());
        QCOMPARE(listed.size(), 3);
        Screen screen(fixture.store.get(), *fixture.store->workspace());

        auto* open = screen.find<QAbstractButton>(u"header-requests"_s);
        open->setFocus(Qt::TabFocusReason);
        screen.window->setAttribute(Qt::WA_KeyboardFocusChange); // as after a Tab
        QTest::keyClick(open, Qt::Key_Space);
        QVERIFY(test::waitUntil([&] { return screen.board->requestsSheet() != nullptr; }));
        Sheet* sheet = screen.board->requestsSheet();
        auto* review = sheet->findChild<TeamRequests*>();
        const auto button = [&](const QString& name) {
            return review->findChild<QAbstractButton*>(name);
        };
        QVERIFY(test::tabTo(QApplication::focusWidget(),
                            button(u"requests-approve-"_s + listed.at(1).id), 10));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        Sheet* confirmation = Sheet::current(screen.window.get());
        QVERIFY(confirmation && confirmation != sheet);
        QVERIFY(test::tabTo(QApplication::focusWidget(),
                            confirmation->findChild<QAbstractButton*>(u"confirmation-accept"_s),
                            4));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(test::waitUntil([&] {
            return !button(u"requests-approve-"_s + listed.at(1).id) && !fixture.store->busy();
        }));
        test::flushEvents();
        QAbstractButton* next = button(u"requests-approve-"_s + listed.at(2).id);
        QVERIFY(next);
        QCOMPARE(QApplication::focusWidget(), next);
        QVERIFY(screen.window->testAttribute(Qt::WA_KeyboardFocusChange));

        fixture.service.clearRequests();
        QTest::keyClick(next, Qt::Key_Space);
        confirmation = Sheet::current(screen.window.get());
        QVERIFY(confirmation && confirmation != sheet);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(test::waitUntil([&] { return Sheet::current(screen.window.get()) == sheet; }));
        QVERIFY(fixture.service.requests("POST", "/api/workspace").isEmpty());
        QCOMPARE(screen.stray.shown(), QStringList());
    }

    // A change saved by keys in a sheet leaves the keyboard on the part that opened it (the
    // opener, or its neighbour where the newer workspace took it away), never on nothing: a
    // coach's note on a session's athlete, the team's settings.
    void aSheetSavedByKeysLeavesTheKeyboardOnItsPart_data() {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("write coach note") << u"note"_s;
        QTest::newRow("team settings") << u"settings"_s;
    }
    void aSheetSavedByKeysLeavesTheKeyboardOnItsPart() {
        QFETCH(QString, sheet);
        const bool note = sheet == u"note"_s;
        test::StoreFixture fixture;
        signIn(fixture, note ? test::coach : test::teamLeader);
        Screen screen(fixture.store.get(), *fixture.store->workspace());
        QWidget* window = screen.window.get();
        QAbstractButton* opener = nullptr;
        QWidget* part = nullptr;
        if (note) {
            // The athlete's row opened with Space, then Tab to its "Write coach note".
            auto* row = screen.find<Disclosure>(u"schedule-athlete-plan-gs-1-u-giulia"_s);
            row->header()->setFocus(Qt::TabFocusReason);
            window->setAttribute(Qt::WA_KeyboardFocusChange);
            QTest::keyClick(row->header(), Qt::Key_Space);
            QVERIFY(row->isOpen());
            opener = row->findChild<QAbstractButton*>(u"schedule-write-note"_s);
            QVERIFY(test::tabTo(row->header(), opener, 6));
            part = screen.board->schedule();
        } else {
            opener = screen.find<QAbstractButton>(u"header-settings"_s);
            opener->setFocus(Qt::TabFocusReason);
            window->setAttribute(Qt::WA_KeyboardFocusChange);
            part = screen.find(u"DashboardHeader"_s);
        }
        const QString openerName = opener->objectName();
        QTest::keyClick(opener, Qt::Key_Space);
        QVERIFY(test::waitUntil([&] { return Sheet::current(window) != nullptr; }));
        Sheet* open = Sheet::current(window);
        // A change typed, then Tab to "Save changes" and Space.
        auto* input =
            open->findChild<QWidget*>(note ? u"note-body-input"_s : u"settings-location"_s);
        QVERIFY(input);
        input->setFocus(Qt::TabFocusReason);
        QTest::keyClick(input, Qt::Key_End);
        QTest::keyClicks(input, u" 2"_s);
        auto* save = open->findChild<QAbstractButton*>(note ? u"note-save"_s : u"settings-save"_s);
        QVERIFY(test::tabTo(input, save, 40));
        QVERIFY(save->isEnabled());
        QTest::keyClick(save, Qt::Key_Space);
        QVERIFY(test::waitUntil([&] { return !Sheet::current(window) && !fixture.store->busy(); }));
        test::flushEvents();

        QWidget* now = QApplication::focusWidget();
        QVERIFY2(now, "nothing has the keyboard");
        QVERIFY2(now->isVisible() && now->isEnabled(), qPrintable(placeOf(now, window)));
        QVERIFY2(part->isAncestorOf(now), qPrintable(placeOf(now, window)));
        QCOMPARE(now->objectName(), openerName);
        QVERIFY(window->testAttribute(Qt::WA_KeyboardFocusChange));
        QCOMPARE(screen.stray.shown(), QStringList());
    }

    // The schedule card's sessions are the keeper's items: a session deleted with the keys
    // alone ("Delete session", Space, Tab to the confirmation's "Delete session", Space) hands
    // the keyboard to the next session's "Delete session" once the newer list is in.
    void aSessionDeletedByKeysGoesOnToTheNextSession() {
        test::StoreFixture fixture;
        signIn(fixture, test::coach);
        Screen screen(fixture.store.get(), *fixture.store->workspace());
        QWidget* window = screen.window.get();
        TeamScheduleCard* card = screen.board->schedule();
        // The sessions' deletions in the order the card shows them.
        QList<QAbstractButton*> deletions =
            card->findChildren<QAbstractButton*>(QRegularExpression(u"^plan-delete-"_s));
        std::sort(deletions.begin(), deletions.end(), [card](QWidget* a, QWidget* b) {
            return a->mapTo(card, QPoint()).y() < b->mapTo(card, QPoint()).y();
        });
        QVERIFY(deletions.size() >= 2);
        const QString first = deletions.first()->objectName();
        const QString next = deletions.at(1)->objectName();
        deletions.first()->setFocus(Qt::TabFocusReason);
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        QTest::keyClick(deletions.first(), Qt::Key_Space);
        Sheet* confirmation = Sheet::current(window);
        QVERIFY(confirmation);
        QVERIFY(test::tabTo(QApplication::focusWidget(),
                            confirmation->findChild<QAbstractButton*>(u"confirmation-accept"_s),
                            4));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(test::waitUntil(
            [&] { return !card->findChild<QAbstractButton*>(first) && !fixture.store->busy(); }));
        test::flushEvents();
        QWidget* now = QApplication::focusWidget();
        QVERIFY2(now, "nothing has the keyboard");
        QCOMPARE(placeOf(now, window), placeOf(card->findChild<QWidget*>(next), window));
        QCOMPARE(screen.stray.shown(), QStringList());
    }

    // A season that leaves the menus' options while it still applies shows as itself, never as
    // another season.
    void pickersShowTheAppliedSeason() {
        test::StoreFixture fixture;
        signIn(fixture, test::coach);
        Workspace old = *fixture.store->workspace();
        Recording archived;
        archived.id = u"r-2015"_s;
        archived.date = u"2016-01-20"_s;
        old.recordings[u"u-giulia"_s].append(archived);
        Screen screen(fixture.store.get(), old);
        ChoicePicker* season = screen.picker(u"filter-season"_s);
        season->setFocus(Qt::TabFocusReason);
        test::choose(season, u"2015"_s);
        test::choose(screen.picker(u"filter-age"_s), u"Allievi"_s);
        QCOMPARE(screen.state()->year(), 2015);

        screen.board->setWorkspace(*fixture.store->workspace());
        QCOMPARE(screen.state()->year(), 2015);
        for (auto* picker : {season, screen.picker(u"leaders-season-menu"_s)}) {
            QCOMPARE(picker->findData(u"2015"_s), -1);
            QCOMPARE(picker->currentIndex(), -1);
            QCOMPARE(picker->placeholderText(), u"2015/16"_s);
        }
        QCOMPARE(screen.picker(u"filter-age"_s)->currentText(), u"Allievi"_s);
    }

    // The tab list is named in words, in the language of the moment.
    void tabListIsNamed() {
        test::StoreFixture fixture;
        signIn(fixture, test::coach);
        Screen screen(fixture.store.get(), *fixture.store->workspace());
        QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(screen.board->tabs());
        QCOMPARE(tabs->text(QAccessible::Name), u"Team dashboard sections"_s);
        switchLanguage(screen.window.get(), u"de"_s);
        QCOMPARE(tabs->text(QAccessible::Name), L(u"Team dashboard sections"_s));
        QVERIFY(L(u"Team dashboard sections"_s) != u"Team dashboard sections"_s);
        QCOMPARE(screen.board->tabs()->objectName(), u"team-tabs"_s);
    }

    // A switch to German while the screens are open leaves no text in English that the catalog
    // has in German: the coach panel, the team account's athletes tab with the visibility panel,
    // a coach's overview with a class chosen.
    void languageSwitchWhileOpen() {
        test::StoreFixture fixture;
        signIn(fixture, test::coach);
        {
            Workspace waiting = *fixture.store->workspace();
            waiting.profile->role = u"athlete"_s;
            waiting.team.reset();
            JoinRequest request;
            request.id = u"jr-1"_s;
            request.role = u"coach"_s;
            request.status = u"pending"_s;
            waiting.joinRequest = request;
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            auto* panel = new TeamDashboard(fixture.store.get(), waiting);
            layout->addWidget(panel);
            window.resize(1100, 900);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(panel->coachPanel()->findChild<QLabel*>(u"coach-heading"_s)->text(),
                     u"Waiting for team approval"_s);
            switchLanguage(&window, u"de"_s);
            QCOMPARE(panel->coachPanel()->findChild<QLabel*>(u"coach-heading"_s)->text(),
                     L(u"Waiting for team approval"_s));
            QCOMPARE(untranslated(&window), QStringList());
            switchLanguage(&window, u"en"_s);
        }
        Screen screen(fixture.store.get(), *fixture.store->workspace());
        test::choose(screen.picker(u"filter-age"_s), u"Allievi"_s);
        switchLanguage(screen.window.get(), u"de"_s);
        QCOMPARE(untranslated(screen.board), QStringList());
        switchLanguage(screen.window.get(), u"en"_s);
        test::choose(screen.picker(u"filter-age"_s), u"All classes"_s);

        test::StoreFixture team;
        signIn(team, test::teamLeader);
        Screen leader(team.store.get(), withGrant(*team.store->workspace()));
        leader.board->tabs()->button(u"Athletes"_s)->click();
        QVERIFY(leader.board->findChild<QLabel*>(u"roster-hint"_s));
        openSharing(leader.board->access());
        switchLanguage(leader.window.get(), u"de"_s);
        QCOMPARE(leader.board->findChild<QLabel*>(u"roster-hint"_s)->text(),
                 L(u"Select a team category to view its athletes."_s));
        QCOMPARE(leader.board->access()->findChild<QLabel*>(u"visibility-title"_s)->text(),
                 L(u"Temporary teammate visibility"_s));
        QCOMPARE(untranslated(leader.board), QStringList());
        QVERIFY(test::waitUntil([&] { return !screen.state()->raceBusy(); }));
        QVERIFY(test::waitUntil([&] { return !leader.state()->raceBusy(); }));
    }

    // Every control the keyboard reaches on the team's screens says what it is for, with the
    // item's name where rows repeat: the dashboard's tabs with and without a class, the team
    // account's athletes with a sharing group, and every sheet they open.
    void everyControlIsNamed() {
        test::StoreFixture fixture;
        signIn(fixture, test::coach);
        Screen screen(fixture.store.get(), withGrant(*fixture.store->workspace()));
        QStringList faults;
        const auto check = [&faults](QWidget* root, const QString& where) {
            QVERIFY(root);
            for (const QString& fault : unnamedControls(root))
                faults.append(where + u": "_s + fault);
        };
        for (auto* disclosure : screen.board->findChildren<Disclosure*>())
            disclosure->setOpen(true);
        check(screen.board, u"overview"_s);
        screen.board->tabs()->button(u"Athletes"_s)->click();
        openSharing(screen.board->access());
        check(screen.board, u"athletes"_s);
        test::choose(screen.picker(u"filter-age"_s), u"Allievi"_s);
        screen.board->tabs()->button(u"Overview"_s)->click();
        QVERIFY(test::waitUntil([&] { return !screen.state()->raceBusy(); }));
        for (auto* disclosure : screen.board->findChildren<Disclosure*>())
            disclosure->setOpen(true);
        check(screen.board, u"overview of a class"_s);
        screen.board->tabs()->button(u"Race standings"_s)->click();
        QVERIFY(test::waitUntil([&] { return !screen.state()->raceBusy(); }));
        check(screen.board, u"race standings"_s);

        // The sheets.
        screen.board->tabs()->button(u"Overview"_s)->click();
        test::click(screen.find<QAbstractButton>(u"header-create"_s));
        check(Sheet::current(screen.window.get()), u"plan editor"_s);
        Sheet::current(screen.window.get())->dismiss();
        QVERIFY(test::waitUntil([&] { return !Sheet::current(screen.window.get()); }));
        auto* row = screen.find<QWidget>(u"schedule-athlete-plan-gs-1-u-giulia"_s);
        test::click(row->findChild<QAbstractButton*>(u"schedule-write-note"_s));
        check(Sheet::current(screen.window.get()), u"note editor"_s);
        Sheet::current(screen.window.get())->dismiss();
        QVERIFY(test::waitUntil([&] { return !Sheet::current(screen.window.get()); }));

        test::StoreFixture team;
        signIn(team, test::teamLeader);
        Screen leader(team.store.get(), withGrant(*team.store->workspace()));
        leader.board->tabs()->button(u"Athletes"_s)->click();
        openSharing(leader.board->access());
        check(leader.board, u"team account's athletes"_s);
        test::click(leader.find<QAbstractButton>(u"header-requests"_s));
        check(Sheet::current(leader.window.get()), u"join requests"_s);
        Sheet::current(leader.window.get())->dismiss();
        QVERIFY(test::waitUntil([&] { return !Sheet::current(leader.window.get()); }));
        test::click(leader.find<QAbstractButton>(u"header-settings"_s));
        check(Sheet::current(leader.window.get()), u"team settings"_s);
        Sheet::current(leader.window.get())->dismiss();
        QVERIFY(test::waitUntil([&] { return !Sheet::current(leader.window.get()); }));
        QVERIFY(test::waitUntil([&] { return !leader.state()->raceBusy(); }));
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), "controls without a name that says what they are for");
    }

    // Tab goes once through every control of the dashboard, each showing the focus, in the same
    // order after a language switch and a refresh.
    void tabWalk() {
        test::StoreFixture fixture;
        signIn(fixture, test::coach);
        Screen screen(fixture.store.get(), *fixture.store->workspace());
        const QStringList walked = walkWithTab(screen.board);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(walked.size() > 20);

        switchLanguage(screen.window.get(), u"de"_s);
        screen.board->setWorkspace(*fixture.store->workspace());
        QCOMPARE(walkWithTab(screen.board), walked);

        // With a class chosen, the leaders and the podium join the walk.
        switchLanguage(screen.window.get(), u"en"_s);
        test::choose(screen.picker(u"filter-age"_s), u"Allievi"_s);
        QVERIFY(test::waitUntil([&] { return !screen.state()->raceBusy(); }));
        const QStringList withClass = walkWithTab(screen.board);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(withClass.size() > walked.size());
        QCOMPARE(screen.stray.shown(), QStringList());
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(DashboardKeyboardTest)
#include "tst_dashboardkeyboard.moc"
