#include "design/ChoicePicker.h"

#include "design/AccessibleControls.h"
#include "design/FieldBox.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/PageWheel.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"

#include <QPainter>

#include <cmath>

namespace kestrin {

ChoicePicker::ChoicePicker(QWidget* parent) : QComboBox(parent) {
    // Beneath an open sheet it refuses what assistive technologies ask, from the first question.
    installAccessibleControls();
    setFont(Fonts::style(Fonts::TextStyle::Body));
    setFocusPolicy(Qt::StrongFocus);
    leaveWheelToPage(this);
    // The size hint below follows the options; QComboBox's own adjusting would resize the box
    // to its text a moment after the options change, past the layout that placed it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            Q_EMIT chosen(itemData(index).toString());
    });
}

void ChoicePicker::setOptions(const QStringList& values, const QStringList& shown) {
    bool same = count() == values.size();
    for (int i = 0; same && i < count(); ++i)
        same =
            itemData(i).toString() == values.at(i) && itemText(i) == shown.value(i, values.at(i));
    if (same)
        return;
    const QString kept = value();
    const QSignalBlocker quiet(this);
    clear();
    for (qsizetype i = 0; i < values.size(); ++i)
        addItem(shown.value(i, values.at(i)), values.at(i));
    setValue(kept);
    // The size hint is the widest option's: the layout asks again (a German text is longer).
    updateGeometry();
}

QString ChoicePicker::value() const {
    return currentData().toString();
}

void ChoicePicker::setValue(const QString& value) {
    const int index = findData(value);
    if (index >= 0 && index != currentIndex())
        setCurrentIndex(index);
    // The accessible name stays the caption; the value is what is shown.
    update();
}

QSize ChoicePicker::sizeHint() const {
    // The widest option's advance rounded up: rounded to the nearest pixel it may fall short of
    // what the text needs, and the painted text would lose its end to an ellipsis.
    const QFontMetricsF exact(font());
    qreal widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = qMax(widest, exact.horizontalAdvance(itemText(i)));
    return {int(std::ceil(widest)) + 3 * Metrics::fieldPadding + chevronSide,
            QFontMetrics(font()).height() + 2 * Metrics::fieldPadding};
}

QSize ChoicePicker::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {3 * Metrics::fieldPadding + chevronSide + metrics.averageCharWidth() * 6,
            metrics.height() + 2 * Metrics::fieldPadding};
}

void ChoicePicker::paintChevron(QPainter& painter, const QRect& area, const QWidget* widget) {
    const QRect icon(area.right() - Metrics::fieldPadding - chevronSide + 1,
                     area.center().y() - chevronSide / 2, chevronSide, chevronSide);
    painter.drawPixmap(icon, SymbolIcon::pixmap(QStringLiteral("chevron.down"), Palette::muted,
                                                chevronSide, widget->devicePixelRatioF()));
}

void ChoicePicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FieldBox::paint(painter, QRectF(rect()), FocusRing::shows(this), isEnabled());
    painter.setFont(font());
    const bool chosen = currentIndex() >= 0;
    if (!chosen)
        painter.setPen(Palette::alpha(Palette::muted, 0.55));
    else
        painter.setPen(isEnabled() ? Palette::ink : Palette::alpha(Palette::ink, 0.5));
    const QRect text =
        rect().adjusted(Metrics::fieldPadding, 0, -(2 * Metrics::fieldPadding + chevronSide), 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font()).elidedText(chosen ? currentText() : placeholderText(),
                                                     Qt::ElideRight, text.width()));
    paintChevron(painter, rect(), this);
}

} // namespace kestrin
