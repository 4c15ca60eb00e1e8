/*
 * Paints a name as a text-only button and sizes it in one of two modes. On a single line, the
 * height is fixed and the width is the name's cached advance plus 2. When wrapped, heightForWidth
 * follows the word-wrapped text. setName() and font changes mark the cached advance stale, and
 * setName() and setWrapped() ask the layout again.
 */
#include "design/NameButton.h"

#include "design/FocusRing.h"
#include "design/Palette.h"
#include "design/TextRole.h"

#include <QEvent>
#include <QPainter>

namespace kestrin {

namespace {
// Below a single line: room for the focus ring's underline.
constexpr int nameUnderlineRoom = 2;
} // namespace

NameButton::NameButton(const QString& name, QWidget* parent) : TextButton(parent) {
    setFont(TextRoles::font(TextRole::heading));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setName(name);
}

void NameButton::setName(const QString& name) {
    // While label() is null, the constructor's call goes through even for an empty name, so the
    // accessible name is set at least once.
    if (name == label() && !label().isNull())
        return;
    setLabel(name);
    setAccessibleName(spokenName.isEmpty() ? name : spokenName);
    // −1 marks the cached width as stale, so sizeHint measures the new name.
    advance = -1;
    updateGeometry();
    update();
}

void NameButton::setSpokenName(const QString& spoken) {
    if (spoken == spokenName)
        return;
    spokenName = spoken;
    // An empty spoken name falls back to the visible name.
    setAccessibleName(spokenName.isEmpty() ? label() : spokenName);
}

void NameButton::setWrapped(bool wrapped) {
    if (wrapped == wrapping)
        return;
    wrapping = wrapped;
    // Wrapped, the height may vary and follows the width. On one line it is fixed.
    QSizePolicy policy(QSizePolicy::Preferred,
                       wrapping ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(wrapping);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

int NameButton::heightForWidth(int width) const {
    if (!wrapping)
        return sizeHint().height();
    // The width is at least 1, and the very tall box lets every wrapped line be measured; only the
    // height is used.
    return fontMetrics()
        .boundingRect(QRect(0, 0, std::max(width, 1), 100000), Qt::TextWordWrap, name())
        .height();
}

QSize NameButton::sizeHint() const {
    const QFontMetrics metrics(font());
    if (wrapping) {
        const QSize line = metrics.size(Qt::TextSingleLine, name());
        return {line.width() + 2, line.height()};
    }
    // The width is measured once and reused until the name or the font changes.
    if (advance < 0)
        advance = metrics.horizontalAdvance(name());
    // For example, an advance of 120 and a 20-high font give a hint of 122×22.
    return {advance + 2, metrics.height() + nameUnderlineRoom};
}

QSize NameButton::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    // A minimum of about six average characters lets the name shrink to an ellipsis.
    return {metrics.averageCharWidth() * 6, metrics.height() + (wrapping ? 0 : nameUnderlineRoom)};
}

void NameButton::changeEvent(QEvent* event) {
    TextButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        advance = -1;
}

void NameButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor colour = TextRoles::colour(TextRole::heading);
    // While pressed, the name is drawn at 70% of its colour's alpha.
    if (isDown())
        colour = Palette::alpha(colour, 0.7);
    painter.setPen(colour);
    painter.setFont(font());
    if (wrapping) {
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, name());
    } else {
        // The bottom is kept free for the focus underline, and the name is cut to the widget's
        // width.
        painter.drawText(rect().adjusted(0, 0, 0, -nameUnderlineRoom),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font()).elidedText(name(), Qt::ElideRight, width()));
    }
    FocusRing::underline(painter, this);
}

} // namespace kestrin
