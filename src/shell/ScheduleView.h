#pragma once

#include "state/AppStore.h"

#include <QPointer>
#include <QWidget>

namespace kestrin {

class GroupedTrainingCard;
class LiquidButton;
class Sheet;

// The "Schedule" section: planned sessions.
class ScheduleView : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleView(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);
    ~ScheduleView() override;

    // Shows a newer snapshot, keeping what the user is doing on the screen.
    void setWorkspace(const Workspace& workspace);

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
