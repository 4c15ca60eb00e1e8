// The lap route view on screen: what it shows, its replay, scrubbing, dragging and Reduce Motion.
#include "TestMain.h"
#include "TestSupport.h"
#include "design/LiquidButton.h"
#include "insights/LapRouteView.h"
#include "state/AppLanguage.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QSlider>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// `count` samples half a second apart along a line to the north-east.
QList<InsightSpeedPoint> lapSamples(int count, bool equalSpeeds = false) {
    QList<InsightSpeedPoint> samples;
    for (int i = 0; i < count; ++i)
        samples.append({i * 0.5, equalSpeeds ? 40.0 : 30.0 + i % 17, 46.5 + i * 0.0001,
                        10.4 + i * 0.0001, 4.0});
    return samples;
}

std::unique_ptr<LapRouteView> shown(const QList<InsightSpeedPoint>& samples) {
    auto view = std::make_unique<LapRouteView>(samples);
    view->setReduceMotion(false);
    view->resize(800, 420);
    view->show();
    return view;
}

} // namespace

class LapRouteViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fewerThanTwoRoutePointsShowTheTextAlone() {
        auto samples = lapSamples(3);
        samples[1].accuracyM = 20.5;
        samples[2].latitude.reset();
        auto view = shown(samples);
        QCOMPARE(view->points().size(), 1);
        QVERIFY(!view->canvas());
        QVERIFY(!view->playButton());
        QVERIFY(!view->scrubber());
        QVERIFY(view->findChild<QLabel*>(u"lap-route-none"_s)->isVisible());
    }

    void replayTicksToTheLastPointAndStops() {
        auto view = shown(lapSamples(100));
        QCOMPARE(view->playButton()->accessibleName(), u"Play lap"_s);
        view->pressPlay();
        QVERIFY(view->playing());
        QCOMPARE(view->playButton()->symbol(), u"pause.fill"_s);
        QCOMPARE(view->playButton()->accessibleName(), u"Pause lap"_s);
        for (int tick = 1; tick < 99; ++tick)
            view->tick();
        QVERIFY(view->playing());
        QCOMPARE(view->cursor(), 98.0);
        view->tick();
        QVERIFY(!view->playing());
        QCOMPARE(view->cursor(), 99.0);
        QCOMPARE(view->scrubber()->value(), 99);
        QCOMPARE(view->readoutText(), u"49.5 s · 44.0 km/h"_s);

        // From the last point, play starts over.
        view->pressPlay();
        QVERIFY(view->playing());
        QCOMPARE(view->cursor(), 0.0);
    }

    void theTimerDrivesTheReplay() {
        auto view = shown(lapSamples(30));
        view->pressPlay();
        QVERIFY(test::waitUntil([&] { return view->cursor() >= 2; }, 60000));
        view->pressPlay(); // pause where it is
        QVERIFY(!view->playing());
        const double at = view->cursor();
        view->tick(); // a tick of a paused replay moves nothing
        QCOMPARE(view->cursor(), at);
    }

    // "Start" and "Finish" stand beside their markers inside the canvas, clear of the markers,
    // of the position's ring standing on one, of the route and of each other, in English and in
    // German, on a route that leaves its start upwards as a lap down a slope drawn north up does.
    void theStartAndFinishLabelsKeepClear() {
        for (const QString& language : {u"en"_s, u"de"_s}) {
            AppLanguage::selection().setCode(language);
            auto view = shown(lapSamples(60));
            view->canvas()->grab(); // painted once, as on screen
            const QList<QPointF>& at = view->canvas()->locations();
            QVERIFY(at.first().y() > at.last().y());
            const QList<QRectF> boxes = view->canvas()->labelBoxes();
            AppLanguage::selection().setCode(u"en"_s);
            QCOMPARE(boxes.size(), 2);
            QVERIFY(!boxes.at(0).intersects(boxes.at(1)));
            const QRectF canvas(view->canvas()->rect());
            for (int mark = 0; mark < 2; ++mark) {
                const QRectF box = boxes.at(mark);
                const QPointF point = mark == 0 ? at.first() : at.last();
                QVERIFY(canvas.contains(box));
                // The position's ring (9) and a little air.
                const double dx = std::max({box.left() - point.x(), 0.0, point.x() - box.right()});
                const double dy = std::max({box.top() - point.y(), 0.0, point.y() - box.bottom()});
                QVERIFY2(std::hypot(dx, dy) >= 12, qPrintable(language));
                // No line of the route through it, at the travelled width (5).
                const QRectF kept = box.adjusted(-2.5, -2.5, 2.5, 2.5);
                for (qsizetype i = 0; i + 1 < at.size(); ++i) {
                    for (int k = 0; k <= 20; ++k)
                        QVERIFY2(!kept.contains(at[i] + (at[i + 1] - at[i]) * (k / 20.0)),
                                 qPrintable(language + u' ' + QString::number(mark)));
                }
            }
        }
    }

    void dragPicksTheNearestPointAndStops() {
        auto view = shown(lapSamples(40));
        view->pressPlay();
        const QPointF target = view->canvas()->locations()[12];
        QTest::mousePress(view->canvas(), Qt::LeftButton, {}, target.toPoint());
        QVERIFY(!view->playing());
        QCOMPARE(view->cursorIndex(), 12);
        QTest::mouseRelease(view->canvas(), Qt::LeftButton, {}, target.toPoint());
    }

    void reduceMotionStopsAndDisablesPlay() {
        auto view = shown(lapSamples(40));
        view->pressPlay();
        view->setReduceMotion(true);
        QVERIFY(!view->playing());
        QVERIFY(!view->playButton()->isEnabled());
        view->pressPlay();
        QVERIFY(!view->playing());
        // The scrubber still moves the cursor, also through accessibility.
        view->scrubber()->setFocus();
        QTest::keyClick(view->scrubber(), Qt::Key_Right);
        QCOMPARE(view->cursorIndex(), 1);
        auto* accessible = QAccessible::queryAccessibleInterface(view->scrubber());
        QVERIFY(accessible && accessible->valueInterface());
        accessible->valueInterface()->setCurrentValue(7);
        QCOMPARE(view->cursorIndex(), 7);
    }

    void playIsAnAccessibleAction() {
        auto view = shown(lapSamples(40));
        auto* accessible = QAccessible::queryAccessibleInterface(view->playButton());
        QVERIFY(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(test::waitUntil([&] { return view->playing(); }, 60000));
    }

    // The scrubber and the play button carry their names from the start, in the interface
    // language, and follow a switch.
    void theControlsAreNamedFromTheStart() {
        AppLanguage::selection().setCode(u"en"_s);
        auto view = shown(lapSamples(10));
        auto* scrubber = QAccessible::queryAccessibleInterface(view->scrubber());
        QCOMPARE(scrubber->text(QAccessible::Name), u"Scrub through the lap"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(view->playButton())->text(QAccessible::Name),
                 u"Play lap"_s);
        AppLanguage::selection().setCode(u"de"_s);
        QCOMPARE(scrubber->text(QAccessible::Name), u"Durch den Lauf spulen"_s);
        auto german = shown(lapSamples(10));
        QCOMPARE(QAccessible::queryAccessibleInterface(german->scrubber())->text(QAccessible::Name),
                 u"Durch den Lauf spulen"_s);
        AppLanguage::selection().setCode(u"en"_s);
    }

    void equalSpeedsDrawHueThirty() {
        auto view = shown(lapSamples(10, true));
        QVERIFY(!view->segments().isEmpty());
        for (int s = 0; s < view->segments().size(); ++s)
            QCOMPARE(qRound(view->segmentColour(s).hsvHueF() * 100), 30);
    }
};

KESTRIN_TEST_MAIN(LapRouteViewTest)
#include "tst_laprouteview.moc"
