#pragma once

#include "client/Plan.h"

#include <QWidget>

class QLabel;

namespace kestrin {

class LText;

// The row of one planned session: a calendar tile, the name over "date · time · venue", and the
// discipline at the trailing edge.
class PlanRow : public QWidget {
    Q_OBJECT
public:
    explicit PlanRow(const Plan& plan, QWidget* parent = nullptr);

    // Shows `plan` in place: only the texts that differ are set again.
    void setPlan(const Plan& plan);

private:
    Plan plan;
    LText* name;
    QLabel* details;
    LText* discipline;

    void showDetails();
};

} // namespace kestrin
