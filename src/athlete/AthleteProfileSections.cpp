/*
 * Builds the two season panels of an athlete profile: the training panel (one session with its
 * laps) and the history panel (filtered sessions with a summary and a table). Each constructor
 * lays out its widgets once, under a holder made by sectionBody, and leaves their texts blank.
 * render is then called again and again with the controller and a computed season view. It resets
 * every translated text and visibility on each call, so a language switch takes effect on the next
 * render. Heavier parts (lap rows, table records) are rebuilt only when what they show has
 * changed; user choices leave as signals for the owner to apply.
 */
#include "athlete/AthleteProfileSections.h"

#include "athlete/AthletePieces.h"
#include "athlete/SessionTable.h"
#include "athlete/controller/AthleteProfileController.h"
#include "client/DateFormats.h"
#include "client/FinishedLaps.h"
#include "client/Formats.h"
#include "client/NumberFormats.h"
#include "design/CaptionedControl.h"
#include "design/ChoicePicker.h"
#include "design/Divider.h"
#include "design/Eyebrow.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// The inside of a section's panel, named `name`: one column, 18 points apart, that starts with
// the panel's head (its eyebrow, then its title). The column's holder is its parent widget.
QVBoxLayout* sectionBody(Glass* panel, const QString& name, Eyebrow*& eyebrow, QLabel*& title) {
    // The eyebrow and title are made with empty text; each panel's render sets them, so the head
    // follows the current language.
    panel->setObjectName(name);
    auto* holder = new QWidget(panel);
    auto* body = new QVBoxLayout(holder);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(Metrics::formSpacing);
    panel->column()->addWidget(holder);
    eyebrow = new Eyebrow(QString(), holder);
    body->addWidget(eyebrow);
    title = textLabel(QString(), TextRole::cardTitle, holder);
    body->addWidget(title);
    return body;
}

// Empty-state note padded above and below; callers set its text and visibility in render.
QLabel* sectionEmptyText(const QString& name, QWidget* parent) {
    auto* label = textLabel(QString(), TextRole::secondary, parent);
    label->setObjectName(name);
    label->setContentsMargins(0, Metrics::pageSpacing, 0, Metrics::pageSpacing);
    return label;
}

} // namespace

// Widgets are made in showing order: empty note, session picker, place line, simulation notice,
// best-lap block, lap rows, no-laps note. All texts are filled by render.
ProfileTrainingPanel::ProfileTrainingPanel(QWidget* parent) : Glass(parent) {
    QVBoxLayout* body = sectionBody(this, QStringLiteral("profile-training-panel"), eyebrow, title);
    auto* holder = body->parentWidget();
    empty = sectionEmptyText(QStringLiteral("profile-training-empty"), holder);
    body->addWidget(empty);
    // labelledPicker returns the picker group by value; it is kept in a unique_ptr, which the
    // header can hold with only a forward declaration.
    session = std::make_unique<athlete::LabelledPicker>(
        athlete::labelledPicker(QStringLiteral("profile-session"), 520, holder));
    body->addWidget(session->box, 0, Qt::AlignLeft);
    place = textLabel(QString(), TextRole::secondary, holder);
    place->setObjectName(QStringLiteral("profile-session-place"));
    body->addWidget(place);
    simulation = new Notice(QString(), holder);
    simulation->setObjectName(QStringLiteral("profile-simulation"));
    body->addWidget(simulation);
    best = new QWidget(holder);
    auto* bestColumn = new QVBoxLayout(best);
    bestColumn->setContentsMargins(0, 0, 0, 0);
    bestColumn->setSpacing(Metrics::lineSpacing);
    bestValue = textLabel(QString(), TextRole::total, best);
    bestValue->setObjectName(QStringLiteral("profile-best-lap"));
    bestColumn->addWidget(bestValue);
    bestCaption = textLabel(QString(), TextRole::caption, best);
    bestColumn->addWidget(bestCaption);
    body->addWidget(best);
    laps = new QWidget(holder);
    lapColumn = new QVBoxLayout(laps);
    lapColumn->setContentsMargins(0, 0, 0, 0);
    lapColumn->setSpacing(0);
    body->addWidget(laps);
    noLaps = textLabel(QString(), TextRole::secondary, holder);
    noLaps->setObjectName(QStringLiteral("profile-no-laps"));
    body->addWidget(noLaps);
    // A choice only raises sessionChosen; the panel does not change its own selection, which comes
    // back through the next render.
    connect(session->picker, &ChoicePicker::chosen, this, &ProfileTrainingPanel::sessionChosen);
}

