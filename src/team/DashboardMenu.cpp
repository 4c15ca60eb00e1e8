#include "team/DashboardMenu.h"

#include "design/ChoicePicker.h"
#include "design/Glass.h"
#include "design/Metrics.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "team/DashboardGlass.h"
#include "team/TeamLabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

DashboardMenu::DashboardMenu(const QString& title, const QStringList& options, const QString& value,
                             Label label, QWidget* parent)
    : QWidget(parent), caption(title), choices(options), current(value),
      label(label ? std::move(label) : Label([](const QString& option) { return L(option); })) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::captionSpacing);
    captionLabel = teamLabel(L(caption), TextRole::caption, this);
    column->addWidget(captionLabel);
    box = new ChoicePicker(this);
    box->setAccessibleName(L(caption));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(box);
    connect(box, &ChoicePicker::chosen, this, [this](const QString& chosen) {
        if (chosen == current)
            return;
        current = chosen;
        Q_EMIT valueChanged(current);
    });
    // The caption and the options follow the language in place: the picker keeps the focus.
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this, [this] {
        captionLabel->setText(L(caption));
        captionLabel->setAccessibleName(L(caption));
        box->setAccessibleName(L(caption));
        refresh();
    });
    refresh();
}

void DashboardMenu::setValue(const QString& value) {
    if (value == current)
        return;
    current = value;
    refresh();
}

void DashboardMenu::setOptions(const QStringList& options) {
    choices = options;
    refresh();
}

void DashboardMenu::refresh() {
    QStringList shown;
    shown.reserve(choices.size());
    for (const auto& option : choices)
        shown.append(label(option));
    const QSignalBlocker quiet(box);
    box->setOptions(choices, shown);
    // A value outside the options shows as the face's text with nothing ticked.
    box->setPlaceholderText(label(current));
    box->setValue(current);
    if (!choices.contains(current))
        box->setCurrentIndex(-1);
}

Glass* dashboardGlass(QWidget* content, QWidget* parent) {
    auto* panel = new Glass(parent);
    content->setParent(panel);
    content->setSizePolicy(QSizePolicy::Expanding, content->sizePolicy().verticalPolicy());
    panel->column()->addWidget(content, 0, Qt::AlignTop);
    panel->column()->addStretch(1);
    return panel;
}

} // namespace kestrin
