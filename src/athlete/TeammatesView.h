#pragma once

#include "design/FocusKeeping.h"
#include "design/SectionScreen.h"

#include <QPointer>

class QVBoxLayout;

namespace kestrin {

class AppStore;
class AthleteWorkspaceProfile;
class TeammatesController;
namespace athlete {
struct LabelledPicker;
}

// The athletes of the team that the user may see, with a filter by age class. Choosing one opens
// that athlete's profile in place of the list; its back button returns to the list.
class TeammatesView : public SectionScreen {
    Q_OBJECT
public:
    TeammatesView(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);
    ~TeammatesView() override;

    void setWorkspace(const Workspace& workspace) override;

    TeammatesController* controller() const { return state; }
    // The open profile, if any.
    AthleteWorkspaceProfile* profile() const;

private:
    QPointer<AppStore> store;
    TeammatesController* state;
    QWidget* list;
    std::unique_ptr<athlete::LabelledPicker> filter;
    QVBoxLayout* rows;
    QPointer<AthleteWorkspaceProfile> opened;
    QString openedId;
    // Where the keyboard was in the list when a profile opened: it goes back there.
    FocusPlace openedFrom;

    void render();
    void renderRows();
    void renderProfile();
};

} // namespace kestrin
