#pragma once

#include "TestSupport.h"

#include <QApplication>
#include <QtTest>

// QTEST_MAIN for widget tests, which also runs what the tests left queued (deferred deletions of
// chart items among them) before the application goes, so that leak detection sees only real leaks.
#define KESTRIN_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char** argv) {                                                              \
        kestrin::test::OwnSettings settings;                                                       \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        int result = 0;                                                                            \
        {                                                                                          \
            TestClass test;                                                                        \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            result = QTest::qExec(&test, argc, argv);                                              \
        }                                                                                          \
        kestrin::test::flushEvents();                                                              \
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);                       \
        return result;                                                                             \
    }
