#pragma once

#include "calendar/model/PersonalEvent.h"
#include "platform/CancelToken.h"
#include "state/PersonalReminderCenter.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>
#include <memory>

namespace kestrin {

// Every reminder notification's identifier begins with this; no other notification does.
inline const QString reminderIdentifierPrefix = QStringLiteral("lirmane-event-");
// The most reminders one run leaves pending.
inline constexpr int maxScheduledReminders = 64;

// Replaces the application's pending reminder notifications with the 64 earliest reminders of
// `events` still ahead, identified "lirmane-event-<run id>-<index>" in date order. Without
// `center` the system center is used. The run stops with CancellationError at the first
// checkpoint where `token` is cancelled or `isCurrent` answers false (an empty function counts
// as true), removing what it added itself; a failing add removes the run's additions and its
// error is passed on. Without authorisation nothing changes. Main thread only.
QCoro::Task<> schedulePersonalReminders(QList<PersonalEvent> events,
                                        std::shared_ptr<PersonalReminderCenter> center,
                                        std::function<bool()> isCurrent, CancelToken token = {});

} // namespace kestrin
