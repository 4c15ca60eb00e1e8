#pragma once

#include "state/AppStore.h"

#include <QWidget>

namespace kestrin {

// The overview of an athlete: the training week, planned sessions and upcoming events.
class AthleteHome : public QWidget {
    Q_OBJECT
public:
    AthleteHome(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);

    // Shows a newer snapshot, keeping what the user is doing on the screen.
    void setWorkspace(const Workspace& workspace);
};

} // namespace kestrin
