#pragma once

class QWidget;

namespace kestrin {

// The part laid over a window that takes all of its input while it is shown: the kit's sheet.
// The keeper of the keyboard and the controls' accessible interfaces ask for it here, without
// knowing sheets; the sheet gives the answer (it hands its lookup over when the first one is
// made, so that until then no window has such a part).
using InputHolderLookup = QWidget* (*)(QWidget* window);
void answerInputHolder(InputHolderLookup lookup);

// The part that holds the input of `window` now, or null.
QWidget* inputHolderOver(QWidget* window);

// Whether a part holds the input of `widget`'s window and `widget` lies beneath it.
bool inputHeldAwayFrom(const QWidget* widget);

} // namespace kestrin
