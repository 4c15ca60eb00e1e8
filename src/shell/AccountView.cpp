/*
 * Shows one line of text in a vertical layout; the constructor and setWorkspace take their
 * arguments without using them.
 */
#include "shell/AccountView.h"

#include "design/LText.h"

#include <QVBoxLayout>

namespace kestrin {

AccountView::AccountView(AppStore* store, const Workspace& workspace, bool changing, QWidget* parent) : QWidget(parent) {
    Q_UNUSED(store);
    Q_UNUSED(workspace);
    Q_UNUSED(changing);
    setObjectName(QStringLiteral("AccountView"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new LText("This section arrives in a later version of kestrin.", this));
}

void AccountView::setWorkspace(const Workspace& workspace) { Q_UNUSED(workspace); }

} // namespace kestrin
