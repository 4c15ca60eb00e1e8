// Calendar data from the service or from other people: the events written out as calendar files,
// and the import answers (a document's preview and the import context).

#include "FuzzInput.h"

#include "calendar/model/CalendarImportRecords.h"
#include "calendar/model/EventCalendarText.h"
#include "calendar/model/PersonalEvent.h"

using namespace kestrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    if (const auto list = json::decodeOrNothing<PersonalEvents>(input)) {
        for (const auto& event : list->events) {
            // Whatever the event holds, no line of its file may break early.
            const QString text = eventCalendarText(event);
            for (const QString& line : text.split(QStringLiteral("\r\n"))) {
                if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
                    __builtin_trap();
            }
        }
    }
    json::decodeOrNothing<CalendarDocumentPreview>(input);
    json::decodeOrNothing<CalendarImportContext>(input);
    return 0;
}
