#pragma once

#include "PrivateBus.h"
#include "TestApplication.h"
#include "TestSupport.h"

#include <QApplication>
#include <QtTest>

namespace kestrin::test {

// The bus of the running test (set by KESTRIN_TEST_MAIN_WITH_SESSION).
QString& sessionBusAddress();
// The private bus itself, for tests that stop, restart or replace its keyring daemon; only
// while runWithPrivateSession runs.
PrivateBus& sessionBus();

// Gives the test process a D-Bus session of its own with an unlocked gnome-keyring, set before
// anything touches D-Bus, so that tests running in parallel never meet on a bus.
int runWithPrivateSession(int argc, char** argv, const std::function<int()>& run);

} // namespace kestrin::test

#define KESTRIN_TEST_MAIN_WITH_SESSION(TestClass)                                                  \
    int main(int argc, char** argv) {                                                              \
        kestrin::test::OwnSettings settings;                                                       \
        kestrin::test::TestApplication app(argc, argv);                                            \
        return kestrin::test::runWithPrivateSession(argc, argv, [&] {                              \
            TestClass test;                                                                        \
            return QTest::qExec(&test, argc, argv);                                                \
        });                                                                                        \
    }
