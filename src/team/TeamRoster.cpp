#include "team/TeamRoster.h"

#include "athlete/controller/TeammatesController.h"
#include "client/Formats.h"
#include "design/Fonts.h"
#include "design/LiquidButton.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/model/TeamRules.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace kestrin {

namespace {

constexpr int teamRosterClassWidth = 90;
constexpr int teamRosterSessionsWidth = 54;
constexpr int teamRosterTimeWidth = 84;
constexpr int teamRosterOpenWidth = 24;
constexpr int teamRosterBadgeSide = 40;

// The athlete's initials on a filled circle.
class TeamRosterBadge : public QWidget {
public:
    TeamRosterBadge(QString initials, QWidget* parent)
        : QWidget(parent), initials(std::move(initials)) {
        setFixedSize(teamRosterBadgeSide, teamRosterBadgeSide);
    }
    QString initials;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::fieldSurface);
        painter.drawEllipse(QRectF(rect()));
        painter.setFont(Fonts::style(Fonts::TextStyle::Callout, QFont::DemiBold));
        painter.setPen(Palette::ink);
        painter.drawText(rect(), Qt::AlignCenter, initials);
    }
};

// The age class on a capsule.
class TeamRosterCapsule : public QLabel {
public:
    TeamRosterCapsule(const QString& text, QWidget* parent) : QLabel(text, parent) {
        TextRoles::apply(this, TextRole::message);
        setContentsMargins(10, 6, 10, 6);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::alpha(Palette::fieldSurface, 0.5));
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        painter.end();
        QLabel::paintEvent(event);
    }
};

// The athlete's name as a plain button: the text alone, underlined under the pointer or the
// keyboard focus.
class TeamRosterNameButton : public QAbstractButton {
public:
    TeamRosterNameButton(const QString& name, QWidget* parent) : QAbstractButton(parent) {
        setText(name);
        setFont(Fonts::style(Fonts::TextStyle::Callout, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        return QFontMetrics(font()).size(Qt::TextSingleLine, text()) + QSize(2, 2);
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFont face = font();
        face.setUnderline(underMouse() || hasFocus());
        painter.setFont(face);
        painter.setPen(Palette::ink);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(face).elidedText(text(), Qt::ElideRight, width()));
    }
};

// The column header's band.
class TeamRosterBand : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Palette::alpha(Palette::ink, 0.07));
    }
};

QLabel* teamRosterCell(const QString& text, TextRole role, int width, Qt::Alignment align,
                       QWidget* parent) {
    auto* cell = new QLabel(text, parent);
    TextRoles::apply(cell, role);
    cell->setFixedWidth(width);
    cell->setAlignment(align | Qt::AlignVCenter);
    return cell;
}

} // namespace

TeamRoster::TeamRoster(AppStore* store, const Workspace& workspace, int year,
                       const QList<Profile>& members, const QString& tab,
                       const QSet<QString>& selected, QWidget* parent)
    : QWidget(parent), store(store), workspace(workspace), year(year), members(members), tab(tab),
      chosen(selected) {
    setObjectName(QStringLiteral("TeamRoster"));
    setMinimumHeight(180);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &TeamRoster::rebuild);
    if (store)
        connect(store, &AppStore::busyChanged, this, &TeamRoster::refreshPlan);
    rebuild();
}

bool TeamRoster::selectionMode() const {
    return workspace.profile && workspace.profile->requested_role == Role::coach &&
           tab == QStringLiteral("Athletes");
}

void TeamRoster::setInputs(const Workspace& newer, int newYear, const QList<Profile>& newMembers,
                           const QString& newTab, const QSet<QString>& selected) {
    workspace = newer;
    year = newYear;
    members = newMembers;
    tab = newTab;
    chosen = selected;
    rebuild();
}

void TeamRoster::setSelected(const QSet<QString>& selected) {
    chosen = selected;
    for (const auto& box : boxes) {
        if (!box)
            continue;
        const QSignalBlocker quiet(box.get());
        box->setChecked(chosen.contains(box->property("userId").toString()));
    }
    refreshPlan();
}

void TeamRoster::refreshPlan() {
    if (!plan)
        return;
    plan->setLabel(L("Plan with selected athletes") + QStringLiteral(" (") +
                   QString::number(chosen.size()) + QStringLiteral(")"));
    plan->setEnabled(!chosen.isEmpty() && !(store && store->busy()));
}

