// The race cards of a long history: only those near the visible part are built, yet every race
// is listed, reached by scrolling and by the keyboard, and follows a language switch.
#include "ScreenDriver.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "design/Glass.h"
#include "design/LiquidButton.h"
#include "federation/FederationRaceList.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <limits>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// `count` races, newest first; every seventh without an official page.
QList<FederationRace> history(int count, const QString& prefix = u"r"_s) {
    QList<FederationRace> races;
    for (int i = 0; i < count; ++i) {
        FederationRace race;
        race.id = prefix + QString::number(i);
        race.date = QDate(2026, 3, 1).addDays(-i).toString(Qt::ISODate);
        race.venue = u"Sella Nevea"_s;
        race.discipline = u"Giant Slalom"_s;
        race.category = u"Allievi F"_s;
        race.placing = QString::number(i % 40 + 1);
        race.url = i % 7 == 3 ? u"https://example.org/r"_s : u"https://www.fisi.org/r/"_s + race.id;
        race.time = u"1:0%1.00"_s.arg(i % 10);
        races.append(race);
    }
    return races;
}

// The list between two buttons, in a scroll area of a 700 × 800 window.
struct Window {
    QWidget window;
    QScrollArea* scroll;
    QPushButton* before;
    QPushButton* after;
    FederationRaceList* list;

    Window() {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        before = new QPushButton(u"Before"_s, content);
        list = new FederationRaceList(content);
        after = new QPushButton(u"After"_s, content);
        column->addWidget(before);
        column->addWidget(list);
        column->addWidget(after);
        column->addStretch(1);
        scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        scroll->setWidget(content);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(scroll);
        window.resize(700, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // The race whose card holds the focus, or nothing.
    QString focusedRace() const {
        for (QWidget* at = QApplication::focusWidget(); at; at = at->parentWidget()) {
            if (at->objectName().startsWith(u"federation-race-"_s))
                return at->objectName().mid(16);
        }
        return {};
    }

    // The races are laid out: the scroll area reaches the end of the list.
    void settle() const {
        QVERIFY(test::waitUntil([this] {
            return scroll->widget()->height() >= list->y() + list->height() &&
                   scroll->verticalScrollBar()->maximum() ==
                       scroll->widget()->height() - scroll->viewport()->height();
        }));
    }

    void scrollToEnd() const {
        settle();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    }

    bool onScreen(QWidget* widget) const {
        const QRect seen(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
        return scroll->viewport()->rect().intersects(seen);
    }
};

QStringList ids(const QList<Glass*>& rows) {
    QStringList names;
    for (auto* row : rows)
        names.append(row->objectName().mid(16));
    return names;
}

} // namespace

class FederationRaceListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AppLanguage::selection().setCode(u"en"_s); }

    void onlyTheCardsNearTheScreenAreBuilt() {
        Window w;
        w.list->setRaces(history(2000), true);
        QCOMPARE(w.list->races().size(), 2000);
        const auto first = w.list->builtRows();
        QVERIFY2(first.size() < 40, qPrintable(QString::number(first.size())));
        QCOMPARE(first.first()->objectName(), u"federation-race-r0"_s);
        QVERIFY(w.onScreen(first.first()));
        QVERIFY(w.list->height() > 2000 * 60); // every race takes its room

        // Scrolled to the end: the last cards come, those far above go.
        w.scrollToEnd();
        const auto last = w.list->builtRows();
        QVERIFY(last.size() < 40);
        QVERIFY(ids(last).contains(u"r1999"_s));
        QVERIFY(w.onScreen(w.list->findChild<Glass*>(u"federation-race-r1999"_s)));
        QVERIFY(!ids(last).contains(u"r10"_s));

        // A card anywhere on request, with what it shows.
        auto* middle = w.list->showRace(u"r1000"_s);
        QVERIFY(middle && w.onScreen(middle));
        QStringList texts;
        for (auto* label : middle->findChildren<QLabel*>())
            texts.append(label->text());
        QVERIFY(texts.contains(u"Race points  —"_s));
        QVERIFY(texts.contains(u"Time  1:00.00"_s));
        QVERIFY(!w.list->showRace(u"missing"_s));
    }

