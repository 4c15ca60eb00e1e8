// The calendar section with the coach's busy December, its editors and the "Coming up" card.

#include "Gallery.h"
#include "GalleryStore.h"
#include "TestSupport.h"

#include "calendar/PersonalCalendarView.h"
#include "calendar/UpcomingCalendarView.h"
#include "calendar/controller/PersonalCalendarController.h"
#include "calendar/controller/UpcomingCalendarController.h"
#include "design/Atmosphere.h"
#include "design/Metrics.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace kestrin;

namespace {

// Every month screen registered below uses this size; only the two "Coming up" entries pass their
// own 600 by 420.
const QSize calendarWindowSize{Metrics::windowWidth, 1320};
// A fixed day that the month screens move to and select, so the pictures do not depend on the real
// date; calendarScreen derives its month step from it.
const QDate calendarGalleryDay(2026, 12, 17);

// A window whose scrolling content column holds one screen, as the workspace window shows it.
QWidget* calendarSection(QWidget* screen, int margin = 36) {
    // The window owns everything made here: the screen is reparented into the column by its
    // layout, and the scroll area takes the column, so deleting the window frees the screen too.
    auto* window = new QWidget;
    new Atmosphere(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(window);
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable, so the column takes the viewport's width and scrolling only comes in when the
    // screen is taller than the window.
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus); // as the workspace's: Tab goes to the controls
    scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QWidget;
    auto* inner = new QVBoxLayout(column);
    inner->setContentsMargins(margin, 32, margin, 32);
    inner->addWidget(screen);
    // The stretch below the screen keeps a short screen at the top instead of spreading it over
    // the column's height.
    inner->addStretch(1);
    scroll->setWidget(column);
    column->setAutoFillBackground(false); // the window shows through
    layout->addWidget(scroll);
    return window;
}

// Shows the window in `code` until it closes.
void calendarSpeak(QWidget* window, const QString& code) {
    // The language in force is kept so it can be put back once this window is gone.
    const QString before = AppLanguage::selection().code();
    AppLanguage::selection().setCode(code);
    // Sets the window's locale as well as the shared selection, so its children inherit the
    // matching number and date formats.
    window->setLocale(QLocale(code));
    QObject::connect(window, &QObject::destroyed, [before] {
        // The restore is posted to the event loop instead of being run inside destruction, so it
        // happens only after the window has been deleted.
        QMetaObject::invokeMethod(
            qApp, [before] { AppLanguage::selection().setCode(before); }, Qt::QueuedConnection);
    });
}

// The coach's calendar (or another account's), on 17 December 2026 whatever today is.
QWidget* calendarScreen(const QString& language = QStringLiteral("en"),
                        const test::DemoAccount* account = &test::coach) {
    auto& fixture = gallery::demo(account);
    // The view is always built in English; another language is switched on only after the window
    // exists, through calendarSpeak.
    AppLanguage::selection().setCode(QStringLiteral("en"));
    auto* view = new PersonalCalendarView(fixture.store.get());
    auto* controller = view->controller();
    const QDate shown = controller->month();
    // move takes a number of months. If the controller opens on March 2026, (2026 - 2026) * 12 +
    // 12 - 3 = 9 steps forward to December; a month after December gives a negative step.
    controller->move((calendarGalleryDay.year() - shown.year()) * 12 + calendarGalleryDay.month() -
                     shown.month());
    // The day is selected after the move, so it falls inside the month being shown.
    controller->selectDay(calendarGalleryDay);
    auto* window = calendarSection(view);
    if (language != u"en")
        calendarSpeak(window, language);
    return window;
}

// Waits until the screen in `window` has its events.
void calendarLoaded(QWidget* window) {
    // Either screen kind can be in the window. Each one found is waited for, for up to 60000 ms,
    // and a missing one is skipped.
    if (auto* view = window->findChild<PersonalCalendarView*>())
        test::waitUntil([view] { return !view->controller()->loading(); }, 60000);
    if (auto* card = window->findChild<UpcomingCalendarView*>())
        test::waitUntil([card] { return !card->controller()->loading(); }, 60000);
}

// Clicks only after the events have loaded, so the named button is looked up in the filled screen;
// if no button has that object name, nothing is clicked.
void calendarClick(QWidget* window, const QString& name) {
    calendarLoaded(window);
    if (auto* button = window->findChild<QAbstractButton*>(name))
        button->click();
}

QWidget* upcomingCard(const QString& language = QStringLiteral("en")) {
    // The card lists what has not ended: it is drawn as on 14 December 2026.
    Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC); });
    // The card uses the athlete account, while the month screens default to the coach.
    auto& fixture = gallery::demo(&test::athlete);
    AppLanguage::selection().setCode(QStringLiteral("en"));
    auto* card = new UpcomingCalendarView(fixture.store.get());
    // It fits the 600-wide window registered below: 520 plus two 30 margins is 580.
    card->setFixedWidth(520);
    auto* window = calendarSection(card, 30);
    // An empty override is set when the window is destroyed, so the fixed time holds only for this
    // picture.
    QObject::connect(window, &QObject::destroyed, [] { Clock::setNowOverride({}); });
    if (language != u"en")
        calendarSpeak(window, language);
    return window;
}

