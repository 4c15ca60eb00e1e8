#pragma once

#include <QString>

// Where the test programs find the source tree and the build's generated files. They are read
// at run time from the file the build writes beside its programs ("kestrin-test-paths.ini" in
// the build folder), never compiled in: a program then compiles to the same text in every
// clone, and ccache finds it there.
namespace kestrin::test {

// The source tree's root.
QString sourceDir();
// The build folder's root.
QString buildDir();
// The stand-in service's fixtures, "<source>/tests/service/fixtures".
QString fixturesDir();
// A file of the stand-in's fixtures.
QString fixture(const QString& name);
// The generated test CA and server certificate.
QString certDir();

} // namespace kestrin::test
