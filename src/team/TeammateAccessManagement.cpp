#include "team/TeammateAccessManagement.h"

#include "client/DateFormats.h"
#include "client/Formats.h"
#include "client/NameOrder.h"
#include "design/CaptionedControl.h"
#include "design/ChangeSender.h"
#include "design/Confirmation.h"
#include "design/DatePicker.h"
#include "design/Disclosure.h"
#include "design/Divider.h"
#include "design/FocusKeeping.h"
#include "design/Glass.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Palette.h"
#include "design/ScrollContent.h"
#include "design/Sheet.h"
#include "design/SlimScrollBar.h"
#include "design/SymbolIcon.h"
#include "design/TextButton.h"
#include "design/TextRole.h"
#include "design/TimePicker.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/ChangeShown.h"
#include "team/TeamLabel.h"
#include "team/model/VisibilityGrants.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// Whole milliseconds since 1970, truncated toward zero.
qint64 visibilityMillis(const QDateTime& at) {
    return at.toMSecsSinceEpoch();
}

// A time, whole in any locale.
constexpr int visibilityTimeWidth = 90;

// An abbreviated date with a short time, in the user's locale; a time that is no number shows
// as a dash, one beyond the calendar as its first or last day.
QString visibilityInstant(double millis, const QLocale& locale) {
    const std::optional<qint64> instant = grantMillis(millis);
    if (!instant)
        return QStringLiteral("—");
    return dateAndTime(QDateTime::fromMSecsSinceEpoch(*instant, Qt::UTC), locale);
}

} // namespace

