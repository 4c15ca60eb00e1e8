/*
 * Tests of planCategoryLabel, which turns a plan's categories into one label, and of planGroups,
 * which gathers plans into groups keyed by label and date and orders both the groups and the plans
 * inside them. The data-driven test covers the label rules; the second test traces a mixed list,
 * plus an empty one, through planGroups.
 */
#include "athlete/model/PlanGroups.h"

#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Builds a Plan with only the fields the tests read; the name defaults to Gates so that most plans
// differ only in date, time and categories.
Plan plan(const QString& id, const QString& date, const QString& time,
          std::optional<QList<QString>> categories, const QString& name = u"Gates"_s) {
    Plan p;
    p.id = id;
    p.name = name;
    p.date = date;
    p.time = time;
    p.categories = std::move(categories);
    return p;
}

} // namespace

class PlanGroupsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a category list, or none at all, with the label expected for it.
    void categoryLabel_data() {
        QTest::addColumn<std::optional<QList<QString>>>("categories");
        QTest::addColumn<QString>("label");
        // Duplicates appear once, and known classes follow their age order, so Baby comes before
        // Giovani.
        QTest::newRow("by age class, duplicates once")
            << std::optional<QList<QString>>({u"Giovani"_s, u"Baby"_s, u"Baby"_s})
            << u"Baby · Giovani"_s;
        QTest::newRow("other texts after the seven")
            << std::optional<QList<QString>>({u"Masters"_s, u"Allievi"_s})
            << u"Allievi · Masters"_s;
        QTest::newRow("other texts in text order")
            << std::optional<QList<QString>>({u"Zeta"_s, u"Alpha"_s}) << u"Alpha · Zeta"_s;
        // Comparison is case-sensitive, so baby and Baby are two entries.
        QTest::newRow("lower case is another text")
            << std::optional<QList<QString>>({u"baby"_s, u"Baby"_s}) << u"Baby · baby"_s;
        // An empty list and an absent list both give Unspecified.
        QTest::newRow("none") << std::optional<QList<QString>>(QList<QString>())
                              << u"Unspecified"_s;
        QTest::newRow("absent") << std::optional<QList<QString>>() << u"Unspecified"_s;
    }

    void categoryLabel() {
        QFETCH(std::optional<QList<QString>>, categories);
        QFETCH(QString, label);
        QCOMPARE(planCategoryLabel(plan(u"p"_s, u"2025-01-18"_s, u"09:00"_s, categories)), label);
    }

    // Plan 5 writes its time without a leading zero, and plans 6, 8 and 7 share date, time and
    // name but are listed out of id order.
    void groupsAndTheirOrder() {
        const QList<Plan> plans = {
            plan(u"1"_s, u"2025-01-18"_s, u"09:00"_s, QList<QString>{u"Cuccioli"_s}),
            plan(u"2"_s, u"2025-01-18"_s, u"09:00"_s, QList<QString>{u"Senior"_s, u"Baby"_s}),
            plan(u"3"_s, u"2025-01-19"_s, u"09:00"_s, QList<QString>{u"Baby"_s}),
            plan(u"4"_s, u"2025-01-18"_s, u"10:00"_s, QList<QString>{u"Baby"_s}),
            plan(u"5"_s, u"2025-01-18"_s, u"9:30"_s, QList<QString>{u"Baby"_s}),
            plan(u"6"_s, u"2025-01-18"_s, u"09:30"_s, QList<QString>{u"Baby"_s}, u"Alpha"_s),
            plan(u"8"_s, u"2025-01-18"_s, u"09:30"_s, QList<QString>{u"Baby"_s}, u"Alpha"_s),
            plan(u"7"_s, u"2025-01-18"_s, u"09:30"_s, QList<QString>{u"Baby"_s}, u"Alpha"_s),
            plan(u"9"_s, u"2025-01-18"_s, u"09:00"_s, std::nullopt),
            plan(u"10"_s, u"2025-01-18"_s, u"09:00"_s, QList<QString>{u"Masters"_s}),
        };
        QStringList groups;
        for (const auto& group : planGroups(plans)) {
            QStringList ids;
            for (const auto& p : group.plans)
                ids.append(p.id);
            // Each group becomes "label|date = ids", which makes its key and its plans' order one
            // string to compare.
            groups.append(group.id() + u" = "_s + ids.join(u','));
        }
        // Plans 6, 7 and 8 come out by id, not in input order; plan 2 forms its own "Baby ·
        // Senior" group; plan 9, with no categories, is Unspecified and last.
        QCOMPARE(groups, QStringList({
                             u"Baby|2025-01-18 = 6,7,8,4,5"_s,
                             u"Baby|2025-01-19 = 3"_s,
                             u"Baby · Senior|2025-01-18 = 2"_s,
                             u"Cuccioli|2025-01-18 = 1"_s,
                             u"Masters|2025-01-18 = 10"_s,
                             u"Unspecified|2025-01-18 = 9"_s,
                         }));
        // No plans give no groups.
        QVERIFY(planGroups({}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(PlanGroupsTest)
#include "tst_plangroups.moc"
