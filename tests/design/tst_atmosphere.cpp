#include "TestMain.h"
#include "TestSupport.h"
#include "design/Atmosphere.h"
#include "design/Glass.h"
#include "design/LiquidButton.h"
#include "design/Palette.h"
#include "design/Theme.h"
#include "platform/AccessibilitySettings.h"

#include <QApplication>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QtTest>

using namespace kestrin;

namespace {

bool near(QRgb pixel, const QColor& expected, int tolerance) {
    return qAbs(qRed(pixel) - expected.red()) <= tolerance &&
           qAbs(qGreen(pixel) - expected.green()) <= tolerance &&
           qAbs(qBlue(pixel) - expected.blue()) <= tolerance;
}

QString describe(QRgb pixel) {
    return QStringLiteral("(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

// The lights in `window`, shown at 600 × 400 and active; nothing when it never became active.
Atmosphere* activeAtmosphere(QWidget& window) {
    auto* atmosphere = new Atmosphere(&window);
    window.resize(600, 400);
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window) ? atmosphere : nullptr;
}

} // namespace

class AtmosphereTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { applyTheme(*qApp); }
    void cleanup() { AccessibilitySettings::instance().setOverrides(false, false); }

    void wideWindowLightGeometry() {
        QWidget window;
        auto* atmosphere = new Atmosphere(&window);
        window.resize(1000, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(atmosphere->geometry(), window.rect());
        // Lights of 0.9 × the larger side, near the upper-left and the lower-right corners.
        QCOMPARE(atmosphere->restingLight(0), QRectF(120 - 450, 75 - 450, 900, 900));
        QCOMPARE(atmosphere->restingLight(1), QRectF(880 - 450, 440 - 450, 900, 900));
        window.resize(600, 800);
        QTest::qWait(20);
        QCOMPARE(atmosphere->restingLight(0), QRectF(72 - 360, 120 - 360, 720, 720));
    }

    void lightsAsRendered() {
        // Still lights, so that they sit at their resting places.
        AccessibilitySettings::instance().setOverrides(true, false);
        QWidget window;
        new Atmosphere(&window);
        window.resize(1000, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage image = window.grab().toImage();
        const QColor background = Palette::atmosphere;
        const auto blend = [&background](const QColor& light, qreal alpha) {
            return QColor::fromRgbF(background.redF() * (1 - alpha) + light.redF() * alpha,
                                    background.greenF() * (1 - alpha) + light.greenF() * alpha,
                                    background.blueF() * (1 - alpha) + light.blueF() * alpha);
        };
        // The first light at its centre: its colour at peak opacity over the background.
        const QRgb firstCentre = image.pixel(120, 75);
        QVERIFY2(near(firstCentre, blend(Palette::firstLight, 0.34), 2),
                 qPrintable(describe(firstCentre)));
        // The second light half-way to its edge: 0.4 of the peak fading to 0 at the edge.
        const QRgb secondHalf = image.pixel(880 - 225, 440);
        const qreal alpha = 0.31 * 0.4 * (1 - (0.5 - 0.4) / 0.6);
        QVERIFY2(near(secondHalf, blend(Palette::secondLight, alpha), 2),
                 qPrintable(describe(secondHalf)));
        // Past both lights' edges only the background shows.
        const QRgb outside = image.pixel(880 - 460, 440);
        QVERIFY2(near(outside, background, 0), qPrintable(describe(outside)));
    }

    void reduceTransparencyFills() {
        AccessibilitySettings::instance().setOverrides(false, true);
        QWidget window;
        auto* atmosphere = new Atmosphere(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(40, 40, 40, 40);
        auto* panel = new Glass;
        auto* button = new LiquidButton(QStringLiteral("Save"));
        panel->column()->addWidget(button, 0, Qt::AlignLeft);
        panel->column()->addStretch(1);
        layout->addWidget(panel);
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!atmosphere->lightsVisible());
        QVERIFY(!atmosphere->isMoving());
        const QImage image = window.grab().toImage();
        // The flat background where the lights would be.
        for (const QPoint at : {QPoint(10, 10), QPoint(120, 590), QPoint(890, 590)})
            QVERIFY2(near(image.pixel(at), Palette::atmosphere, 0),
                     qPrintable(describe(image.pixel(at))));
        // An opaque panel.
        const QPoint inPanel = panel->geometry().center() + QPoint(0, 100);
        QVERIFY2(near(image.pixel(inPanel), Palette::opaqueSurface, 0),
                 qPrintable(describe(image.pixel(inPanel))));
        // An opaque button capsule, in its padding left of the label.
        const QPoint inButton = button->mapTo(&window, QPoint(8, button->height() / 2));
        QVERIFY2(near(image.pixel(inButton), Palette::fieldSurface, 3),
                 qPrintable(describe(image.pixel(inButton))));
    }

    void disabledProminentButtonKeepsItsAccent() {
        // Over a flat background, compare a spot of the capsule in four buttons.
        AccessibilitySettings::instance().setOverrides(true, false);
        QWidget window;
        window.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&window);
        // Far apart, so that no shadow reaches a neighbour.
        layout->setSpacing(80);
        LiquidButton* buttons[4];
        for (int i = 0; i < 4; ++i) {
            buttons[i] = new LiquidButton(
                QStringLiteral("Save"), i % 2 == 1 ? LiquidButton::Prominent : LiquidButton::Plain);
            buttons[i]->setEnabled(i < 2);
            layout->addWidget(buttons[i]);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage image = window.grab().toImage();
        const auto spot = [&](LiquidButton* button) {
            return QColor(image.pixel(button->mapTo(&window, QPoint(9, button->height() / 2))));
        };
        const QColor background = window.palette().color(QPalette::Window);
        const QColor plain = spot(buttons[0]), prominent = spot(buttons[1]);
        const QColor plainOff = spot(buttons[2]), prominentOff = spot(buttons[3]);
        QVERIFY(prominent != plain);
        // Disabled: the whole face at 45% over what lies behind, accent included.
        for (const auto& [on, off] :
             {std::pair{plain, plainOff}, std::pair{prominent, prominentOff}}) {
            const QColor expected =
                QColor::fromRgbF(background.redF() + 0.45 * (on.redF() - background.redF()),
                                 background.greenF() + 0.45 * (on.greenF() - background.greenF()),
                                 background.blueF() + 0.45 * (on.blueF() - background.blueF()));
            QVERIFY2(near(off.rgb(), expected, 2), qPrintable(describe(off.rgb())));
        }
        QVERIFY(prominentOff != plainOff);
    }

    void driftFollowsActivationAndSettings() {
        QWidget window;
        auto* atmosphere = activeAtmosphere(window);
        QVERIFY(atmosphere);
        QVERIFY(test::waitUntil([&] { return atmosphere->isMoving(); }, 2000));
        QCOMPARE(atmosphere->runningDrifts(), 2);
        const qint64 started = atmosphere->drift(0).startedAt();

        // Many re-evaluations while active leave the running drifts alone.
        auto& settings = AccessibilitySettings::instance();
        for (int i = 0; i < 5; ++i) {
            settings.setDesktop(false, false);
            settings.setOverrides(false, false);
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(atmosphere, &activate);
        }
        test::spin(30);
        QCOMPARE(atmosphere->runningDrifts(), 2);
        QCOMPARE(atmosphere->drift(0).startedAt(), started);

        // Another window takes the focus: the lights stop and snap back to rest.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(test::waitUntil([&] { return !atmosphere->isMoving(); }, 2000));
        QCOMPARE(atmosphere->runningDrifts(), 0);
        QCOMPARE(atmosphere->shownOffset(0), QPoint(0, 0));
        QCOMPARE(atmosphere->shownOffset(1), QPoint(0, 0));

        // Active again: the drifts start afresh from their first offset.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(test::waitUntil([&] { return atmosphere->isMoving(); }, 2000));
        QCOMPARE(atmosphere->runningDrifts(), 2);
        QVERIFY(atmosphere->drift(0).startedAt() > started);
        QCOMPARE(atmosphere->shownOffset(0), QPoint(-12, 8));

        // Reduce Motion stops them, switching it off starts them again.
        settings.setOverrides(true, false);
        QVERIFY(!atmosphere->isMoving());
        QCOMPARE(atmosphere->runningDrifts(), 0);
        QVERIFY(atmosphere->lightsVisible());
        settings.setOverrides(false, false);
        QCOMPARE(atmosphere->runningDrifts(), 2);
        // Reduce Transparency hides the lights and stops them too.
        settings.setOverrides(false, true);
        QVERIFY(!atmosphere->lightsVisible());
        QCOMPARE(atmosphere->runningDrifts(), 0);
    }

    void stillLightsCauseNoRepaints() {
        AccessibilitySettings::instance().setOverrides(true, false);
        QWidget window;
        auto* atmosphere = activeAtmosphere(window);
        QVERIFY(atmosphere);
        test::spin(100);
        const int paints = atmosphere->paintCount();
        test::spin(600);
        QCOMPARE(atmosphere->paintCount(), paints);
    }

    void driftRepaintsOnlyOnVisibleSteps() {
        QWidget window;
        auto* atmosphere = activeAtmosphere(window);
        QVERIFY(atmosphere);
        QVERIFY(test::waitUntil([&] { return atmosphere->isMoving(); }, 2000));
        test::spin(100);
        const int paints = atmosphere->paintCount();
        test::spin(1000);
        // The lights move a few points a second at most: a handful of repaints, not 60.
        QVERIFY2(atmosphere->paintCount() - paints <= 8,
                 qPrintable(QString::number(atmosphere->paintCount() - paints)));
    }

    void heldDriftShowsTheStartOffsets() {
        Atmosphere::freezeDrift(true);
        // Released however the test ends, so later tests see the lights drift.
        const auto release = qScopeGuard([] { Atmosphere::freezeDrift(false); });
        QWidget window;
        auto* atmosphere = activeAtmosphere(window);
        QVERIFY(atmosphere);
        QVERIFY(test::waitUntil([&] { return atmosphere->isMoving(); }, 2000));
        const qreal ratio = atmosphere->devicePixelRatioF();
        QCOMPARE(atmosphere->shownOffset(0), (QPointF(-12, 8) * ratio).toPoint());
        QCOMPARE(atmosphere->shownOffset(1), (QPointF(16, 8) * ratio).toPoint());
    }

    void easingIsSymmetricAndDriftReverses() {
        QCOMPARE(LightDrift::ease(0), 0.0);
        QCOMPARE(LightDrift::ease(1), 1.0);
        QVERIFY(qAbs(LightDrift::ease(0.5) - 0.5) < 1e-3);
        QVERIFY(LightDrift::ease(0.1) < 0.1); // eases in
        LightDrift drift(QPointF(-12, 8), QPointF(20, -14), 24000);
        drift.start(1000);
        QCOMPARE(drift.offsetAt(1000), QPointF(-12, 8));
        QCOMPARE(drift.offsetAt(25000), QPointF(20, -14));
        QCOMPARE(drift.offsetAt(49000), QPointF(-12, 8));
        QVERIFY(qAbs(drift.offsetAt(13000).x() - 4) < 0.05);
        drift.stop();
        QCOMPARE(drift.offsetAt(13000), QPointF(0, 0));
    }
};

KESTRIN_TEST_MAIN(AtmosphereTest)
#include "tst_atmosphere.moc"
