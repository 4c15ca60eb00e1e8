/*
 * Tests the dashboard's width-driven column layout, its labelled choice menu and its glass panel
 * wrapper, using plain widgets under a throwaway host. DashboardColumns is checked through
 * heightForWidth and setGeometry. At 760 pixels or more it places two children side by side,
 * splitting the width by the given ratio. Below 760 it stacks every child with the spacing between
 * them. DashboardMenu is driven by emitting its picker's chosen signal directly, so only the
 * menu's own reaction is tested.
 */
#include "TestMain.h"
#include "design/ChoicePicker.h"
#include "design/Glass.h"
#include "state/AppLanguage.h"
#include "team/DashboardColumns.h"
#include "team/DashboardGlass.h"
#include "team/DashboardMenu.h"

#include <QSignalSpy>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// A child of a fixed height at any width.
QWidget* block(int height, QWidget* parent) {
    // The fixed height and the Fixed vertical policy make each child report exactly this height to
    // the layout. The Expanding horizontal policy lets it take any column width.
    auto* widget = new QWidget(parent);
    widget->setFixedHeight(height);
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return widget;
}

} // namespace

class DashboardLayoutsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test starts in English, because menuTranslatesByDefault switches the shared language
    // selection to German.
    void init() { AppLanguage::selection().setCode(u"en"_s); }

    void columnsSwitchAtTheThreshold_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // Below the threshold the children stack, so the height is 100 plus the spacing of 20 plus
        // 50, which is 170.
        QTest::newRow("759: one column") << 759 << 100 + 20 + 50;
        // From 760 on, the two children sit side by side, so the height is the taller one's 100.
        QTest::newRow("760: two columns") << 760 << 100;
    }
    void columnsSwitchAtTheThreshold() {
        QFETCH(int, width);
        QFETCH(int, height);
        QWidget host;
        auto* columns = new DashboardColumns(0.56, 20, &host);
        columns->addWidget(block(100, &host));
        columns->addWidget(block(50, &host));
        QCOMPARE(columns->heightForWidth(width), height);
    }

    void twoColumnsPlaceByRatio() {
        QWidget host;
        auto* columns = new DashboardColumns(0.56, 20, &host);
        auto* first = new QWidget(&host);
        auto* second = new QWidget(&host);
        columns->addWidget(first);
        columns->addWidget(second);
        // The ratio splits only the width left after the spacing (1000 - 20 = 980), while both
        // children take the full 300 of height.
        columns->setGeometry(QRect(0, 0, 1000, 300));
        // 548.8 and 431.2 points, on whole pixels.
        QCOMPARE(first->geometry(), QRect(0, 0, 549, 300));
        QCOMPARE(second->geometry().x(), 568); // 568.8 to 1000, on whole pixels
        QCOMPARE(second->geometry().right(), 999);
        QCOMPARE(second->geometry().height(), 300);
        // Without a proposed width the layout measures itself 1000 wide.
        QCOMPARE(columns->sizeHint().width(), 1000);
    }

    void oneColumnStacksFromTheTop() {
        QWidget host;
        auto* columns = new DashboardColumns(0.56, 20, &host);
        QList<QWidget*> children{block(100, &host), block(50, &host), block(0, &host)};
        for (auto* child : children)
            columns->addWidget(child);
        // The sum is 100 + 20 + 50 + 20 + 0 = 190: the zero-height last child still gets the
        // spacing before it.
        QCOMPARE(columns->heightForWidth(600), 190);
        columns->setGeometry(QRect(0, 0, 600, 400));
        QCOMPARE(children[0]->geometry().y(), 0);
        QCOMPARE(children[1]->geometry().y(), 120);
        // The empty child starts where the second child's 50 and the following gap of 20 end.
        QCOMPARE(children[2]->geometry().y(), 190);
        QCOMPARE(children[1]->geometry().width(), 600);
    }

    void emptyColumnsMeasureNothing() {
        QWidget host;
        auto* columns = new DashboardColumns(0.62, 20, &host);
        // The width 900 is in two-column mode and 500 in one-column mode, so both modes measure an
        // empty layout as 0.
        QCOMPARE(columns->heightForWidth(900), 0);
        QCOMPARE(columns->heightForWidth(500), 0);
    }

    void menuShowsLabelsAndAnnouncesOnlyChanges() {
        const QStringList seasons{u"2026"_s, u"2025"_s};
        DashboardMenu menu(u"Season"_s, seasons, u"2026"_s,
                           [](const QString& option) { return u"Season "_s + option; });
        QSignalSpy changed(&menu, &DashboardMenu::valueChanged);
        ChoicePicker* picker = menu.picker();
        QCOMPARE(picker->accessibleName(), u"Season"_s);
        QCOMPARE(picker->itemText(1), u"Season 2025"_s);
        QCOMPARE(picker->currentText(), u"Season 2026"_s);

        // Choosing the option already shown must not emit valueChanged.
        Q_EMIT picker->chosen(u"2026"_s); // the current option again
        QCOMPARE(changed.count(), 0);
        // The picker is moved before the signal so that its face agrees with the option the signal
        // names.
        picker->setCurrentIndex(1);
        Q_EMIT picker->chosen(u"2025"_s);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(menu.value(), u"2025"_s);

        // A value that is not an option shows on the face, with no option chosen.
        menu.setValue(u"2019"_s);
        QCOMPARE(picker->currentIndex(), -1);
        // The label function still applies to a value outside the options; it is shown as
        // placeholder text.
        QCOMPARE(picker->placeholderText(), u"Season 2019"_s);
    }

    void menuTranslatesByDefault() {
        AppLanguage::selection().setCode(u"de"_s);
        DashboardMenu menu(u"Season"_s, {u"All classes"_s}, u"All classes"_s);
        // Without a label function, each option's text goes through L. The next line checks that
        // the German text really differs, so the comparison cannot pass on an untranslated string.
        QCOMPARE(menu.picker()->itemText(0), L(u"All classes"_s));
        QVERIFY(menu.picker()->itemText(0) != u"All classes"_s);
    }

    void glassHoldsItsContent() {
        auto* content = new QWidget;
        Glass* panel = dashboardGlass(content);
        // The panel becomes the content's Qt parent, so deleting the panel below also deletes the
        // content.
        QCOMPARE(content->parentWidget(), panel);
        QCOMPARE(content->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        delete panel;
    }
};

KESTRIN_TEST_MAIN(DashboardLayoutsTest)
#include "tst_dashboardlayouts.moc"
