/*
 * Builds the review stage of the import sheet: the summary and warnings, the destination (scope,
 * recipients and time zone), the reminder check boxes, search and date filters with selection
 * buttons, a page of row cards with paging and "Add a missing race", and the confirmation with the
 * import button. The controller holds all the state. Controls write to it through their signals,
 * and refresh reads it back into them. The refreshing flag is set during refresh, so values it
 * puts into fields and pickers are not sent back as user edits. Cards, warning notices and member
 * boxes are rebuilt only when their lists change, and cards are kept by row id across refreshes.
 */
#include "calendar/CalendarImportReviewStage.h"

#include "calendar/CalendarImportCard.h"
#include "calendar/CalendarWidgets.h"
#include "calendar/controller/CalendarImportController.h"
#include "design/ChoicePicker.h"
#include "design/Field.h"
#include "design/FocusKeeping.h"
#include "design/Glass.h"
#include "design/Layouts.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/TextRole.h"
#include "design/TimeZonePicker.h"
#include "design/TitledControl.h"
#include "state/AppLanguage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrin {

// scroll is the area the stage is laid out in: paging scrolls it to the cards, and "Add a missing
// race" brings the new card into view. The builders run in the order the parts appear, and
// retranslate fills the texts they leave empty.
CalendarImportReviewStage::CalendarImportReviewStage(CalendarImportController* model,
                                                     QScrollArea* scroll, QWidget* parent)
    : QWidget(parent), model(model), scroll(scroll) {
    setObjectName(QStringLiteral("import-review-stage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::formSpacing);
    buildSummary(column);
    buildDestination(column);
    buildReminders(column);
    buildFilters(column);
    buildPage(column);
    buildConfirmation(column);
    retranslate();
}

// Every field made here forwards the user's edits to set, but drops the valueChanged that refresh
// causes when it puts the model's value back, which the refreshing flag marks.
Field* CalendarImportReviewStage::addField(const QString& name,
                                           std::function<void(const QString&)> set) {
    auto* field = new Field(QString(), false, this);
    field->setObjectName(name);
    connect(field, &Field::valueChanged, this, [this, set = std::move(set)](const QString& value) {
        if (!refreshing)
            set(value);
    });
    return field;
}

void CalendarImportReviewStage::buildSummary(QVBoxLayout* column) {
    auto* summary = new QHBoxLayout;
    summary->setSpacing(Metrics::controlSpacing);
    sourceName = calendarText(QString(), TextRole::heading, this);
    sourceName->setObjectName(QStringLiteral("import-source-name"));
    summary->addWidget(sourceName, 1);
    selectionCount = styled(new QLabel(this), TextRole::secondary);
    selectionCount->setObjectName(QStringLiteral("import-selection-count"));
    summary->addWidget(selectionCount);
    discardButton = new LiquidButton(QString(), LiquidButton::Compact, this);
    discardButton->setObjectName(QStringLiteral("import-discard"));
    // Ignored while the model reports busy; refresh also marks the button busy then.
    connect(discardButton, &QAbstractButton::clicked, this, [this] {
        if (!model->busy())
            model->discardPreview();
    });
    summary->addWidget(discardButton);
    column->addLayout(summary);

    warningsBox = new QWidget(this);
    warningsBox->setObjectName(QStringLiteral("import-warnings"));
    warningsList = new QVBoxLayout(warningsBox);
    warningsList->setContentsMargins(0, 0, 0, 0);
    warningsList->setSpacing(Metrics::controlSpacing);
    column->addWidget(warningsBox);
}

void CalendarImportReviewStage::buildDestination(QVBoxLayout* column) {
    scopePicker = new ChoicePicker(this);
    scopePicker->setObjectName(QStringLiteral("import-scope"));
    // The refreshing guard keeps the options and value set by refresh or refreshScope from being
    // written back as the user's choice.
    connect(scopePicker, &ChoicePicker::chosen, this, [this](const QString& value) {
        if (!refreshing)
            model->setScope(value);
    });
    scopeRow = new TitledControl(QString(), scopePicker, this, TextRole::body);
    column->addWidget(scopeRow);

    recipientsBox = new QWidget(this);
    recipientsBox->setObjectName(QStringLiteral("import-recipients"));
    auto* recipients = new QVBoxLayout(recipientsBox);
    recipients->setContentsMargins(0, 0, 0, 0);
    recipients->setSpacing(Metrics::controlSpacing);
    recipientsHeading = styled(new QLabel(recipientsBox), TextRole::heading);
    recipientsHeading->setWordWrap(true);
    recipients->addWidget(recipientsHeading);
    allMembersButton = new LiquidButton(QString(), LiquidButton::Compact, recipientsBox);
    allMembersButton->setObjectName(QStringLiteral("import-all-members"));
    // These buttons go straight to the controller, because only a click produces their signal,
    // never refresh.
    connect(allMembersButton, &QAbstractButton::clicked, model,
            &CalendarImportController::selectAllRecipients);
    recipients->addWidget(allMembersButton, 0, Qt::AlignLeft);
    membersList = new QVBoxLayout;
    membersList->setSpacing(Metrics::symbolSpacing);
    recipients->addLayout(membersList);
    column->addWidget(recipientsBox);

    zonePicker = new TimeZonePicker(this);
    zonePicker->setObjectName(QStringLiteral("import-review-zone"));
    connect(zonePicker, &ChoicePicker::chosen, this, [this](const QString& value) {
        if (!refreshing)
            model->setZone(value);
    });
    zoneRow = new TitledControl(QString(), zonePicker, this, TextRole::body);
    column->addWidget(zoneRow);
}

void CalendarImportReviewStage::buildReminders(QVBoxLayout* column) {
    auto* reminders = new Glass(this);
    reminders->setObjectName(QStringLiteral("import-reminders"));
    reminders->column()->setSpacing(Metrics::controlSpacing);
    remindersHeading = styled(new QLabel(reminders), TextRole::heading);
    reminders->column()->addWidget(remindersHeading);
    // There is one box per offered reminder value, in that list's order, kept in reminderBoxes by
    // minutes so that refresh and retranslate can find each one.
    for (const qint64 minutes : calendarImportReminderChoices) {
        auto* box = calendarCheckBox(reminders, QStringLiteral("import-reminder-%1").arg(minutes));
        connect(box, &QCheckBox::toggled, this,
                [this, minutes](bool on) { model->setReminder(minutes, on); });
        reminderBoxes.insert(minutes, box);
        reminders->column()->addWidget(box);
    }
    remindersHint = textLabel(QString(), TextRole::caption, reminders);
    reminders->column()->addWidget(remindersHint);
    column->addWidget(reminders);
}

void CalendarImportReviewStage::buildFilters(QVBoxLayout* column) {
    filterHint = textLabel(QString(), TextRole::detail, this);
    column->addWidget(filterHint);
    // Search and both dates go through addField, so refresh putting their values back does not set
    // them a second time.
    searchField = addField(QStringLiteral("import-search"),
                           [this](const QString& value) { model->setSearch(value); });
    column->addWidget(searchField);
    auto* dates = new QHBoxLayout;
    dates->setSpacing(Metrics::controlSpacing);
    fromField = addField(QStringLiteral("import-from"),
                         [this](const QString& value) { model->setDateFrom(value); });
    toField = addField(QStringLiteral("import-to"),
                       [this](const QString& value) { model->setDateTo(value); });
    dates->addWidget(fromField, 1);
    dates->addWidget(toField, 1);
    column->addLayout(dates);

    auto* selection = new QHBoxLayout;
    selection->setSpacing(Metrics::controlSpacing);
    allMatchingButton = new LiquidButton(QString(), LiquidButton::Compact, this);
    allMatchingButton->setObjectName(QStringLiteral("import-all-matching"));
    connect(allMatchingButton, &QAbstractButton::clicked, model,
            &CalendarImportController::selectAllMatching);
    selection->addWidget(allMatchingButton);
    clearButton = new LiquidButton(QString(), LiquidButton::Compact, this);
    clearButton->setObjectName(QStringLiteral("import-clear-selection"));
    connect(clearButton, &QAbstractButton::clicked, model,
            &CalendarImportController::clearSelection);
    selection->addWidget(clearButton);
    selection->addStretch(1);
    column->addLayout(selection);
}

void CalendarImportReviewStage::buildPage(QVBoxLayout* column) {
    // The page: its cards, the paging row and "Add a missing race", one part, so that the
    // keyboard on the last card that goes stays on the page.
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("import-page"));
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(Metrics::formSpacing);
    // cardsBox holds only the cards; refreshCards keeps cards and cardsList in the same order.
    cardsBox = new QWidget(page);
    cardsBox->setObjectName(QStringLiteral("import-rows"));
    cardsList = new QVBoxLayout(cardsBox);
    cardsList->setContentsMargins(0, 0, 0, 0);
    cardsList->setSpacing(Metrics::controlSpacing);
    pageColumn->addWidget(cardsBox);

    auto* paging = new QHBoxLayout;
    previousButton = new LiquidButton(QString(), LiquidButton::Compact, page);
    previousButton->setObjectName(QStringLiteral("import-previous"));
    paging->addWidget(previousButton);
    paging->addStretch(1);
    pagingLabel = styled(new QLabel(page), TextRole::detail);
    pagingLabel->setObjectName(QStringLiteral("import-paging"));
    paging->addWidget(pagingLabel);
    paging->addStretch(1);
    nextButton = new LiquidButton(QString(), LiquidButton::Compact, page);
    nextButton->setObjectName(QStringLiteral("import-next"));
    paging->addWidget(nextButton);
    pageColumn->addLayout(paging);
    // A new page starts at its first card.
    const auto toCards = [this] {
        // Maps the top of cardsBox into the scrolled widget's coordinates, so cardsBox must sit
        // inside it; a box 640 pixels down sets the bar to 640, which the bar clamps to its range.
        scroll->verticalScrollBar()->setValue(cardsBox->mapTo(scroll->widget(), QPoint()).y());
    };
    connect(previousButton, &QAbstractButton::clicked, this, [this, toCards] {
        // The model turns the page before the scroll, so the view lands on the top of the cards as
        // they now stand.
        model->previousPage();
        toCards();
    });
    connect(nextButton, &QAbstractButton::clicked, this, [this, toCards] {
        model->nextPage();
        toCards();
    });

    addButton = new LiquidButton(QString(), LiquidButton::Compact, page);
    addButton->setObjectName(QStringLiteral("import-add-row"));
    addButton->setSymbol(QStringLiteral("plus"));
    connect(addButton, &QAbstractButton::clicked, this, [this] {
        model->addRow();
        // The new row is the last card of its page, once the page is laid out.
        QTimer::singleShot(0, this, [this] {
            if (!cards.isEmpty())
                scroll->ensureWidgetVisible(cards.last());
        });
    });
    pageColumn->addWidget(addButton, 0, Qt::AlignLeft);
    column->addWidget(page);
}

void CalendarImportReviewStage::buildConfirmation(QVBoxLayout* column) {
    reviewedBox = calendarCheckBox(this, QStringLiteral("import-reviewed"));
    // Wired to the model with no refreshing guard, because refresh sets the box under a
    // QSignalBlocker instead.
    connect(reviewedBox, &QCheckBox::toggled, model, &CalendarImportController::setReviewed);
    column->addWidget(reviewedBox);

    importButton = new LiquidButton(QString(), LiquidButton::Prominent, this);
    importButton->setObjectName(QStringLiteral("import-commit"));
    importButton->setSymbol(QStringLiteral("checkmark"));
    connect(importButton, &QAbstractButton::clicked, this, [this] {
        // Commits only if the model allows it at the moment of the click.
        if (model->canCommit())
            model->commit();
    });
    column->addWidget(importButton, 0, Qt::AlignLeft);
}

void CalendarImportReviewStage::retranslate() {
    discardButton->setLabel(L("Choose another file"));
    scopeRow->setTitle(L("Add events to"));
    recipientsHeading->setText(L("Team members who will see these events"));
    allMembersButton->setLabel(L("Select all members"));
    zoneRow->setTitle(L("Time zone"));
    remindersHeading->setText(L("Reminders for imported events"));
    remindersHint->setText(L("All-day reminders use midnight in the selected time zone. Device "
                             "notification permissions apply."));
    filterHint->setText(
        L("Import a full season: up to 1,000 races. Search by discipline, category, race or "
          "location, then select the events you need. Filters do not change your selection."));
    searchField->setLabel(L("Search races"));
    fromField->setLabel(L("From date · YYYY-MM-DD"));
    toField->setLabel(L("To date · YYYY-MM-DD"));
    allMatchingButton->setLabel(L("Select all matching events"));
    clearButton->setLabel(L("Clear selection"));
    previousButton->setLabel(L("Previous"));
    nextButton->setLabel(L("Next"));
    addButton->setLabel(L("Add a missing race"));
    setCalendarCheckBox(reviewedBox,
                        L("I checked the selected race names, dates, locations and recipients "
                          "against the document."),
                        model->reviewed());
    // Labels and checks come from the model, so each reminder's text shows in the new language.
    for (auto it = reminderBoxes.cbegin(); it != reminderBoxes.cend(); ++it)
        setCalendarCheckBox(it.value(), model->reminderLabel(it.key()),
                            model->reminders().contains(it.key()));
    // shownWarnings stays empty until the first refreshWarnings, so before that nothing is
    // retranslated here; after it, each notice is translated again from its kept text.
    for (qsizetype i = 0; shownWarnings && i < warningNotices.size(); ++i)
        warningNotices.at(i)->setText(calendarBreakable(L(shownWarnings->value(i))));
    for (auto* card : std::as_const(cards))
        card->retranslate();
    // The scope names, the paging text and the import label belong to a preview; without one they
    // keep their texts.
    if (model->preview()) {
        refreshScope();
        pagingLabel->setText(model->pagingText());
        importButton->setLabel(model->busy() ? L("Importing…") : L("Import selected events"));
    }
}

void CalendarImportReviewStage::refresh() {
    refreshing = true;
    // With a preview, every part is brought in line with the model; without one, only the cards
    // that are left, if any, are removed.
    if (model->preview()) {
        const bool busy = model->busy();
        setCalendarText(sourceName, model->preview()->sourceName);
        selectionCount->setText(model->selectionCountText());
        // The keyboard on a button that waits for the work waits beside it, and comes back.
        setPartBusy(discardButton, busy);
        refreshWarnings();
        refreshScope();
        refreshRecipients();
        // Set under the refreshing flag like the fields, so any chosen signal this raises is not
        // sent back to the model.
        zonePicker->setZone(model->zone());
        for (auto it = reminderBoxes.cbegin(); it != reminderBoxes.cend(); ++it)
            setCalendarCheckBox(it.value(), model->reminderLabel(it.key()),
                                model->reminders().contains(it.key()));
        searchField->setValue(model->search());
        fromField->setValue(model->dateFrom());
        toField->setValue(model->dateTo());
        refreshCards();
        previousButton->setEnabled(model->canGoToPreviousPage());
        nextButton->setEnabled(model->canGoToNextPage());
        pagingLabel->setText(model->pagingText());
        {
            // Blocked so that putting the model's value in the box does not call setReviewed back.
            const QSignalBlocker quiet(reviewedBox);
            reviewedBox->setChecked(model->reviewed());
        }
        importButton->setLabel(busy ? L("Importing…") : L("Import selected events"));
        setPartBusy(importButton, busy, model->canCommit());
    } else if (!cards.isEmpty()) {
        refreshCards(); // no rows: the cards go
    }
    refreshing = false;
}

void CalendarImportReviewStage::refreshWarnings() {
    const auto& warnings = model->preview()->warnings;
    // The first call always builds, because an empty optional differs from any list, even an empty
    // one; after that, notices are rebuilt only when the texts change.
    if (shownWarnings == warnings)
        return;
    shownWarnings = warnings;
    clearLayout(warningsList);
    warningNotices.clear();
    for (const auto& warning : warnings) {
        auto* notice = new Notice(calendarBreakable(L(warning)), warningsBox);
        warningNotices.append(notice);
        warningsList->addWidget(notice);
    }
    // Hidden when the preview has no warnings, so the box takes no room in the column.
    warningsBox->setVisible(!warnings.isEmpty());
}

void CalendarImportReviewStage::refreshScope() {
    // personal is always offered, and team only when the context has a team. If the model's scope
    // is not among the options, for example team with no team in the context, no choice is shown
    // as current.
    QStringList values{QStringLiteral("personal")};
    QStringList shown{L("My personal calendar")};
    if (model->context() && model->context()->team) {
        values << QStringLiteral("team");
        shown << model->teamChoiceText(*model->context()->team);
    }
    // The flag is saved and restored rather than cleared, because this runs both inside refresh
    // and from retranslate; either way, any chosen signal raised while the picker is reset is not
    // sent to the model.
    const bool quiet = refreshing;
    refreshing = true;
    scopePicker->setOptions(values, shown);
    if (scopePicker->findData(model->scope()) >= 0)
        scopePicker->setValue(model->scope());
    else
        scopePicker->setCurrentIndex(-1);
    refreshing = quiet;
}

void CalendarImportReviewStage::refreshRecipients() {
    // Recipients show only for the team scope and only when a context is loaded; otherwise the box
    // is hidden and left as it was.
    const bool shown = model->scope() == u"team" && model->context().has_value();
    recipientsBox->setVisible(shown);
    if (!shown)
        return;
    const auto& members = model->context()->members;
    // Boxes are rebuilt only when the member list changes; their labels and checks are set from
    // the model on every call below.
    if (shownMembers != members) {
        // Each box is the item of its member: the kit keeps the keyboard on the same member's
        // box, else on a neighbour's, else on "Select all members".
        shownMembers = members;
        memberBoxes.clear();
        clearLayout(membersList);
        QList<QWidget*> boxes;
        for (const auto& member : members) {
            auto* box =
                calendarCheckBox(recipientsBox, QStringLiteral("import-member-") + member.id);
            setFocusItem(box, member.id);
            const QString id = member.id;
            connect(box, &QCheckBox::toggled, this,
                    [this, id](bool on) { model->setRecipient(id, on); });
            membersList->addWidget(box);
            // Shown now, since recipientsBox is visible here, so that the focus can come to the
            // box.
            box->show();
            memberBoxes.insert(member.id, box);
            boxes.append(box);
        }
        orderCalendarTabs(allMembersButton, boxes);
    }
    for (const auto& member : members) {
        // value() gives nullptr for an id with no box, and such a member is skipped.
        if (auto* box = memberBoxes.value(member.id))
            setCalendarCheckBox(box, model->memberLabel(member),
                                model->recipients().contains(member.id));
    }
}

void CalendarImportReviewStage::refreshCards() {
    // Each card is the item of its row: the kit gives the keyboard of a card that goes (its row
    // edited out of the search, or off the page) to a neighbour, else to the page's controls.
    const QList<qsizetype> shown = model->shownRows();
    QList<quint64> ids;
    for (const qsizetype index : shown)
        ids.append(model->rowId(index));

    // Cards of rows that left the page go, later: one of them may be sending this change.
    QList<CalendarImportCard*> leaving;
    // Cards whose ids are not on the page are taken out of cards here, with erase returning the
    // next one, and collected in leaving.
    for (auto it = cards.begin(); it != cards.end();) {
        if (ids.contains((*it)->rowId())) {
            ++it;
            continue;
        }
        leaving.append(*it);
        it = cards.erase(it);
    }

    QList<CalendarImportCard*> ordered;
    bool made = false;
    // Cards are reused by row id, and a new one is made for each row without one. Each card is
    // presented with its current index, which may differ from last time; made records whether any
    // card is new.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const quint64 id = ids.at(i);
        const auto found =
            std::find_if(cards.cbegin(), cards.cend(),
                         [id](const CalendarImportCard* c) { return c->rowId() == id; });
        CalendarImportCard* card = nullptr;
        if (found != cards.cend()) {
            card = *found;
        } else {
            card = new CalendarImportCard(model, id, cardsBox);
            // The row id, as text, is the card's focus item.
            setFocusItem(card, QString::number(id));
            made = true;
        }
        card->present(shown.at(i));
        ordered.append(card);
    }

    // Compared by hand: QList's own comparison hands memcmp the null data of an empty list.
    const bool sameOrder = ordered.size() == cards.size() &&
                           std::equal(ordered.cbegin(), ordered.cend(), cards.cbegin());
    // Every card is taken out of the layout and added back in the new order, because addWidget
    // only appends.
    if (!sameOrder) {
        for (auto* card : std::as_const(ordered))
            cardsList->removeWidget(card);
        for (auto* card : std::as_const(ordered))
            cardsList->addWidget(card);
        cards = ordered;
    }
    // Tab order is set again only when a card is new or the order has changed; cards presented in
    // place keep their order.
    if (made || !sameOrder)
        orderCalendarTabs(cardsBox, QList<QWidget*>(cards.cbegin(), cards.cend()));
    // The page's cards are shown before the leaving ones are taken out of the layout and handed to
    // retireWidgets.
    showCards();
    for (auto* card : std::as_const(leaving))
        cardsList->removeWidget(card);
    retireWidgets(leaving);
}

// Runs over cards after refreshCards has put the page's cards in the layout in order.
void CalendarImportReviewStage::showCards() {
    // At once rather than when the layout gets to it, so that a card can take the focus and a
    // reader finds every card of the page.
    for (auto* card : std::as_const(cards))
        card->setVisible(true);
}

} // namespace kestrin
