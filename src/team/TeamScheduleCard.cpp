#include "team/TeamScheduleCard.h"

#include "athlete/model/PlanGroups.h"
#include "client/DateFormats.h"
#include "design/Disclosure.h"
#include "design/Divider.h"
#include "design/FocusKeeping.h"
#include "design/Glass.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Sheet.h"
#include "design/TextLink.h"
#include "design/TextRole.h"
#include "design/WebPage.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/TeamLabel.h"
#include "team/TeamNoteEditor.h"
#include "team/model/TeamRules.h"
#include "training/PlannedSessionActions.h"
#include "training/TeamSessionDetails.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrin {

TeamScheduleCard::TeamScheduleCard(AppStore* store, const Workspace& workspace, int year,
                                   QWidget* parent)
    : QWidget(parent), store(store), workspace(workspace), year(year) {
    setObjectName(QStringLiteral("TeamScheduleCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    panel = new Glass(this);
    layout->addWidget(panel);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &TeamScheduleCard::follow);
    follow();
}

TeamScheduleCard::~TeamScheduleCard() {
    for (const auto& sheet : sheets) {
        if (sheet)
            sheet->dismiss();
    }
}

void TeamScheduleCard::setWorkspace(const Workspace& newer) {
    workspace = newer;
    follow();
}

TeamScheduleCard::View TeamScheduleCard::view() const {
    View wanted;
    wanted.upcoming = workspace.upcoming();
    wanted.notes = workspace.notes.value_or(QList<TeamNote>{});
    // The people the card names: the athletes of its sessions and the notes' authors. A member it
    // names nowhere (an athlete joining or leaving the team) changes nothing here.
    QSet<QString> named;
    for (const auto& plan : std::as_const(wanted.upcoming)) {
        for (const auto& athlete : plan.athletes)
            named.insert(athlete);
    }
    for (const auto& note : std::as_const(wanted.notes))
        named.insert(note.author_id);
    for (const auto& member : workspace.members) {
        if (named.contains(member.user_id))
            wanted.members.append({member.user_id, member.name});
    }
    wanted.canManage = workspace.canManage();
    wanted.userId = workspace.userId;
    if (workspace.profile)
        wanted.role = workspace.profile->requested_role;
    wanted.language = AppLanguage::selection().code();
    return wanted;
}

// Built anew only when the sessions, the notes or the people change (an identical refresh and
// the dashboard's search change nothing here); the athlete rows that were open stay open.
void TeamScheduleCard::follow() {
    View wanted = view();
    if (body && wanted == shown)
        return;
    shown = std::move(wanted);
    body = replaceContent(panel, body, [this] { return build(); });
}

QWidget* TeamScheduleCard::build() {
    auto* made = new QWidget(panel);
    panel->column()->addWidget(made);
    auto* column = new QVBoxLayout(made);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::groupSpacing);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(Metrics::symbolSpacing);
    titles->addWidget(teamLabel(L("Your team Session"), TextRole::cardTitle, made));
    titles->addWidget(teamLabel(L("Upcoming sessions · all categories"), TextRole::detail, made));
    header->addLayout(titles, 1);
    if (workspace.canManage()) {
        auto* planning = new LiquidButton(L("New session"), made);
        planning->setObjectName(QStringLiteral("schedule-new-session"));
        planning->setSymbol(QStringLiteral("plus"));
        connect(planning, &QAbstractButton::clicked, this, &TeamScheduleCard::planningRequested);
        header->addWidget(planning, 0, Qt::AlignVCenter);
    }
    column->addLayout(header);

    // Every upcoming session, whatever the dashboard's season and filters.
    const QList<Plan>& upcoming = shown.upcoming;
    if (upcoming.isEmpty()) {
        auto* none = teamLabel(L("No upcoming team sessions."), TextRole::secondary, made);
        none->setObjectName(QStringLiteral("schedule-empty"));
        none->setContentsMargins(0, Metrics::pageSpacing, 0, Metrics::pageSpacing);
        column->addWidget(none);
    }
    for (const auto& group : planGroups(upcoming)) {
        column->addWidget(planGroupHeading(group.category, group.date, made));
        for (const auto& plan : group.plans)
            column->addWidget(sessionBlock(plan, made));
    }
    return made;
}

QWidget* TeamScheduleCard::sessionBlock(const Plan& plan, QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("schedule-session-") + plan.id);
    // Each session is the item of its plan: the keyboard on a session's action stays with it
    // through a newer list, and goes to the next session's same action when its session went.
    setFocusItem(block, plan.id);
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(Metrics::rowSpacing);
    lines->addWidget(teamLabel(plan.name, TextRole::heading, block));
    // Built anew with the language: the day and time as it writes them, the discipline in it.
    const QLocale language = interfaceLocale();
    lines->addWidget(
        teamLabel(QStringList{shownDay(plan.date, language),
                              shownTime(plan.time, plan.date, planZone(plan), language), plan.venue,
                              L(plan.discipline)}
                      .join(QStringLiteral(" · ")),
                  TextRole::caption, block));
    if (plan.focus && !plan.focus->isEmpty()) {
        auto* focus = teamLabel(*plan.focus, TextRole::notice, block);
        focus->setWordWrap(true);
        lines->addWidget(focus);
    }
    lines->addWidget(new TeamSessionDetails(plan, block));
    auto* actions = new PlannedSessionActions(store, workspace, plan, block);
    connect(actions, &PlannedSessionActions::sheetOpened, this,
            [this](Sheet* sheet) { keepSheet(sheet); });
    lines->addWidget(actions);
    for (const auto& member : workspace.members) {
        if (plan.athletes.contains(member.user_id))
            lines->addWidget(athleteRow(plan, member, block));
    }
    lines->addWidget(new Divider(block));
    return block;
}

