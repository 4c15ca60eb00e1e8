#pragma once

#include "client/Workspace.h"

#include <QWidget>

namespace kestrin {

// The "Training" section: a season's recordings with their laps.
class TrainingView : public QWidget {
    Q_OBJECT
public:
    explicit TrainingView(const Workspace& workspace, QWidget* parent = nullptr);

    // Shows a newer snapshot, keeping what the user is doing on the screen.
    void setWorkspace(const Workspace& workspace);
};

} // namespace kestrin
