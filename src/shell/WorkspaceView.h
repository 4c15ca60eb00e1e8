#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

class QAbstractButton;
class QPropertyAnimation;
class QScrollArea;
class QTimer;

namespace kestrin {

class AppStore;
class LText;
class Notice;
class WorkspaceContent;
class WorkspaceHeader;
class WorkspaceMenuLayer;

// The workspace window: the header, the status line, the loading state or the selected
// section's screen in a scrolling column, and the navigation menu over everything.
//
// It keeps the workspace fresh while it is on screen: a refresh when it appears without a
// workspace, one whenever the window becomes active, one every `refreshInterval` while the
// window is active (the first one interval after it appeared; the next one interval after the
// last ended), and for athletes one when a permission to see teammates runs out, after removing
// the teammates' data at once. It waits on timers of its own, which go with it.
class WorkspaceView : public QWidget {
    Q_OBJECT
public:
    explicit WorkspaceView(AppStore* store, QWidget* parent = nullptr,
                           std::chrono::milliseconds refreshInterval = std::chrono::seconds(30));
    ~WorkspaceView() override;

    // The navigation menu is open.
    bool railExpanded() const { return expanded; }
    void setRailExpanded(bool expanded);

    // Counts the sections chosen in the menu; each change scrolls to the section's region, or to
    // the top of a screen that has none.
    qint64 navigationRequest() const { return requests; }

    // Whether the window is the active one (refreshes of the loop run only then).
    bool isSceneActive() const;

    WorkspaceHeader* header() const { return top; }
    WorkspaceContent* content() const { return sectionScreen; }
    WorkspaceMenuLayer* menuLayer() const { return layer; }
    QScrollArea* scrollArea() const { return scroll; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void chooseSection(const QString& title);
    // The shown region of the section's screen of that object name, if any.
    QWidget* region(const QString& identifier) const;
    void scrollToRegion(const QString& identifier, bool animated);
    void scrollTo(int y, bool animated);
    void refreshWhenActive();
    void watchVisibilityExpiry();
    void checkVisibilityExpiry();
    void showStatus();
    void showLoading();

    QPointer<AppStore> store;
    bool expanded = false;
    qint64 requests = 0;

    WorkspaceHeader* top;
    QScrollArea* scroll;
    Notice* status;
    QWidget* loading;
    WorkspaceContent* sectionScreen;
    WorkspaceMenuLayer* layer;
    QPointer<QPropertyAnimation> motion; // the scroll to a chosen section's region

    QTimer* tick;        // the wait before the next periodic refresh
    QTimer* expiryTimer; // the wait for the end of the permission to see teammates
    bool expiryWatched = false;
    std::optional<double> expiryKey;
    std::optional<double> expiresAt; // the end waited for (wall clock, ms since 1970)
    bool started = false;
    bool wasActive = false;
};

} // namespace kestrin
