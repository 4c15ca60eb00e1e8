#pragma once

#include "design/SectionScreen.h"

namespace kestrin {

class AppStore;

// The "Calendar" section: personal and team events with their reminders.
class PersonalCalendarView : public SectionScreen {
    Q_OBJECT
public:
    explicit PersonalCalendarView(AppStore* store, QWidget* parent = nullptr);
};

} // namespace kestrin
