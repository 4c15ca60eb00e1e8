#pragma once

#include "calendar/model/CalendarImportRecords.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class CalendarImportModel;
class ChoicePicker;
class Field;
class LiquidButton;
class Notice;
class Sheet;

// The sheet "Import a competition calendar": the document stage (season, time zone, the
// document choice and the earlier imports, each removable) while no preview is under review,
// else the review stage (the preview's warnings, destination, recipients, reminders, filters,
// one page of race cards with their editors, the review confirmation and the import). Its error
// and status line show below either stage. While a document is read, an import is sent or one
// is removed, the sheet cannot be closed: not with "Close", not with Escape, not by closing the
// window.
class CalendarImportView : public QWidget {
    Q_OBJECT
public:
    // `saved`: the opener's reload, awaited after a successful import or removal.
    explicit CalendarImportView(AppStore* store, QWidget* parent = nullptr,
                                std::function<QCoro::Task<>()> saved = {});
    ~CalendarImportView() override;

    // Shows a new sheet of 820 × 760 points over `host`'s window and loads the import context.
    static Sheet* present(AppStore* store, QWidget* host,
                          std::function<QCoro::Task<>()> saved = {});

    CalendarImportModel* model() const { return state; }

    // The document dialog; tests replace it (an empty path: cancelled).
    using DocumentChooser = std::function<QString(QWidget* parent)>;
    static void setDocumentChooser(DocumentChooser chooser);
    static QString fileDialogFilter();

Q_SIGNALS:
    // "Close" was pressed.
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Card;

    QPointer<AppStore> store;
    std::function<QCoro::Task<>()> saved;
    CalendarImportModel* state;
    bool refreshing = false;
    bool contextRequested = false;
    bool alertOpen = false;
    QString shownMessage;
    QPointer<QWidget> watchedWindow;

    // Header and common parts.
    QLabel* title;
    LiquidButton* closeButton;
    QScrollArea* scroll;
    QLabel* intro;
    Notice* errorNotice;
    QLabel* statusLabel;

    // Document stage.
    QWidget* documentStage;
    Field* seasonField;
    Field* zoneField;
    QLabel* documentHint;
    QLabel* datesHint;
    LiquidButton* chooseButton;
    QWidget* importsBox;
    QVBoxLayout* importsList;
    std::optional<QList<CalendarImportContext::Entry>> shownImports;

    // Review stage.
    QWidget* reviewStage;
    QLabel* sourceName;
    QLabel* selectionCount;
    LiquidButton* discardButton;
    QWidget* warningsBox;
    QVBoxLayout* warningsList;
    std::optional<QList<QString>> shownWarnings;
    QLabel* scopeTitle;
    ChoicePicker* scopePicker;
    QWidget* recipientsBox;
    QLabel* recipientsHeading;
    LiquidButton* allMembersButton;
    QVBoxLayout* membersList;
    std::optional<QList<CalendarImportContext::Member>> shownMembers;
    QHash<QString, QCheckBox*> memberBoxes;
    Field* reviewZoneField;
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
    QList<Card*> cards;
    LiquidButton* previousButton;
    QLabel* pagingLabel;
    LiquidButton* nextButton;
    LiquidButton* addButton;
    QCheckBox* reviewedBox;
    QLabel* reviewedLabel;
    LiquidButton* importButton;

    QWidget* buildDocumentStage(QWidget* parent);
    QWidget* buildReviewStage(QWidget* parent);
    Field* addField(QWidget* parent, const QString& name,
                    std::function<void(CalendarImportModel*, QString)> set);
    void chooseDocument();
    void refresh();
    void retranslate();
    void refreshImports();
    void refreshWarnings();
    void refreshScope();
    void refreshRecipients();
    void refreshCards();
    void refreshStatus();
    void openUndoAlert();
    void watchWindow();
};

} // namespace kestrin
