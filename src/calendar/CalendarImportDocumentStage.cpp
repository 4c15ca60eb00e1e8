#include "calendar/CalendarImportDocumentStage.h"

#include "calendar/CalendarWidgets.h"
#include "calendar/controller/CalendarImportController.h"
#include "design/CaptionedControl.h"
#include "design/Field.h"
#include "design/FocusKeeping.h"
#include "design/Layouts.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/TextRole.h"
#include "design/TimeZonePicker.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// "Remove import", read out with the import's name: every earlier import has one.
void nameRemoveButton(LiquidButton* remove, const QString& sourceName) {
    remove->setLabel(L("Remove import"));
    remove->setAccessibleName(L("Remove import") + QStringLiteral(" · ") + sourceName);
}

} // namespace

CalendarImportDocumentStage::CalendarImportDocumentStage(CalendarImportController* model,
                                                         QWidget* parent)
    : QWidget(parent), model(model) {
    setObjectName(QStringLiteral("import-document-stage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::formSpacing);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(Metrics::controlSpacing);
    seasonField = new Field(QString(), false, this);
    seasonField->setObjectName(QStringLiteral("import-season"));
    connect(seasonField, &Field::valueChanged, this, [this](const QString& value) {
        if (!refreshing)
            this->model->setSeason(value);
    });
    // The zone by its name, as the plan editor names a plan's; its identifier is what is sent.
    zonePicker = new TimeZonePicker(this);
    zonePicker->setObjectName(QStringLiteral("import-zone"));
    connect(zonePicker, &ChoicePicker::chosen, this, [this](const QString& value) {
        if (!refreshing)
            this->model->setZone(value);
    });
    zoneRow = new CaptionedControl(QString(), zonePicker, this);
    fields->addWidget(seasonField, 1);
    fields->addWidget(zoneRow, 1, Qt::AlignTop);
    column->addLayout(fields);

    documentHint = textLabel(QString(), TextRole::detail, this);
    column->addWidget(documentHint);
    datesHint = textLabel(QString(), TextRole::detail, this);
    column->addWidget(datesHint);

    // The documents: the button that chooses one and the earlier imports, one part, so that
    // the keyboard on the last import removed goes on to the button.
    auto* documents = new QWidget(this);
    documents->setObjectName(QStringLiteral("import-documents"));
    auto* documentsColumn = new QVBoxLayout(documents);
    documentsColumn->setContentsMargins(0, 0, 0, 0);
    documentsColumn->setSpacing(Metrics::formSpacing);
    chooseButton = new LiquidButton(QString(), LiquidButton::Prominent, documents);
    chooseButton->setObjectName(QStringLiteral("import-choose"));
    chooseButton->setSymbol(QStringLiteral("doc.badge.plus"));
    connect(chooseButton, &QAbstractButton::clicked, this,
            &CalendarImportDocumentStage::chooseRequested);
    documentsColumn->addWidget(chooseButton, 0, Qt::AlignLeft);

    importsBox = new QWidget(documents);
    importsBox->setObjectName(QStringLiteral("import-earlier"));
    importsList = new QVBoxLayout(importsBox);
    importsList->setContentsMargins(0, 0, 0, 0);
    importsList->setSpacing(Metrics::controlSpacing);
    documentsColumn->addWidget(importsBox);
    column->addWidget(documents);
    retranslate();
}

void CalendarImportDocumentStage::retranslate() {
    seasonField->setLabel(L("Season starts in"));
    zoneRow->setCaption(L("Time zone"));
    documentHint->setText(
        L("PDF with selectable text, Excel (.xlsx), Word (.docx), CSV, TXT or ICS. Up to 5 MB; "
          "PDFs up to 30 pages. Scanned images need a searchable-text export."));
    datesHint->setText(
        L("Numeric dates use day/month order. Missing years use the selected July–June season."));
    chooseButton->setLabel(model->busy() ? L("Reading document…") : L("Choose calendar document"));
    const auto& context = model->context();
    for (const auto& entry : std::as_const(entries)) {
        nameRemoveButton(entry.remove, entry.sourceName);
        if (!context)
            continue;
        for (const auto& earlier : context->imports) {
            if (earlier.id == entry.id)
                entry.count->setText(model->importCountText(earlier));
        }
    }
}

void CalendarImportDocumentStage::refresh() {
    refreshing = true;
    seasonField->setValue(model->season());
    zonePicker->setZone(model->zone());
    chooseButton->setLabel(model->busy() ? L("Reading document…") : L("Choose calendar document"));
    // The keyboard on it while a document is read waits beside it, and comes back after.
    setPartBusy(chooseButton, model->busy());
    refreshImports();
    // The earlier imports' "Remove import" wait while one is removed (a second Space would ask
    // again); they stay usable while a document is read or imported.
    setPartBusy(importsBox, model->removing());
    refreshing = false;
}

void CalendarImportDocumentStage::refreshImports() {
    // Nothing before the first successful load; a failed reload keeps the context, an answer of
    // null leaves none.
    const auto& context = model->context();
    if (!context) {
        importsBox->setVisible(false);
        return;
    }
    importsBox->setVisible(true);
    if (shownImports == context->imports)
        return;
    shownImports = context->imports;
    // Each line is the item of its import: the kit keeps the keyboard on the same import's
    // button in the new lines, else on its neighbour's (an import removed here or elsewhere).
    clearLayout(importsList);
    entries.clear();
    QList<QWidget*> lines;
    for (const auto& entry : context->imports) {
        auto* line = new QWidget(importsBox);
        line->setObjectName(QStringLiteral("import-entry-") + entry.id);
        setFocusItem(line, entry.id);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(Metrics::controlSpacing);
        // The document's name, however long, wraps beside its count and button.
        row->addWidget(calendarText(entry.sourceName, TextRole::body, line), 1);
        auto* count = styled(new QLabel(model->importCountText(entry), line), TextRole::detail);
        count->setObjectName(QStringLiteral("import-entry-count"));
        row->addWidget(count);
        auto* remove = new LiquidButton(QString(), LiquidButton::Compact, line);
        remove->setObjectName(QStringLiteral("import-remove"));
        nameRemoveButton(remove, entry.sourceName);
        const QString id = entry.id;
        connect(remove, &QAbstractButton::clicked, this, [this, id] { model->requestUndo(id); });
        row->addWidget(remove);
        importsList->addWidget(line);
        if (importsBox->isVisible())
            line->show(); // now, so that the focus can come back to it
        entries.append({entry.id, entry.sourceName, line, count, remove});
        lines.append(line);
    }
    orderCalendarTabs(importsBox, lines);
}

} // namespace kestrin
