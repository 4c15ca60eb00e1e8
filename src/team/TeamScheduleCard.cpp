#include "team/TeamScheduleCard.h"

#include "athlete/model/PlanGroups.h"
#include "design/Divider.h"
#include "design/Glass.h"
#include "design/LiquidButton.h"
#include "design/Palette.h"
#include "design/Sheet.h"
#include "design/TextLink.h"
#include "design/TextRole.h"
#include "design/WebPage.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/TeamNoteEditor.h"
#include "team/model/TeamRules.h"
#include "training/PlannedSessionActions.h"
#include "training/TeamSessionDetails.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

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
            &TeamScheduleCard::rebuild);
    rebuild();
}

TeamScheduleCard::~TeamScheduleCard() {
    for (const auto& sheet : sheets) {
        if (sheet)
            sheet->dismiss();
    }
}

void TeamScheduleCard::setWorkspace(const Workspace& newer) {
    workspace = newer;
    rebuild();
}

void TeamScheduleCard::rebuild() {
    delete body;
    body = new QWidget(panel);
    panel->column()->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->addWidget(textLabel(L("Your team Session"), TextRole::cardTitle, body));
    titles->addWidget(
        textLabel(L("Upcoming sessions · all categories"), TextRole::detail, body));
    header->addLayout(titles, 1);
    if (workspace.canManage()) {
        auto* planning = new LiquidButton(L("New session"), false, false, body);
        planning->setObjectName(QStringLiteral("schedule-new-session"));
        planning->setSymbol(QStringLiteral("plus"));
        connect(planning, &QAbstractButton::clicked, this, &TeamScheduleCard::planningRequested);
        header->addWidget(planning, 0, Qt::AlignVCenter);
    }
    column->addLayout(header);

    // Every upcoming session, whatever the dashboard's season and filters.
    const QList<Plan> upcoming = workspace.upcoming();
    if (upcoming.isEmpty()) {
        auto* none = textLabel(L("No upcoming team sessions."), TextRole::secondary, body);
        none->setObjectName(QStringLiteral("schedule-empty"));
        none->setContentsMargins(0, 24, 0, 24);
        column->addWidget(none);
    }
    for (const auto& group : planGroups(upcoming)) {
        column->addWidget(planGroupHeading(group.category, group.date, body));
        for (const auto& plan : group.plans)
            column->addWidget(sessionBlock(plan, body));
    }
}

QWidget* TeamScheduleCard::sessionBlock(const Plan& plan, QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("schedule-session-") + plan.id);
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(10);
    lines->addWidget(textLabel(plan.name, TextRole::heading, block));
    lines->addWidget(textLabel(QStringList{plan.date, plan.time, plan.venue, plan.discipline}.join(
                                   QStringLiteral(" · ")),
                               TextRole::caption, block));
    if (plan.focus && !plan.focus->isEmpty()) {
        auto* focus = textLabel(*plan.focus, TextRole::notice, block);
        focus->setWordWrap(true);
        lines->addWidget(focus);
    }
    lines->addWidget(new TeamSessionDetails(plan, block));
    auto* actions = new PlannedSessionActions(store, workspace, plan, block);
    connect(actions, &PlannedSessionActions::sheetOpened, this,
            [this](Sheet* sheet) { sheets.append(sheet); });
    lines->addWidget(actions);
    for (const auto& member : workspace.members) {
        if (plan.athletes.contains(member.user_id))
            lines->addWidget(athleteRow(plan, member, block));
    }
    lines->addWidget(new Divider(block));
    return block;
}

QWidget* TeamScheduleCard::athleteRow(const Plan& plan, const Profile& member, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("schedule-athlete-") + plan.id + u'-' + member.user_id);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A disclosure: the athlete's name as written, collapsed at first.
    auto* disclosure = new QToolButton(row);
    disclosure->setObjectName(QStringLiteral("schedule-disclosure"));
    disclosure->setText(member.name);
    disclosure->setAccessibleName(member.name);
    disclosure->setCheckable(true);
    disclosure->setAutoRaise(true);
    disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    disclosure->setArrowType(Qt::RightArrow);
    disclosure->setFont(TextRoles::font(TextRole::body));
    disclosure->setCursor(Qt::PointingHandCursor);
    disclosure->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }")
            .arg(Palette::ink.name()));
    column->addWidget(disclosure, 0, Qt::AlignLeft);

    auto* content = new QWidget(row);
    content->setObjectName(QStringLiteral("schedule-athlete-content"));
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 8, 0, 8);
    inner->setSpacing(8);
    inner->addWidget(textLabel(plan.applied.contains(member.user_id) ? L("Confirmed")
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
        inner->addWidget(textLabel(author, TextRole::caption, content));
        auto* noteBody = textLabel(note.body, TextRole::notice, content);
        noteBody->setWordWrap(true);
        inner->addWidget(noteBody);
        // Only a link the note editor would accept opens: https, a host, no user information.
        if (!note.video_url.isEmpty() && validTeamVideo(note.video_url)) {
            auto* video = new TextLink(L("Video") + QStringLiteral(" ↗"), content);
            video->setObjectName(QStringLiteral("schedule-video"));
            const QUrl url(note.video_url, QUrl::StrictMode);
            connect(video, &QAbstractButton::clicked, this, [url] { openWebPage(url); });
            inner->addWidget(video, 0, Qt::AlignLeft);
        }
    }
    auto* write = new LiquidButton(L("Write coach note"), false, true, content);
    write->setObjectName(QStringLiteral("schedule-write-note"));
    connect(write, &QAbstractButton::clicked, this,
            [this, member, plan] { writeNote(member, plan); });
    inner->addWidget(write, 0, Qt::AlignLeft);
    content->setVisible(false);
    column->addWidget(content);
    connect(disclosure, &QToolButton::toggled, content, [disclosure, content](bool open) {
        disclosure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        content->setVisible(open);
    });
    return row;
}

void TeamScheduleCard::writeNote(const Profile& member, const Plan& plan) {
    if (!store || (noteEditor && !noteEditor->isDismissed()))
        return;
    noteEditor = TeamNoteEditor::present(this, store, workspace, member, plan);
    sheets.append(noteEditor);
}

} // namespace kestrin
