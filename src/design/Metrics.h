#pragma once

#include <QtGlobal>

namespace kestrin {

// Sizes of the design kit in points (device-independent pixels). Screens take their paddings,
// radii and type sizes from here and from Fonts rather than writing the numbers again.
namespace Metrics {

// Spacing: one scale for the gaps between a layout's items (setSpacing) and the paddings of
// containers (setContentsMargins). Pick a step by what it separates, not by its number:
inline constexpr int denseSpacing = 3;    // the lines of a dense readout: a date over its venue
inline constexpr int lineSpacing = 4;     // the lines of one item: a name over its detail
inline constexpr int labelSpacing = 5;    // a label over its text, set tight (a review answer)
inline constexpr int symbolSpacing = 6;   // a symbol beside its text; the parts of a small control
inline constexpr int headingSpacing = 7;  // an eyebrow over its heading; a slim row's padding
inline constexpr int captionSpacing = 8;  // a caption over the value or the rows it heads
inline constexpr int rowSpacing = 10;     // the rows of a list; the items of one row
inline constexpr int controlSpacing = 12; // controls side by side: buttons, links, pickers
inline constexpr int tileSpacing = 14;    // tiles and cards in a grid
inline constexpr int cardRowSpacing = 15; // the rows of an information card
inline constexpr int groupSpacing = 16;   // groups on one line (a label and its value, filters)
inline constexpr int formSpacing = 18;    // the items of a form, a dialog or a panel
inline constexpr int sheetSpacing = 20;   // the items of a password sheet
inline constexpr int sectionSpacing = 22; // the blocks of a section screen
inline constexpr int pageSpacing = 24;    // the columns and groups of a page
inline constexpr int wideSpacing = 30;    // a roomy sheet's padding (a recording); tiles
inline constexpr int frameSpacing = 32;   // the workspace's content from the window's edge

// Paddings of the containers the kit draws.
inline constexpr int sheetPadding = 28;        // an editor sheet's or a dialog's content
inline constexpr int compactSheetPadding = 24; // a password sheet's content

// Radii of rounded shapes, from the smallest.
inline constexpr qreal ringRadius = 6;     // the focus ring around a plain control
inline constexpr qreal tileRadius = 12;    // a tile, a cell, a small card (a chart's detail)
inline constexpr qreal boxRadius = 14;     // a banner or a placeholder box (the Notice)
inline constexpr qreal cardRadius = 18;    // a card drawn in a panel's look, smaller than glass
inline constexpr qreal largeRadius = 20;   // a large card or canvas; a menu's rows
inline constexpr qreal sheetRadius = 22;   // a sheet's panel
inline constexpr qreal popoverRadius = 30; // a popover panel (the navigation menu)

// Field
inline constexpr int fieldCaptionSpacing = 7; // caption above the input box
inline constexpr int fieldItemSpacing = 10;   // between the input and the reveal button
inline constexpr int fieldPadding = 11;
inline constexpr qreal fieldRadius = 11;

// Notice
inline constexpr int noticePadding = 14;
inline constexpr qreal noticeRadius = boxRadius;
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
