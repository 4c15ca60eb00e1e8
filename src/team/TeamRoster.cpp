/*
 * Shows a team's athletes as a table: a title with the count, a header band, then one row per
 * athlete with portrait, name, details, age class, session count, training time and an open
 * button. view() turns the workspace, year, member list and tab into a View of plain texts.
 * follow() compares that View with the last one shown and either rebuilds the whole body through
 * build() or updates the count, the empty label and the rows in place through followRows(), which
 * reuses row widgets by athlete id. In selection mode each row's check box edits the shared
 * `chosen` set. A plan button then shows how many are chosen and waits while the store is busy.
 * build() sets the column widths from the headings before any row is made, and every row reads
 * them.
 */
#include "team/TeamRoster.h"

#include "athlete/controller/TeammatesController.h"
#include "client/Formats.h"
#include "design/Decorative.h"
#include "design/FocusKeeping.h"
#include "design/Fonts.h"
#include "design/InitialsBadge.h"
#include "design/Layouts.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/NameButton.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextButton.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/TeamLabel.h"
#include "team/model/TeamRules.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <utility>

namespace kestrin {

namespace {

// Least widths of the class, sessions and time columns. A heading that needs more room in the
// current language widens its column, and every row's cell with it (see headerCell in build).
constexpr int teamRosterClassWidth = 90;
constexpr int teamRosterSessionsWidth = 54;
constexpr int teamRosterTimeWidth = 84;
// Also the width of the empty header cell, so the header's columns stay over the rows' columns.
constexpr int teamRosterOpenWidth = 24;
constexpr int teamRosterBadgeSide = 40;

// The age class on a capsule.
class TeamRosterCapsule : public QLabel {
public:
    // The side margins pad the text inside the pill. The Maximum policy keeps the capsule no wider
    // than its text.
    TeamRosterCapsule(const QString& text, QWidget* parent) : QLabel(text, parent) {
        TextRoles::apply(this, TextRole::message);
        setContentsMargins(Metrics::rowSpacing, Metrics::symbolSpacing, Metrics::rowSpacing,
                           Metrics::symbolSpacing);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    // The radius is half the height, so the ends are full half-circles. The fill is drawn before
    // the label paints its text over it. The painter is ended first, so that the label's own
    // painting can open a painter on the widget.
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

// The row's "View profile" button. Its tip names the athlete as written: a name is text, never
// markup, so the tip is shown escaped rather than set as the tooltip, which Qt reads as rich text
// whenever it looks like markup (and which screen readers would then read as the description).
class TeamRosterOpenButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    // Only tooltip events are taken over; every other event goes to the button as usual. Returning
    // true marks the tip as handled, so Qt shows no tip of its own. Passing rect() hides the tip
    // once the pointer leaves the button.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::ToolTip)
            return QToolButton::event(event);
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(),
                           Qt::convertFromPlainText(accessibleName(), Qt::WhiteSpaceNormal), this,
                           rect());
        return true;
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

// A width of 0 or less leaves the cell's width free. Vertical centring is always added to the
// alignment given.
QLabel* teamRosterCell(const QString& text, TextRole role, int width, Qt::Alignment align,
                       QWidget* parent) {
    auto* cell = new QLabel(text, parent);
    TextRoles::apply(cell, role);
    if (width > 0)
        cell->setFixedWidth(width);
    cell->setAlignment(align | Qt::AlignVCenter);
    return cell;
}

} // namespace

// One athlete's row; it shows another athlete when the list changes.
class TeamRoster::RowWidget : public QWidget {
public:
    // Builds the row's widgets once; their contents come later from setRow. The class, sessions
    // and time widths are read from the roster, so build() must have made the header, which sets
    // them, before any row is made.
    RowWidget(TeamRoster* roster, bool selecting, QWidget* parent) : QWidget(parent) {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(Metrics::rowSpacing, Metrics::captionSpacing, Metrics::rowSpacing,
                                 Metrics::captionSpacing);
        line->setSpacing(Metrics::controlSpacing);
        const QFont nameFont = Fonts::style(Fonts::TextStyle::Callout, QFont::DemiBold);
        // Picking athletes, the row starts with its check box: portrait and name stay together
        // as on the other tabs, and name the box.
        if (selecting) {
            box = new CheckBox(QString(), this);
            box->setObjectName(QStringLiteral("roster-select"));
            // The lambda reads `athlete` when the box toggles, so it follows whatever athlete
            // setRow last gave the row. Ticks made by setRow and setSelected are signal-blocked
            // and never reach it; only the user's ticks change `chosen` and emit the selection.
            connect(box, &QCheckBox::toggled, roster, [roster, this](bool on) {
                if (on)
                    roster->chosen.insert(athlete.user_id);
                else
                    roster->chosen.remove(athlete.user_id);
                roster->refreshPlan();
                Q_EMIT roster->selectedChanged(roster->chosen);
            });
            line->addWidget(box, 0, Qt::AlignVCenter);
        }
        badge = new InitialsBadge(teamRosterBadgeSide, nameFont, this);
        line->addWidget(badge, 0, Qt::AlignVCenter);

        auto* who = new QVBoxLayout;
        who->setSpacing(Metrics::symbolSpacing);
        if (selecting) {
            // The box's label, beside the portrait: a click on either ticks the box.
            boxLabel = teamLabel(QString(), TextRole::body, this);
            boxLabel->setObjectName(QStringLiteral("roster-select-name"));
            boxLabel->setFont(nameFont);
            // The box reads as the name; the label is not read a second time.
            hideFromAccessibility(boxLabel);
            who->addWidget(boxLabel);
            // Both the portrait and the label are watched by eventFilter below, which clicks the
            // box for them.
            for (QWidget* part : {static_cast<QWidget*>(badge), static_cast<QWidget*>(boxLabel)}) {
                part->setCursor(Qt::PointingHandCursor);
                part->installEventFilter(this);
            }
        } else {
            name = new NameButton(QString(), this);
            name->setObjectName(QStringLiteral("roster-name"));
            name->setFont(nameFont);
            connect(name, &QAbstractButton::clicked, roster,
                    [roster, this] { Q_EMIT roster->profileRequested(athlete); });
            // The name keeps its line where the roster always had it, centred over the room the
            // button keeps below it for the focus ring; the details stay where they were.
            const int shift = (name->sizeHint().height() - name->fontMetrics().height()) / 2;
            who->setSpacing(0);
            who->addSpacing(shift);
            who->addWidget(name, 0, Qt::AlignLeft);
            who->addSpacing(Metrics::symbolSpacing - shift);
        }
        detail = styled(new QLabel(this), TextRole::footnote);
        detail->setObjectName(QStringLiteral("roster-details"));
        who->addWidget(detail);
        line->addLayout(who, 1);

        // The fixed-width frame holds the column's width, while the capsule inside keeps only its
        // text's width, at the left.
        auto* classFrame = new QWidget(this);
        classFrame->setFixedWidth(roster->classWidth);
        auto* classLine = new QHBoxLayout(classFrame);
        classLine->setContentsMargins(0, 0, 0, 0);
        ageClass = new TeamRosterCapsule(QString(), classFrame);
        ageClass->setObjectName(QStringLiteral("roster-class"));
        classLine->addWidget(ageClass, 0, Qt::AlignLeft | Qt::AlignVCenter);
        classLine->addStretch(1);
        line->addWidget(classFrame);

        sessions = teamRosterCell(QString(), TextRole::notice, roster->sessionsWidth,
                                  Qt::AlignHCenter, this);
        sessions->setObjectName(QStringLiteral("roster-sessions"));
        line->addWidget(sessions);
        time = teamRosterCell(QString(), TextRole::notice, roster->timeWidth, Qt::AlignLeft, this);
        time->setObjectName(QStringLiteral("roster-time"));
        line->addWidget(time);

        open = new TeamRosterOpenButton(this);
        open->setObjectName(QStringLiteral("roster-open"));
        open->setAutoRaise(true);
        open->setFixedWidth(teamRosterOpenWidth);
        open->setCursor(Qt::PointingHandCursor);
        open->setIcon(SymbolIcon::icon(QStringLiteral("arrow.up.right"), Palette::muted, 14));
        connect(open, &QAbstractButton::clicked, roster,
                [roster, this] { Q_EMIT roster->profileRequested(athlete); });
        line->addWidget(open);
    }

