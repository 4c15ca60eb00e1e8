#include "insights/PerformanceComparisonView.h"

#include "client/Formats.h"
#include "design/ActivityIndicator.h"
#include "design/CaptionedControl.h"
#include "design/ChoicePicker.h"
#include "design/Disclosure.h"
#include "design/FocusKeeping.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/TextRole.h"
#include "federation/AppliedChoice.h"
#include "insights/RankingCards.h"
#include "insights/controller/PerformanceComparisonController.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QPointer>

#include <algorithm>

namespace kestrin {

namespace {

constexpr int comparisonPickerWidth = 230;
constexpr int comparisonFirstSeason = 2019;
// While pages stream in, the cards show a new page at most this often; the last page of a run
// always shows at once.
constexpr int comparisonCardPauseMs = 250;

const QStringList comparisonDisciplines = {QStringLiteral("All"), QStringLiteral("SL"),
                                           QStringLiteral("GS"), QStringLiteral("SG"),
                                           QStringLiteral("DH")};

PerformanceComparisonController::Filters comparisonFilters(const PerformanceScope& scope) {
    return {scope.season, scope.ageClass, scope.category, scope.athleteIds, scope.mode};
}

} // namespace

PerformanceComparisonView::PerformanceComparisonView(AppStore* store, PerformanceScope scope,
                                                     QWidget* parent)
    : QWidget(parent), store(store),
      state(new PerformanceComparisonController(store, comparisonFilters(scope), this)) {
    setObjectName(QStringLiteral("performance-comparison"));
    state->setDiscipline(scope.discipline);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::formSpacing);

    // Header: the heading beside the controls when both fit, else above them.
    heading = new QWidget;
    auto* headingColumn = new QVBoxLayout(heading);
    headingColumn->setContentsMargins(0, 0, 0, 0);
    headingColumn->setSpacing(Metrics::symbolSpacing);
    title = styled(new LText("Training and racing"), TextRole::title);
    title->setWordWrap(true);
    headingColumn->addWidget(title);
    seasonPicker = new ChoicePicker;
    seasonPicker->setObjectName(QStringLiteral("comparison-season"));
    seasonPicker->setMaximumWidth(comparisonPickerWidth);
    seasonBox = new CaptionedControl(L("Season"), seasonPicker);
    seasonBox->setMaximumWidth(comparisonPickerWidth);
    seasonBox->hide();
    headingColumn->addWidget(seasonBox);
    connect(seasonPicker, &ChoicePicker::chosen, this, [this](const QString& value) {
        bool ok = false;
        const int year = value.toInt(&ok);
        // The host passes the picked season in; until then the picker shows the screen's own.
        showApplied(seasonPicker, QString::number(state->filters().year));
        if (!ok || !onSeasonChange)
            return;
        // After the picker's own signal: the host may replace this screen.
        QMetaObject::invokeMethod(
            this,
            [this, year] {
                if (onSeasonChange)
                    onSeasonChange(year);
            },
            Qt::QueuedConnection);
    });
    subtitle = styled(new LText("Compare the same athletes across the selected season."),
                      TextRole::detail);
    subtitle->setWordWrap(true);
    headingColumn->addWidget(subtitle);

    controls = new QWidget;
    auto* controlRow = new QHBoxLayout(controls);
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->setSpacing(Metrics::tileSpacing);
    disciplinePicker = new ChoicePicker;
    disciplinePicker->setObjectName(QStringLiteral("comparison-discipline"));
    disciplineBox = new CaptionedControl(L("Discipline"), disciplinePicker);
    disciplineBox->setMaximumWidth(comparisonPickerWidth);
    disciplineBox->setMinimumWidth(160);
    controlRow->addWidget(disciplineBox, 0, Qt::AlignBottom);
    connect(disciplinePicker, &ChoicePicker::chosen, state,
            &PerformanceComparisonController::setDiscipline);
    refreshButton = new LiquidButton(QString(), LiquidButton::Compact);
    refreshButton->setSymbol(QStringLiteral("arrow.clockwise"));
    refreshButton->setObjectName(QStringLiteral("comparison-refresh"));
    refreshButton->setToolTip(L("Refresh comparison"));
    connect(refreshButton, &QAbstractButton::clicked, state,
            &PerformanceComparisonController::refresh);
    controlRow->addWidget(refreshButton, 0, Qt::AlignBottom);

