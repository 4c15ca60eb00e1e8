#pragma once

#include "client/Plan.h"
#include "client/Workspace.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class Glass;
class LText;
class Sheet;

// The upcoming planned sessions of the user on a glass card, grouped by age class and day, each
// with its actions: editing and deleting for those who may manage the session, confirming
// attendance for an assigned athlete. A newer workspace keeps each session's row (and the
// keyboard and what became of a change in it): a changed session shows the change in place, a
// session that goes takes its row with it, and only a new one makes a row.
class GroupedTrainingCard : public QWidget {
    Q_OBJECT
public:
    GroupedTrainingCard(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);
    ~GroupedTrainingCard() override;

    void setWorkspace(const Workspace& workspace);

private:
    class Entry;
    // What every row depends on beyond its session: another one builds the card anew.
    struct Frame {
        bool manages = false;
        QString userId;
        bool athlete = true;
        bool operator==(const Frame&) const = default;
    };
    static Frame frameOf(const Workspace& workspace);

    QPointer<AppStore> store;
    Workspace workspace;
    Frame frame;
    Glass* panel;
    QWidget* body = nullptr;
    QLabel* none = nullptr;
    // The group headings and the sessions' rows, in the order shown.
    QWidget* rows = nullptr;
    QVBoxLayout* rowsLayout = nullptr;
    QList<QWidget*> shown;
    QMultiHash<QString, Entry*> entries; // by session id
    QHash<QString, QWidget*> headings;   // by group (age classes and day)
    // Edit sheets and delete confirmations stay open across newer snapshots.
    QList<QPointer<Sheet>> sheets;

    // The whole card anew: another language, user or role.
    void rebuild();
    // The title and the sessions, put into the panel.
    QWidget* build();
    // The sessions of `workspace` in the rows: kept by session, changed in place, made only
    // for a session not shown before.
    void follow();
};

} // namespace kestrin
