#include "design/TimeZonePicker.h"

#include "client/DateFormats.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"

#include <QTimeZone>

#include <algorithm>

namespace kestrin {

namespace {

// The zones offered besides this computer's and the chosen one: one city each where a ski team
// trains or races, a few per region.
const QStringList offeredZones = {
    QStringLiteral("UTC"),
    QStringLiteral("Europe/London"),
    QStringLiteral("Europe/Rome"),
    QStringLiteral("Europe/Vienna"),
    QStringLiteral("Europe/Zurich"),
    QStringLiteral("Europe/Paris"),
    QStringLiteral("Europe/Berlin"),
    QStringLiteral("Europe/Ljubljana"),
    QStringLiteral("Europe/Oslo"),
    QStringLiteral("Europe/Stockholm"),
    QStringLiteral("Europe/Helsinki"),
    QStringLiteral("Europe/Athens"),
    QStringLiteral("Europe/Moscow"),
    QStringLiteral("America/New_York"),
    QStringLiteral("America/Denver"),
    QStringLiteral("America/Vancouver"),
    QStringLiteral("America/Santiago"),
    QStringLiteral("Asia/Tokyo"),
    QStringLiteral("Asia/Seoul"),
    QStringLiteral("Asia/Shanghai"),
    QStringLiteral("Australia/Sydney"),
    QStringLiteral("Pacific/Auckland"),
};

} // namespace

TimeZonePicker::TimeZonePicker(QWidget* parent) : ChoicePicker(parent) {
    connect(this, &ChoicePicker::chosen, this,
            [this](const QString& value) { chosenZone = value; });
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &TimeZonePicker::fill);
    fill();
}

void TimeZonePicker::setZone(const QString& zoneId) {
    if (zoneId == chosenZone && value() == zoneId)
        return;
    chosenZone = zoneId;
    fill();
}

void TimeZonePicker::fill() {
    const QDateTime now = Clock::now();
    const QLocale language = interfaceLocale();
    // Each zone once: universal time has many names ("Etc/UTC", "UTC", "Zulu"…), of which the
    // chosen one stands, else this computer's, else the one offered. Other zones of another name
    // stay: each names its own place.
    const QString own = QString::fromLatin1(QTimeZone::systemTimeZoneId());
    QStringList zones;
    bool universalListed = false;
    for (const QString& zone : QStringList{chosenZone, own} + offeredZones) {
        if (zone.isEmpty() || zones.contains(zone))
            continue;
        const bool universal = universalTime(zone);
        if (universal && universalListed)
            continue;
        universalListed = universalListed || universal;
        zones.append(zone);
    }
    struct Option {
        int offset;
        QString name;
        QString zone;
    };
    QList<Option> options;
    for (const auto& zone : zones) {
        const QTimeZone known(zone.toLatin1());
        // A zone not known here last, as it came.
        options.append(
            {known.isValid() ? known.offsetFromUtc(now) : std::numeric_limits<int>::max(),
             timeZoneChoiceName(zone, now, language), zone});
    }
    std::stable_sort(options.begin(), options.end(), [](const Option& a, const Option& b) {
        if (a.offset != b.offset)
            return a.offset < b.offset;
        return a.name.localeAwareCompare(b.name) < 0;
    });
    QStringList values;
    QStringList shown;
    for (const auto& option : options) {
        values.append(option.zone);
        shown.append(option.name);
    }
    const QSignalBlocker quiet(this);
    setOptions(values, shown);
    setValue(chosenZone);
}

} // namespace kestrin
