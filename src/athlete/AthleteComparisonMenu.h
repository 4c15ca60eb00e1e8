#pragma once

#include "design/SectionScreen.h"

namespace kestrin {

class AppStore;

// The "Athlete comparison" section: choosing athletes to compare over a season.
class AthleteComparisonMenu : public SectionScreen {
    Q_OBJECT
public:
    AthleteComparisonMenu(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);

    void setWorkspace(const Workspace& workspace) override;
};

} // namespace kestrin
