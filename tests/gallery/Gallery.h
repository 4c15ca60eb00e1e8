#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace kestrin::gallery {

// One picture of the gallery: a top-level widget built with fixture data, rendered offscreen at
// `size` to <build>/screens/<name>.png.
struct Screen {
    QString name;
    QSize size;
    std::function<QWidget*()> build;
    // Time for animations (a hover, a press) to come to rest before the picture is taken.
    int settleMs = 0;
    // The accessibility settings to render with; none follows the environment.
    std::optional<bool> reduceMotion;
    std::optional<bool> reduceTransparency;
    // Runs after the widget is shown and before it settles (to hover or press something).
    std::function<void(QWidget*)> prepare;
};

// Registers screens; call it from a static initialiser of a gallery source file:
//   static const bool registered = gallery::add({{"kit-fields", {520, 560}, [] {...}}});
bool add(std::vector<Screen> screens);

const std::vector<Screen>& screens();

// One visible text of a screen that stays English after a switch to German although the catalog
// translates it: the text and the widget that shows it.
struct Untranslated {
    QString text;
    QString widget;
};

// The visible texts of `window` (labels, buttons, placeholders, chosen picker items, sheets
// included) that equal an English catalog key whose German differs.
std::vector<Untranslated> untranslatedTexts(QWidget* window);

// The visible texts of `window` (as above) that write a date, a time or a time zone as German
// does not, having bypassed the kit's date formats: a day key or timestamp as the service sends
// it ("2026-12-14"), an English date ("Dec 14", "12/14/26"), a clock with AM or PM, a time
// zone's identifier ("Etc/UTC"). Meant for a window switched to German.
std::vector<Untranslated> foreignDates(QWidget* window);

// What assistive technologies would announce wrongly on `window`, one line each: a control Tab
// reaches without a name; two controls of one card (two rows of a list, two buttons of a row)
// that a sheet does not cover, both called by one of the interface's fixed texts ("Edit") with
// no item named and no description to tell them apart; and anything read as an unnamed button
// (a decorative symbol that is no control). Controls beneath an open sheet are named too: a
// screen reader still reads them.
std::vector<QString> namingFaults(QWidget* window);

// A step of the Tab order that goes against the order the eye reads in; `fails` when it is a
// fault of the screen (Tab going up a column), not a finding to look at (back along a line).
struct FocusStep {
    QString text;
    bool fails = false;
};

// Walks `window` with Tab presses from the control that has the focus, round the controls Tab
// goes through (an open sheet's, or a menu's, only), and names each step that goes back against
// the order the eye reads in: up within a column, or back along a line; and a control that
// keeps Tab to itself. The step into the control where the eye starts (the left one of the top
// line) is the round's wrap-around from its last control, no fault; so is a step into a control's
// own content (a scroll area's). Moves the focus, so it comes after what needs it where it was.
std::vector<FocusStep> focusOrderJumps(QWidget* window);

// A fault line without the counts at its end ("(3)", "(2 times)", "(Client)"): how many rows a
// list holds may differ with what has arrived.
QString withoutCounts(const QString& fault);

// A fault the names check leaves to its screen's owners for now: the screen and the line
// namingFaults() (or a failing step of focusOrderJumps()) gives, without its counts.
struct KnownFault {
    QString screen;
    QString fault;
};
const std::vector<KnownFault>& knownNamingFaults();

} // namespace kestrin::gallery
