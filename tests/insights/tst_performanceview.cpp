// The ranking cards and their columns, and the comparison screen on the stand-in as a user
// drives it.
#include "../federation/ClientSettled.h"
#include "../federation/MouseChoice.h"
#include "ComparisonPages.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "StrayWindows.h"
#include "TabRound.h"
#include "TestSupport.h"
#include "design/ChoicePicker.h"
#include "design/FocusOrder.h"
#include "design/LiquidButton.h"
#include "design/NameButton.h"
#include "insights/PerformanceComparisonView.h"
#include "insights/RankingCards.h"
#include "insights/RankingColumns.h"
#include "insights/controller/PerformanceComparisonController.h"
#include "state/AppLanguage.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

using Page = PerformanceComparison;

// Every training row gets group A, 12 comparable sessions and 48 valid laps. These feed "Shared
// sessions 12 · Valid laps 48" and "Sessions 12 · Valid laps 48" in sharedAndAveragesWording.
Page::TrainingRow trainingRow(const QString& id, const QString& name, std::optional<qint64> rank,
                              std::optional<double> gap) {
    Page::TrainingRow row;
    row.athleteId = id;
    row.name = name;
    row.rank = rank;
    row.groupId = u"A"_s;
    row.meanGapPct = gap;
    row.comparableSessions = 12;
    row.validLaps = 48;
    return row;
}

// Every racing row gets rank 3, group B, 5 shared and 4 classified races. With two groups both
// racing rows therefore read "B · #3".
Page::RacingRow racingRow(const QString& id, const QString& name, std::optional<double> loss) {
    Page::RacingRow row;
    row.athleteId = id;
    row.name = name;
    row.rank = 3;
    row.groupId = u"B"_s;
    row.meanPeerLossPct = loss;
    row.averagePlace = 7.25;
    row.sharedRaces = 5;
    row.classifiedRaces = 4;
    return row;
}

// Three athletes; Joanna has the largest gap, Piet none and no rank.
Page samplePage(std::optional<QString> mode = {}, qint64 groups = 1) {
    // A missing mode gives the shared wording (see sharedAndAveragesWording_data). groups is set
    // on both cards, and values above 1 put the group label before each rank.
    Page page;
    page.mode = std::move(mode);
    page.version = 1;
    page.season = 2025;
    page.discipline = u"All"_s;
    page.training.groups = groups;
    page.racing.groups = groups;
    // Gaps 1.5, 4.0 and none. The training bars therefore use 4.0 as their scale, and only two
    // rows have a bar.
    page.training.rows = {trainingRow(u"a"_s, u"Anna Rossi"_s, 3, 1.5),
                          trainingRow(u"j"_s, u"Joanna Moser"_s, 1, 4.0),
                          trainingRow(u"p"_s, u"Piet Gruber"_s, std::nullopt, std::nullopt)};
    // One excluded lap on Anna, and one unclassified race below, produce the lines that appear
    // only at a count of 1 or more.
    page.training.rows[0].excludedLaps = 1;
    // Racing losses 12.5 and none, so exactly one race bar.
    page.racing.rows = {racingRow(u"a"_s, u"Anna Rossi"_s, 12.5),
                        racingRow(u"j"_s, u"Joanna Moser"_s, std::nullopt)};
    page.racing.rows[0].unclassifiedRaces = 1;
    return page;
}

// Texts of the labels under root, optionally filtered by object name. isVisibleTo(root) counts
// labels that would show once root is shown, so the cards need not be on screen.
QStringList texts(QWidget* root, const QString& name = {}) {
    QStringList found;
    for (auto* label : root->findChildren<QLabel*>(name)) {
        if (label->isVisibleTo(root))
            found.append(label->text());
    }
    return found;
}

// Pointers into each RankingRow's content, in findChildren order. They stay valid only while the
// card keeps those rows.
QList<const RankingRow::Content*> rowsOf(QWidget* card) {
    QList<const RankingRow::Content*> rows;
    for (auto* row : card->findChildren<RankingRow*>())
        rows.append(&row->content());
    return rows;
}

// Rows with no rank add nothing. So the "—" in the expectations is a rank that exists and reads as
// a dash.
QStringList rankLabels(QWidget* card) {
    QStringList labels;
    for (const auto* row : rowsOf(card)) {
        if (row->rank)
            labels.append(*row->rank);
    }
    return labels;
}

QStringList namesIn(QWidget* card) {
    QStringList names;
    for (const auto* row : rowsOf(card))
        names.append(row->name);
    return names;
}

