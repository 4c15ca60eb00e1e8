#pragma once

#include "client/Plan.h"
#include "client/Workspace.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace kestrin {

class AppStore;
class Glass;
class Sheet;

// The upcoming planned sessions of the user on a glass card, grouped by age class and day, each
// with its actions: editing and deleting for those who may manage the session, confirming
// attendance for an assigned athlete.
class GroupedTrainingCard : public QWidget {
    Q_OBJECT
public:
    GroupedTrainingCard(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);
    ~GroupedTrainingCard() override;

    void setWorkspace(const Workspace& workspace);

private:
    QPointer<AppStore> store;
    Workspace workspace;
    Glass* panel;
    QWidget* body = nullptr;
    // Edit sheets and delete confirmations stay open across newer snapshots.
    QList<QPointer<Sheet>> sheets;

    void rebuild();
    // The title and the sessions, put into the panel.
    QWidget* build();
};

} // namespace kestrin
