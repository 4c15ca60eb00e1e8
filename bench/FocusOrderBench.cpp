// One orderFocus over a window whose rows were made after it was shown: each new control joins
// the window's focus chain at its end, after the controls below the list, so every row is out of
// place and has to be moved. Rows of a line edit, a check box and a button (and a label, which
// takes no focus) between a search field above and a button below; N counts the rows' controls.
// Prints the median, min and max of one orderFocus call over several windows, and checks that
// Tab then walks the window top to bottom.
//
//   focusorder-bench [runs] [N...]   (Release build; offscreen platform unless QT_QPA_PLATFORM
//                                     is set; N defaults to 750 1500 3000 6000)
// For an instruction count of the call alone:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='kestrin::orderFocus*'
//       focusorder-bench 1 3000   (one command line)

#include "BenchSupport.h"
#include "design/FocusOrder.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kestrin;

namespace {

constexpr int controlsPerRow = 3;

struct Run {
    double milliseconds = 0;
    bool inOrder = false;
};

// The controls Tab reaches from `first`, once round the window.
QList<QWidget*> tabWalk(QWidget* first) {
    QList<QWidget*> walked;
    QWidget* step = first;
    do {
        if (takesTabFocus(step))
            walked.append(step);
        step = step->nextInFocusChain();
    } while (step && step != first);
    return walked;
}

Run measureOnce(int controls) {
    QWidget window;
    window.resize(800, 600);
    auto* column = new QVBoxLayout(&window);
    auto* search = new QLineEdit(&window);
    column->addWidget(search);
    auto* list = new QWidget(&window);
    auto* rows = new QVBoxLayout(list);
    column->addWidget(list);
    auto* done = new QPushButton(QStringLiteral("Done"), &window);
    column->addWidget(done);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "the window was not exposed\n");

    // The data arrives: the rows are made now, and join the focus chain after "Done".
    QList<QWidget*> expected{search};
    for (int made = 0; made < controls / controlsPerRow; ++made) {
        auto* row = new QWidget(list);
        auto* line = new QHBoxLayout(row);
        line->addWidget(new QLabel(QStringLiteral("Athlete %1").arg(made), row));
        auto* note = new QLineEdit(row);
        auto* present = new QCheckBox(QStringLiteral("Present"), row);
        auto* open = new QPushButton(QStringLiteral("Open"), row);
        line->addWidget(note);
        line->addWidget(present);
        line->addWidget(open);
        rows->addWidget(row);
        expected << note << present << open;
    }
    expected << done;
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    orderFocus(&window);
    Run run;
    run.milliseconds = double(clock.nsecsElapsed()) / 1e6;
    run.inOrder = tabWalk(search) == expected;
    return run;
}

} // namespace

int main(int argc, char** argv) {
    bench::useQuietOffscreen();
    QApplication application(argc, argv);
    const int runs = std::max(1, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5);
    std::vector<int> sizes;
    for (int given = 2; given < argc; ++given)
        sizes.push_back(QString::fromLocal8Bit(argv[given]).toInt());
    if (sizes.empty())
        sizes = {750, 1500, 3000, 6000};
    std::printf("orderFocus over rows made after the window was shown (%d runs each)\n", runs);
    std::printf("%8s %10s %10s %10s  %s\n", "controls", "median ms", "min ms", "max ms",
                "Tab order");
    for (const int controls : sizes) {
        std::vector<double> times;
        bool inOrder = true;
        for (int run = 0; run < runs; ++run) {
            const Run measured = measureOnce(controls);
            times.push_back(measured.milliseconds);
            inOrder = inOrder && measured.inOrder;
        }
        std::sort(times.begin(), times.end());
        std::printf("%8d %10.2f %10.2f %10.2f  %s\n", controls, times[times.size() / 2],
                    times.front(), times.back(), inOrder ? "top to bottom" : "WRONG");
        std::fflush(stdout);
    }
    return 0;
}
