#include "athlete/AthleteHome.h"

#include "athlete/AthletePieces.h"
#include "athlete/WeeklyTrainingCard.h"
#include "athlete/WeeklyTrainingChart.h"
#include "athlete/controller/AthleteHomeController.h"
#include "calendar/UpcomingCalendarView.h"
#include "client/DateFormats.h"
#include "client/Formats.h"
#include "design/Decorative.h"
#include "design/Divider.h"
#include "design/FocusKeeping.h"
#include "design/FocusOrder.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Palette.h"
#include "design/ScrollContent.h"
#include "design/Sheet.h"
#include "design/SlimScrollBar.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "training/GroupedTrainingCard.h"
#include "training/RecordingSheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

QLabel* homeCell(const QString& text, TextRole role, QWidget* parent) {
    auto* label = textLabel(text, role, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

constexpr int recentColumns = 5;

// A line of the recent sessions (the headings, or one session): the date, the discipline and
// the duration share the width, the laps and the button take what they need.
QGridLayout* recentLine(QWidget* line) {
    auto* grid = new QGridLayout(line);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(Metrics::pageSpacing);
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    return grid;
}

// The lines' columns line up as one table's: each column as wide as its widest cell at least,
// in every line alike.
void alignRecentColumns(const QList<QGridLayout*>& lines) {
    for (int c = 0; c < recentColumns; ++c) {
        int widest = 0;
        for (QGridLayout* grid : lines) {
            if (QLayoutItem* cell = grid->itemAtPosition(0, c))
                widest = std::max(widest, cell->sizeHint().width());
        }
        for (QGridLayout* grid : lines)
            grid->setColumnMinimumWidth(c, widest);
    }
}

// A session's line: a left click anywhere on it that none of its controls takes (its texts, the
// room between them) presses its one control, the button that opens the session, which keeps
// the keyboard and the assistive technologies' press.
class RecentLine : public QWidget {
public:
    explicit RecentLine(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }
    void opensWith(QAbstractButton* button) { opener = button; }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        pressed = event->button() == Qt::LeftButton;
        if (!pressed)
            QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool click = pressed && event->button() == Qt::LeftButton &&
                           rect().contains(event->position().toPoint());
        pressed = false;
        if (click && opener && opener->isEnabled())
            opener->click();
        else
            QWidget::mouseReleaseEvent(event);
    }

private:
    QPointer<QAbstractButton> opener;
    bool pressed = false;
};

} // namespace

AthleteHome::AthleteHome(AppStore* store, const Workspace& workspace, QWidget* parent)
    : SectionScreen(parent), store(store), state(new AthleteHomeController(workspace, {}, this)) {
    setObjectName(QStringLiteral("AthleteHome"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::pageSpacing);

    // Header
    auto* header = new QVBoxLayout;
    header->setSpacing(Metrics::captionSpacing);
    header->setContentsMargins(Metrics::pageSpacing, 0, Metrics::pageSpacing, Metrics::lineSpacing);
    header->addWidget(styled(new LText("Overview", this), TextRole::largeTitle));
    seasonLine = textLabel(QString(), TextRole::secondary, this);
    seasonLine->setObjectName(QStringLiteral("overview-season"));
    header->addWidget(seasonLine);
    column->addLayout(header);

    totals = new TrainingTotals(QStringLiteral("overview"),
                                QMargins(Metrics::pageSpacing, Metrics::symbolSpacing,
                                         Metrics::pageSpacing, Metrics::symbolSpacing),
                                this);
    column->addWidget(totals);
    weeklyCard = new WeeklyTrainingCard(WeeklyTrainingCard::Kind::overview,
                                        QStringLiteral("overview"), this);
    column->addWidget(weeklyCard);

    // Recent sessions
    auto* recentCard = new Glass(this);
    recentCard->setObjectName(QStringLiteral("overview-recent"));
    recentCard->column()->setSpacing(Metrics::formSpacing);
    auto* recentHeader = new QHBoxLayout;
    recentTitle = styled(new LText("Recent sessions", recentCard), TextRole::cardTitle);
    recentHeader->addWidget(recentTitle);
    recentHeader->addStretch(1);
    viewHistory =
        new athlete::PlainButton(QStringLiteral("arrow.up.right"), QString(), true, recentCard);
    viewHistory->setObjectName(QStringLiteral("overview-view-history"));
    viewHistory->setSymbolTrailing(true);
    recentHeader->addWidget(viewHistory);
    recentCard->column()->addLayout(recentHeader);
    auto* recentHolder = new QWidget(recentCard);
    recentBody = new QVBoxLayout(recentHolder);
    recentBody->setContentsMargins(0, 0, 0, 0);
    recentBody->setSpacing(Metrics::tileSpacing);
    recentCard->column()->addWidget(recentHolder);
    column->addWidget(recentCard);

    // Upcoming events and planned sessions
    column->addWidget(new UpcomingCalendarView(store, this));
    planned = new GroupedTrainingCard(store, workspace, this);
    column->addWidget(planned);
    column->addStretch(1);

    connect(weeklyCard, &WeeklyTrainingCard::previousWeekClicked, state,
            &AthleteHomeController::showPreviousWeek);
    connect(weeklyCard, &WeeklyTrainingCard::nextWeekClicked, state,
            &AthleteHomeController::showNextWeek);
    connect(weeklyCard, &WeeklyTrainingCard::pointerMoved, state,
            [this](const QDateTime& at) { state->setChartSelection(at); });
    connect(weeklyCard, &WeeklyTrainingCard::pointerLeft, state,
            [this] { state->setChartSelection(std::nullopt); });
    connect(viewHistory, &QAbstractButton::clicked, this, [this] {
        if (this->store)
            this->store->setSelection(QStringLiteral("Training"));
    });
    connect(state, &AthleteHomeController::changed, this, &AthleteHome::render);
    connect(state, &AthleteHomeController::chartSelectionChanged, this,
            &AthleteHome::renderReadout);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &AthleteHome::render);
    if (store)
        connect(store, &AppStore::languageChanged, this, &AthleteHome::render);
    render();
}

