#pragma once

#include "client/Workspace.h"
#include "insights/model/PerformanceScope.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

namespace kestrin {

// The screen state of the athlete comparison menu: whom to compare, over which season and how.
class ComparisonMenuController : public QObject {
    Q_OBJECT
public:
    using Now = std::function<QDateTime()>;

    static inline const QString averages = QStringLiteral("averages");
    static inline const QString shared = QStringLiteral("shared");
    static inline const QString allClasses = QStringLiteral("All classes");
    static inline const QString unspecified = QStringLiteral("Unspecified");
    static constexpr int firstSeason = 2019;
    static constexpr int mostChosen = 50;

    explicit ComparisonMenuController(const Workspace& workspace, Now now = {},
                                      QObject* parent = nullptr);

    const Workspace& workspace() const { return snapshot; }
    // A newer snapshot; when the athletes change, ticks of athletes who left are dropped.
    void setWorkspace(const Workspace& workspace);

    // Managers always; athletes (or users without a profile) when teammates are allowed.
    bool permitted() const;
    // Whether the screen offers the comparison at all: permitted and the workspace has a team.
    bool offered() const { return permitted() && snapshot.team.has_value(); }
    QList<Profile> members() const;
    // The ticked athletes still among members, by id.
    QStringList chosen() const;
    // The classes of members, each once however the service spells it in Unicode (as it first
    // came): the seven age classes in their order, then others by text.
    QStringList groups() const;
    // The classes listed under the age picker's choice.
    QStringList shownGroups() const;
    // The members of a class that match the query (in any letter case and Unicode form), by name.
    QList<Profile> rows(const QString& group) const;
    // The names of the chosen athletes in the order of members, joined by " · ".
    QString chosenNames() const;
    bool sameCategory() const;
    QString effectiveMode() const;
    // The seasons offered: the current one down to 2019.
    QList<int> seasons() const;

    const QString& mode() const { return chosenMode; }
    void setMode(const QString& mode);
    const QString& age() const { return chosenAge; }
    void setAge(const QString& age);
    const QString& query() const { return filter; }
    void setQuery(const QString& query);
    int year() const { return chosenYear; }
    void setYear(int year);

    bool isTicked(const QString& id) const { return ticked.contains(id); }
    // A toggle that is off may be switched on only while fewer than 50 are chosen.
    bool canTick(const QString& id) const;
    void setTicked(const QString& id, bool on);
    void clearSelection();

    bool isExpanded(const QString& group) const { return open.contains(group); }
    void setExpanded(const QString& group, bool expanded);

    // What the embedded comparison is asked for, and the identity that re-creates it when the
    // chosen athletes or the effective mode change.
    PerformanceScope scope() const;
    QString comparisonIdentity() const;

Q_SIGNALS:
    void changed();

private:
    Workspace snapshot;
    Now clock;
    QSet<QString> ticked;
    QSet<QString> open;
    QString filter;
    QString chosenMode = averages;
    QString chosenAge = allClasses;
    int chosenYear;
};

// A member's class for grouping: approved, else entered (neither empty), else "Unspecified".
QString comparisonClass(const Profile& member);

} // namespace kestrin
