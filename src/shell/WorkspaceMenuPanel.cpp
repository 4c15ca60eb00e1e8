#include "shell/WorkspaceMenuPanel.h"

#include "design/Backdrop.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/ScrollContent.h"
#include "design/Shadows.h"
#include "design/SlimScrollBar.h"
#include "platform/AccessibilitySettings.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace kestrin {

namespace {

constexpr qreal measurementTolerance = 0.5;
const ShadowStyle bubbleShadow{Palette::alpha(Palette::black, 0.16), 20, {0, 12}};

QPainterPath bubble(const QRectF& rect) {
    QPainterPath path;
    path.addRoundedRect(rect, Metrics::popoverRadius, Metrics::popoverRadius);
    return path;
}

} // namespace

WorkspaceMenuPanel::WorkspaceMenuPanel(qreal availableHeight, qreal estimatedHeight,
                                       QWidget* content, QWidget* parent)
    : QWidget(parent), available(availableHeight), estimated(estimatedHeight), inside(content),
      scroll(new QScrollArea(this)) {
    setObjectName(QStringLiteral("workspace-bubble-menu"));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Palette::ink);
    colours.setColor(QPalette::ButtonText, Palette::ink);
    setPalette(colours);

    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A slim bar inside the rounded corners.
    slimScrollBar(scroll);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the menu's rows, never to the area
    scroll->setAutoFillBackground(false);
    // The bubble shows through.
    setScrollContent(scroll, content);
    content->installEventFilter(this);

    shadow = new Backdrop(
        this,
        [](QPainter& painter, const QRectF& rect) {
            Shadows::paintRoundedRect(painter, rect, Metrics::popoverRadius, bubbleShadow);
        },
        Shadows::reach(bubbleShadow));
    connect(&AccessibilitySettings::instance(), &AccessibilitySettings::changed, this,
            qOverload<>(&QWidget::update));
    applyHeight();
}

void WorkspaceMenuPanel::setAvailableHeight(qreal height) {
    if (available == height)
        return;
    available = height;
    applyHeight();
}

void WorkspaceMenuPanel::setEstimatedHeight(qreal height) {
    if (estimated == height)
        return;
    estimated = height;
    applyHeight();
}

void WorkspaceMenuPanel::takeMeasuredHeight(qreal height) {
    if (!std::isfinite(height) || height <= 0)
        return;
    if (std::abs(height - measured) <= measurementTolerance)
        return;
    measured = height;
    applyHeight();
}

qreal WorkspaceMenuPanel::panelHeight() const {
    const qreal wanted = measured > 0 ? measured : estimated;
    return std::max<qreal>(std::min(wanted, available), 0);
}

void WorkspaceMenuPanel::applyHeight() {
    const int height = qRound(panelHeight());
    if (height == this->height())
        return;
    resize(width(), height);
    // A hidden panel gets its resize event only when shown: fit the inside now.
    fitInside();
    Q_EMIT panelHeightChanged();
}

void WorkspaceMenuPanel::measure() {
    const int width = scroll->viewport()->width();
    const qreal height = inside->hasHeightForWidth() && width > 0 ? inside->heightForWidth(width)
                                                                  : inside->sizeHint().height();
    takeMeasuredHeight(height);
}

bool WorkspaceMenuPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == inside &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize ||
         event->type() == QEvent::Show || event->type() == QEvent::Polish)) {
        measure();
    }
    return QWidget::eventFilter(watched, event);
}

void WorkspaceMenuPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitInside();
    measure();
}

void WorkspaceMenuPanel::fitInside() {
    if (scroll->geometry() == rect())
        return;
    scroll->setGeometry(rect());
    // Children stay inside the rounded bubble.
    scroll->setMask(QRegion(bubble(QRectF(rect())).toFillPolygon().toPolygon()));
}

void WorkspaceMenuPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = bubble(area);
    const bool opaque = AccessibilitySettings::instance().reduceTransparency();
    painter.fillPath(shape, Palette::alpha(Palette::popoverSurface, opaque ? 1.0 : 0.97));
    painter.setPen(QPen(Palette::alpha(Palette::glassEdge, 0.8), 1));
    painter.drawPath(shape);
}

} // namespace kestrin
