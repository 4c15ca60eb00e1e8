#pragma once

#include "calendar/model/CalendarImportRecords.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace kestrin {

class CalendarImportController;
class Field;
class TextArea;

// The form that corrects one proposed race of an import in place: every keystroke is written
// straight into the model's row (by its identity on the sheet; no copy, no save or cancel of its
// own), and the row keeps its card while it is edited, whatever the search, until the details
// close or the keyboard leaves the card. The title, location, first and last day, start time
// and notes are edited as free text, the notes on several lines (their line ends kept as they
// came while untouched); the source is shown read-only. refresh() shows the model's row again
// without disturbing the field being typed in.
class CalendarImportRowEditor : public QWidget {
    Q_OBJECT
public:
    CalendarImportRowEditor(CalendarImportController* model, quint64 rowId,
                            QWidget* parent = nullptr);

    quint64 rowId() const { return row; }
    void refresh();
    void retranslate();

private:
    QPointer<CalendarImportController> model;
    quint64 row;
    bool refreshing = false;

    Field* titleField;
    Field* locationField;
    Field* dateField;
    Field* endDateField;
    Field* timeField;
    TextArea* notesArea;
    QLabel* hint;
    QLabel* sourceLabel;

    Field* addField(const QString& name, QString CalendarImportRace::*member);
    void write(QString CalendarImportRace::*member, const QString& value);
};

} // namespace kestrin