    // Shows `row`; `openText` is the open button's name before the athlete's.
    void setRow(const Row& row, const QString& openText, bool ticked) {
        // The object name follows the athlete id, so a reused row takes the name of the athlete it
        // now shows.
        setObjectName(QStringLiteral("roster-row-") + row.athlete.user_id);
        athlete = row.athlete;
        // The keyboard on this row stays with the athlete it showed, not with the row.
        setFocusItem(this, athlete.user_id);
        badge->setInitials(teammateInitials(athlete.name));
        if (box) {
            box->setAccessibleName(athlete.name);
            boxLabel->setText(athlete.name);
            box->setProperty("userId", athlete.user_id);
            // Without the blocker, setting the tick would run the toggled lambda. The roster would
            // then edit `chosen` and emit selectedChanged for a state it set itself.
            const QSignalBlocker quiet(box);
            box->setChecked(ticked);
        } else {
            name->setName(athlete.name);
        }
        // Texts are set only when they differ, so that an unchanged row asks for no new layout.
        setTextIfOther(detail, row.details);
        setTextIfOther(ageClass, row.ageClass);
        setTextIfOther(sessions, row.sessions);
        setTextIfOther(time, row.time);
        // For example, "View profile · " followed by the athlete's name, which is also what the
        // button's escaped tooltip shows.
        open->setAccessibleName(openText + QStringLiteral(" · ") + athlete.name);
    }

