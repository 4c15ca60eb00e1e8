/*
 * Widget tests for the points trend panel. Each case builds a FISPointsTrendView from newest-first
 * lists, usually through Panel, which shows it in English at a fixed size and reaches the chart,
 * plot and detail card anew on each call. The checks cover the texts shown, axis ranges and
 * labels, line segments, number formatting through pointsFigure and the selection rules: the
 * newest list is selected by default, hovering shows another list while the pointer stays, a click
 * or the card's picker pins one, a reload keeps a pin whose id is still present, and a new scope
 * or discipline builds a new chart with no pin. Mouse positions come from the plot's own mapping
 * of data to viewport points, and the time zone and app language are process-wide settings made in
 * initTestCase.
 */
#include "MouseChoice.h"
#include "ScreenDriver.h"
#include "TestMain.h"
#include "client/Formats.h"
#include "client/NumberFormats.h"
#include "design/ChoicePicker.h"
#include "design/LText.h"
#include "design/SegmentedPicker.h"
#include "design/TextLink.h"
#include "design/chart/ChartDetailCard.h"
#include "design/chart/TrendChartView.h"
#include "federation/FISPointsTrendChart.h"
#include "federation/FISPointsTrendView.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QtTest>

#include <limits>

using namespace kestrin;

namespace {

using Day = std::optional<QString>;

// Each list's url gets the lowercased label with dashes appended, so urls and ids differ per list.
// "GS" is always present but empty, so the GS discipline has no values in any data set built here.
FederationPointsList list(const QString& label, std::optional<double> sl, Day from = {},
                          Day to = {},
                          const QString& url = QStringLiteral("https://www.fis-ski.com/l")) {
    FederationPointsList result;
    result.label = label;
    result.url = url + QStringLiteral("?") + label.toLower().replace(u' ', u'-');
    result.points.insert(QStringLiteral("SL"), sl);
    result.points.insert(QStringLiteral("GS"), std::nullopt);
    result.validFrom = std::move(from);
    result.validTo = std::move(to);
    return result;
}

// Six dated lists over a season and an undated base list, newest first.
QList<FederationPointsList> season() {
    // After the model reverses them, observations run: 0 list 1 (51.3, no end date), 1 list 2
    // (48.9, plain http url), 2 list 3, 3 the undated base list (47.0), 4 list 4, 5 list 5 (no
    // value), 6 list 6 (44.1, the newest).
    return {list("FIS list 6 2025/26", 44.1, "2026-01-27", "2026-02-23"),
            list("FIS list 5 2025/26", std::nullopt, "2025-12-30", "2026-01-26"),
            list("FIS list 4 2025/26", 45.8, "2025-12-02", "2025-12-29"),
            list("Base list 2026", 47.0),
            list("FIS list 3 2025/26", 46.2, "2025-11-04", "2025-12-01"),
            list("FIS list 2 2025/26", 48.9, "2025-10-07", "2025-11-03",
                 QStringLiteral("http://www.fis-ski.com/l")),
            list("FIS list 1 2025/26", 51.3, "2025-09-09")};
}

QList<FederationPointsList> undated(int count) {
    QList<FederationPointsList> lists;
    // Counting down keeps newest first; after reversal index i holds 41 + i, so index 3 is 44.
    for (int i = count; i >= 1; --i)
        lists.append(list(QStringLiteral("List %1 2025/26").arg(i), 40.0 + i));
    return lists;
}

template <class T> T* child(QWidget* root, const char* name) {
    auto* found = root->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

bool shows(QWidget* root, const QString& text) {
    // Only labels visible relative to root with exactly this text count, so !shows also checks
    // that a hidden message is not on screen.
    for (auto* label : root->findChildren<QLabel*>()) {
        if (label->isVisibleTo(root) && label->text() == text)
            return true;
    }
    return false;
}

QStringList choices(ChoicePicker* picker) {
    QStringList rows;
    // Item texts in picker order, to compare the offered ranges.
    for (int i = 0; i < picker->count(); ++i)
        rows.append(picker->itemText(i));
    return rows;
}

// Owns the view; it is destroyed when the Panel goes out of scope at the end of each test.
struct Panel {
    std::unique_ptr<FISPointsTrendView> view;

    explicit Panel(QList<FederationPointsList> lists) {
        view = std::make_unique<FISPointsTrendView>(std::move(lists));
        // English locale so formatted dates and numbers match the expected texts; waiting for
        // exposure gives the layouts and viewport real geometry before any position is computed.
        view->setLocale(QLocale(QStringLiteral("en")));
        view->resize(860, 760);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    // Fetched from the view on every call because a new scope or discipline replaces the chart,
    // and a stored pointer would go stale.
    FISPointsTrendChart* chart() const { return view->chart(); }
    chart::TrendChartView* plot() const { return chart()->chartView(); }
    chart::ChartDetailCard* card() const { return chart()->details(); }

    // The viewport location of an observation's x, halfway up the plot.
    QPoint at(int index) const {
        QCoreApplication::processEvents(); // a new chart takes its place in the layout
        const auto& o = chart()->data().observations.at(index);
        // On a date axis x is the start date's value, so this is only valid for observations with
        // a validFrom; otherwise x is the list index.
        const double x = chart()->data().usesDates ? chart::dateValue(*o.validFrom) : o.index;
        // Halfway between the vertical bounds keeps the point inside the plot whatever the values.
        return plot()
            ->viewportLocationOf({x, (plot()->verticalLower() + plot()->verticalUpper()) / 2})
            .toPoint();
    }
    // Both send to the viewport, in the viewport coordinates that at() returns.
    void move(QPoint to) const { QTest::mouseMove(plot()->viewport(), to); }
    void click(QPoint at) const { QTest::mouseClick(plot()->viewport(), Qt::LeftButton, {}, at); }
};

QDateTime utcDay(int year, int month, int day) {
    // Midnight in UTC, the instant the date axis and detail card work from.
    return QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone::utc());
}

} // namespace

class FISPointsTrendViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // A zone behind UTC: axis labels are expected as UTC days, which a local conversion would
        // move to the day before.
        qputenv("TZ", "America/Los_Angeles");
        // The app language is process-wide; English here matches the expected texts.
        AppLanguage::selection().setCode(QStringLiteral("en"));
    }

    void noLists() {
        Panel panel({});
        // With no lists only the two fixed ranges are offered; seasons are added only when labels
        // yield them.
        QCOMPARE(choices(panel.view->rangePicker()),
                 (QStringList{"All published lists", "Latest 12 lists"}));
        QCOMPARE(panel.view->disciplinePicker()->count(), 5);
        QVERIFY(shows(panel.view.get(), "No points lists returned."));
        QVERIFY(shows(panel.view.get(),
                      "Published FIS list points. Lower is better; these are not race placings."));
        // With nothing to plot both the plot and the card are hidden, leaving the message and
        // description.
        QVERIFY(!panel.plot()->isVisibleTo(panel.view.get()));
        QVERIFY(!panel.card()->isVisibleTo(panel.view.get()));
    }

    void aDisciplineWithoutValues() {
        Panel panel(season());
        panel.view->setDiscipline("GS");
        // "0/7" is lists with a value out of all seven; the message names dated points because
        // this set uses dates. The card still shows the newest list, with a dash for its missing
        // value.
        QVERIFY(shows(panel.view.get(), "0/7"));
        QVERIFY(shows(panel.view.get(), "No dated points for this discipline in this selection."));
        QVERIFY(!panel.plot()->isVisibleTo(panel.view.get()));
        QVERIFY(shows(panel.view.get(), "Unpublished values"));
        QVERIFY(shows(panel.view.get(), "Undated lists"));
        QCOMPARE(panel.card()->title(), QStringLiteral("FIS list 6 2025/26"));
        QCOMPARE(panel.card()->value(), QStringLiteral("—"));
        QCOMPARE(panel.card()->note(),
                 QStringLiteral("A dash means no published value, not zero."));

        // Three undated lists and an absent "DH" key: the message changes to the list-order
        // wording and no undated count appears, since nothing in this set is dated.
        Panel plain(undated(3));
        plain.view->setDiscipline("DH");
        QVERIFY(
            shows(plain.view.get(), "No published points for this discipline in this selection."));
        QVERIFY(!shows(plain.view.get(), "Undated lists"));
    }

    void datesPlaceTheMarks() {
        Panel panel(season());
        const auto& data = panel.chart()->data();
        QVERIFY(data.usesDates);
        // Six of seven lists have an SL value; list 5 is the one without.
        QVERIFY(shows(panel.view.get(), "6/7"));
        QVERIFY(shows(panel.view.get(),
                      "Validity start date. Undated reference lists remain available below."));
        // Lines break at the list without a value and at the undated base list.
        const auto segments = panel.plot()->segments();
        // Only plotted marks make up segments: lists 1 to 3 form the first, the undated base list
        // breaks the line before list 4, and list 5's missing value breaks it before list 6; the
        // base list's own value is not drawn.
        QCOMPARE(segments.size(), 3);
        QCOMPARE(segments.at(0).size(), 3);
        QCOMPARE(segments.at(1).size(), 1);
        QCOMPARE(segments.at(2).size(), 1);
        QCOMPARE(segments.at(0).first(), QPointF(chart::dateValue(utcDay(2025, 9, 9)), 51.3));
        // With several dates the range runs exactly from the first start to the last, with no
        // padding.
        QCOMPARE(panel.plot()->horizontalLower(), chart::dateValue(utcDay(2025, 9, 9)));
        QCOMPARE(panel.plot()->horizontalUpper(), chart::dateValue(utcDay(2026, 1, 27)));
        // Lower is better: reversed, around the values rather than from zero.
        QVERIFY(panel.plot()->verticalLower() > 0);
        QVERIFY(panel.plot()->verticalLower() <= 44.1);
        QVERIFY(panel.plot()->verticalUpper() >= 51.3);
        QVERIFY(panel.plot()->locationOf({0, 44.1}).y() < panel.plot()->locationOf({0, 51.3}).y());
        // UTC days on the axis, whatever the device's zone.
        QVERIFY(panel.plot()->horizontalLabels().contains(QStringLiteral("Oct 1, 25")));
        // The accessible name joins the title and the discipline key with a middle dot.
        QCOMPARE(panel.plot()->accessibleName(), QStringLiteral("FIS points trend \u00B7 SL"));
    }

    // Values too close for their size to step between, and dates that are the same: the chart
    // draws with a bounded number of labels.
    void extremeValuesDraw_data() {
        // Each case gives every list the same start date, so the horizontal range is padded around
        // one day while the vertical range collapses to one value or spans most of the double
        // range.
        QTest::addColumn<QList<double>>("values");
        // At 1e17 neighbouring doubles are 16 apart, so these two values are adjacent, too close
        // for any ordinary label step.
        QTest::newRow("nearly equal and huge") << QList<double>{1e17, 1e17 + 16};
        QTest::newRow("equal") << QList<double>{45.0, 45.0};
        QTest::newRow("huge") << QList<double>{1e300, 0.0};
        QTest::newRow("one") << QList<double>{12.0};
    }
    void extremeValuesDraw() {
        QFETCH(QList<double>, values);
        QList<FederationPointsList> lists;
        // Labels count down so the first value belongs to the newest list.
        for (qsizetype i = 0; i < values.size(); ++i)
            lists.append(list(QStringLiteral("List %1 2025/26").arg(values.size() - i),
                              values.at(i), "2025-10-07"));
        Panel panel(lists);
        QVERIFY(panel.plot()->isVisibleTo(panel.view.get()));
        QVERIFY(panel.plot()->verticalLabels().size() <= 50);
        QVERIFY(panel.plot()->horizontalLabels().size() <= 50);
        // grab() paints the whole view, so a null pixmap here means painting failed on these
        // values.
        QVERIFY(!panel.view->grab().isNull());
    }

    void pointsAreWrittenShort_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // pointsFigure writes two decimals with grouping while the rounded value is below a
        // million in size, and switches to two-decimal scientific form with a signed exponent at a
        // million or more; 999999.996 rounds to 1,000,000.00, so it already takes the scientific
        // form. Infinity and NaN give a dash.
        QTest::newRow("points") << 48.37 << QStringLiteral("48.37");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0.00");
        QTest::newRow("below a million") << 999999.99 << QStringLiteral("999,999.99");
        QTest::newRow("rounds to a million") << 999999.996 << QStringLiteral("1.00E+06");
        QTest::newRow("a million") << 1e6 << QStringLiteral("1.00E+06");
        QTest::newRow("the largest")
            << std::numeric_limits<double>::max() << QStringLiteral("1.80E+308");
        QTest::newRow("negative") << -2.5e12 << QStringLiteral("-2.50E+12");
        QTest::newRow("infinite") << qInf() << QStringLiteral("—");
        QTest::newRow("not a number") << qQNaN() << QStringLiteral("—");
    }
    void pointsAreWrittenShort() {
        QFETCH(double, value);
        QFETCH(QString, text);
        // The plain swap of '.' for ',' only gives German text where no grouping separator
        // appears, hence only values under a thousand are compared in German.
        QCOMPARE(pointsFigure(value, QLocale(QLocale::English)), text);
        // German writes its decimal comma (and groups above a thousand).
        if (std::abs(value) < 1000)
            QCOMPARE(pointsFigure(value, QLocale(QLocale::German)),
                     QString(text).replace(u'.', u','));
    }

    // Points of any size show in a few characters: the card's figure, the axis labels, and
    // nothing wider than the panel.
    void hugePointsStayInTheirBox_data() {
        // The first value is the newest list, whose figure the card must show; the other values
        // test the axis labels.
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QString>("newest");
        QTest::newRow("the largest") << QList<double>{std::numeric_limits<double>::max(), 47.0}
                                     << QStringLiteral("1.80E+308");
        QTest::newRow("beside it")
            << QList<double>{47.0, std::numeric_limits<double>::max()} << QStringLiteral("47.00");
        QTest::newRow("millions apart by one")
            << QList<double>{1000002.0, 1000000.0} << QStringLiteral("1.00E+06");
        QTest::newRow("all huge") << QList<double>{3e250, 1e250, 2e250}
                                  << QStringLiteral("3.00E+250");
    }
    void hugePointsStayInTheirBox() {
        QFETCH(QList<double>, values);
        QFETCH(QString, newest);
        QList<FederationPointsList> lists;
        for (qsizetype i = 0; i < values.size(); ++i)
            lists.append(
                list(QStringLiteral("List %1 2025/26").arg(values.size() - i), values.at(i)));
        Panel panel(lists);
        QCOMPARE(panel.card()->value(), newest);
        const QStringList labels = panel.plot()->verticalLabels();
        QVERIFY(!labels.isEmpty());
        // Sixteen characters is the width limit held for every axis label, and the set check below
        // makes sure no two labels read the same even when values differ by a tiny relative
        // amount.
        for (const QString& label : labels)
            QVERIFY2(label.size() <= 16, qPrintable(label));
        QVERIFY2(QSet<QString>(labels.cbegin(), labels.cend()).size() == labels.size(),
                 qPrintable(labels.join(u", ")));
        // The panel must not ask for more width than it has.
        QVERIFY(panel.view->minimumSizeHint().width() <= panel.view->width());
        // The figure fits the card it stands in.
        QCoreApplication::processEvents();
        // The card's figure label is found by its text.
        QLabel* figure = nullptr;
        for (auto* label : panel.card()->findChildren<QLabel*>()) {
            if (label->text() == newest)
                figure = label;
        }
        QVERIFY(figure);
        // The label is at least as wide as its text needs and lies wholly inside the card.
        QVERIFY(figure->width() >= figure->sizeHint().width());
        QVERIFY(panel.card()->rect().contains(
            QRect(figure->mapTo(panel.card(), QPoint(0, 0)), figure->size())));
    }

    void oneDayOnEachSideOfASingleDate() {
        // Both lists start on the same day: with one distinct date the range is padded by a day on
        // each side.
        Panel panel({list("B", 40.0, "2025-10-07"), list("A", 41.0, "2025-10-07")});
        QCOMPARE(panel.plot()->horizontalLower(), chart::dateValue(utcDay(2025, 10, 6)));
        QCOMPARE(panel.plot()->horizontalUpper(), chart::dateValue(utcDay(2025, 10, 8)));
        QCOMPARE(panel.plot()->segments().size(), 2); // the same start: a new segment
    }

    void listOrderAxis() {
        Panel one(undated(1));
        // A single list on the list axis gets half a step on each side and is labelled from 1.
        QCOMPARE(one.plot()->horizontalLower(), -0.5);
        QCOMPARE(one.plot()->horizontalUpper(), 0.5);
        QCOMPARE(one.plot()->horizontalLabels(), QStringList{"1"});

        Panel twelve(undated(12));
        // Twelve lists get four labels, counted from 1; the upper bound is the last index 11 plus
        // half a step.
        QCOMPARE(twelve.plot()->horizontalLabels(), (QStringList{"1", "4", "8", "12"}));
        QCOMPARE(twelve.plot()->horizontalUpper(), 11.5);
        // Index 3 in undated(12) holds 41 + 3 = 44.
        QCOMPARE(twelve.plot()->segments().first().at(3), QPointF(3, 44));
        QVERIFY(shows(twelve.view.get(), "Official list order, oldest to newest. Spacing does not "
                                         "represent elapsed time."));
    }

    void theNewestListIsSelectedUntilHoverOrPin() {
        Panel panel(season());
        const auto newest = panel.chart()->data().observations.last();
        // Before any hover or pin the newest list is selected: its mark, the rule and the card all
        // follow it, and the link is shown.
        QCOMPARE(panel.chart()->selected()->id, newest.id);
        QCOMPARE(panel.plot()->selectedPoint(), QPointF(chart::dateValue(*newest.validFrom), 44.1));
        QCOMPARE(panel.plot()->ruleAt(), chart::dateValue(*newest.validFrom));
        QCOMPARE(panel.card()->title(), newest.label);
        QCOMPARE(panel.card()->value(), QStringLiteral("44.10"));
        QCOMPARE(panel.card()->details(),
                 (QStringList{"Valid from", "Jan 27, 2026", "–", "Feb 23, 2026"}));
        QVERIFY(panel.card()->link()->isVisibleTo(panel.card()));
        // The link names the list it opens.
        QCOMPARE(panel.card()->link()->accessibleName(),
                 QStringLiteral("Official list: ") + newest.label);

        // Hovering shows the list nearest in date; the picker keeps the newest.
        panel.move(panel.at(1) + QPoint(3, 10));
        // The pointer sits 3 px right of and 10 px below list 2's mark and still picks it as
        // nearest in date.
        QCOMPARE(panel.chart()->hoverIndex(), 1);
        QCOMPARE(panel.card()->title(), QStringLiteral("FIS list 2 2025/26"));
        QVERIFY(!panel.card()->link()->isVisibleTo(panel.card())); // an http link
        QCOMPARE(panel.card()->picker()->value(), newest.id);
        // An empty selectedID means nothing is pinned; the hover only changes what the card shows.
        QVERIFY(!panel.chart()->selectedID());
        // Leaving the chart returns to the newest.
        QTest::mouseMove(panel.view.get(), QPoint(5, 5));
        // (5, 5) is in view coordinates, outside the plot, so the hover is cleared.
        QVERIFY(!panel.chart()->hoverIndex());
        QCOMPARE(panel.card()->title(), newest.label);
    }

    void aClickPinsTheNearestListWithOrWithoutValue() {
        Panel panel(season());
        // The list without a value (index 5), pinned by its date.
        panel.click(panel.at(5) + QPoint(0, -30));
        // The click was 30 px above mid-height; only x decides, so list 5 is pinned even though it
        // has no mark.
        const auto noValue = panel.chart()->data().observations.at(5);
        QCOMPARE(panel.chart()->selectedID(), noValue.id);
        QCOMPARE(panel.card()->value(), QStringLiteral("—"));
        // With no value there is no selected point, but the rule still marks its start date.
        QVERIFY(!panel.plot()->selectedPoint());
        QCOMPARE(panel.plot()->ruleAt(), chart::dateValue(*noValue.validFrom));
        QCOMPARE(panel.card()->picker()->value(), noValue.id);

        // A click outside the plot area keeps the pin; hovering elsewhere shows, then returns.
        panel.click(QPoint(2, panel.plot()->height() - 2));
        // (2, height − 2) lies at the viewport's edge, outside the plot area, so the click leaves
        // the pin in place.
        QCOMPARE(panel.chart()->selectedID(), noValue.id);
        panel.move(panel.at(0));
        QCOMPARE(panel.card()->title(), QStringLiteral("FIS list 1 2025/26"));
        panel.move(QPoint(2, 2));
        // Leaving the hovered list returns the card to the pinned list, not to the newest.
        QCOMPARE(panel.card()->title(), noValue.label);
    }

    void thePickerPinsAndDropsTheHover() {
        Panel panel(season());
        panel.move(panel.at(0));
        QCOMPARE(panel.chart()->hoverIndex(), 0);
        // The undated base list: no rule, no mark, no dates.
        const auto base = panel.chart()->data().observations.at(3);
        QCOMPARE(base.label, QStringLiteral("Base list 2026"));
        auto* picker = panel.card()->picker();
        picker->setCurrentIndex(picker->findData(base.id));
        // The test sets the index and emits activated itself, the signal a user's choice sends;
        // the pin then takes over and clears the hover.
        Q_EMIT picker->activated(picker->currentIndex());
        QCOMPARE(panel.chart()->selectedID(), base.id);
        QVERIFY(!panel.chart()->hoverIndex());
        QCOMPARE(panel.card()->details(), QStringList{"No validity date supplied."});
        QVERIFY(!panel.plot()->ruleAt());
        QVERIFY(!panel.plot()->selectedPoint());
        // The base list's value still shows in the card even though it has no mark on the date
        // axis.
        QCOMPARE(panel.card()->value(), QStringLiteral("47.00"));
    }

    void aReloadKeepsThePinAndANewRangeDropsIt() {
        Panel panel(season());
        const auto pinned = panel.chart()->data().observations.at(2);
        panel.click(panel.at(2));
        // Pins list 3 by clicking at its date.
        QCOMPARE(panel.chart()->selectedID(), pinned.id);

        auto* chartBefore = panel.chart();
        auto newer = season();
        newer.prepend(list("FIS list 7 2025/26", 43.0, "2026-02-24"));
        // One newer list: setLists keeps the same chart and the pin, found again by its id, now
        // among eight observations.
        panel.view->setLists(newer);
        QCOMPARE(panel.chart(), chartBefore);
        QCOMPARE(panel.card()->title(), pinned.label);
        QCOMPARE(panel.chart()->data().observations.size(), 8);

        // The pinned list is gone: the newest is selected again.
        panel.view->setLists(season().mid(0, 2));
        // Only lists 6 and 5 remain, so the pinned list 3 is gone.
        QCOMPARE(panel.card()->title(), QStringLiteral("FIS list 6 2025/26"));
        QCOMPARE(panel.card()->picker()->value(), panel.chart()->data().observations.last().id);

        panel.view->setLists(season());
        panel.click(panel.at(2));
        // A new scope builds a new chart, which starts with no pin.
        panel.view->setScope(FISPointsScope::season(2026));
        QVERIFY(panel.chart() != chartBefore);
        QVERIFY(!panel.chart()->selectedID());
        auto* seasonChart = panel.chart();
        panel.click(panel.at(1));
        QVERIFY(panel.chart()->selectedID());
        // Choosing GS through its segment also builds a new chart, without the pin made in the
        // season chart.
        panel.view->disciplinePicker()->segment(1)->click();
        QCOMPARE(panel.view->discipline(), QStringLiteral("GS"));
        QVERIFY(panel.chart() != seasonChart);
        QVERIFY(!panel.chart()->selectedID());
    }

    // A discipline chosen with the keyboard makes a new chart: its controls take their place in
    // the Tab order right after the pickers, before what follows the panel.
    void aNewChartTakesItsPlaceInTheTabOrder() {
        QWidget window;
        // Panel is not used here: the view sits in a column with a button after it so the test can
        // see where Tab goes once it leaves the panel.
        auto* column = new QVBoxLayout(&window);
        auto* panel = new FISPointsTrendView(season());
        column->addWidget(panel);
        auto* after = new QPushButton(QStringLiteral("After"), &window);
        column->addWidget(after);
        window.setLocale(QLocale(QStringLiteral("en")));
        window.resize(860, 900);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // From the slalom segment, on to the giant slalom one with the arrow key (Space chooses
        // it, where the arrow only moves); Tab put the keyboard there, so the arrow moves along.
        test::putKeyboardOn(panel->disciplinePicker()->segment(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), panel->disciplinePicker()->segment(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(panel->discipline(), QStringLiteral("GS"));
        // The range picker is found by its object name so Tab can start from it.
        QWidget* range = panel->findChild<QWidget*>(QStringLiteral("fis-points-range"));
        range->setFocus(Qt::TabFocusReason);
        QTest::keyClick(range, Qt::Key_Tab);
        // The first Tab after the range picker must land inside the new chart.
        QVERIFY2(panel->chart()->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(QApplication::focusWidget()->objectName()));
        // At most ten Tab presses inside the panel; a focus loop that never leaves it fails at the
        // comparison below instead of hanging.
        for (int step = 0; step < 10 && panel->isAncestorOf(QApplication::focusWidget()); ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
    }

    void theRangePickerOffersTheSeasons() {
        // An extra 2024/25 list adds a second season.
        Panel panel(season() + QList{list("FIS list 9 2024/25", 52.0, "2025-04-01")});
        QCOMPARE(choices(panel.view->rangePicker()),
                 (QStringList{"All published lists", "Latest 12 lists", "2025/26", "2024/25"}));
        auto* range = panel.view->rangePicker();
        // Items are chosen by key; season keys are "season-" plus the end year.
        test::choose(range, QStringLiteral("season-2025"));
        QVERIFY(panel.view->scope() == FISPointsScope::season(2025));
        // Only the 2024/25 list falls in season 2025.
        QCOMPARE(panel.chart()->data().observations.size(), 1);
        QVERIFY(test::chooseWithMouse(range, QStringLiteral("recent")));
        QVERIFY(panel.view->scope() == FISPointsScope::recent());
        QVERIFY(test::chooseWithMouse(range, QStringLiteral("season-2025")));

        // Newer lists without that season: the season still applies, and the picker shows no
        // choice rather than "All published lists".
        panel.view->setLists(season());
        QVERIFY(panel.view->scope() == FISPointsScope::season(2025));
        // No item matches the kept scope, so the picker shows none (index −1) and the chart is
        // empty.
        QCOMPARE(range->currentIndex(), -1);
        QVERIFY(panel.chart()->data().observations.isEmpty());
        panel.view->setLists(season() + QList{list("FIS list 9 2024/25", 52.0, "2025-04-01")});
        // Once a 2024/25 list is back, the picker shows that season again.
        QCOMPARE(range->currentText(), QStringLiteral("2024/25"));
    }

    void followsTheLanguage() {
        Panel panel(season());
        // Both the app language and the widget locale change: texts retranslate and dates take
        // German form.
        AppLanguage::selection().setCode(QStringLiteral("de"));
        panel.view->setLocale(QLocale(QStringLiteral("de")));
        QVERIFY(shows(panel.view.get(), "Verlauf der FIS-Punkte"));
        QCOMPARE(panel.view->rangePicker()->itemText(0),
                 QStringLiteral("Alle veröffentlichten Listen"));
        QCOMPARE(panel.plot()->accessibleName(),
                 QStringLiteral("Verlauf der FIS-Punkte \u00B7 SL"));
        QCOMPARE(panel.card()->details().at(1), QStringLiteral("27. Jan. 2026"));
        // Restores English, since the language selection is process-wide.
        AppLanguage::selection().setCode(QStringLiteral("en"));
    }
};

KESTRIN_TEST_MAIN(FISPointsTrendViewTest)
#include "tst_fispointstrendview.moc"
