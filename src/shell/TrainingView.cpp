/*
 * Shows one fixed line of text in a vertical column whatever workspace it is built with, and
 * setWorkspace leaves the screen unchanged, so nothing the user sees moves.
 */
#include "shell/TrainingView.h"

#include "design/LText.h"

#include <QVBoxLayout>

namespace kestrin {

TrainingView::TrainingView(const Workspace& workspace, QWidget* parent) : QWidget(parent) {
    Q_UNUSED(workspace);
    setObjectName(QStringLiteral("TrainingView"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new LText("This section arrives in a later version of kestrin.", this));
}

void TrainingView::setWorkspace(const Workspace& workspace) { Q_UNUSED(workspace); }

} // namespace kestrin
