#pragma once

#include <QString>

#include <optional>

namespace kestrin {

// An sRGB colour with full opacity, components from 0 to 1. Plain values, so that the widget-free
// layer can name the colours of the event kinds.
struct CalendarKindColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    static constexpr int eightBit(double component) {
        return static_cast<int>(component * 255.0 + 0.5);
    }
    constexpr int red8() const { return eightBit(red); }
    constexpr int green8() const { return eightBit(green); }
    constexpr int blue8() const { return eightBit(blue); }

    friend constexpr bool operator==(const CalendarKindColor&, const CalendarKindColor&) = default;
};

inline constexpr CalendarKindColor calendarRaceGreen{0.431, 0.859, 0.588};
inline constexpr CalendarKindColor calendarTrainingPurple{0.769, 0.592, 0.949};

// The colour of an event kind: "competition" and "training" have one, every other kind none.
inline std::optional<CalendarKindColor> calendarKindColor(const QString& kind) {
    if (kind == u"competition")
        return calendarRaceGreen;
    if (kind == u"training")
        return calendarTrainingPurple;
    return std::nullopt;
}

} // namespace kestrin
