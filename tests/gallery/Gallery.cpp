#include "Gallery.h"

#include "TestPaths.h"
#include "design/Theme.h"
#include "platform/AccessibilitySettings.h"

#include "PrivateBus.h"
#include "SessionMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace kestrin::gallery {

namespace {

std::vector<Screen>& registry() {
    static std::vector<Screen> all;
    return all;
}

// Renders one screen; false when it could not be saved.
bool render(const Screen& screen, const QDir& out, bool quick, std::optional<bool> motion,
            std::optional<bool> transparency) {
    auto& settings = AccessibilitySettings::instance();
    settings.setOverrides(screen.reduceMotion ? screen.reduceMotion : motion,
                          screen.reduceTransparency ? screen.reduceTransparency : transparency);
    std::unique_ptr<QWidget> widget(screen.build());
    widget->setWindowTitle(screen.name);
    widget->resize(screen.size);
    widget->show();
    widget->activateWindow();
    if (!QTest::qWaitForWindowExposed(widget.get(), 5000))
        std::fprintf(stderr, "%s: the window was not exposed\n", qPrintable(screen.name));
    if (!QTest::qWaitForWindowActive(widget.get(), 1000))
        std::fprintf(stderr, "%s: the window did not become active\n", qPrintable(screen.name));
    if (screen.prepare)
        screen.prepare(widget.get());
    QTest::qWait(quick ? 20 : qMax(60, screen.settleMs));
    const QImage picture = widget->grab().toImage();
    const QString path = out.filePath(screen.name + QStringLiteral(".png"));
    const bool saved = picture.save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    widget.reset();
    settings.setOverrides(motion, transparency);
    return saved;
}

} // namespace

bool add(std::vector<Screen> screens) {
    for (auto& screen : screens)
        registry().push_back(std::move(screen));
    return true;
}

const std::vector<Screen>& screens() {
    return registry();
}

} // namespace kestrin::gallery

int main(int argc, char** argv) {
    using namespace kestrin;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Screens signed in to the stand-in need a session bus with a keyring: the gallery brings
    // its own, so it renders the same wherever it runs.
    test::PrivateBus bus;
    if (!bus.isRunning() || !bus.startKeyring()) {
        std::fprintf(stderr, "cannot start a private D-Bus session with a keyring\n");
        return 1;
    }
    test::sessionBusAddress() = bus.address();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestrin-gallery"));
    applyTheme(application);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders the screens of kestrin with fixture data to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption outOption(
        QStringLiteral("out"), QStringLiteral("Folder for the pictures."), QStringLiteral("folder"),
        kestrin::test::buildDir() + QStringLiteral("/screens"));
    const QCommandLineOption quickOption(QStringLiteral("quick"),
                                         QStringLiteral("Do not wait for animations to settle."));
    const QCommandLineOption listOption(QStringLiteral("list"),
                                        QStringLiteral("List the screens and render nothing."));
    const QCommandLineOption shardOption(
        QStringLiteral("shard"),
        QStringLiteral("Render only every n-th screen, from the i-th on (0-based), so that the "
                       "test suite renders the gallery in parallel parts."),
        QStringLiteral("i/n"));
    parser.addOptions({outOption, quickOption, listOption, shardOption});
    parser.addPositionalArgument(QStringLiteral("pattern"),
                                 QStringLiteral("Render only screens whose names match."),
                                 QStringLiteral("[pattern…]"));
    parser.process(application);

    std::vector<QRegularExpression> patterns;
    for (const QString& pattern : parser.positionalArguments())
        patterns.emplace_back(QRegularExpression::wildcardToRegularExpression(
            pattern.contains(u'*') ? pattern : u'*' + pattern + u'*'));
    const auto wanted = [&patterns](const QString& name) {
        if (patterns.empty())
            return true;
        for (const auto& pattern : patterns) {
            if (pattern.match(name).hasMatch())
                return true;
        }
        return false;
    };

    if (parser.isSet(listOption)) {
        for (const auto& screen : gallery::screens()) {
            if (wanted(screen.name))
                std::printf("%s\n", qPrintable(screen.name));
        }
        return 0;
    }

    QDir out(parser.value(outOption));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    const auto motion =
        AccessibilitySettings::parseSwitch(qEnvironmentVariable("KESTRIN_REDUCE_MOTION"));
    const auto transparency =
        AccessibilitySettings::parseSwitch(qEnvironmentVariable("KESTRIN_REDUCE_TRANSPARENCY"));
    int shard = 0;
    int shards = 1;
    if (parser.isSet(shardOption)) {
        const QStringList parts = parser.value(shardOption).split(u'/');
        bool shardOk = false;
        bool shardsOk = false;
        if (parts.size() == 2) {
            shard = parts[0].toInt(&shardOk);
            shards = parts[1].toInt(&shardsOk);
        }
        if (!shardOk || !shardsOk || shards < 1 || shard < 0 || shard >= shards) {
            std::fprintf(stderr, "--shard takes i/n with 0 <= i < n\n");
            return 1;
        }
    }
    int rendered = 0;
    int failed = 0;
    int index = -1;
    for (const auto& screen : gallery::screens()) {
        if (!wanted(screen.name) || ++index % shards != shard)
            continue;
        ++rendered;
        if (!gallery::render(screen, out, parser.isSet(quickOption), motion, transparency))
            ++failed;
    }
    if (rendered == 0) {
        std::fprintf(stderr, "no screen matches\n");
        return 1;
    }
    std::printf("%d rendered, %d failed\n", rendered - failed, failed);
    return failed == 0 ? 0 : 1;
}
