#pragma once

#include <QColor>

namespace kestrin {

// The named colours of the one dark look, each opaque; screens derive translucent variants with
// Palette::alpha (for example ink at 9%).
namespace Palette {

inline constexpr QColor ink{245, 249, 255};         // text, icons, thin outlines
inline constexpr QColor fieldSurface{62, 91, 116};  // inputs and buttons
inline constexpr QColor panelSurface{48, 76, 99};   // tint of glass panels
inline constexpr QColor opaqueSurface{54, 81, 105}; // glass panels under Reduce Transparency
inline constexpr QColor popoverSurface{43, 67, 88}; // the navigation menu's panel
inline constexpr QColor glassEdge{116, 150, 176};   // rim of glass panels
inline constexpr QColor muted{212, 227, 241};       // captions, field labels, eyebrows
inline constexpr QColor purple{169, 219, 255};      // accent and tint (a pale blue)
inline constexpr QColor chartInk{119, 200, 255};    // chart marks
inline constexpr QColor chartCyan{100, 210, 255};   // the first of two compared series
inline constexpr QColor chartIndigo{94, 92, 230};   // the second of two compared series

// The window background under the ambient lights, and the lights' own colours.
inline constexpr QColor atmosphere{37, 59, 80};
inline constexpr QColor firstLight{120, 186, 255};
inline constexpr QColor secondLight{82, 204, 185};

// Destructive actions and error lines (the desktop's red).
inline constexpr QColor destructive{255, 105, 97};
// A form's warning about what it cannot send yet (the desktop's orange).
inline constexpr QColor warning{255, 159, 10};
// The calendar's kinds of events: races and training sessions.
inline constexpr QColor calendarRaceGreen{110, 219, 150};
inline constexpr QColor calendarTrainingPurple{196, 151, 242};

inline constexpr QColor white{255, 255, 255};
inline constexpr QColor black{0, 0, 0};

// `colour` at `opacity` (0…1) of its own alpha.
inline QColor alpha(QColor colour, qreal opacity) {
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

// A colour of a continuous scale (the lap route's speed colours): hue, saturation and brightness
// on 0…1, opaque.
inline QColor scale(double hue, double saturation, double brightness) {
    return QColor::fromHsvF(float(hue), float(saturation), float(brightness));
}
} // namespace Palette

} // namespace kestrin
