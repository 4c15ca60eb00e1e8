#include "calendar/CalendarMonthPanel.h"

#include "calendar/controller/PersonalCalendarController.h"
#include "calendar/model/CalendarMonth.h"
#include "client/DateFormats.h"
#include "design/AccessibleControls.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/Sheet.h"
#include "design/TextButton.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kestrin {

namespace {

constexpr int monthCellHeight = 78;
constexpr int monthDotSide = 7;

QColor monthDotColour(CalendarDot dot) {
    switch (dot) {
    case CalendarDot::race:
        return Palette::calendarRaceGreen;
    case CalendarDot::training:
        return Palette::calendarTrainingPurple;
    case CalendarDot::other:
        break;
    }
    return Palette::muted;
}

// One day of the grid: a plain button that draws its number, its dots and its count on a
// rounded panel, stronger while its day is the selected one.
class MonthPanelCell : public TextButton {
public:
    explicit MonthPanelCell(QWidget* parent) : TextButton(parent) {
        setFixedHeight(monthCellHeight);
        setMinimumWidth(10);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

    void present(const QDate& date, const CalendarDayMarks& dayMarks, bool isSelected,
                 const QString& accessibleName) {
        // A click changes two days of the 42: only cells that show something else repaint,
        // and with them the glass and background beneath their rectangle.
        const bool changed = date != day || isSelected != selected || dayMarks != marks;
        const bool chosenNow = isSelected != selected;
        day = date;
        marks = dayMarks;
        selected = isSelected;
        const QString number = QString::number(date.day());
        if (text() != number)
            setText(number);
        if (this->accessibleName() != accessibleName) {
            setAccessibleName(accessibleName);
            setToolTip(accessibleName);
        }
        if (changed)
            update();
        if (chosenNow) {
            // Assistive technologies hear that the chosen day changed.
            QAccessible::State chosen;
            chosen.selected = true;
            chosen.checked = true;
            QAccessibleStateChangeEvent event(this, chosen);
            QAccessible::updateAccessibility(&event);
        }
    }

    QDate date() const { return day; }
    bool isSelected() const { return selected; }
    QSize sizeHint() const override { return {54, monthCellHeight}; }
    QSize minimumSizeHint() const override { return {10, monthCellHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath panel;
        panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Metrics::tileRadius,
                             Metrics::tileRadius);
        painter.fillPath(panel, Palette::alpha(Palette::ink, selected ? 0.18 : 0.03));
        if (FocusRing::shows(this)) {
            painter.setPen(FocusRing::pen());
            painter.drawPath(panel);
        }
        const QRect inner = rect().adjusted(Metrics::symbolSpacing, Metrics::symbolSpacing,
                                            -Metrics::symbolSpacing, -Metrics::symbolSpacing);
        const QFont number = TextRoles::font(TextRole::body);
        painter.setFont(number);
        painter.setPen(Palette::ink);
        const int numberHeight = QFontMetrics(number).height();
        painter.drawText(QRect(inner.left(), inner.top(), inner.width(), numberHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
        int y = inner.top() + numberHeight + Metrics::labelSpacing;
        if (!marks.dots.isEmpty()) {
            int x = inner.left();
            painter.setPen(Qt::NoPen);
            for (const auto dot : marks.dots) {
                painter.setBrush(monthDotColour(dot));
                painter.drawEllipse(QRectF(x, y, monthDotSide, monthDotSide));
                x += monthDotSide + Metrics::lineSpacing;
            }
            y += monthDotSide + Metrics::labelSpacing;
        }
        if (marks.count > 0) {
            const QFont count = Fonts::style(Fonts::TextStyle::Caption2);
            painter.setFont(count);
            painter.setPen(Palette::muted);
            painter.drawText(QRect(inner.left(), y, inner.width(), QFontMetrics(count).height()),
                             Qt::AlignLeft | Qt::AlignVCenter, QString::number(marks.count));
        }
    }

private:
    QDate day;
    CalendarDayMarks marks;
    bool selected = false;
};

// A day of the grid as assistive technologies read it: a button named by its date and its
// number of events, selected and checked while it is the chosen day. Pressed, it chooses its
// day, as a click does; beneath an open sheet it does nothing.
class MonthCellAccessible : public QAccessibleWidget {
public:
    explicit MonthCellAccessible(MonthPanelCell* cell)
        : QAccessibleWidget(cell, QAccessible::Button) {}

    MonthPanelCell* cell() const { return static_cast<MonthPanelCell*>(widget()); }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = cell()->isSelected();
        state.checkable = true;
        state.checked = cell()->isSelected();
        if (cell()->isDown())
            state.pressed = true;
        return state;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override {
        if (!widget()->isEnabled() || Sheet::blocks(widget()))
            return;
        if (action == pressAction())
            cell()->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* monthCellAccessibleFactory(const QString&, QObject* object) {
    if (auto* cell = dynamic_cast<MonthPanelCell*>(object))
        return new MonthCellAccessible(cell);
    return nullptr;
}

// A blank place of the grid, as high as a day and hidden from assistive technologies.
QWidget* monthPanelBlank(QWidget* parent) {
    auto* blank = new QWidget(parent);
    blank->setFixedHeight(monthCellHeight);
    blank->setMinimumWidth(10);
    blank->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    blank->setFocusPolicy(Qt::NoFocus);
    return blank;
}

LiquidButton* monthPanelChevron(const QString& symbol, const QString& name, QWidget* parent) {
    auto* button = new LiquidButton(QString(), LiquidButton::Compact, parent);
    button->setSymbol(symbol);
    button->setObjectName(name);
    return button;
}

} // namespace

CalendarMonthPanel::CalendarMonthPanel(PersonalCalendarController* controller, QWidget* parent)
    : Glass(parent), controller(controller) {
    static const bool accessible = [] {
        QAccessible::installFactory(monthCellAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("calendar-month"));
    column()->setSpacing(Metrics::formSpacing);

    auto* header = new QHBoxLayout;
    previous = monthPanelChevron(QStringLiteral("chevron.left"),
                                 QStringLiteral("calendar-previous-month"), this);
    next = monthPanelChevron(QStringLiteral("chevron.right"), QStringLiteral("calendar-next-month"),
                             this);
    title = styled(new QLabel(this), TextRole::cardTitle);
    title->setObjectName(QStringLiteral("calendar-month-title"));
    title->setAlignment(Qt::AlignCenter);
    todayButton = new LiquidButton(QString(), LiquidButton::Compact, this);
    todayButton->setObjectName(QStringLiteral("calendar-today"));
    header->addWidget(previous);
    header->addStretch(1);
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(next);
    header->addWidget(todayButton);
    column()->addLayout(header);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(Metrics::captionSpacing);
    grid->setHorizontalSpacing(Metrics::symbolSpacing);
    for (int c = 0; c < 7; ++c) {
        auto* weekday = styled(new QLabel(this), TextRole::caption);
        weekday->setAlignment(Qt::AlignCenter);
        weekdays.append(weekday);
        grid->addWidget(weekday, 0, c);
        grid->setColumnStretch(c, 1);
    }
    for (int index = 0; index < calendarGridCells; ++index) {
        // Every place holds a day button and a blank; the month decides which one shows.
        auto* place = new QWidget(this);
        auto* stack = new QVBoxLayout(place);
        stack->setContentsMargins(0, 0, 0, 0);
        auto* cell = new MonthPanelCell(place);
        cell->setObjectName(QStringLiteral("calendar-cell-%1").arg(index));
        keepOwnAccessible(cell);
        auto* blank = monthPanelBlank(place);
        stack->addWidget(cell);
        stack->addWidget(blank);
        connect(cell, &QAbstractButton::clicked, this, [this, cell] {
            if (this->controller)
                this->controller->selectDay(cell->date());
        });
        cells.append(place);
        grid->addWidget(place, 1 + index / 7, index % 7);
    }
    column()->addLayout(grid);

    connect(previous, &QAbstractButton::clicked, this, [this] {
        if (this->controller)
            this->controller->move(-1);
    });
    connect(next, &QAbstractButton::clicked, this, [this] {
        if (this->controller)
            this->controller->move(1);
    });
    connect(todayButton, &QAbstractButton::clicked, this, [this] {
        if (this->controller)
            this->controller->today();
    });
    if (controller) {
        connect(controller, &PersonalCalendarController::eventsChanged, this,
                &CalendarMonthPanel::refresh);
        connect(controller, &PersonalCalendarController::dayChanged, this,
                &CalendarMonthPanel::refresh);
        connect(controller, &PersonalCalendarController::monthChanged, this,
                &CalendarMonthPanel::refresh);
    }
    refresh();
}

QWidget* CalendarMonthPanel::selectedCell() const {
    for (QWidget* place : cells) {
        auto* cell = static_cast<MonthPanelCell*>(place->findChild<QAbstractButton*>());
        if (cell->isSelected() && !cell->isHidden())
            return cell;
    }
    return nullptr;
}

void CalendarMonthPanel::changeEvent(QEvent* event) {
    Glass::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        refresh();
}

void CalendarMonthPanel::refresh() {
    if (!controller)
        return;
    const QLocale shownIn = locale();
    previous->setAccessibleName(L("Previous month"));
    previous->setToolTip(L("Previous month"));
    next->setAccessibleName(L("Next month"));
    next->setToolTip(L("Next month"));
    todayButton->setLabel(L("Today"));
    const QDate month = controller->month();
    title->setText(monthAndYear(month, shownIn));
    const QStringList names = calendarWeekdayHeaders(shownIn);
    for (int c = 0; c < weekdays.size(); ++c)
        weekdays[c]->setText(names.value(c));

    const QDate selected = calendarDay(controller->day());
    for (int index = 0; index < cells.size(); ++index) {
        QWidget* place = cells.at(index);
        auto* cell = static_cast<MonthPanelCell*>(place->findChild<QAbstractButton*>());
        QWidget* blank = place->layout()->itemAt(1)->widget();
        const auto day = calendarCellDay(month, index);
        cell->setVisible(day.has_value());
        blank->setVisible(!day);
        if (!day)
            continue;
        const auto dayEvents = controller->eventsOn(*day);
        const QString word = countNoun(dayEvents.size(), LKey("event"), LKey("events"));
        cell->present(*day, calendarDayMarks(dayEvents), *day == selected,
                      calendarCellAccessibleName(*day, int(dayEvents.size()), shownIn, word));
    }
}

} // namespace kestrin
