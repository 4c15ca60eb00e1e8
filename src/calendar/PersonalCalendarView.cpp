#include "calendar/PersonalCalendarView.h"

#include "calendar/CalendarDayRow.h"
#include "calendar/CalendarImportView.h"
#include "calendar/CalendarMonthPanel.h"
#include "calendar/CalendarWidgets.h"
#include "calendar/PersonalEventEditor.h"
#include "calendar/PersonalReminderEditor.h"
#include "calendar/controller/PersonalCalendarController.h"
#include "calendar/model/CalendarMonth.h"
#include "client/DateFormats.h"
#include "client/TextKey.h"
#include "design/ActivityIndicator.h"
#include "design/Confirmation.h"
#include "design/Decorative.h"
#include "design/Divider.h"
#include "design/Eyebrow.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/Layouts.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Palette.h"
#include "design/SlimScrollBar.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrin {

namespace {

constexpr int calendarDayPanelWidth = 320;
// The width the day list's scroll bar takes beside the rows once the list scrolls.
constexpr int calendarDayScrollBar = 10;

// The selected day's rows: as tall as they are, up to what the day panel leaves them; then they
// scroll, so that a long day never makes the row of panels taller than the month.
class CalendarDayScroll final : public QScrollArea {
public:
    explicit CalendarDayScroll(QWidget* parent) : QScrollArea(parent) {}
    QSize sizeHint() const override {
        return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Other rows: the panel takes their new height.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

// Holds the day panel no taller than the month panel beside it.
class CalendarDayHeight final : public QObject {
public:
    CalendarDayHeight(QWidget* month, QWidget* day) : QObject(day), month(month), day(day) {
        month->installEventFilter(this);
        day->setMaximumHeight(month->sizeHint().height());
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == month && event->type() == QEvent::Resize)
            day->setMaximumHeight(month->height());
        return false;
    }

private:
    QWidget* month;
    QWidget* day;
};

void tintCalendarText(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, colour);
    label->setPalette(palette);
}

// A legend item: a dot and its word, both in the kind's colour.
QWidget* calendarLegendItem(const QString& text, const QColor& colour, const QString& name,
                            QWidget* parent) {
    auto* item = new QWidget(parent);
    item->setObjectName(name);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::symbolSpacing);
    auto* dot = new QLabel(item);
    dot->setPixmap(
        SymbolIcon::pixmap(QStringLiteral("circle.fill"), colour, 10, item->devicePixelRatioF()));
    hideFromAccessibility(dot);
    auto* word = styled(new LText(text, item), TextRole::detail);
    tintCalendarText(word, colour);
    row->addWidget(dot);
    row->addWidget(word);
    return item;
}

// The calendar's reload, handed to the sheets as the action they await after a change.
QCoro::Task<> personalCalendarReload(QPointer<PersonalCalendarController> controller) {
    if (controller)
        co_await controller->load();
}

QString calendarDefaultExportFile(QWidget* host) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString proposed = QDir(folder).filePath(QStringLiteral("kestrin-event.ics"));
    return QFileDialog::getSaveFileName(host, L("Add to device calendar"), proposed);
}

} // namespace