    auto* headerBox = new QWidget;
    header = new QBoxLayout(QBoxLayout::LeftToRight, headerBox);
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(heading, 1);
    header->addWidget(controls, 0, Qt::AlignBottom);
    column->addWidget(headerBox);

    // Result area: the coverage and the cards, or the first load's progress. A widget of its
    // own, made before the error and its action: the parts made later stand in the widget tree
    // where they show, which is the order Tab takes.
    auto* results = new QWidget(this);
    results->setObjectName(QStringLiteral("comparison-results"));
    resultArea = new QVBoxLayout(results);
    resultArea->setContentsMargins(0, 0, 0, 0);
    resultArea->setSpacing(Metrics::formSpacing);
    column->addWidget(results);
    progress = new QWidget;
    progress->setObjectName(QStringLiteral("comparison-progress"));
    auto* progressRow = new QHBoxLayout(progress);
    progressRow->setContentsMargins(0, Metrics::pageSpacing, 0, Metrics::pageSpacing);
    progressRow->setSpacing(Metrics::captionSpacing);
    progressRow->addWidget(new ActivityIndicator(18));
    progressLabel = styled(new LText("Loading comparison…"), TextRole::detail);
    progressRow->addWidget(progressLabel, 1);
    progress->hide();
    resultArea->addWidget(progress);

    errorLabel = textLabel(QString(), TextRole::detail);
    errorLabel->setObjectName(QStringLiteral("performance-error"));
    errorLabel->hide();
    column->addWidget(errorLabel);

    actionButton = new LiquidButton(QString(), LiquidButton::Prominent | LiquidButton::Compact);
    actionButton->setObjectName(QStringLiteral("comparison-retry"));
    actionButton->hide();
    connect(actionButton, &QAbstractButton::clicked, state,
            &PerformanceComparisonController::retry);
    column->addWidget(actionButton, 0, Qt::AlignLeft);
    column->addStretch(1);

    cardPause.setSingleShot(true);
    cardPause.setInterval(comparisonCardPauseMs);
    connect(&cardPause, &QTimer::timeout, this, [this] {
        if (cardsStale)
            redrawResult(false);
    });
    connect(state, &PerformanceComparisonController::changed, this,
            &PerformanceComparisonView::refreshState);
    connect(store, &AppStore::languageChanged, this, &PerformanceComparisonView::retranslate);
    retranslate();
}

PerformanceComparisonView::~PerformanceComparisonView() = default;

void PerformanceComparisonView::setQuery(const QString& text) {
    if (text == query)
        return;
    query = text;
    redrawResult();
}

void PerformanceComparisonView::setOnSelect(std::function<void(const QString&)> handler) {
    onSelect = std::move(handler);
    redrawResult();
}

void PerformanceComparisonView::setSeason(int year) {
    state->setYear(year);
    showApplied(seasonPicker, QString::number(state->filters().year));
}

void PerformanceComparisonView::setOnSeasonChange(std::function<void(int)> handler) {
    onSeasonChange = std::move(handler);
    seasonBox->setVisible(bool(onSeasonChange));
    arrangeHeader();
}

void PerformanceComparisonView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    state->activate();
    arrangeHeader();
}

void PerformanceComparisonView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeHeader();
}

void PerformanceComparisonView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        retranslate();
}

