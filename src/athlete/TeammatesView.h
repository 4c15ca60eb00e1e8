#pragma once

#include "design/SectionScreen.h"

namespace kestrin {

class AppStore;

// The "Teammates" section: the athletes of the team that the user may see.
class TeammatesView : public SectionScreen {
    Q_OBJECT
public:
    TeammatesView(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);

    void setWorkspace(const Workspace& workspace) override;
};

} // namespace kestrin
