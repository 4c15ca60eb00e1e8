#include "athlete/AthleteHome.h"

#include "athlete/AthletePieces.h"
#include "athlete/WeeklyTrainingChart.h"
#include "athlete/controller/AthleteHomeController.h"
#include "calendar/UpcomingCalendarView.h"
#include "client/Formats.h"
#include "design/Decorative.h"
#include "design/Divider.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/Palette.h"
#include "design/Sheet.h"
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
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace kestrin {

namespace {

// The minutes of a day as the readout and the exact values show them.
QString homeDayValue(const TrainingWeek::Day& day, const QDateTime& now) {
    const auto minutes = dayMinutesShown(day, now);
    if (!minutes)
        return L(notAvailableYet);
    return QLocale().toString(*minutes) + u' ' + L("Minutes");
}

QWidget* homeDayRow(const TrainingWeek::Day& day, const QDateTime& now, const QString& name,
                    QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->addWidget(textLabel(athlete::abbreviatedDay(day.date), TextRole::caption, row));
    layout->addStretch(1);
    auto* value = textLabel(homeDayValue(day, now), TextRole::caption, row);
    value->setObjectName(name + QStringLiteral("-value"));
    layout->addWidget(value);
    return row;
}

QLabel* homeCell(const QString& text, TextRole role, QWidget* parent) {
    auto* label = textLabel(text, role, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

AthleteHome::AthleteHome(AppStore* store, const Workspace& workspace, QWidget* parent)
    : SectionScreen(parent), store(store), state(new AthleteHomeController(workspace, {}, this)) {
    setObjectName(QStringLiteral("AthleteHome"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);

    // Header
    auto* header = new QVBoxLayout;
    header->setSpacing(8);
    header->setContentsMargins(24, 0, 24, 4);
    header->addWidget(styled(new LText("Overview", this), TextRole::largeTitle));
    seasonLine = textLabel(QString(), TextRole::secondary, this);
    seasonLine->setObjectName(QStringLiteral("overview-season"));
    header->addWidget(seasonLine);
    column->addLayout(header);

    // Totals
    auto* totals = new QHBoxLayout;
    totals->setContentsMargins(24, 6, 24, 6);
    totals->setSpacing(24);
    const QStringList totalNames{QStringLiteral("overview-training-time"),
                                 QStringLiteral("overview-completed"),
                                 QStringLiteral("overview-finished-laps")};
    for (qsizetype i = 0; i < totalNames.size(); ++i) {
        if (i > 0)
            totals->addWidget(athlete::verticalRule(this));
        const auto block = athlete::totalBlock(totalNames.at(i), this);
        totalTitles.append(block.title);
        totalValues.append(block.value);
        totalNotes.append(block.note);
        totals->addWidget(block.widget, 1);
    }
    column->addLayout(totals);

    // Weekly training
    auto* weeklyCard = new Glass(this);
    weeklyCard->setObjectName(QStringLiteral("overview-weekly"));
    weeklyCard->column()->setSpacing(18);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(16);
    weeklyTitle = styled(new LText("Weekly training", weeklyCard), TextRole::cardTitle);
    titleRow->addWidget(weeklyTitle);
    titleRow->addStretch(1);
    auto* picker = new QWidget(weeklyCard);
    picker->setObjectName(QStringLiteral("overview-week-picker"));
    picker->setFixedWidth(280);
    auto* pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(13, 6, 13, 6);
    pickerRow->setSpacing(10);
    weekRange = textLabel(QString(), TextRole::detail, picker);
    weekRange->setWordWrap(false);
    weekRange->setObjectName(QStringLiteral("overview-week-range"));
    pickerRow->addWidget(weekRange);
    pickerRow->addStretch(1);
    previousWeek =
        new athlete::PlainButton(QStringLiteral("chevron.left"), QString(), false, picker);
    previousWeek->setObjectName(QStringLiteral("overview-previous-week"));
    nextWeek = new athlete::PlainButton(QStringLiteral("chevron.right"), QString(), false, picker);
    nextWeek->setObjectName(QStringLiteral("overview-next-week"));
    pickerRow->addWidget(previousWeek);
    pickerRow->addWidget(nextWeek);
    titleRow->addWidget(picker);
    weeklyCard->column()->addLayout(titleRow);
    hoursCaption = styled(new LText("Hours", weeklyCard), TextRole::detail);
    weeklyCard->column()->addWidget(hoursCaption);
    weekly = new WeeklyTrainingChart(6, weeklyCard);
    weekly->setObjectName(QStringLiteral("overview-chart"));
    weeklyCard->column()->addWidget(weekly);
    readout = new QWidget(weeklyCard);
    readout->setObjectName(QStringLiteral("overview-readout"));
    auto* readoutRow = new QHBoxLayout(readout);
    readoutRow->setContentsMargins(0, 0, 0, 0);
    readoutDate = textLabel(QString(), TextRole::detail, readout);
    readoutValue = textLabel(QString(), TextRole::detail, readout);
    readoutValue->setObjectName(QStringLiteral("overview-readout-value"));
    readoutRow->addWidget(readoutDate);
    readoutRow->addStretch(1);
    readoutRow->addWidget(readoutValue);
    weeklyCard->column()->addWidget(readout);
    exact = new athlete::Disclosure(QStringLiteral("overview-exact"), weeklyCard);
    weeklyCard->column()->addWidget(exact);
    auto* footer = new QHBoxLayout;
    footerTitle = textLabel(QString(), TextRole::caption, weeklyCard);
    footerValue = textLabel(QString(), TextRole::caption, weeklyCard);
    footerValue->setObjectName(QStringLiteral("overview-week-total"));
    auto* dot =
        new athlete::PlainButton(QStringLiteral("circle.fill"), QString(), false, weeklyCard);
    dot->setEnabled(false);
    dot->setFocusPolicy(Qt::NoFocus);
    footer->addWidget(dot);
    footer->addWidget(footerTitle);
    footer->addStretch(1);
    footer->addWidget(footerValue);
    weeklyCard->column()->addLayout(footer);
    column->addWidget(weeklyCard);

    // Recent sessions
    auto* recentCard = new Glass(this);
    recentCard->setObjectName(QStringLiteral("overview-recent"));
    recentCard->column()->setSpacing(18);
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
    recentCard->column()->addWidget(recentHolder);
    column->addWidget(recentCard);

    // Upcoming events and planned sessions
    column->addWidget(new UpcomingCalendarView(store, this));
    planned = new GroupedTrainingCard(store, workspace, this);
    column->addWidget(planned);
    column->addStretch(1);

    connect(previousWeek, &QAbstractButton::clicked, state,
            &AthleteHomeController::showPreviousWeek);
    connect(nextWeek, &QAbstractButton::clicked, state, &AthleteHomeController::showNextWeek);
    connect(weekly, &WeeklyTrainingChart::pointerMoved, state,
            [this](const QDateTime& at) { state->setChartSelection(at); });
    connect(weekly, &WeeklyTrainingChart::pointerLeft, state,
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
}

Sheet* AthleteHome::detailSheet() const {
    return sheet && !sheet->isDismissed() ? sheet.data() : nullptr;
}

void AthleteHome::render() {
    const AthleteOverview overview = state->overview();
    const QDateTime now = state->now();
    const QString seasonNote = L("Season") + u' ' + overview.seasonLabel;
    seasonLine->setText(seasonNote);

    const QStringList titles{L("Training time"), L("Completed sessions"), L("Finished laps")};
    const QStringList values{duration(overview.week.totalMinutes()),
                             QString::number(overview.seasonRecords.size()),
                             QString::number(overview.finishedLaps)};
    const QStringList notes{L("Selected week · including recovery"), seasonNote, seasonNote};
    for (qsizetype i = 0; i < titles.size(); ++i) {
        totalTitles.at(i)->setText(titles.at(i));
        totalValues.at(i)->setText(values.at(i));
        totalValues.at(i)->setAccessibleName(titles.at(i) + QStringLiteral(": ") + values.at(i));
        totalNotes.at(i)->setText(notes.at(i));
    }

    const QString language = store ? store->language() : AppLanguage::selection().code();
    weekRange->setText(state->weekRange(language));
    previousWeek->setTitle(L("Previous week"));
    previousWeek->setToolTip(L("Previous week"));
    nextWeek->setTitle(L("Next week"));
    nextWeek->setToolTip(L("Next week"));
    nextWeek->setEnabled(state->canShowNextWeek());

    weekly->setWeek(overview.week, plottedDays(overview.week, now), overview.chartTop);
    // What the points say: each plotted day's date and its minutes with at least one decimal.
    QStringList spoken;
    for (const auto& day : plottedDays(overview.week, now)) {
        const double whole = std::floor(day.minutes);
        const QString minutes = whole == day.minutes ? QString::number(day.minutes, 'f', 1)
                                                     : QString::number(day.minutes, 'g', 15);
        spoken.append(athlete::abbreviatedDay(day.date) + QStringLiteral(": ") + minutes + u' ' +
                      L("Minutes"));
    }
    weekly->setAccessibleName(L("Weekly training"));
    weekly->setAccessibleDescription(spoken.join(QStringLiteral("; ")));

    shownDays = overview.week.days();
    renderReadout();

    exact->setTitle(L("View exact values"));
    athlete::clearLayout(exact->body());
    for (qsizetype i = 0; i < overview.week.days().size(); ++i)
        exact->body()->addWidget(homeDayRow(overview.week.days().at(i), now,
                                            QStringLiteral("overview-day-") + QString::number(i),
                                            exact->bodyWidget()));

    footerTitle->setText(L("Training duration"));
    footerValue->setText(duration(overview.week.totalMinutes()) + u' ' + L("this week"));

    viewHistory->setTitle(L("View history"));
    renderRecent(overview);
}

void AthleteHome::renderRecent(const AthleteOverview& overview) {
    athlete::clearLayout(recentBody);
    auto* holder = recentBody->parentWidget();
    if (overview.recent.isEmpty()) {
        auto* empty =
            homeCell(L("Your recorded sessions will appear here when your recorder syncs."),
                     TextRole::secondary, holder);
        empty->setObjectName(QStringLiteral("overview-recent-empty"));
        empty->setWordWrap(true);
        empty->setContentsMargins(0, 12, 0, 12);
        recentBody->addWidget(empty);
        return;
    }
    auto* table = new QWidget(holder);
    table->setObjectName(QStringLiteral("overview-recent-table"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(14);
    const QStringList headings{L("Date"), L("Discipline"), L("Duration"), L("Finished laps"),
                               QString()};
    for (qsizetype c = 0; c < headings.size(); ++c)
        grid->addWidget(homeCell(headings.at(c), TextRole::detail, table), 0, int(c));
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    int row = 1;
    for (const auto& record : overview.recent) {
        auto* rule = new Divider(table);
        grid->addWidget(rule, row++, 0, 1, 5);
        auto* date = new athlete::PlainButton(QString(), record.date, true, table);
        date->setObjectName(QStringLiteral("overview-recent-date-") + record.id);
        date->setFont(TextRoles::font(TextRole::body));
        grid->addWidget(date, row, 0, Qt::AlignLeft);
        grid->addWidget(homeCell(L(record.discipline), TextRole::body, table), row, 1);
        grid->addWidget(homeCell(duration(record.minutes), TextRole::figure, table), row, 2);
        const auto laps =
            std::count_if(record.laps.cbegin(), record.laps.cend(), &overviewCountsLap);
        auto* lapCount = homeCell(QString::number(laps), TextRole::figure, table);
        lapCount->setObjectName(QStringLiteral("overview-recent-laps-") + record.id);
        grid->addWidget(lapCount, row, 3);
        auto* open =
            new athlete::PlainButton(QStringLiteral("arrow.up.right"),
                                     L("All session details") + u' ' + record.date, false, table);
        open->setObjectName(QStringLiteral("overview-recent-open-") + record.id);
        grid->addWidget(open, row, 4);
        for (auto* button :
             {static_cast<QAbstractButton*>(date), static_cast<QAbstractButton*>(open)})
            connect(button, &QAbstractButton::clicked, this, [this, record] { present(record); });
        ++row;
    }
    recentBody->addWidget(table);
}

void AthleteHome::present(const Recording& record) {
    if (detailSheet())
        return;
    state->openRecord(record);
    sheet = new Sheet(this, QSize(480, 460), record.name);
    sheet->setObjectName(QStringLiteral("overview-session-sheet"));
    auto* content = sheet->content();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(20);
    auto* name = homeCell(record.name, TextRole::cardTitle, content);
    name->setObjectName(QStringLiteral("overview-session-name"));
    column->addWidget(name);
    column->addWidget(
        homeCell(record.date + QStringLiteral(" · ") + record.venue, TextRole::secondary, content));
    if (record.source && *record.source == u"simulation") {
        auto* notice = new Notice(L("This is a simulation record."), content);
        notice->setObjectName(QStringLiteral("overview-session-simulation"));
        column->addWidget(notice);
    }
    auto* scroll = new QScrollArea(content);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* laps = new QWidget;
    auto* list = new QVBoxLayout(laps);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    for (int i = 0; i < record.laps.size(); ++i) {
        auto* lapRow = new QWidget(laps);
        lapRow->setObjectName(QStringLiteral("overview-lap-") + QString::number(i + 1));
        auto* layout = new QHBoxLayout(lapRow);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addWidget(
            homeCell(L("Run") + u' ' + QString::number(i + 1), TextRole::body, lapRow));
        layout->addStretch(1);
        auto* value = homeCell(L(lapValue(record.laps.at(i))), TextRole::figure, lapRow);
        value->setObjectName(QStringLiteral("overview-lap-value"));
        layout->addWidget(value);
        list->addWidget(lapRow);
        list->addWidget(new Divider(laps));
    }
    list->addStretch(1);
    scroll->setWidget(laps);
    laps->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    auto* done = new LiquidButton(L("Done"), false, false, content);
    done->setObjectName(QStringLiteral("overview-session-done"));
    connect(done, &QAbstractButton::clicked, sheet, &Sheet::dismiss);
    column->addWidget(done, 0, Qt::AlignLeft);
    connect(sheet, &Sheet::dismissed, state, &AthleteHomeController::closeRecord);
    sheet->present();
}

void AthleteHome::renderReadout() {
    const auto& pointer = state->chartSelection();
    const auto nearest = pointer ? nearestDay(shownDays, *pointer) : std::nullopt;
    readout->setVisible(nearest.has_value());
    if (!nearest)
        return;
    const auto& day = shownDays.at(*nearest);
    readoutDate->setText(athlete::abbreviatedDay(day.date));
    readoutValue->setText(homeDayValue(day, state->now()));
}

} // namespace kestrin