    QCheckBox* checkBox() const { return box; }
    const Profile& shows() const { return athlete; }

protected:
    // A left-button release inside the portrait or label clicks the box, if it is enabled. A
    // release after dragging off the widget falls outside its rect and does nothing. The event is
    // never consumed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (box && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && box->isEnabled() &&
            static_cast<QWidget*>(watched)->rect().contains(
                static_cast<QMouseEvent*>(event)->position().toPoint()))
            box->click();
        return QWidget::eventFilter(watched, event);
    }

private:
    // The profile this row shows now. The name and open buttons emit it at click time, so a reused
    // row opens its new athlete.
    Profile athlete;
    InitialsBadge* badge;
    CheckBox* box = nullptr;
    QLabel* boxLabel = nullptr;
    NameButton* name = nullptr;
    QLabel* detail;
    QLabel* ageClass;
    QLabel* sessions;
    QLabel* time;
    QToolButton* open;

    static void setTextIfOther(QLabel* label, const QString& text) {
        if (label->text() != text)
            label->setText(text);
    }
};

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
            &TeamRoster::follow);
    if (store)
        connect(store, &AppStore::busyChanged, this, &TeamRoster::refreshPlan);
    follow();
}

// Selection mode needs a profile whose requested role is coach, and the tab named exactly
// "Athletes". Without a profile, it is off.
bool TeamRoster::selectionMode() const {
    return workspace.profile && workspace.profile->requested_role == Role::coach &&
           tab == QStringLiteral("Athletes");
}

// Every input is replaced, the selection included; follow() then decides how much of the widget
// changes.
void TeamRoster::setInputs(const Workspace& newer, int newYear, const QList<Profile>& newMembers,
                           const QString& newTab, const QSet<QString>& selected) {
    workspace = newer;
    year = newYear;
    members = newMembers;
    tab = newTab;
    chosen = selected;
    follow();
}

