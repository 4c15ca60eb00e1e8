#pragma once

#include "client/Plan.h"
#include "client/Workspace.h"

#include <QPointer>
#include <QWidget>

namespace kestrin {

class AppStore;
class Sheet;

// The actions of one planned session: editing and deleting for those who may manage it,
// confirming attendance for an assigned athlete. Every action waits while the store is busy.
class PlannedSessionActions : public QWidget {
    Q_OBJECT
public:
    PlannedSessionActions(AppStore* store, const Workspace& workspace, const Plan& plan,
                          QWidget* parent = nullptr);

Q_SIGNALS:
    // An edit sheet or a delete confirmation was opened; its owner may keep it across rebuilds.
    void sheetOpened(Sheet* sheet);

private:
    QPointer<AppStore> store;
    Workspace workspace;

    void edit(const Plan& plan);
    void remove(const Plan& plan);
    void refreshBusy();
};

// The heading of a group of planned sessions: its age classes, translated, and its day.
QWidget* planGroupHeading(const QString& category, const QString& date, QWidget* parent);

} // namespace kestrin
