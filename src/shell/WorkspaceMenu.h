#pragma once

#include "shell/WorkspaceSections.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace kestrin {

class AppStore;
class LiquidButton;
class WorkspaceMenuRow;

// The navigation menu's content: one row per section the user sees, then "Refresh workspace"
// and "Log out". It follows the store while it is open; its owner carries out the choices.
class WorkspaceMenu : public QWidget {
    Q_OBJECT
public:
    explicit WorkspaceMenu(AppStore* store, QWidget* parent = nullptr);

    // The rows' section titles, in order.
    QStringList rowTitles() const;
    // The controls in the order Tab takes them: the rows, then the two buttons.
    QList<QWidget*> controls() const;

    // 52 pt per row and 115 pt for the rest: the height used until the menu has been measured.
    static qreal estimatedHeight(int rows) { return 52.0 * rows + 115.0; }

Q_SIGNALS:
    void sectionChosen(const QString& title);
    void refreshChosen();
    void logoutChosen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void rebuildRows(const QList<WorkspaceSection>& sections);
    void updateButtons();

    QPointer<AppStore> store;
    // Made before the buttons: the rows come first in the tree, as they read.
    QWidget* rowsHost;
    QVBoxLayout* rowsColumn;
    QList<WorkspaceMenuRow*> rows;
    QList<WorkspaceSection> shown;
    LiquidButton* refreshButton;
    LiquidButton* logoutButton;
};

} // namespace kestrin
