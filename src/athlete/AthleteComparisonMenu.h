#pragma once

#include "state/AppStore.h"

#include <QWidget>

namespace kestrin {

// The "Athlete comparison" section: choosing athletes to compare over a season.
class AthleteComparisonMenu : public QWidget {
    Q_OBJECT
public:
    AthleteComparisonMenu(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);

    // Shows a newer snapshot, keeping what the user is doing on the screen.
    void setWorkspace(const Workspace& workspace);
};

} // namespace kestrin
