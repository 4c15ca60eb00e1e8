#include "training/TeamSessionDetails.h"

#include "design/Metrics.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

TeamSessionDetails::TeamSessionDetails(const Plan& plan, QWidget* parent)
    : QWidget(parent), plan(plan) {
    setObjectName(QStringLiteral("team-session-details-") + plan.id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::symbolSpacing);
    for (QLabel** line : {&categoriesLine, &countsLine, &courseLine, &blockLine}) {
        // Short lines, one each: no wrapping, so that a narrow column never squeezes them.
        *line = textLabel(QString(), TextRole::detail, this);
        column->addWidget(*line);
    }
    refresh();
}

void TeamSessionDetails::setPlan(const Plan& newer) {
    if (newer == plan)
        return;
    plan = newer;
    refresh();
}

qint64 TeamSessionDetails::assignedCount(const Plan& plan) {
    return plan.assignedCount.value_or(plan.athletes.size());
}

qint64 TeamSessionDetails::confirmedCount(const Plan& plan) {
    return plan.confirmedCount.value_or(plan.applied.size());
}

void TeamSessionDetails::refresh() {
    QStringList classes;
    for (const auto& category : plan.categories.value_or(QList<QString>{}))
        classes.append(L(category));
    categoriesLine->setText(classes.join(QStringLiteral(" · ")));
    const qint64 assigned = assignedCount(plan);
    const qint64 confirmed = confirmedCount(plan);
    // English says "1 assigned" as "3 assigned"; Italian and French do not.
    countsLine->setText(QString::number(assigned) + u' ' +
                        countNoun(assigned, LKey("assigned (one)"), LKey("assigned")) +
                        QStringLiteral(" · ") + QString::number(confirmed) + u' ' +
                        countNoun(confirmed, LKey("confirmed (one)"), LKey("confirmed")));
    const QString course = plan.course.value_or(QString());
    courseLine->setText(course);
    courseLine->setVisible(!course.isEmpty());
    const QString block = plan.block.value_or(QString());
    blockLine->setText(block.isEmpty() ? QString() : L(block));
    blockLine->setVisible(!block.isEmpty());
}

QStringList TeamSessionDetails::lines() const {
    QStringList shown;
    for (const QLabel* line : {categoriesLine, countsLine, courseLine, blockLine}) {
        if (!line->isHidden())
            shown.append(line->text());
    }
    return shown;
}

void TeamSessionDetails::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        refresh();
}

} // namespace kestrin
