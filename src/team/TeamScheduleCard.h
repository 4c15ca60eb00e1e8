#pragma once

#include "client/Workspace.h"
#include "design/Sheet.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace kestrin {

class AppStore;
class Glass;

// The dashboard's list of the team's upcoming sessions, grouped by age class and day: each with
// its facts, details and actions, and a collapsible row per assigned athlete with the attendance,
// the coaches' notes and "Write coach note". It follows every newer workspace; its changes happen
// in the sheets it opens.
class TeamScheduleCard : public QWidget {
    Q_OBJECT
public:
    TeamScheduleCard(AppStore* store, const Workspace& workspace, int year,
                     QWidget* parent = nullptr);
    ~TeamScheduleCard() override;

    void setWorkspace(const Workspace& workspace);
    // The note editor open now, if any.
    Sheet* noteSheet() const { return noteEditor; }

Q_SIGNALS:
    // "New session": the dashboard opens the plan editor.
    void planningRequested();

private:
    QPointer<AppStore> store;
    Workspace workspace;
    int year;
    Glass* panel;
    QWidget* body = nullptr;
    QPointer<Sheet> noteEditor;
    QList<QPointer<Sheet>> sheets;

    void rebuild();
    QWidget* sessionBlock(const Plan& plan, QWidget* parent);
    QWidget* athleteRow(const Plan& plan, const Profile& member, QWidget* parent);
    void writeNote(const Profile& member, const Plan& plan);
};

} // namespace kestrin
