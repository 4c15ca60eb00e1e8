/*
 * Gives the widget its object name and a vertical layout holding a single text line saying the
 * section arrives in a later version.
 */
#include "shell/LoginView.h"

#include "design/LText.h"

#include <QVBoxLayout>

namespace kestrin {

LoginView::LoginView(AppStore* store, QWidget* parent) : QWidget(parent) {
    Q_UNUSED(store);
    setObjectName(QStringLiteral("LoginView"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new LText("This section arrives in a later version of kestrin.", this));
}

} // namespace kestrin