QWidget* TeamScheduleCard::athleteRow(const Plan& plan, const Profile& member, QWidget* parent) {
    // A disclosure: the athlete's name as written, collapsed at first. The athlete is listed
    // under each of their sessions, so the row reads with the session too.
    const QString rowName = QStringLiteral("schedule-athlete-") + plan.id + u'-' + member.user_id;
    const QString session = member.name + QStringLiteral(" · ") + plan.name +
                            QStringLiteral(" · ") + shownDay(plan.date, interfaceLocale());
    auto* row = new Disclosure(member.name, parent, TextRole::body);
    row->setObjectName(rowName);
    row->setAccessibleTitle(session);
    row->bodyWidget()->setObjectName(QStringLiteral("schedule-athlete-content"));
    QVBoxLayout* inner = row->body();
    inner->setContentsMargins(0, Metrics::captionSpacing, 0, Metrics::captionSpacing);
    inner->setSpacing(Metrics::captionSpacing);
    QWidget* content = row->bodyWidget();
    inner->addWidget(teamLabel(plan.applied.contains(member.user_id) ? L("Confirmed")
                                                                     : L("Awaiting confirmation"),
                               TextRole::caption, content));
    for (const auto& note : workspace.notes.value_or(QList<TeamNote>{})) {
        if (note.athlete_id != member.user_id || note.session_id != plan.id)
            continue;
        QString author = L("Team member");
        for (const auto& candidate : workspace.members) {
            if (candidate.user_id == note.author_id) {
                author = candidate.name;
                break;
            }
        }
        inner->addWidget(teamLabel(author, TextRole::caption, content));
        auto* noteBody = teamLabel(note.body, TextRole::notice, content);
        noteBody->setWordWrap(true);
        inner->addWidget(noteBody);
        // Only a link the note editor would accept opens: https, a host, no user information.
        if (!note.video_url.isEmpty() && validTeamVideo(note.video_url)) {
            auto* video = new TextLink(L("Video") + QStringLiteral(" ↗"), content);
            video->setObjectName(QStringLiteral("schedule-video"));
            video->setAccessibleName(L("Video") + QStringLiteral(" · ") + author +
                                     QStringLiteral(" · ") + session);
            const QUrl url(note.video_url, QUrl::StrictMode);
            connect(video, &QAbstractButton::clicked, this, [url] { openWebPage(url); });
            inner->addWidget(video, 0, Qt::AlignLeft);
        }
    }
    auto* write = new LiquidButton(L("Write coach note"), LiquidButton::Compact, content);
    write->setObjectName(QStringLiteral("schedule-write-note"));
    write->setAccessibleName(L("Write coach note") + QStringLiteral(" · ") + session);
    connect(write, &QAbstractButton::clicked, this,
            [this, athleteId = member.user_id, planId = plan.id] { writeNote(athleteId, planId); });
    inner->addWidget(write, 0, Qt::AlignLeft);
    // The rows the user opened stay open when the card is built anew.
    row->setOpen(openRows.contains(rowName));
    connect(row, &Disclosure::openChanged, this, [this, rowName](bool open) {
        if (open)
            openRows.insert(rowName);
        else
            openRows.remove(rowName);
    });
    return row;
}

void TeamScheduleCard::keepSheet(Sheet* sheet) {
    sheets.removeIf([](const QPointer<Sheet>& kept) { return !kept; });
    sheets.append(sheet);
}

void TeamScheduleCard::writeNote(const QString& athleteId, const QString& planId) {
    if (!store || !store->workspace() || (noteEditor && !noteEditor->isDismissed()))
        return;
    // The athlete, the session and the user's own note as the store holds them at the press:
    // the row may have been made from an older snapshot.
    const Workspace& now = *store->workspace();
    const auto member =
        std::find_if(now.members.cbegin(), now.members.cend(),
                     [&](const Profile& each) { return each.user_id == athleteId; });
    const auto plan = std::find_if(now.sessions.cbegin(), now.sessions.cend(),
                                   [&](const Plan& each) { return each.id == planId; });
    if (member == now.members.cend() || plan == now.sessions.cend())
        return;
    noteEditor = TeamNoteEditor::present(this, store, now, *member, *plan);
    keepSheet(noteEditor);
}

} // namespace kestrin