PersonalCalendarView::PersonalCalendarView(AppStore* store, QWidget* parent)
    : SectionScreen(parent), chooseExportFile(calendarDefaultExportFile), store(store),
      state(new PersonalCalendarController(store, this)) {
    setObjectName(QStringLiteral("PersonalCalendarView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::sectionSpacing);

    // Header: the three lines and "Add event".
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(Metrics::captionSpacing);
    eyebrow = new Eyebrow(QString(), this);
    titles->addWidget(eyebrow);
    auto* title = styled(new LText("Personal calendar", this), TextRole::largeTitle);
    title->setObjectName(QStringLiteral("calendar-title"));
    titles->addWidget(title);
    auto* lead = styled(
        new LText("Personal events stay private. Team imports are shared with selected members.",
                  this),
        TextRole::secondary);
    lead->setWordWrap(true);
    titles->addWidget(lead);
    header->addLayout(titles, 1);
    addButton = new LiquidButton(QString(), LiquidButton::Prominent, this);
    addButton->setSymbol(QStringLiteral("plus"));
    addButton->setObjectName(QStringLiteral("calendar-add"));
    header->addWidget(addButton, 0, Qt::AlignTop);
    column->addLayout(header);

    importButton = new LiquidButton(QString(), this);
    importButton->setSymbol(QStringLiteral("doc.badge.plus"));
    importButton->setObjectName(QStringLiteral("calendar-import"));
    column->addWidget(importButton, 0, Qt::AlignLeft);

    // The legend names the dots the calendar shows, in the month grid's order.
    auto* legend = new QHBoxLayout;
    legend->setSpacing(Metrics::sheetSpacing);
    legendItems = {calendarLegendItem(LKey("Races"), Palette::calendarRaceGreen,
                                      QStringLiteral("calendar-legend-races"), this),
                   calendarLegendItem(LKey("Training sessions"), Palette::calendarTrainingPurple,
                                      QStringLiteral("calendar-legend-training"), this),
                   calendarLegendItem(LKey("Other events"), Palette::muted,
                                      QStringLiteral("calendar-legend-other"), this)};
    for (auto* item : std::as_const(legendItems)) {
        item->hide();
        legend->addWidget(item);
    }
    legend->addStretch(1);
    column->addLayout(legend);

    errorBlock = new QWidget(this);
    auto* errorColumn = new QVBoxLayout(errorBlock);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    errorColumn->setSpacing(Metrics::rowSpacing);
    notice = new Notice(QString(), errorBlock);
    notice->setObjectName(QStringLiteral("calendar-error"));
    errorColumn->addWidget(notice);
    retryButton = new LiquidButton(QString(), LiquidButton::Compact, errorBlock);
    retryButton->setSymbol(QStringLiteral("arrow.clockwise"));
    retryButton->setObjectName(QStringLiteral("calendar-retry"));
    errorColumn->addWidget(retryButton, 0, Qt::AlignLeft);
    column->addWidget(errorBlock);

    // The month and the selected day side by side.
    auto* panels = new QHBoxLayout;
    panels->setSpacing(Metrics::sheetSpacing);
    monthPanel = new CalendarMonthPanel(state, this);
    panels->addWidget(monthPanel, 1, Qt::AlignTop);
    auto* dayPanel = new Glass(this);
    dayPanel->setObjectName(QStringLiteral("calendar-day"));
    dayPanel->setFixedWidth(calendarDayPanelWidth);
    dayPanel->column()->setSpacing(Metrics::formSpacing);
    dayTitle = styled(new QLabel(dayPanel), TextRole::cardTitle);
    dayTitle->setObjectName(QStringLiteral("calendar-day-title"));
    dayTitle->setWordWrap(true);
    dayPanel->column()->addWidget(dayTitle);
    loadingLine = new QWidget(dayPanel);
    loadingLine->setObjectName(QStringLiteral("calendar-loading"));
    auto* loadingRow = new QHBoxLayout(loadingLine);
    loadingRow->setContentsMargins(0, 0, 0, 0);
    loadingRow->setSpacing(Metrics::captionSpacing);
    loadingRow->addWidget(new ActivityIndicator(16, loadingLine));
    loadingRow->addWidget(
        styled(new LText("Loading your calendar…", loadingLine), TextRole::secondary), 1);
    dayPanel->column()->addWidget(loadingLine);
    emptyLine = styled(new LText("No events on this day.", dayPanel), TextRole::secondary);
    emptyLine->setObjectName(QStringLiteral("calendar-empty-day"));
    dayPanel->column()->addWidget(emptyLine);
    dayScroll = new CalendarDayScroll(dayPanel);
    dayScroll->setObjectName(QStringLiteral("calendar-day-scroll"));
    // The scroll area is no Tab stop of its own: the rows' controls are, and it follows them.
    dayScroll->setFocusPolicy(Qt::NoFocus);
    dayScroll->setFrameShape(QFrame::NoFrame);
    dayScroll->setWidgetResizable(true);
    dayScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    slimScrollBar(dayScroll, 0);
    dayScroll->viewport()->setAutoFillBackground(false);
    rows = new QWidget;
    rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(Metrics::formSpacing);
    dayScroll->setWidget(rows);
    rows->setAutoFillBackground(false); // the glass shows through
    dayPanel->column()->addWidget(dayScroll);
    dayPanel->column()->addStretch(1);
    panels->addWidget(dayPanel, 0, Qt::AlignTop);
    // A click on another day repaints the grid and this list, not the panels below.
    new CalendarDayHeight(monthPanel, dayPanel);
    // A row's control that gets the focus (Tab, a restored focus, assistive tools) is scrolled
    // into view.
    connect(qApp, &QApplication::focusChanged, dayScroll, [this](QWidget*, QWidget* now) {
        if (now && rows->isAncestorOf(now))
            dayScroll->ensureWidgetVisible(now);
    });
    column->addLayout(panels);

    auto* reminders = new Glass(this);
    reminders->setObjectName(QStringLiteral("calendar-reminders-panel"));
    auto* reminderRow = new QHBoxLayout;
    auto* reminderText = styled(new LText("Get reminders for your upcoming events.", reminders),
                                TextRole::secondary);
    reminderText->setWordWrap(true);
    reminderRow->addWidget(reminderText, 1);
    enableButton = new LiquidButton(QString(), reminders);
    enableButton->setSymbol(QStringLiteral("bell"));
    enableButton->setObjectName(QStringLiteral("calendar-enable-reminders"));
    reminderRow->addWidget(enableButton);
    reminders->column()->addLayout(reminderRow);
    // What the press came to, where it was pressed.
    reminderOutcome = new Notice(QString(), reminders);
    reminderOutcome->setObjectName(QStringLiteral("calendar-reminders-outcome"));
    reminderOutcome->hide();
    reminders->column()->addWidget(reminderOutcome);
    column->addWidget(reminders);
    column->addStretch(1);

    connect(addButton, &QAbstractButton::clicked, this, [this] { openEditor(std::nullopt); });
    connect(importButton, &QAbstractButton::clicked, this, &PersonalCalendarView::openImport);
    connect(retryButton, &QAbstractButton::clicked, this, [this] { state->load(); });
    connect(enableButton, &QAbstractButton::clicked, this, [this] { state->enableReminders(); });
    connect(state, &PersonalCalendarController::errorChanged, this,
            &PersonalCalendarView::refreshError);
    connect(state, &PersonalCalendarController::reminderOutcomeChanged, this,
            &PersonalCalendarView::refreshReminderOutcome);
    connect(state, &PersonalCalendarController::eventsChanged, this,
            &PersonalCalendarView::refreshDay);
    connect(state, &PersonalCalendarController::eventsChanged, this,
            &PersonalCalendarView::refreshLegend);
    connect(state, &PersonalCalendarController::dayChanged, this,
            &PersonalCalendarView::refreshDay);
    connect(state, &PersonalCalendarController::loadingChanged, this,
            &PersonalCalendarView::refreshDay);
    connect(state, &PersonalCalendarController::removingChanged, this, [this] {
        for (auto* row : std::as_const(dayRows)) {
            if (!row->isHidden())
                row->setRemoving(state->removing(row->event().id));
        }
    });
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &PersonalCalendarView::retranslate);

    retranslate();
    state->start();
}

void PersonalCalendarView::changeEvent(QEvent* event) {
    SectionScreen::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        refreshDay();
}

void PersonalCalendarView::openImport() {
    // The calendar reloads once an import was saved or undone.
    const QPointer<PersonalCalendarController> calendar(state);
    CalendarImportView::present(store, this,
                                [calendar] { return personalCalendarReload(calendar); });
}

void PersonalCalendarView::retranslate() {
    eyebrow->setSource(L("YOUR TIME, YOUR SEASON"));
    addButton->setLabel(L("Add event"));
    importButton->setLabel(L("Import calendar"));
    retryButton->setLabel(L("Retry"));
    enableButton->setLabel(L("Enable reminders"));
    monthPanel->refresh();
    refreshError();
    refreshReminderOutcome();
    refreshDay();
}

void PersonalCalendarView::refreshError() {
    const QString error = state->error();
    notice->setText(L(error)); // the client's own texts have translations
    errorBlock->setVisible(!error.isEmpty());
}

void PersonalCalendarView::refreshLegend() {
    const auto dots = calendarDayMarks(state->events()).dots;
    const CalendarDot kinds[] = {CalendarDot::race, CalendarDot::training, CalendarDot::other};
    for (int i = 0; i < legendItems.size(); ++i)
        legendItems.at(i)->setVisible(dots.contains(kinds[i]));
}

void PersonalCalendarView::refreshReminderOutcome() {
    const QString outcome = state->reminderOutcome();
    reminderOutcome->setText(L(outcome));
    reminderOutcome->setVisible(!outcome.isEmpty());
}

void PersonalCalendarView::refreshDay() {
    dayTitle->setText(weekdayDayAndMonth(calendarDay(state->day()), locale()));
    const auto shown = state->shown();
    loadingLine->setVisible(state->loading());
    emptyLine->setVisible(!state->loading() && shown.isEmpty());
    // The same rows in the same language stay as they are, with the keyboard focus on them.
    const QString language = AppLanguage::selection().code();
    if (shown == shownEvents && language == shownLanguage && locale() == shownLocale)
        return;
    shownEvents = shown;
    shownLanguage = language;
    shownLocale = locale();

    // The rows change in place: an event shown before keeps its row (and the focus in it),
    // rows of events that left show the new ones, and only what is still missing is made. A
    // row may be the sender of what changed the day: nothing is deleted. Each row is the item
    // of its event (CalendarDayRow::present): the kit gives the keyboard of a row that goes, or
    // now shows another event, to its event's row, else to its neighbour's.
    QHash<QString, CalendarDayRow*> kept;
    QList<CalendarDayRow*> spare;
    for (auto* row : std::as_const(dayRows)) {
        const bool stays =
            !row->isHidden() &&
            std::any_of(shown.cbegin(), shown.cend(),
                        [row](const PersonalEvent& e) { return e.id == row->event().id; }) &&
            !kept.contains(row->event().id);
        if (stays)
            kept.insert(row->event().id, row);
        else
            spare.append(row);
    }
    QList<CalendarDayRow*> ordered;
    bool remade = false;
    for (const auto& event : shown) {
        CalendarDayRow* row = kept.take(event.id);
        if (!row) {
            remade = true;
            row = spare.isEmpty() ? makeRow() : spare.takeFirst();
        }
        row->present(event, locale());
        row->setRemoving(state->removing(event.id));
        ordered.append(row);
    }
    // The rows in the order of the day, the spare ones hidden after them.
    const QList<CalendarDayRow*> before = dayRows;
    dayRows = ordered + spare;
    if (dayRows != before) {
        remade = true;
        for (qsizetype i = 0; i < dayRows.size(); ++i) {
            if (rowsLayout->indexOf(dayRows.at(i)) != i) {
                rowsLayout->removeWidget(dayRows.at(i));
                rowsLayout->insertWidget(int(i), dayRows.at(i));
            }
        }
    }
    for (auto* row : std::as_const(ordered))
        row->setVisible(true);
    if (remade)
        orderCalendarTabs(rows, QList<QWidget*>(ordered.cbegin(), ordered.cend()));
    for (auto* row : std::as_const(spare))
        row->retire();
    // The rows and the panel take their size now, before anything reads where a row stands;
    // the control with the focus is in view.
    rowsLayout->activate();
    dayScroll->updateGeometry();
    dayScroll->parentWidget()->layout()->activate();
    layout()->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QWidget* focused = QApplication::focusWidget(); focused && rows->isAncestorOf(focused))
        dayScroll->ensureWidgetVisible(focused);
}

