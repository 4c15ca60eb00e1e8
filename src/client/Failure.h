#pragma once

#include <QtGlobal>

#include <exception>
#include <optional>

namespace kestrin {

// Whether a failure is a cancellation: ours (CancellationError) or the transport's own. Nobody
// reports a cancellation.
bool isCancellation(std::exception_ptr failure);

// Whether a failure is a write whose answer was lost: it may have been carried out.
bool answerLost(std::exception_ptr failure);

// The status of a failure that is an APIError, else nothing.
std::optional<qint64> statusOf(std::exception_ptr failure);

} // namespace kestrin
