#pragma once

#include "client/Profile.h"

#include <QString>

namespace kestrin {

// One row of a team board: the athlete, the value that ranks the athlete, where it comes from and
// the link that proves it. A points row carries "FIS" or "FISI" and the list's or the race's link
// as the service sent it; a podium row the recording's source and no link.
struct TeamStanding {
    Profile member;
    double value = 0;
    QString source;
    QString url;

    const QString& id() const { return member.user_id; }
    bool operator==(const TeamStanding&) const = default;
};

} // namespace kestrin
