/*
 * Finds kestrin-test-paths.ini by climbing from the running program's folder, or from the current
 * folder when /proc/self/exe does not resolve, and reads its source and build entries once; every
 * other path here is built from those two strings.
 */
#include "TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>
#include <cstdlib>

namespace kestrin::test {

namespace {

constexpr char pathsFile[] = "kestrin-test-paths.ini";

struct Paths {
    QString source;
    QString build;
};

// The first folder at or above the running program that holds the paths file.
Paths readPaths() {
    // /proc/self/exe is resolved twice: once to test for an empty result, and once to take its
    // folder.
    QDir folder =
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().isEmpty()
            ? QDir::current()
            : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).dir();
    for (;;) {
        if (folder.exists(QString::fromLatin1(pathsFile))) {
            // A key missing from the file reads as an empty string.
            QSettings settings(folder.filePath(QString::fromLatin1(pathsFile)),
                               QSettings::IniFormat);
            return {settings.value(QStringLiteral("source")).toString(),
                    settings.value(QStringLiteral("build")).toString()};
        }
        // cdUp fails at the filesystem root, so the search ends with an abort rather than with
        // empty paths.
        if (!folder.cdUp())
            break;
    }
    std::fprintf(stderr, "no %s at or above the program's folder\n", pathsFile);
    std::abort();
}

const Paths& paths() {
    // A function-local static is initialised on the first call only, so the file is read at most
    // once per process.
    static const Paths found = readPaths();
    return found;
}

} // namespace

QString sourceDir() {
    return paths().source;
}

QString buildDir() {
    return paths().build;
}

QString fixturesDir() {
    return sourceDir() + QStringLiteral("/tests/service/fixtures");
}

QString fixture(const QString& name) {
    return fixturesDir() + u'/' + name;
}

QString certDir() {
    return buildDir() + QStringLiteral("/test-certs");
}

} // namespace kestrin::test
