#include "shell/RootView.h"

#include "shell/LoginView.h"
#include "shell/WorkspaceView.h"

#include <QPointer>
#include <QVBoxLayout>

namespace kestrin {

RootView::RootView(AppStore* store, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RootView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<QWidget> shown;
    auto show = [this, store, layout, shown]() mutable {
        if (shown)
            shown->deleteLater();
        shown = store->authenticated() ? static_cast<QWidget*>(new WorkspaceView(store, this))
                                       : static_cast<QWidget*>(new LoginView(store, this));
        layout->addWidget(shown);
    };
    show();
    connect(store, &AppStore::authenticatedChanged, this, show);
}

} // namespace kestrin
