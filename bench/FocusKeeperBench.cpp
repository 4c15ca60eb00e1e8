// The keeper of the keyboard's place over a long list of keyed rows (a name, "Decline" and
// "Approve" each, in a scroll area, between a control that keeps the fallback off and one after
// the list), with the keyboard deep in the list (at three quarters). Four turns, each measured
// as the GUI thread's CPU time from the change until the window has settled (the keeper's look
// on the next turn, the layout, the repaint and the deferred deletions included):
//   - Tab: one Tab press from the row's "Approve" (to the next row's "Decline");
//   - removed: the row with the keyboard retired by the screen (the keyboard goes on to the next
//     row's "Approve");
//   - newer answer: an item comes first, the last goes, and every row, kept, shows the item of
//     the row above it (setFocusItem with another key), as long lists follow a newer answer: the
//     keyboard goes on with its item to the row below. The rows' texts stay as they are, so that
//     the turn is the keeper's and the list's, not the shaping of thousands of new texts;
//   - retired: a quarter of the rows, above the keyboard's, retired together (retireWidgets),
//     as a screen takes out the rows that go: the keyboard stays where it is.
// Each turn is measured a second time with the keyboard on the control after the list (Tab from
// there to the window's first control): what the list costs alone, the keeper having nothing to
// do. Prints the median, min and max of each turn per size, the ratio of the medians per doubling,
// the median of the list alone, and whether the keyboard landed where the rule sends it.
//
//   focuskeeper-bench [runs] [N...]   (Release build; offscreen platform unless QT_QPA_PLATFORM
//                                      is set; N defaults to 1000 2000 4000 8000 rows)
// For an instruction count of one kind of turn alone (tabTurn, removedTurn, newerAnswerTurn or
// retiredTurn):
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*removedTurn*'
//       focuskeeper-bench 3 4000   (one command line)

#include "BenchSupport.h"
#include "design/FocusKeeping.h"
#include "design/FocusOrder.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kestrin;
using bench::threadCpuNs;

namespace {

// Everything the change left queued: the keeper's look, layouts, the repaint, deletions.
void keeperBenchSettle() {
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class Board {
public:
    explicit Board(int size) {
        window.resize(600, 700);
        auto* column = new QVBoxLayout(&window);
        auto* corner = new QPushButton(QStringLiteral("Language"), &window);
        keepFocusFallbackOff(corner);
        column->addWidget(corner);
        auto* scroll = new QScrollArea(&window);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidgetResizable(true);
        list = new QWidget;
        rows = new QVBoxLayout(list);
        for (int at = 0; at < size; ++at)
            rows->addWidget(makeRow(nextKey++));
        scroll->setWidget(list);
        column->addWidget(scroll);
        after = new QPushButton(QStringLiteral("After"), &window);
        column->addWidget(after);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            std::fprintf(stderr, "the window did not become active\n");
        orderFocus(&window);
        keeperBenchSettle();
    }

    // The keyboard on the "Approve" of the row at `at`, brought there as by Tab.
    void focusApprove(int at) {
        control(at, u"approve")->setFocus(Qt::TabFocusReason);
        window.setAttribute(Qt::WA_KeyboardFocusChange);
        keeperBenchSettle();
    }

    // The keyboard on the control after the list.
    void focusAfter() {
        after->setFocus(Qt::TabFocusReason);
        window.setAttribute(Qt::WA_KeyboardFocusChange);
        keeperBenchSettle();
    }

    QWidget* row(int at) const { return rows->itemAt(at)->widget(); }
    QPushButton* control(int at, QStringView role) const {
        return row(at)->findChild<QPushButton*>(role.toString());
    }
    int count() const { return rows->count(); }
    QString keyOf(int at) const { return QString::number(keys.value(row(at))); }
    // The key and role the keyboard stands on ("approve 1234"), or what else has it.
    QString focused() const {
        QWidget* now = QApplication::focusWidget();
        if (!now || !list->isAncestorOf(now))
            return QStringLiteral("outside the list");
        return now->objectName() + u' ' + QString::number(keys.value(now->parentWidget()));
    }

    // A row shows the item `key`.
    void show(QWidget* row, int key) {
        const QString text = QString::number(key);
        row->setObjectName(QStringLiteral("request-") + text);
        keys.insert(row, key);
        setFocusItem(row, text);
    }

    // A newer answer: an item comes first, every row shows the item of the row above it, and
    // the last item goes (a list of a fixed length, as a page of results).
    void shiftItems() {
        int shown = nextKey++;
        for (int at = 0; at < count(); ++at) {
            const int before = keys.value(row(at));
            show(row(at), shown);
            shown = before;
        }
    }

    // The row at `at` goes with its item.
    void remove(int at) { retireWidget(row(at)); }

    // The rows from `from` on, `count` of them, go together.
    void removeRows(int from, int count) {
        QList<QWidget*> going;
        for (int at = from; at < from + count; ++at)
            going.append(row(at));
        retireWidgets(going);
    }

    // Rows made anew at the end, so that the list keeps `size` rows (shown at once, in the Tab
    // order after the others).
    void refill(int size) {
        if (count() >= size)
            return;
        // Each row shown later would lay the whole list out again: the list is laid out once,
        // after all of them showed.
        rows->setEnabled(false);
        while (count() < size)
            rows->addWidget(makeRow(nextKey++));
        keeperBenchSettle();
        rows->setEnabled(true);
        rows->activate();
        keeperBenchSettle();
        orderFocus(&window);
        keeperBenchSettle();
    }

    QWidget window;

private:
    QPushButton* after = nullptr;
    QHash<const QWidget*, int> keys;
    QWidget* list = nullptr;
    QVBoxLayout* rows = nullptr;
    int nextKey = 100000;

    QWidget* makeRow(int key) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new QLabel(QStringLiteral("Athlete")));
        for (const char* role : {"decline", "approve"}) {
            auto* button = new QPushButton(QString::fromLatin1(role));
            button->setObjectName(QString::fromLatin1(role));
            line->addWidget(button);
        }
        show(row, key);
        return row;
    }
};