// The call runs at static initialisation and the bool only keeps it. Each entry gives a name, a
// size, a builder, 300, two empty fields and a step that receives the built window.
const bool registered = gallery::add({
    {QStringLiteral("calendar-month"),
     calendarWindowSize,
     [] { return calendarScreen(); },
     300,
     {},
     {},
     calendarLoaded},
    {QStringLiteral("calendar-month-de"),
     calendarWindowSize,
     [] { return calendarScreen(QStringLiteral("de")); },
     300,
     {},
     {},
     calendarLoaded},
    // The athlete's: her legend names her races and other events, no training sessions.
    {QStringLiteral("calendar-month-athlete-it"),
     calendarWindowSize,
     [] { return calendarScreen(QStringLiteral("it"), &test::athlete); },
     300,
     {},
     {},
     calendarLoaded},
    // What "Enable reminders" came to, beside it.
    {QStringLiteral("calendar-reminders-enabled-fr"),
     calendarWindowSize,
     [] { return calendarScreen(QStringLiteral("fr")); },
     300,
     {},
     {},
     [](QWidget* window) {
         calendarClick(window, QStringLiteral("calendar-enable-reminders"));
         // Waits until the controller reports a non-empty reminder outcome, so the step ends with
         // that outcome present.
         if (auto* view = window->findChild<PersonalCalendarView*>())
             test::waitUntil([view] { return !view->controller()->reminderOutcome().isEmpty(); },
                             60000);
     }},
    {QStringLiteral("calendar-team-day"),
     calendarWindowSize,
     [] { return calendarScreen(); },
     300,
     {},
     {},
     [](QWidget* window) {
         calendarClick(window, QStringLiteral("calendar-cell-15"));
     }},
    {QStringLiteral("calendar-event-new"),
     calendarWindowSize,
     [] { return calendarScreen(); },
     300,
     {},
     {},
     [](QWidget* window) {
         calendarClick(window, QStringLiteral("calendar-add"));
     }},
    {QStringLiteral("calendar-event-edit-de"),
     calendarWindowSize,
     [] { return calendarScreen(QStringLiteral("de")); },
     300,
     {},
     {},
     [](QWidget* window) {
         calendarClick(window, QStringLiteral("calendar-event-edit"));
     }},
    {QStringLiteral("calendar-reminders"),
     calendarWindowSize,
     [] { return calendarScreen(); },
     300,
     {},
     {},
     [](QWidget* window) {
         calendarClick(window, QStringLiteral("calendar-event-my-reminders"));
     }},
    {QStringLiteral("calendar-reminders-de"),
     calendarWindowSize,
     [] { return calendarScreen(QStringLiteral("de")); },
     300,
     {},
     {},
     [](QWidget* window) {
         calendarClick(window, QStringLiteral("calendar-event-my-reminders"));
     }},
    {QStringLiteral("calendar-upcoming"),
     {600, 420},
     [] { return upcomingCard(); },
     300,
     {},
     {},
     calendarLoaded},
    {QStringLiteral("calendar-upcoming-de"),
     {600, 420},
     [] { return upcomingCard(QStringLiteral("de")); },
     300,
     {},
     {},
     calendarLoaded},
});

} // namespace
