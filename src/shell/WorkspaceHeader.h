#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace kestrin {

class ActivityIndicator;
class AppStore;
class HeaderCapsule;

// The workspace window's header row: the wordmark, the menu button, an activity indicator
// while the store works, and the account button with the user's photo.
class WorkspaceHeader : public QWidget {
    Q_OBJECT
public:
    explicit WorkspaceHeader(AppStore* store, QWidget* parent = nullptr);

    QAbstractButton* menuButton() const;
    QAbstractButton* accountButton() const;
    ActivityIndicator* activity() const { return indicator; }

    // The menu button shows "xmark" while the menu is open, else "line.3.horizontal".
    void setMenuOpen(bool open);
    QString menuIcon() const { return menuSymbol; }
    // Whether the account button shows the photo (else the person symbol).
    bool showsPortrait() const { return portraitShown; }

private:
    void translate();
    void updateActivity();
    void updatePortrait();

    QPointer<AppStore> store;
    HeaderCapsule* menu;
    QLabel* menuGlyph;
    QLabel* menuTitle;
    ActivityIndicator* indicator;
    HeaderCapsule* account;
    QLabel* avatar;
    QString menuSymbol;
    bool portraitShown = false;
};

} // namespace kestrin