struct Turn {
    double milliseconds = 0;
    bool landed = false;
};

// `expected` empty: the keyboard is outside the list, wherever it lands.
template <class Change> Turn measure(Board& board, Change change, const QString& expected) {
    const qint64 start = threadCpuNs();
    change();
    keeperBenchSettle();
    Turn turn;
    turn.milliseconds = double(threadCpuNs() - start) / 1e6;
    turn.landed = expected.isEmpty() ? board.focused() == QStringLiteral("outside the list")
                                     : board.focused() == expected;
    if (!turn.landed)
        std::fprintf(stderr, "expected %s, the keyboard is on %s\n", qPrintable(expected),
                     qPrintable(board.focused()));
    return turn;
}

// Each turn with the keyboard on the row `at`'s "Approve", or outside the list (`alone`).
Q_NEVER_INLINE Turn tabTurn(Board& board, int at, bool alone) {
    const QString expected = alone ? QString() : QStringLiteral("decline ") + board.keyOf(at + 1);
    return measure(
        board, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }, expected);
}

Q_NEVER_INLINE Turn removedTurn(Board& board, int at, bool alone) {
    const QString expected = alone ? QString() : QStringLiteral("approve ") + board.keyOf(at + 1);
    return measure(
        board, [&] { board.remove(at); }, expected);
}

Q_NEVER_INLINE Turn newerAnswerTurn(Board& board, int at, bool alone) {
    const QString expected = alone ? QString() : QStringLiteral("approve ") + board.keyOf(at);
    return measure(
        board, [&] { board.shiftItems(); }, expected);
}

Q_NEVER_INLINE Turn retiredTurn(Board& board, int at, bool alone) {
    const QString expected = alone ? QString() : QStringLiteral("approve ") + board.keyOf(at);
    const int count = board.count() / 4;
    return measure(
        board, [&] { board.removeRows(at - count, count); }, expected);
}

struct Figures {
    std::vector<double> times;
    bool landed = true;

    void add(const Turn& turn) {
        times.push_back(turn.milliseconds);
        landed = landed && turn.landed;
    }
    double median() {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }
};

} // namespace

int main(int argc, char** argv) {
    bench::useQuietOffscreen();
    QApplication application(argc, argv);
    keepKeyboardFocus();
    const int runs = std::max(1, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 9);
    std::vector<int> sizes;
    for (int given = 2; given < argc; ++given)
        sizes.push_back(QString::fromLocal8Bit(argv[given]).toInt());
    if (sizes.empty())
        sizes = {1000, 2000, 4000, 8000};

    constexpr int kinds = 4;
    const char* names[kinds] = {"Tab", "removed", "newer answer", "retired"};
    Turn (*const turns[kinds])(Board&, int, bool) = {tabTurn, removedTurn, newerAnswerTurn,
                                                     retiredTurn};
    std::vector<double> previous(kinds, 0.0);
    std::printf("the keeper over keyed rows, GUI-thread CPU ms per turn (%d runs each)\n", runs);
    std::printf("%6s %-13s %8s %8s %8s %8s %11s  %s\n", "rows", "turn", "median", "min", "max",
                "ratio", "list alone", "keyboard");
    for (const int size : sizes) {
        Figures figures[kinds];
        Figures alone[kinds];
        {
            Board board(size);
            const int deep = size * 3 / 4;
            for (int run = 0; run < runs; ++run) {
                for (int kind = 0; kind < kinds; ++kind) {
                    board.refill(size);
                    board.focusApprove(deep);
                    figures[kind].add(turns[kind](board, deep, false));
                    board.refill(size);
                    board.focusAfter();
                    alone[kind].add(turns[kind](board, deep, true));
                }
            }
        }
        keeperBenchSettle();
        for (int kind = 0; kind < kinds; ++kind) {
            const double median = figures[kind].median();
            char ratio[16] = "";
            if (previous[kind] > 0)
                std::snprintf(ratio, sizeof ratio, "x%.2f", median / previous[kind]);
            std::printf("%6d %-13s %8.2f %8.2f %8.2f %8s %11.2f  %s\n", size, names[kind], median,
                        figures[kind].times.front(), figures[kind].times.back(), ratio,
                        alone[kind].median(),
                        figures[kind].landed && alone[kind].landed ? "where the rule sends it"
                                                                   : "WRONG");
            previous[kind] = median;
        }
        std::fflush(stdout);
    }
    return 0;
}
