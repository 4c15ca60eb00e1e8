#pragma once

#include "client/Plan.h"
#include "client/Workspace.h"

#include <QPointer>
#include <QWidget>

namespace kestrin {

class AppStore;
class ChangeSender;
class LiquidButton;
class Sheet;

// The actions of one planned session: editing and deleting for those who may manage it,
// confirming attendance for an assigned athlete. Every action waits while the store is busy, and
// what became of a change it sent shows under the buttons.
// `workspace` and `plan` decide which buttons the row shows; a pressed button works on the session
// and the team as the store holds them then, not as they were when the row was made.
class PlannedSessionActions : public QWidget {
    Q_OBJECT
public:
    PlannedSessionActions(AppStore* store, const Workspace& workspace, const Plan& plan,
                          QWidget* parent = nullptr);

    // Shows `plan` (the same session) in place, its names and whether its attendance is confirmed,
    // with the keyboard and what became of a change kept; false when `workspace` and `plan` ask
    // for other buttons, and the row makes its actions anew.
    bool follow(const Workspace& workspace, const Plan& plan);

    // The session `id` in the store's workspace now, while the user may still manage it.
    static const Plan* managedPlan(const AppStore* store, const QString& id);

Q_SIGNALS:
    // An edit sheet or a delete confirmation was opened; its owner may keep it across rebuilds.
    void sheetOpened(Sheet* sheet);

private:
    // Which buttons a session shows.
    struct Buttons {
        bool manage = false;
        bool attend = false;
        bool operator==(const Buttons&) const = default;
    };
    static Buttons buttonsFor(const Workspace& workspace, const Plan& plan);

    QPointer<AppStore> store;
    QString planId;
    Buttons buttons;
    LiquidButton* editButton = nullptr;
    LiquidButton* deleteButton = nullptr;
    LiquidButton* attendButton = nullptr;
    bool confirmed = false;
    ChangeSender* changes = nullptr;

    // The buttons' texts and names for `plan`.
    void name(const Workspace& workspace, const Plan& plan);

    void edit();
    void remove();
};

// The heading of a group of planned sessions: its age classes, translated, and its day.
QWidget* planGroupHeading(const QString& category, const QString& date, QWidget* parent);

} // namespace kestrin