    // Points of any size are written short: the card keeps the list's width.
    void hugePointsStayInTheCard() {
        Window w;
        auto races = history(3);
        races[1].racePoints = std::numeric_limits<double>::max();
        races[1].rankingPoints = -2.5e12;
        w.list->setRaces(races, true);
        auto* card = w.list->showRace(u"r1"_s);
        QVERIFY(card);
        QStringList texts;
        for (auto* label : card->findChildren<QLabel*>())
            texts.append(label->text());
        QVERIFY2(texts.contains(u"Race points  1.80E+308"_s), qPrintable(texts.join(u", ")));
        QVERIFY(texts.contains(u"Ranking points  -2.50E+12"_s));
        QVERIFY(card->minimumSizeHint().width() <= w.list->width());
        QCOMPARE(card->width(), w.list->width());
    }

    // A FISI card names its figures in the interface language, English included, and follows
    // a switch while it is shown.
    void fisiFiguresAreNamedInTheInterfaceLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("en") << u"en"_s
                            << QStringList{u"Time"_s, u"Race points"_s, u"Ranking points"_s};
        QTest::newRow("it") << u"it"_s
                            << QStringList{u"Tempo"_s, u"Punti gara"_s, u"Punti Graduatoria"_s};
        QTest::newRow("de") << u"de"_s
                            << QStringList{u"Zeit"_s, u"Rennpunkte"_s, u"Ranglistenpunkte"_s};
        QTest::newRow("fr") << u"fr"_s
                            << QStringList{u"Temps"_s, u"Points de course"_s,
                                           u"Points de classement"_s};
    }

    void fisiFiguresAreNamedInTheInterfaceLanguage() {
        QFETCH(QString, language);
        QFETCH(QStringList, labels);
        Window w;
        auto races = history(1);
        races[0].racePoints = 12.0;
        races[0].rankingPoints = 3.0;
        w.list->setRaces(races, true);
        const auto figureLabels = [&] {
            QStringList shown;
            for (auto* label : w.list->showRace(u"r0"_s)->findChildren<QLabel*>()) {
                const auto gap = label->text().indexOf(u"  "_s);
                if (label->isVisible() && gap > 0)
                    shown.append(label->text().left(gap));
            }
            return shown;
        };
        AppLanguage::selection().setCode(language);
        QCOMPARE(figureLabels(), labels);
    }

    // A growing history keeps the cards it shows; the same race twice is two cards.
    void newerRacesKeepTheCardsShown() {
        Window w;
        auto races = history(30);
        w.list->setRaces(races, false);
        auto* kept = w.list->showRace(u"r2"_s);
        races.prepend(history(1, u"new"_s).first());
        races.append(races.last());
        w.list->setRaces(races, false);
        QCOMPARE(w.list->showRace(u"r2"_s), kept);
        QCOMPARE(w.list->races().size(), 32);
        w.scrollToEnd();
        QCOMPARE(w.list->findChildren<Glass*>(u"federation-race-r29"_s).size(), 2);
    }

    // A history loading again empties the list and brings the same races back: the cards come
    // back as they were (none is built anew), and once the list is placed no card stays aside.
    void aReloadTakesItsCardsBack() {
        Window w;
        const auto races = history(500);
        w.list->setRaces(races, true);
        w.settle();
        test::flushEvents();
        const auto before = w.list->builtRows();
        QVERIFY(!before.isEmpty());
        w.list->setRaces({}, true);
        QVERIFY(w.list->builtRows().isEmpty());
        w.list->setRaces(races, true);
        const auto cards = [&w] {
            return w.list->findChildren<Glass*>(Qt::FindDirectChildrenOnly).size();
        };
        QVERIFY(test::waitUntil([&] { return cards() == w.list->builtRows().size(); }));
        const auto after = w.list->builtRows();
        QCOMPARE(ids(after), ids(before));
        for (auto* row : after)
            QVERIFY(before.contains(row));
        QVERIFY(w.onScreen(after.first()));
    }

    // The keyboard goes from race to race through every card with a link, built as it comes,
    // and on past the list; back from after the list it reaches the last race.
    void theKeyboardReachesEveryRace() {
        Window w;
        const auto races = history(300);
        w.list->setRaces(races, true);
        w.settle();
        w.before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.before, Qt::Key_Tab);
        QCOMPARE(w.focusedRace(), u"r0"_s);
        QStringList visited{w.focusedRace()};
        for (int step = 0; step < 120; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(w.focusedRace());
            QVERIFY(w.onScreen(QApplication::focusWidget()));
        }
        QStringList expected;
        for (const auto& race : races) {
            if (!race.url.startsWith(u"https://example.org"_s) && expected.size() < 121)
                expected.append(race.id);
        }
        QCOMPARE(visited, expected);

        w.after->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.after, Qt::Key_Backtab);
        QCOMPARE(w.focusedRace(), u"r299"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.after);
        w.list->showRace(u"r0"_s);
        w.list->findChild<Glass*>(u"federation-race-r0"_s)
            ->findChild<QAbstractButton*>()
            ->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), w.before);
    }

    // The keyboard on a race's link while the list takes newer races: it stays on that link while
    // the race is listed with a link; else it goes to the next race with a link, also one whose
    // card is not built yet (the list's own walk on top of the kit's keeper), else to the one
    // before, and past the list when no race is left.
    void theKeyboardFollowsItsRaceThroughNewerLists_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("focused");
        QTest::newRow("an identical list") << u"r1"_s << QString() << u"r1"_s;
        QTest::newRow("a new placing") << u"r1"_s << u"place r1"_s << u"r1"_s;
        QTest::newRow("its race gone") << u"r1"_s << u"remove r1"_s << u"r2"_s;
        // r3 has no official page.
        QTest::newRow("its race gone, the next without a link")
            << u"r2"_s << u"remove r2"_s << u"r4"_s;
        QTest::newRow("its link gone") << u"r1"_s << u"unlink r1"_s << u"r2"_s;
        QTest::newRow("the next link far below, its card not built")
            << u"r0"_s << u"remove r0, unlink r1-r199"_s << u"r200"_s;
        QTest::newRow("no later race with a link")
            << u"r5"_s << u"remove r5, unlink r6-r299"_s << u"r4"_s;
        QTest::newRow("every race gone") << u"r1"_s << u"empty"_s << QString();
    }
    void theKeyboardFollowsItsRaceThroughNewerLists() {
        QFETCH(QString, from);
        QFETCH(QString, change);
        QFETCH(QString, focused);
        Window w;
        const QList<FederationRace> races = history(300);
        w.list->setRaces(races, false);
        w.settle();
        w.before->setFocus(Qt::TabFocusReason);
        for (int step = 0; step < 10 && w.focusedRace() != from; ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(w.focusedRace(), from);
        const QPointer<QWidget> link = QApplication::focusWidget();
        QVERIFY(!ids(w.list->builtRows()).contains(u"r200"_s));

        QList<FederationRace> newer = races;
        for (const QString& step : change.split(u", "_s, Qt::SkipEmptyParts)) {
            const QString what = step.section(u' ', 0, 0);
            const QStringList span = step.section(u' ', 1).split(u'-');
            const int first = span.first().mid(1).toInt();
            const int last = span.last().mid(1).toInt();
            if (what == u"empty") {
                newer.clear();
            } else if (what == u"remove") {
                newer.removeIf([&](const FederationRace& r) { return r.id == span.first(); });
            } else {
                for (auto& race : newer) {
                    const int number = race.id.mid(1).toInt();
                    if (number < first || number > last)
                        continue;
                    if (what == u"place")
                        race.placing = u"1"_s;
                    else
                        race.url = u"https://example.org/r"_s;
                }
            }
        }
        w.list->setRaces(newer, false);
        test::flushEvents();

        QWidget* now = QApplication::focusWidget();
        QVERIFY(now);
        if (focused.isEmpty()) {
            QCOMPARE(now, w.after);
            return;
        }
        QCOMPARE(w.focusedRace(), focused);
        QCOMPARE(now->objectName(), u"federation-official-result"_s);
        QVERIFY(now->isVisible());
        QVERIFY(w.onScreen(now));
        QVERIFY(w.window.testAttribute(Qt::WA_KeyboardFocusChange));
        QCOMPARE(now == link.data(), focused == from);
    }

    // A language switch writes the cards again in place: the focus stays where it was.
    void aLanguageSwitchKeepsTheFocus() {
        Window w;
        w.list->setRaces(history(50), false);
        w.before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.before, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        QCOMPARE(w.focusedRace(), u"r1"_s);
        AppLanguage::selection().setCode(u"de"_s);
        QCOMPARE(QApplication::focusWidget(), focused);
        QCOMPARE(static_cast<QAbstractButton*>(focused)->text(), u"Offizielles Ergebnis ↗"_s);
        QStringList texts;
        for (auto* label : w.list->showRace(u"r1"_s)->findChildren<QLabel*>())
            texts.append(label->text());
        QVERIFY(texts.contains(u"Zeit  1:01,00"_s));
    }
};

KESTRIN_TEST_MAIN(FederationRaceListTest)
#include "tst_federationracelist.moc"
