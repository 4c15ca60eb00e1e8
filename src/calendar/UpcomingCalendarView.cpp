#include "calendar/UpcomingCalendarView.h"

#include "calendar/controller/PersonalCalendarController.h"
#include "calendar/controller/UpcomingCalendarController.h"
#include "client/DateFormats.h"
#include "design/Decorative.h"
#include "design/LText.h"
#include "design/Layouts.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

constexpr int upcomingCardSymbolSide = 22;

// The time of a row: an all-day event's day, else its start with the time.
QString upcomingRowTime(const PersonalEvent& event, const QLocale& locale) {
    if (event.allDay)
        return shownDay(event.startsAt, locale);
    // A session's mirror at its team's clock, as its plan reads everywhere.
    const auto zone = event.ownZone();
    return zone ? dateAndTimeIn(event.start(), *zone, locale) : dateAndTime(event.start(), locale);
}

} // namespace

UpcomingCalendarView::UpcomingCalendarView(AppStore* store, QWidget* parent)
    : Glass(parent), store(store), state(new UpcomingCalendarController(store, this)) {
    setObjectName(QStringLiteral("UpcomingCalendarView"));
    column()->setSpacing(Metrics::tileSpacing);

    auto* header = new QHBoxLayout;
    header->setSpacing(Metrics::rowSpacing);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(SymbolIcon::pixmap(QStringLiteral("calendar"), Palette::ink,
                                         upcomingCardSymbolSide, devicePixelRatioF()));
    hideFromAccessibility(symbol);
    header->addWidget(symbol);
    header->addWidget(styled(new LText("Coming up", this), TextRole::groupTitle));
    header->addStretch(1);
    openButton = new LiquidButton(QString(), this);
    openButton->setSymbol(QStringLiteral("arrow.up.right"));
    openButton->setObjectName(QStringLiteral("upcoming-open-calendar"));
    header->addWidget(openButton);
    column()->addLayout(header);

    errorLine = styled(new LText("Your calendar could not be loaded. Open it to retry.", this),
                       TextRole::secondary);
    errorLine->setObjectName(QStringLiteral("upcoming-error"));
    errorLine->setWordWrap(true);
    column()->addWidget(errorLine);
    emptyLine = styled(
        new LText("No upcoming events. Add an event or import your competition calendar.", this),
        TextRole::secondary);
    emptyLine->setObjectName(QStringLiteral("upcoming-empty"));
    emptyLine->setWordWrap(true);
    column()->addWidget(emptyLine);
    rows = new QWidget(this);
    rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(Metrics::tileSpacing);
    column()->addWidget(rows);

    connect(openButton, &QAbstractButton::clicked, this, [this] {
        if (this->store)
            this->store->setSelection(QStringLiteral("Calendar"));
    });
    connect(state, &UpcomingCalendarController::changed, this, &UpcomingCalendarView::refresh);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &UpcomingCalendarView::refresh);
    refresh();
}

void UpcomingCalendarView::showEvent(QShowEvent* event) {
    Glass::showEvent(event);
    state->start();
}

void UpcomingCalendarView::changeEvent(QEvent* event) {
    Glass::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        refresh();
}

void UpcomingCalendarView::refresh() {
    openButton->setLabel(L("Open calendar"));
    const bool failed = state->failed();
    const auto& events = state->events();
    errorLine->setVisible(failed);
    emptyLine->setVisible(!failed && events.isEmpty());
    rows->setVisible(!failed && !events.isEmpty());
    clearLayout(rowsLayout);
    for (const auto& event : events) {
        auto* row = new QWidget(rows);
        row->setObjectName(QStringLiteral("upcoming-event-") + event.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = textLabel(event.title, TextRole::heading, row);
        title->setObjectName(QStringLiteral("upcoming-event-title"));
        texts->addWidget(title);
        texts->addWidget(textLabel(event.location, TextRole::secondary, row));
        line->addLayout(texts, 1);
        auto* time = textLabel(upcomingRowTime(event, locale()), TextRole::secondary, row);
        time->setObjectName(QStringLiteral("upcoming-event-time"));
        time->setWordWrap(false);
        line->addWidget(time, 0, Qt::AlignVCenter);
        rowsLayout->addWidget(row);
    }
}

} // namespace kestrin
