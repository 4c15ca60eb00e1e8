/*
 * Gives both hooks empty bodies, so a screen overrides only those it needs.
 */
#include "design/SectionScreen.h"

namespace kestrin {

void SectionScreen::setWorkspace(const Workspace& workspace) {
    Q_UNUSED(workspace);
}

void SectionScreen::setNavigation(const QString& section, qint64 request) {
    Q_UNUSED(section);
    Q_UNUSED(request);
}

} // namespace kestrin
