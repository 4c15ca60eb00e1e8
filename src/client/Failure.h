#pragma once

#include <QtGlobal>

#include <exception>
#include <optional>

namespace kestrin {

// Whether a failure is a cancellation: ours (CancellationError) or the transport's own. Nobody
// reports a cancellation.
bool isCancellation(std::exception_ptr failure);

// The status of a failure that is an APIError, else nothing.
std::optional<qint64> statusOf(std::exception_ptr failure);

} // namespace kestrin
