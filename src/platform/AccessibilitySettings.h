#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace kestrin {

// The user's Reduce Motion and Reduce Transparency choices.
//
// The desktop's values come from the settings portal (org.freedesktop.portal.Settings) on the
// session bus: the standard "reduced-motion" and "contrast" keys, GNOME's "enable-animations"
// and "high-contrast" and KDE's animation speed, read once at start. Higher contrast also asks
// for opaque surfaces (translucency costs contrast). A missing portal or key leaves a setting
// off. KESTRIN_REDUCE_MOTION and KESTRIN_REDUCE_TRANSPARENCY ("1" or "0") override the desktop.
// Main thread only.
class AccessibilitySettings : public QObject {
    Q_OBJECT
public:
    // Reads the environment's overrides; the desktop's values stay off until watch() learns them.
    explicit AccessibilitySettings(const QProcessEnvironment& environment,
                                   QObject* parent = nullptr);

    // The process's settings, watching the session bus from first use.
    static AccessibilitySettings& instance();

    bool reduceMotion() const;
    bool reduceTransparency() const;

    // Asks the portal on `bus` for its values, once and without blocking.
    void watch(const QDBusConnection& bus);

    // The desktop's values, as the portal reported them.
    void setDesktop(bool reduceMotion, bool reduceTransparency);
    // Choices that win over the desktop's (none: follow the desktop).
    void setOverrides(std::optional<bool> reduceMotion, std::optional<bool> reduceTransparency);

    // "1"/"true"/"yes"/"on" is on, "0"/"false"/"no"/"off" is off, anything else no choice.
    static std::optional<bool> parseSwitch(const QString& text);

    // The desktop's values from portal settings keyed "namespace" -> key -> value.
    struct Desktop {
        bool reduceMotion = false;
        bool reduceTransparency = false;
    };
    static Desktop interpret(const QMap<QString, QVariantMap>& settings);

Q_SIGNALS:
    // One of the effective values changed.
    void changed();

private:
    void apply(Desktop desktop, std::optional<bool> motion, std::optional<bool> transparency);

    Desktop desktop;
    std::optional<bool> motionOverride;
    std::optional<bool> transparencyOverride;
    bool watching = false;
};

} // namespace kestrin
