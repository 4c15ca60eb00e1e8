#include "shell/ScheduleView.h"

#include "design/LText.h"

#include <QVBoxLayout>

namespace kestrin {

ScheduleView::ScheduleView(AppStore* store, const Workspace& workspace, QWidget* parent) : QWidget(parent) {
    Q_UNUSED(store);
    Q_UNUSED(workspace);
    setObjectName(QStringLiteral("ScheduleView"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new LText("This section arrives in a later version of kestrin.", this));
}

void ScheduleView::setWorkspace(const Workspace& workspace) { Q_UNUSED(workspace); }

} // namespace kestrin