void PerformanceComparisonView::arrangeHeader() {
    // The heading's texts unwrapped: a wrapping label would report whatever width it is given.
    int headingWidth = seasonBox->isVisibleTo(this) ? seasonBox->sizeHint().width() : 0;
    for (const QLabel* label : {title, subtitle})
        headingWidth =
            std::max(headingWidth, label->fontMetrics().horizontalAdvance(label->text()));
    const int needed = headingWidth + Metrics::groupSpacing + controls->sizeHint().width();
    const bool sideBySide = width() <= 0 || needed <= width();
    header->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Stacked, the heading stands off the controls as the controls stand off each other.
    header->setSpacing(sideBySide ? Metrics::groupSpacing : Metrics::tileSpacing);
    header->setAlignment(controls, sideBySide ? Qt::AlignBottom : Qt::AlignLeft);
}

void PerformanceComparisonView::fillSeasons() {
    const int current = season(dayString(QDateTime::currentDateTime()));
    QStringList values;
    QStringList shown;
    for (int year = current; year >= comparisonFirstSeason; --year) {
        values.append(QString::number(year));
        shown.append(teamSeasonLabel(year));
    }
    seasonPicker->setOptions(values, shown);
    showApplied(seasonPicker, QString::number(state->filters().year));
}

void PerformanceComparisonView::retranslate() {
    static_cast<CaptionedControl*>(seasonBox)->setCaption(L("Season"));
    static_cast<CaptionedControl*>(disciplineBox)->setCaption(L("Discipline"));
    QStringList shown = comparisonDisciplines;
    shown[0] = L("All disciplines");
    disciplinePicker->setOptions(comparisonDisciplines, shown);
    disciplinePicker->setValue(state->discipline());
    fillSeasons();
    refreshButton->setAccessibleName(L("Refresh comparison"));
    refreshButton->setToolTip(L("Refresh comparison"));
    refreshState();
    redrawResult();
    arrangeHeader();
}

void PerformanceComparisonView::refreshState() {
    disciplinePicker->setValue(state->discipline());
    // The keyboard on "Refresh" waits beside it while the comparison loads, and comes back.
    setPartBusy(refreshButton, state->loading());
    const bool hasResult = state->result().has_value();
    progress->setVisible(!hasResult && state->loading());

    const QString error = state->error();
    errorLabel->setText(L(error));
    errorLabel->setAccessibleName(errorLabel->text());
    errorLabel->setVisible(!error.isEmpty());

    const bool offersAction = state->offersContinue() || state->offersRetry();
    actionButton->setLabel((state->pendingPath() ? L("Continue loading") : L("Retry")));
    actionButton->setVisible(offersAction);

    if (state->resultSerial() != drawnSerial) {
        // Pages may follow each other fast; the cards follow at a steady pace while loading.
        if (!state->loading() || !cardPause.isActive())
            redrawResult(false);
        else
            cardsStale = true;
    } else if (coverage) {
        // The loading indicator of the coverage row follows the run.
        if (auto* spinner = coverage->findChild<ActivityIndicator*>())
            spinner->setVisible(state->loading());
    }
}

QWidget* PerformanceComparisonView::buildCoverage() {
    const auto& page = *state->result();
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("comparison-coverage"));
    block->setProperty("warnings", page.coverage.warnings);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Metrics::captionSpacing);

    auto* row = new QHBoxLayout;
    row->setSpacing(Metrics::captionSpacing);
    // Made inside the block: shown without a parent, it would open as a window of its own and
    // close any list the user has open.
    auto* spinner = new ActivityIndicator(12, block);
    spinner->setVisible(state->loading());
    row->addWidget(spinner);
    auto* status = styled(new QLabel((page.coverage.complete() ? L("Available records loaded")
                                                               : L("Partial race coverage"))),
                          TextRole::caption);
    status->setObjectName(QStringLiteral("comparison-coverage-status"));
    row->addWidget(status);
    auto* counts = styled(new QLabel(QString::number(page.coverage.loadedAthletes) + u'/' +
                                     QString::number(page.coverage.totalAthletes)),
                          TextRole::caption);
    counts->setObjectName(QStringLiteral("comparison-coverage-counts"));
    row->addWidget(counts);
    row->addStretch(1);
    layout->addLayout(row);

    if (!page.coverage.warnings.isEmpty()) {
        auto* warnings = new Disclosure(L("Data coverage"), block, TextRole::caption);
        warnings->setObjectName(QStringLiteral("comparison-warnings")); // header: "…-toggle"
        warnings->body()->setContentsMargins(0, Metrics::symbolSpacing, 0, 0);
        warnings->body()->setSpacing(Metrics::symbolSpacing);
        for (const QString& warning : page.coverage.warnings)
            warnings->body()->addWidget(textLabel(L(warning), TextRole::caption));
        layout->addWidget(warnings);
    }
    return block;
}

