/*
 * Sends the personal calendar's requests on one path: a bodiless request for the whole list, and
 * the save, delete and reminder changes, each as an object whose "action" key names the change.
 * The three changes await a JSON answer through change(), which keeps only completion and
 * failures, so their callers get a plain task. Reminder minutes are sorted largest first before
 * they are sent.
 */
#include "calendar/model/CalendarRequests.h"

#include <QJsonArray>

#include <algorithm>
#include <functional>

namespace kestrin {

namespace {

const QString calendarPath = QStringLiteral("/api/calendar");

// Changes answer with any JSON document, which is read no further.
QCoro::Task<> change(QCoro::Task<QJsonValue> request) {
    co_await std::move(request);
}

} // namespace

QCoro::Task<PersonalEvents> listPersonalEvents(API& api, CancelToken token) {
    // No body is sent, which the header documents as a GET.
    return api.request<PersonalEvents>(calendarPath, std::nullopt, std::move(token));
}

QCoro::Task<> savePersonalEvent(API& api, const PersonalEvent& event, CancelToken token) {
    // The full event payload is sent; the header says the same action both creates and changes an
    // event.
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("save")},
                           {QStringLiteral("event"), event.payload()}};
    return change(api.request<QJsonValue>(calendarPath, body, std::move(token)));
}

QCoro::Task<> deletePersonalEvent(API& api, const QString& id, CancelToken token) {
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("delete")},
                           {QStringLiteral("id"), id}};
    return change(api.request<QJsonValue>(calendarPath, body, std::move(token)));
}

QCoro::Task<> setPersonalEventReminders(API& api, const QString& id, QList<qint64> minutes,
                                        CancelToken token) {
    // minutes arrives by value, so sorting it leaves the caller's list alone; duplicates are kept,
    // so [60, 1440, 60] is sent as [1440, 60, 60].
    std::sort(minutes.begin(), minutes.end(), std::greater<>());
    QJsonArray list;
    for (const auto value : minutes)
        list.append(value);
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("reminders")},
                           {QStringLiteral("id"), id},
                           {QStringLiteral("reminders"), list}};
    // The service's answer is read no further than its arrival.
    return change(api.request<QJsonValue>(calendarPath, body, std::move(token)));
}

} // namespace kestrin
