#include "calendar/CalendarWidgets.h"

#include "design/FocusOrder.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/TextButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

// The label laid out in lines of `width`, breaking between words where it can and anywhere
// else where it must; its height.
int calendarLabelLines(QTextLayout& layout, int width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return int(std::ceil(y));
}

} // namespace

CalendarCheckBox::CalendarCheckBox(QWidget* parent) : CheckBox(parent) {
    // Only the box and its label take the click, not the empty width beside them; the label's
    // lines decide the height.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect CalendarCheckBox::indicator() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const int side = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    const int high = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
    // Beside the first line of the label.
    const int line = fontMetrics().height();
    return {0, std::max(0, (line - high) / 2), side, high};
}

int CalendarCheckBox::labelStart() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return indicator().width() +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
}

QSize CalendarCheckBox::sizeHint() const {
    const int line = fontMetrics().height();
    return {labelStart() + fontMetrics().horizontalAdvance(label()) + 2,
            std::max(indicator().bottom() + 1, line)};
}

QSize CalendarCheckBox::minimumSizeHint() const {
    const int line = fontMetrics().height();
    return {labelStart() + std::min(fontMetrics().horizontalAdvance(label()) + 2,
                                    fontMetrics().averageCharWidth() * 8),
            std::max(indicator().bottom() + 1, line)};
}

int CalendarCheckBox::heightForWidth(int width) const {
    QTextLayout layout(label(), font());
    return std::max(calendarLabelLines(layout, width - labelStart()), sizeHint().height());
}

void CalendarCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.rect = indicator();
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);

    const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    painter.setPen(palette().color(group, QPalette::WindowText));
    QTextLayout layout(label(), font());
    const int high = calendarLabelLines(layout, width() - labelStart());
    layout.draw(&painter, QPointF(labelStart(), 0));

    QPainterPath ring;
    ring.addRoundedRect(
        QRectF(0, 0, width(), std::max(high, height())).adjusted(0.5, 0.5, -0.5, -0.5),
        Metrics::ringRadius, Metrics::ringRadius);
    FocusRing::paint(painter, ring, this);
}

bool CalendarCheckBox::hitButton(const QPoint& position) const {
    return rect().contains(position);
}

QCheckBox* calendarCheckBox(QWidget* parent, const QString& name) {
    auto* box = new CalendarCheckBox(parent);
    box->setObjectName(name);
    box->setFont(Fonts::style(Fonts::TextStyle::Body));
    return box;
}

QString calendarBreakable(const QString& text) {
    // Runs of more than this many characters without a blank get a place to break.
    constexpr int longestRun = 20;
    QString shown;
    shown.reserve(text.size());
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    int run = 0;
    for (qsizetype to = characters.toNextBoundary(); to > 0; to = characters.toNextBoundary()) {
        const QStringView character = QStringView(text).mid(from, to - from);
        if (character.front().isSpace()) {
            run = 0;
        } else if (++run > longestRun) {
            shown.append(QChar(0x200B));
            run = 1;
        }
        shown.append(character);
        from = to;
    }
    return shown;
}

QLabel* calendarText(const QString& text, TextRole role, QWidget* parent) {
    auto* label = textLabel(calendarBreakable(text), role, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(text);
    return label;
}

void setCalendarText(QLabel* label, const QString& text) {
    const QString shown = calendarBreakable(text);
    if (label->text() == shown)
        return;
    label->setText(shown);
    label->setAccessibleName(text);
}

void setCalendarCheckBox(QCheckBox* box, const QString& text, bool on) {
    const QSignalBlocker quiet(box);
    if (auto* plain = static_cast<CheckBox*>(box); plain->label() != text) {
        plain->setLabel(text);
        box->setAccessibleName(text);
    }
    box->setChecked(on);
}

void orderCalendarTabs(QWidget* anchor, const QList<QWidget*>& containers) {
    // Each container's controls in the order they were made (children before grandchildren of
    // a later child), which is the order they are laid out in.
    QList<QWidget*> controls;
    for (QWidget* container : containers) {
        controls.append(container);
        controls.append(container->findChildren<QWidget*>());
    }
    // A control as the anchor leads them; a part holding them first takes its place in the
    // window's chain with all its controls, then they follow in the containers' order.
    if (takesTabFocus(anchor))
        controls.prepend(anchor);
    else
        orderFocus(anchor);
    orderFocusAs(controls);
}

} // namespace kestrin
