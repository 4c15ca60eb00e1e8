// The calendar's event list, then what the client reads from each event: its instants, its
// reminders and the payload it sends back.

#include "FuzzInput.h"

#include "calendar/model/PersonalEvent.h"

using namespace kestrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto list = json::decodeOrNothing<PersonalEvents>(fuzz::bytes(data, size));
    if (!list)
        return 0;
    for (const auto& event : list->events) {
        event.start();
        event.end();
        event.effectiveReminders();
        event.payload();
    }
    return 0;
}
