#pragma once

#include "client/Profile.h"
#include "state/AppStore.h"

#include <QWidget>

namespace kestrin {

// The "Race results" section: an athlete's official federation results and points.
class FederationView : public QWidget {
    Q_OBJECT
public:
    // `allowLink`: the athlete may link federation records to the profile.
    FederationView(AppStore* store, const Profile& profile, bool allowLink,
                   QWidget* parent = nullptr);

    // The same athlete's newer profile (after a refresh or a linked record).
    void setProfile(const Profile& profile);
};

} // namespace kestrin
