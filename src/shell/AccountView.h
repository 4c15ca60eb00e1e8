#pragma once

#include "state/AppStore.h"

#include <QWidget>

namespace kestrin {

// The "Account" section.
class AccountView : public QWidget {
    Q_OBJECT
public:
    explicit AccountView(AppStore* store, const Workspace& workspace, bool changing, QWidget* parent = nullptr);

    // Shows a newer snapshot, keeping what the user is doing on the screen.
    void setWorkspace(const Workspace& workspace);
};

} // namespace kestrin
