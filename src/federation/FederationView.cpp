#include "federation/FederationView.h"

#include "design/SectionPlaceholder.h"

#include <QVBoxLayout>

namespace kestrin {

FederationView::FederationView(AppStore* store, const Profile& profile, bool allowLink,
                               QWidget* parent)
    : SectionScreen(parent) {
    Q_UNUSED(store);
    Q_UNUSED(profile);
    Q_UNUSED(allowLink);
    setObjectName(QStringLiteral("FederationView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SectionPlaceholder(QStringLiteral("Race results"), this));
}

void FederationView::setProfile(const Profile& profile) {
    Q_UNUSED(profile);
}

void FederationView::setWorkspace(const Workspace& workspace) {
    if (workspace.profile)
        setProfile(*workspace.profile);
}

} // namespace kestrin