TeammateAccessManagement::TeammateAccessManagement(AppStore* store, const Workspace& workspace,
                                                   QWidget* parent)
    : QWidget(parent), store(store), workspace(workspace) {
    setObjectName(QStringLiteral("teammate-visibility-management"));
    from = Clock::now();
    until = Clock::now().addSecs(604800);
    athletes = participants(workspace);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    panel = new Glass(this);
    outer->addWidget(panel);
    auto* column = panel->column();
    column->setSpacing(Metrics::formSpacing);

    // The titles, and the toggle that opens and closes the form of a new group.
    section = Disclosure::withTrailingToggle(QStringLiteral("plus"), QStringLiteral("chevron.up"),
                                             false, panel);
    section->setObjectName(QStringLiteral("visibility"));
    auto* header = section->headerRow();
    header->setSpacing(Metrics::formSpacing);
    header->setAlignment(section->header(), Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(Metrics::symbolSpacing);
    title = teamLabel(QString(), TextRole::cardTitle, section);
    title->setObjectName(QStringLiteral("visibility-title"));
    titles->addWidget(title);
    lead = teamLabel(QString(), TextRole::detail, section);
    lead->setWordWrap(true);
    titles->addWidget(lead);
    header->insertLayout(0, titles, 1);
    column->addWidget(section);

    section->body()->setContentsMargins(0, Metrics::formSpacing, 0, 0);
    form = new QWidget(section->bodyWidget());
    section->body()->addWidget(form);
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(Metrics::formSpacing);
    hint = teamLabel(QString(), TextRole::caption, form);
    hint->setWordWrap(true);
    formColumn->addWidget(hint);
    candidateScroll = new QScrollArea(form);
    candidateScroll->setObjectName(QStringLiteral("visibility-candidates"));
    candidateScroll->setWidgetResizable(true);
    candidateScroll->setFrameShape(QFrame::NoFrame);
    candidateScroll->setMaximumHeight(230);
    candidateScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    slimScrollBar(candidateScroll, 0);
    // The scroll area itself takes no Tab stop: its check boxes do.
    candidateScroll->setFocusPolicy(Qt::NoFocus);
    candidateHost = new QWidget(candidateScroll);
    auto* hostColumn = new QVBoxLayout(candidateHost);
    hostColumn->setContentsMargins(0, 0, 0, 0);
    setScrollContent(candidateScroll, candidateHost); // the panel shows through
    formColumn->addWidget(candidateScroll);
    emptyNote = teamLabel(QString(), TextRole::secondary, form);
    formColumn->addWidget(emptyNote);
    countLine = teamLabel(QString(), TextRole::caption, form);
    countLine->setObjectName(QStringLiteral("visibility-count"));
    formColumn->addWidget(countLine);

    dateRow = new QBoxLayout(QBoxLayout::LeftToRight);
    dateRow->setSpacing(Metrics::pageSpacing);
    // A date and a time side by side under one caption.
    const auto dateField = [&](CaptionedControl*& caption, DatePicker*& date, TimePicker*& time,
                               const char* name) {
        date = new DatePicker(form);
        date->setObjectName(QLatin1String(name));
        time = new TimePicker(form);
        time->setObjectName(QLatin1String(name) + QStringLiteral("-time"));
        time->setMinimumWidth(visibilityTimeWidth);
        caption = new CaptionedControl(QString(), {date, time}, {}, form);
        dateRow->addWidget(caption);
    };
    dateField(startCaption, startDate, startTime, "visibility-starts");
    dateField(endCaption, endDate, endTime, "visibility-ends");
    dateRow->addStretch(1);
    formColumn->addLayout(dateRow);
    {
        const QSignalBlocker quietStartDate(startDate);
        const QSignalBlocker quietStartTime(startTime);
        const QSignalBlocker quietEndDate(endDate);
        const QSignalBlocker quietEndTime(endTime);
        const QDateTime start = from.toLocalTime();
        const QDateTime end = until.toLocalTime();
        startDate->setDate(start.date());
        startTime->setTime(start.time());
        endDate->setDate(end.date());
        endTime->setTime(end.time());
    }
    zoneLine = teamLabel(QString(), TextRole::caption, form);
    zoneLine->setObjectName(QStringLiteral("visibility-zone"));
    formColumn->addWidget(zoneLine);
    categoryWarning = teamLabel(QString(), TextRole::detail, form);
    formColumn->addWidget(categoryWarning);
    timeWarning = teamLabel(QString(), TextRole::detail, form);
    formColumn->addWidget(timeWarning);
    createButton = new LiquidButton(QString(), LiquidButton::Prominent, form);
    createButton->setObjectName(QStringLiteral("visibility-create"));
    // It grants the visibility at once: the keyboard comes to it only by the user.
    markCommitsAtOnce(createButton);
    formColumn->addWidget(createButton, 0, Qt::AlignLeft);

    savedNote = new QWidget(panel);
    auto* savedRow = new QHBoxLayout(savedNote);
    savedRow->setContentsMargins(0, 0, 0, 0);
    savedRow->setSpacing(Metrics::symbolSpacing);
    auto* check = new QLabel(savedNote);
    check->setPixmap(SymbolIcon::pixmap(QStringLiteral("checkmark.circle"), Palette::muted, 16));
    savedRow->addWidget(check);
    savedLabel = teamLabel(QString(), TextRole::secondary, savedNote);
    savedRow->addWidget(savedLabel);
    savedRow->addStretch(1);
    column->addWidget(savedNote);

    // The changes go through the sender: the choices, the button that sends them and the
    // revocations wait while the store works, and its notice says why a change was not made.
    changes = new ChangeSender(store, this, candidateHost);
    changes->notice()->setObjectName(QStringLiteral("visibility-notice"));
    column->addWidget(changes->notice());
    groupHost = new QWidget(panel);
    auto* groupColumn = new QVBoxLayout(groupHost);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(groupHost);

    connect(section, &Disclosure::openChanged, this, &TeammateAccessManagement::setExpanded);
    // Every change counts, however it was made.
    for (auto* date : {startDate, endDate})
        connect(date, &QDateEdit::dateChanged, this, &TeammateAccessManagement::takeDates);
    for (auto* time : {startTime, endTime})
        connect(time, &QTimeEdit::timeChanged, this, &TeammateAccessManagement::takeDates);
    connect(createButton, &QAbstractButton::clicked, this, &TeammateAccessManagement::create);
    changes->waitWith(createButton, [this] { return valid(); });
    changes->waitWith(groupHost);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &TeammateAccessManagement::retranslate);
    retranslate();
}

TeammateAccessManagement::~TeammateAccessManagement() {
    // The confirmation goes with the panel it asks for.
    if (confirmation)
        confirmation->dismiss();
}