void TeamRoster::rebuild() {
    delete body;
    boxes.clear();
    plan = nullptr;
    body = new QWidget(this);
    layout()->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* titleRow = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->addWidget(textLabel(L("Your athletes"), TextRole::cardTitle, body));
    auto* count = textLabel(QString::number(members.size()) + QLatin1Char(' ') +
                                L("athletes · select a profile to explore their season"),
                            TextRole::detail, body);
    count->setObjectName(QStringLiteral("roster-count"));
    titles->addWidget(count);
    titleRow->addLayout(titles, 1);
    auto* people = new QLabel(body);
    people->setPixmap(SymbolIcon::pixmap(QStringLiteral("person.2"), Palette::muted, 22,
                                         devicePixelRatioF()));
    titleRow->addWidget(people, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);

    auto* band = new TeamRosterBand(body);
    auto* header = new QHBoxLayout(band);
    header->setContentsMargins(10, 10, 10, 10);
    header->setSpacing(12);
    const QFont headerFont = Fonts::style(Fonts::TextStyle::Caption, QFont::DemiBold);
    auto headerCell = [&](const QString& text, int width, Qt::Alignment align) {
        QLabel* cell = width > 0 ? teamRosterCell(text, TextRole::caption, width, align, band)
                                 : styled(new QLabel(text, band), TextRole::caption);
        cell->setFont(headerFont);
        return cell;
    };
    header->addWidget(headerCell(L("Athlete"), 0, Qt::AlignLeft), 1);
    header->addWidget(headerCell(L("Age class"), teamRosterClassWidth, Qt::AlignLeft));
    header->addWidget(headerCell(L("Sessions"), teamRosterSessionsWidth, Qt::AlignHCenter));
    header->addWidget(headerCell(L("Training time"), teamRosterTimeWidth, Qt::AlignLeft));
    // An empty cell, not a spacing: the layout puts no gap before a spacing.
    auto* openCell = new QWidget(band);
    openCell->setFixedSize(teamRosterOpenWidth, 1);
    header->addWidget(openCell);
    column->addWidget(band);

    if (members.isEmpty()) {
        auto* none = textLabel(L("No athletes match these filters."), TextRole::secondary, body);
        none->setObjectName(QStringLiteral("roster-empty"));
        none->setContentsMargins(0, 24, 0, 24);
        column->addWidget(none);
    }
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    for (const auto& athlete : members)
        rows->addWidget(athleteRow(athlete, body));
    column->addLayout(rows);

    if (selectionMode()) {
        plan = new LiquidButton(QString(), false, false, body);
        plan->setObjectName(QStringLiteral("roster-plan"));
        connect(plan, &QAbstractButton::clicked, this, &TeamRoster::planningRequested);
        refreshPlan();
        column->addWidget(plan, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    body->show();
}

QWidget* TeamRoster::athleteRow(const Profile& athlete, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("roster-row-") + athlete.user_id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 8, 10, 8);
    line->setSpacing(12);
    auto* badge = new TeamRosterBadge(teammateInitials(athlete.name), row);
    line->addWidget(badge, 0, Qt::AlignVCenter);

    auto* who = new QVBoxLayout;
    who->setSpacing(6);
    if (selectionMode()) {
        auto* box = new QCheckBox(athlete.name, row);
        box->setObjectName(QStringLiteral("roster-select"));
        box->setProperty("userId", athlete.user_id);
        box->setChecked(chosen.contains(athlete.user_id));
        box->setFont(Fonts::style(Fonts::TextStyle::Callout, QFont::DemiBold));
        const QString id = athlete.user_id;
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
            if (on)
                chosen.insert(id);
            else
                chosen.remove(id);
            refreshPlan();
            Q_EMIT selectedChanged(chosen);
        });
        boxes.append(box);
        who->addWidget(box);
    } else {
        auto* name = new TeamRosterNameButton(athlete.name, row);
        name->setObjectName(QStringLiteral("roster-name"));
        connect(name, &QAbstractButton::clicked, this,
                [this, athlete] { Q_EMIT profileRequested(athlete); });
        who->addWidget(name, 0, Qt::AlignLeft);
    }
    QStringList details;
    for (const auto& part : {athlete.nation.value_or(QString()),
                             athlete.category.value_or(unspecified)}) {
        if (!part.isEmpty())
            details.append(L(part));
    }
    auto* detail = styled(new QLabel(details.join(QStringLiteral(" · ")), row),
                          TextRole::footnote);
    detail->setObjectName(QStringLiteral("roster-details"));
    who->addWidget(detail);
    line->addLayout(who, 1);

    auto* classFrame = new QWidget(row);
    classFrame->setFixedWidth(teamRosterClassWidth);
    auto* classLine = new QHBoxLayout(classFrame);
    classLine->setContentsMargins(0, 0, 0, 0);
    auto* ageClass = new TeamRosterCapsule(L(teamCategory(athlete, year)), classFrame);
    ageClass->setObjectName(QStringLiteral("roster-class"));
    classLine->addWidget(ageClass, 0, Qt::AlignLeft | Qt::AlignVCenter);
    classLine->addStretch(1);
    line->addWidget(classFrame);

    const QList<Recording> records = teamRecords(workspace, athlete, year);
    double minutes = 0;
    for (const auto& recording : records)
        minutes += recording.minutes;
    auto* sessions = teamRosterCell(QString::number(records.size()), TextRole::notice,
                                    teamRosterSessionsWidth, Qt::AlignHCenter, row);
    sessions->setObjectName(QStringLiteral("roster-sessions"));
    line->addWidget(sessions);
    auto* time = teamRosterCell(duration(minutes), TextRole::notice, teamRosterTimeWidth,
                                Qt::AlignLeft, row);
    time->setObjectName(QStringLiteral("roster-time"));
    line->addWidget(time);

    auto* open = new QToolButton(row);
    open->setObjectName(QStringLiteral("roster-open"));
    open->setAutoRaise(true);
    open->setFixedWidth(teamRosterOpenWidth);
    open->setCursor(Qt::PointingHandCursor);
    open->setIcon(SymbolIcon::icon(QStringLiteral("arrow.up.right"), Palette::muted, 14));
    open->setAccessibleName(L("View profile") + QStringLiteral(" · ") + athlete.name);
    open->setToolTip(open->accessibleName());
    connect(open, &QAbstractButton::clicked, this,
            [this, athlete] { Q_EMIT profileRequested(athlete); });
    line->addWidget(open);
    return row;
}

} // namespace kestrin
