#include "team/TeamScheduleCard.h"

#include "athlete/model/PlanGroups.h"
#include "design/Divider.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Glass.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/Sheet.h"
#include "design/SymbolIcon.h"
#include "design/TextLink.h"
#include "design/TextRole.h"
#include "design/WebPage.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/TeamFocus.h"
#include "team/TeamLabel.h"
#include "team/TeamNoteEditor.h"
#include "team/model/TeamRules.h"
#include "training/PlannedSessionActions.h"
#include "training/TeamSessionDetails.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

namespace kestrin {

namespace {

constexpr int scheduleChevronSide = 12;

// An athlete row's disclosure: a chevron and the athlete's name as written, checked while the
// row is open; the kit's focus ring shows while the keyboard is on it.
class TeamScheduleDisclosure : public TextButton {
public:
    TeamScheduleDisclosure(const QString& name, QWidget* parent) : TextButton(parent) {
        setCheckable(true);
        setFont(TextRoles::font(TextRole::body));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        setText(name);
        setAccessibleName(name);
        connect(this, &QAbstractButton::toggled, this, qOverload<>(&QWidget::update));
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {scheduleChevronSide + Metrics::symbolSpacing +
                    metrics.horizontalAdvance(accessibleName()) + 8,
                metrics.height() + 6};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int middle = height() / 2;
        painter.drawPixmap(
            QRect(4, middle - scheduleChevronSide / 2, scheduleChevronSide, scheduleChevronSide),
            SymbolIcon::pixmap(isChecked() ? QStringLiteral("chevron.down")
                                           : QStringLiteral("chevron.right"),
                               Palette::muted, scheduleChevronSide, devicePixelRatioF()));
        painter.setFont(font());
        painter.setPen(Palette::ink);
        painter.drawText(rect().adjusted(4 + scheduleChevronSide + Metrics::symbolSpacing, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, accessibleName());
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Metrics::ringRadius,
                               Metrics::ringRadius);
        FocusRing::paint(painter, outline, this);
    }
};

} // namespace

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
    for (const auto& member : workspace.members)
        wanted.members.append({member.user_id, member.name});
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
        auto* planning = new LiquidButton(L("New session"), false, false, made);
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
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(Metrics::rowSpacing);
    lines->addWidget(teamLabel(plan.name, TextRole::heading, block));
    lines->addWidget(teamLabel(
        QStringList{plan.date, plan.time, plan.venue, plan.discipline}.join(QStringLiteral(" · ")),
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
    auto* row = new QWidget(parent);
    const QString rowName = QStringLiteral("schedule-athlete-") + plan.id + u'-' + member.user_id;
    row->setObjectName(rowName);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A disclosure: the athlete's name as written, collapsed at first.
    auto* disclosure = new TeamScheduleDisclosure(member.name, row);
    disclosure->setObjectName(QStringLiteral("schedule-disclosure"));
    column->addWidget(disclosure, 0, Qt::AlignLeft);

    auto* content = new QWidget(row);
    content->setObjectName(QStringLiteral("schedule-athlete-content"));
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, Metrics::captionSpacing, 0, Metrics::captionSpacing);
    inner->setSpacing(Metrics::captionSpacing);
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
    const bool open = openRows.contains(rowName);
    disclosure->setChecked(open);
    content->setVisible(open);
    column->addWidget(content);
    connect(disclosure, &QAbstractButton::toggled, content, [this, content, rowName](bool on) {
        content->setVisible(on);
        if (on)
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

void TeamScheduleCard::writeNote(const Profile& member, const Plan& plan) {
    if (!store || (noteEditor && !noteEditor->isDismissed()))
        return;
    noteEditor = TeamNoteEditor::present(this, store, workspace, member, plan);
    keepSheet(noteEditor);
}

} // namespace kestrin
