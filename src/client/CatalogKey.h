#pragma once

namespace kestrin::text {

// Marks an English text that a rule hands to a screen, which translates it where it is shown, so
// that the catalog check finds it.
constexpr const char* LKey(const char* text) {
    return text;
}

} // namespace kestrin::text
