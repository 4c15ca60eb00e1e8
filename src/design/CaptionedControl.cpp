#include "design/CaptionedControl.h"

#include "design/Metrics.h"
#include "design/TextButton.h"
#include "design/TextRole.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

CaptionedControl::CaptionedControl(const QString& caption, QWidget* control, QWidget* parent)
    : QWidget(parent), label(new QLabel(this)), inner(control) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::fieldCaptionSpacing);
    TextRoles::apply(label, TextRole::fieldCaption);
    label->setBuddy(control);
    column->addWidget(label);
    column->addWidget(control);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCaption(caption);
}

QString CaptionedControl::caption() const {
    return shown;
}

void CaptionedControl::setCaption(const QString& caption) {
    shown = caption;
    // The caption is the control's buddy: written so that no "&" in it becomes a shortcut.
    label->setText(mnemonicFree(caption));
    inner->setAccessibleName(caption);
}

} // namespace kestrin
