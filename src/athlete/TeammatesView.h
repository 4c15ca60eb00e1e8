#pragma once

#include "state/AppStore.h"

#include <QWidget>

namespace kestrin {

// The "Teammates" section: the athletes of the team that the user may see.
class TeammatesView : public QWidget {
    Q_OBJECT
public:
    TeammatesView(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);

    // Shows a newer snapshot, keeping what the user is doing on the screen.
    void setWorkspace(const Workspace& workspace);
};

} // namespace kestrin
