#include "calendar/CalendarImportView.h"

#include "calendar/CalendarEditorParts.h"
#include "calendar/CalendarImportDocumentStage.h"
#include "calendar/CalendarImportReviewStage.h"
#include "calendar/controller/CalendarImportController.h"
#include "design/Confirmation.h"
#include "design/FocusKeeping.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/ScrollContent.h"
#include "design/Sheet.h"
#include "design/SlimScrollBar.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrin {

namespace {

constexpr QSize importSheetSize{820, 760};
constexpr int importSheetMargin = 26;

CalendarImportView::DocumentChooser& importDocumentChooser() {
    static CalendarImportView::DocumentChooser chooser;
    return chooser;
}

} // namespace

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
    : QWidget(parent) {
    setObjectName(QStringLiteral("CalendarImportView"));
    CalendarImportHooks hooks;
    // The opener's reload runs also when the sheet is gone by then; it checks its own screen.
    hooks.saved = std::move(saved);
    state = new CalendarImportController(store, std::move(hooks), this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(importSheetMargin, importSheetMargin, importSheetMargin,
                              importSheetMargin);
    outer->setSpacing(Metrics::groupSpacing);

    auto* header = new QHBoxLayout;
    title = styled(new QLabel(this), TextRole::boldTitle);
    title->setObjectName(QStringLiteral("import-title"));
    header->addWidget(title);
    header->addStretch(1);
    closeButton = new LiquidButton(QString(), LiquidButton::Compact, this);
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
    slimScrollBar(scroll, 0);
    outer->addWidget(scroll, 1);
    auto* body = new QWidget;
    setScrollContent(scroll, body); // the sheet shows through
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(Metrics::lineSpacing, Metrics::lineSpacing, Metrics::lineSpacing,
                               Metrics::lineSpacing);
    column->setSpacing(Metrics::formSpacing);

    intro = textLabel(QString(), TextRole::secondary, body);
    column->addWidget(intro);
    documentStage = new CalendarImportDocumentStage(state, body);
    connect(documentStage, &CalendarImportDocumentStage::chooseRequested, this,
            &CalendarImportView::chooseDocument);
    column->addWidget(documentStage);
    reviewStage = new CalendarImportReviewStage(state, scroll, body);
    column->addWidget(reviewStage);
    errorNotice = new Notice(QString(), body);
    errorNotice->setObjectName(QStringLiteral("import-error"));
    column->addWidget(errorNotice);
    statusLabel = textLabel(QString(), TextRole::body, body);
    statusLabel->setObjectName(QStringLiteral("import-status"));
    statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(statusLabel);
    column->addStretch(1);

    // The control that takes the focus comes into view, however the focus got there.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && scroll->widget()->isAncestorOf(now))
            scroll->ensureWidgetVisible(now);
    });
    connect(state, &CalendarImportController::changed, this, &CalendarImportView::refresh);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &CalendarImportView::retranslate);
    retranslate();
    refresh();
}

CalendarImportView::~CalendarImportView() {
    if (watchedWindow)
        watchedWindow->removeEventFilter(this);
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
    followCalendarLanguage(sheet, host, [] {}); // the view follows the texts itself
    sheet->present();
    return sheet;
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
    // The scrolling area takes the focus (its keys scroll the sheet): it reads as the sheet.
    scroll->setAccessibleName(title->text());
    if (auto* sheet = Sheet::enclosing(this))
        nameCalendarSheet(sheet, title->text());
    closeButton->setLabel(L("Close"));
    intro->setText(L("Read the document, review the races, then add events and reminders. Your "
                     "original file is processed temporarily and is not retained."));
    documentStage->retranslate();
    reviewStage->retranslate();
    refreshStatus();
}

void CalendarImportView::refresh() {
    const bool busy = state->busy();
    const bool reviewing = state->preview().has_value();
    setPartBusy(closeButton, busy);
    if (auto* sheet = Sheet::enclosing(this))
        sheet->setEscapeDismisses(!busy);
    documentStage->setVisible(!reviewing);
    reviewStage->setVisible(reviewing);
    documentStage->refresh();
    reviewStage->refresh();
    refreshStatus();
    if (state->undoId() && !alertOpen)
        openUndoAlert();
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
    QPointer<CalendarImportController> model(state);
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
