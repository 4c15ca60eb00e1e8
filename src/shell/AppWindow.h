#pragma once

#include <QAction>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kestrin {

class AppStore;

// The application's one window: titled "kestrin", 1180 × 820 by default, showing the root view.
// It carries the "Refresh workspace" command (Ctrl+R), which does nothing while a sheet is open
// over the window, and brings the application to the front whenever it is shown.
class AppWindow : public QWidget {
    Q_OBJECT
public:
    // `root` builds the window's content once the store exists.
    AppWindow(AppStore* store, const std::function<QWidget*(AppStore*, QWidget*)>& root,
              QWidget* parent = nullptr);

    QAction* refreshAction() const { return refresh; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<AppStore> store;
    QAction* refresh;
};

} // namespace kestrin
