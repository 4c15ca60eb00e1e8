#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace kestrin {

class DashboardMenu;
class Field;

// The dashboard's filter bar: the season, age class and category menus and "Find an athlete".
// It shows the values it is given and announces the user's choices; the dashboard keeps them.
class DashboardFilters : public QWidget {
    Q_OBJECT
public:
    DashboardFilters(const QList<int>& years, int year, const QString& age, const QString& category,
                     const QString& query, QWidget* parent = nullptr);

    void setInputs(const QList<int>& years, int year, const QString& age, const QString& category,
                   const QString& query);

    DashboardMenu* seasonMenu() const { return season; }
    DashboardMenu* ageMenu() const { return ageClass; }
    DashboardMenu* categoryMenu() const { return kind; }
    Field* searchField() const { return search; }

    // The options of the age class and category menus, untranslated.
    static QStringList ageOptions();
    static QStringList categoryOptions();

Q_SIGNALS:
    void yearChosen(int year);
    void ageChosen(const QString& age);
    void categoryChosen(const QString& category);
    void queryEdited(const QString& query);

private:
    QList<int> years;
    int year;
    QString age;
    QString category;
    QString query;
    QWidget* body = nullptr;
    DashboardMenu* season = nullptr;
    DashboardMenu* ageClass = nullptr;
    DashboardMenu* kind = nullptr;
    Field* search = nullptr;

    void build();
};

} // namespace kestrin
