#include "athlete/WeeklyTrainingCard.h"

#include "athlete/AthletePieces.h"
#include "athlete/WeeklyTrainingChart.h"
#include "client/Formats.h"
#include "client/NumberFormats.h"
#include "design/Disclosure.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

// The symbols beside the week's range and the week's total: softer than the texts they stand by.
QColor weeklyCardSymbolColour() {
    return Palette::alpha(Palette::ink, Metrics::disabledOpacity);
}

// A day's minutes in the interface language's number form (1,234,567 in English, 0,5 in German),
// to two decimals at most and `fewest` at least, and the noun after them as the language writes
// it in running text ("1 minute", "0.5 minutes", "240 Minuten").
QString weeklyCardMinutes(double minutes, int fewest) {
    const double hundredths = std::round(minutes * 100);
    int decimals = std::fmod(hundredths, 100) == 0 ? 0 : std::fmod(hundredths, 10) == 0 ? 1 : 2;
    decimals = std::max(decimals, fewest);
    const double shown = hundredths / 100;
    return decimal(shown, decimals, interfaceLocale()) + u' ' +
           decimalCountNoun(shown, decimals, LKey("minute"), LKey("minutes"));
}

} // namespace

TrainingTotals::TrainingTotals(const QString& prefix, const QMargins& margins, QWidget* parent)
    : QWidget(parent) {
    setObjectName(prefix + QStringLiteral("-totals"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(margins);
    row->setSpacing(Metrics::pageSpacing);
    const QStringList names{prefix + QStringLiteral("-training-time"),
                            prefix + QStringLiteral("-completed"),
                            prefix + QStringLiteral("-finished-laps")};
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0)
            row->addWidget(athlete::verticalRule(this));
        const auto block = athlete::totalBlock(names.at(i), this);
        titleLabels.append(block.title);
        valueLabels.append(block.value);
        noteLabels.append(block.note);
        row->addWidget(block.widget, 1);
    }
}

TrainingTotals::~TrainingTotals() = default;

void TrainingTotals::setTotals(const QStringList& titles, const QStringList& values,
                               const QStringList& notes) {
    for (qsizetype i = 0; i < valueLabels.size(); ++i) {
        titleLabels.at(i)->setText(titles.value(i));
        valueLabels.at(i)->setText(values.value(i));
        valueLabels.at(i)->setAccessibleName(titles.value(i) + QStringLiteral(": ") +
                                             values.value(i));
        noteLabels.at(i)->setText(notes.value(i));
    }
}

WeeklyTrainingCard::WeeklyTrainingCard(Kind kind, const QString& prefix, QWidget* parent)
    : Glass(parent), kind(kind), prefix(prefix) {
    const bool overview = kind == Kind::overview;
    setObjectName(prefix + QStringLiteral("-weekly"));
    column()->setSpacing(overview ? Metrics::formSpacing : Metrics::sheetSpacing);

    auto* titleRow = new QHBoxLayout;
    if (overview) {
        titleRow->setSpacing(Metrics::groupSpacing);
        title = styled(new LText("Weekly training", this), TextRole::cardTitle);
    } else {
        title = textLabel(QString(), TextRole::cardTitle, this);
    }
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    auto* picker = new QWidget(this);
    picker->setObjectName(prefix + QStringLiteral("-week-picker"));
    auto* pickerRow = new QHBoxLayout(picker);
    if (overview) {
        picker->setFixedWidth(280);
        pickerRow->setContentsMargins(13, Metrics::symbolSpacing, 13, Metrics::symbolSpacing);
        pickerRow->setSpacing(Metrics::rowSpacing);
    } else {
        pickerRow->setContentsMargins(Metrics::controlSpacing, Metrics::symbolSpacing,
                                      Metrics::controlSpacing, Metrics::symbolSpacing);
        pickerRow->setSpacing(Metrics::tileSpacing);
        pickerRow->addWidget(athlete::decorativeSymbol(QStringLiteral("calendar"),
                                                       weeklyCardSymbolColour(), picker));
    }
    weekRange = textLabel(QString(), TextRole::detail, picker);
    weekRange->setWordWrap(false);
    weekRange->setObjectName(prefix + QStringLiteral("-week-range"));
    pickerRow->addWidget(weekRange);
    if (overview)
        pickerRow->addStretch(1);
    previousWeek =
        new athlete::PlainButton(QStringLiteral("chevron.left"), QString(), false, picker);
    previousWeek->setObjectName(prefix + QStringLiteral("-previous-week"));
    nextWeek = new athlete::PlainButton(QStringLiteral("chevron.right"), QString(), false, picker);
    nextWeek->setObjectName(prefix + QStringLiteral("-next-week"));
    pickerRow->addWidget(previousWeek);
    pickerRow->addWidget(nextWeek);
    titleRow->addWidget(picker);
    column()->addLayout(titleRow);

    hoursCaption = overview ? styled(new LText("Hours", this), TextRole::detail)
                            : textLabel(QString(), TextRole::caption, this);
    column()->addWidget(hoursCaption);
    weekly = new WeeklyTrainingChart(overview ? 6 : 5, this);
    weekly->setObjectName(prefix + QStringLiteral("-chart"));
    column()->addWidget(weekly);

    readout = new QWidget(this);
    readout->setObjectName(prefix + QStringLiteral("-readout"));
    auto* readoutRow = new QHBoxLayout(readout);
    readoutRow->setContentsMargins(0, 0, 0, 0);
    const TextRole readoutRole = overview ? TextRole::detail : TextRole::caption;
    readoutDate = textLabel(QString(), readoutRole, readout);
    readoutValue = textLabel(QString(), readoutRole, readout);
    readoutValue->setObjectName(prefix + QStringLiteral("-readout-value"));
    readoutRow->addWidget(readoutDate);
    readoutRow->addStretch(1);
    readoutRow->addWidget(readoutValue);
    column()->addWidget(readout);
    readout->hide();

    exact = new Disclosure(QString(), this, TextRole::detail);
    exact->setObjectName(prefix + QStringLiteral("-exact")); // header: "…-exact-toggle"
    exact->body()->setContentsMargins(0, Metrics::symbolSpacing, 0, 0);
    column()->addWidget(exact);

    if (overview) {
        auto* footer = new QHBoxLayout;
        footerTitle = textLabel(QString(), TextRole::caption, this);
        footerValue = textLabel(QString(), TextRole::caption, this);
        footerValue->setObjectName(prefix + QStringLiteral("-week-total"));
        footer->addWidget(athlete::decorativeSymbol(QStringLiteral("circle.fill"),
                                                    weeklyCardSymbolColour(), this));
        footer->addWidget(footerTitle);
        footer->addStretch(1);
        footer->addWidget(footerValue);
        column()->addLayout(footer);
    }

    connect(previousWeek, &QAbstractButton::clicked, this,
            &WeeklyTrainingCard::previousWeekClicked);
    connect(nextWeek, &QAbstractButton::clicked, this, &WeeklyTrainingCard::nextWeekClicked);
    connect(weekly, &WeeklyTrainingChart::pointerMoved, this, &WeeklyTrainingCard::pointerMoved);
    connect(weekly, &WeeklyTrainingChart::pointerLeft, this, &WeeklyTrainingCard::pointerLeft);
}