void PerformanceComparisonView::redrawResult(bool rebuild) {
    cardsStale = false;
    drawnSerial = state->resultSerial();
    // New parts give the keyboard back at the same place: a name of the old cards, the warnings'
    // toggle of the old coverage.
    const FocusPlace focus = FocusPlace::of(this);
    if (!rebuild && state->result() && shownCards && coverage &&
        shownCards->replace(*state->result())) {
        const auto& page = *state->result();
        auto* status = coverage->findChild<QLabel*>(QStringLiteral("comparison-coverage-status"));
        auto* counts = coverage->findChild<QLabel*>(QStringLiteral("comparison-coverage-counts"));
        if (coverage->property("warnings").toStringList() == page.coverage.warnings && status &&
            counts) {
            // Only the figures moved on: no new block, so no new layout of the whole screen.
            status->setText(page.coverage.complete() ? L("Available records loaded")
                                                     : L("Partial race coverage"));
            counts->setText(QString::number(page.coverage.loadedAthletes) + u'/' +
                            QString::number(page.coverage.totalAthletes));
            if (auto* spinner = coverage->findChild<ActivityIndicator*>())
                spinner->setVisible(state->loading());
        } else {
            auto* fresh = buildCoverage();
            delete resultArea->replaceWidget(coverage, fresh); // the old item is ours
            retireWidget(coverage);
            coverage = fresh;
            coverage->stackUnder(shownCards); // before the cards in the tree, as on the screen
            coverage->show();                 // at once, not when the layout gets round to it
        }
        // A new coverage block or new rows join the focus chain at its end.
        orderFocus(this);
        focus.restore(this);
        if (state->loading())
            cardPause.start();
        return;
    }
    // Taken out of the screen at once, deleted later: a name button of the old cards may be
    // what called us.
    for (QWidget* old : {coverage, static_cast<QWidget*>(shownCards)}) {
        if (!old)
            continue;
        resultArea->removeWidget(old);
        retireWidget(old);
    }
    coverage = nullptr;
    shownCards = nullptr;
    progress->setVisible(!state->result() && state->loading());
    if (!state->result()) {
        focus.restore(this);
        return;
    }
    coverage = buildCoverage();
    resultArea->addWidget(coverage);
    // A name hands its athlete to the host after the button's own signal: the host may replace
    // this screen.
    std::function<void(const QString&)> select;
    if (onSelect) {
        select = [self = QPointer<PerformanceComparisonView>(this)](const QString& id) {
            QMetaObject::invokeMethod(
                self,
                [self, id] {
                    if (self && self->onSelect)
                        self->onSelect(id);
                },
                Qt::QueuedConnection);
        };
    }
    shownCards = new PerformanceRankingCards(*state->result(), query, select);
    resultArea->addWidget(shownCards);
    // At once, not when the layout gets round to it.
    coverage->show();
    shownCards->show();
    // Parts made now join the window's focus chain at its end: Tab takes them where they show,
    // before "Retry" beneath them.
    orderFocus(this);
    focus.restore(this);
    if (state->loading())
        cardPause.start();
}

} // namespace kestrin