// Defined here, where LabelledPicker is a complete type, so the unique_ptr members can delete it.
ProfileTrainingPanel::~ProfileTrainingPanel() = default;

void ProfileTrainingPanel::render(const AthleteProfileController& state,
                                  const AthleteSeasonView& view) {
    eyebrow->setSource(L("ONE SESSION. EVERY LAP."));
    title->setText(L("Training session times"));
    // selected is an optional; when it is empty only the empty note shows, and the early return
    // leaves the picker, rows and lapsShown as they were.
    const auto selected = state.selected(view.seasonRecords);
    empty->setText(L("No recordings for these filters."));
    empty->setVisible(!selected);
    // The casts give the initializer list a single element type, QWidget*.
    for (QWidget* part :
         {static_cast<QWidget*>(session->box), static_cast<QWidget*>(place),
          static_cast<QWidget*>(simulation), best, laps, static_cast<QWidget*>(noLaps)})
        part->setVisible(selected.has_value());
    if (!selected)
        return;

    // The picker lists every season record, not just the selected one; ids and labels are appended
    // in step so index i of each names the same record.
    QStringList ids;
    QStringList labels;
    ids.reserve(view.seasonRecords.size());
    labels.reserve(view.seasonRecords.size());
    const QLocale language = interfaceLocale();
    for (const auto& record : view.seasonRecords) {
        ids.append(record.id);
        labels.append(shownDay(record.date, language) + QStringLiteral(" · ") + record.name);
    }
    athlete::showChoice(session->picker, ids, labels, selected->id);
    session->setCaption(L("Training session"));

    // Empty pieces are dropped, so a session with a venue and discipline but no course reads as
    // two parts joined by " · ", with no doubled separator.
    QStringList pieces;
    for (const auto& piece :
         {selected->venue, selected->course.value_or(QString()), L(selected->discipline)}) {
        if (!piece.isEmpty())
            pieces.append(piece);
    }
    place->setText(pieces.join(QStringLiteral(" · ")));
    simulation->setText(L("This is a simulation record."));
    // Shown only when source is present and equals "simulation"; a missing source hides it.
    simulation->setVisible(selected->source && *selected->source == u"simulation");
    const auto fastest = bestFinishedLap(*selected);
    // With no finished lap the block is hidden and its labels keep their old text.
    best->setVisible(fastest.has_value());
    if (fastest) {
        bestValue->setText(lapTime(*fastest, interfaceLocale()));
        bestCaption->setText(L("Best finished lap"));
    }
    noLaps->setText(L("No finished laps recorded."));
    noLaps->setVisible(selected->laps.isEmpty());

    // The lap rows hold no control: they are made again for another session or language.
    QString shown = AppLanguage::selection().code() + u'|' + selected->id + u'|';
    for (const Lap& lap : selected->laps)
        shown += lap.status + u'/' + QString::number(lap.time.value_or(-1)) + u';';
    // An unchanged key skips the rebuild, so a render with the same laps does not recreate the
    // rows.
    if (shown == lapsShown)
        return;
    lapsShown = shown;
    // Old rows and dividers are removed before the new ones are added; rows are numbered from 1.
    athlete::clearLayout(lapColumn);
    for (int i = 0; i < selected->laps.size(); ++i) {
        auto* row = new QWidget(laps);
        row->setObjectName(QStringLiteral("profile-lap-") + QString::number(i + 1));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, Metrics::captionSpacing, 0, Metrics::captionSpacing);
        rowLayout->addWidget(textLabel(L("Lap " + QString::number(i + 1)), TextRole::body, row));
        rowLayout->addStretch(1);
        const Lap& lap = selected->laps.at(i);
        // Only a Finished lap's value is passed through L for translation; other statuses are
        // shown as sessionLapValue returns them.
        auto* value =
            textLabel(lap.status == u"Finished" ? L(sessionLapValue(lap, interfaceLocale()))
                                                : sessionLapValue(lap, interfaceLocale()),
                      TextRole::figure, row);
        value->setObjectName(QStringLiteral("profile-lap-value"));
        rowLayout->addWidget(value);
        lapColumn->addWidget(row);
        // A divider follows every row, the last one included.
        lapColumn->addWidget(new Divider(laps));
    }
}

