#pragma once

#include "StandIn.h"

#include <QByteArray>

namespace kestrin::test {

// Whether a request changes what the service keeps (a workspace change, a calendar event, the
// questionnaire, the language): any method but a read, outside the account's own credentials
// (signing in and out, the password, the export, the deletion) and a preview, which stores
// nothing.
bool isWrite(const RecordedRequest& request);

// A write told from another: its method, its path and the action its body names. A second
// request of the same signature is the same change sent again.
QByteArray signatureOf(const RecordedRequest& request);

// The resource a path belongs to: "/api/calendar" for "/api/calendar/import".
QByteArray resourceOf(const QByteArray& path);

// A write's failure (the change not stored) and a load's (the service busy for a moment).
Reply serverError();
Reply unavailable();

} // namespace kestrin::test
