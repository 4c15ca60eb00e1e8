#include "design/FormSheet.h"

#include "client/Failure.h"
#include "design/ChangeSender.h"
#include "design/FocusKeeping.h"
#include "design/FocusOrder.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/SlimScrollBar.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kestrin {

FormSheet::FormSheet(const QString& title, QWidget* parent)
    : QWidget(parent), titleSource(title), cancelSource(QStringLiteral("Cancel")),
      saveSource(QStringLiteral("Save changes")), scroll(new QScrollArea(this)), body(new QWidget),
      heading(nullptr) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll->setObjectName(QStringLiteral("form-sheet-scroll"));
    // The scroll area is no Tab stop of its own: the rows' controls are.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    slimScrollBar(scroll);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    column = new QVBoxLayout(body);
    column->setContentsMargins(Metrics::sheetPadding, Metrics::sheetPadding, Metrics::sheetPadding,
                               Metrics::sheetPadding);
    column->setSpacing(Metrics::formSpacing);
    heading = textLabel(QString(), TextRole::cardTitle, body);
    heading->setObjectName(QStringLiteral("form-sheet-title"));
    column->addWidget(heading);

    rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(Metrics::formSpacing);
    column->addLayout(rows);

    foot = new Notice(QString(), body);
    foot->setObjectName(QStringLiteral("form-sheet-notice"));
    foot->hide();
    column->addWidget(foot);
    footRows = new QVBoxLayout;
    footRows->setContentsMargins(0, 0, 0, 0);
    footRows->setSpacing(Metrics::formSpacing);
    column->addLayout(footRows);

    buttonRow = new QHBoxLayout;
    cancel = new LiquidButton(QString(), body);
    cancel->setObjectName(QStringLiteral("form-sheet-cancel"));
    save = new LiquidButton(QString(), LiquidButton::Prominent, body);
    save->setObjectName(QStringLiteral("form-sheet-save"));
    // The window's refresh, which the open sheet holds away from it: offered only while what
    // became of the form's change cannot be told without it.
    refresher = new LiquidButton(QString(), body);
    refresher->setObjectName(QStringLiteral("form-sheet-refresh"));
    refresher->hide();
    buttonRow->addWidget(cancel);
    buttonRow->addWidget(refresher);
    buttonRow->addStretch(1);
    buttonRow->addWidget(save);
    column->addLayout(buttonRow);
    column->addStretch(1);
    scroll->setWidget(body);
    // The sheet's own background shows through.
    body->setAutoFillBackground(false);

    connect(cancel, &QAbstractButton::clicked, this, [this] {
        Q_EMIT cancelled();
        closeSheet();
    });
    connect(save, &QAbstractButton::clicked, this, [this] {
        if (saveAllowed && !busy)
            Q_EMIT saveRequested();
    });
    connect(refresher, &QAbstractButton::clicked, this, [this] {
        if (changeStore && changeStore->authenticated())
            changeStore->refresh();
    });
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { retranslate(); });
    retranslate();
}

void FormSheet::setTitle(const QString& title) {
    titleSource = title;
    retranslate();
}

void FormSheet::setAccessibleTitle(const QString& title) {
    accessibleSource = title;
    retranslate();
}

QString FormSheet::accessibleTitle() const {
    return accessibleSource.isEmpty() ? heading->text() : L(accessibleSource);
}

void FormSheet::setSizes(int padding, int spacing) {
    column->setContentsMargins(padding, padding, padding, padding);
    for (auto* layout : {column, rows, footRows})
        layout->setSpacing(spacing);
}

void FormSheet::addAboveTitle(QWidget* part, Qt::Alignment alignment) {
    column->insertWidget(column->indexOf(heading), part, 0, alignment);
}

void FormSheet::addFootRow(QWidget* row) {
    footRows->addWidget(row);
    waitWithForm({row});
}

void FormSheet::addLeadingButton(QAbstractButton* button) {
    // After the leading buttons, before the stretch.
    buttonRow->insertWidget(buttonRow->indexOf(save) - 1, button, 0, Qt::AlignVCenter);
    waitWithForm({button});
}

