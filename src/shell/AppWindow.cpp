#include "shell/AppWindow.h"

#include "design/Metrics.h"
#include "design/Sheet.h"
#include "state/AppStore.h"

#include <QVBoxLayout>

namespace kestrin {

AppWindow::AppWindow(AppStore* store, const std::function<QWidget*(AppStore*, QWidget*)>& root,
                     QWidget* parent)
    : QWidget(parent), store(store) {
    setObjectName(QStringLiteral("kestrin-window"));
    // The title and the command are given as written, not translated.
    setWindowTitle(QStringLiteral("kestrin"));
    resize(Metrics::windowWidth, Metrics::windowHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root(store, this));

    refresh = new QAction(QStringLiteral("Refresh workspace"), this);
    refresh->setObjectName(QStringLiteral("refresh-workspace"));
    refresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    refresh->setShortcutContext(Qt::WindowShortcut);
    connect(refresh, &QAction::triggered, this, [this] {
        // An open sheet holds the window: the screens beneath it are not refreshed under it.
        if (Sheet::current(this))
            return;
        // Nothing to refresh before a workspace is open (the sign-in form keeps its own message);
        // otherwise the store decides whether a refresh runs (not while busy or refreshing).
        if (this->store && this->store->authenticated())
            this->store->refresh();
    });
    addAction(refresh);
}

void AppWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    raise();
    activateWindow();
}

} // namespace kestrin