void TeammateAccessManagement::retranslate() {
    setAccessibleName(L("Temporary teammate visibility"));
    section->setToggleNames(L("Create temporary sharing group"), L("Close sharing options"));
    title->setText(L("Temporary teammate visibility"));
    lead->setText(L("Allow selected athletes from different categories to see one another for a "
                    "limited time."));
    hint->setText(L("Choose approved athletes from your team. Same-category visibility is already "
                    "available automatically."));
    emptyNote->setText(L("No approved athletes are available."));
    // The day and the time of one moment, told apart: "Starts · Date", "Starts · Time".
    startCaption->setCaption(L("Starts"), {L("Date"), L("Time")});
    endCaption->setCaption(L("Ends"), {L("Date"), L("Time")});
    categoryWarning->setText(L("Select at least two athletes from different categories."));
    timeWarning->setText(L("The end time must be after the start time."));
    createButton->setLabel(L("Allow temporary visibility"));
    savedLabel->setText(L("Temporary visibility saved"));
    // The dates are this computer's wall clock: its zone, by its name in the language.
    zoneLine->setText(timeZoneName(QTimeZone::systemTimeZone(), Clock::now(),
                                   QLocale(AppLanguage::selection().code())));
    rebuildCandidates();
    rebuildGroups();
}

QList<TeammateAccessManagement::Participant>
TeammateAccessManagement::participants(const Workspace& workspace) {
    QList<Participant> result;
    for (const auto& candidate :
         workspace.teammateVisibilityCandidates.value_or(QList<TeammateVisibilityCandidate>{}))
        result.append({candidate.id, candidate.name, candidate.category});
    sortByName(result, [](const Participant& p) { return p.name; });
    return result;
}

bool TeammateAccessManagement::crossesCategories(const QList<Participant>& chosen,
                                                 qsizetype selectedCount) {
    if (chosen.size() < 2 || chosen.size() != selectedCount)
        return false;
    QSet<QString> classes;
    for (const auto& participant : chosen) {
        if (!categories.contains(participant.category))
            return false;
        classes.insert(participant.category);
    }
    return classes.size() >= 2;
}

QList<TeammateAccessManagement::Participant> TeammateAccessManagement::chosen() const {
    QList<Participant> result;
    for (const auto& participant : athletes) {
        if (selected.contains(participant.id))
            result.append(participant);
    }
    return result;
}

bool TeammateAccessManagement::valid() const {
    const auto picked = chosen();
    return crossesCategories(picked, selected.size()) && picked.size() <= groupLimit &&
           until > from && until > Clock::now();
}

void TeammateAccessManagement::setWorkspace(const Workspace& newer) {
    const auto idsOf = [](const QList<Participant>& list) {
        QStringList ids;
        for (const auto& participant : list)
            ids.append(participant.id);
        return ids;
    };
    const QStringList before = idsOf(athletes);
    workspace = newer;
    athletes = participants(workspace);
    const QStringList now = idsOf(athletes);
    // Ticks of athletes who are no longer candidates go when the list changes.
    if (now != before) {
        QSet<QString> kept;
        for (const auto& id : std::as_const(selected)) {
            if (now.contains(id))
                kept.insert(id);
        }
        selected = kept;
    }
    rebuildCandidates();
    rebuildGroups();
}

void TeammateAccessManagement::setExpanded(bool open) {
    expanded = open;
    refresh();
}

void TeammateAccessManagement::setSelected(const QString& id, bool ticked) {
    if (ticked)
        selected.insert(id);
    else
        selected.remove(id);
    refresh();
}

void TeammateAccessManagement::setStarts(const QDateTime& at) {
    from = at;
    refresh();
}

void TeammateAccessManagement::setEnds(const QDateTime& at) {
    until = at;
    refresh();
}

QJsonObject TeammateAccessManagement::createBody() const {
    QJsonArray ids;
    for (const auto& participant : chosen())
        ids.append(participant.id);
    return {{QStringLiteral("action"), QStringLiteral("createTeammateVisibility")},
            {QStringLiteral("athleteIds"), ids},
            {QStringLiteral("startsAt"), visibilityMillis(from)},
            {QStringLiteral("endsAt"), visibilityMillis(until)}};
}

