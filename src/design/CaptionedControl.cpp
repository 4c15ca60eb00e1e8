#include "design/CaptionedControl.h"

#include "design/Metrics.h"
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
    return label->text();
}

void CaptionedControl::setCaption(const QString& caption) {
    label->setText(caption);
    inner->setAccessibleName(caption);
}

} // namespace kestrin
