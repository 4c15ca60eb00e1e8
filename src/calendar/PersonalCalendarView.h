#pragma once

#include "state/AppStore.h"

#include <QWidget>

namespace kestrin {

// The "Calendar" section: personal and team events with their reminders.
class PersonalCalendarView : public QWidget {
    Q_OBJECT
public:
    explicit PersonalCalendarView(AppStore* store, QWidget* parent = nullptr);
};

} // namespace kestrin
