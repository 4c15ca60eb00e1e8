#pragma once

#include "ScreenDriver.h"
#include "TestSupport.h"
#include "design/Sheet.h"

#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace kestrin::test {

// A window that shows one screen, as the workspace window would.
struct ShellHost {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    template <class Screen> Screen* show(Screen* screen, QSize size = {1100, 900}) {
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(screen);
        window->resize(size);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get(), test::watchdogMs))
            qFatal("the test window was not exposed");
        return screen;
    }

    // The sheet shown over the window now, if any.
    Sheet* sheet() const { return Sheet::current(window.get()); }

    // The live control of that name (the open sheet's first), or nothing.
    template <class T> T* find(const QString& name) const { return lookup<T>(window.get(), name); }
};

// A control after the screen in `window`, where the window's language picker stands: the
// keyboard went there when a screen made its controls anew.
inline QPushButton* addCorner(QWidget* window) {
    auto* corner = new QPushButton(QStringLiteral("Italiano"), window);
    corner->setObjectName(QStringLiteral("corner-language"));
    window->layout()->addWidget(corner);
    corner->show();
    return corner;
}

// Whether a sheet was dismissed (it deletes itself soon after).
inline bool closed(const QPointer<Sheet>& sheet) {
    return !sheet || sheet->isDismissed();
}

// Types into a line edit as the user does (the text is appended).
inline void type(QLineEdit* input, const QString& text) {
    input->setFocus();
    QTest::keyClicks(input, text);
}

} // namespace kestrin::test