QString WeeklyTrainingCard::dayValue(const TrainingWeek::Day& day, const QDateTime& now) const {
    if (!dayHasBegun(day.date, now))
        return L(notAvailableYet);
    if (kind == Kind::profile)
        return duration(day.minutes);
    return weeklyCardMinutes(day.minutes, 0);
}

void WeeklyTrainingCard::showWeek(const TrainingWeek& week, const QList<TrainingWeek::Day>& plotted,
                                  double top, const QString& range, bool laterAllowed,
                                  const QDateTime& now) {
    const bool overview = kind == Kind::overview;
    if (!overview) {
        title->setText(L("Weekly training"));
        hoursCaption->setText(L("Hours"));
    }
    weekRange->setText(range);
    const QString previous = overview ? L("Previous week") : L("Previous training week");
    const QString next = overview ? L("Next week") : L("Next training week");
    previousWeek->setTitle(previous);
    nextWeek->setTitle(next);
    if (overview) {
        previousWeek->setToolTip(previous);
        nextWeek->setToolTip(next);
    }
    nextWeek->setEnabled(laterAllowed);

    weekly->setWeek(week, plotted, top);
    weekly->setAccessibleName(L("Weekly training"));
    if (overview) {
        // What the points say: each plotted day's date and its minutes with at least one
        // decimal, written as the rows write them.
        QStringList spoken;
        for (const auto& day : plotted)
            spoken.append(athlete::abbreviatedDay(day.date) + QStringLiteral(": ") +
                          weeklyCardMinutes(day.minutes, 1));
        weekly->setAccessibleDescription(spoken.join(QStringLiteral("; ")));
    }

    shownDays = week.days();
    exact->setTitle(L("View exact values"));
    // The seven rows stay; only their texts follow the week.
    while (dayRows.size() < shownDays.size()) {
        const QString name = prefix + QStringLiteral("-day-") + QString::number(dayRows.size());
        auto* row = new QWidget(exact->bodyWidget());
        row->setObjectName(name);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, Metrics::denseSpacing, 0, Metrics::denseSpacing);
        auto* date = textLabel(QString(), TextRole::caption, row);
        layout->addWidget(date);
        layout->addStretch(1);
        auto* value = textLabel(QString(), TextRole::caption, row);
        value->setObjectName(name + QStringLiteral("-value"));
        layout->addWidget(value);
        exact->body()->addWidget(row);
        dayRows.append(std::make_pair(date, value));
    }
    for (qsizetype i = 0; i < dayRows.size(); ++i) {
        const bool used = i < shownDays.size();
        dayRows.at(i).first->parentWidget()->setVisible(used);
        if (!used)
            continue;
        dayRows.at(i).first->setText(athlete::abbreviatedDay(shownDays.at(i).date));
        dayRows.at(i).second->setText(dayValue(shownDays.at(i), now));
    }

    if (overview) {
        footerTitle->setText(L("Training duration"));
        footerValue->setText(duration(week.totalMinutes()) + u' ' + L("this week"));
    }
}

void WeeklyTrainingCard::showPointer(const std::optional<QDateTime>& pointer,
                                     const QDateTime& now) {
    const auto nearest = pointer ? nearestDay(shownDays, *pointer) : std::nullopt;
    readout->setVisible(nearest.has_value());
    if (!nearest)
        return;
    const auto& day = shownDays.at(*nearest);
    readoutDate->setText(athlete::abbreviatedDay(day.date));
    readoutValue->setText(dayValue(day, now));
}

} // namespace kestrin
