#include "calendar/CalendarImportView.h"

#include "calendar/CalendarImportRowEditor.h"
#include "calendar/model/CalendarImportModel.h"
#include "design/ChoicePicker.h"
#include "design/Confirmation.h"
#include "design/Field.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Glass.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QAccessible>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrin {

namespace {

constexpr QSize importSheetSize{820, 760};
constexpr int importSheetMargin = 26;
constexpr int importHeaderSpacing = 16;
constexpr int importSectionSpacing = 18;
constexpr int importCardSpacing = 12;
constexpr int importScrollInset = 4;
constexpr int importRowSpacing = 12;

CalendarImportView::DocumentChooser& importDocumentChooser() {
    static CalendarImportView::DocumentChooser chooser;
    return chooser;
}

QCoro::Task<> importNothingToReload() {
    co_return;
}

QCheckBox* importCheckBox(QWidget* parent, const QString& name) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setFont(Fonts::style(Fonts::TextStyle::Body));
    // Only the box and its label take the click, not the empty width beside them.
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return box;
}

void setImportCheckBox(QCheckBox* box, const QString& text, bool on) {
    const QSignalBlocker quiet(box);
    if (box->text() != text) {
        box->setText(text);
        box->setAccessibleName(text);
    }
    box->setChecked(on);
}