// Texts are in a fixed order that follow() and build() read by index: 0 title, 1 count, 2–5
// headings, 6 empty message, 7 open-button name. With three members, the count reads "3 " followed
// by the plural noun.
TeamRoster::View TeamRoster::view() const {
    View shown;
    shown.selecting = selectionMode();
    shown.texts = {L("Your athletes"),
                   QString::number(members.size()) + QLatin1Char(' ') +
                       countNoun(members.size(),
                                 LKey("athlete · select a profile to explore their season"),
                                 LKey("athletes · select a profile to explore their season")),
                   L("Athlete"),
                   L("Age class"),
                   L("Sessions"),
                   L("Training time"),
                   L("No athletes match these filters."),
                   L("View profile")};
    shown.rows.reserve(members.size());
    for (const auto& athlete : members) {
        Row row;
        row.athlete = athlete;
        QStringList details;
        for (const auto& part :
             {athlete.nation.value_or(QString()), athlete.category.value_or(unspecified)}) {
            if (!part.isEmpty())
                details.append(L(part));
        }
        row.details = details.join(QStringLiteral(" · "));
        row.ageClass = L(teamCategory(athlete, year));
        double minutes = 0;
        qsizetype sessions = 0;
        // Sums each record the callback is given for this athlete and year. Two recordings of 30
        // and 45 minutes give sessions "2" and the time duration(75).
        forTeamRecords(workspace, athlete, year, [&](const Recording& recording) {
            minutes += recording.minutes;
            ++sessions;
        });
        row.sessions = QString::number(sessions);
        row.time = duration(minutes);
        shown.rows.append(std::move(row));
    }
    return shown;
}

// Of the profile, only id and name are compared, so a change in another profile field alone leaves
// the rows untouched.
bool TeamRoster::Row::operator==(const Row& other) const {
    return athlete.user_id == other.athlete.user_id && athlete.name == other.athlete.name &&
           details == other.details && ageClass == other.ageClass && sessions == other.sessions &&
           time == other.time;
}

// Rows change only where what they show changed: a newer workspace with other names, classes or
// times does, the same one again or another selection does not. Another list of athletes (a class
// chosen) changes the rows in place; the headings in another language or the selection turned on
// or off build the roster anew.
void TeamRoster::follow() {
    // The same View again still reapplies `chosen`, since setInputs may have brought another
    // selection with an unchanged table.
    View wanted = view();
    if (body && wanted == shown) {
        setSelected(chosen);
        return;
    }
    // The frame is everything but the count and the rows. When it differs (another language,
    // selection mode turned on or off), the whole body is rebuilt.
    auto frame = [](const View& view) {
        QStringList texts = view.texts;
        texts.removeAt(1); // the count, which changes with the list
        return std::pair{view.selecting, texts};
    };
    // Before the first build, body is null, so the first call always builds.
    const bool sameFrame = body && frame(wanted) == frame(shown);
    shown = std::move(wanted);
    if (!sameFrame) {
        body = replaceContent(this, body, [this] { return build(); });
        return;
    }
    // Same frame: only the count, the empty and non-empty visibility, the rows and the plan button
    // change.
    count->setText(shown.texts.at(1));
    none->setVisible(shown.rows.isEmpty());
    rowBox->setVisible(!shown.rows.isEmpty());
    followRows();
    refreshPlan();
}

// The new row goes at the end of the layout and of rowWidgets. followRows then puts it in its
// place.
TeamRoster::RowWidget* TeamRoster::makeRow() {
    auto* row = new RowWidget(this, shown.selecting, rowBox);
    rowBox->layout()->addWidget(row);
    rowWidgets.append(row);
    return row;
}

