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

} // namespace kestrin::gallery
