#pragma once

#include "calendar/model/PersonalEvent.h"

#include <QString>

namespace kestrin {

// One event as an iCalendar document (RFC 5545) with one display alarm per effective reminder,
// lines folded at 73 octets and ended with CR LF. A pure function of the record: no clock, no
// device zone; every record gives a document.
QString eventCalendarText(const PersonalEvent& event);

// The rules the document is written with.
namespace icalendar {

// A text value with backslash, CR, LF, comma and semicolon escaped (CR removed, LF as "\n").
QString escaped(const QString& text);

// A stored date text in the compact form: "-" and ":" removed, then ".ddd" (milliseconds).
QString compacted(const QString& text);

// A value written without escaping, with every control character removed: another user's id or
// date text must not end a line and so add properties or alarms.
QString withoutControls(const QString& text);

// One content line folded into physical lines of at most 73 octets (a continuation line starts
// with a blank), never inside a user-perceived character; the pieces are joined by CR LF.
QString folded(const QString& line);

} // namespace icalendar

} // namespace kestrin
