#pragma once

#include "design/SectionScreen.h"
#include "shell/WorkspaceSections.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace kestrin {

class AppStore;

// The screen of the selected section. It follows the store: a screen stays (and gets each newer
// workspace and each menu choice) while the selection keeps the same screen for the same user,
// and is built afresh otherwise. Without a workspace it shows nothing.
class WorkspaceContent : public QWidget {
    Q_OBJECT
public:
    explicit WorkspaceContent(AppStore* store, QWidget* parent = nullptr);

    // The window's navigation counter, handed to the screen with the selection.
    void setNavigationRequest(qint64 request);

    SectionScreen* screen() const { return current; }
    WorkspaceScreen screenKind() const { return kind; }

Q_SIGNALS:
    // The screen opened another athlete's profile.
    void athleteOpened();
    // Another screen took the place of the one shown (or none stands now).
    void screenReplaced();

private:
    void sync();

    QPointer<AppStore> store;
    QVBoxLayout* column;
    QPointer<SectionScreen> current;
    WorkspaceScreen kind = WorkspaceScreen::none;
    QString identity; // the user a screen with an identity belongs to
    qint64 navigationRequest = 0;
};

} // namespace kestrin
