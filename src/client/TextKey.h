#pragma once

namespace kestrin {

// Marks an English text that is translated where it is shown (tables of titles and the like),
// so that the catalog check finds it. The client layer marks its texts too; the state layer's
// catalog translates them.
constexpr const char* LKey(const char* text) {
    return text;
}

} // namespace kestrin
