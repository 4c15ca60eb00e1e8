// The stand-in service in demo mode, for running the client by hand against fixture data.
#include "DemoService.h"
#include "StandIn.h"
#include "TestPaths.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("kestrin's stand-in service with demo data"));
    parser.addHelpOption();
    QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."),
                            QStringLiteral("port"), QStringLiteral("8443"));
    QCommandLineOption fixtures(QStringLiteral("fixtures"), QStringLiteral("Fixture file."),
                                QStringLiteral("file"),
                                kestrin::test::fixture(QStringLiteral("demo.json")));
    parser.addOption(port);
    parser.addOption(fixtures);
    parser.process(app);

    kestrin::test::DemoService demo(parser.value(fixtures));
    kestrin::test::StandIn service(static_cast<quint16>(parser.value(port).toUInt()));
    service.setFallback(demo.handler());
    std::printf("kestrin stand-in service (demo mode) at %s\n",
                qPrintable(service.origin().toString()));
    std::printf("trust this CA in the client: %s\n", qPrintable(kestrin::test::StandIn::caFile()));
    std::fflush(stdout);
    return app.exec();
}
