// The service's answer to a calendar import (how many events were added and skipped, the
// import's id): decoded strictly, a number that is no whole count refused without a wrong cast.

#include "FuzzInput.h"

#include "calendar/model/CalendarImportRecords.h"

using namespace kestrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    if (const auto result = json::decodeOrNothing<CalendarImportResult>(input)) {
        // Decoding is a function of the input alone.
        if (json::decodeOrNothing<CalendarImportResult>(input) != result)
            __builtin_trap();
    }
    return 0;
}