// Every line under the measures of every row.
QStringList linesIn(QWidget* card) {
    QStringList lines;
    for (const auto* row : rowsOf(card))
        lines.append(row->lines);
    return lines;
}

// Each bar as its value and the scale it is drawn against, e.g. {12.5, 100.0} for Anna's race
// loss.
QList<std::pair<double, double>> barsIn(QWidget* card) {
    QList<std::pair<double, double>> bars;
    for (const auto* row : rowsOf(card)) {
        if (row->bar)
            bars.append(*row->bar);
    }
    return bars;
}

// The leading measure is optional and the trailing one is always present, so only leading needs a
// check.
bool hasMeasure(QWidget* card, const QString& label) {
    for (const auto* row : rowsOf(card)) {
        if ((row->leading && row->leading->label == label) || row->trailing.label == label)
            return true;
    }
    return false;
}

// The one label of that name on screen now: a block replaced and waiting for its deletion is
// neither in the screen nor visible, and is never read.
QLabel* shownLabel(QWidget* screen, const QString& name) {
    QList<QLabel*> shown;
    for (auto* label : screen->findChildren<QLabel*>(name)) {
        if (label->isVisibleTo(screen))
            shown.append(label);
    }
    if (shown.size() != 1)
        qFatal("%lld labels named %s on screen", qlonglong(shown.size()), qPrintable(name));
    return shown.first();
}

void setChain(test::StoreFixture& fixture, QJsonObject chain) {
    chain.insert("action", "comparison-chain");
    test::await(fixture.api->data(u"/api/workspace"_s, chain));
}

// Each matching request adds the bool as 1.
int comparisonRequests(const test::StoreFixture& fixture) {
    int count = 0;
    for (const auto& request : fixture.service.requests())
        count += request.path == "/api/performance-comparison";
    return count;
}

} // namespace

class PerformanceViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every test starts in English, since some switch the language and the coach's own choice is
    // Italian.
    void init() { AppLanguage::selection().setCode(u"en"_s); }

    // Below 880 pixels the cards stack. From 880 they sit side by side with a 20-pixel gap: 430 +
    // 20 + 430 = 880 and 590 + 20 + 590 = 1200. The height of -1 is never compared.
    void columnsFollowTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("training");
        QTest::addColumn<int>("racingX");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("879: one column") << 879 << QRect(0, 0, 879, -1) << 0 << true;
        QTest::newRow("880: two columns") << 880 << QRect(0, 0, 430, -1) << 450 << false;
        QTest::newRow("1200") << 1200 << QRect(0, 0, 590, -1) << 610 << false;
    }

    void columnsFollowTheWidth() {
        QFETCH(int, width);
        QFETCH(QRect, training);
        QFETCH(int, racingX);
        QFETCH(bool, stacked);
        PerformanceRankingCards cards(samplePage(), {}, {});
        // Sized from heightForWidth and laid out with activate(), so geometries exist without
        // showing the widget.
        const int height = cards.heightForWidth(width);
        cards.resize(width, height);
        cards.layout()->activate();
        const QRect first = cards.trainingCard()->geometry();
        const QRect second = cards.racingCard()->geometry();
        QCOMPARE(first.topLeft(), training.topLeft());
        QCOMPARE(first.width(), training.width());
        QCOMPARE(second.x(), racingX);
        QCOMPARE(second.width(), training.width());
        if (stacked) {
            // QRect::bottom() is top + height - 1, so the second card starts one pixel further
            // down plus the sheet spacing.
            QCOMPARE(second.y(), first.bottom() + 1 + Metrics::sheetSpacing);
            QCOMPARE(height, first.height() + Metrics::sheetSpacing + second.height());
        } else {
            QCOMPARE(second.y(), 0);
            // Side by side, the height is the taller of the two cards at the shared width.
            QCOMPARE(height, std::max(cards.trainingCard()->heightForWidth(first.width()),
                                      cards.racingCard()->heightForWidth(first.width())));
        }
        QCOMPARE(PerformanceColumns::columnWidth(std::nullopt), 490);
    }

    // A consistency value and two excluded laps give Joanna extra lines. After showing, each row's
    // height must match its own heightForWidth at its width.
    void rowsGetTheirHeight() {
        Page page = samplePage();
        page.training.rows[1].consistencyPct = 2.0;
        page.training.rows[1].excludedLaps = 2;
        PerformanceRankingCards cards(page, {}, {});
        cards.resize(1100, cards.heightForWidth(1100));
        cards.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cards));
        for (auto* row : cards.findChildren<RankingRow*>())
            QCOMPARE(row->height(), row->heightForWidth(row->width()));
    }

    // Fill widths in a 200-pixel bar. 25 of 50 gives 100. Zero and negative give 0. 0.01 gets the
    // 3-pixel minimum. A maximum of 0.5 counts as 1, so 50 clamps at 200, and so does 80 of 50.
    void barsToScale_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<qreal>("fill");
        QTest::newRow("zero") << 0.0 << 50.0 << 0.0;
        QTest::newRow("negative") << -3.0 << 50.0 << 0.0;
        QTest::newRow("tiny gets the least width") << 0.01 << 50.0 << 3.0;
        QTest::newRow("half") << 25.0 << 50.0 << 100.0;
        QTest::newRow("maximum below 1 counts as 1") << 50.0 << 0.5 << 200.0;
        QTest::newRow("above the maximum") << 80.0 << 50.0 << 200.0;
    }

    void barsToScale() {
        QFETCH(double, value);
        QFETCH(double, maximum);
        QFETCH(qreal, fill);
        QCOMPARE(RankingBar::fillWidth(200, value, maximum), fill);
    }

    // Only the exact lowercase "averages" selects the averages wording; "Averages" keeps the
    // shared one.
    void sharedAndAveragesWording_data() {
        QTest::addColumn<std::optional<QString>>("mode");
        QTest::addColumn<bool>("averages");
        QTest::newRow("no mode") << std::optional<QString>() << false;
        QTest::newRow("shared") << std::optional(u"shared"_s) << false;
        QTest::newRow("Averages capitalised") << std::optional(u"Averages"_s) << false;
        QTest::newRow("averages") << std::optional(u"averages"_s) << true;
    }

    void sharedAndAveragesWording() {
        QFETCH(std::optional<QString>, mode);
        QFETCH(bool, averages);
        PerformanceRankingCards cards(samplePage(mode), {}, {});
        auto* training = cards.trainingCard();
        auto* racing = cards.racingCard();
        // The wording is decided from the page alone, without building cards.
        QCOMPARE(PerformanceRankingCards::averagesWording(samplePage(mode)), averages);
        // Rank labels only in the shared wording: with one group no group in front, no rank "—".
        QCOMPARE(rankLabels(training),
                 averages ? QStringList() : QStringList({u"#3"_s, u"#1"_s, u"—"_s}));
        QCOMPARE(hasMeasure(racing, u"Opponents ahead"_s), !averages);
        // The training bars (shared only) share the page's maximum; race bars wherever a loss is.
        const auto trainingBars = barsIn(training);
        // Piet has no gap, so the shared wording gives two bars. Both are scaled to the page's
        // largest gap, 4.0.
        QCOMPARE(trainingBars.size(), averages ? 0 : 2);
        for (const auto& bar : trainingBars)
            QCOMPARE(bar.second, 4.0);
        // Only Anna's loss of 12.5 makes a race bar, scaled to 100 in either wording.
        QCOMPARE(barsIn(racing), (QList<std::pair<double, double>>{{12.5, 100.0}}));
        const QStringList trainingLines = linesIn(training);
        const QStringList racingLines = linesIn(racing);
        QCOMPARE(trainingLines.contains(u"Shared sessions 12 · Valid laps 48"_s), !averages);
        QCOMPARE(trainingLines.contains(u"Sessions 12 · Valid laps 48"_s), averages);
        QCOMPARE(racingLines.contains(u"Shared races 5 · Classified races 4"_s), !averages);
        QCOMPARE(trainingLines.contains(u"No comparable shared session"_s), !averages);
        QCOMPARE(trainingLines.contains(u"No valid training sessions"_s), averages);
        QCOMPARE(racingLines.contains(u"No comparable shared race"_s), !averages);
        QVERIFY(!racingLines.contains(u"No classified race results"_s));
        // In the averages wording every training row's leading measure carries a line below it (3
        // of 3). The shared wording carries none.
        int seconds = 0;
        int dashes = 0;
        for (const auto* row : rowsOf(training)) {
            seconds += !row->leading->below.isEmpty();
            dashes += (row->leading->value == u"—") + (row->trailing.value == u"—");
        }
        QCOMPARE(seconds, averages ? 3 : 0);
        QCOMPARE(dashes, 4); // two rows without consistency, one without a gap
        // The lines that only a count of 1 or more brings.
        QCOMPARE(trainingLines.count(u"Excluded laps: 1"_s), 1);
        QCOMPARE(racingLines.count(u"Unclassified starts: 1"_s), 1);
    }

    // The sessions behind a consistency read their noun as each language does (French reads
    // none as one).
    void consistencySessionsReadAsEachLanguageDoes_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("nouns"); // for 0, 1 and 2 sessions
        QTest::newRow("en") << u"en"_s
                            << QStringList{u"0 Sessions"_s, u"1 Session"_s, u"2 Sessions"_s};
        QTest::newRow("it") << u"it"_s
                            << QStringList{u"0 Sessioni"_s, u"1 Sessione"_s, u"2 Sessioni"_s};
        QTest::newRow("de") << u"de"_s
                            << QStringList{u"0 Einheiten"_s, u"1 Einheit"_s, u"2 Einheiten"_s};
        QTest::newRow("fr") << u"fr"_s << QStringList{u"0 Séance"_s, u"1 Séance"_s, u"2 Séances"_s};
    }
    // consistencySessions is set to 0, 1 and 2 on the three rows. The noun is the last " · " part
    // of each line that contains the localized variation label.
    void consistencySessionsReadAsEachLanguageDoes() {
        QFETCH(QString, language);
        QFETCH(QStringList, nouns);
        Page page = samplePage();
        for (qsizetype i = 0; i < page.training.rows.size(); ++i) {
            page.training.rows[i].consistencyPct = 2.0;
            page.training.rows[i].consistencySessions = i;
        }
        AppLanguage::selection().setCode(language);
        PerformanceRankingCards cards(page, {}, {});
        QStringList counts;
        for (const QString& line : linesIn(cards.trainingCard())) {
            if (line.contains(L(u"Within-session variation"_s)))
                counts.append(line.section(u" · "_s, -1));
        }
        // English is restored before the comparison, so a failing compare does not leave the
        // language switched.
        AppLanguage::selection().setCode(u"en"_s);
        counts.sort(); // by the count: the card lists its rows by rank
        QCOMPARE(counts, nouns);
    }

    // With two groups, each rank gets its group in front ("A · #3"). Piet's rankless row stays a
    // plain "—", and the training card shows one groups label.
    void groupsShowTheirLabel() {
        PerformanceRankingCards cards(samplePage({}, 2), {}, {});
        QCOMPARE(rankLabels(cards.trainingCard()), QStringList({u"A · #3"_s, u"A · #1"_s, u"—"_s}));
        QCOMPARE(rankLabels(cards.racingCard()), QStringList({u"B · #3"_s, u"B · #3"_s}));
        QCOMPARE(texts(cards.trainingCard(), u"ranking-groups"_s).size(), 1);
    }

    // The query is trimmed and matched case-insensitively as a substring. " ann " keeps Anna and
    // Joanna, and only blanks show everyone.
    void nameFilter_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("blanks show all")
            << u"  \n "_s << QStringList({u"Anna Rossi"_s, u"Joanna Moser"_s, u"Piet Gruber"_s});
        QTest::newRow("ann in any case")
            << u" ann "_s << QStringList({u"Anna Rossi"_s, u"Joanna Moser"_s});
        QTest::newRow("nobody") << u"zz"_s << QStringList();
    }

    void nameFilter() {
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        PerformanceRankingCards cards(samplePage(), query, {});
        QCOMPARE(namesIn(cards.trainingCard()), names);
        const bool none = names.isEmpty();
        // With nobody left, each card shows exactly one empty-state label.
        QCOMPARE(texts(cards.trainingCard(), u"ranking-empty"_s).size(), none ? 1 : 0);
        QCOMPARE(texts(cards.racingCard(), u"ranking-empty"_s).size(), none ? 1 : 0);
        // The closing notes stay; the remaining bars keep the page's scale.
        QVERIFY(texts(cards.racingCard()).last().startsWith(u"Compare rankings"_s));
        // The scale stays 4.0 even when the filter hides rows; with nobody shown the loop checks
        // nothing.
        for (const auto& bar : barsIn(cards.trainingCard()))
            QCOMPARE(bar.second, 4.0);
    }

    // A newer page of the same athletes goes into the rows on screen; other athletes, another
    // order or another wording need new cards.
    void newerPageRefillsTheRows() {
        // The filter "o" hides Piet Gruber, whose name has no "o". The renamed Piet below still
        // has none, so he stays hidden.
        PerformanceRankingCards cards(samplePage(), u"o"_s, {});
        const auto rows = cards.findChildren<RankingRow*>();
        Page next = samplePage();
        next.training.rows[0].meanGapPct = 2.5;
        next.training.rows[1].meanGapPct = 5.0;
        next.training.rows[2].name = u"Piet Gruber (hidden by the filter)"_s;
        // replace() returns true and fills the same RankingRow objects, as the next check compares
        // pointers.
        QVERIFY(cards.replace(next));
        QCOMPARE(cards.findChildren<RankingRow*>(), rows);
        QCOMPARE(namesIn(cards.trainingCard()), QStringList({u"Anna Rossi"_s, u"Joanna Moser"_s}));
        // Anna's new gap of 2.5 is written with two decimals.
        QCOMPARE(rowsOf(cards.trainingCard())[0]->leading->value, u"2.50%"_s);
        // The scale rises with the page to its new largest gap, 5.0.
        QCOMPARE(barsIn(cards.trainingCard()).first(), std::pair(2.5, 5.0));

        // Another row order, the averages wording or two groups each make replace() refuse. The
        // caller then needs new cards.
        Page reordered = next;
        std::swap(reordered.training.rows[0], reordered.training.rows[1]);
        QVERIFY(!cards.replace(reordered));
        QVERIFY(!cards.replace(samplePage(u"averages"_s)));
        QVERIFY(!cards.replace(samplePage({}, 2)));
    }

    // Without a selection handler the names are not buttons.
    void namesAreButtonsOnlyWithAHandler() {
        PerformanceRankingCards plain(samplePage(), {}, {});
        QVERIFY(plain.findChildren<NameButton*>().isEmpty());

        QStringList picked;
        PerformanceRankingCards cards(samplePage(), {}, [&](const QString& id) { picked << id; });
        cards.resize(1000, cards.heightForWidth(1000));
        cards.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cards));
        const auto buttons = cards.trainingCard()->findChildren<NameButton*>();
        QCOMPARE(buttons.size(), 3);
        // The second training button is Joanna, and the first racing button below is Anna. Hence
        // the expected ["j", "a"].
        test::click(buttons[1]);
        // The accessible press does what a click does.
        auto* accessible = QAccessible::queryAccessibleInterface(
            cards.racingCard()->findChildren<NameButton*>().first());
        QVERIFY(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // QTRY_COMPARE waits, in case the choice arrives through the event loop.
        QTRY_COMPARE(picked, QStringList({u"j"_s, u"a"_s}));
    }

    // An "&" in a name is a character: no Alt key opens that athlete, and the name shows and reads
    // with its "&".
    void anAmpersandInANameIsNoShortcut() {
        Page page = samplePage();
        // "& M" and "&J" would each bind an Alt key if read as mnemonics.
        page.training.rows[0].name = u"Anna & Marco"_s;
        page.racing.rows[0].name = u"Anna & Marco"_s;
        page.training.rows[1].name = u"Moser &Joanna"_s;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QStringList picked;
        auto* cards =
            new PerformanceRankingCards(page, {}, [&](const QString& id) { picked << id; });
        layout->addWidget(cards);
        // A button with a real shortcut beside them: the keys below do reach shortcuts.
        auto* probe = new QPushButton(u"&Probe"_s);
        int probed = 0;
        connect(probe, &QPushButton::clicked, &window, [&] { ++probed; });
        layout->addWidget(probe);
        window.resize(1000, 900);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        probe->setFocus();

        // A shortcut presses its button as a click that ends a moment later: the probe's second
        // press ends after every press the keys between could have started.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(probed, 1);
        // Alt with the space and the letters that follow an "&" in these names, and with Anna's
        // initial.
        for (const auto key : {Qt::Key_Space, Qt::Key_J, Qt::Key_M, Qt::Key_A})
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(probed, 2);
        // Lets anything still queued land before checking that no athlete was picked.
        QCoreApplication::processEvents();
        QCOMPARE(picked, QStringList());

        const auto buttons = cards->trainingCard()->findChildren<NameButton*>();
        QCOMPARE(buttons.size(), 3);
        auto* anna = buttons[0];
        QCOMPARE(anna->name(), u"Anna & Marco"_s);
        // Laid out with its "&" (a mnemonic would take it out).
        QCOMPARE(anna->sizeHint().width(),
                 anna->fontMetrics().size(Qt::TextSingleLine, u"Anna & Marco"_s).width() + 2);
        auto* accessible = QAccessible::queryAccessibleInterface(anna);
        QCOMPARE(accessible->text(QAccessible::Name), u"Anna & Marco"_s);
        // No shortcut and no accessible accelerator are set from the "&".
        QVERIFY(anna->shortcut().isEmpty());
        QCOMPARE(accessible->text(QAccessible::Accelerator), QString());
        QCOMPARE(QAccessible::queryAccessibleInterface(buttons[1])->text(QAccessible::Name),
                 u"Moser &Joanna"_s);
        // A newer page with the same athletes keeps the rows and their names as they are.
        QVERIFY(cards->replace(page));
        QCOMPARE(anna->name(), u"Anna & Marco"_s);
        test::click(anna);
        QTRY_COMPARE(picked, QStringList({u"a"_s}));
    }

    // The screen as a user meets it: the first load, the limit and "Continue loading", a failure
    // with "Retry", and the refresh button.
    void screenLoadsContinuesAndRetries() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s); // the coach's own choice is Italian
        // 205 pages with a 1 ms delay: one run stops at 200 requests and a continuation asks the
        // last 5.
        setChain(fixture, {{"pages", 205}, {"athletes", 3}, {"delay", 1}});
        PerformanceScope scope{2025,
                               PerformanceScope::allClasses,
                               PerformanceScope::allCategories,
                               PerformanceScope::allDisciplines,
                               {},
                               {}};
        PerformanceComparisonView view(fixture.store.get(), scope);
        // No part of the screen opens as a window of its own while the pages come in.
        const test::StrayWindows stray({&view});
        view.resize(1000, 800);
        // Before showing, the season picker is not shown.
        QVERIFY(!test::shows(&view, u"comparison-season"_s));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* state = view.controller();
        // Showing starts the run. The progress indicator is visible and refresh is disabled until
        // loading ends.
        QVERIFY(state->loading());
        QVERIFY(test::shows(&view, u"comparison-progress"_s));
        QVERIFY(!test::find<QAbstractButton>(&view, u"comparison-refresh"_s)->isEnabled());

        QVERIFY(test::waitUntil([&] { return !state->loading(); }, 60000));
        // The run stops at the limit. The shared action button then reads "Continue loading", no
        // error is shown, the cards are there and coverage is partial.
        QCOMPARE(comparisonRequests(fixture), 200);
        auto* action = test::find<LiquidButton>(&view, u"comparison-retry"_s);
        QVERIFY(action->isVisible());
        QCOMPARE(action->label(), u"Continue loading"_s);
        QVERIFY(!test::shows(&view, u"performance-error"_s));
        QVERIFY(view.cards());
        QCOMPARE(shownLabel(&view, u"comparison-coverage-status"_s)->text(),
                 u"Partial race coverage"_s);

        // Continuing asks the remaining 5 pages. The button then hides and coverage reads complete
        // with 3 of 3 athletes.
        test::click(action);
        QVERIFY(test::waitUntil([&] { return !state->loading(); }, 60000));
        QCOMPARE(comparisonRequests(fixture), 205);
        QVERIFY(!action->isVisible());
        QCOMPARE(shownLabel(&view, u"comparison-coverage-status"_s)->text(),
                 u"Available records loaded"_s);
        QCOMPARE(shownLabel(&view, u"comparison-coverage-counts"_s)->text(), u"3/3"_s);
        // A replaced coverage block leaves the screen at once.
        QCOMPARE(view.findChildren<QWidget*>(u"comparison-coverage"_s).size(), 1);
        QCOMPARE(stray.shown(), QStringList());

        // A failure on the first page of a refresh: its text, "Retry", then the pages again.
        setChain(fixture, {{"pages", 2},
                           {"athletes", 3},
                           {"fault", "error"},
                           {"at", 1},
                           {"status", 503},
                           {"message", "Comparison is being rebuilt."}});
        // Pressed with the keyboard: the keyboard waits beside the button while it is disabled
        // (no other control takes it) and is back on it when the run ends.
        auto* refresh = test::find<QAbstractButton>(&view, u"comparison-refresh"_s);
        // Tab focus reason, so focus lands as if reached from the keyboard.
        refresh->setFocus(Qt::TabFocusReason);
        QTest::keyClick(refresh, Qt::Key_Space);
        QVERIFY(state->loading());
        QVERIFY(!refresh->isEnabled());
        QVERIFY(QApplication::focusWidget() && !takesTabFocusNow(QApplication::focusWidget()));
        QVERIFY(test::waitUntil([&] { return !state->loading(); }));
        // Flushes pending events so the focus's return to refresh has been applied.
        test::flushEvents();
        QCOMPARE(QApplication::focusWidget(), refresh);
        QVERIFY(test::shows(&view, u"performance-error"_s));
        QCOMPARE(shownLabel(&view, u"performance-error"_s)->text(),
                 u"Comparison is being rebuilt."_s);
        // The failure was on the first page, so nothing is pending and the same button reads
        // "Retry".
        QCOMPARE(action->label(), u"Retry"_s);
        QVERIFY(view.cards()); // the failure keeps the last result
        test::click(action);
        QVERIFY(test::waitUntil([&] { return !state->loading(); }));
        QVERIFY(!test::shows(&view, u"performance-error"_s));
        QVERIFY(!action->isVisible());
    }

    // Tab takes the screen as it shows, top to bottom, inside a host's own controls: the
    // coverage's warnings and the cards made when the pages arrive come before "Retry" beneath
    // them, again after a newer run while the screen is open; the control with the focus keeps it.
    void tabFollowsTheScreenAsPagesArrive() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        // A 4-page chain that fails at page `at` with 503. Pages before it leave a result, so
        // cards and "Retry" are both shown.
        const auto stopsOnPage = [&](int athletes, int at) {
            setChain(fixture, {{"pages", 4},
                               {"athletes", athletes},
                               {"fault", "error"},
                               {"at", at},
                               {"status", 503},
                               {"message", "The comparison is busy."}});
        };
        stopsOnPage(6, 2);
        PerformanceScope scope{2025,
                               PerformanceScope::allClasses,
                               PerformanceScope::allCategories,
                               PerformanceScope::allDisciplines,
                               {},
                               {}};
        // Line edits above and below the view, to check that Tab leaves the screen into the host's
        // own controls.
        QWidget host;
        host.resize(1000, 1400);
        auto* column = new QVBoxLayout(&host);
        auto* above = new QLineEdit(&host);
        above->setObjectName(u"host-above"_s);
        column->addWidget(above);
        auto* view = new PerformanceComparisonView(fixture.store.get(), scope, &host);
        // A selection handler makes the names buttons, so they join the Tab order.
        view->setOnSelect([](const QString&) {}); // the names are buttons
        column->addWidget(view);
        auto* below = new QLineEdit(&host);
        below->setObjectName(u"host-below"_s);
        column->addWidget(below);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto* state = view->controller();
        QVERIFY(test::waitUntil([&] { return !state->loading() && view->cards(); }));
        auto* retry = test::find<LiquidButton>(view, u"comparison-retry"_s);
        QVERIFY(retry->isVisible());

        const auto checkRound = [&] {
            // The Tab walk starts from the control above the view. stepsUpAColumn must report no
            // step back up the screen.
            const QList<QWidget*> stops = test::tabWalkFrom(above);
            const QStringList names = test::objectNames(stops);
            QCOMPARE(test::stepsUpAColumn(stops), QStringList());
            const auto at = [&names](const QString& name) {
                return names.indexOf(name);
            };
            QVERIFY2(at(u"comparison-refresh"_s) > 0, qPrintable(names.join(u", ")));
            QVERIFY2(at(u"comparison-warnings-toggle"_s) > at(u"comparison-refresh"_s),
                     qPrintable(names.join(u", ")));
            QVERIFY2(at(u"ranking-name"_s) > at(u"comparison-warnings-toggle"_s),
                     qPrintable(names.join(u", ")));
            // The round ends with "Retry" and then the control below the view.
            QCOMPARE(names.mid(names.size() - 2),
                     QStringList({u"comparison-retry"_s, u"host-below"_s}));
        };
        checkRound();
        // Stops here so the second round does not run on a screen that already failed.
        if (QTest::currentTestFailed())
            return;

        // A newer run with other athletes, started from the screen while the discipline picker
        // has the focus: new coverage and new cards.
        auto* discipline = test::find<ChoicePicker>(view, u"comparison-discipline"_s);
        discipline->setFocus(Qt::TabFocusReason);
        // Nine athletes breaking at page 3 give new coverage and a new athlete list, so the cards
        // are rebuilt, not refilled.
        stopsOnPage(9, 3);
        // The result serial is read first, so the wait below can tell when the newer run's result
        // has arrived.
        const auto serial = state->resultSerial();
        auto* refresh = QAccessible::queryAccessibleInterface(
            test::find<QWidget>(view, u"comparison-refresh"_s));
        // An accessible press starts the refresh without moving focus off the discipline picker.
        refresh->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(
            test::waitUntil([&] { return state->resultSerial() != serial && !state->loading(); }));
        QVERIFY(retry->isVisible());
        // The picker keeps the focus after the screen rebuilds around it.
        QCOMPARE(QApplication::focusWidget(), discipline);
        checkRound();
    }

    // A host replaces the screen when a season or an athlete is picked (with the keyboard or
    // the mouse): the picker or name button that started it is never freed inside its own signal.
    void aHostMayReplaceTheScreenFromItsHandlers() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        PerformanceScope scope{2024,
                               PerformanceScope::allClasses,
                               PerformanceScope::allCategories,
                               PerformanceScope::allDisciplines,
                               {},
                               {}};
        QWidget host;
        host.resize(1000, 800);
        auto* layout = new QVBoxLayout(&host);
        // QPointer drops to null when the view is deleted, and the first delete is of null, which
        // does nothing.
        QPointer<PerformanceComparisonView> view;
        QList<int> seasons;
        QStringList picked;
        std::function<void()> place;
        // Deletes the current view and builds a new one. The season and select handlers call it,
        // so the view is deleted from inside its own picker or button signal.
        place = [&] {
            delete view; // at once, as a careless host would
            view = new PerformanceComparisonView(fixture.store.get(), scope, &host);
            view->setOnSeasonChange([&](int year) {
                seasons << year;
                // The new view opens on the season just picked.
                scope.season = year;
                place();
            });
            view->setOnSelect([&](const QString& id) {
                picked << id;
                place();
            });
            layout->addWidget(view);
            view->show();
        };
        place();
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(test::waitUntil([&] { return view->cards() && !view->controller()->loading(); }));

        test::putKeyboardOn(test::find<ChoicePicker>(view, u"comparison-season"_s));
        // Down moves the season from 2024 to 2023.
        QTest::keyClick(test::find<ChoicePicker>(view, u"comparison-season"_s), Qt::Key_Down);
        QVERIFY(test::waitUntil([&] { return seasons == QList<int>({2023}); }));
        QVERIFY(test::chooseWithMouse(test::find<ChoicePicker>(view, u"comparison-season"_s),
                                      u"2021"_s));
        QVERIFY(test::waitUntil([&] { return seasons == QList<int>({2023, 2021}); }));
        // The newest view's controller runs with the season picked last.
        QCOMPARE(view->controller()->filters().year, 2021);

        QVERIFY(test::waitUntil([&] { return view->cards() && !view->controller()->loading(); }));
        auto* name = view->cards()->findChildren<NameButton*>().first();
        name->setFocus();
        // Space picks an athlete with the keyboard. The click below picks one with the mouse on
        // the view built after it.
        QTest::keyClick(name, Qt::Key_Space);
        QVERIFY(test::waitUntil([&] { return picked.size() == 1; }));
        QVERIFY(test::waitUntil([&] { return view->cards() && !view->controller()->loading(); }));
        test::click(view->cards()->findChildren<NameButton*>().first());
        QVERIFY(test::waitUntil([&] { return picked.size() == 2; }));
        // The last screen's load ends before the stand-in does.
        QVERIFY(test::waitUntil([&] { return view->cards() && !view->controller()->loading(); }));
        // No request from a deleted view is still in flight.
        QVERIFY(test::clientSettled(*fixture.api));
    }

    void disciplinePickerAndSeasonPicker() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s); // the coach's own choice is Italian
        PerformanceScope scope{2024,
                               PerformanceScope::allClasses,
                               PerformanceScope::allCategories,
                               PerformanceScope::allDisciplines,
                               {},
                               u"averages"_s};
        PerformanceComparisonView view(fixture.store.get(), scope);
        QList<int> seasons;
        // Only records the season; no new scope is passed in, so the picker stays at 2024.
        view.setOnSeasonChange([&](int year) { seasons << year; });
        view.resize(1000, 800);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(test::waitUntil([&] { return !view.controller()->loading(); }));

        auto* season = test::find<ChoicePicker>(&view, u"comparison-season"_s);
        QVERIFY(season->isVisible());
        QCOMPARE(season->value(), u"2024"_s);
        // The season list ends at 2019.
        QCOMPARE(season->itemData(season->count() - 1).toString(), u"2019"_s);
        test::putKeyboardOn(season);
        QTest::keyClick(season, Qt::Key_Down); // the next entry down: 2023
        QVERIFY(test::waitUntil([&] { return seasons == QList<int>({2023}); }));
        QCOMPARE(season->value(), u"2024"_s); // the host passes the new season in

        auto* discipline = test::find<ChoicePicker>(&view, u"comparison-discipline"_s);
        QCOMPARE(discipline->itemText(0), u"All disciplines"_s);
        // Choosing a discipline sets it on the controller at once and starts a run. That run's
        // result carries the discipline.
        test::choose(discipline, u"SL"_s);
        QCOMPARE(view.controller()->discipline(), u"SL"_s);
        QVERIFY(test::waitUntil([&] { return !view.controller()->loading(); }));
        QCOMPARE(view.controller()->result()->discipline, u"SL"_s);
        QCOMPARE(view.controller()->result()->mode, std::optional(u"averages"_s));
    }
};

// The test's entry point. The .moc include is needed because a Q_OBJECT class is declared in this
// .cpp.
KESTRIN_TEST_MAIN_WITH_SESSION(PerformanceViewTest)
#include "tst_performanceview.moc"