// The check boxes are built anew only when the candidates or the language change, so that the
// one the keyboard is on keeps the focus through a refresh.
void TeammateAccessManagement::rebuildCandidates() {
    QStringList wanted{AppLanguage::selection().code()};
    for (const auto& participant : std::as_const(athletes))
        wanted << participant.id << participant.name << participant.category;
    if (candidateBody && wanted == candidatesShown) {
        refresh();
        return;
    }
    candidatesShown = wanted;
    boxes.clear();
    candidateBody = replaceContent(candidateHost, candidateBody, [this] {
        auto* made = new QWidget(candidateHost);
        candidateHost->layout()->addWidget(made);
        auto* list = new QVBoxLayout(made);
        list->setContentsMargins(Metrics::lineSpacing, Metrics::lineSpacing, Metrics::lineSpacing,
                                 Metrics::lineSpacing);
        list->setSpacing(Metrics::tileSpacing);
        for (const auto& participant : std::as_const(athletes)) {
            auto* row = new QWidget(made);
            setFocusItem(row, participant.id);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            auto* box = new CheckBox(participant.name, row);
            box->setAccessibleName(participant.name);
            box->setObjectName(QStringLiteral("visibility-candidate-") + participant.id);
            box->setFont(TextRoles::font(TextRole::body));
            box->setProperty("participant", participant.id);
            box->setChecked(selected.contains(participant.id));
            line->addWidget(box);
            line->addStretch(1);
            line->addWidget(teamLabel(L(participant.category), TextRole::secondary, row));
            const QString id = participant.id;
            connect(box, &QCheckBox::toggled, this, [this, id](bool on) { setSelected(id, on); });
            boxes.append(box);
            list->addWidget(row);
        }
        list->addStretch(1);
        return made;
    });
    refresh();
}

void TeammateAccessManagement::rebuildGroups() {
    const double now = double(Clock::now().toMSecsSinceEpoch());
    const bool teamAccount = workspace.profile && workspace.profile->requested_role == Role::team;
    QList<TeammateVisibilityGroup> listed;
    for (const auto& group :
         workspace.teammateVisibilityGroups.value_or(QList<TeammateVisibilityGroup>{})) {
        if (group.endsAt > now)
            listed.append(group);
    }
    QStringList wanted{AppLanguage::selection().code(), locale().name(),
                       teamAccount ? QStringLiteral("team") : QString(), workspace.userId};
    for (const auto& group : std::as_const(listed))
        wanted << group.id << group.grantedBy << QString::number(group.startsAt, 'g', 17)
               << QString::number(group.endsAt, 'g', 17) << group.athleteIds.join(u',')
               << (group.startsAt <= now ? QStringLiteral("active") : QString());
    for (const auto& participant : std::as_const(athletes))
        wanted << participant.id << participant.name;
    if (groupBody && wanted == groupsShown) {
        refresh();
        return;
    }
    groupsShown = wanted;
    groupBody =
        replaceContent(groupHost, groupBody, [&] { return buildGroups(listed, teamAccount, now); });
    refresh();
}

QWidget* TeammateAccessManagement::buildGroups(const QList<TeammateVisibilityGroup>& listed,
                                               bool teamAccount, double now) {
    auto* made = new QWidget(groupHost);
    groupHost->layout()->addWidget(made);
    auto* groupRows = new QVBoxLayout(made);
    groupRows->setContentsMargins(0, 0, 0, 0);
    groupRows->setSpacing(Metrics::controlSpacing);
    for (const auto& group : listed) {
        auto* entry = new QWidget(made);
        entry->setObjectName(QStringLiteral("visibility-group-") + group.id);
        setFocusItem(entry, group.id);
        auto* entryColumn = new QVBoxLayout(entry);
        entryColumn->setContentsMargins(0, 0, 0, 0);
        entryColumn->setSpacing(Metrics::controlSpacing);
        entryColumn->addWidget(new Divider(entry));
        auto* row = new QHBoxLayout;
        row->setSpacing(Metrics::groupSpacing);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(Metrics::symbolSpacing);
        QStringList names;
        for (const auto& participant : std::as_const(athletes)) {
            if (group.athleteIds.contains(participant.id))
                names.append(participant.name);
        }
        auto* namesLine = teamLabel(names.join(QStringLiteral(" · ")), TextRole::heading, entry);
        namesLine->setWordWrap(true);
        texts->addWidget(namesLine);
        texts->addWidget(teamLabel(visibilityInstant(group.startsAt, locale()) +
                                       QStringLiteral(" – ") +
                                       visibilityInstant(group.endsAt, locale()),
                                   TextRole::detail, entry));
        texts->addWidget(teamLabel(group.startsAt <= now ? L("Active") : L("Scheduled"),
                                   TextRole::caption, entry));
        row->addLayout(texts, 1);
        if (teamAccount || group.grantedBy == workspace.userId) {
            auto* revoke = new LiquidButton(L("Revoke"), LiquidButton::Compact, entry);
            revoke->setObjectName(QStringLiteral("visibility-revoke-") + group.id);
            const QString id = group.id;
            connect(revoke, &QAbstractButton::clicked, this, [this, id] { askRevoke(id); });
            row->addWidget(revoke, 0, Qt::AlignTop);
            // A revocation the service took waits for the workspace that shows it.
            changes->waitWith(revoke, {}, {QStringLiteral("groupId"), id});
        }
        entryColumn->addLayout(row);
        groupRows->addWidget(entry);
    }
    return made;
}

