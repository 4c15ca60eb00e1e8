#pragma once

#include "calendar/model/CalendarImportRecords.h"

#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace kestrin {

class CalendarImportController;
class CaptionedControl;
class Field;
class LiquidButton;
class TimeZonePicker;

// The import sheet's first stage, while no document is under review: the season and time zone
// the service reads with, what it reads, the button that chooses a document and the earlier
// imports, each with "Remove import".
class CalendarImportDocumentStage : public QWidget {
    Q_OBJECT
public:
    explicit CalendarImportDocumentStage(CalendarImportController* model,
                                         QWidget* parent = nullptr);

    // Shows the model's state now.
    void refresh();
    // The fixed texts in the interface language.
    void retranslate();

Q_SIGNALS:
    // "Choose calendar document" was pressed.
    void chooseRequested();

private:
    struct Entry {
        QString id;
        QString sourceName;
        QWidget* line;
        QLabel* count;
        LiquidButton* remove;
    };

    CalendarImportController* model;
    bool refreshing = false;
    Field* seasonField;
    TimeZonePicker* zonePicker;
    CaptionedControl* zoneRow;
    QLabel* documentHint;
    QLabel* datesHint;
    LiquidButton* chooseButton;
    QWidget* importsBox;
    QVBoxLayout* importsList;
    std::optional<QList<CalendarImportContext::Entry>> shownImports;
    QList<Entry> entries;

    void refreshImports();
};

} // namespace kestrin
