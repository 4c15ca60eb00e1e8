#pragma once

#include "calendar/model/CalendarImportRecords.h"
#include "design/Glass.h"

#include <QList>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace kestrin {

class CalendarImportController;
class CalendarImportRowEditor;
class Disclosure;
class Notice;

// The card of one race on the review's page: the check box that selects it, the date and place,
// the collapsed "Review race details" with the row's editor, and the row's warnings. A card
// belongs to one row of the sheet (its identity in the model), never to a key of the service.
class CalendarImportCard : public Glass {
    Q_OBJECT
public:
    CalendarImportCard(CalendarImportController* model, quint64 rowId, QWidget* parent = nullptr);

    quint64 rowId() const { return row; }
    // Shows the row at `index` of the model now.
    void present(qsizetype index);
    // The fixed texts in the interface language.
    void retranslate();

private:
    CalendarImportController* model;
    quint64 row;
    QCheckBox* check;
    QLabel* subtitle;
    Disclosure* details;
    CalendarImportRowEditor* editor;
    QVBoxLayout* warningsList;
    QList<QString> shownWarnings;
    QList<Notice*> warningNotices;

    void nameDetails(const QString& label);
};

} // namespace kestrin
