#pragma once

#include "client/Plan.h"

#include <QList>
#include <QString>

namespace kestrin {

// Planned sessions that share an age-class label and a day.
struct PlanGroup {
    QString category; // the age classes of the sessions, youngest first, joined by " · "
    QString date;     // "yyyy-MM-dd" as stored
    QList<Plan> plans;

    QString id() const { return category + u'|' + date; }
    bool operator==(const PlanGroup&) const = default;
};

// The age-class label of a plan: its distinct categories by age class (other texts after the
// seven, in text order), joined by " · "; "Unspecified" without any.
QString planCategoryLabel(const Plan& plan);

// Groups by label and day: labels by the age class of their first part, then by text, each
// label's days in order; inside a group by time, name and id.
QList<PlanGroup> planGroups(const QList<Plan>& plans);

} // namespace kestrin
