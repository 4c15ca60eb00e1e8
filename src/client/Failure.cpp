#include "client/Failure.h"

#include "client/APIError.h"
#include "platform/CancelToken.h"

namespace kestrin {

bool isCancellation(std::exception_ptr failure) {
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        return true;
    } catch (const TransportError& error) {
        return error.isCancellation();
    } catch (...) {
    }
    return false;
}

bool answerLost(std::exception_ptr failure) {
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError& error) {
        return error.answerLost;
    } catch (...) {
    }
    return false;
}

std::optional<qint64> statusOf(std::exception_ptr failure) {
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        return error.status;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace kestrin
