#include "SessionMain.h"
#include "TestSupport.h"
#include "platform/AccessibilitySettings.h"
#include "shell/WorkspaceMenuPanel.h"
#include "shell/WorkspaceMenuPlacement.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <limits>

using namespace kestrin;

class WorkspaceMenuPanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placement_data() {
        QTest::addColumn<QRectF>("trigger");
        QTest::addColumn<QSizeF>("viewport");
        QTest::addColumn<qreal>("x");
        QTest::addColumn<qreal>("y");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("availableHeight");
        QTest::newRow("default window")
            << QRectF(1000, 20, 80, 32) << QSizeF(1180, 820) << 790.0 << 62.0 << 290.0 << 742.0;
        QTest::newRow("small window")
            << QRectF(200, 150, 80, 30) << QSizeF(300, 200) << 16.0 << 184.0 << 268.0 << 0.0;
        QTest::newRow("narrower than the margins")
            << QRectF(0, 0, 10, 10) << QSizeF(20, 100) << 16.0 << 20.0 << 0.0 << 64.0;
        QTest::newRow("trigger at the left edge")
            << QRectF(10, 20, 80, 32) << QSizeF(1180, 820) << 16.0 << 62.0 << 290.0 << 742.0;
        QTest::newRow("trigger past the right edge")
            << QRectF(1150, 20, 80, 32) << QSizeF(1180, 820) << 874.0 << 62.0 << 290.0 << 742.0;
        QTest::newRow("trigger near the bottom")
            << QRectF(500, 790, 80, 20) << QSizeF(1180, 820) << 290.0 << 804.0 << 290.0 << 0.0;
        QTest::newRow("trigger above the top")
            << QRectF(500, -100, 80, 20) << QSizeF(1180, 820) << 290.0 << 16.0 << 290.0 << 788.0;
        QTest::newRow("empty viewport")
            << QRectF(0, 0, 0, 0) << QSizeF(0, 0) << 16.0 << 16.0 << 0.0 << 0.0;
    }
    void placement() {
        QFETCH(QRectF, trigger);
        QFETCH(QSizeF, viewport);
        QFETCH(qreal, x);
        QFETCH(qreal, y);
        QFETCH(qreal, width);
        QFETCH(qreal, availableHeight);
        const WorkspaceMenuPlacement placed(trigger, viewport);
        QCOMPARE(placed.x, x);
        QCOMPARE(placed.y, y);
        QCOMPARE(placed.width, width);
        QCOMPARE(placed.availableHeight, availableHeight);
    }

    void heightFollowsTheContentWithinTheRoom() {
        auto* content = new QWidget;
        auto* rows = new QWidget(content);
        rows->setFixedHeight(300);
        (new QVBoxLayout(content))->addWidget(rows);
        content->layout()->setContentsMargins(0, 0, 0, 0);
        WorkspaceMenuPanel panel(500, 427, content);
        // Before it is measured, the estimate.
        QCOMPARE(panel.contentHeight(), 0.0);
        QCOMPARE(panel.panelHeight(), 427.0);
        panel.setAvailableHeight(200);
        QCOMPARE(panel.panelHeight(), 200.0);
        panel.setAvailableHeight(500);

        panel.resize(290, int(panel.panelHeight()));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel, test::watchdogMs));
        QVERIFY(test::waitUntil([&] { return panel.contentHeight() == 300.0; }));
        QCOMPARE(panel.height(), 300);
        QCOMPARE(panel.scrollArea()->verticalScrollBar()->maximum(), 0);

        // Taller content than the room: the room, and it scrolls.
        rows->setFixedHeight(800);
        QVERIFY(test::waitUntil([&] { return panel.contentHeight() == 800.0; }));
        QCOMPARE(panel.height(), 500);
        QVERIFY(test::waitUntil(
            [&] { return panel.scrollArea()->verticalScrollBar()->maximum() > 0; }));
    }

    void measurementsThatAreKept() {
        WorkspaceMenuPanel panel(1000, 400, new QWidget);
        panel.takeMeasuredHeight(300);
        QCOMPARE(panel.contentHeight(), 300.0);
        for (qreal ignored : {0.0, -20.0, std::numeric_limits<qreal>::quiet_NaN(),
                              std::numeric_limits<qreal>::infinity(), 300.5, 299.5}) {
            panel.takeMeasuredHeight(ignored);
            QCOMPARE(panel.contentHeight(), 300.0);
        }
        panel.takeMeasuredHeight(300.6);
        QCOMPARE(panel.contentHeight(), 300.6);
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(WorkspaceMenuPanelTest)
#include "tst_workspacemenupanel.moc"
