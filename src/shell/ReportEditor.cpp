/*
 * Gives the widget its object name and a vertical layout holding one text line that says the
 * section arrives in a later version.
 */
#include "shell/ReportEditor.h"

#include "design/LText.h"

#include <QVBoxLayout>

namespace kestrin {

ReportEditor::ReportEditor(AppStore* store, QWidget* parent) : QWidget(parent) {
    Q_UNUSED(store);
    setObjectName(QStringLiteral("ReportEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new LText("This section arrives in a later version of kestrin.", this));
}

} // namespace kestrin
