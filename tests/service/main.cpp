// The stand-in service in demo mode, for running the client by hand against fixture data.
#include "DemoService.h"
#include "StandIn.h"
#include "TestPaths.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

// Exits with 2 on a bad option value, 3 when the port is taken and 1 on any other start-up
// failure; otherwise it runs the event loop until the application quits.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("kestrin's stand-in service with demo data"));
    parser.addHelpOption();
    QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."),
                            QStringLiteral("port"), QStringLiteral("8443"));
    // Defaults to demo.json among the fixtures, which are found through the test paths file.
    QCommandLineOption fixtures(QStringLiteral("fixtures"), QStringLiteral("Fixture file."),
                                QStringLiteral("file"),
                                kestrin::test::fixture(QStringLiteral("demo.json")));
    QCommandLineOption day(QStringLiteral("day"),
                           QStringLiteral("Start as if on this day (YYYY-MM-DD; default: today). "
                                          "The fixtures' dates move to its week."),
                           QStringLiteral("date"));
    QCommandLineOption asWritten(QStringLiteral("as-written"),
                                 QStringLiteral("Serve the fixtures' dates as they are written."));
    parser.addOption(port);
    parser.addOption(fixtures);
    parser.addOption(day);
    parser.addOption(asWritten);
    parser.process(app);

    bool portRead = false;
    // toUInt accepts values above 65535, so the range is checked here before the cast to quint16;
    // "70000" or "abc" ends with exit code 2.
    const uint portNumber = parser.value(port).toUInt(&portRead);
    if (!portRead || portNumber > 65535) {
        std::fprintf(stderr, "kestrin-standin: --port takes a number from 0 to 65535.\n");
        return 2;
    }
    // Without --day, the demo starts from the current time.
    QDateTime start = QDateTime::currentDateTime();
    if (parser.isSet(day)) {
        // Qt::ISODate reads YYYY-MM-DD, and text that is not a valid day exits with 2.
        const QDate chosen = QDate::fromString(parser.value(day), Qt::ISODate);
        if (!chosen.isValid()) {
            std::fprintf(stderr, "kestrin-standin: --day takes a date such as 2027-01-15.\n");
            return 2;
        }
        start = kestrin::test::DemoDates::startOn(chosen, start);
    }
    // --as-written wins over --day: the default DemoDates is used whatever start was computed.
    const kestrin::test::DemoDates dates =
        parser.isSet(asWritten) ? kestrin::test::DemoDates() : kestrin::test::DemoDates(start);

    kestrin::test::DemoService demo(parser.value(fixtures), 25, dates);
    std::unique_ptr<kestrin::test::StandIn> service;
    // PortTaken is caught before std::exception, so a busy port gets its own message and exit
    // code.
    try {
        service = std::make_unique<kestrin::test::StandIn>(static_cast<quint16>(portNumber));
    } catch (const kestrin::test::PortTaken& taken) {
        std::fprintf(stderr,
                     "kestrin-standin: port %u on 127.0.0.1 is taken: another program listens "
                     "there (a stand-in started earlier?). Stop it, or choose another port.\n",
                     unsigned(taken.port));
        return 3;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "kestrin-standin: %s.\n", failure.what());
        return 1;
    }
    // No scripts are set, so every request goes to the demo's handler.
    service->setFallback(demo.handler());
    std::printf("kestrin stand-in service (demo mode) at %s\n",
                qPrintable(service->origin().toString()));
    if (dates.started())
        std::printf("demo day %s: the fixtures' dates moved by %lld days (whole weeks)\n",
                    qPrintable(start.date().toString(Qt::ISODate)),
                    static_cast<long long>(dates.days()));
    std::printf("trust this CA in the client: %s\n", qPrintable(kestrin::test::StandIn::caFile()));
    // Flushed so that a program reading this output through a pipe sees the origin before the
    // event loop blocks.
    std::fflush(stdout);
    return app.exec();
}
