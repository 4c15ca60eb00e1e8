#pragma once

#include "design/Glass.h"

#include <QPointer>

class QLabel;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class LiquidButton;
class UpcomingCalendarController;

// The "Coming up" card: the next three events that have not ended, and a button that opens the
// calendar section. It loads when first shown and after every refresh of the workspace.
class UpcomingCalendarView : public Glass {
    Q_OBJECT
public:
    explicit UpcomingCalendarView(AppStore* store, QWidget* parent = nullptr);

    UpcomingCalendarController* controller() const { return state; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPointer<AppStore> store;
    UpcomingCalendarController* state;
    LiquidButton* openButton;
    QLabel* errorLine;
    QLabel* emptyLine;
    QWidget* rows;
    QVBoxLayout* rowsLayout;

    void refresh();
};

} // namespace kestrin
