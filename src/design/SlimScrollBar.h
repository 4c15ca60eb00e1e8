#pragma once

class QScrollArea;

namespace kestrin {

// Gives `scroll` the kit's slim vertical bar: a translucent thumb on no track, inset by
// `endInset` points at both ends so that it stays inside rounded corners, shown only while there
// is something to scroll.
void slimScrollBar(QScrollArea* scroll, int endInset = 26);

} // namespace kestrin
