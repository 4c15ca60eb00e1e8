#pragma once

#include "client/Workspace.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;

namespace kestrin {

// What the metric tiles sum up for the athletes in view and their recordings of the season.
struct DashboardTotals {
    qsizetype athletes = 0;
    qsizetype sessions = 0;
    double minutes = 0;
    // Laps "Finished" with a time that is finite and above zero.
    qsizetype runs = 0;
};

DashboardTotals dashboardTotals(const Workspace& workspace, int year,
                                const QList<Profile>& members);

// One tile: the title with its symbol, a large value that shrinks to 65 % before it is cut, and
// a detail line. Takes its texts already translated.
class DashboardMetric : public QWidget {
    Q_OBJECT
public:
    DashboardMetric(const QString& title, const QString& symbol, const QString& value,
                    const QString& detail, QWidget* parent = nullptr);

    QString value() const;
    // New texts for the same tile.
    void setTexts(const QString& title, const QString& value, const QString& detail);

private:
    class Value;
    QLabel* heading;
    Value* figure;
    QLabel* note;
};

// The four tiles of the dashboard over the athletes in view: athletes, completed sessions,
// training volume and completed runs, in `columns` equal columns.
class DashboardMetrics : public QWidget {
    Q_OBJECT
public:
    DashboardMetrics(int columns, const Workspace& workspace, int year,
                     const QList<Profile>& members, const QString& age, const QString& category,
                     QWidget* parent = nullptr);

    void setInputs(const Workspace& workspace, int year, const QList<Profile>& members,
                   const QString& age, const QString& category);

private:
    int columns;
    Workspace workspace;
    int year;
    QList<Profile> members;
    QString age;
    QString category;
    QWidget* body = nullptr;
    // The tiles' texts in order (title, value, detail of each); the same again builds nothing.
    QStringList shown;
    // The totals of the inputs above: a change of tab or filter elsewhere on the dashboard feeds
    // the same recordings and athletes again, and reading every recording costs.
    mutable std::optional<DashboardTotals> totals;

    QStringList view() const;
    void follow();
    QWidget* build();
};

} // namespace kestrin
