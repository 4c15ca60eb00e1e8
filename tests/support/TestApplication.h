#pragma once

#include <QApplication>

namespace kestrin::test {

// The application of a window test. Under Qt's AT-SPI bridge (the runs with an accessibility bus,
// see runWithPrivateSession()) it hands each key the window system delivers to the window at
// once, as the bridge does once the registry answered that no assistive client took it: the
// bridge itself holds every such key (a test's keys too) until that answer, and Qt 6.4 waits
// for it on a clock (at-spi2-core 2.46 never answers; the keys go 100 ms later), a moment no
// test can wait for. Otherwise it is the plain application.
class TestApplication : public QApplication {
public:
    TestApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    const bool keysAtOnce;
};

} // namespace kestrin::test
