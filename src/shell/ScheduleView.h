#pragma once

#include "state/AppStore.h"

#include <QWidget>

namespace kestrin {

// The "Schedule" section: planned sessions.
class ScheduleView : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleView(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);

    // Shows a newer snapshot, keeping what the user is doing on the screen.
    void setWorkspace(const Workspace& workspace);
};

} // namespace kestrin
