/*
 * Tests the team dashboard's panels against hand-built workspaces and a signed-in store fixture:
 * the header, the metric tiles, the coach cards, the filter bar and its grid, the category cards,
 * the roster, the race standings and the teammate access list. Before each test, init pins Clock
 * to panelsNow so that season arithmetic gives the same result on every run, and resets the
 * language to English; cleanup removes the clock override. Widgets are fed through their
 * constructors or setInputs. Their answers are read from named child widgets, from signal spies,
 * from the accessibility interface, and from real key and mouse events sent to shown windows.
 */
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "client/Formats.h"
#include "design/ChoicePicker.h"
#include "design/Eyebrow.h"
#include "design/Field.h"
#include "design/LiquidButton.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "team/CategoryCards.h"
#include "team/CoachCards.h"
#include "team/DashboardFilters.h"
#include "team/DashboardFiltersGrid.h"
#include "team/DashboardHeader.h"
#include "team/DashboardMenu.h"
#include "team/DashboardMetrics.h"
#include "team/RaceStandings.h"
#include "team/TeamRoster.h"
#include "team/TeammateAccessManagement.h"
#include "team/model/TeamRules.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

#include <limits>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// The moment Clock reports during every test of this class.
const QDateTime panelsNow(QDate(2026, 12, 14), QTime(9, 0));

// Builds a bare profile. The requested role is an enum, while the role is the free text the team
// rules compare, such as "coach", "leader" or "athlete".
Profile person(const QString& id, const QString& name, Role requested, const QString& role) {
    Profile profile;
    profile.user_id = id;
    profile.name = name;
    profile.requested_role = requested;
    profile.role = role;
    return profile;
}

// Every athlete gets nation ITA. Passing std::nullopt as the category leaves the category unset
// rather than "Women".
Profile athlete(const QString& id, const QString& name, const QString& ageClass,
                std::optional<QString> category = u"Women"_s) {
    Profile profile = person(id, name, Role::athlete, u"athlete"_s);
    profile.competition_category = ageClass;
    profile.category = std::move(category);
    profile.nation = u"ITA"_s;
    return profile;
}

// A coach's team of four athletes in three classes; Anna trains in the season.
Workspace smallTeam(Role requested = Role::coach, const QString& role = u"coach"_s) {
    // The signed-in user is the workspace's first member, so athletes start at index 1: Anna is at
    // 1, Bea at 2, Cloe at 3 and Dora at 4.
    Workspace workspace;
    workspace.userId = u"u-me"_s;
    workspace.profile = person(u"u-me"_s, u"Sara Neri"_s, requested, role);
    workspace.team = Team{u"team-1"_s, u"Sci Club Alpe"_s, u"Sestriere"_s, std::nullopt};
    workspace.members = {*workspace.profile, athlete(u"u-anna"_s, u"Anna Conti"_s, u"Ragazzi"_s),
                         athlete(u"u-bea"_s, u"Bea Galli"_s, u"Ragazzi"_s, u"Men"_s),
                         athlete(u"u-cloe"_s, u"Cloe"_s, u"Allievi"_s, std::nullopt),
                         athlete(u"u-dora"_s, u"Dora Villa"_s, u"Senior"_s)};
    // Index 3 is Cloe, who now has neither a nation nor a category; the roster tests expect her
    // details to read "Unspecified".
    workspace.members[3].nation.reset();
    Recording now;
    now.id = u"r1"_s;
    now.date = u"2026-11-20"_s;
    now.minutes = 95;
    // The earlier recording copies every other field of the first and changes only its id, date
    // and minutes. Only the dates decide which season each recording counts in.
    Recording earlier = now;
    earlier.id = u"r2"_s;
    earlier.date = u"2025-12-01"_s;
    earlier.minutes = 40;
    workspace.recordings.insert(u"u-anna"_s, {now, earlier});
    return workspace;
}

// Uses isVisibleTo rather than isVisible, so labels count even when the root itself was never
// shown.
QStringList visibleTexts(QWidget* root) {
    QStringList texts;
    for (auto* label : root->findChildren<QLabel*>()) {
        if (label->isVisibleTo(root))
            texts.append(label->text());
    }
    return texts;
}

// The label that stands in `root` (not one its rebuild retired, which waits for its deletion).
QString labelText(QWidget* root, const QString& name) {
    // A rebuild can leave old labels with the same object name as children until their deletion
    // runs, so only a live one is read.
    for (auto* label : root->findChildren<QLabel*>(name)) {
        if (test::isLive(label))
            return label->text();
    }
    return u"<none>"_s;
}

} // namespace

class DashboardPanelsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        // The override is a lambda, so every call to Clock returns the same instant until cleanup
        // clears it.
        Clock::setNowOverride([] { return panelsNow; });
        AppLanguage::selection().setCode(u"en"_s);
    }
    void cleanup() { Clock::setNowOverride({}); }

    void headerByAccount_data() {
        QTest::addColumn<Workspace>("workspace");
        QTest::addColumn<QString>("eyebrow");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("requests");
        QTest::addColumn<bool>("create");

        Workspace coach = smallTeam();
        // A coach sees no join requests, so the empty expected text also means that neither the
        // requests button nor the settings button exists.
        QTest::newRow("coach") << coach << u"COACH CONTROL / 2026/27"_s
                               << u"Sara Neri · Sci Club Alpe"_s << u"Sestriere"_s << QString()
                               << true;
        Workspace lonelyCoach = coach;
        lonelyCoach.team.reset();
        QTest::newRow("coach without team")
            << lonelyCoach << u"COACH CONTROL / 2026/27"_s << u"Sara Neri · "_s << u"<none>"_s
            << QString() << true;
        Workspace leader = smallTeam(Role::team, u"leader"_s);
        // Two of the three requests are pending, one from an athlete and one from a coach, and the
        // button counts exactly those two. The declined request is left out.
        leader.joinRequests = QList<JoinRequest>{{u"j1"_s, {}, {}, u"athlete"_s, {}, u"pending"_s},
                                                 {u"j2"_s, {}, {}, u"athlete"_s, {}, u"declined"_s},
                                                 {u"j3"_s, {}, {}, u"coach"_s, {}, u"pending"_s}};
        // An empty location also removes the location label, as a missing team does.
        leader.team->location.clear();
        QTest::newRow("team account")
            << leader << u"TEAM INTELLIGENCE / 2026/27"_s << u"Sci Club Alpe"_s << u"<none>"_s
            << u"Join requests · 2"_s << true;
        Workspace noTeam = smallTeam(Role::team, u"leader"_s);
        noTeam.team.reset();
        QTest::newRow("team account without team")
            << noTeam << u"TEAM INTELLIGENCE / 2026/27"_s << u"Your ski team"_s << u"<none>"_s
            << u"Join requests · 0"_s << true;
        // Not (yet) the team's leader: nothing to create.
        Workspace member = smallTeam(Role::team, u"athlete"_s);
        // Role::team with the role text "athlete" gets the team header but no create button.
        QTest::newRow("team account that cannot manage")
            << member << u"TEAM INTELLIGENCE / 2026/27"_s << u"Sci Club Alpe"_s << u"Sestriere"_s
            << u"Join requests · 0"_s << false;
    }
    void headerByAccount() {
        QFETCH(Workspace, workspace);
        QFETCH(QString, eyebrow);
        QFETCH(QString, title);
        QFETCH(QString, location);
        QFETCH(QString, requests);
        QFETCH(bool, create);
        DashboardHeader header(workspace, 2026);
        QCOMPARE(header.findChild<Eyebrow*>(u"header-eyebrow"_s)->text(), eyebrow);
        QCOMPARE(labelText(&header, u"header-title"_s), title);
        QCOMPARE(labelText(&header, u"header-location"_s), location);
        auto* requestsButton = header.findChild<LiquidButton*>(u"header-requests"_s);
        QCOMPARE(requestsButton ? requestsButton->label() : QString(), requests);
        // The settings button exists exactly when the requests button does; the data encodes this
        // as a non-empty requests text.
        QCOMPARE(header.findChild<LiquidButton*>(u"header-settings"_s) != nullptr,
                 !requests.isEmpty());
        auto* createButton = header.findChild<LiquidButton*>(u"header-create"_s);
        QCOMPARE(createButton != nullptr, create);

        QSignalSpy planning(&header, &DashboardHeader::planningRequested);
        QSignalSpy opened(&header, &DashboardHeader::requestsRequested);
        QSignalSpy settings(&header, &DashboardHeader::settingsRequested);
        // Each button that exists is clicked once, so each matching signal must fire exactly once
        // and the others not at all.
        if (createButton)
            createButton->click();
        if (requestsButton) {
            requestsButton->click();
            // The settings button is looked up only when the requests button exists, which the
            // comparison above guarantees.
            header.findChild<LiquidButton*>(u"header-settings"_s)->click();
        }
        QCOMPARE(planning.count(), create ? 1 : 0);
        QCOMPARE(opened.count(), requests.isEmpty() ? 0 : 1);
        QCOMPARE(settings.count(), requests.isEmpty() ? 0 : 1);
    }

    void headerSpeaksGerman() {
        AppLanguage::selection().setCode(u"de"_s);
        DashboardHeader header(smallTeam(Role::team, u"leader"_s), 2025);
        QCOMPARE(header.findChild<LiquidButton*>(u"header-requests"_s)->label(),
                 L(u"Join requests"_s) + u" · 0"_s);
        // This guards the comparison above: it would pass trivially if German fell back to the
        // English text.
        QVERIFY(L(u"Join requests"_s) != u"Join requests"_s);
        // The header was built for 2025, so the eyebrow names the season 2025/26.
        QVERIFY(header.findChild<Eyebrow*>(u"header-eyebrow"_s)->text().endsWith(u"/ 2025/26"_s));
    }

    void metricsCountOnlyFinishedTimedRuns() {
        Workspace workspace = smallTeam();
        Recording& anna = workspace.recordings[u"u-anna"_s][0];
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinite = std::numeric_limits<double>::infinity();
        // Of these nine laps, only 1234 and 1500 count as runs. Zero, a missing time, NaN,
        // infinity and a negative time are all excluded, and so are a DNF and the lowercase
        // "finished". The total is 2.
        anna.laps = {
            {1234, u"Finished"_s}, {0, u"Finished"_s},        {std::nullopt, u"Finished"_s},
            {nan, u"Finished"_s},  {infinite, u"Finished"_s}, {-5, u"Finished"_s},
            {2000, u"DNF"_s},      {2100, u"finished"_s},     {1500, u"Finished"_s}};
        // The last four arguments mean every class, every category and no search text, so all four
        // athletes are kept.
        const QList<Profile> members = teamAthletes(workspace, 2026, allClasses, allCategories, {});
        QCOMPARE(members.size(), 4);
        const DashboardTotals totals = dashboardTotals(workspace, 2026, members);
        QCOMPARE(totals.athletes, 4);
        QCOMPARE(totals.sessions, 1); // the 2025 recording is another season
        // Only the in-season recording's 95 minutes count; the earlier 40 are left out.
        QCOMPARE(totals.minutes, 95.0);
        QCOMPARE(totals.runs, 2);

        DashboardMetrics tiles(4, workspace, 2026, members, u"Ragazzi"_s, u"Women"_s);
        QCOMPARE(tiles.findChild<DashboardMetric*>(u"metric-runs"_s)->value(), u"2"_s);
        QCOMPARE(tiles.findChild<DashboardMetric*>(u"metric-volume"_s)->value(), duration(95));
        // The tiles' caption joins the chosen class and category with " · ".
        QVERIFY(visibleTexts(&tiles).contains(u"Ragazzi · Women"_s));

        // Nobody in view: zeros and the duration of no minutes.
        tiles.setInputs(workspace, 2026, {}, allClasses, allCategories);
        for (const auto& name : {u"metric-athletes"_s, u"metric-sessions"_s, u"metric-runs"_s})
            QCOMPARE(tiles.findChild<DashboardMetric*>(name)->value(), u"0"_s);
        QCOMPARE(tiles.findChild<DashboardMetric*>(u"metric-volume"_s)->value(), duration(0));
        QVERIFY(visibleTexts(&tiles).contains(u"All classes · All categories"_s));
    }

    void coachCards() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Workspace workspace = *fixture.store->workspace();
        workspace.profile->approved_category = u"Allievi"_s;
        workspace.profile->coaching_category = u"Giovani"_s;
        CoachCategoryCard category(workspace);
        // The approved category is preferred over the coaching category while both are set.
        QCOMPARE(labelText(&category, u"coach-category"_s), u"Allievi"_s);
        workspace.profile->approved_category.reset();
        category.setInputs(workspace);
        QCOMPARE(labelText(&category, u"coach-category"_s), u"Giovani"_s);
        workspace.profile.reset();
        category.setInputs(workspace);
        // Without a profile at all, the card shows "Not assigned" instead of failing.
        QCOMPARE(labelText(&category, u"coach-category"_s), u"Not assigned"_s);

        Workspace coach = *fixture.store->workspace();
        coach.profile->name = u"  Marco   Bianchi Rossi "_s;
        coach.team.reset();
        CoachProfileCard card(fixture.store.get(), coach);
        // The spaces around and between the words are ignored. The initials come from the first
        // two words only, so "Rossi" adds nothing.
        QCOMPARE(card.findChild<QWidget*>(u"coach-avatar"_s)->accessibleName(), u"MB"_s);
        // Without a team the card keeps the separator with nothing after it.
        QCOMPARE(labelText(&card, u"coach-team"_s), u"Coach · "_s);
        card.findChild<LiquidButton*>(u"coach-edit-profile"_s)->click();
        // Editing the profile is done by switching the store's selection to the Account page.
        QCOMPARE(fixture.store->selection(), u"Account"_s);
    }

    void filtersAnnounceChoices() {
        // The last argument, "an", is the initial search text; the keyClicks below extend it.
        DashboardFilters filters({2026, 2025}, 2026, allClasses, allCategories, u"an"_s);
        QSignalSpy years(&filters, &DashboardFilters::yearChosen);
        QSignalSpy ages(&filters, &DashboardFilters::ageChosen);
        QSignalSpy kinds(&filters, &DashboardFilters::categoryChosen);
        QSignalSpy queries(&filters, &DashboardFilters::queryEdited);
        QCOMPARE(filters.searchField()->value(), u"an"_s);
        QCOMPARE(filters.ageMenu()->options().size(), 9);
        // The age menu lists nine entries in all, with unspecified as the last one.
        QCOMPARE(filters.ageMenu()->options().last(), unspecified);
        QCOMPARE(filters.categoryMenu()->options(),
                 (QStringList{allCategories, u"Women"_s, u"Men"_s, unspecified}));

        filters.seasonMenu()->picker()->setValue(u"2025"_s);
        // The picker is moved first, then its chosen signal is emitted by hand, so yearChosen
        // carries the option converted to the int 2025.
        Q_EMIT filters.seasonMenu()->picker()->chosen(u"2025"_s);
        QCOMPARE(years.count(), 1);
        QCOMPARE(years.first().first().toInt(), 2025);

        // An option that is no number shows the season in view and changes nothing.
        filters.setInputs({2026, 2025}, 2025, allClasses, allCategories, u"an"_s);
        filters.seasonMenu()->setOptions({u"2026"_s, u"next"_s});
        // Item 1 is the non-numeric "next". Its label is the season in view (2025) written as
        // 2025/26.
        QCOMPARE(filters.seasonMenu()->picker()->itemText(1), u"2025/26"_s);
        Q_EMIT filters.seasonMenu()->picker()->chosen(u"next"_s);
        QCOMPARE(years.count(), 1);
        // Choosing "next" emits no yearChosen and leaves the menu's value at 2025.
        QCOMPARE(filters.seasonMenu()->value(), u"2025"_s);

        // The age and category choices pass the option strings through unchanged.
        Q_EMIT filters.ageMenu()->picker()->chosen(u"Giovani"_s);
        Q_EMIT filters.categoryMenu()->picker()->chosen(u"Men"_s);
        QCOMPARE(ages.count(), 1);
        QCOMPARE(ages.first().first().toString(), u"Giovani"_s);
        QCOMPARE(kinds.first().first().toString(), u"Men"_s);

        // Typing reports every edit; the dashboard writing the same text back sends nothing.
        QTest::keyClicks(filters.searchField()->input(), u"n"_s);
        // Typing one key after "an" gives exactly one queryEdited, carrying the whole text "ann".
        QCOMPARE(queries.count(), 1);
        QCOMPARE(queries.first().first().toString(), u"ann"_s);
        // The first call writes back the text already shown, and the second clears it. Neither
        // emits queryEdited, because only typing does.
        filters.setInputs({2026, 2025}, 2025, u"Giovani"_s, u"Men"_s, u"ann"_s);
        filters.setInputs({2026, 2025}, 2025, u"Giovani"_s, u"Men"_s, QString());
        QCOMPARE(queries.count(), 1);
        QCOMPARE(filters.searchField()->value(), QString());
        QCOMPARE(filters.ageMenu()->value(), u"Giovani"_s);

        // Another language rebuilds the bar around the same values.
        AppLanguage::selection().setCode(u"de"_s);
        // The title keeps the English key, while the visible label below shows its German
        // translation. After the rebuild, the values still hold the same keys as before the
        // switch.
        QCOMPARE(filters.ageMenu()->title(), u"Age class"_s);
        QCOMPARE(filters.ageMenu()->value(), u"Giovani"_s);
        QCOMPARE(filters.seasonMenu()->value(), u"2025"_s);
        QCOMPARE(filters.searchField()->label(), L(u"Find an athlete"_s));
        QVERIFY(filters.searchField()->label() != u"Find an athlete"_s);
        QVERIFY(visibleTexts(&filters).contains(L(u"Age class"_s)));
    }

    void gridColumnsAdapt_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("columnWidth");
        QTest::newRow("narrow") << 100 << 1 << 100;
        QTest::newRow("one exactly") << 261 << 1 << 210;
        QTest::newRow("two") << 262 << 2 << 126;
        QTest::newRow("seven") << 1000 << 7 << 134;
        QTest::newRow("wide, capped") << 2000 << 14 << 133;
    }
    void gridColumnsAdapt() {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, columnWidth);
        // The grid's column count is the largest n with n*126 + (n-1)*10 no wider than the width,
        // and at least 1. The column width is (width - (n-1)*10)/n rounded down, at most 210. So
        // 1000 gives n = 7 (942 fits, while 8 columns would need 1078), and (1000 - 60)/7 = 134.28
        // becomes 134. 2000 gives 14 columns and 1870/14 = 133.57, which becomes 133. 261 is one
        // short of two columns, so its single column is capped at 210.
        DashboardFiltersGrid grid(126, 210, 10, true);
        QCOMPARE(grid.columnsFor(width), columns);
        QCOMPARE(grid.columnWidthFor(width), columnWidth);
    }

    void categoryCardsCountTheSeason() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        const Workspace workspace = *fixture.store->workspace();
        CategoryCards panel(workspace, 2026, u"Ragazzi"_s);
        const QList<CategoryCard*> cards = panel.cards();
        // Each card's class is compared with categories.at(i), so the cards follow that list's
        // order.
        QCOMPARE(cards.size(), 7);
        qsizetype total = 0;
        for (int i = 0; i < cards.size(); ++i) {
            QCOMPARE(cards[i]->ageClass(), categories.at(i));
            // Each card counts the athletes of its class in the season, regardless of category and
            // search.
            QCOMPARE(cards[i]->count(),
                     teamAthletes(workspace, 2026, categories.at(i), allCategories, {}).size());
            QCOMPARE(cards[i]->isSelected(), categories.at(i) == u"Ragazzi"_s);
            total += cards[i]->count();
        }
        // This ensures the fixture's team has at least one counted athlete, so the per-card
        // comparisons are not all 0 == 0.
        QVERIFY(total > 0);

        QSignalSpy chosen(&panel, &CategoryCards::ageClassChosen);
        QSignalSpy all(&panel, &CategoryCards::allCategoriesChosen);
        // Pressed through the accessibility interface, as a screen reader does.
        QAccessibleInterface* card = QAccessible::queryAccessibleInterface(cards[4]);
        QCOMPARE(card->text(QAccessible::Name), cards[4]->accessibleName());
        // The press action may reach the card through the event loop, so the test waits for the
        // signal rather than checking it at once.
        card->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(test::waitUntil([&] { return chosen.count() == 1; }, 30000));
        // Card 4 is the Allievi card.
        QCOMPARE(chosen.first().first().toString(), u"Allievi"_s);
        panel.findChild<QAbstractButton*>(u"categories-all"_s)->click();
        QCOMPARE(all.count(), 1);
    }

    void categoryCardsOfHandMadeTeams() {
        // Counts ignore the category filter and search; "Unspecified" selects no card.
        CategoryCards panel(smallTeam(), 2026, unspecified);
        QStringList shown;
        for (auto* card : panel.cards()) {
            QVERIFY(!card->isSelected());
            shown.append(card->accessibleName());
        }
        QCOMPARE(shown,
                 (QStringList{u"Super Baby, 0"_s, u"Baby, 0"_s, u"Cuccioli, 0"_s, u"Ragazzi, 2"_s,
                              u"Allievi, 1"_s, u"Giovani, 0"_s, u"Senior, 1"_s}));
        // Someone who may not manage the team counts nobody.
        panel.setInputs(smallTeam(Role::coach, u"athlete"_s), 2026, allClasses);
        for (auto* card : panel.cards())
            QCOMPARE(card->count(), 0);
    }

    // The roster's count and the category cards' read their noun as each language does (French
    // reads none as one).
    void countsReadAsEachLanguageDoes_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("counts"); // of none, one and two athletes
        QTest::addColumn<QStringList>("cards");  // the nouns after none, one and two
        // The roster's count line ends with this hint in each language.
        const QString en = u" · select a profile to explore their season"_s;
        const QString it = u" · seleziona un profilo per esplorarne la stagione"_s;
        const QString de = u" · wählen Sie ein Profil, um die Saison zu erkunden"_s;
        const QString fr = u" · choisissez un profil pour explorer sa saison"_s;
        QTest::newRow("en") << u"en"_s
                            << QStringList{u"0 athletes"_s + en, u"1 athlete"_s + en,
                                           u"2 athletes"_s + en}
                            << QStringList{u"Athletes"_s, u"Athlete"_s, u"Athletes"_s};
        QTest::newRow("it") << u"it"_s
                            << QStringList{u"0 atleti"_s + it, u"1 atleta"_s + it,
                                           u"2 atleti"_s + it}
                            << QStringList{u"Atleti"_s, u"Atleta"_s, u"Atleti"_s};
        QTest::newRow("de") << u"de"_s
                            << QStringList{u"0 Athleten"_s + de, u"1 Athlet"_s + de,
                                           u"2 Athleten"_s + de}
                            << QStringList{u"Athleten"_s, u"Athlet"_s, u"Athleten"_s};
        QTest::newRow("fr") << u"fr"_s
                            << QStringList{u"0 athlète"_s + fr, u"1 athlète"_s + fr,
                                           u"2 athlètes"_s + fr}
                            << QStringList{u"Athlète"_s, u"Athlète"_s, u"Athlètes"_s};
    }
    void countsReadAsEachLanguageDoes() {
        QFETCH(QString, language);
        QFETCH(QStringList, counts);
        QFETCH(QStringList, cards);
        const Workspace workspace = smallTeam(Role::team, u"leader"_s);
        const QList<Profile> members = teamAthletes(workspace, 2026, allClasses, allCategories, {});
        // The roster is built in English and only then switched, so the count text must follow the
        // language on each later setInputs.
        TeamRoster roster(nullptr, workspace, 2026, {}, u"Athletes"_s, {});
        AppLanguage::selection().setCode(language);
        QStringList shown;
        for (const qsizetype count : {0, 1, 2}) {
            // mid(0, count) passes the first 0, 1 or 2 athletes, so only the count changes between
            // rows.
            roster.setInputs(workspace, 2026, members.mid(0, count), u"Athletes"_s, {});
            shown.append(labelText(&roster, u"roster-count"_s));
        }
        // Super Baby has none, Allievi one, Ragazzi two.
        CategoryCards panel(smallTeam(), 2026, unspecified);
        const QList<CategoryCard*> classes = panel.cards();
        QStringList words;
        // Positions 0, 4 and 3 are Super Baby (no athlete), Allievi (one) and Ragazzi (two), in
        // the order the expected lists give.
        for (const int position : {0, 4, 3})
            words.append(classes.at(position)->countWord());
        // English is restored before the comparisons, because a failed comparison returns from the
        // test at once.
        AppLanguage::selection().setCode(u"en"_s);
        QCOMPARE(shown, counts);
        QCOMPARE(words, cards);
    }

    void rosterRowsAndProfiles() {
        const Workspace workspace = smallTeam(Role::team, u"leader"_s);
        const QList<Profile> members = teamAthletes(workspace, 2026, allClasses, allCategories, {});
        // A team leader never selects, on any tab.
        TeamRoster roster(nullptr, workspace, 2026, members, u"Athletes"_s, {});
        QVERIFY(!roster.selectionMode());
        QVERIFY(roster.findChildren<QCheckBox*>().isEmpty());
        QVERIFY(!roster.planButton());
        QCOMPARE(labelText(&roster, u"roster-count"_s),
                 u"4 athletes · select a profile to explore their season"_s);

        QWidget* anna = roster.findChild<QWidget*>(u"roster-row-u-anna"_s);
        // Anna's details join her nation and category with " · ".
        QCOMPARE(labelText(anna, u"roster-details"_s), u"ITA · Women"_s);
        QCOMPARE(labelText(anna, u"roster-class"_s), u"Ragazzi"_s);
        // Only the in-season recording counts, so she shows one session and 95 minutes.
        QCOMPARE(labelText(anna, u"roster-sessions"_s), u"1"_s);
        QCOMPARE(labelText(anna, u"roster-time"_s), duration(95));
        QWidget* cloe = roster.findChild<QWidget*>(u"roster-row-u-cloe"_s);
        // With neither a nation nor a category, the details collapse to the single word
        // "Unspecified".
        QCOMPARE(labelText(cloe, u"roster-details"_s), u"Unspecified"_s);
        QCOMPARE(labelText(cloe, u"roster-sessions"_s), u"0"_s);
        QCOMPARE(labelText(cloe, u"roster-time"_s), duration(0));

        QSignalSpy opened(&roster, &TeamRoster::profileRequested);
        auto* open = cloe->findChild<QToolButton*>(u"roster-open"_s);
        QCOMPARE(open->accessibleName(), u"View profile · Cloe"_s);
        // The open button is clicked directly, while the name button is pressed through
        // accessibility; both must emit profileRequested, in that order.
        open->click();
        QAccessibleInterface* name = QAccessible::queryAccessibleInterface(
            anna->findChild<QAbstractButton*>(u"roster-name"_s));
        QCOMPARE(name->text(QAccessible::Name), u"Anna Conti"_s);
        name->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The accessible press can arrive through the event loop, hence the wait for the second
        // signal.
        QVERIFY(test::waitUntil([&] { return opened.count() == 2; }, 30000));
        QCOMPARE(opened.at(0).first().value<Profile>().user_id, u"u-cloe"_s);
        QCOMPARE(opened.at(1).first().value<Profile>().user_id, u"u-anna"_s);

        roster.setInputs(workspace, 2026, {}, u"Overview"_s, {});
        // With no members the roster shows its empty note; here it is on the Overview tab.
        QVERIFY(visibleTexts(&roster).contains(u"No athletes match these filters."_s));
    }

    // A newer list reorders, drops and brings back rows: the shown rows stand in its order in the
    // layout, the rest hidden after them.
    void rosterRowsFollowTheListsOrder() {
        Workspace workspace = smallTeam();
        const QList<Profile> members = teamAthletes(workspace, 2026, allClasses, allCategories, {});
        QVERIFY(members.size() >= 2);
        TeamRoster roster(nullptr, workspace, 2026, members, u"Athletes"_s, {});
        // Reads the layout, not the child list: only the layout's order shows where the reused
        // rows stand.
        const auto shownOrder = [&roster] {
            QStringList names;
            QLayout* list = roster.findChild<QWidget*>(u"roster-rows"_s)->layout();
            for (int i = 0; i < list->count(); ++i) {
                QWidget* row = list->itemAt(i)->widget();
                // Rows of athletes no longer listed stay in the layout but are hidden, so they are
                // skipped.
                if (row && !row->isHidden())
                    names.append(row->objectName());
            }
            return names;
        };
        const auto rowNames = [](const QList<Profile>& list) {
            QStringList names;
            for (const auto& member : list)
                names.append(u"roster-row-"_s + member.user_id);
            return names;
        };
        QList<Profile> reversed(members.crbegin(), members.crend());
        // The four lists, in turn, reverse the order, drop one athlete, bring that athlete back in
        // forward order, and reverse again.
        const QList<QList<Profile>> lists = {reversed, reversed.mid(1), members, reversed};
        for (const auto& list : lists) {
            roster.setInputs(workspace, 2026, list, u"Athletes"_s, {});
            QCOMPARE(shownOrder(), rowNames(list));
        }
    }

    // Names from the service are names: "&" shows as written and makes no keyboard shortcut, on
    // the roster's name buttons and check boxes, the standings' names and the visibility boxes.
    void ampersandsInNames() {
        Workspace workspace = smallTeam();
        workspace.members[1].name = u"Anna & Marco"_s;
        workspace.teammateVisibilityCandidates =
            QList<TeammateVisibilityCandidate>{{u"u-anna"_s, u"Anna & Marco"_s, u"Ragazzi"_s, {}}};
        const QList<Profile> members = teamAthletes(workspace, 2026, allClasses, allCategories, {});
        QList<QAbstractButton*> buttons;
        // The Overview roster has name buttons, and the Athletes roster has selection check boxes.
        TeamRoster names(nullptr, workspace, 2026, members, u"Overview"_s, {});
        buttons += names.findChildren<QAbstractButton*>(u"roster-name"_s);
        TeamRoster boxes(nullptr, workspace, 2026, members, u"Athletes"_s, {});
        buttons += boxes.findChildren<QAbstractButton*>(u"roster-select"_s);
        RaceStandings standings(nullptr);
        standings.setInputs(members, 2026, {});
        buttons += standings.findChildren<QAbstractButton*>(u"standings-name"_s);
        TeammateAccessManagement access(nullptr, workspace);
        buttons += access.findChildren<QAbstractButton*>(u"visibility-candidate-u-anna"_s);
        int named = 0;
        for (auto* button : std::as_const(buttons)) {
            // An empty mnemonic means the button's text defines no Alt shortcut, whatever escaping
            // it uses to show the "&".
            QVERIFY2(QKeySequence::mnemonic(button->text()).isEmpty(), qPrintable(button->text()));
            // The accessible name must still be the name exactly as written.
            if (button->accessibleName() == u"Anna & Marco"_s)
                ++named;
        }
        // There is one button from each of the four widgets: the name button, the check box, the
        // standings name and the visibility box.
        QCOMPARE(named, 4);
    }

    // The same names with real keys: no Alt+key opens an athlete's profile from a name button or
    // ticks an athlete's box for a plan; a click still opens the profile.
    void altKeysActOnNoName() {
        Workspace workspace = smallTeam();
        workspace.members[1].name = u"Anna & Marco"_s;
        const QList<Profile> members = teamAthletes(workspace, 2026, allClasses, allCategories, {});
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* start = new QLineEdit(&window);
        column->addWidget(start);
        // A button with a real shortcut: its press ends after any the keys before it started.
        auto* probe = new QPushButton(u"&Probe"_s, &window);
        column->addWidget(probe);
        int probed = 0;
        connect(probe, &QAbstractButton::clicked, &window, [&probed] { ++probed; });
        auto* names = new TeamRoster(nullptr, workspace, 2026, members, u"Overview"_s, {}, &window);
        auto* boxes = new TeamRoster(nullptr, workspace, 2026, members, u"Athletes"_s, {}, &window);
        column->addWidget(names);
        column->addWidget(boxes);
        QStringList opened;
        // The name is recorded, so the test also checks which athlete a click opens.
        connect(names, &TeamRoster::profileRequested, &window,
                [&opened](const Profile& athlete) { opened.append(athlete.name); });
        int ticked = 0;
        connect(boxes, &TeamRoster::selectedChanged, &window, [&ticked] { ++ticked; });
        window.resize(900, 900);
        window.show();
        window.activateWindow();
        // Shortcuts reach only an active window, so the test waits for activation before sending
        // keys.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        start->setFocus();
        // In "Anna & Marco" the character after "&" is a space, so Alt+Space is the key such a
        // name would bind; it is sent along with every letter except P.
        QList<int> keys = {Qt::Key_Space};
        for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key) {
            if (key != Qt::Key_P)
                keys.append(key);
        }
        for (int key : keys)
            QTest::keyClick(start, Qt::Key(key), Qt::AltModifier);
        QTest::keyClick(start, Qt::Key_P, Qt::AltModifier);
        QVERIFY(test::waitUntil([&] { return probed == 1; }));
        QCOMPARE(opened, QStringList());
        QCOMPARE(ticked, 0);
        // Focus stays in the line edit, so no Alt key moved it to a name or a box.
        QVERIFY(start->hasFocus());

        QAbstractButton* anna = nullptr;
        for (auto* button : names->findChildren<QAbstractButton*>(u"roster-name"_s)) {
            if (button->accessibleName() == u"Anna & Marco"_s)
                anna = button;
        }
        QVERIFY(anna);
        // The mouse still opens the profile, so the button is active; it just has no shortcut.
        QTest::mouseClick(anna, Qt::LeftButton);
        QCOMPARE(opened, QStringList{u"Anna & Marco"_s});
    }

    // Another list of athletes (a class chosen, a filter) changes the rows in place: an athlete
    // still listed keeps the row and the keyboard, Tab follows the new order, the rows of those
    // who left wait hidden, and the ticks of the selection follow each athlete.
    void rowsFollowAnotherListInPlace() {
        const Workspace workspace = smallTeam();
        const QList<Profile> all = teamAthletes(workspace, 2026, allClasses, allCategories, {});
        // In teamAthletes' order the four athletes are Anna, Bea, Cloe and Dora, so all[3] is
        // Dora.
        QCOMPARE(all.size(), 4);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* roster = new TeamRoster(nullptr, workspace, 2026, all, u"Athletes"_s, {}, &window);
        column->addWidget(roster);
        window.resize(900, 700);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto shownBoxes = [&] {
            QStringList names;
            for (auto* box : roster->findChildren<QCheckBox*>(u"roster-select"_s)) {
                if (box->isVisibleTo(roster))
                    names.append(box->accessibleName() + (box->isChecked() ? u" ✓"_s : QString()));
            }
            return names;
        };
        const auto boxOf = [&](const QString& id) {
            return roster->findChild<QWidget*>(u"roster-row-"_s + id)
                ->findChild<QCheckBox*>(u"roster-select"_s);
        };
        QCheckBox* dora = boxOf(u"u-dora"_s);
        dora->setFocus(Qt::TabFocusReason);
        // Space on the focused box ticks it, as a keyboard user would.
        QTest::keyClick(dora, Qt::Key_Space);
        QVERIFY(dora->isChecked());

        // Dora first, one athlete gone, the selection kept with her.
        QList<Profile> fewer{all[3], all[0], all[2]};
        // Bea is left out. The selection passed in keeps only Dora's id, so her tick survives.
        roster->setInputs(workspace, 2026, fewer, u"Athletes"_s, {u"u-dora"_s});
        // The same widget and the same focus show that Dora's row was reused and not rebuilt.
        QCOMPARE(boxOf(u"u-dora"_s), dora);
        QCOMPARE(QApplication::focusWidget(), dora);
        QCOMPARE(shownBoxes(), (QStringList{u"Dora Villa ✓"_s, u"Anna Conti"_s, u"Cloe"_s}));
        QCOMPARE(roster->findChild<QLabel*>(u"roster-count"_s)->text().section(u' ', 0, 0), u"3"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // From Dora's box, Tab first reaches her own row's open button.
        QCOMPARE(QApplication::focusWidget()->objectName(), u"roster-open"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The next Tab reaches Anna's box, which now stands after Dora's row in the list order.
        QCOMPARE(QApplication::focusWidget(), boxOf(u"u-anna"_s));

        // Another list altogether, longer: rows are reused, one is made, every name is right.
        QList<Profile> other = all;
        // The extra athlete copies Bea's profile with a new id and name, so a sixth athlete is
        // listed for the first time.
        Profile extra = all[1];
        extra.user_id = u"u-ella"_s;
        extra.name = u"Ella Rota"_s;
        other.append(extra);
        roster->setInputs(workspace, 2026, other, u"Athletes"_s, {});
        QCOMPARE(shownBoxes(), (QStringList{u"Anna Conti"_s, u"Bea Galli"_s, u"Cloe"_s,
                                            u"Dora Villa"_s, u"Ella Rota"_s}));
        // Dora's row is still the same widget. Her tick is gone because this call passes an empty
        // selection.
        QCOMPARE(boxOf(u"u-dora"_s), dora);
        QVERIFY(!dora->isChecked());
        // None at all: the note shows, no row does.
        roster->setInputs(workspace, 2026, {}, u"Athletes"_s, {});
        QVERIFY(shownBoxes().isEmpty());
        // Hidden rows and the visible note together show that the empty list keeps its rows
        // waiting.
        QVERIFY(roster->findChild<QLabel*>(u"roster-empty"_s)->isVisibleTo(roster));
    }

    // A Space pressed on an athlete's box as a newer list takes the athlete away and gives the
    // row to another (the answer and the key come in one turn of the event loop): nobody is
    // ticked for the athlete who left, and the keyboard goes to the next athlete's box.
    void aKeyForAnAthleteWhoLeftTicksNobody() {
        const Workspace workspace = smallTeam();
        const QList<Profile> all = teamAthletes(workspace, 2026, allClasses, allCategories, {});
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* roster = new TeamRoster(nullptr, workspace, 2026, all, u"Athletes"_s, {}, &window);
        column->addWidget(roster);
        window.resize(900, 700);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto boxOf = [&](const QString& id) {
            return roster->findChild<QWidget*>(u"roster-row-"_s + id)
                ->findChild<QCheckBox*>(u"roster-select"_s);
        };
        QCheckBox* bea = boxOf(u"u-bea"_s);
        bea->setFocus(Qt::TabFocusReason);
        // Pending focus events are processed before the list changes, so the box really holds the
        // keyboard.
        test::flushEvents();
        QSignalSpy ticked(roster, &TeamRoster::selectedChanged);

        Profile ella = all[1];
        ella.user_id = u"u-ella"_s;
        ella.name = u"Ella Rota"_s;
        roster->setInputs(workspace, 2026, {all[0], ella, all[2], all[3]}, u"Athletes"_s, {});
        // Ella takes Bea's place in the list, and Bea's row, box and focus are reused for her.
        QCOMPARE(boxOf(u"u-ella"_s), bea); // her row shows Ella now
        // The focus widget is looked up again for each key, since the press itself may move focus
        // before the release.
        const auto target = [&window] {
            return window.focusWidget() ? window.focusWidget() : &window;
        };
        QTest::keyPress(target(), Qt::Key_Space);
        QTest::keyRelease(target(), Qt::Key_Space);
        test::flushEvents();
        // No selectedChanged fires: the key meant for Bea's box must not tick Ella.
        QCOMPARE(ticked.count(), 0);
        QVERIFY(!boxOf(u"u-ella"_s)->isChecked());
        // After the press, focus has moved on to the next athlete's box, Cloe's.
        QCOMPARE(QApplication::focusWidget(), boxOf(u"u-cloe"_s));
    }

    // Each column heading of the roster shows whole in every language, also after a switch while
    // the roster is open, and the rows' cells stand under it at its width.
    void rosterHeadingsFitEveryLanguage_data() {
        QTest::addColumn<QString>("language");
        for (const char* code : {"en", "it", "de", "fr"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }
    void rosterHeadingsFitEveryLanguage() {
        QFETCH(QString, language);
        const Workspace workspace = smallTeam();
        const QList<Profile> all = teamAthletes(workspace, 2026, allClasses, allCategories, {});
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* roster = new TeamRoster(nullptr, workspace, 2026, all, u"Overview"_s, {}, &window);
        column->addWidget(roster);
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AppLanguage::selection().setCode(language);
        // Laid out as the window would before its next frame.
        QCoreApplication::sendPostedEvents();
        const struct {
            const char* heading;
            const char* text;
            const char* cell;
        } columns[] = {{"roster-heading-class", "Age class", "roster-class"},
                       {"roster-heading-sessions", "Sessions", "roster-sessions"},
                       {"roster-heading-time", "Training time", "roster-time"}};
        auto* row = roster->findChild<QWidget*>(u"roster-row-u-anna"_s);
        QVERIFY(row);
        for (const auto& expected : columns) {
            auto* heading = roster->findChild<QLabel*>(QString::fromLatin1(expected.heading));
            QVERIFY(heading);
            QCOMPARE(heading->text(), L(QString::fromLatin1(expected.text)));
            const QFontMetrics metrics(heading->font());
            // The heading's content area must hold the text's full advance in its own font, so no
            // word is clipped.
            QVERIFY2(heading->contentsRect().width() >= metrics.horizontalAdvance(heading->text()),
                     qPrintable(heading->text()));
            // The class sits in a frame of the column's width; the other cells are the column.
            QWidget* cell = row->findChild<QLabel*>(QString::fromLatin1(expected.cell));
            // Only the class label is wrapped in a frame, so the frame's width and position are
            // compared instead of the label's.
            if (expected.cell == std::string_view("roster-class"))
                cell = cell->parentWidget();
            QCOMPARE(cell->width(), heading->width());
            // Each cell's offset within its row must equal its heading's offset within the heading
            // bar, so the columns line up.
            QCOMPARE(cell->mapTo(&window, QPoint()).x() - row->mapTo(&window, QPoint()).x(),
                     heading->mapTo(&window, QPoint()).x() -
                         heading->parentWidget()->mapTo(&window, QPoint()).x());
        }
        // English is restored before the next data row builds its roster.
        AppLanguage::selection().setCode(u"en"_s);
    }

    // The "View profile" tip names the athlete as written: a name that looks like markup shows
    // its characters, in bold nowhere, and screen readers hear no markup either.
    void viewProfileTipIsPlainText() {
        Workspace workspace = smallTeam();
        workspace.members[1].name = u"<b>x</b> & <i>y</i>"_s;
        const QList<Profile> members = teamAthletes(workspace, 2026, allClasses, allCategories, {});
        QWidget window;
        auto* roster =
            new TeamRoster(nullptr, workspace, 2026, members, u"Overview"_s, {}, &window);
        window.resize(900, 600);
        roster->resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* open = roster->findChild<QWidget*>(u"roster-row-u-anna"_s)
                         ->findChild<QToolButton*>(u"roster-open"_s);
        const QString name = u"View profile · <b>x</b> & <i>y</i>"_s;
        // The accessible name keeps the raw characters, tags included.
        QCOMPARE(open->accessibleName(), name);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(open);
        QCOMPARE(face->text(QAccessible::Name), name);
        // The description must carry no markup a screen reader would read out.
        QVERIFY(!face->text(QAccessible::Description).contains(u'<'));

        // The pointer rests on the button: the tip shows, and reads as the name, character for
        // character, once Qt has laid out what it shows.
        const QPoint at = open->rect().center();
        // Sending a ToolTip help event at the button's centre shows its tip, as resting the
        // pointer would, without moving the real cursor.
        QHelpEvent rest(QEvent::ToolTip, at, open->mapToGlobal(at));
        QCoreApplication::sendEvent(open, &rest);
        QVERIFY(QToolTip::isVisible());
        QLabel* tip = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // QTipLabel is the Qt class of the shown tip. The loop takes the visible one.
            if (top->inherits("QTipLabel") && top->isVisible())
                tip = qobject_cast<QLabel*>(top);
        }
        QVERIFY(tip);
        QTextDocument shown;
        // This decides as the tip does: the text is parsed as HTML only if it looks like rich text
        // and is not forced to plain. Either way, the plain text rendered must equal the name.
        if (Qt::mightBeRichText(tip->text()) && tip->textFormat() != Qt::PlainText)
            shown.setHtml(tip->text());
        else
            shown.setPlainText(tip->text());
        QCOMPARE(shown.toPlainText(), name);
        // The tip is hidden so that it cannot linger into the next test.
        QToolTip::hideText();
    }

    void coachSelectsAthletesToPlan() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        const Workspace workspace = *fixture.store->workspace();
        const QList<Profile> members = teamAthletes(workspace, 2026, allClasses, allCategories, {});
        QVERIFY(members.size() >= 3);

        TeamRoster roster(fixture.store.get(), workspace, 2026, members, u"Overview"_s, {});
        // On Overview even a coach gets no check boxes; selection mode starts with the Athletes
        // tab.
        QVERIFY(roster.findChildren<QCheckBox*>().isEmpty());
        roster.setInputs(workspace, 2026, members, u"Athletes"_s, {});
        QVERIFY(roster.selectionMode());
        const QList<QCheckBox*> boxes = roster.findChildren<QCheckBox*>(u"roster-select"_s);
        QCOMPARE(boxes.size(), members.size());
        QCOMPARE(boxes.first()->accessibleName(), members.first().name);
        LiquidButton* plan = roster.planButton();
        // With nothing selected, the plan button is disabled and counts 0.
        QVERIFY(!plan->isEnabled());
        QCOMPARE(plan->label(), u"Plan with selected athletes (0)"_s);

        QSignalSpy changed(&roster, &TeamRoster::selectedChanged);
        QSignalSpy planning(&roster, &TeamRoster::planningRequested);
        for (int i = 0; i < 2; ++i)
            boxes[i]->click();
        // The third box is toggled through accessibility, so the change may come later; the test
        // waits for three selectedChanged signals.
        QAccessible::queryAccessibleInterface(boxes[2])->actionInterface()->doAction(
            QAccessibleActionInterface::toggleAction());
        QVERIFY(test::waitUntil([&] { return changed.count() == 3; }, 30000));
        QCOMPARE(changed.last().first().value<QSet<QString>>().size(), 3);
        QCOMPARE(plan->label(), u"Plan with selected athletes (3)"_s);
        QVERIFY(plan->isEnabled());
        boxes[1]->click();
        // Each signal carries the whole current selection as a set of user ids.
        QVERIFY(!changed.last().first().value<QSet<QString>>().contains(members[1].user_id));
        // The name beside the portrait ticks the box too, as a box's own label does.
        auto* name = boxes[1]->parentWidget()->findChild<QLabel*>(u"roster-select-name"_s);
        QCOMPARE(name->text(), members[1].name);
        // Clicking the name label next to the portrait ticks the box, just as clicking the box
        // does.
        QTest::mouseClick(name, Qt::LeftButton);
        QVERIFY(boxes[1]->isChecked());
        // The second athlete is unticked again, so two remain selected when the plan is requested.
        boxes[1]->click();
        plan->click();
        QCOMPARE(planning.count(), 1);

        // Not while the store is busy.
        auto reply = test::Reply::json(QJsonObject{});
        reply.delayMs = 600;
        // The delayed reply is served once, which keeps the store busy for about 600 ms while the
        // change is in flight.
        fixture.service.on("POST", "/api/workspace", reply, 1);
        auto change = test::sendChange(fixture.store.get(), {{u"action"_s, u"noop"_s}});
        QVERIFY(fixture.store->busy());
        // The plan button is disabled while the store is busy and enabled again after the change
        // is awaited.
        QVERIFY(!plan->isEnabled());
        test::await(std::move(change));
        QVERIFY(plan->isEnabled());

        // The dashboard clears its selection: the boxes follow without a word back.
        roster.setSelected({});
        // The count is still 6: three ticks, one untick, the label's tick and the second untick.
        // Clearing from the dashboard unticks every box without emitting selectedChanged.
        QCOMPARE(changed.count(), 6);
        for (auto* box : boxes)
            QVERIFY(!box->isChecked());
        QVERIFY(!plan->isEnabled());
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(DashboardPanelsTest)
#include "tst_dashboardpanels.moc"
