#pragma once

#include "client/Profile.h"
#include "design/SectionScreen.h"

namespace kestrin {

class AppStore;

// The "Race results" section: an athlete's official federation results and points.
class FederationView : public SectionScreen {
    Q_OBJECT
public:
    // `allowLink`: the athlete may link federation records to the profile.
    FederationView(AppStore* store, const Profile& profile, bool allowLink,
                   QWidget* parent = nullptr);

    // The same athlete's newer profile (after a refresh or a linked record).
    void setProfile(const Profile& profile);
    // A newer workspace of the signed-in athlete brings the newer profile.
    void setWorkspace(const Workspace& workspace) override;
};

} // namespace kestrin
