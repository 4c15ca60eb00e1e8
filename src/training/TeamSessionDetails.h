#pragma once

#include "client/Plan.h"

#include <QWidget>

class QLabel;

namespace kestrin {

// The details of one planned session, read-only: its age classes, how many athletes are assigned
// and confirmed, its course and its training period.
class TeamSessionDetails : public QWidget {
    Q_OBJECT
public:
    explicit TeamSessionDetails(const Plan& plan, QWidget* parent = nullptr);

    // Shows `plan` in place.
    void setPlan(const Plan& plan);

    // The lines shown, in order (the course and period lines only when present).
    QStringList lines() const;

    static qint64 assignedCount(const Plan& plan);
    static qint64 confirmedCount(const Plan& plan);

protected:
    void changeEvent(QEvent* event) override;

private:
    Plan plan;
    QLabel* categoriesLine;
    QLabel* countsLine;
    QLabel* courseLine;
    QLabel* blockLine;

    void refresh();
};

} // namespace kestrin