CalendarDayRow* PersonalCalendarView::makeRow() {
    const int room = calendarDayPanelWidth - 2 * Metrics::glassPadding - calendarDayScrollBar;
    auto* row = new CalendarDayRow(room, rows);
    rowsLayout->addWidget(row);
    connect(row, &CalendarDayRow::scheduleRequested, this, [this] {
        if (store)
            store->setSelection(QStringLiteral("Schedule"));
    });
    connect(row, &CalendarDayRow::remindersRequested, this, &PersonalCalendarView::openReminders);
    connect(row, &CalendarDayRow::editRequested, this,
            [this](const PersonalEvent& event) { openEditor(event); });
    connect(row, &CalendarDayRow::removeRequested, this, &PersonalCalendarView::askToRemove);
    connect(row, &CalendarDayRow::exportRequested, this, &PersonalCalendarView::exportEvent);
    return row;
}

void PersonalCalendarView::exportEvent(const PersonalEvent& event) {
    const QString path = chooseExportFile ? chooseExportFile(this) : QString();
    if (path.isEmpty())
        return;
    state->exportEvent(event, path);
}

void PersonalCalendarView::openEditor(std::optional<PersonalEvent> event) {
    QPointer<PersonalCalendarController> controller = state;
    PersonalEventEditor::present(this, store, std::move(event), state->day(),
                                 [controller] { return personalCalendarReload(controller); });
}

void PersonalCalendarView::openReminders(const PersonalEvent& event) {
    QPointer<PersonalCalendarController> controller = state;
    PersonalReminderEditor::present(this, store, event,
                                    [controller] { return personalCalendarReload(controller); });
}

void PersonalCalendarView::askToRemove(const PersonalEvent& event) {
    QPointer<PersonalCalendarController> controller = state;
    confirm(this, L("Delete this event?"), event.title, L("Delete event"), true,
            [controller, event] {
                if (controller)
                    controller->remove(event);
            });
}

} // namespace kestrin
