#include "calendar/CalendarDayRow.h"

#include "calendar/CalendarWidgets.h"
#include "calendar/controller/PersonalCalendarController.h"
#include "client/TextKey.h"
#include "design/Divider.h"
#include "design/Eyebrow.h"
#include "design/FocusKeeping.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

std::optional<QColor> dayRowKindColour(const QString& kind) {
    if (kind == u"competition")
        return Palette::calendarRaceGreen;
    if (kind == u"training")
        return Palette::calendarTrainingPurple;
    return std::nullopt;
}

void tintDayRowText(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, colour);
    label->setPalette(palette);
}

// A line of the row that shows `text`, hidden while it is empty.
void showDayRowLine(QLabel* line, const QString& text) {
    setCalendarText(line, text);
    line->setVisible(!text.isEmpty());
}

} // namespace

CalendarDayRow::CalendarDayRow(int room, QWidget* parent) : QWidget(parent), room(room) {
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(Metrics::rowSpacing);
    kind = new Eyebrow(QString(), this);
    lines->addWidget(kind);
    title = calendarText(QString(), TextRole::heading, this);
    title->setObjectName(QStringLiteral("calendar-event-title"));
    lines->addWidget(title);
    time = calendarText(QString(), TextRole::secondary, this);
    time->setObjectName(QStringLiteral("calendar-event-time"));
    lines->addWidget(time);
    location = calendarText(QString(), TextRole::body, this);
    location->setObjectName(QStringLiteral("calendar-event-location"));
    lines->addWidget(location);
    notes = calendarText(QString(), TextRole::body, this);
    notes->setObjectName(QStringLiteral("calendar-event-notes"));
    lines->addWidget(notes);
    reminders = calendarText(QString(), TextRole::message, this);
    reminders->setObjectName(QStringLiteral("calendar-event-reminders"));
    lines->addWidget(reminders);
    source = calendarText(QString(), TextRole::caption, this);
    source->setObjectName(QStringLiteral("calendar-event-source"));
    lines->addWidget(source);

    // The buttons in their order: made once, placed on as many lines as they need.
    const auto action = [this](const char* name, bool destructive = false) {
        auto* button = destructive
                           ? LiquidButton::destructive(QString(), LiquidButton::Compact, this)
                           : new LiquidButton(QString(), LiquidButton::Compact, this);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    schedule = action("calendar-event-schedule");
    own = action("calendar-event-my-reminders");
    edit = action("calendar-event-edit");
    remove = action("calendar-event-delete", true);
    device = action("calendar-event-export");
    actions = new QVBoxLayout;
    actions->setSpacing(Metrics::rowSpacing);
    lines->addLayout(actions);
    lines->addWidget(new Divider(this));

    // Each button acts on the event the row shows when it is pressed.
    connect(schedule, &QAbstractButton::clicked, this, &CalendarDayRow::scheduleRequested);
    connect(own, &QAbstractButton::clicked, this, [this] { Q_EMIT remindersRequested(shown); });
    connect(edit, &QAbstractButton::clicked, this, [this] { Q_EMIT editRequested(shown); });
    connect(remove, &QAbstractButton::clicked, this, [this] { Q_EMIT removeRequested(shown); });
    connect(device, &QAbstractButton::clicked, this, [this] { Q_EMIT exportRequested(shown); });
}

void CalendarDayRow::present(const PersonalEvent& event, const QLocale& locale) {
    const QString language = AppLanguage::selection().code();
    if (presented && event == shown && language == shownLanguage && locale == shownLocale)
        return;
    const bool retitled =
        !presented || event.title != shown.title ||
        event.trainingSessionId.has_value() != shown.trainingSessionId.has_value() ||
        language != shownLanguage;
    presented = true;
    shown = event;
    shownLanguage = language;
    shownLocale = locale;
    setObjectName(QStringLiteral("calendar-row-") + event.id);
    // The row is the item of its event: the keyboard in it follows the event.
    setFocusItem(this, event.id);

    kind->setSource(L(event.kind));
    setCalendarText(title, event.title);
    const auto colour = dayRowKindColour(event.kind);
    tintDayRowText(title, colour.value_or(TextRoles::colour(TextRole::heading)));
    setCalendarText(time, calendarTimeLine(event, locale));
    showDayRowLine(location, event.location);
    showDayRowLine(notes, event.notes);
    showDayRowLine(reminders, calendarReminderLine(event));
    showDayRowLine(source, calendarSourceLine(event));

    const bool mirror = event.trainingSessionId.has_value();
    const bool readOnly = event.readOnly.value_or(false);
    schedule->setVisible(mirror);
    for (auto* button : {own, edit, remove})
        button->setVisible(!mirror);
    edit->setEnabled(!readOnly);
    setPartBusy(remove, removing, !readOnly);
    if (retitled) {
        nameAction(schedule, LKey("View training sessions"));
        nameAction(own, LKey("My reminders"));
        nameAction(edit, LKey("Edit"));
        nameAction(remove, LKey("Delete"));
        nameAction(device, LKey("Add to device calendar"));
        placeActions();
    }
}

void CalendarDayRow::setRemoving(bool value) {
    if (removing == value)
        return;
    removing = value;
    setPartBusy(remove, removing, !shown.readOnly.value_or(false));
}

void CalendarDayRow::retire() {
    // Qt would hand the keyboard in it to the next control; the kit gives it to a neighbour.
    hideWithoutHandingFocus(this);
    setObjectName(QStringLiteral("calendar-spare-row"));
    presented = false;
    shown = PersonalEvent();
}

void CalendarDayRow::nameAction(LiquidButton* button, const char* label) {
    const QString text = L(QString::fromUtf8(label));
    button->setLabel(text);
    // Every row has these buttons: each is read out with its event.
    button->setAccessibleName(text + QStringLiteral(" · ") + shown.title);
}

void CalendarDayRow::placeActions() {
    QList<LiquidButton*> wanted;
    for (auto* button : {schedule, own, edit, remove, device}) {
        if (!button->isHidden())
            wanted.append(button);
    }
    // The buttons in their order, on as many lines as the narrow panel needs.
    QList<QList<LiquidButton*>> rowsOfButtons;
    int used = 0;
    for (auto* button : std::as_const(wanted)) {
        const int width = button->sizeHint().width();
        if (rowsOfButtons.isEmpty() || used + Metrics::symbolSpacing + width > room) {
            rowsOfButtons.append(QList<LiquidButton*>());
            used = -Metrics::symbolSpacing;
        }
        rowsOfButtons.last().append(button);
        used += Metrics::symbolSpacing + width;
    }
    // Placed again only when the lines differ (a language switch may move a button to the next).
    if (rowsOfButtons == placed)
        return;
    while (QLayoutItem* item = actions->takeAt(0)) {
        if (QLayout* line = item->layout()) {
            while (QLayoutItem* inner = line->takeAt(0))
                delete inner; // the buttons stay children of the row
        }
        delete item;
    }
    for (const auto& buttons : std::as_const(rowsOfButtons)) {
        auto* line = new QHBoxLayout;
        line->setSpacing(Metrics::symbolSpacing);
        for (auto* button : buttons)
            line->addWidget(button);
        line->addStretch(1);
        actions->addLayout(line);
    }
    placed = rowsOfButtons;
}

} // namespace kestrin
