#pragma once

#include "state/AppStore.h"

#include <QWidget>

namespace kestrin {

// The window's content: the sign-in screen until the store is authenticated, then the workspace window.
class RootView : public QWidget {
    Q_OBJECT
public:
    explicit RootView(AppStore* store, QWidget* parent = nullptr);
};

} // namespace kestrin
