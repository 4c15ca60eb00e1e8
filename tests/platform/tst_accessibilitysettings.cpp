/*
 * Checks how AccessibilitySettings turns textual switches, desktop portal values and environment
 * overrides into its reduce-motion and reduce-transparency flags. Parsing and interpretation are
 * driven by data tables. Override precedence is checked on an object built directly. Portal
 * reading is checked against a FakePortal exported on a private D-Bus daemon, while the settings
 * object reads over a second connection to the same bus. The `answered` helper lets a test wait
 * until the client connection has no replies outstanding before it checks that nothing changed.
 */
#include "PrivateBus.h"
#include "TestSupport.h"
#include "platform/AccessibilitySettings.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QSignalSpy>
#include <QtTest>

using namespace kestrin;

using PortalValues = QMap<QString, QVariantMap>;

namespace {
// Returns once the bus has answered every call `bus` sent before (it answers one sender in
// order) and the handlers of those answers have run.
bool answered(const QDBusConnection& bus) {
    // The bus daemon serves GetId itself, so this call gets a reply even on a bus where no other
    // service is registered, as in noPortalLeavesEverythingOff.
    const QDBusPendingCall call = QDBusConnection(bus).asyncCall(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    const bool done = test::waitUntil([&call] { return call.isFinished(); });
    test::flushEvents();
    // A timeout and an error reply both give false, so a test that uses this fails rather than
    // checking state that may still change.
    return done && !call.isError();
}
} // namespace

// A settings portal on the test's own bus, answering ReadAll.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Maps a group name to its key/value map. Tests fill it before the portal is registered, and
    // ReadAll serves from it on each call.
    PortalValues values;

public Q_SLOTS:
    // Returns only the requested groups that exist in values, matched by exact name. A requested
    // group with no entry is simply absent from the answer.
    PortalValues ReadAll(const QStringList& groups) {
        PortalValues answer;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            if (groups.contains(it.key()))
                answer.insert(it.key(), it.value());
        }
        return answer;
    }
};

class AccessibilitySettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // PortalValues must be known to the D-Bus type system before ReadAll can be exported or its
    // reply demarshalled. initTestCase runs once, before every test function.
    void initTestCase() { qDBusRegisterMetaType<PortalValues>(); }

    void switches_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -1 no choice, 0 off, 1 on
        QTest::newRow("1") << QStringLiteral("1") << 1;
        QTest::newRow("true") << QStringLiteral("True") << 1;
        // Surrounding whitespace and letter case do not matter, so " on " and "True" both parse as
        // on.
        QTest::newRow("on") << QStringLiteral(" on ") << 1;
        QTest::newRow("0") << QStringLiteral("0") << 0;
        QTest::newRow("no") << QStringLiteral("no") << 0;
        QTest::newRow("empty") << QStringLiteral("") << -1;
        // Text that is neither an on word nor an off word, such as "2", gives no value rather than
        // a guess.
        QTest::newRow("other") << QStringLiteral("2") << -1;
    }
    void switches() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto parsed = AccessibilitySettings::parseSwitch(text);
        // An empty optional maps to -1, so all three outcomes compare through one int column.
        QCOMPARE(parsed.has_value() ? int(*parsed) : -1, expected);
    }

    void desktopValues_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("motion");
        QTest::addColumn<bool>("transparency");
        const QString appearance = "org.freedesktop.appearance";
        QTest::newRow("reduced motion")
            << appearance << QStringLiteral("reduced-motion") << QVariant(1u) << true << false;
        QTest::newRow("no motion preference")
            << appearance << QStringLiteral("reduced-motion") << QVariant(0u) << false << false;
        // For reduced-motion only 1 sets the flag; 0 and 7 both leave it off.
        QTest::newRow("unknown motion value")
            << appearance << QStringLiteral("reduced-motion") << QVariant(7u) << false << false;
        // A string "1" where an unsigned integer is expected is ignored, not converted.
        QTest::newRow("wrong type") << appearance << QStringLiteral("reduced-motion")
                                    << QVariant(QStringLiteral("1")) << false << false;
        // Appearance contrast 1 feeds reduceTransparency rather than a separate contrast flag.
        QTest::newRow("higher contrast")
            << appearance << QStringLiteral("contrast") << QVariant(1u) << false << true;
        QTest::newRow("gnome animations off")
            << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations")
            << QVariant(false) << true << false;
        QTest::newRow("gnome animations on")
            << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations")
            << QVariant(true) << false << false;
        QTest::newRow("gnome high contrast")
            << QStringLiteral("org.gnome.desktop.a11y.interface") << QStringLiteral("high-contrast")
            << QVariant(true) << false << true;
        // A factor of 0.0 counts as reduced motion, while 2.0 (slower animation) does not.
        QTest::newRow("kde no animations")
            << QStringLiteral("org.kde.kdeglobals.KDE") << QStringLiteral("AnimationDurationFactor")
            << QVariant(0.0) << true << false;
        QTest::newRow("kde slow animations")
            << QStringLiteral("org.kde.kdeglobals.KDE") << QStringLiteral("AnimationDurationFactor")
            << QVariant(2.0) << false << false;
    }
    void desktopValues() {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, motion);
        QFETCH(bool, transparency);
        // Each row gives one group with one key, so the flag that key does not feed must stay
        // false.
        const auto desktop = AccessibilitySettings::interpret({{group, {{key, value}}}});
        QCOMPARE(desktop.reduceMotion, motion);
        QCOMPARE(desktop.reduceTransparency, transparency);
    }

    void environmentOverridesTheDesktop() {
        QProcessEnvironment environment;
        environment.insert("KESTRIN_REDUCE_MOTION", "1");
        environment.insert("KESTRIN_REDUCE_TRANSPARENCY", "0");
        // The environment is empty apart from the two keys above, so only they can act as
        // overrides.
        AccessibilitySettings settings(environment);
        QSignalSpy changed(&settings, &AccessibilitySettings::changed);
        QVERIFY(settings.reduceMotion());
        // The desktop says motion off and transparency on, but the overrides hold both flags, so
        // neither value changes and no signal is emitted.
        settings.setDesktop(false, true);
        QVERIFY(settings.reduceMotion());
        QVERIFY(!settings.reduceTransparency());
        QCOMPARE(changed.count(), 0);
        // Clearing both overrides exposes the desktop values stored earlier. Both flags flip, yet
        // changed fires once: it is emitted per update, not per flag.
        settings.setOverrides(std::nullopt, std::nullopt);
        QVERIFY(!settings.reduceMotion());
        QVERIFY(settings.reduceTransparency());
        QCOMPARE(changed.count(), 1);
    }

    void readsThePortal() {
        test::PrivateBus bus;
        QVERIFY(bus.isRunning());
        // Two named connections to one private bus: one exports the fake portal and the other is
        // the client, so the client's call passes through the daemon.
        auto portalBus = QDBusConnection::connectToBus(bus.address(), "portal");
        auto clientBus = QDBusConnection::connectToBus(bus.address(), "client");
        QVERIFY(portalBus.isConnected() && clientBus.isConnected());
        FakePortal portal;
        portal.values["org.gnome.desktop.interface"] = {{"enable-animations", false}};
        portal.values["org.freedesktop.appearance"] = {{"contrast", 1u}};
        // Both the object and the service are registered before watch is called, so the first read
        // can find the portal.
        QVERIFY(portalBus.registerObject("/org/freedesktop/portal/desktop", &portal,
                                         QDBusConnection::ExportAllSlots |
                                             QDBusConnection::ExportAllSignals));
        QVERIFY(portalBus.registerService("org.freedesktop.portal.Desktop"));

        AccessibilitySettings settings{QProcessEnvironment()};
        QSignalSpy changed(&settings, &AccessibilitySettings::changed);
        settings.watch(clientBus);
        // The read is asynchronous, so the test polls. Here enable-animations false gives
        // reduceMotion, and contrast 1 gives reduceTransparency.
        QVERIFY(test::waitUntil([&] { return settings.reduceMotion(); }));
        QVERIFY(settings.reduceTransparency());
        // Both flags arrive in one ReadAll reply and produce a single changed signal.
        QCOMPARE(changed.count(), 1);

        portalBus.unregisterService("org.freedesktop.portal.Desktop");
        // Named connections stay in Qt's registry until they are disconnected. Without this, a
        // later connectToBus with the same name would return this stale connection.
        QDBusConnection::disconnectFromBus("portal");
        QDBusConnection::disconnectFromBus("client");
    }

    void noPortalLeavesEverythingOff() {
        test::PrivateBus bus;
        QVERIFY(bus.isRunning());
        auto clientBus = QDBusConnection::connectToBus(bus.address(), "lonely");
        AccessibilitySettings settings{QProcessEnvironment()};
        QSignalSpy changed(&settings, &AccessibilitySettings::changed);
        settings.watch(clientBus);
        // With no portal the call ends in an error reply. answered waits until that reply has been
        // handled, so the checks below see the final state.
        QVERIFY(answered(clientBus));
        QVERIFY(!settings.reduceMotion());
        QVERIFY(!settings.reduceTransparency());
        QCOMPARE(changed.count(), 0);
        QDBusConnection::disconnectFromBus("lonely");
    }
};

QTEST_GUILESS_MAIN(AccessibilitySettingsTest)
#include "tst_accessibilitysettings.moc"
