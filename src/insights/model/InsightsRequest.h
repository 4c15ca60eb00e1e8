#pragma once

#include <QString>

#include <optional>

namespace kestrin {

// The insights document's path: "/api/insights" for the signed-in user, with "?athlete=" and the
// id for another athlete. Letters, marks and numbers of any script stay as they are; every other
// character is written as the %XX escapes of its UTF-8 bytes, so an id can never add a query
// item, a path segment or a fragment.
QString insightsPath(const std::optional<QString>& athleteId);

} // namespace kestrin
