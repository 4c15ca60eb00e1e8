#include "design/TitledControl.h"

#include "design/Metrics.h"
#include "design/TextButton.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kestrin {

TitledControl::TitledControl(const QString& title, QWidget* control, QWidget* parent, TextRole role)
    : QWidget(parent), label(new QLabel(this)), inner(control), row(new QHBoxLayout(this)) {
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::rowSpacing);
    TextRoles::apply(label, role);
    label->setBuddy(control);
    control->setParent(this);
    row->addWidget(label);
    row->addWidget(control, 1);
    setTitle(title);
}

QString TitledControl::title() const {
    return shown;
}

void TitledControl::setTitle(const QString& title) {
    shown = title;
    // The title is the control's buddy: written so that no "&" in it becomes a shortcut.
    label->setText(mnemonicFree(title));
    inner->setAccessibleName(title);
}

void TitledControl::setTitleWidth(int width) {
    label->setMinimumWidth(width);
}

void TitledControl::alignTitles(const QList<TitledControl*>& rows, int least) {
    int widest = least;
    for (const auto* row : rows)
        widest = qMax(widest, row->label->sizeHint().width());
    for (auto* row : rows)
        row->setTitleWidth(widest);
}

void TitledControl::setControlMaximumWidth(int width) {
    inner->setMaximumWidth(width);
    // The free room goes after the control, not between the title and the control.
    row->setStretch(row->indexOf(inner), 0);
    if (row->count() == 2)
        row->addStretch(1);
}

} // namespace kestrin
