#include "shell/WorkspaceView.h"

#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/TextRole.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Clock.h"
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

namespace kestrin {

namespace {

constexpr int columnPadding = 32;
constexpr int contentSpacing = 24;
constexpr int columnMaxWidth = 1200;
constexpr int scrollMs = 200;
// An expiry time beyond any real one (even an infinite one) is waited for this long at most.
constexpr double longestExpiryWaitMs = 100.0 * 365 * 24 * 3600 * 1000;

QCoro::Task<> refreshPeriodically(QPointer<WorkspaceView> view, QPointer<AppStore> store,
                                  std::chrono::milliseconds interval, CancelToken token) {
    const std::chrono::nanoseconds wait = interval;
    while (!token.isCancelled()) {
        try {
            co_await sleepFor(wait, token);
        } catch (const CancellationError&) {
        }
        if (token.isCancelled() || !view || !store)
            co_return;
        if (view->isSceneActive()) {
            AppStore* const target = store;
            co_await target->refresh();
        }
    }
}

// Waits until the permission to see teammates runs out, removes their data from the workspace
// on screen at once and asks the service for the rest.
QCoro::Task<> expireVisibility(QPointer<AppStore> store, CancelToken token) {
    if (!store)
        co_return;
    const auto& workspace = store->workspace();
    if (!workspace || !workspace->visibilityRefreshAt)
        co_return;
    if (workspace->profile && workspace->profile->requested_role != Role::athlete)
        co_return;
    const double refreshAt = *workspace->visibilityRefreshAt;
    const double left = refreshAt - nowInMilliseconds();
    const double waitMs = left > 0 ? std::min(left, longestExpiryWaitMs) : 0;
    // Rounded up, so that the wall clock has reached the expiry when the sleep ends.
    const QDateTime deadline = Clock::now().addMSecs(qint64(std::ceil(waitMs)));
    try {
        co_await sleepUntilWall(deadline, token);
    } catch (const CancellationError&) {
    }
    if (token.isCancelled() || !store)
        co_return;
    // The grant has ended: no new test of the time.
    store->restrictVisibility(std::max(nowInMilliseconds(), refreshAt));
    AppStore* const target = store;
    co_await target->refresh();
}

} // namespace

WorkspaceView::WorkspaceView(AppStore* store, QWidget* parent,
                             std::chrono::milliseconds refreshInterval)
    : QWidget(parent), store(store), interval(refreshInterval),
      top(new WorkspaceHeader(store, this)), scroll(new QScrollArea(this)), status(new Notice),
      loading(new QWidget), sectionScreen(new WorkspaceContent(store)), expiry(lifetime.child()) {
    setObjectName(QStringLiteral("WorkspaceView"));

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
    columnLayout->setContentsMargins(columnPadding, columnPadding, columnPadding, columnPadding);
    columnLayout->setSpacing(contentSpacing);
    status->setObjectName(QStringLiteral("workspace-status"));
    columnLayout->addWidget(status);

    loading->setObjectName(QStringLiteral("workspace-loading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->setSpacing(contentSpacing);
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
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(canvas);
    // The window's background shows through (setWidget turns the fill on).
    canvas->setAutoFillBackground(false);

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

WorkspaceView::~WorkspaceView() {
    lifetime.cancel();
}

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
    // Once the new section's screen is in place, bring its region to the top.
    const QString target = WorkspaceSections::scrollTarget(store ? store->selection() : title);
    QTimer::singleShot(0, this, [this, target] { scrollToRegion(target, true); });
}

void WorkspaceView::scrollToRegion(const QString& identifier, bool animated) {
    QWidget* canvas = scroll->widget();
    QWidget* region = nullptr;
    for (auto* candidate : canvas->findChildren<QWidget*>(identifier)) {
        if (candidate->isVisibleTo(canvas)) {
            region = candidate;
            break;
        }
    }
    if (!region)
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar* bar = scroll->verticalScrollBar();
    const int to =
        std::clamp(region->mapTo(canvas, QPoint(0, 0)).y(), bar->minimum(), bar->maximum());
    if (!animated || AccessibilitySettings::instance().reduceMotion()) {
        bar->setValue(to);
        return;
    }
    auto* motion = new QPropertyAnimation(bar, "value", bar);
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

void WorkspaceView::watchVisibilityExpiry() {
    if (!started || !store)
        return;
    const auto& workspace = store->workspace();
    const std::optional<double> key = workspace ? workspace->visibilityRefreshAt : std::nullopt;
    if (key == expiryKey && !expiry.isCancelled())
        return;
    expiryKey = key;
    expiry.cancel();
    expiry = lifetime.child();
    expireVisibility(store, expiry);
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
    refreshPeriodically(this, store, interval, lifetime);
    expiry.cancel();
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
