#pragma once

#include "client/Workspace.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace kestrin {

// The screen state of the teammates list: the age-class filter and the athlete whose profile is
// open.
class TeammatesController : public QObject {
    Q_OBJECT
public:
    static inline const QString allCategories = QStringLiteral("All categories");

    explicit TeammatesController(const Workspace& workspace, QObject* parent = nullptr);

    const Workspace& workspace() const { return snapshot; }
    // A newer snapshot; when the visible athletes change and the open one is no longer among
    // them, the profile closes.
    void setWorkspace(const Workspace& workspace);

    // The athletes the user may see, in the workspace's order; no one to a user who may neither
    // manage nor see teammates.
    QList<Profile> members() const;
    // Those that pass the filter, by name.
    QList<Profile> shown() const;
    // "All categories", then the distinct age classes of members in plain text order.
    QStringList categoryOptions() const;

    const QString& category() const { return chosenCategory; }
    void setCategory(const QString& category);

    // The open athlete, as the workspace has it now; none when nobody is picked or the picked
    // athlete is not among the workspace's members.
    std::optional<Profile> pickedMember() const;
    void pick(const Profile& athlete);
    void clearPick();

    // The recordings of an athlete (none when the workspace has none).
    QList<Recording> recordsOf(const QString& userId) const;

Q_SIGNALS:
    void changed();

private:
    Workspace snapshot;
    QString chosenCategory = allCategories;
    std::optional<Profile> picked;
};

// The age class of an athlete for the filter: approved, else entered; none without either.
std::optional<QString> teammateAgeClass(const Profile& athlete);
// The first character of each of the first two words of a name, as written.
QString teammateInitials(const QString& name);
// The athletes a user may see: role "athlete" that asked to be an athlete, when the user
// manages or may see teammates.
QList<Profile> visibleAthletes(const Workspace& workspace);

} // namespace kestrin
