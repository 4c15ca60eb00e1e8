#include "design/PasswordSheet.h"

#include "design/Sheet.h"
#include "design/TextRole.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {
constexpr int scaffoldPadding = 24;
constexpr int scaffoldSpacing = 20;
} // namespace

PasswordSheet::PasswordSheet(const QString& title, const QString& explanation, QWidget* parent)
    : QWidget(parent), column(new QVBoxLayout(this)) {
    column->setContentsMargins(scaffoldPadding, scaffoldPadding, scaffoldPadding, scaffoldPadding);
    column->setSpacing(scaffoldSpacing);
    auto* heading = textLabel(title, TextRole::cardTitle, this);
    heading->setObjectName(QStringLiteral("password-sheet-title"));
    column->addWidget(heading);
    if (!explanation.isEmpty())
        column->addWidget(textLabel(explanation, TextRole::body, this));
}

void PasswordSheet::addRow(QWidget* row) {
    column->addWidget(row);
}

void PasswordSheet::addButtons(QAbstractButton* cancel, QAbstractButton* action) {
    // The room of the message line, which the buttons do not give up when it appears.
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(cancel);
    row->addStretch(1);
    row->addWidget(action);
    column->addLayout(row);
}

Sheet* PasswordSheet::presentOver(QWidget* host, int width, const QString& accessibleTitle,
                                  const std::function<void(bool)>& showMessageRoom) {
    if (showMessageRoom)
        showMessageRoom(true);
    auto* sheet = Sheet::presentContent(host, this, width, accessibleTitle);
    if (showMessageRoom)
        showMessageRoom(false);
    return sheet;
}

void PasswordSheet::closeSheet() {
    if (auto* sheet = Sheet::enclosing(this))
        sheet->dismiss();
}

} // namespace kestrin
