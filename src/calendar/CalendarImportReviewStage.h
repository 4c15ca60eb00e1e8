#pragma once

#include "calendar/model/CalendarImportRecords.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kestrin {

class CalendarImportCard;
class CalendarImportController;
class ChoicePicker;
class Field;
class TimeZonePicker;
class LiquidButton;
class Notice;
class TitledControl;

// The import sheet's second stage, while a document is under review: its name, the selection
// count and "Choose another file"; the document's warnings; the destination and, for a team,
// its members; the time zone; the reminders; the search, the dates and the selection buttons;
// one page of race cards with the paging row; "Add a missing race"; the review confirmation and
// the import.
class CalendarImportReviewStage : public QWidget {
    Q_OBJECT
public:
    // `scroll`: the sheet's scrolling area, moved to the cards of a new page or an added race.
    CalendarImportReviewStage(CalendarImportController* model, QScrollArea* scroll,
                              QWidget* parent = nullptr);

    // Shows the model's state now.
    void refresh();
    // The fixed texts in the interface language.
    void retranslate();

private:
    CalendarImportController* model;
    QScrollArea* scroll;
    bool refreshing = false;

    QLabel* sourceName;
    QLabel* selectionCount;
    LiquidButton* discardButton;
    QWidget* warningsBox;
    QVBoxLayout* warningsList;
    std::optional<QList<QString>> shownWarnings;
    QList<Notice*> warningNotices;
    TitledControl* scopeRow;
    ChoicePicker* scopePicker;
    QWidget* recipientsBox;
    QLabel* recipientsHeading;
    LiquidButton* allMembersButton;
    QVBoxLayout* membersList;
    std::optional<QList<CalendarImportContext::Member>> shownMembers;
    QHash<QString, QCheckBox*> memberBoxes;
    TimeZonePicker* zonePicker;
    TitledControl* zoneRow;
    QLabel* remindersHeading;
    QHash<qint64, QCheckBox*> reminderBoxes;
    QLabel* remindersHint;
    QLabel* filterHint;
    Field* searchField;
    Field* fromField;
    Field* toField;
    LiquidButton* allMatchingButton;
    LiquidButton* clearButton;
    QWidget* cardsBox;
    QVBoxLayout* cardsList;
    QList<CalendarImportCard*> cards;
    LiquidButton* previousButton;
    QLabel* pagingLabel;
    LiquidButton* nextButton;
    LiquidButton* addButton;
    QCheckBox* reviewedBox;
    LiquidButton* importButton;

    Field* addField(const QString& name, std::function<void(const QString&)> set);
    void buildSummary(QVBoxLayout* column);
    void buildDestination(QVBoxLayout* column);
    void buildReminders(QVBoxLayout* column);
    void buildFilters(QVBoxLayout* column);
    void buildPage(QVBoxLayout* column);
    void buildConfirmation(QVBoxLayout* column);
    void refreshWarnings();
    void refreshScope();
    void refreshRecipients();
    void refreshCards();
    void showCards();
};

} // namespace kestrin
