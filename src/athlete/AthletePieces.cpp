#include "athlete/AthletePieces.h"

#include "client/DateFormats.h"
#include "client/Text.h"
#include "design/CaptionedControl.h"
#include "design/ChoicePicker.h"
#include "design/Decorative.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrin::athlete {

namespace {

constexpr int plainSymbolSide = 14;

} // namespace

PlainButton::PlainButton(const QString& symbol, const QString& title, bool shown, QWidget* parent)
    : TextButton(parent), symbolName(symbol), titleShown(shown) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(TextRoles::font(TextRole::detail));
    setTitle(title);
}

void PlainButton::setTitle(const QString& title) {
    setText(title);
    setAccessibleName(title);
    updateGeometry();
    update();
}

void PlainButton::setSymbol(const QString& symbol) {
    symbolName = symbol;
    update();
}

void PlainButton::setSymbolTrailing(bool isTrailing) {
    trailing = isTrailing;
    update();
}

QSize PlainButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const bool titled = titleShown && !text().isEmpty();
    int width = symbolName.isEmpty() ? 0 : plainSymbolSide;
    if (titled)
        width += (width ? Metrics::symbolSpacing : 0) + metrics.horizontalAdvance(text());
    return {width + 2 * Metrics::lineSpacing,
            std::max(metrics.height(), plainSymbolSide) + 2 * Metrics::lineSpacing};
}

void PlainButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(Metrics::disabledOpacity);
    const bool titled = titleShown && !text().isEmpty();
    const QColor colour = Palette::ink;
    const QFontMetrics metrics(font());
    const int textWidth = titled ? metrics.horizontalAdvance(text()) : 0;
    int x = Metrics::lineSpacing;
    const auto drawSymbol = [&] {
        if (symbolName.isEmpty())
            return;
        const QPixmap symbol =
            SymbolIcon::pixmap(symbolName, colour, plainSymbolSide, devicePixelRatioF());
        painter.drawPixmap(
            QRect(x, (height() - plainSymbolSide) / 2, plainSymbolSide, plainSymbolSide), symbol);
        x += plainSymbolSide + Metrics::symbolSpacing;
    };
    if (!trailing)
        drawSymbol();
    if (titled) {
        painter.setPen(colour);
        painter.setFont(font());
        painter.drawText(QRect(x, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         text());
        x += textWidth + Metrics::symbolSpacing;
    }
    if (trailing)
        drawSymbol();
    QPainterPath ring;
    ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Metrics::ringRadius,
                        Metrics::ringRadius);
    FocusRing::paint(painter, ring, this);
}

TotalBlock totalBlock(const QString& objectName, QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(objectName);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::captionSpacing);
    auto* title = textLabel(QString(), TextRole::detail, block);
    auto* value = textLabel(QString(), TextRole::total, block);
    value->setObjectName(objectName + QStringLiteral("-value"));
    auto* note = textLabel(QString(), TextRole::caption, block);
    note->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(value);
    column->addWidget(note);
    column->addStretch(1);
    block->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return {block, title, value, note};
}

QWidget* verticalRule(QWidget* parent) {
    auto* rule = new QLabel(parent);
    rule->setFixedWidth(int(Metrics::hairline));
    rule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    rule->setAutoFillBackground(true);
    QPalette colours = rule->palette();
    colours.setColor(QPalette::Window, Palette::alpha(Palette::ink, 0.14));
    rule->setPalette(colours);
    hideFromAccessibility(rule);
    return rule;
}

QLabel* decorativeSymbol(const QString& symbol, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(SymbolIcon::pixmap(symbol, colour, plainSymbolSide,
                                        parent ? parent->devicePixelRatioF() : 1));
    label->setAlignment(Qt::AlignCenter);
    // As much room as a plain button without a title takes.
    const int side = plainSymbolSide + 2 * Metrics::lineSpacing;
    label->setFixedSize(side, side);
    hideFromAccessibility(label);
    return label;
}

void LabelledPicker::setCaption(const QString& caption) const {
    box->setCaption(caption);
    picker->setAccessibleName(caption);
}

LabelledPicker labelledPicker(const QString& objectName, int maxWidth, QWidget* parent) {
    auto* picker = new ChoicePicker(parent);
    picker->setObjectName(objectName);
    picker->setMinimumWidth(std::min(maxWidth, 240));
    auto* box = new CaptionedControl(QString(), picker, parent);
    box->setMaximumWidth(maxWidth);
    return {box, picker};
}

void showChoice(ChoicePicker* picker, const QStringList& values, const QStringList& shown,
                const QString& applied) {
    picker->setOptions(values, shown);
    // The option of the value, also when the newer options spell it in another Unicode form.
    const auto option = std::find_if(values.cbegin(), values.cend(), [&](const QString& value) {
        return text::same(value, applied);
    });
    if (option != values.cend())
        picker->setValue(*option);
    else if (picker->currentIndex() >= 0)
        picker->setCurrentIndex(-1);
}

QWidget* slotHost(const QString& className, QWidget* parent) {
    auto* host = new QWidget(parent);
    host->setObjectName(className + QStringLiteral("-slot"));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    return host;
}

QString abbreviatedDay(const QDateTime& day) {
    return mediumDate(day.toLocalTime().date(), QLocale(AppLanguage::selection().code()));
}

} // namespace kestrin::athlete