// For each listed athlete, followRows reuses the row already showing them. Otherwise it takes a
// freed row (one whose athlete left the list) or makes a new one. With rows A,B and a new list
// B,C, B keeps its row, C takes A's, and nothing is made. The `used` set makes a repeated id take
// another row. Leftover free rows are hidden and kept after the shown ones.
void TeamRoster::followRows() {
    QHash<QString, RowWidget*> byAthlete;
    for (RowWidget* row : std::as_const(rowWidgets))
        byAthlete.insert(row->shows().user_id, row);
    QSet<QString> listed;
    for (const auto& row : std::as_const(shown.rows))
        listed.insert(row.athlete.user_id);
    QList<RowWidget*> free;
    for (RowWidget* row : std::as_const(rowWidgets)) {
        if (!listed.contains(row->shows().user_id))
            free.append(row);
    }
    // Each row shown would lay the list out again: it is laid out once, after.
    auto* list = static_cast<QBoxLayout*>(rowBox->layout());
    // Turned off while rows are filled and shown, and turned back on with one invalidate, so the
    // list is laid out once.
    list->setEnabled(false);
    QList<RowWidget*> ordered;
    QSet<RowWidget*> used;
    bool made = false;
    for (const auto& row : std::as_const(shown.rows)) {
        RowWidget* widget = byAthlete.value(row.athlete.user_id);
        if (!widget || used.contains(widget))
            widget = free.isEmpty() ? nullptr : free.takeFirst();
        if (!widget) {
            widget = makeRow();
            made = true;
        }
        widget->setRow(row, shown.texts.at(7), chosen.contains(row.athlete.user_id));
        ordered.append(widget);
        used.insert(widget);
    }
    for (RowWidget* row : std::as_const(free)) {
        hideWithoutHandingFocus(row);
        ordered.append(row);
    }
    // The layout and the Tab order follow the list: rows raised in turn stand in its order.
    const bool moved = ordered != rowWidgets;
    if (moved) {
        setLayoutOrder(list, ordered);
        for (RowWidget* row : std::as_const(ordered))
            row->raise();
        rowWidgets = ordered;
    }
    // rowWidgets now equals `ordered`, whose first entries are exactly the shown rows in list
    // order, so index i matches shown.rows[i].
    for (qsizetype i = 0; i < shown.rows.size(); ++i) {
        if (rowWidgets[i]->isHidden())
            rowWidgets[i]->show();
    }
    list->setEnabled(true);
    list->invalidate();
    // The focus order is rebuilt only when rows were made or moved.
    if (made || moved)
        orderFocus(this);
}

// Rows in a roster that is not selecting have no box and are skipped. The ticks are blocked, so
// this sends no selectedChanged back.
void TeamRoster::setSelected(const QSet<QString>& selected) {
    chosen = selected;
    for (RowWidget* row : std::as_const(rowWidgets)) {
        QCheckBox* box = row->checkBox();
        if (!box)
            continue;
        const QSignalBlocker quiet(box);
        box->setChecked(chosen.contains(row->shows().user_id));
    }
    refreshPlan();
}

// plan is null outside selection mode and before build. With two athletes chosen, the label reads
// "Plan with selected athletes (2)".
void TeamRoster::refreshPlan() {
    if (!plan)
        return;
    plan->setLabel(L("Plan with selected athletes") + QStringLiteral(" (") +
                   QString::number(chosen.size()) + QStringLiteral(")"));
    // While the store works the button waits (and the keyboard on it with it); then it acts
    // only with athletes chosen.
    setPartBusy(plan, store && store->busy(), !chosen.isEmpty());
}

