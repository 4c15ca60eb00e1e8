#pragma once

#include "state/AppStore.h"

#include <QWidget>

namespace kestrin {

// The sign-in and sign-up screen.
class LoginView : public QWidget {
    Q_OBJECT
public:
    explicit LoginView(AppStore* store, QWidget* parent = nullptr);
};

} // namespace kestrin
