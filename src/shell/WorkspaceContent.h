#pragma once

#include "shell/WorkspaceSections.h"
#include "state/AppStore.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace kestrin {

// The screen of the selected section. It follows the store: a screen stays (and gets each newer
// workspace) while the selection keeps the same screen for the same user, and is built afresh
// otherwise. Without a workspace it shows nothing.
class WorkspaceContent : public QWidget {
    Q_OBJECT
public:
    explicit WorkspaceContent(AppStore* store, QWidget* parent = nullptr);

    // The window's navigation counter, handed to the team dashboard.
    void setNavigationRequest(qint64 request);

    QWidget* screen() const { return current; }
    WorkspaceScreen screenKind() const { return kind; }

Q_SIGNALS:
    // The team dashboard opened another athlete's profile.
    void athleteOpened();

private:
    void sync();
    QWidget* build(WorkspaceScreen screen, const Workspace& workspace);
    void update(const Workspace& workspace);

    QPointer<AppStore> store;
    QVBoxLayout* column;
    QPointer<QWidget> current;
    WorkspaceScreen kind = WorkspaceScreen::none;
    QString identity; // the user a screen with an identity belongs to
    qint64 navigationRequest = 0;
};

} // namespace kestrin
