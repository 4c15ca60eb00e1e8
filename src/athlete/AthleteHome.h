#pragma once

#include "design/SectionScreen.h"

namespace kestrin {

class AppStore;

// The overview of an athlete: the training week, planned sessions and upcoming events.
class AthleteHome : public SectionScreen {
    Q_OBJECT
public:
    AthleteHome(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);

    void setWorkspace(const Workspace& workspace) override;
};

} // namespace kestrin
