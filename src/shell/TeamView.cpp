/*
 * Shows one fixed line of text in a vertical column, whatever store or workspace it is given, and
 * setWorkspace leaves the screen exactly as it is.
 */
#include "shell/TeamView.h"

#include "design/LText.h"

#include <QVBoxLayout>

namespace kestrin {

TeamView::TeamView(AppStore* store, const Workspace& workspace, QWidget* parent) : QWidget(parent) {
    Q_UNUSED(store);
    Q_UNUSED(workspace);
    setObjectName(QStringLiteral("TeamView"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new LText("This section arrives in a later version of kestrin.", this));
}

void TeamView::setWorkspace(const Workspace& workspace) { Q_UNUSED(workspace); }

} // namespace kestrin
