#pragma once

#include <QPen>

class QPainter;
class QPainterPath;
class QWidget;

namespace kestrin {

// The kit's focus ring: one pen and one rule for every control the kit and the screens draw
// themselves.
namespace FocusRing {

// Whether `control` shows the ring now: it has the focus in a window that the keyboard drives
// (Tab, Backtab or a shortcut moved the focus there). A click gives the focus without the ring.
bool shows(const QWidget* control);

QPen pen();

// Strokes `shape` with the ring when `control` shows it.
void paint(QPainter& painter, const QPainterPath& shape, const QWidget* control);

// The ring of a control that is text alone (a name, a symbol): a line along its bottom edge when
// `control` shows the ring.
void underline(QPainter& painter, const QWidget* control);

} // namespace FocusRing

} // namespace kestrin
