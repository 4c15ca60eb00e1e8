// Qt's accessibility cache forgets a widget when the widget announces destroyed(), which QWidget
// does early in its destructor, before it deletes its children and leaves the window system.
// Whatever is asked of the widget after that (the AT-SPI bridge reads the parent of a child that
// goes) must make no interface: the cache would keep it past the widget, keyed by an address
// that the next widget made may take, and hand it out for that one.
#include "TestMain.h"

#include "design/AccessibleControls.h"
#include "design/Decorative.h"

#include <QAccessible>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

using namespace kestrin;

class AccessibleCacheTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installAccessibleControls(); }

    void aWidgetThatGoesGetsNoInterface_data() {
        QTest::addColumn<bool>("decorative");
        QTest::newRow("hidden from assistive technology") << true;
        QTest::newRow("a plain part") << false;
    }

    void aWidgetThatGoesGetsNoInterface() {
        QFETCH(bool, decorative);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* part = new QWidget;
        if (decorative)
            hideFromAccessibility(part);
        (new QVBoxLayout(part))->addWidget(new QLabel(QStringLiteral("inside")));
        column->addWidget(part);
        window.show();
        QVERIFY(QAccessible::queryAccessibleInterface(part));
        QAccessible::Id late = 0;
        connect(part, &QObject::destroyed, this, [&late, part] {
            if (QAccessibleInterface* asked = QAccessible::queryAccessibleInterface(part))
                late = QAccessible::uniqueId(asked);
        });
        delete part;
        QCOMPARE(late, QAccessible::Id(0));
    }
};

KESTRIN_TEST_MAIN(AccessibleCacheTest)
#include "tst_accessiblecache.moc"