void FormSheet::addRow(QWidget* row, Qt::Alignment alignment) {
    rows->addWidget(row, 0, alignment);
    waitWithForm({row});
}

void FormSheet::addLayout(QLayout* layout) {
    rows->addLayout(layout);
    QList<QWidget*> added;
    collectWidgets(layout, added);
    waitWithForm(added);
}

void FormSheet::collectWidgets(const QLayout* layout, QList<QWidget*>& into) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget())
            into.append(widget);
        else if (const QLayout* inner = item->layout())
            collectWidgets(inner, into);
    }
}

QList<QWidget*> FormSheet::formParts() const {
    QList<QWidget*> parts;
    collectWidgets(rows, parts);
    collectWidgets(footRows, parts);
    collectWidgets(buttonRow, parts);
    parts.removeAll(save);
    parts.removeAll(refresher); // it waits for refreshes too (showRefresh)
    return parts;
}

void FormSheet::waitWithForm(const QList<QWidget*>& parts) {
    // A part that only shows something (a title, a note) reads as ever while the form waits.
    for (QWidget* part : parts) {
        if (part == save || !holdsTabStop(part))
            continue;
        if (changes)
            changes->waitWith(part);
        else
            setPartBusy(part, busy);
    }
}

void FormSheet::orderControls() {
    // Every row is made after the buttons, and a row made anew joins the focus chain at its end:
    // Tab goes through the parts as they read (above the title, the rows, the foot rows), each
    // part's controls in the order the part gave them, then the buttons from the leading side.
    QList<QWidget*> parts;
    collectWidgets(column, parts);
    QHash<const QWidget*, qsizetype> rank;
    for (qsizetype i = 0; i < parts.size(); ++i)
        rank.insert(parts.at(i), i);
    QList<QList<QWidget*>> controls(parts.size());
    // One walk of the window's chain: each control goes to the part it lies in.
    QWidget* top = window();
    for (QWidget* step = top->nextInFocusChain(); step && step != top;
         step = step->nextInFocusChain()) {
        if (!takesTabFocus(step) || !body->isAncestorOf(step))
            continue;
        for (const QWidget* up = step; up && up != body; up = up->parentWidget()) {
            if (const auto at = rank.constFind(up); at != rank.cend()) {
                controls[*at].append(step);
                break;
            }
        }
    }
    QList<QWidget*> order;
    for (const auto& each : std::as_const(controls))
        order += each;
    orderFocusAs(order);
}

void FormSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Placed in its sheet, before the sheet puts the keyboard on its first control.
    if (!event->spontaneous())
        orderControls();
}

void FormSheet::setMessage(const QString& text) {
    messageSource = text;
    foot->setText(L(text));
    foot->setVisible(!text.isEmpty());
}

void FormSheet::setSaveTitle(const QString& title) {
    saveSource = title;
    refreshSave();
}

void FormSheet::setCancelTitle(const QString& title) {
    cancelSource = title;
    cancel->setLabel(L(cancelSource));
}

void FormSheet::setSaveEnabled(bool enabled) {
    saveAllowed = enabled;
    refreshSave();
}

void FormSheet::setBusy(bool running) {
    if (running == busy) {
        refreshSave();
        return;
    }
    busy = running;
    // While the form saves by itself, the whole form waits with Save: its fields take no typing
    // that the save would not carry, and "Cancel" (with Escape) does not close a sheet whose save
    // goes on.
    if (!changes)
        waitWithForm(formParts());
    refreshSave();
}

bool FormSheet::isBusy() const {
    return busy || (changes && changes->sending());
}

void FormSheet::finishSave(std::exception_ptr failure) {
    setBusy(false);
    if (!failure)
        closeSheet();
    else if (!isCancellation(failure))
        setMessage(AppStore::describe(failure));
}

