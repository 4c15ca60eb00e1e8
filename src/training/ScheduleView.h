#pragma once

#include "design/SectionScreen.h"

#include <QPointer>

namespace kestrin {

class AppStore;
class GroupedTrainingCard;
class LiquidButton;
class Sheet;

// The "Schedule" section: planned sessions.
class ScheduleView : public SectionScreen {
    Q_OBJECT
public:
    explicit ScheduleView(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);
    ~ScheduleView() override;

    void setWorkspace(const Workspace& workspace) override;

    // The plan editor for a new session is open.
    bool creating() const;

private:
    QPointer<AppStore> store;
    Workspace workspace;
    LiquidButton* planButton;
    GroupedTrainingCard* card;
    QPointer<Sheet> editor;
};

} // namespace kestrin
