#include "design/Sheet.h"

#include "design/Atmosphere.h"
#include "design/Palette.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kestrin {

namespace {
constexpr qreal panelRadius = 22;
constexpr int windowMargin = 12;
} // namespace

Sheet::Sheet(QWidget* host, QSize size, const QString& accessibleTitle)
    : QWidget(host->window()), panel(new QWidget(this)), panelSize(size) {
    setObjectName(QStringLiteral("sheet"));
    setAccessibleName(accessibleTitle);
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    panel->setObjectName(QStringLiteral("sheet-panel"));
    panel->setAccessibleName(accessibleTitle);
    background = new Atmosphere(panel);
    parentWidget()->installEventFilter(this);
    hide();
}

Sheet* Sheet::current(QWidget* window) {
    Sheet* found = nullptr;
    for (auto* sheet : window->window()->findChildren<Sheet*>(Qt::FindDirectChildrenOnly)) {
        if (sheet->isVisible() && !sheet->isDismissed())
            found = sheet;
    }
    return found;
}

Sheet* Sheet::enclosing(const QWidget* widget) {
    for (auto* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto* sheet = qobject_cast<Sheet*>(up))
            return sheet;
    }
    return nullptr;
}

namespace {
Sheet* fill(Sheet* sheet, QWidget* host, QWidget* content) {
    sheet->setLocale(host->locale());
    auto* layout = new QVBoxLayout(sheet->content());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    sheet->present();
    return sheet;
}
} // namespace

Sheet* Sheet::presentContent(QWidget* host, QWidget* content, int width,
                             const QString& accessibleTitle, int minimumHeight) {
    content->ensurePolished();
    int height = content->sizeHint().height();
    if (auto* layout = content->layout(); layout && layout->hasHeightForWidth())
        height = layout->totalHeightForWidth(width);
    height = qMax(height, minimumHeight);
    return fill(new Sheet(host, QSize(width, height), accessibleTitle), host, content);
}

Sheet* Sheet::presentContent(QWidget* host, QWidget* content, QSize size,
                             const QString& accessibleTitle) {
    return fill(new Sheet(host, size, accessibleTitle), host, content);
}

void Sheet::present() {
    focusBefore = QApplication::focusWidget();
    place();
    show();
    raise();
    // Focus the first control of the sheet, unless its content already chose one.
    QWidget* focused = window()->focusWidget();
    if (!focused || !panel->isAncestorOf(focused)) {
        QWidget* first = nullptr;
        for (QWidget* next = panel->nextInFocusChain(); next && panel->isAncestorOf(next);
             next = next->nextInFocusChain()) {
            if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
                next->isVisibleTo(panel)) {
                first = next;
                break;
            }
        }
        if (first)
            first->setFocus(Qt::TabFocusReason);
        else
            setFocus();
    }
    QAccessibleEvent event(this, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&event);
}

void Sheet::dismiss() {
    if (dismissedOnce)
        return;
    dismissedOnce = true;
    hide();
    QAccessibleEvent event(this, QAccessible::DialogEnd);
    QAccessible::updateAccessibility(&event);
    if (focusBefore)
        focusBefore->setFocus();
    Q_EMIT dismissed();
    deleteLater();
}

bool Sheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void Sheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && escapeDismisses) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Sheet::setPanelSize(QSize size) {
    if (size == panelSize)
        return;
    panelSize = size;
    layoutPanel();
    update();
}

void Sheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPanel();
}

void Sheet::layoutPanel() {
    const QSize available = size() - QSize(2 * windowMargin, 2 * windowMargin);
    const QSize shown = panelSize.boundedTo(available.expandedTo(QSize(1, 1)));
    panel->setGeometry(
        QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown));
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(shown)), panelRadius, panelRadius);
    panel->setMask(QRegion(path.toFillPolygon().toPolygon()));
    background->setGeometry(panel->rect());
}

void Sheet::place() {
    if (parentWidget())
        setGeometry(parentWidget()->rect());
}

void Sheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Palette::alpha(Palette::black, 0.42));
    // A soft shadow and a rim around the panel.
    const QRectF frame = QRectF(panel->geometry());
    for (int step = 6; step > 0; --step) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::alpha(Palette::black, 0.035));
        painter.drawRoundedRect(frame.adjusted(-step * 3, -step * 2, step * 3, step * 4), panelRadius + step * 3,
                                panelRadius + step * 3);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::alpha(Palette::glassEdge, 0.8), 1));
    painter.drawRoundedRect(frame.adjusted(-0.5, -0.5, 0.5, 0.5), panelRadius, panelRadius);
}

} // namespace kestrin
