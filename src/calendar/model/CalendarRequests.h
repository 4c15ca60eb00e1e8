#pragma once

#include "calendar/model/PersonalEvent.h"
#include "client/API.h"
#include "platform/CancelToken.h"

#include <QCoro/QCoroTask>

namespace kestrin {

// The exchange on "/api/calendar". Failures are the client's own (APIError, cancellation).
// The client must outlive the returned task.

// The whole list (GET).
QCoro::Task<PersonalEvents> listPersonalEvents(API& api, CancelToken token = {});

// Creates or changes one event: {"action": "save", "event": its payload}.
QCoro::Task<> savePersonalEvent(API& api, const PersonalEvent& event, CancelToken token = {});

// {"action": "delete", "id": id}.
QCoro::Task<> deletePersonalEvent(API& api, const QString& id, CancelToken token = {});

// The signed-in user's own reminders of one event, sent largest first:
// {"action": "reminders", "id": id, "reminders": minutes}.
QCoro::Task<> setPersonalEventReminders(API& api, const QString& id, QList<qint64> minutes,
                                        CancelToken token = {});

} // namespace kestrin