void clearImportLayout(QVBoxLayout* layout) {
    while (auto* item = layout->takeAt(0)) {
        // Out of the sheet at once, so that nothing finds the old rows; deleted once the
        // event that rebuilt the list has finished.
        if (auto* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

// The disclosure of a card's "Review race details": a chevron and the title in the accent
// colour; checked while open.
class ImportDisclosureButton : public QAbstractButton {
public:
    explicit ImportDisclosureButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("import-row-details"));
        setCheckable(true);
        setFont(TextRoles::font(TextRole::groupLabel));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {importChevronSide + 6 + metrics.horizontalAdvance(text()) + 8,
                qMax(metrics.height(), importChevronSide) + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = TextRoles::colour(TextRole::groupLabel);
        const QPixmap chevron = SymbolIcon::pixmap(isChecked() ? QStringLiteral("chevron.down")
                                                               : QStringLiteral("chevron.right"),
                                                   colour, importChevronSide, devicePixelRatioF());
        painter.drawPixmap(QPoint(2, (height() - importChevronSide) / 2), chevron);
        painter.setPen(colour);
        painter.setFont(font());
        painter.drawText(rect().adjusted(importChevronSide + 8, 0, 0, 0),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        FocusRing::paint(painter, ring, this);
    }

private:
    static constexpr int importChevronSide = 12;
};

} // namespace

// One race of the shown page: its checkbox, subtitle, details with the editor, and warnings.
struct CalendarImportView::Card {
    QString key;
    Glass* panel = nullptr;
    QCheckBox* check = nullptr;
    QLabel* subtitle = nullptr;
    QAbstractButton* details = nullptr;
    CalendarImportRowEditor* editor = nullptr;
    QVBoxLayout* warnings = nullptr;
    std::optional<QList<QString>> shownWarnings;
};

void CalendarImportView::setDocumentChooser(DocumentChooser chooser) {
    importDocumentChooser() = std::move(chooser);
}

QString CalendarImportView::fileDialogFilter() {
    QStringList patterns;
    for (const auto& extension : calendarDocumentExtensions)
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    return u'(' + patterns.join(u' ') + u')';
}

CalendarImportView::CalendarImportView(AppStore* store, QWidget* parent,
                                       std::function<QCoro::Task<>()> saved)
    : QWidget(parent), store(store), saved(std::move(saved)) {
    setObjectName(QStringLiteral("CalendarImportView"));
    CalendarImportHooks hooks;
    hooks.translate = [](const QString& text) {
        return L(text);
    };
    hooks.describe = [](std::exception_ptr failure) {
        return AppStore::describe(failure);
    };
    QPointer<CalendarImportView> self(this);
    hooks.saved = [self]() -> QCoro::Task<> {
        if (self && self->saved)
            return self->saved();
        return importNothingToReload();
    };
    state = new CalendarImportModel(store->api(), std::move(hooks), this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(importSheetMargin, importSheetMargin, importSheetMargin,
                              importSheetMargin);
    outer->setSpacing(importHeaderSpacing);

    auto* header = new QHBoxLayout;
    title = styled(new QLabel(this), TextRole::boldTitle);
    title->setObjectName(QStringLiteral("import-title"));
    header->addWidget(title);
    header->addStretch(1);
    closeButton = new LiquidButton(QString(), false, true, this);
    closeButton->setObjectName(QStringLiteral("import-close"));
    connect(closeButton, &QAbstractButton::clicked, this, [this] {
        if (!state->busy())
            Q_EMIT closeRequested();
    });
    header->addWidget(closeButton);
    outer->addLayout(header);

    scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("import-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    auto* body = new QWidget;
    scroll->setWidget(body);
    body->setAutoFillBackground(false); // the scroll area turned it on; the sheet shows through
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(importScrollInset, importScrollInset, importScrollInset,
                               importScrollInset);
    column->setSpacing(importSectionSpacing);

    intro = textLabel(QString(), TextRole::secondary, body);
    column->addWidget(intro);
    documentStage = buildDocumentStage(body);
    column->addWidget(documentStage);
    reviewStage = buildReviewStage(body);
    column->addWidget(reviewStage);
    errorNotice = new Notice(QString(), body);
    errorNotice->setObjectName(QStringLiteral("import-error"));
    column->addWidget(errorNotice);
    statusLabel = textLabel(QString(), TextRole::body, body);
    statusLabel->setObjectName(QStringLiteral("import-status"));
    statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(statusLabel);
    column->addStretch(1);

    connect(state, &CalendarImportModel::changed, this, &CalendarImportView::refresh);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this, [this] {
        // The lists built once are built again in the new language.
        shownImports.reset();
        shownWarnings.reset();
        for (auto* card : std::as_const(cards))
            card->shownWarnings.reset();
        refresh();
    });
    refresh();
}

CalendarImportView::~CalendarImportView() {
    if (watchedWindow)
        watchedWindow->removeEventFilter(this);
    qDeleteAll(cards);
}

Sheet* CalendarImportView::present(AppStore* store, QWidget* host,
                                   std::function<QCoro::Task<>()> saved) {
    auto* sheet = new Sheet(host, importSheetSize, L("Import a competition calendar"));
    sheet->setLocale(host->locale());
    auto* layout = new QVBoxLayout(sheet->content());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new CalendarImportView(store, sheet->content(), std::move(saved));
    layout->addWidget(view);
    connect(view, &CalendarImportView::closeRequested, sheet, &Sheet::dismiss);
    sheet->present();
    return sheet;
}

Field* CalendarImportView::addField(QWidget* parent, const QString& name,
                                    std::function<void(CalendarImportModel*, QString)> set) {
    auto* field = new Field(QString(), false, parent);
    field->setObjectName(name);
    connect(field, &Field::valueChanged, this, [this, set](const QString& value) {
        if (!refreshing)
            set(state, value);
    });
    return field;
}

QWidget* CalendarImportView::buildDocumentStage(QWidget* parent) {
    auto* stage = new QWidget(parent);
    stage->setObjectName(QStringLiteral("import-document-stage"));
    auto* column = new QVBoxLayout(stage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(importSectionSpacing);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(importRowSpacing);
    seasonField = addField(stage, QStringLiteral("import-season"),
                           [](CalendarImportModel* m, QString v) { m->setSeason(v); });
    zoneField = addField(stage, QStringLiteral("import-zone"),
                         [](CalendarImportModel* m, QString v) { m->setZone(v); });
    fields->addWidget(seasonField, 1);
    fields->addWidget(zoneField, 1);
    column->addLayout(fields);

    documentHint = textLabel(QString(), TextRole::detail, stage);
    column->addWidget(documentHint);
    datesHint = textLabel(QString(), TextRole::detail, stage);
    column->addWidget(datesHint);

    chooseButton = new LiquidButton(QString(), true, false, stage);
    chooseButton->setObjectName(QStringLiteral("import-choose"));
    chooseButton->setSymbol(QStringLiteral("doc.badge.plus"));
    connect(chooseButton, &QAbstractButton::clicked, this, &CalendarImportView::chooseDocument);
    column->addWidget(chooseButton, 0, Qt::AlignLeft);

    importsBox = new QWidget(stage);
    importsBox->setObjectName(QStringLiteral("import-earlier"));
    importsList = new QVBoxLayout(importsBox);
    importsList->setContentsMargins(0, 0, 0, 0);
    importsList->setSpacing(importRowSpacing);
    column->addWidget(importsBox);
    return stage;
}

QWidget* CalendarImportView::buildReviewStage(QWidget* parent) {
    auto* stage = new QWidget(parent);
    stage->setObjectName(QStringLiteral("import-review-stage"));
    auto* column = new QVBoxLayout(stage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(importSectionSpacing);

    auto* summary = new QHBoxLayout;
    summary->setSpacing(importRowSpacing);
    sourceName = styled(new QLabel(stage), TextRole::heading);
    sourceName->setWordWrap(true);
    sourceName->setObjectName(QStringLiteral("import-source-name"));
    sourceName->setTextFormat(Qt::PlainText);
    summary->addWidget(sourceName, 1);
    selectionCount = styled(new QLabel(stage), TextRole::secondary);
    selectionCount->setObjectName(QStringLiteral("import-selection-count"));
    summary->addWidget(selectionCount);
    discardButton = new LiquidButton(QString(), false, true, stage);
    discardButton->setObjectName(QStringLiteral("import-discard"));
    connect(discardButton, &QAbstractButton::clicked, this, [this] {
        if (!state->busy())
            state->discardPreview();
    });
    summary->addWidget(discardButton);
    column->addLayout(summary);

    warningsBox = new QWidget(stage);
    warningsBox->setObjectName(QStringLiteral("import-warnings"));
    warningsList = new QVBoxLayout(warningsBox);
    warningsList->setContentsMargins(0, 0, 0, 0);
    warningsList->setSpacing(importRowSpacing);
    column->addWidget(warningsBox);

    auto* scopeRow = new QHBoxLayout;
    scopeRow->setSpacing(importRowSpacing);
    scopeTitle = styled(new QLabel(stage), TextRole::body);
    scopeRow->addWidget(scopeTitle);
    scopePicker = new ChoicePicker(stage);
    scopePicker->setObjectName(QStringLiteral("import-scope"));
    scopeTitle->setBuddy(scopePicker);
    connect(scopePicker, &ChoicePicker::chosen, this, [this](const QString& value) {
        if (!refreshing)
            state->setScope(value);
    });
    scopeRow->addWidget(scopePicker, 1);
    column->addLayout(scopeRow);

    recipientsBox = new QWidget(stage);
    recipientsBox->setObjectName(QStringLiteral("import-recipients"));
    auto* recipients = new QVBoxLayout(recipientsBox);
    recipients->setContentsMargins(0, 0, 0, 0);
    recipients->setSpacing(importCardSpacing);
    recipientsHeading = styled(new QLabel(recipientsBox), TextRole::heading);
    recipientsHeading->setWordWrap(true);
    recipients->addWidget(recipientsHeading);
    allMembersButton = new LiquidButton(QString(), false, true, recipientsBox);
    allMembersButton->setObjectName(QStringLiteral("import-all-members"));
    connect(allMembersButton, &QAbstractButton::clicked, state,
            &CalendarImportModel::selectAllRecipients);
    recipients->addWidget(allMembersButton, 0, Qt::AlignLeft);
    membersList = new QVBoxLayout;
    membersList->setSpacing(6);
    recipients->addLayout(membersList);
    column->addWidget(recipientsBox);

    reviewZoneField = addField(stage, QStringLiteral("import-review-zone"),
                               [](CalendarImportModel* m, QString v) { m->setZone(v); });
    column->addWidget(reviewZoneField);

    auto* reminders = new Glass(stage);
    reminders->setObjectName(QStringLiteral("import-reminders"));
    reminders->column()->setSpacing(importCardSpacing);
    remindersHeading = styled(new QLabel(reminders), TextRole::heading);
    reminders->column()->addWidget(remindersHeading);
    for (const qint64 minutes : calendarImportReminderChoices) {
        auto* box = importCheckBox(reminders, QStringLiteral("import-reminder-%1").arg(minutes));
        connect(box, &QCheckBox::toggled, this, [this, minutes](bool on) {
            if (!refreshing)
                state->setReminder(minutes, on);
        });
        reminderBoxes.insert(minutes, box);
        reminders->column()->addWidget(box);
    }
    remindersHint = textLabel(QString(), TextRole::caption, reminders);
    reminders->column()->addWidget(remindersHint);
    column->addWidget(reminders);

    filterHint = textLabel(QString(), TextRole::detail, stage);
    column->addWidget(filterHint);
    searchField = addField(stage, QStringLiteral("import-search"),
                           [](CalendarImportModel* m, QString v) { m->setSearch(v); });
    column->addWidget(searchField);
    auto* dates = new QHBoxLayout;
    dates->setSpacing(importRowSpacing);
    fromField = addField(stage, QStringLiteral("import-from"),
                         [](CalendarImportModel* m, QString v) { m->setDateFrom(v); });
    toField = addField(stage, QStringLiteral("import-to"),
                       [](CalendarImportModel* m, QString v) { m->setDateTo(v); });
    dates->addWidget(fromField, 1);
    dates->addWidget(toField, 1);
    column->addLayout(dates);

    auto* selection = new QHBoxLayout;
    selection->setSpacing(importRowSpacing);
    allMatchingButton = new LiquidButton(QString(), false, true, stage);
    allMatchingButton->setObjectName(QStringLiteral("import-all-matching"));
    connect(allMatchingButton, &QAbstractButton::clicked, state,
            &CalendarImportModel::selectAllMatching);
    selection->addWidget(allMatchingButton);
    clearButton = new LiquidButton(QString(), false, true, stage);
    clearButton->setObjectName(QStringLiteral("import-clear-selection"));
    connect(clearButton, &QAbstractButton::clicked, state, &CalendarImportModel::clearSelection);
    selection->addWidget(clearButton);
    selection->addStretch(1);
    column->addLayout(selection);

    cardsBox = new QWidget(stage);
    cardsBox->setObjectName(QStringLiteral("import-rows"));
    cardsList = new QVBoxLayout(cardsBox);
    cardsList->setContentsMargins(0, 0, 0, 0);
    cardsList->setSpacing(importRowSpacing);
    column->addWidget(cardsBox);

    auto* paging = new QHBoxLayout;
    previousButton = new LiquidButton(QString(), false, true, stage);
    previousButton->setObjectName(QStringLiteral("import-previous"));
    paging->addWidget(previousButton);
    paging->addStretch(1);
    pagingLabel = styled(new QLabel(stage), TextRole::detail);
    pagingLabel->setObjectName(QStringLiteral("import-paging"));
    paging->addWidget(pagingLabel);
    paging->addStretch(1);
    nextButton = new LiquidButton(QString(), false, true, stage);
    nextButton->setObjectName(QStringLiteral("import-next"));
    paging->addWidget(nextButton);
    column->addLayout(paging);
    // A new page starts at its first card.
    const auto toCards = [this] {
        scroll->verticalScrollBar()->setValue(cardsBox->mapTo(scroll->widget(), QPoint()).y());
    };
    connect(previousButton, &QAbstractButton::clicked, this, [this, toCards] {
        state->previousPage();
        toCards();
    });
    connect(nextButton, &QAbstractButton::clicked, this, [this, toCards] {
        state->nextPage();
        toCards();
    });

    addButton = new LiquidButton(QString(), false, true, stage);
    addButton->setObjectName(QStringLiteral("import-add-row"));
    addButton->setSymbol(QStringLiteral("plus"));
    connect(addButton, &QAbstractButton::clicked, this, [this] {
        state->addRow();
        // The new row is the last card of its page, once the page is laid out.
        QTimer::singleShot(0, this, [this] {
            if (!cards.isEmpty())
                scroll->ensureWidgetVisible(cards.last()->panel);
        });
    });
    column->addWidget(addButton, 0, Qt::AlignLeft);

    reviewedBox = importCheckBox(stage, QStringLiteral("import-reviewed"));
    connect(reviewedBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing)
            state->setReviewed(on);
    });
    column->addWidget(reviewedBox);

    importButton = new LiquidButton(QString(), true, false, stage);
    importButton->setObjectName(QStringLiteral("import-commit"));
    importButton->setSymbol(QStringLiteral("checkmark"));
    connect(importButton, &QAbstractButton::clicked, this, [this] {
        if (state->canCommit())
            state->commit();
    });
    column->addWidget(importButton, 0, Qt::AlignLeft);
    return stage;
}

void CalendarImportView::chooseDocument() {
    if (state->busy())
        return;
    QPointer<CalendarImportView> self(this);
    QString path;
    if (importDocumentChooser())
        path = importDocumentChooser()(this);
    else
        path = QFileDialog::getOpenFileName(this, QString(), QString(), fileDialogFilter());
    if (!self || path.isEmpty() || state->busy())
        return;
    state->choose(path);
}

void CalendarImportView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    watchWindow();
    if (!contextRequested) {
        contextRequested = true;
        state->loadContext();
    }
}

void CalendarImportView::watchWindow() {
    QWidget* top = window();
    if (top == watchedWindow || top == this)
        return;
    if (watchedWindow)
        watchedWindow->removeEventFilter(this);
    watchedWindow = top;
    top->installEventFilter(this);
}

bool CalendarImportView::eventFilter(QObject* watched, QEvent* event) {
    // The window stays open while a document is read, an import is sent or one is removed.
    if (watched == watchedWindow && event->type() == QEvent::Close && state->busy()) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CalendarImportView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && state->busy()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CalendarImportView::retranslate() {
    title->setText(L("Import a competition calendar"));
    closeButton->setLabel(L("Close"));
    intro->setText(L("Read the document, review the races, then add events and reminders. Your "
                     "original file is processed temporarily and is not retained."));
    seasonField->setLabel(L("Season starts in"));
    zoneField->setLabel(L("Time zone"));
    documentHint->setText(
        L("PDF with selectable text, Excel (.xlsx), Word (.docx), CSV, TXT or ICS. Up to 5 MB; "
          "PDFs up to 30 pages. Scanned images need a searchable-text export."));
    datesHint->setText(
        L("Numeric dates use day/month order. Missing years use the selected July–June season."));
    discardButton->setLabel(L("Choose another file"));
    scopeTitle->setText(L("Add events to"));
    scopePicker->setAccessibleName(L("Add events to"));
    recipientsHeading->setText(L("Team members who will see these events"));
    allMembersButton->setLabel(L("Select all members"));
    reviewZoneField->setLabel(L("Time zone"));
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
    const QString confirmation = L("I checked the selected race names, dates, locations and "
                                   "recipients against the document.");
    if (reviewedBox->text() != confirmation) {
        reviewedBox->setText(confirmation);
        reviewedBox->setAccessibleName(confirmation);
    }
}

void CalendarImportView::refresh() {
    refreshing = true;
    const bool busy = state->busy();
    const bool reviewing = state->preview().has_value();
    retranslate();

    closeButton->setEnabled(!busy);
    if (auto* sheet = Sheet::enclosing(this))
        sheet->setEscapeDismisses(!busy);

    documentStage->setVisible(!reviewing);
    reviewStage->setVisible(reviewing);

    seasonField->setValue(state->season());
    zoneField->setValue(state->zone());
    chooseButton->setLabel(busy ? L("Reading document…") : L("Choose calendar document"));
    chooseButton->setEnabled(!busy);
    refreshImports();

    if (reviewing) {
        sourceName->setText(state->preview()->sourceName);
        selectionCount->setText(state->selectionCountText());
        discardButton->setEnabled(!busy);
        refreshWarnings();
        refreshScope();
        refreshRecipients();
        reviewZoneField->setValue(state->zone());
        for (auto it = reminderBoxes.cbegin(); it != reminderBoxes.cend(); ++it)
            setImportCheckBox(it.value(), state->reminderLabel(it.key()),
                              state->reminders().contains(it.key()));
        searchField->setValue(state->search());
        fromField->setValue(state->dateFrom());
        toField->setValue(state->dateTo());
        refreshCards();
        previousButton->setEnabled(state->canGoToPreviousPage());
        nextButton->setEnabled(state->canGoToNextPage());
        pagingLabel->setText(state->pagingText());
        {
            const QSignalBlocker quiet(reviewedBox);
            reviewedBox->setChecked(state->reviewed());
        }
        importButton->setLabel(busy ? L("Importing…") : L("Import selected events"));
        importButton->setEnabled(state->canCommit());
    } else if (!cards.isEmpty()) {
        refreshCards(); // no rows: the cards go
    }

    refreshStatus();
    refreshing = false;

    if (state->undoId() && !alertOpen)
        openUndoAlert();
}

void CalendarImportView::refreshImports() {
    // Nothing before the first successful load; a failed reload keeps the context, an answer of
    // null leaves none.
    const auto& context = state->context();
    if (!context) {
        importsBox->setVisible(false);
        return;
    }
    importsBox->setVisible(true);
    if (shownImports == context->imports)
        return;
    shownImports = context->imports;
    clearImportLayout(importsList);
    for (const auto& entry : context->imports) {
        auto* line = new QWidget(importsBox);
        line->setObjectName(QStringLiteral("import-entry-") + entry.id);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(importRowSpacing);
        auto* name = styled(new QLabel(entry.sourceName, line), TextRole::body);
        name->setTextFormat(Qt::PlainText);
        row->addWidget(name, 1);
        auto* count = styled(new QLabel(state->importCountText(entry), line), TextRole::detail);
        count->setObjectName(QStringLiteral("import-entry-count"));
        row->addWidget(count);
        auto* remove = new LiquidButton(L("Remove import"), false, true, line);
        remove->setObjectName(QStringLiteral("import-remove"));
        const QString id = entry.id;
        connect(remove, &QAbstractButton::clicked, this, [this, id] { state->requestUndo(id); });
        row->addWidget(remove);
        importsList->addWidget(line);
    }
}

void CalendarImportView::refreshWarnings() {
    const auto& warnings = state->preview()->warnings;
    if (shownWarnings == warnings)
        return;
    shownWarnings = warnings;
    clearImportLayout(warningsList);
    for (const auto& warning : warnings)
        warningsList->addWidget(new Notice(L(warning), warningsBox));
    warningsBox->setVisible(!warnings.isEmpty());
}

void CalendarImportView::refreshScope() {
    QStringList values{QStringLiteral("personal")};
    QStringList shown{L("My personal calendar")};
    if (state->context() && state->context()->team) {
        values << QStringLiteral("team");
        shown << state->teamChoiceText(*state->context()->team);
    }
    scopePicker->setOptions(values, shown);
    if (scopePicker->findData(state->scope()) >= 0)
        scopePicker->setValue(state->scope());
    else
        scopePicker->setCurrentIndex(-1);
}

void CalendarImportView::refreshRecipients() {
    const bool shown = state->scope() == u"team" && state->context().has_value();
    recipientsBox->setVisible(shown);
    if (!shown)
        return;
    const auto& members = state->context()->members;
    if (shownMembers != members) {
        shownMembers = members;
        memberBoxes.clear();
        clearImportLayout(membersList);
        for (const auto& member : members) {
            auto* box = importCheckBox(recipientsBox, QStringLiteral("import-member-") + member.id);
            const QString id = member.id;
            connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
                if (!refreshing)
                    state->setRecipient(id, on);
            });
            membersList->addWidget(box);
            memberBoxes.insert(member.id, box);
        }
    }
    for (const auto& member : members) {
        if (auto* box = memberBoxes.value(member.id))
            setImportCheckBox(box, state->memberLabel(member),
                              state->recipients().contains(member.id));
    }
}

void CalendarImportView::refreshCards() {
    const auto& rows = state->rows();
    QList<qsizetype> shown = state->shownRows();
    QStringList keys;
    for (const auto index : shown)
        keys.append(rows.at(index).key);

    // Cards of rows that left the page go (later: one of them may be sending this change).
    for (auto it = cards.begin(); it != cards.end();) {
        if (keys.contains((*it)->key)) {
            ++it;
            continue;
        }
        cardsList->removeWidget((*it)->panel);
        (*it)->panel->hide();
        (*it)->panel->deleteLater();
        delete *it;
        it = cards.erase(it);
    }

    QList<Card*> ordered;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const CalendarImportRace& row = rows.at(shown.at(i));
        Card* card = nullptr;
        for (auto* existing : std::as_const(cards)) {
            if (existing->key == row.key)
                card = existing;
        }
        if (!card) {
            card = new Card;
            card->key = row.key;
            card->panel = new Glass(cardsBox);
            card->panel->setObjectName(QStringLiteral("import-row-") + row.key);
            auto* column = card->panel->column();
            column->setSpacing(importCardSpacing);
            card->check = importCheckBox(card->panel, QStringLiteral("import-row-check"));
            const QString key = row.key;
            connect(card->check, &QCheckBox::toggled, this, [this, key](bool on) {
                if (!refreshing)
                    state->setSelected(key, on);
            });
            column->addWidget(card->check);
            card->subtitle = textLabel(QString(), TextRole::caption, card->panel);
            card->subtitle->setObjectName(QStringLiteral("import-row-subtitle"));
            column->addWidget(card->subtitle);
            card->details = new ImportDisclosureButton(card->panel);
            column->addWidget(card->details, 0, Qt::AlignLeft);
            card->editor = new CalendarImportRowEditor(state, row.key, card->panel);
            card->editor->hide();
            connect(card->details, &QAbstractButton::toggled, card->editor, &QWidget::setVisible);
            column->addWidget(card->editor);
            card->warnings = new QVBoxLayout;
            card->warnings->setSpacing(importCardSpacing);
            column->addLayout(card->warnings);
        }
        ordered.append(card);

        setImportCheckBox(card->check, state->rowLabel(row), state->selected().contains(row.key));
        card->subtitle->setText(state->rowSubtitle(row));
        card->details->setText(L("Review race details"));
        card->details->setAccessibleName(L("Review race details"));
        card->editor->retranslate();
        card->editor->refresh();
        if (card->shownWarnings != row.warnings) {
            card->shownWarnings = row.warnings;
            clearImportLayout(card->warnings);
            for (const auto& warning : row.warnings)
                card->warnings->addWidget(new Notice(L(warning), card->panel));
        }
    }

    // Compared by hand: QList's own comparison hands memcmp the null data of an empty list.
    const bool sameOrder = ordered.size() == cards.size() &&
                           std::equal(ordered.cbegin(), ordered.cend(), cards.cbegin());
    if (!sameOrder) {
        for (auto* card : std::as_const(ordered))
            cardsList->removeWidget(card->panel);
        for (auto* card : std::as_const(ordered))
            cardsList->addWidget(card->panel);
        cards = ordered;
    }
    for (auto* card : std::as_const(cards))
        card->panel->show();
}

void CalendarImportView::refreshStatus() {
    const QString error = state->error();
    errorNotice->setText(error.isEmpty() ? QString() : L(error));
    errorNotice->setVisible(!error.isEmpty());

    const QString message = state->message();
    statusLabel->setVisible(!message.isEmpty());
    if (message != shownMessage) {
        shownMessage = message;
        statusLabel->setText(message);
        statusLabel->setAccessibleName(message);
        // Read out as it changes, like a live region.
        QAccessibleEvent event(statusLabel, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void CalendarImportView::openUndoAlert() {
    alertOpen = true;
    QPointer<CalendarImportView> self(this);
    QPointer<CalendarImportModel> model(state);
    confirm(
        this, L("Remove all events from this import?"),
        L("Shared events will also disappear for recipients. Other calendar events are "
          "preserved."),
        L("Remove import"), true,
        [model] {
            if (model)
                model->confirmUndo();
        },
        [self, model] {
            if (self)
                self->alertOpen = false;
            if (model && model->undoId())
                model->cancelUndo();
        });
}

} // namespace kestrin
