#pragma once

class QWidget;

namespace kestrin {

// Hides a purely decorative widget (the background, the orb, the emblem) from assistive
// technologies: they report it as invisible and without a role.
void hideFromAccessibility(QWidget* widget);
bool isHiddenFromAccessibility(const QWidget* widget);

} // namespace kestrin
