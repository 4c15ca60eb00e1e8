#pragma once

#include "design/ChoicePicker.h"

namespace kestrin {

// A choice of time zone, each shown by a name a person reads with its city ("Central European
// Standard Time · Vienna", timeZoneChoiceName()), never its identifier; its value is the
// identifier the service takes ("Europe/Vienna"). It offers the zones a ski team meets (the Alps,
// the Nordic countries, the Americas, Asia and Oceania), ordered by their offset now, with this
// computer's zone and the chosen one among them, each zone once (universal time under one of its
// names); a chosen value that is no zone known here stays chosen and shows as it came. Follows a
// change of the interface language.
class TimeZonePicker : public ChoicePicker {
    Q_OBJECT
public:
    explicit TimeZonePicker(QWidget* parent = nullptr);

    // Chooses the zone, adding it to the options when it is none of them.
    void setZone(const QString& zoneId);
    QString zone() const { return value(); }

private:
    QString chosenZone;
    void fill();
};

} // namespace kestrin
