/*
 * Draws the kit's capsule button in two layers. A Backdrop made for the button paints the shadow,
 * and while the button is disabled it paints the whole button faded as one image; paintEvent
 * paints the capsule face, symbol and label when enabled. A Spring holds the press scale: pressed
 * and released drive it, and turning on Reduce Motion resets it. Each change of its value repaints
 * both layers through refresh(). Once widgets are added to contentLayout(), they replace the drawn
 * symbol and text, and the size hint comes from the layout.
 */
#include "design/LiquidButton.h"

#include "design/Backdrop.h"
#include "design/FocusRing.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/Shadows.h"
#include "design/Spring.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "platform/AccessibilitySettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kestrin {

namespace {

// Used for the shadow's reach, its painting and its preparation off the GUI thread, so all three
// stay in step.
const ShadowStyle buttonShadow{Palette::alpha(Palette::purple, 0.13), 10, {0, 5}};

QPainterPath capsule(const QRectF& rect) {
    QPainterPath path;
    // Half the shorter side makes the ends full semicircles: a 100×40 rect gets radius 20.
    const qreal radius = qMin(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

LiquidButton::LiquidButton(const QString& text, QWidget* parent)
    : LiquidButton(text, Plain, parent) {}

LiquidButton::LiquidButton(const QString& text, Styles style, QWidget* parent)
    : TextButton(parent), prominent(style.testFlag(Prominent)), compact(style.testFlag(Compact)),
      backdrop(nullptr), press(new Spring(0.25, 0.75, this)) {
    // setUp() makes the backdrop and wires the spring before the label is set, since refresh()
    // uses the backdrop.
    setUp();
    setLabel(text);
}

LiquidButton* LiquidButton::destructive(const QString& text, QWidget* parent) {
    return destructive(text, Plain, parent);
}

LiquidButton* LiquidButton::destructive(const QString& text, Styles style, QWidget* parent) {
    // A destructive button is a normal button whose content layout holds a red label. Because the
    // layout is then non-empty, paintFace skips its own text and sizeHint follows the layout.
    auto* made = new LiquidButton(text, style, parent);
    // The capsule stays the kit's; its title is drawn by a label in the destructive red.
    auto* title = new QLabel(text, made);
    // labelChanged() finds the label again by this name to keep its text in step.
    title->setObjectName(QStringLiteral("destructive-title"));
    title->setTextFormat(Qt::PlainText);
    // Clicks pass through the label to the button underneath.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    title->setAlignment(Qt::AlignCenter);
    QPalette colours = title->palette();
    // The red is set for both active and inactive windows. The disabled colour is faded by the
    // same factor used for a disabled button.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        colours.setColor(group, QPalette::WindowText, Palette::destructive);
    // Faded as the kit fades a disabled button.
    colours.setColor(QPalette::Disabled, QPalette::WindowText,
                     Palette::alpha(Palette::destructive, Metrics::disabledOpacity));
    title->setPalette(colours);
    // Inside a button a label would draw in the button's text colour.
    title->setForegroundRole(QPalette::WindowText);
    made->contentLayout()->addWidget(title);
    return made;
}

void LiquidButton::setUp() {
    setFont(TextRoles::font(TextRole::button));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    backdrop = new Backdrop(
        this, [this](QPainter& painter, const QRectF& rect) { paintBackdrop(painter, rect); },
        Shadows::reach(buttonShadow));
    // The press scale starts at rest (1), without an animation.
    press->moveTo(1, false);
    connect(press, &Spring::valueChanged, this, [this] { refresh(); });
    // Under Reduce Motion the scale stays at 1 and is set at once. Otherwise pressing animates it
    // to 0.975 and releasing animates it back to 1.
    const auto pressedTo = [this](bool down) {
        const bool still = AccessibilitySettings::instance().reduceMotion();
        press->moveTo(down && !still ? Metrics::pressedScale : 1.0, !still);
    };
    connect(this, &QAbstractButton::pressed, this, [pressedTo] { pressedTo(true); });
    connect(this, &QAbstractButton::released, this, [pressedTo] { pressedTo(false); });
    // Turning on Reduce Motion in the middle of a press snaps the button back to full size.
    connect(&AccessibilitySettings::instance(), &AccessibilitySettings::changed, this, [this] {
        if (AccessibilitySettings::instance().reduceMotion())
            press->moveTo(1, false);
        update();
    });
}

void LiquidButton::labelChanged() {
    setAccessibleName(label());
    // A destructive button draws its title with a label of its own.
    if (auto* drawn =
            findChild<QLabel*>(QStringLiteral("destructive-title"), Qt::FindDirectChildrenOnly))
        drawn->setText(label());
    refresh();
}

void LiquidButton::liftShadowBy(int levels) {
    backdrop->liftBy(levels);
}

void LiquidButton::setSymbol(const QString& name) {
    symbolName = name;
    // The symbol adds to the width in sizeHint(), so the layout must ask again.
    updateGeometry();
    refresh();
}

void LiquidButton::setProminent(bool value) {
    prominent = value;
    refresh();
}

void LiquidButton::setCompact(bool value) {
    compact = value;
    // The margins apply only once a content layout exists. The drawn text is sized from padding()
    // directly.
    applyMargins();
    updateGeometry();
    refresh();
}

QHBoxLayout* LiquidButton::contentLayout() {
    // The layout is created only when asked for. A plain button never has one, so it draws its own
    // text.
    if (!content) {
        content = new QHBoxLayout(this);
        content->setSpacing(Metrics::buttonIconSpacing);
        applyMargins();
    }
    return content;
}

void LiquidButton::applyMargins() {
    if (content)
        content->setContentsMargins(padding());
}

QMargins LiquidButton::padding() const {
    // Plain padding is 18×12; compact padding is 12×8.
    const int x = compact ? Metrics::compactButtonPaddingX : Metrics::buttonPaddingX;
    const int y = compact ? Metrics::compactButtonPaddingY : Metrics::buttonPaddingY;
    return {x, y, x, y};
}

qreal LiquidButton::currentScale() const {
    return press->value();
}

void LiquidButton::refresh() {
    update();
    backdrop->update();
}

QSize LiquidButton::sizeHint() const {
    // The layout's width is kept at least as large as its height, so the capsule is never narrower
    // than it is tall.
    if (content && content->count() > 0)
        return content->sizeHint().expandedTo(QSize(content->sizeHint().height(), 0));
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(label());
    // Worked example: a 60-wide label with a 16-high font and a symbol gives 60 + 16 + 7 = 83.
    // With plain padding that is 83 + 36 = 119 wide and 16 + 24 = 40 high. With no label and no
    // symbol, 36 is raised to 40, giving a circle.
    if (!symbolName.isEmpty())
        width += metrics.height() + (label().isEmpty() ? 0 : Metrics::buttonIconSpacing);
    const QMargins pad = padding();
    const int height = metrics.height() + pad.top() + pad.bottom();
    return {qMax(width + pad.left() + pad.right(), height), height};
}

QSize LiquidButton::minimumSizeHint() const {
    // The minimum equals the hint, so layouts never squeeze the button below its content.
    return sizeHint();
}

void LiquidButton::paintCapsule(QPainter& painter, const QRectF& rect, bool prominent,
                                bool opaque) {
    // save() and restore() leave the caller's painter as it was, since this is also called from
    // outside.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = capsule(rect);
    // The surface is opaque under Reduce Transparency and at 88% otherwise.
    painter.fillPath(shape,
                     opaque ? Palette::fieldSurface : Palette::alpha(Palette::fieldSurface, 0.88));
    if (prominent) {
        QLinearGradient accent(rect.topLeft(), rect.bottomRight());
        accent.setColorAt(0, Palette::alpha(Palette::purple, 0.08));
        accent.setColorAt(1, Palette::alpha(Palette::purple, 0.03));
        painter.fillPath(shape, accent);
        QLinearGradient sheen(rect.topLeft(), rect.bottomRight());
        sheen.setColorAt(0, Palette::alpha(Palette::white, 0.04));
        sheen.setColorAt(0.5, Qt::transparent);
        sheen.setColorAt(1, Palette::alpha(Palette::white, 0.02));
        painter.fillPath(shape, sheen);
    }
    // Insetting by half the pen width keeps the whole stroke inside `rect`, so it is not cut at
    // the edge.
    const qreal inset = Metrics::hairline / 2;
    painter.setPen(QPen(Palette::alpha(Palette::ink, 0.24), Metrics::hairline));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(capsule(rect.adjusted(inset, inset, -inset, -inset)));
    painter.restore();
}

void LiquidButton::paintBackdrop(QPainter& painter, const QRectF& rect) {
    if (isEnabled()) {
        // The shadow shrinks with the button.
        painter.translate(rect.center());
        painter.scale(press->value(), press->value());
        painter.translate(-rect.center());
        Shadows::paintRoundedRect(painter, rect, rect.height() / 2, buttonShadow);
        return;
    }
    // Disabled, the whole button (shadow and accent layers included) fades as one layer, so
    // it is drawn here with its shadow rather than by paintEvent.
    const QRect area = rect.marginsAdded(Shadows::reach(buttonShadow)).toAlignedRect();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    QImage layer(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        // The first translation maps `area` to the image's origin. The second one places the face,
        // which paintFace draws in widget coordinates from rect(), at `rect`.
        layerPainter.translate(-area.topLeft());
        Shadows::paintRoundedRect(layerPainter, rect, rect.height() / 2, buttonShadow);
        layerPainter.translate(rect.topLeft());
        paintFace(layerPainter);
    }
    // Multiplying by the current opacity combines this fade with any opacity the painter already
    // has.
    painter.setOpacity(painter.opacity() * Metrics::disabledOpacity);
    painter.drawImage(area.topLeft(), layer);
}

void LiquidButton::resizeEvent(QResizeEvent* event) {
    // Before it is first shown, its shadow is made off the GUI thread while the rest of the
    // window is laid out; once shown, a paint follows the resize at once.
    if (!isVisible())
        Shadows::prepareRoundedRect(size(), height() / 2.0, buttonShadow, devicePixelRatioF());
    TextButton::resizeEvent(event);
}

void LiquidButton::paintEvent(QPaintEvent*) {
    // A disabled button is drawn whole with its backdrop.
    if (!isEnabled())
        return;
    QPainter painter(this);
    paintFace(painter);
}

void LiquidButton::paintFace(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scale = press->value();
    // At rest, the scale transform is skipped.
    if (!qFuzzyCompare(scale, 1.0)) {
        painter.translate(rect().center());
        painter.scale(scale, scale);
        painter.translate(-rect().center());
    }
    const QRectF area(rect());
    paintCapsule(painter, area, prominent, AccessibilitySettings::instance().reduceTransparency());
    FocusRing::paint(painter, capsule(area.adjusted(1.5, 1.5, -1.5, -1.5)), this);
    if (content && content->count() > 0)
        return;
    const QFontMetrics metrics(font());
    const int side = metrics.height();
    const bool hasSymbol = !symbolName.isEmpty();
    const int textWidth = metrics.horizontalAdvance(label());
    // The symbol and text are centred as one block. For example, 60 + 16 + 7 = 83 wide in a
    // 119-wide button starts at x = 59.5 − 41.5 = 18.
    const int total =
        textWidth + (hasSymbol ? side + (label().isEmpty() ? 0 : Metrics::buttonIconSpacing) : 0);
    qreal x = area.center().x() - total / 2.0;
    if (hasSymbol) {
        const QRectF iconRect(x, area.center().y() - side / 2.0, side, side);
        painter.drawPixmap(iconRect.toRect(),
                           SymbolIcon::pixmap(symbolName, Palette::ink, side, devicePixelRatioF()));
        x += side + Metrics::buttonIconSpacing;
    }
    painter.setPen(Palette::ink);
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     label());
}

void LiquidButton::changeEvent(QEvent* event) {
    // Enabling or disabling moves the face between paintEvent and the backdrop, so both layers
    // must repaint.
    if (event->type() == QEvent::EnabledChange)
        refresh();
    TextButton::changeEvent(event);
}

} // namespace kestrin
