#include "design/FormSheet.h"

#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/SlimScrollBar.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrin {

FormSheet::FormSheet(const QString& title, QWidget* parent)
    : QWidget(parent), titleSource(title), saveSource(QStringLiteral("Save changes")),
      scroll(new QScrollArea(this)), body(new QWidget), heading(nullptr) {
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

    auto* column = new QVBoxLayout(body);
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

    auto* buttons = new QHBoxLayout;
    cancel = new LiquidButton(QString(), false, false, body);
    cancel->setObjectName(QStringLiteral("form-sheet-cancel"));
    save = new LiquidButton(QString(), true, false, body);
    save->setObjectName(QStringLiteral("form-sheet-save"));
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(save);
    column->addLayout(buttons);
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
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { retranslate(); });
    retranslate();
}

void FormSheet::setTitle(const QString& title) {
    titleSource = title;
    retranslate();
}

void FormSheet::addRow(QWidget* row, Qt::Alignment alignment) {
    rows->addWidget(row, 0, alignment);
    keepButtonsLast();
}

void FormSheet::addLayout(QLayout* layout) {
    rows->addLayout(layout);
    keepButtonsLast();
}

void FormSheet::keepButtonsLast() {
    // The buttons were made before the rows: Tab reaches them after every row, as they read.
    QWidget* last = nullptr;
    for (QWidget* next = body->nextInFocusChain(); next && next != body;
         next = next->nextInFocusChain()) {
        if (body->isAncestorOf(next) && next != cancel && next != save)
            last = next;
    }
    if (!last)
        return;
    QWidget::setTabOrder(last, cancel);
    QWidget::setTabOrder(cancel, save);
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

void FormSheet::setSaveEnabled(bool enabled) {
    saveAllowed = enabled;
    refreshSave();
}

void FormSheet::setBusy(bool running) {
    busy = running;
    refreshSave();
}

void FormSheet::refreshSave() {
    save->setLabel(busy ? L(QStringLiteral("Saving…")) : L(saveSource));
    save->setEnabled(saveAllowed && !busy);
}

void FormSheet::retranslate() {
    heading->setText(L(titleSource));
    cancel->setLabel(L(QStringLiteral("Cancel")));
    foot->setText(L(messageSource));
    if (auto* sheet = Sheet::enclosing(this)) {
        // The sheet and its panel read as the title, in the new language too.
        sheet->setAccessibleName(heading->text());
        sheet->content()->setAccessibleName(heading->text());
    }
    refreshSave();
}

Sheet* FormSheet::presentOver(QWidget* host, QSize size) {
    keepButtonsLast();
    return Sheet::presentContent(host, this, size, heading->text());
}

Sheet* FormSheet::presentOver(QWidget* host, int width) {
    keepButtonsLast();
    // As high as the whole form at that width: the rows, not the scroll area, decide.
    body->ensurePolished();
    auto* column = body->layout();
    column->activate();
    const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(width)
                                                   : column->totalSizeHint().height();
    return Sheet::presentContent(host, this, QSize(width, height), heading->text());
}

void FormSheet::closeSheet() {
    if (auto* sheet = Sheet::enclosing(this))
        sheet->dismiss();
}

} // namespace kestrin
