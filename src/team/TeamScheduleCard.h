#pragma once

#include "client/Workspace.h"
#include "design/Sheet.h"

#include <QPointer>
#include <QSet>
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
    // What the card lists; the same again builds nothing.
    struct View {
        QList<Plan> upcoming;
        QList<TeamNote> notes;
        QList<std::pair<QString, QString>> members; // the people named: id and name
        bool canManage = false;
        QString userId;
        std::optional<Role> role;
        QString language;
        bool operator==(const View&) const = default;
    };

    QPointer<AppStore> store;
    Workspace workspace;
    int year;
    Glass* panel;
    QWidget* body = nullptr;
    View shown;
    // The athlete rows the user opened, by row name; they stay open when the card is built anew.
    QSet<QString> openRows;
    QPointer<Sheet> noteEditor;
    QList<QPointer<Sheet>> sheets;

    View view() const;
    void follow();
    QWidget* build();
    void keepSheet(Sheet* sheet);
    QWidget* sessionBlock(const Plan& plan, QWidget* parent);
    QWidget* athleteRow(const Plan& plan, const Profile& member, QWidget* parent);
    void writeNote(const QString& athleteId, const QString& planId);
};

} // namespace kestrin
