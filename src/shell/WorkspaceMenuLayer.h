#pragma once

#include "shell/WorkspaceMenuPlacement.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace kestrin {

class AppStore;
class WorkspaceMenu;
class WorkspaceMenuPanel;

// The layer over the whole workspace window that holds the open navigation menu: an invisible
// backdrop that closes the menu on a click outside it or on Escape, and the menu's bubble
// placed under the menu button. It fades in and out (not under Reduce Motion). Return on a row or
// a button of the menu chooses it, as Space does.
class WorkspaceMenuLayer : public QWidget {
    Q_OBJECT
public:
    // `anchor` is the menu button; without it the layer shows nothing.
    WorkspaceMenuLayer(AppStore* store, QWidget* anchor, QWidget* parent);

    void setOpen(bool open);
    bool isOpen() const { return open; }

    // A section was chosen in the menu, which gave the keyboard back to its button as it closed:
    // the keyboard goes on into the section, to the first control of the first of `parts` (the
    // region the choice brought to the top, then the section's screen) that holds one where Tab
    // stops now, as the page went there. Nothing moves when the keyboard left the button
    // meanwhile (a sheet, a click elsewhere) or the section holds no such control.
    void enterSection(const QList<QWidget*>& parts);

    WorkspaceMenuPanel* panel() const { return bubble; }
    WorkspaceMenu* menu() const { return content; }
    QAbstractButton* backdrop() const { return scrim; }
    WorkspaceMenuPlacement placement() const { return placed; }

Q_SIGNALS:
    // A click outside the menu or Escape.
    void dismissRequested();
    void sectionChosen(const QString& title);
    void refreshChosen();
    void logoutChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void place();
    void fade(qreal to);
    void finishClosing();

    QPointer<AppStore> store;
    QPointer<QWidget> anchor;
    bool open = false;
    QAbstractButton* scrim;
    WorkspaceMenu* content = nullptr;
    WorkspaceMenuPanel* bubble = nullptr;
    WorkspaceMenuPlacement placed;
    QGraphicsOpacityEffect* opacity = nullptr;
    QPropertyAnimation* fading;
};

} // namespace kestrin