AthleteHome::~AthleteHome() {
    // The sheet lives on the window: it goes with the screen that opened it, without drawing
    // the screen again.
    disconnect(state, nullptr, this, nullptr);
    if (sheet)
        sheet->dismiss();
}

void AthleteHome::setWorkspace(const Workspace& workspace) {
    planned->setWorkspace(workspace);
    state->setWorkspace(workspace);
    // The planned sessions' rows may be new although the overview itself did not change.
    orderFocus(this);
}

Sheet* AthleteHome::detailSheet() const {
    return sheet && !sheet->isDismissed() ? sheet.data() : nullptr;
}

WeeklyTrainingChart* AthleteHome::chart() const {
    return weeklyCard->chart();
}

void AthleteHome::render() {
    const AthleteOverview overview = state->overview();
    const QDateTime now = state->now();
    const QString seasonNote = L("Season") + u' ' + overview.seasonLabel;
    seasonLine->setText(seasonNote);
    totals->setTotals({L("Training time"), L("Completed sessions"), L("Finished laps")},
                      {duration(overview.week.totalMinutes()),
                       QString::number(overview.seasonRecords.size()),
                       QString::number(overview.finishedLaps)},
                      {L("Selected week · including recovery"), seasonNote, seasonNote});

    // The language the screen's texts are in, whatever the account's saved choice says.
    const QString language = AppLanguage::selection().code();
    weeklyCard->showWeek(overview.week, plottedDays(overview.week, now), overview.chartTop,
                         state->weekRange(language), state->canShowNextWeek(), now);
    renderReadout();

    viewHistory->setTitle(L("View history"));
    renderRecent(overview);
    // Rows made now join the window's focus chain at its end: Tab takes them where they show.
    orderFocus(this);
}

void AthleteHome::renderRecent(const AthleteOverview& overview) {
    // The rows stay while they show the same sessions in the same language, so that the button
    // that opened a session's details keeps the focus.
    const QString shown = AppLanguage::selection().code();
    if (recentShown && overview.recent == *recentShown && shown == recentLanguage)
        return;
    recentShown = overview.recent;
    recentLanguage = shown;
    // Each session's line is its item: the kit keeps the keyboard on the same control of the
    // same session in the new lines, else of its neighbour, else on "View history".
    auto* holder = recentBody->parentWidget();
    athlete::clearLayout(recentBody);
    if (overview.recent.isEmpty()) {
        auto* empty =
            homeCell(L("Your recorded sessions will appear here when your recorder syncs."),
                     TextRole::secondary, holder);
        empty->setObjectName(QStringLiteral("overview-recent-empty"));
        empty->setWordWrap(true);
        empty->setContentsMargins(0, Metrics::controlSpacing, 0, Metrics::controlSpacing);
        recentBody->addWidget(empty);
        return;
    }
    QList<QWidget*> made;
    QList<QGridLayout*> lines;
    auto* headingLine = new QWidget(holder);
    headingLine->setObjectName(QStringLiteral("overview-recent-headings"));
    auto* headingGrid = recentLine(headingLine);
    const QStringList headings{L("Date"), L("Discipline"), L("Duration"), L("Finished laps"),
                               QString()};
    for (qsizetype c = 0; c < headings.size(); ++c)
        headingGrid->addWidget(homeCell(headings.at(c), TextRole::detail, headingLine), 0, int(c));
    recentBody->addWidget(headingLine);
    made.append(headingLine);
    lines.append(headingGrid);
    const QLocale language = interfaceLocale();
    for (const auto& record : overview.recent) {
        const QString day = shownDay(record.date, language);
        auto* rule = new Divider(holder);
        recentBody->addWidget(rule);
        made.append(rule);
        auto* line = new RecentLine(holder);
        line->setObjectName(QStringLiteral("overview-recent-row-") + record.id);
        setFocusItem(line, record.id);
        auto* grid = recentLine(line);
        auto* date = homeCell(day, TextRole::body, line);
        date->setObjectName(QStringLiteral("overview-recent-date-") + record.id);
        grid->addWidget(date, 0, 0);
        grid->addWidget(homeCell(L(record.discipline), TextRole::body, line), 0, 1);
        grid->addWidget(homeCell(duration(record.minutes), TextRole::figure, line), 0, 2);
        const auto laps =
            std::count_if(record.laps.cbegin(), record.laps.cend(), &overviewCountsLap);
        auto* lapCount = homeCell(QString::number(laps), TextRole::figure, line);
        lapCount->setObjectName(QStringLiteral("overview-recent-laps-") + record.id);
        grid->addWidget(lapCount, 0, 3);
        auto* open = new athlete::PlainButton(QStringLiteral("arrow.up.right"),
                                              L("All session details") + u' ' + day, false, line);
        open->setObjectName(QStringLiteral("overview-recent-open-") + record.id);
        grid->addWidget(open, 0, 4);
        connect(open, &QAbstractButton::clicked, this, [this, record] { present(record); });
        line->opensWith(open);
        recentBody->addWidget(line);
        made.append(line);
        lines.append(grid);
    }
    for (QWidget* each : std::as_const(made))
        each->ensurePolished();
    alignRecentColumns(lines);
    // Shown now, not when the layout gets round to it: the keyboard can come back to a line.
    for (QWidget* each : std::as_const(made))
        each->show();
}

