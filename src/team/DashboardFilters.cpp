/*
 * Builds the filter bar's four controls inside an adaptive grid and turns the user's choices into
 * signals, while setInputs pushes the dashboard's current values back into the controls. The
 * widget keeps its own copies of the years, the season, the age class, the category and the query.
 * The season menu maps its option texts back to numbers and falls back to the held year when a
 * text is not one. The search field writes its text into query before announcing it, so setInputs
 * can tell whether the field already matches. build runs once from the constructor, and it must
 * run before setInputs, which uses the menus it creates.
 */
#include "team/DashboardFilters.h"

#include "client/Formats.h"
#include "design/Field.h"
#include "design/Metrics.h"
#include "state/AppLanguage.h"
#include "team/DashboardFiltersGrid.h"
#include "team/DashboardMenu.h"
#include "team/model/TeamRules.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// The narrowest each filter column may be, in pixels. The grid fits as many columns of at least
// this width as the bar's width allows, with no upper limit (0).
constexpr int dashboardFiltersColumn = 185;

// Keeps the order of the years, so {2024, 2025} gives the options "2024" and "2025".
QStringList dashboardFiltersYearTexts(const QList<int>& years) {
    QStringList texts;
    for (int year : years)
        texts.append(QString::number(year));
    return texts;
}

} // namespace

// The "all" entry comes first, then every category, then the unspecified entry last.
QStringList DashboardFilters::ageOptions() {
    return QStringList{allClasses} + categories + QStringList{unspecified};
}

QStringList DashboardFilters::categoryOptions() {
    return {allCategories, QStringLiteral("Women"), QStringLiteral("Men"), unspecified};
}

DashboardFilters::DashboardFilters(const QList<int>& years, int year, const QString& age,
                                   const QString& category, const QString& query, QWidget* parent)
    : QWidget(parent), years(years), year(year), age(age), category(category), query(query) {
    setObjectName(QStringLiteral("DashboardFilters"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // build adds its body to layout(), so the layout has to exist before this call.
    build();
    // The menus follow the language themselves; the search keeps its text and cursor.
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { search->setLabel(L("Find an athlete")); });
}

void DashboardFilters::build() {
    body = new QWidget(this);
    layout()->addWidget(body);
    auto* grid =
        new DashboardFiltersGrid(dashboardFiltersColumn, 0, Metrics::groupSpacing, false, body);
    // An option that does not read as a season number shows as the season in view.
    season = new DashboardMenu(
        QStringLiteral("Season"), dashboardFiltersYearTexts(years), QString::number(year),
        [this](const QString& option) {
            // The held year is read each time a label is asked for, so it follows any later
            // setInputs.
            bool number = false;
            const int value = option.toInt(&number);
            return teamSeasonLabel(number ? value : this->year);
        },
        body);
    season->setObjectName(QStringLiteral("filter-season"));
    connect(season, &DashboardMenu::valueChanged, this, [this](const QString& value) {
        bool number = false;
        const int chosen = value.toInt(&number);
        // A choice that is not a number puts the menu back on the held year and emits nothing, so
        // yearChosen only ever carries a parsed number.
        if (!number) {
            season->setValue(QString::number(this->year));
            return;
        }
        Q_EMIT yearChosen(chosen);
    });
    grid->addWidget(season);
    // With no label function given, the menu translates each option itself.
    ageClass = new DashboardMenu(QStringLiteral("Age class"), ageOptions(), age, {}, body);
    ageClass->setObjectName(QStringLiteral("filter-age"));
    connect(ageClass, &DashboardMenu::valueChanged, this, &DashboardFilters::ageChosen);
    grid->addWidget(ageClass);
    kind = new DashboardMenu(QStringLiteral("Category"), categoryOptions(), category, {}, body);
    kind->setObjectName(QStringLiteral("filter-category"));
    connect(kind, &DashboardMenu::valueChanged, this, &DashboardFilters::categoryChosen);
    grid->addWidget(kind);
    search = new Field(L("Find an athlete"), false, body);
    search->setObjectName(QStringLiteral("filter-query"));
    search->setValue(query);
    connect(search, &Field::valueChanged, this, [this](const QString& value) {
        // Stored before the signal is sent, so a setInputs that echoes the same text back leaves
        // the field alone.
        query = value;
        Q_EMIT queryEdited(value);
    });
    grid->addWidget(search);
}

void DashboardFilters::setInputs(const QList<int>& newYears, int newYear, const QString& newAge,
                                 const QString& newCategory, const QString& newQuery) {
    years = newYears;
    year = newYear;
    age = newAge;
    category = newCategory;
    query = newQuery;
    // The options are replaced before the value, so a year that only the new list holds is ticked
    // rather than shown with nothing ticked.
    season->setOptions(dashboardFiltersYearTexts(years));
    season->setValue(QString::number(year));
    ageClass->setValue(age);
    kind->setValue(category);
    // Writing the same text again would move the cursor of someone typing.
    if (search->value() != query) {
        // Blocking the field's signals keeps this write from coming back as queryEdited.
        const QSignalBlocker quiet(search);
        search->setValue(query);
    }
}

} // namespace kestrin
