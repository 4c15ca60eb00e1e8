/*
 * Shows one member's profile: name, bio and a grid of facts, then two collapsible groups with the
 * season report and the schedule with coaching notes, fed by a CompleteAthleteDetailsController.
 * build creates every fixed widget once; setMember stores shownMember, writes the facts and hands
 * the member's id to the controller, whose changed signal makes renderDetail clear and rebuild the
 * group rows. Translated texts are written by retranslate, which runs after each rebuild and on
 * every language or locale change, and reflowFacts lays the fact cells into as many columns as the
 * width allows on every resize.
 */
#include "federation/CompleteAthleteDetails.h"

#include "client/TextKey.h"
#include "client/Urls.h"
#include "design/ActivityIndicator.h"
#include "design/Disclosure.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/Layouts.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/TextLink.h"
#include "design/TextRole.h"
#include "design/WebPage.h"
#include "federation/FederationFocus.h"
#include "federation/controller/CompleteAthleteDetailsController.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrin {

namespace {

// The least width of a fact column, used by reflowFacts.
constexpr int detailsFactMinimum = 210;

// Group titles are kept as keys and translated with L in retranslate, so they follow language
// changes.
const char* const reportGroupTitle = LKey("Athlete goals and season report");
const char* const scheduleGroupTitle = LKey("Schedule and session notes");

// A leading-aligned column with the given spacing.
QWidget* detailStack(int spacing, QWidget* parent) {
    // The caller fills the stack through its layout; zero margins let the owner set the padding.
    auto* stack = new QWidget(parent);
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return stack;
}

// Mouse-selectable so facts and notes can be copied.
QLabel* plainDetail(const QString& text, TextRole role, QWidget* parent) {
    auto* label = textLabel(text, role, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// build must come first: setMember writes into the labels it makes. On each workspace change the
// member is looked up again by id, so newer facts of the same member replace the shown ones.
CompleteAthleteDetails::CompleteAthleteDetails(AppStore* store, const QString& athleteId,
                                               QWidget* parent)
    : QWidget(parent), store(store), state(new CompleteAthleteDetailsController(store, this)) {
    build();
    // Newer facts of the same member come with the workspace.
    if (store)
        connect(store, &AppStore::workspaceChanged, this,
                [this] { setMember(memberFor(shownMember.user_id)); });
    setMember(memberFor(athleteId));
}

// Shows the given profile as it is: with no workspace connection, its facts are not refreshed.
CompleteAthleteDetails::CompleteAthleteDetails(AppStore* store, const Profile& member,
                                               QWidget* parent)
    : QWidget(parent), store(store), state(new CompleteAthleteDetailsController(store, this)) {
    build();
    setMember(member);
}

void CompleteAthleteDetails::build() {
    setObjectName(QStringLiteral("athlete-details"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* glass = new Glass(this);
    outer->addWidget(glass);
    auto* column = glass->column();
    column->setSpacing(Metrics::formSpacing);

    // The name and bio labels are hidden by renderFacts while their text is empty.
    nameLabel = styled(new QLabel(glass), TextRole::cardTitle);
    nameLabel->setObjectName(QStringLiteral("athlete-details-name"));
    nameLabel->setWordWrap(true);
    column->addWidget(nameLabel);
    bioLabel = plainDetail(QString(), TextRole::secondary, glass);
    bioLabel->setObjectName(QStringLiteral("athlete-details-bio"));
    column->addWidget(bioLabel);

    factsGrid = new QWidget(glass);
    factsGrid->setObjectName(QStringLiteral("athlete-details-facts"));
    factsLayout = new QGridLayout(factsGrid);
    factsLayout->setContentsMargins(0, 0, 0, 0);
    factsLayout->setSpacing(Metrics::formSpacing);
    // The cells come from athleteFacts of an empty profile, which fixes their number, order and
    // labels; renderFacts later fills values by index, so athleteFacts must list the same facts in
    // the same order for any profile.
    for (const auto& fact : athleteFacts(Profile(), interfaceLocale())) {
        auto* cell = detailStack(6, factsGrid);
        cell->setObjectName(QStringLiteral("athlete-fact-") + QString::fromUtf8(fact.label));
        auto* label = styled(new LText(QString::fromUtf8(fact.label), cell), TextRole::caption);
        auto* value = styled(new LText(QString(), cell), TextRole::notice);
        value->setWordWrap(true);
        cell->layout()->addWidget(label);
        cell->layout()->addWidget(value);
        // Cells are kept aside, not put into the grid here; reflowFacts places them, and it first
        // runs on a resize.
        factCells.append(cell);
        factTexts.append(std::make_pair(label, value));
    }
    column->addWidget(factsGrid);

    notice = new Notice(QString(), glass);
    notice->setObjectName(QStringLiteral("athlete-details-error"));
    column->addWidget(notice);

    groups = detailStack(Metrics::formSpacing, glass);
    // Two groups that open on demand, both closed at first. The body keeps the group's name, its
    // header that name with "-toggle".
    const auto group = [this](const char* name, Disclosure** section, int spacing) {
        *section = new Disclosure(QString(), groups);
        // For "report" the body is named "athlete-details-report" and its header
        // "athlete-details-report-toggle".
        const QString named = QStringLiteral("athlete-details-") + QString::fromUtf8(name);
        (*section)->header()->setObjectName(named + QStringLiteral("-toggle"));
        (*section)->bodyWidget()->setObjectName(named);
        // The room between a header and its rows, as between the groups, and the rows' padding.
        (*section)->body()->setContentsMargins(0, Metrics::formSpacing + Metrics::captionSpacing, 0,
                                               Metrics::captionSpacing);
        (*section)->body()->setSpacing(spacing);
        groups->layout()->addWidget(*section);
    };
    // The report rows get no spacing because each row carries its own top and bottom margins in
    // renderDetail.
    group("report", &reportGroup, 0);
    group("schedule", &scheduleGroup, Metrics::controlSpacing);
    // These bodies become the parents of the rows renderDetail adds to their layouts.
    reportBody = reportGroup->bodyWidget();
    reportRows = reportGroup->body();
    scheduleBody = scheduleGroup->bodyWidget();
    scheduleRows = scheduleGroup->body();
    column->addWidget(groups);

    // A spinner and caption, shown by renderDetail only while the controller loads.
    progress = new QWidget(glass);
    progress->setObjectName(QStringLiteral("athlete-details-loading"));
    auto* progressRow = new QHBoxLayout(progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(Metrics::captionSpacing);
    progressRow->addWidget(new ActivityIndicator(16, progress));
    progressRow->addWidget(
        styled(new LText("Loading athlete details…", progress), TextRole::caption));
    progressRow->addStretch(1);
    column->addWidget(progress);

    // Every controller change rebuilds the groups; a change of the interface language re-writes
    // the translated texts.
    connect(state, &CompleteAthleteDetailsController::changed, this,
            &CompleteAthleteDetails::renderDetail);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &CompleteAthleteDetails::retranslate);
}

// Workspace members are searched first, then the signed-in profile. With no store, no workspace or
// no match the result holds only the id, so name and bio stay empty and hidden.
Profile CompleteAthleteDetails::memberFor(const QString& athleteId) const {
    if (const auto* workspace = store && store->workspace() ? &*store->workspace() : nullptr) {
        for (const auto& each : workspace->members) {
            if (each.user_id == athleteId)
                return each;
        }
        if (workspace->profile && workspace->profile->user_id == athleteId)
            return *workspace->profile;
    }
    Profile bare;
    bare.user_id = athleteId;
    return bare;
}

// The facts show at once from the profile; the controller's details follow through its changed
// signal.
void CompleteAthleteDetails::setMember(const Profile& member) {
    shownMember = member;
    renderFacts();
    state->setAthlete(member.user_id); // loads only for another member
}

void CompleteAthleteDetails::setAthlete(const QString& athleteId) {
    setMember(memberFor(athleteId));
}

// The label and value text of each fact cell as written now, in grid order.
QList<std::pair<QString, QString>> CompleteAthleteDetails::facts() const {
    QList<std::pair<QString, QString>> shown;
    for (const auto& [label, value] : factTexts)
        shown.append(std::make_pair(label->text(), value->text()));
    return shown;
}

// Values are written by index, up to the shorter of the computed facts and the built cells.
void CompleteAthleteDetails::renderFacts() {
    nameLabel->setText(shownMember.name);
    nameLabel->setVisible(!shownMember.name.isEmpty());
    const QString bio = shownMember.bio.value_or(QString());
    bioLabel->setText(bio);
    bioLabel->setVisible(!bio.isEmpty());
    const auto facts = athleteFacts(shownMember, interfaceLocale());
    for (int i = 0; i < facts.size() && i < factTexts.size(); ++i)
        factTexts[i].second->setValue(facts[i].value);
}

// All rows and both line lists are cleared on every change, so retranslate never writes to rows of
// an earlier member or answer. Without detail the groups are hidden and closed; with detail they
// keep whatever open state they had.
void CompleteAthleteDetails::renderDetail() {
    const auto& detail = state->detail();
    const QString error = state->error();
    notice->setText(L(error));
    notice->setVisible(!error.isEmpty());
    progress->setVisible(state->loading());
    groups->setVisible(detail.has_value());
    clearLayout(reportRows);
    clearLayout(scheduleRows);
    planLines.clear();
    answerLines.clear();
    if (!detail) {
        // Another member's groups start collapsed again.
        reportGroup->setOpen(false);
        scheduleGroup->setOpen(false);
        return;
    }

    // Each answer's label comes from its key; its value is stored and written by retranslate at
    // the end.
    if (detail->report) {
        // By answer key, not in questionnaire order.
        const auto& answers = detail->report->answers;
        for (auto answer = answers.cbegin(); answer != answers.cend(); ++answer) {
            auto* row = detailStack(5, reportBody);
            // The row's own top and bottom margins stand in for the report body's zero spacing.
            row->layout()->setContentsMargins(0, Metrics::labelSpacing, 0, Metrics::labelSpacing);
            row->layout()->addWidget(
                styled(new LText(athleteAnswerLabel(answer.key()), row), TextRole::caption));
            auto* value = plainDetail(QString(), TextRole::body, row);
            value->setObjectName(QStringLiteral("athlete-details-answer"));
            // Plain text, so a written answer shows literally whatever characters it holds.
            value->setTextFormat(Qt::PlainText);
            row->layout()->addWidget(value);
            answerLines.append({value, answer.value()});
            reportRows->addWidget(row);
        }
    } else {
        // Padded like the answer rows, so an empty report lines up with a filled one.
        auto* none =
            styled(new LText("This athlete has not completed a season report.", reportBody),
                   TextRole::secondary);
        none->setContentsMargins(0, Metrics::captionSpacing, 0, Metrics::captionSpacing);
        reportRows->addWidget(none);
    }

    // With no plans the message is the only schedule entry before the notes; the loop below then
    // adds nothing.
    if (detail->plans.isEmpty())
        scheduleRows->addWidget(
            styled(new LText("No assigned sessions.", scheduleBody), TextRole::secondary));
    for (const auto& plan : detail->plans) {
        auto* entry = detailStack(5, scheduleBody);
        entry->setObjectName(QStringLiteral("athlete-plan-") + plan.id);
        entry->layout()->addWidget(plainDetail(plan.name, TextRole::heading, entry));
        // Empty here; retranslate writes the plan line in the interface language.
        auto* line = plainDetail(QString(), TextRole::notice, entry);
        line->setObjectName(QStringLiteral("athlete-plan-line"));
        entry->layout()->addWidget(line);
        planLines.append({line, plan});
        // Whether this member, not the viewer, has confirmed the session.
        const bool confirmed = plannedSessionConfirmed(plan, shownMember.user_id);
        entry->layout()->addWidget(
            styled(new LText(confirmed ? LKey("Confirmed") : LKey("Awaiting confirmation"), entry),
                   TextRole::caption));
        scheduleRows->addWidget(entry);
    }
    if (detail->notes.isEmpty())
        scheduleRows->addWidget(
            styled(new LText("No coaching notes yet.", scheduleBody), TextRole::secondary));
    for (int i = 0; i < detail->notes.size(); ++i) {
        const auto& note = detail->notes[i];
        auto* entry = detailStack(5, scheduleBody);
        // Notes are named by index; the same index names their video link, which retranslate finds
        // by prefix.
        entry->setObjectName(QStringLiteral("athlete-note-") + QString::number(i));
        entry->layout()->addWidget(plainDetail(note.body, TextRole::body, entry));
        // A link only when noteLinkURL gives a URL; the lambda keeps its own copy of it.
        if (const auto video = noteLinkURL(note.video_url)) {
            auto* link = new TextLink(L("Open video ↗"), entry);
            link->setObjectName(QStringLiteral("athlete-note-video-") + QString::number(i));
            connect(link, &QAbstractButton::clicked, link, [url = *video] { openWebPage(url); });
            entry->layout()->addWidget(link);
            entry->layout()->setAlignment(link, Qt::AlignLeft);
        }
        scheduleRows->addWidget(entry);
    }
    // Fills the answer and plan lines just built, and the titles and link labels, in the current
    // language.
    retranslate();
    // The rows (and their links) made for this answer take their place in the Tab order.
    orderFederationFocus(this);
}

// n columns need n × 210 plus n − 1 spacings. Example: with 660 available and a spacing of 12,
// (660 + 12) / (210 + 12) = 3 columns, which take 654. There is always at least one column, and
// never more than there are cells.
void CompleteAthleteDetails::reflowFacts() {
    // As many columns of at least 210 points as the width takes.
    // The glass panel spans the whole width; the grid spans the panel's padded column.
    const int available = width() - 2 * Metrics::glassPadding;
    const int fitting = std::max(1, (available + Metrics::formSpacing) /
                                        (detailsFactMinimum + Metrics::formSpacing));
    const int wanted = std::min<int>(fitting, int(factCells.size()));
    // Nothing changes while the column count stays the same, so most resizes cost nothing.
    if (wanted == columns)
        return;
    columns = wanted;
    for (auto* cell : std::as_const(factCells))
        factsLayout->removeWidget(cell);
    // Only the used columns stretch; columns left from a wider layout are reset to 0.
    for (int c = 0; c < factCells.size(); ++c)
        factsLayout->setColumnStretch(c, c < columns ? 1 : 0);
    // Row-major: five cells in three columns sit at (0,0), (0,1), (0,2), (1,0) and (1,1).
    for (int i = 0; i < factCells.size(); ++i)
        factsLayout->addWidget(factCells[i], i / columns, i % columns,
                               Qt::AlignTop | Qt::AlignLeft);
}

// Runs on a language change, on a LocaleChange event and at the end of every renderDetail.
void CompleteAthleteDetails::retranslate() {
    // Re-rendering the facts writes the date of birth in the new language.
    renderFacts(); // the date of birth in the language
    reportGroup->setTitle(L(QString::fromUtf8(reportGroupTitle)));
    scheduleGroup->setTitle(L(QString::fromUtf8(scheduleGroupTitle)));
    // The line names the discipline in the interface language.
    for (const auto& [line, plan] : std::as_const(planLines)) {
        if (!line)
            continue;
        const QString text = plannedSessionLine(
            plan, [](const QString& part) { return L(part); }, interfaceLocale());
        line->setText(text);
        line->setAccessibleName(text);
    }
    // An answer chosen from the options is stored in English and shown in the interface
    // language, as on the report screen; a written answer has no entry and shows as written.
    for (const auto& [line, answer] : std::as_const(answerLines)) {
        if (!line)
            continue;
        const QString text = L(answer);
        line->setText(text);
        line->setAccessibleName(text);
    }
    // Searches every descendant and picks out the video links by their name prefix.
    for (auto* link : findChildren<TextLink*>()) {
        if (link->objectName().startsWith(u"athlete-note-video-"))
            link->setLabel(L("Open video ↗"));
    }
}

// Qt sends a resize event before a widget is first shown, so the fact grid is laid out by then.
void CompleteAthleteDetails::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    reflowFacts();
}

// The texts are re-written before the base class sees the locale change.
void CompleteAthleteDetails::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace kestrin
