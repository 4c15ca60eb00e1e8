#include "calendar/CalendarImportRowEditor.h"

#include "calendar/model/CalendarImportModel.h"
#include "design/Field.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

constexpr int rowEditorSpacing = 14;

} // namespace

CalendarImportRowEditor::CalendarImportRowEditor(CalendarImportModel* model, QString key,
                                                 QWidget* parent)
    : QWidget(parent), model(model), rowKey(std::move(key)) {
    setObjectName(QStringLiteral("import-row-editor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowEditorSpacing);

    titleField = addField(QStringLiteral("import-row-title"), &CalendarImportRace::title);
    column->addWidget(titleField);
    locationField = addField(QStringLiteral("import-row-location"), &CalendarImportRace::location);
    column->addWidget(locationField);
    auto* days = new QHBoxLayout;
    days->setSpacing(rowEditorSpacing);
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
    notesField = addField(QStringLiteral("import-row-notes"), &CalendarImportRace::notes);
    column->addWidget(notesField);
    sourceLabel = textLabel(QString(), TextRole::caption, this);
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
    if (!model)
        return;
    const auto& rows = model->rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).key != rowKey)
            continue;
        CalendarImportRace row = rows.at(i);
        row.*member = value;
        model->setRow(i, row);
        return;
    }
}

void CalendarImportRowEditor::retranslate() {
    titleField->setLabel(L("Race name"));
    locationField->setLabel(L("Location"));
    dateField->setLabel(L("Start date · YYYY-MM-DD"));
    endDateField->setLabel(L("Last day · YYYY-MM-DD"));
    timeField->setLabel(L("Start time · HH:mm (optional)"));
    hint->setText(
        L("Leave empty for all day. Timed events use a one-hour duration, editable after import."));
    notesField->setLabel(L("Notes"));
}

void CalendarImportRowEditor::refresh() {
    if (!model)
        return;
    for (const auto& row : model->rows()) {
        if (row.key != rowKey)
            continue;
        // Setting a field to the text it holds changes nothing, so the one being typed in keeps
        // its cursor.
        refreshing = true;
        titleField->setValue(row.title);
        locationField->setValue(row.location);
        dateField->setValue(row.date);
        endDateField->setValue(row.endDate);
        timeField->setValue(row.time);
        notesField->setValue(row.notes);
        refreshing = false;
        sourceLabel->setText(row.source);
        sourceLabel->setAccessibleName(row.source);
        return;
    }
}

} // namespace kestrin
