#pragma once

#include "client/Workspace.h"

#include <QString>
#include <QWidget>

namespace kestrin {

// A screen that fills the workspace window's content column for a section. The window builds it
// for the section that is chosen and keeps it while the choice keeps the same screen (and, for a
// screen that belongs to one user, the same user); meanwhile it hands the screen every newer
// workspace and every choice made in the navigation menu.
class SectionScreen : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // A newer snapshot of the workspace: the screen shows it and keeps what the user is doing.
    virtual void setWorkspace(const Workspace& workspace);
    // The section chosen now and the menu's counter, which grows with every choice, also with a
    // choice of the section already shown.
    virtual void setNavigation(const QString& section, qint64 request);

Q_SIGNALS:
    // The screen opened another athlete's profile: the window brings its top into view.
    void athleteOpened();
};

} // namespace kestrin