// Same head as the training panel, then two pickers, the summary, an empty note and a session
// table; the pickers and table only forward user actions as signals.
ProfileHistoryPanel::ProfileHistoryPanel(QWidget* parent) : Glass(parent) {
    QVBoxLayout* body = sectionBody(this, QStringLiteral("profile-history-panel"), eyebrow, title);
    auto* holder = body->parentWidget();
    blocks = std::make_unique<athlete::LabelledPicker>(
        athlete::labelledPicker(QStringLiteral("profile-block"), 280, holder));
    body->addWidget(blocks->box, 0, Qt::AlignLeft);
    disciplines = std::make_unique<athlete::LabelledPicker>(
        athlete::labelledPicker(QStringLiteral("profile-discipline"), 280, holder));
    body->addWidget(disciplines->box, 0, Qt::AlignLeft);
    summary = textLabel(QString(), TextRole::detail, holder);
    summary->setObjectName(QStringLiteral("profile-history-summary"));
    body->addWidget(summary);
    empty = sectionEmptyText(QStringLiteral("profile-history-empty"), holder);
    body->addWidget(empty);
    sessions = new SessionTable(QStringLiteral("profile-history-sessions"), 12, holder);
    body->addWidget(sessions);
    connect(blocks->picker, &ChoicePicker::chosen, this, &ProfileHistoryPanel::blockChosen);
    connect(disciplines->picker, &ChoicePicker::chosen, this,
            &ProfileHistoryPanel::disciplineChosen);
    connect(sessions, &SessionTable::opened, this, &ProfileHistoryPanel::opened);
}

ProfileHistoryPanel::~ProfileHistoryPanel() = default;

void ProfileHistoryPanel::render(const AthleteProfileController& state,
                                 const AthleteSeasonView& view) {
    eyebrow->setSource(L("TRAINING HISTORY /") + u' ' + teamSeasonLabel(state.year()));
    title->setText(L("Your training over time"));
    // Option values stay untranslated as the ids given to showChoice; only the shown labels go
    // through L.
    const auto showOptions = [](const athlete::LabelledPicker& picker, const QStringList& options,
                                const QString& applied) {
        QStringList shown;
        for (const auto& option : options)
            shown.append(L(option));
        athlete::showChoice(picker.picker, options, shown, applied);
    };
    showOptions(*blocks, state.blockOptions(view.seasonRecords), state.block());
    blocks->setCaption(L("Training period"));
    // For managers the discipline picker is hidden and also left unrefreshed.
    disciplines->box->setVisible(!state.manages());
    if (!state.manages()) {
        showOptions(*disciplines, state.disciplineOptions(view.seasonRecords),
                    state.historyDiscipline());
        disciplines->setCaption(L("Discipline"));
    }
    const QList<Recording> history = state.history(view.seasonRecords);
    // Minutes are summed as a double; three sessions of 40, 30 and 20 minutes give "3 ", the
    // plural noun, " · " and duration(90).
    double minutes = 0;
    for (const auto& record : history)
        minutes += record.minutes;
    summary->setText(
        QString::number(history.size()) + u' ' +
        countNoun(history.size(), LKey("Completed session"), LKey("Completed sessions")) +
        QStringLiteral(" · ") + duration(minutes));
    empty->setText(L("No recordings for these filters."));
    empty->setVisible(history.isEmpty());
    sessions->setVisible(!history.isEmpty());
    sessions->setAccessibleName(L("Your training over time"));
    // The table is given new records only when the list differs, so an unchanged history does not
    // reset it.
    if (history != sessions->records())
        sessions->setRecords(history);
}

} // namespace kestrin
