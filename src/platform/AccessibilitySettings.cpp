/*
 * Works out whether the app should reduce motion and transparency, from two environment switches
 * that take precedence and from desktop settings read over the session D-Bus through the settings
 * portal's ReadAll call. The shared instance reads the switches when it is made, then starts one
 * asynchronous read; its reply is parsed into groups, interpreted into a Desktop pair and handed
 * to apply(). setDesktop() and setOverrides() also go through apply(), which emits changed() only
 * when an effective value moves.
 */
#include "platform/AccessibilitySettings.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaType>

namespace kestrin {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeAccessibility = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kdeGlobals = QStringLiteral("org.kde.kdeglobals.KDE");

// The groups asked for in ReadAll; interpret() looks up only these four.
const QStringList watchedGroups = {appearance, gnomeInterface, gnomeAccessibility, kdeGlobals};

// A portal value of the expected D-Bus type, else nothing: a value of another type counts as
// no preference.
std::optional<uint> unsignedValue(const QVariantMap& group, const QString& key) {
    // A missing key yields an invalid QVariant, whose type is not UInt, so absence also counts as
    // no preference.
    const QVariant value = group.value(key);
    if (value.metaType().id() != QMetaType::UInt)
        return std::nullopt;
    return value.toUInt();
}

std::optional<bool> boolValue(const QVariantMap& group, const QString& key) {
    const QVariant value = group.value(key);
    if (value.metaType().id() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

std::optional<double> doubleValue(const QVariantMap& group, const QString& key) {
    const QVariant value = group.value(key);
    if (value.metaType().id() != QMetaType::Double)
        return std::nullopt;
    return value.toDouble();
}

QMap<QString, QVariantMap> readAllAnswer(const QDBusMessage& reply) {
    // An error reply, no arguments or another signature give an empty map, and interpret() then
    // leaves both flags false.
    QMap<QString, QVariantMap> result;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
        reply.signature() != QStringLiteral("a{sa{sv}}"))
        return result;
    const auto argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginMap();
    while (!argument.atEnd()) {
        QString group;
        QVariantMap values;
        argument.beginMapEntry();
        argument >> group >> values;
        argument.endMapEntry();
        // A group listed twice keeps its last values.
        result.insert(group, values);
    }
    argument.endMap();
    return result;
}

} // namespace

AccessibilitySettings::AccessibilitySettings(const QProcessEnvironment& environment,
                                             QObject* parent)
    : QObject(parent),
      motionOverride(parseSwitch(environment.value(QStringLiteral("KESTRIN_REDUCE_MOTION")))),
      transparencyOverride(
          parseSwitch(environment.value(QStringLiteral("KESTRIN_REDUCE_TRANSPARENCY")))) {}

AccessibilitySettings& AccessibilitySettings::instance() {
    // Made once, on the first call, and never deleted; the environment is read and the portal
    // queried only then.
    static AccessibilitySettings* settings = [] {
        auto* created = new AccessibilitySettings(QProcessEnvironment::systemEnvironment());
        created->watch(QDBusConnection::sessionBus());
        return created;
    }();
    return *settings;
}

bool AccessibilitySettings::reduceMotion() const {
    // A set override wins: KESTRIN_REDUCE_MOTION=0 keeps motion even when the desktop asks to
    // reduce it.
    return motionOverride.value_or(desktop.reduceMotion);
}

bool AccessibilitySettings::reduceTransparency() const {
    return transparencyOverride.value_or(desktop.reduceTransparency);
}

std::optional<bool> AccessibilitySettings::parseSwitch(const QString& text) {
    // " Yes " becomes "yes" and so true; an unset variable gives "" and so no override.
    const QString value = text.trimmed().toLower();
    if (value == u"1" || value == u"true" || value == u"yes" || value == u"on")
        return true;
    if (value == u"0" || value == u"false" || value == u"no" || value == u"off")
        return false;
    return std::nullopt;
}

AccessibilitySettings::Desktop
AccessibilitySettings::interpret(const QMap<QString, QVariantMap>& settings) {
    const QVariantMap standard = settings.value(appearance);
    const QVariantMap gnome = settings.value(gnomeInterface);
    const QVariantMap gnomeA11y = settings.value(gnomeAccessibility);
    const QVariantMap kde = settings.value(kdeGlobals);
    Desktop result;
    // Any one source is enough. An absent or mistyped value is nullopt, which compares unequal, so
    // it never turns the flag on; a KDE factor of 0.5 does not count, only exactly 0.0.
    result.reduceMotion = unsignedValue(standard, QStringLiteral("reduced-motion")) == 1u ||
                          boolValue(gnome, QStringLiteral("enable-animations")) == false ||
                          doubleValue(kde, QStringLiteral("AnimationDurationFactor")) == 0.0;
    result.reduceTransparency = unsignedValue(standard, QStringLiteral("contrast")) == 1u ||
                                boolValue(gnomeA11y, QStringLiteral("high-contrast")) == true;
    return result;
}

void AccessibilitySettings::watch(const QDBusConnection& bus) {
    // A disconnected bus leaves watching false, so a later call with a connected bus can still
    // start the read; a second call after a start does nothing.
    if (watching || !bus.isConnected())
        return;
    watching = true;
    QDBusConnection connection = bus;
    auto message = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface,
                                                  QStringLiteral("ReadAll"));
    message << watchedGroups;
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                // The watcher is parented to this object as well, but is freed as soon as its one
                // answer is handled.
                finished->deleteLater();
                const QDBusMessage reply = finished->reply();
                // No portal, or one that cannot read settings: the desktop offers none.
                if (reply.type() != QDBusMessage::ReplyMessage)
                    return;
                // The current overrides are passed on unchanged, so only the desktop part moves.
                apply(interpret(readAllAnswer(reply)), motionOverride, transparencyOverride);
            });
}

void AccessibilitySettings::setDesktop(bool reduceMotion, bool reduceTransparency) {
    apply(Desktop{reduceMotion, reduceTransparency}, motionOverride, transparencyOverride);
}

void AccessibilitySettings::setOverrides(std::optional<bool> reduceMotion,
                                         std::optional<bool> reduceTransparency) {
    apply(desktop, reduceMotion, reduceTransparency);
}

void AccessibilitySettings::apply(Desktop newDesktop, std::optional<bool> motion,
                                  std::optional<bool> transparency) {
    // Effective values are taken before the fields change: with a motion override of true, a
    // desktop change from false to true keeps reduceMotion() true and emits nothing.
    const bool motionBefore = reduceMotion();
    const bool transparencyBefore = reduceTransparency();
    desktop = newDesktop;
    motionOverride = motion;
    transparencyOverride = transparency;
    if (motionBefore != reduceMotion() || transparencyBefore != reduceTransparency())
        Q_EMIT changed();
}

} // namespace kestrin
