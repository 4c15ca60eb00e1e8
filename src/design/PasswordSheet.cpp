/*
 * Builds the column of a sheet that asks for a password: the heading, an optional explanation, the
 * rows a subclass adds, then a stretch and the cancel/action row. The title and explanation are
 * kept as English sources and translated again on each language change, after which the subclass's
 * retranslate() runs. presentOver() wraps the scaffold in a Sheet and wires Escape and the default
 * action to the buttons given to addButtons(), so addButtons() must come first. setWorking() marks
 * busy only those rows that hold a tab stop.
 */
#include "design/PasswordSheet.h"

#include "design/FocusKeeping.h"
#include "design/Metrics.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

PasswordSheet::PasswordSheet(const QString& title, const QString& explanation, QWidget* parent)
    : QWidget(parent), titleSource(title), explanationSource(explanation),
      column(new QVBoxLayout(this)) {
    column->setContentsMargins(Metrics::compactSheetPadding, Metrics::compactSheetPadding,
                               Metrics::compactSheetPadding, Metrics::compactSheetPadding);
    column->setSpacing(Metrics::sheetSpacing);
    // The label starts empty; translateScaffold() below gives it the translated title.
    heading = textLabel(QString(), TextRole::cardTitle, this);
    heading->setObjectName(QStringLiteral("password-sheet-title"));
    column->addWidget(heading);
    if (!explanation.isEmpty()) {
        explanationLabel = textLabel(QString(), TextRole::body, this);
        column->addWidget(explanationLabel);
    }
    translateScaffold();
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this, [this] {
        translateScaffold();
        retranslate();
    });
}

void PasswordSheet::translateScaffold() {
    const QString title = L(titleSource);
    heading->setText(title);
    heading->setAccessibleName(title);
    if (explanationLabel) {
        explanationLabel->setText(L(explanationSource));
        explanationLabel->setAccessibleName(explanationLabel->text());
    }
    // Before presentOver() no Sheet encloses the scaffold, so only later language changes rename
    // the sheet here. The first name comes from the heading text passed to presentContent().
    if (auto* sheet = Sheet::enclosing(this))
        sheet->setAccessibleName(title);
}

void PasswordSheet::addRow(QWidget* row) {
    column->addWidget(row);
    rows.append(row);
}

void PasswordSheet::setWorking(bool working, CancelWhileWorking cancel) {
    for (const QPointer<QWidget>& row : std::as_const(rows)) {
        // A row that only shows something (a note, the message) reads as ever.
        if (holdsTabStop(row))
            setPartBusy(row, working);
    }
    // Cancel is made busy only when it waits; with CancelWhileWorking::stops it stays usable so it
    // can end the work.
    setPartBusy(cancelButton, working && cancel == CancelWhileWorking::waits);
}

void PasswordSheet::addButtons(QAbstractButton* cancel, QAbstractButton* action) {
    // The room of the message line, which the buttons do not give up when it appears.
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    cancelButton = cancel;
    actionButton = action;
    row->addWidget(cancel);
    row->addStretch(1);
    row->addWidget(action);
    column->addLayout(row);
}

Sheet* PasswordSheet::presentOver(QWidget* host, int width,
                                  const std::function<void(bool)>& showMessageRoom) {
    // The message line is filled around presentContent(), so the sheet is measured with the
    // longest message, and emptied again once the size is taken.
    if (showMessageRoom)
        showMessageRoom(true);
    auto* sheet = Sheet::presentContent(host, this, width, heading->text());
    // Escape does what "Cancel" does: nothing while it waits for the sheet's work.
    sheet->setEscapeWaitsWith(cancelButton);
    sheet->setDefaultAction(actionButton);
    if (showMessageRoom)
        showMessageRoom(false);
    return sheet;
}

void PasswordSheet::closeSheet() {
    if (auto* sheet = Sheet::enclosing(this))
        sheet->dismiss();
}

} // namespace kestrin