// The old rows and plan button belong to the body being replaced, so the lists are reset before
// anything new is made.
QWidget* TeamRoster::build() {
    rowWidgets.clear();
    plan = nullptr;
    auto* made = new QWidget(this);
    layout()->addWidget(made);
    auto* column = new QVBoxLayout(made);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::groupSpacing);

    auto* titleRow = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(Metrics::symbolSpacing);
    titles->addWidget(teamLabel(shown.texts.at(0), TextRole::cardTitle, made));
    count = teamLabel(shown.texts.at(1), TextRole::detail, made);
    count->setObjectName(QStringLiteral("roster-count"));
    titles->addWidget(count);
    titleRow->addLayout(titles, 1);
    auto* people = new QLabel(made);
    people->setPixmap(
        SymbolIcon::pixmap(QStringLiteral("person.2"), Palette::muted, 22, devicePixelRatioF()));
    titleRow->addWidget(people, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);

    auto* band = new TeamRosterBand(made);
    auto* header = new QHBoxLayout(band);
    header->setContentsMargins(Metrics::rowSpacing, Metrics::rowSpacing, Metrics::rowSpacing,
                               Metrics::rowSpacing);
    header->setSpacing(Metrics::controlSpacing);
    const QFont headerFont = Fonts::style(Fonts::TextStyle::Caption, QFont::DemiBold);
    // A column is as wide as its heading needs in this language, and its rows' cells with it.
    auto headerCell = [&](const QString& text, int least, Qt::Alignment align, const QString& name,
                          int* width) {
        QLabel* cell = teamRosterCell(text, TextRole::caption, 0, align, band);
        cell->setFont(headerFont);
        cell->setObjectName(name);
        // With a least width of 54 and a heading that needs 70, the column is 70 for the header
        // and, through sessionsWidth, for every row made after.
        if (width) {
            *width = std::max(least, cell->sizeHint().width());
            cell->setFixedWidth(*width);
        }
        return cell;
    };
    // The athlete heading takes no fixed width; its stretch of 1 gives it the room the fixed
    // columns leave.
    header->addWidget(headerCell(shown.texts.at(2), 0, Qt::AlignLeft,
                                 QStringLiteral("roster-heading-athlete"), nullptr),
                      1);
    header->addWidget(headerCell(shown.texts.at(3), teamRosterClassWidth, Qt::AlignLeft,
                                 QStringLiteral("roster-heading-class"), &classWidth));
    header->addWidget(headerCell(shown.texts.at(4), teamRosterSessionsWidth, Qt::AlignHCenter,
                                 QStringLiteral("roster-heading-sessions"), &sessionsWidth));
    header->addWidget(headerCell(shown.texts.at(5), teamRosterTimeWidth, Qt::AlignLeft,
                                 QStringLiteral("roster-heading-time"), &timeWidth));
    // An empty cell, not a spacing: the layout puts no gap before a spacing.
    auto* openCell = new QWidget(band);
    openCell->setFixedSize(teamRosterOpenWidth, 1);
    header->addWidget(openCell);
    column->addWidget(band);

    none = teamLabel(shown.texts.at(6), TextRole::secondary, made);
    none->setObjectName(QStringLiteral("roster-empty"));
    none->setContentsMargins(0, Metrics::pageSpacing, 0, Metrics::pageSpacing);
    none->setVisible(shown.rows.isEmpty());
    column->addWidget(none);
    rowBox = new QWidget(made);
    rowBox->setObjectName(QStringLiteral("roster-rows"));
    auto* rows = new QVBoxLayout(rowBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Rows are made only now, after the header cells have set classWidth, sessionsWidth and
    // timeWidth, which each row's constructor reads.
    for (const auto& row : std::as_const(shown.rows))
        makeRow()->setRow(row, shown.texts.at(7), chosen.contains(row.athlete.user_id));
    rowBox->setVisible(!shown.rows.isEmpty());
    column->addWidget(rowBox);

    // The plan button exists only in selection mode. refreshPlan() gives it its label and state
    // before it is shown.
    if (shown.selecting) {
        plan = new LiquidButton(QString(), made);
        plan->setObjectName(QStringLiteral("roster-plan"));
        connect(plan, &QAbstractButton::clicked, this, &TeamRoster::planningRequested);
        refreshPlan();
        column->addWidget(plan, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    return made;
}

} // namespace kestrin
