#pragma once

#include "calendar/model/PersonalEvent.h"
#include "design/FormSheet.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>

#include <functional>

namespace kestrin {

class AppStore;
class CalendarReminderRows;
class Sheet;

// The sheet "My reminders": the reminders of one event that only the signed-in user gets.
// Values it does not offer stay chosen and are sent again. It saves, awaits the opener's `saved`
// action and closes; when the save fails it stays open with the same choices and shows why.
class PersonalReminderEditor : public FormSheet {
    Q_OBJECT
public:
    using Saved = std::function<QCoro::Task<>()>;

    PersonalReminderEditor(AppStore* store, PersonalEvent event, Saved saved,
                           QWidget* parent = nullptr);

    // Shows an editor in a sheet 480 points wide over `host`'s window.
    static Sheet* present(QWidget* host, AppStore* store, PersonalEvent event, Saved saved);

    const QSet<qint64>& choices() const;
    QString error() const { return message(); }
    // Sends the choices, largest first.
    void save();

private:
    QPointer<AppStore> store;
    PersonalEvent event;
    Saved saved;

    CalendarReminderRows* rows;

    void retranslate();
};

} // namespace kestrin
