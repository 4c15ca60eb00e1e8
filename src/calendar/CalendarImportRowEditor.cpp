#include "calendar/CalendarImportRowEditor.h"

#include "calendar/CalendarWidgets.h"
#include "calendar/controller/CalendarImportController.h"
#include "design/Field.h"
#include "design/FocusKeeping.h"
#include "design/Metrics.h"
#include "design/TextArea.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {
constexpr int importNotesLines = 3;
} // namespace

CalendarImportRowEditor::CalendarImportRowEditor(CalendarImportController* model, quint64 rowId,
                                                 QWidget* parent)
    : QWidget(parent), model(model), row(rowId) {
    setObjectName(QStringLiteral("import-row-editor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::tileSpacing);

    titleField = addField(QStringLiteral("import-row-title"), &CalendarImportRace::title);
    column->addWidget(titleField);
    locationField = addField(QStringLiteral("import-row-location"), &CalendarImportRace::location);
    column->addWidget(locationField);
    auto* days = new QHBoxLayout;
    days->setSpacing(Metrics::tileSpacing);
    dateField = addField(QStringLiteral("import-row-date"), &CalendarImportRace::date);
    endDateField = addField(QStringLiteral("import-row-end-date"), &CalendarImportRace::endDate);
    days->addWidget(dateField, 1, Qt::AlignVCenter);
    days->addWidget(endDateField, 1, Qt::AlignVCenter);
    column->addLayout(days);
    timeField = addField(QStringLiteral("import-row-time"), &CalendarImportRace::time);
    column->addWidget(timeField);
    hint = textLabel(QString(), TextRole::caption, this);
    hint->setObjectName(QStringLiteral("import-row-time-hint"));
    column->addWidget(hint);
    // Notes take several lines, as written in the document: Return there is a line break.
    notesArea = new TextArea(QString(), this);
    notesArea->setObjectName(QStringLiteral("import-row-notes"));
    notesArea->setLines(importNotesLines);
    connect(notesArea, &TextArea::valueChanged, this, [this](const QString& value) {
        if (!refreshing)
            write(&CalendarImportRace::notes, value);
    });
    column->addWidget(notesArea);
    sourceLabel = calendarText(QString(), TextRole::caption, this);
    sourceLabel->setObjectName(QStringLiteral("import-row-source"));
    sourceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(sourceLabel);

    retranslate();
    refresh();
}

Field* CalendarImportRowEditor::addField(const QString& name, QString CalendarImportRace::*member) {
    auto* field = new Field(QString(), false, this);
    field->setObjectName(name);
    connect(field, &Field::valueChanged, this, [this, member](const QString& value) {
        if (!refreshing)
            write(member, value);
    });
    return field;
}

void CalendarImportRowEditor::write(QString CalendarImportRace::*member, const QString& value) {
    const qsizetype index = model ? model->indexOfRow(row) : -1;
    if (index < 0)
        return;
    CalendarImportRace edited = model->rows().at(index);
    edited.*member = value;
    // The card stays where it is while its race is edited, whatever the search and dates; they
    // apply to it once the details close or the keyboard leaves the card.
    model->holdRow(row);
    holdWhileEditing(this, [model = model, row = row] {
        if (model)
            model->releaseRow(row);
    });
    model->setRow(index, edited);
}

void CalendarImportRowEditor::retranslate() {
    titleField->setLabel(L("Race name"));
    locationField->setLabel(L("Location"));
    dateField->setLabel(L("Start date · YYYY-MM-DD"));
    endDateField->setLabel(L("Last day · YYYY-MM-DD"));
    timeField->setLabel(L("Start time · HH:mm (optional)"));
    hint->setText(
        L("Leave empty for all day. Timed events use a one-hour duration, editable after import."));
    notesArea->setLabel(L("Notes"));
}

void CalendarImportRowEditor::refresh() {
    const qsizetype index = model ? model->indexOfRow(row) : -1;
    if (index < 0)
        return;
    const CalendarImportRace& shown = model->rows().at(index);
    // Setting a field to the text it holds changes nothing, so the one being typed in keeps its
    // cursor.
    refreshing = true;
    titleField->setValue(shown.title);
    locationField->setValue(shown.location);
    dateField->setValue(shown.date);
    endDateField->setValue(shown.endDate);
    timeField->setValue(shown.time);
    notesArea->setValue(shown.notes);
    refreshing = false;
    setCalendarText(sourceLabel, shown.source);
}

} // namespace kestrin