void FormSheet::saveThrough(AppStore* store) {
    if (changeStore)
        disconnect(changeStore, nullptr, this, nullptr);
    delete changes;
    changeStore = store;
    // Save waits with the sender while the store works, on this form's change or any other: the
    // keyboard on it waits beside it (a second Space sends nothing, and Cancel is not where it
    // lands) and comes back to it, with the form as entered, once the work ended.
    changes = new ChangeSender(store, this,
                               {save,
                                [this] {
                                    return saveAllowed;
                                }},
                               [this](const QString&) { showStoreMessage(); });
    // The whole form waits with Save while the store works, this form's change among its work:
    // its fields take no typing that the change would not carry, and "Cancel" (with Escape) does
    // not close a sheet whose change goes on.
    waitWithForm(formParts());
    if (store) {
        connect(store, &AppStore::messageChanged, this, &FormSheet::showStoreMessage);
        for (auto changed : {&AppStore::busyChanged, &AppStore::refreshingChanged})
            connect(store, changed, this, &FormSheet::showRefresh);
        connect(store, &AppStore::workspaceChanged, this, &FormSheet::showRefresh);
    }
    showStoreMessage();
    refreshSave();
}

void FormSheet::showRefresh() {
    // Hidden first, then no longer busy: the keyboard on it goes on to its neighbour once.
    refresher->setVisible(changes && changes->lostAndUnshown());
    setPartBusy(refresher, !changeStore || changeStore->busy() || changeStore->refreshing());
}

void FormSheet::showStoreMessage() {
    // What became of the form's own change, else the store's status line, which the sheet hides
    // beneath it.
    const QString own = changes ? changes->outcomeText() : QString();
    setMessage(!own.isEmpty() ? own : changeStore ? changeStore->message() : QString());
    showRefresh();
}

void FormSheet::publishChange(const QJsonObject& change) {
    if (!changes)
        return;
    changes->send(change, [this](MutationOutcome outcome) { settleChange(outcome); });
    refreshSave();
}

void FormSheet::publishChange(
    const QJsonObject& change,
    std::function<bool(const Workspace& before, const Workspace& now)> shows,
    const QString& mayExist) {
    if (!changes)
        return;
    // Shown at last, the change was made: the status line says so, and the sheet is done.
    changes->send(change,
                  {std::move(shows), mayExist,
                   [this] {
                       closeSheet();
                   }},
                  [this](MutationOutcome outcome) { settleChange(outcome); });
    refreshSave();
}

void FormSheet::settleChange(MutationOutcome outcome) {
    refreshSave();
    showRefresh();
    // Taken by the service, the change is done, also when the view could not be reloaded:
    // nothing may offer to send it again.
    if (taken(outcome))
        closeSheet();
}

void FormSheet::refreshSave() {
    save->setLabel(isBusy() ? L(QStringLiteral("Saving…")) : L(saveSource));
    // A form that saves through the store's changes has Save wait with its sender; one that saves
    // by itself makes it wait while its save runs.
    if (changes)
        changes->refresh();
    else
        setPartBusy(save, busy, saveAllowed);
}

void FormSheet::retranslate() {
    heading->setText(L(titleSource));
    cancel->setLabel(L(cancelSource));
    refresher->setLabel(L(QStringLiteral("Refresh")));
    foot->setText(L(messageSource));
    if (auto* sheet = Sheet::enclosing(this)) {
        // The sheet and its panel read as the title, in the new language too.
        sheet->setAccessibleName(accessibleTitle());
        sheet->content()->setAccessibleName(accessibleTitle());
    }
    refreshSave();
}

Sheet* FormSheet::presentOver(QWidget* host, QSize size) {
    Sheet* sheet = Sheet::presentContent(host, this, size, accessibleTitle());
    sheet->setEscapeWaitsWith(cancel);
    sheet->setDefaultAction(save);
    return sheet;
}

Sheet* FormSheet::presentOver(QWidget* host, int width) {
    // As high as the whole form at that width: the rows, not the scroll area, decide.
    body->ensurePolished();
    column->activate();
    const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(width)
                                                   : column->totalSizeHint().height();
    Sheet* sheet = Sheet::presentContent(host, this, QSize(width, height), accessibleTitle());
    sheet->setEscapeWaitsWith(cancel);
    sheet->setDefaultAction(save);
    return sheet;
}

void FormSheet::closeSheet() {
    if (auto* sheet = Sheet::enclosing(this))
        sheet->dismiss();
}

} // namespace kestrin
