#pragma once

#include <QtGlobal>

namespace kestrin {

// Sizes of the design kit in points (device-independent pixels). Screens take their paddings,
// radii and type sizes from here and from Fonts rather than writing the numbers again.
namespace Metrics {

// Field
inline constexpr int fieldCaptionSpacing = 7; // caption above the input box
inline constexpr int fieldItemSpacing = 10;   // between the input and the reveal button
inline constexpr int fieldPadding = 11;
inline constexpr qreal fieldRadius = 11;

// Notice
inline constexpr int noticePadding = 14;
inline constexpr qreal noticeRadius = 14;
inline constexpr int noticeIconSpacing = 8;

// Glass
inline constexpr int glassPadding = 24;
inline constexpr qreal glassRadius = 28;
inline constexpr qreal glassLift = 2;

// LiquidButton
inline constexpr int buttonPaddingX = 18;
inline constexpr int buttonPaddingY = 12;
inline constexpr int compactButtonPaddingX = 12;
inline constexpr int compactButtonPaddingY = 8;
inline constexpr int buttonIconSpacing = 7;
inline constexpr qreal pressedScale = 0.975;
inline constexpr qreal disabledOpacity = 0.45;

// Thin outlines
inline constexpr qreal hairline = 1;

// AlpineEmblem
inline constexpr int emblemSide = 240;
inline constexpr int emblemOrbSide = 195;
inline constexpr int emblemRingSide = 232;
inline constexpr int emblemSymbolSide = 90;

// The default window.
inline constexpr int windowWidth = 1180;
inline constexpr int windowHeight = 820;

} // namespace Metrics

} // namespace kestrin
