#include "shell/WorkspaceView.h"

#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/ScrollContent.h"
#include "design/SlimScrollBar.h"
#include "design/TextRole.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Sleep.h"
#include "shell/WorkspaceContent.h"
#include "shell/WorkspaceHeader.h"
#include "shell/WorkspaceMenuLayer.h"
#include "shell/WorkspaceSections.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrin {

namespace {

constexpr int columnMaxWidth = 1200;
constexpr int scrollMs = 200;

// Refreshes, then starts the wait for the next refresh if the view is still there.
QCoro::Task<> refreshThenWait(QPointer<AppStore> store, QPointer<QTimer> tick) {
    AppStore* const target = store;
    co_await target->refresh();
    if (tick)
        tick->start();
}

} // namespace

WorkspaceView::WorkspaceView(AppStore* store, QWidget* parent,
                             std::chrono::milliseconds refreshInterval)
    : QWidget(parent), store(store), top(new WorkspaceHeader(store, this)),
      scroll(new QScrollArea(this)), status(new Notice), loading(new QWidget),
      sectionScreen(new WorkspaceContent(store)), tick(new QTimer(this)),
      expiryTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("WorkspaceView"));
    tick->setSingleShot(true);
    tick->setTimerType(Qt::PreciseTimer);
    tick->setInterval(
        int(std::clamp<qint64>(refreshInterval.count(), 1, std::numeric_limits<int>::max())));
    connect(tick, &QTimer::timeout, this, &WorkspaceView::refreshWhenActive);
    expiryTimer->setSingleShot(true);
    expiryTimer->setTimerType(Qt::PreciseTimer);
    connect(expiryTimer, &QTimer::timeout, this, &WorkspaceView::checkVisibilityExpiry);

    // The content column: at most 1200 pt wide, centred, its content at the leading edge.
    auto* canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("workspace-canvas"));
    auto* centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->setSpacing(0);
    auto* column = new QWidget(canvas);
    column->setMaximumWidth(columnMaxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centring->addStretch(0);
    centring->addWidget(column, 1);
    centring->addStretch(0);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(Metrics::frameSpacing, Metrics::frameSpacing,
                                     Metrics::frameSpacing, Metrics::frameSpacing);
    columnLayout->setSpacing(Metrics::pageSpacing);
    status->setObjectName(QStringLiteral("workspace-status"));
    columnLayout->addWidget(status);

    loading->setObjectName(QStringLiteral("workspace-loading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->setSpacing(Metrics::pageSpacing);
    auto* opening = styled(new LText("Opening your workspace…", loading), TextRole::title);
    // "Retry" is shown as written in every language.
    auto* retry = new LiquidButton(QStringLiteral("Retry"), loading);
    retry->setObjectName(QStringLiteral("workspace-retry"));
    loadingLayout->addWidget(opening);
    loadingLayout->addWidget(retry, 0, Qt::AlignLeft);
    columnLayout->addWidget(loading);
    columnLayout->addWidget(sectionScreen);
    columnLayout->addStretch(1);

    scroll->setObjectName(QStringLiteral("workspace-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Tab goes to the controls, never to the area; the keys that scroll reach it from them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    slimScrollBar(scroll, 0);
    scroll->setAutoFillBackground(false);
    // The window's background shows through.
    setScrollContent(scroll, canvas);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(top);
    frame->addWidget(scroll, 1);

    layer = new WorkspaceMenuLayer(store, top->menuButton(), this);

    connect(top->menuButton(), &QAbstractButton::clicked, this,
            [this] { setRailExpanded(!expanded); });
    connect(top->accountButton(), &QAbstractButton::clicked, this, [this] {
        if (this->store)
            this->store->setSelection(QStringLiteral("Account"));
    });
    connect(retry, &QAbstractButton::clicked, this, [this] {
        if (this->store)
            this->store->refresh();
    });
    connect(layer, &WorkspaceMenuLayer::dismissRequested, this, [this] { setRailExpanded(false); });
    connect(layer, &WorkspaceMenuLayer::sectionChosen, this, &WorkspaceView::chooseSection);
    connect(layer, &WorkspaceMenuLayer::refreshChosen, this, [this] {
        setRailExpanded(false);
        if (this->store)
            this->store->refresh();
    });
    connect(layer, &WorkspaceMenuLayer::logoutChosen, this, [this] {
        setRailExpanded(false);
        if (this->store)
            this->store->logout();
    });
    // Another section's screen opens at its top, not where the one before was scrolled.
    connect(sectionScreen, &WorkspaceContent::screenReplaced, this, [this] { scrollTo(0, false); });
    connect(sectionScreen, &WorkspaceContent::athleteOpened, this, [this] {
        QTimer::singleShot(0, this,
                           [this] { scrollToRegion(QStringLiteral("team-overview"), false); });
    });

    if (store) {
        connect(store, &AppStore::messageChanged, this, &WorkspaceView::showStatus);
        connect(store, &AppStore::workspaceChanged, this, &WorkspaceView::showLoading);
        connect(store, &AppStore::workspaceChanged, this, &WorkspaceView::watchVisibilityExpiry);
    }
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &WorkspaceView::showStatus);
    showStatus();
    showLoading();
}

WorkspaceView::~WorkspaceView() = default;

bool WorkspaceView::isSceneActive() const {
    return isVisible() && isActiveWindow();
}

void WorkspaceView::setRailExpanded(bool value) {
    if (expanded == value)
        return;
    expanded = value;
    top->setMenuOpen(expanded);
    layer->setOpen(expanded);
}

void WorkspaceView::chooseSection(const QString& title) {
    if (store)
        store->setSelection(title);
    ++requests;
    sectionScreen->setNavigationRequest(requests);
    setRailExpanded(false);
    // Once the new section's screen is in place, bring its region to the top and the keyboard
    // into it (into the screen where it has no region), as the page goes there.
    const QString target = WorkspaceSections::scrollTarget(store ? store->selection() : title);
    QTimer::singleShot(0, this, [this, target] {
        scrollToRegion(target, true);
        layer->enterSection({region(target), sectionScreen->screen()});
    });
}

QWidget* WorkspaceView::region(const QString& identifier) const {
    QWidget* canvas = scroll->widget();
    for (auto* candidate : canvas->findChildren<QWidget*>(identifier)) {
        if (candidate->isVisibleTo(canvas))
            return candidate;
    }
    return nullptr;
}

// A region of the section's screen comes to the top; a screen without that region shows its top.
void WorkspaceView::scrollToRegion(const QString& identifier, bool animated) {
    QWidget* canvas = scroll->widget();
    QWidget* found = region(identifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    scrollTo(found ? found->mapTo(canvas, QPoint(0, 0)).y() : 0, animated);
}

void WorkspaceView::scrollTo(int y, bool animated) {
    // A scroll still under way for an earlier choice ends here.
    if (motion)
        motion->stop();
    QScrollBar* bar = scroll->verticalScrollBar();
    const int to = std::clamp(y, bar->minimum(), bar->maximum());
    if (!animated || AccessibilitySettings::instance().reduceMotion()) {
        bar->setValue(to);
        return;
    }
    motion = new QPropertyAnimation(bar, "value", bar);
    motion->setDuration(scrollMs);
    motion->setEasingCurve(QEasingCurve::InOutQuad);
    motion->setEndValue(to);
    motion->start(QAbstractAnimation::DeleteWhenStopped);
}

void WorkspaceView::showStatus() {
    const QString message = store ? store->message() : QString();
    status->setVisible(!message.isEmpty());
    status->setText(L(message));
}

void WorkspaceView::showLoading() {
    const bool missing = !store || !store->workspace();
    loading->setVisible(missing);
    sectionScreen->setVisible(!missing);
}

void WorkspaceView::refreshWhenActive() {
    if (!store)
        return;
    if (!isSceneActive()) {
        tick->start();
        return;
    }
    refreshThenWait(store, tick);
}

void WorkspaceView::watchVisibilityExpiry() {
    if (!started || !store)
        return;
    const auto& workspace = store->workspace();
    const std::optional<double> key = workspace ? workspace->visibilityRefreshAt : std::nullopt;
    if (expiryWatched && key == expiryKey)
        return;
    expiryWatched = true;
    expiryKey = key;
    expiryTimer->stop();
    expiresAt.reset();
    if (!key || (workspace->profile && workspace->profile->requested_role != Role::athlete))
        return;
    expiresAt = key;
    checkVisibilityExpiry();
}

// Waits until the permission to see teammates runs out, then removes their data from the
// workspace on screen at once and asks the service for the rest. The wall clock is read again
// after every wait (it may jump, and a far end is longer than one timer waits).
void WorkspaceView::checkVisibilityExpiry() {
    if (!store || !expiresAt)
        return;
    const double end = *expiresAt;
    const double left = end - nowInMilliseconds();
    if (left > 0) {
        // Rounded up, so that the wall clock has reached the end when the wait is over.
        expiryTimer->start(int(std::clamp(std::ceil(left), 1.0, double(sleepChunkMilliseconds))));
        return;
    }
    expiresAt.reset();
    // The grant has ended: no new test of the time.
    store->restrictVisibility(std::max(nowInMilliseconds(), end));
    store->refresh();
}

void WorkspaceView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (store && !store->workspace())
        store->refresh();
    if (started)
        return;
    started = true;
    wasActive = isActiveWindow();
    tick->start();
    watchVisibilityExpiry();
}

void WorkspaceView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !started)
        return;
    const bool active = isActiveWindow();
    if (active && !wasActive && store)
        store->refresh();
    wasActive = active;
}

void WorkspaceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layer->setGeometry(rect());
}

} // namespace kestrin