void AthleteHome::present(const Recording& record) {
    if (detailSheet())
        return;
    state->openRecord(record);
    sheet = new Sheet(this, QSize(480, 460), record.name);
    sheet->setObjectName(QStringLiteral("overview-session-sheet"));
    auto* content = sheet->content();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(Metrics::sheetPadding, Metrics::sheetPadding, Metrics::sheetPadding,
                               Metrics::sheetPadding);
    column->setSpacing(Metrics::sheetSpacing);
    auto* name = homeCell(record.name, TextRole::cardTitle, content);
    name->setObjectName(QStringLiteral("overview-session-name"));
    column->addWidget(name);
    auto* where = homeCell(QString(), TextRole::secondary, content);
    column->addWidget(where);
    Notice* notice = nullptr;
    if (record.source && *record.source == u"simulation") {
        notice = new Notice(QString(), content);
        notice->setObjectName(QStringLiteral("overview-session-simulation"));
        column->addWidget(notice);
    }
    auto* scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("overview-session-laps"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    slimScrollBar(scroll, 0);
    auto* laps = new QWidget;
    auto* list = new QVBoxLayout(laps);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    QList<QLabel*> runs;
    QList<QLabel*> values;
    for (int i = 0; i < record.laps.size(); ++i) {
        auto* lapRow = new QWidget(laps);
        lapRow->setObjectName(QStringLiteral("overview-lap-") + QString::number(i + 1));
        auto* layout = new QHBoxLayout(lapRow);
        layout->setContentsMargins(Metrics::controlSpacing, Metrics::controlSpacing,
                                   Metrics::controlSpacing, Metrics::controlSpacing);
        runs.append(homeCell(QString(), TextRole::body, lapRow));
        layout->addWidget(runs.last());
        layout->addStretch(1);
        auto* value = homeCell(QString(), TextRole::figure, lapRow);
        value->setObjectName(QStringLiteral("overview-lap-value"));
        values.append(value);
        layout->addWidget(value);
        list->addWidget(lapRow);
        list->addWidget(new Divider(laps));
    }
    list->addStretch(1);
    setScrollContent(scroll, laps);
    column->addWidget(scroll, 1);
    auto* done = new LiquidButton(QString(), content);
    done->setObjectName(QStringLiteral("overview-session-done"));
    connect(done, &QAbstractButton::clicked, sheet, &Sheet::dismiss);
    column->addWidget(done, 0, Qt::AlignLeft);
    // Return in the runs closes the sheet, as "Done" does.
    sheet->setDefaultAction(done);
    // The sheet's words follow a language switch while it is open; the laps' values are
    // composed again from the record.
    const auto translate = [notice, scroll, runs, values, done, where, record] {
        const auto show = [](QLabel* label, const QString& text) {
            label->setText(text);
            label->setAccessibleName(text);
        };
        show(where,
             shownDay(record.date, interfaceLocale()) + QStringLiteral(" · ") + record.venue);
        const auto& laps = record.laps;
        if (notice)
            notice->setText(L("This is a simulation record."));
        // The keyboard scrolls the laps through the list itself, so it says what it holds.
        scroll->setAccessibleName(L("Runs"));
        for (qsizetype i = 0; i < runs.size(); ++i) {
            show(runs.at(i), L("Run") + u' ' + QString::number(i + 1));
            show(values.at(i), L(lapValue(laps.at(i))));
        }
        done->setLabel(L("Done"));
    };
    translate();
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, sheet, translate);
    // The sheet gives the keyboard back to the session's button, also when a newer workspace
    // made the lines anew meanwhile.
    connect(sheet, &Sheet::dismissed, state, &AthleteHomeController::closeRecord);
    sheet->present();
}

void AthleteHome::renderReadout() {
    weeklyCard->showPointer(state->chartSelection(), state->now());
}

} // namespace kestrin
