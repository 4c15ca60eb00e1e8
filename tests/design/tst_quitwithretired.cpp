// The application ends right after a rebuild: parts the kit retired still wait for their
// deletion, and assistive technology has asked for their controls' interfaces, so Qt's
// accessibility cache holds Qt's own interface and the kit's guard in front of it for each. Two
// orders of teardown, in one program (the sanitizer ends it at the first read of freed memory or
// a leak, so it passes when it ends cleanly):
//   - a window that goes before the application: its retired part goes with it;
//   - a window kept to the very end, left to the system as a program may leave it: its controls,
//     retired ones included, still stand when the application tears Qt's accessibility cache
//     down, which deletes the interfaces in the order of its table, Qt's own before the guard
//     or after.
// Its own main(): the suite's flushes the deferred deletions before the application goes.

#include "design/AccessibleControls.h"
#include "design/FocusKeeping.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdio>

using namespace kestrin;

namespace {

// A window with a part of fields (a stock control: the guard stands in front of Qt's interface)
// and a field beside it; every interface asked for, then the part retired as a rebuild does.
void showAndRetire(QWidget& window) {
    auto* column = new QVBoxLayout(&window);
    auto* part = new QWidget;
    auto* rows = new QVBoxLayout(part);
    for (int row = 0; row < 40; ++row)
        rows->addWidget(new QLineEdit(QStringLiteral("row %1").arg(row)));
    column->addWidget(part);
    column->addWidget(new QLineEdit(QStringLiteral("stays")));
    window.show();
    for (QWidget* control : window.findChildren<QLineEdit*>()) {
        if (!QAccessible::queryAccessibleInterface(control))
            std::fprintf(stderr, "no accessible interface for a field\n");
    }
    retireWidget(part);
}

// Reachable to the end, so that the leak check does not count it.
QWidget* keptToTheEnd = nullptr;

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    installAccessibleControls();
    keptToTheEnd = new QWidget;
    showAndRetire(*keptToTheEnd);
    QWidget window;
    showAndRetire(window);
    std::printf("PASS: the application ends with retired parts pending\n");
    return 0;
}