void TeammateAccessManagement::refresh() {
    // Nothing at all for someone who cannot manage the team.
    setVisible(workspace.canManage());
    section->setOpen(expanded);
    const auto picked = chosen();
    for (auto* box : std::as_const(boxes)) {
        const bool ticked = selected.contains(box->property("participant").toString());
        if (box->isChecked() != ticked) {
            const QSignalBlocker quiet(box);
            box->setChecked(ticked);
        }
        box->setEnabled(ticked || picked.size() < groupLimit);
    }
    emptyNote->setVisible(athletes.isEmpty());
    countLine->setText(QString::number(picked.size()) + QStringLiteral("/50 ") +
                       L("Selected athletes"));
    categoryWarning->setVisible(!selected.isEmpty() && !crossesCategories(picked, selected.size()));
    timeWarning->setVisible(!(until > from));
    savedNote->setVisible(submitted);
    // The choices, the button that sends them and the revocations wait while the store works
    // (the keyboard on one of them with it); "Allow" then acts only on a valid choice.
    changes->refresh();
}

void TeammateAccessManagement::create() {
    // A busy store refuses the change; the notice then says it was not sent.
    if (!valid())
        return;
    submitted = false;
    refresh();
    const QJsonObject body = createBody();
    // The form is done: it clears and offers nothing to send again.
    const auto done = [this] {
        selected.clear();
        expanded = false;
        submitted = true;
        rebuildCandidates();
    };
    // The service names the group: one it made is a group that was not there before, of the
    // athletes and the interval sent, granted by this user. Until a workspace shows it after a
    // lost answer, sending again asks first.
    const auto shows = [body](const Workspace& before, const Workspace& now) {
        return changeShown(body, before, now) == ChangeShown::shown;
    };
    changes->send(
        body,
        {shows, QString::fromUtf8(LKey("This sharing group may already have been created")), done},
        [this, done](MutationOutcome outcome) {
            // Taken by the service, the group is made, also when the workspace could not be
            // reloaded after it (the status line says so). Otherwise the choices stay and the
            // notice says why.
            if (taken(outcome))
                done();
            else
                rebuildCandidates();
        });
}

void TeammateAccessManagement::askRevoke(const QString& groupId) {
    if (confirmation && !confirmation->isDismissed())
        return;
    // The group is taken at the press; the dialog only confirms it.
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("revokeTeammateVisibility")},
                           {QStringLiteral("groupId"), groupId}};
    const QPointer<TeammateAccessManagement> self(this);
    confirmation = confirm(this, L("Revoke temporary visibility?"),
                           L("Same-category teammate access remains available."), L("Revoke"), true,
                           [self, body] {
                               if (self)
                                   self->changes->send(body);
                           });
}

void TeammateAccessManagement::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        rebuildGroups();
}

void TeammateAccessManagement::takeDates() {
    const auto combined = [](const QDate& date, const QTime& entered, const QDateTime& before) {
        const QTime kept = before.toLocalTime().time();
        return QDateTime(date, QTime(entered.hour(), entered.minute(), kept.second(), kept.msec()));
    };
    from = combined(startDate->date(), startTime->time(), from);
    until = combined(endDate->date(), endTime->time(), until);
    refresh();
}

void TeammateAccessManagement::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The two date fields side by side when they fit, else one above the other.
    dateRow->setDirection(event->size().width() < 560 ? QBoxLayout::TopToBottom
                                                      : QBoxLayout::LeftToRight);
}

} // namespace kestrin
