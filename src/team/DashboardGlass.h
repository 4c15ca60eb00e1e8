#pragma once

class QWidget;

namespace kestrin {

class Glass;

// The dashboard's panel style: `content` stretched to the full width, anchored at the top, inside
// the kit's glass panel. Returns the panel, which takes `content` as its child.
Glass* dashboardGlass(QWidget* content, QWidget* parent = nullptr);

} // namespace kestrin
