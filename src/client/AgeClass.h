#pragma once

#include "client/Profile.h"

#include <QString>

#include <optional>

// The age classes by age, shared by the team rules and the choice of federation.
namespace kestrin {

// The age reached in the calendar year in which a season ends, seasonEnd − birthYear, held at the
// 64-bit limits: a birth year from the service may be any integer, and a wrapped difference would
// land in another class.
qint64 seasonAge(qint64 seasonEnd, qint64 birthYear);

// The class of an age: 8 or less "Super Baby", 9–10 "Baby", 11–12 "Cuccioli", 13–14 "Ragazzi",
// 15–16 "Allievi", 17–21 "Giovani", 22 or more "Senior".
QString ageClass(qint64 age);

// The birth year of a profile: `birth_year`, else the first four characters of `birth_date` read
// as a decimal integer (an optional sign, ASCII digits); none when neither gives one.
std::optional<qint64> birthYear(const Profile& profile);

} // namespace kestrin
