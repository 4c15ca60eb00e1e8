#pragma once

#include <optional>

// The selection rule shared by the kit's charts: the hovered item shows without changing
// anything, else the pinned one (a click or the picker pins), else the newest (last) item.
namespace kestrin::chart {

// The index shown as selected among `count` items; a hovered or pinned index outside them (left
// over from an older set of items) is passed over. None when there are no items.
inline std::optional<int> selectedIndex(int count, std::optional<int> hovered,
                                        std::optional<int> pinned) {
    if (count <= 0)
        return std::nullopt;
    if (hovered && *hovered >= 0 && *hovered < count)
        return hovered;
    if (pinned && *pinned >= 0 && *pinned < count)
        return pinned;
    return count - 1;
}

} // namespace kestrin::chart
