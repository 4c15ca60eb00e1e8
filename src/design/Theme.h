#pragma once

class QApplication;

namespace kestrin {

// The application's one dark look: the Fusion style with the kit's colours and system font, so
// that plain Qt controls (scroll bars, menus, dialogs) match the screens; and the kit's
// accessibility for buttons (AccessibleControls.h).
void applyTheme(QApplication& application);

} // namespace kestrin
