/*
 * Shows one import row as a card: a selection check box, a subtitle, a disclosure holding the
 * row's editor, and one notice per warning. The card keeps the row's id, not its index, because
 * rows shift as others are added or removed; present is handed the current index by its owner, and
 * the other methods look the index up from the id themselves. Warning notices are rebuilt only
 * when the warning texts change.
 */
#include "calendar/CalendarImportCard.h"

#include "calendar/CalendarImportRowEditor.h"
#include "calendar/CalendarWidgets.h"
#include "calendar/controller/CalendarImportController.h"
#include "design/Disclosure.h"
#include "design/Layouts.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

CalendarImportCard::CalendarImportCard(CalendarImportController* model, quint64 rowId,
                                       QWidget* parent)
    : Glass(parent), model(model), row(rowId) {
    column()->setSpacing(Metrics::controlSpacing);
    check = calendarCheckBox(this, QStringLiteral("import-row-check"));
    connect(check, &QCheckBox::toggled, this, [this](bool on) {
        // The row may have left the list meanwhile; the card is then on its way out.
        const qsizetype index = this->model->indexOfRow(row);
        if (index >= 0)
            this->model->setSelected(index, on);
    });
    column()->addWidget(check);
    subtitle = calendarText(QString(), TextRole::caption, this);
    subtitle->setObjectName(QStringLiteral("import-row-subtitle"));
    column()->addWidget(subtitle);
    // "Review race details": the row's editor, closed until it is opened.
    details = new Disclosure(QString(), this, TextRole::groupLabel);
    details->setObjectName(QStringLiteral("import-row-details"));
    details->body()->setContentsMargins(0, Metrics::captionSpacing, 0, 0);
    editor = new CalendarImportRowEditor(model, rowId, details->bodyWidget());
    details->body()->addWidget(editor);
    column()->addWidget(details);
    warningsList = new QVBoxLayout;
    warningsList->setSpacing(Metrics::controlSpacing);
    column()->addLayout(warningsList);
    retranslate();
}

void CalendarImportCard::present(qsizetype index) {
    // index must be a valid position in model->rows().
    const CalendarImportRace& race = model->rows().at(index);
    setObjectName(QStringLiteral("import-row-") + race.key);
    setCalendarCheckBox(check, model->rowLabel(race), model->isSelected(index));
    setCalendarText(subtitle, model->rowSubtitle(race));
    nameDetails(model->rowLabel(race));
    editor->refresh();
    // Notices are rebuilt only when the warning texts differ from those shown, so presenting the
    // same row again keeps them.
    if (shownWarnings != race.warnings) {
        shownWarnings = race.warnings;
        clearLayout(warningsList);
        warningNotices.clear();
        for (const auto& warning : race.warnings) {
            // Each warning is translated here, and again in retranslate from shownWarnings, which
            // keeps the untranslated texts.
            auto* notice = new Notice(calendarBreakable(L(warning)), this);
            warningNotices.append(notice);
            warningsList->addWidget(notice);
        }
    }
}

void CalendarImportCard::retranslate() {
    details->setTitle(L("Review race details"));
    editor->retranslate();
    // The row label may be the fixed "Competition"; the subtitle's day is in the language.
    if (const qsizetype index = model->indexOfRow(row); index >= 0) {
        const CalendarImportRace& race = model->rows().at(index);
        const QString label = model->rowLabel(race);
        setCalendarCheckBox(check, label, model->isSelected(index));
        setCalendarText(subtitle, model->rowSubtitle(race));
        nameDetails(label);
    }
    // shownWarnings and warningNotices are filled together in present, so index i names the same
    // warning in both.
    for (qsizetype i = 0; i < warningNotices.size(); ++i)
        warningNotices.at(i)->setText(calendarBreakable(L(shownWarnings.value(i))));
}

void CalendarImportCard::nameDetails(const QString& label) {
    // Every card has "Review race details": each is read out with its race.
    const QString name = L("Review race details") + QStringLiteral(" · ") + label;
    details->setAccessibleTitle(name);
}

} // namespace kestrin
