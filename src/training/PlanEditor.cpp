#include "training/PlanEditor.h"

#include "client/DateFormats.h"
#include "client/Formats.h"
#include "design/ChoicePicker.h"
#include "design/DatePicker.h"
#include "design/Field.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "design/TimePicker.h"
#include "design/TitledControl.h"
#include "design/Toggle.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/ChangeShown.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrin {

const QStringList PlanEditor::disciplineOptions = {
    QString::fromUtf8(LKey("Slalom")), QString::fromUtf8(LKey("Giant slalom")),
    QString::fromUtf8(LKey("Super-G")), QString::fromUtf8(LKey("Downhill"))};
const QStringList PlanEditor::blockOptions = {QString::fromUtf8(LKey("Winter")),
                                              QString::fromUtf8(LKey("Summer")),
                                              QString::fromUtf8(LKey("Autumn"))};

namespace {

constexpr int planTitleWidth = 130;
constexpr int planClockWidth = 160;  // a time, whole in any locale
constexpr int planChoiceWidth = 200; // the longest option
constexpr int planControlWidth = 220;

// "HH:mm" with ASCII digits whatever the locale, the form the prefill reads back.
QString clockText(const QTime& time) {
    return QString::asprintf("%02d:%02d", time.hour(), time.minute());
}

// The options in the interface language; a value written by another client shows no option
// (only its own text, greyed, translated where the catalog knows it) and is kept until one is
// picked.
void fillPicker(ChoicePicker* picker, const QStringList& options, const QString& value) {
    QStringList shown;
    for (const auto& option : options)
        shown.append(L(option));
    const QSignalBlocker quiet(picker);
    picker->setOptions(options, shown);
    picker->setPlaceholderText(L(value));
    picker->setCurrentIndex(int(options.indexOf(value)));
}

} // namespace

PlanEditor::PlanEditor(AppStore* store, const Workspace& workspace, std::optional<Plan> existing,
                       QSet<QString> athletes, QWidget* parent)
    : FormSheet(existing ? QString::fromUtf8(LKey("Edit training session"))
                         : QString::fromUtf8(LKey("Plan a session")),
                parent),
      store(store), existing(std::move(existing)), chosen(std::move(athletes)) {
    setObjectName(QStringLiteral("PlanEditor"));
    styled(titleLabel(), TextRole::title);
    titleLabel()->setObjectName(QStringLiteral("plan-title"));
    notice()->setObjectName(QStringLiteral("plan-notice"));
    cancelButton()->setObjectName(QStringLiteral("plan-cancel"));
    saveButton()->setObjectName(QStringLiteral("plan-save"));
    refreshButton()->setObjectName(QStringLiteral("plan-refresh"));
    setSaveTitle(QString::fromUtf8(LKey("Save session")));
    QWidget* body = form()->parentWidget();

    // Now on the plan's clock, as every screen reads the session.
    const QTimeZone zone(timeZone().toLatin1());
    const QDateTime now =
        zone.isValid() ? Clock::now().toTimeZone(zone) : Clock::now().toLocalTime();
    day = now.date();
    clock = QTime(now.time().hour(), now.time().minute());
    for (const auto& member : workspace.members) {
        if (member.role == u"athlete")
            offered.append(member);
    }
    if (this->existing)
        prefill(*this->existing);

    const auto field = [&](const char* name, const QString& value) {
        auto* input = new Field(QString(), false, body);
        input->setObjectName(QString::fromLatin1(name));
        input->setValue(value);
        connect(input, &Field::valueChanged, this, [this] { refreshSave(); });
        return input;
    };
    const auto titled = [&](QWidget* control) {
        auto* row = new TitledControl(QString(), control, body, TextRole::body);
        row->setTitleWidth(planTitleWidth);
        row->setControlMaximumWidth(planControlWidth);
        titledRows.append(row);
        return row;
    };
    const Plan* plan = this->existing ? &*this->existing : nullptr;
    nameField = field("plan-name", plan ? plan->name : QString());
    venueField = field("plan-venue", plan ? plan->venue : QString());
    courseField = field("plan-course", plan ? plan->course.value_or(QString()) : QString());
    addRow(nameField);
    addRow(venueField);
    addRow(courseField);

    // The date and time are the wall clock of the plan's zone, which this line names.
    zoneLine = textLabel(QString(), TextRole::caption, body);
    zoneLine->setObjectName(QStringLiteral("plan-time-zone"));
    zoneLine->setWordWrap(true);
    addRow(zoneLine);
    if (plan) {
        auto* reconfirm = styled(
            new LText("Changing the date or time asks athletes to confirm attendance again.", body),
            TextRole::caption);
        reconfirm->setWordWrap(true);
        addRow(reconfirm);
    }

    dateEdit = new DatePicker(body);
    dateEdit->setObjectName(QStringLiteral("plan-date"));
    dateEdit->setDate(day);
    connect(dateEdit, &QDateEdit::dateChanged, this, [this](QDate date) {
        day = date;
        showTimeZone();
    });
    addRow(titled(dateEdit));

    timeEdit = new TimePicker(body);
    timeEdit->setObjectName(QStringLiteral("plan-time"));
    timeEdit->setMinimumWidth(planClockWidth);
    timeEdit->setTime(clock);
    connect(timeEdit, &QTimeEdit::timeChanged, this,
            [this](QTime time) { clock = QTime(time.hour(), time.minute()); });
    addRow(titled(timeEdit));

    // Any change of a choice counts, also one made through assistive technologies.
    disciplinePicker = new ChoicePicker(body);
    disciplinePicker->setObjectName(QStringLiteral("plan-discipline"));
    disciplinePicker->setMinimumWidth(planChoiceWidth);
    connect(disciplinePicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            discipline = disciplinePicker->value();
    });
    addRow(titled(disciplinePicker));

    blockPicker = new ChoicePicker(body);
    blockPicker->setObjectName(QStringLiteral("plan-block"));
    blockPicker->setMinimumWidth(planChoiceWidth);
    connect(blockPicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            block = blockPicker->value();
    });
    addRow(titled(blockPicker));

    focusField = field("plan-focus", plan ? plan->focus.value_or(QString()) : QString());
    addRow(focusField);

    addRow(styled(new LText("Athletes in your approved scope", body), TextRole::heading));
    for (const auto& member : offered) {
        auto* toggle = new Toggle(member.name, body);
        toggle->setObjectName(QStringLiteral("plan-athlete-") + member.user_id);
        toggle->setChecked(chosen.contains(member.user_id));
        const QString id = member.user_id;
        connect(toggle, &QAbstractButton::toggled, this, [this, id](bool on) {
            if (on)
                chosen.insert(id);
            else
                chosen.remove(id);
            refreshSave();
        });
        addRow(toggle);
    }

    connect(this, &FormSheet::saveRequested, this, &PlanEditor::save);
    if (store)
        connect(store, &AppStore::busyChanged, this, [this] { refreshSave(); });
    saveThrough(store);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &PlanEditor::retranslate);
    retranslate();
}

Sheet* PlanEditor::present(QWidget* host, AppStore* store, const Workspace& workspace,
                           std::optional<Plan> existing, QSet<QString> athletes) {
    auto* editor = new PlanEditor(store, workspace, std::move(existing), std::move(athletes));
    return editor->presentOver(host, QSize(530, 630));
}

void PlanEditor::retranslate() {
    nameField->setLabel(L("Session name"));
    venueField->setLabel(L("Venue"));
    courseField->setLabel(L("Course"));
    focusField->setLabel(L("Focus (optional)"));
    showTimeZone();
    const QStringList titles = {L("Date"), L("Time"), L("Discipline"), L("Training block")};
    for (int i = 0; i < titledRows.size(); ++i)
        titledRows.at(i)->setTitle(titles.value(i));
    // A title longer than the others in this language ("Blocco di allenamento") moves them all.
    TitledControl::alignTitles(titledRows, planTitleWidth);
    fillPicker(disciplinePicker, disciplineOptions, discipline);
    fillPicker(blockPicker, blockOptions, block);
    refreshSave();
}

void PlanEditor::showTimeZone() {
    const QLocale language(AppLanguage::selection().code());
    const QTimeZone zone(timeZone().toLatin1());
    const QDateTime at = zone.isValid() ? QDateTime(day, clock, zone) : QDateTime(day, clock);
    zoneLine->setText(L("Times are shown in") + u' ' + timeZoneName(timeZone(), at, language));
}

void PlanEditor::prefill(const Plan& plan) {
    discipline = plan.discipline;
    block = plan.block.value_or(QStringLiteral("Winter"));
    chosen = QSet<QString>(plan.athletes.cbegin(), plan.athletes.cend());
    // The stored day and time as written, the wall clock of the plan's zone, also where this
    // computer's clock skips that hour; left at now when they do not parse.
    const QDate storedDay = QDate::fromString(plan.date, QStringLiteral("yyyy-MM-dd"));
    const QTime storedClock = QTime::fromString(plan.time, QStringLiteral("HH:mm"));
    if (storedDay.isValid() && storedClock.isValid() &&
        storedDay.toString(Qt::ISODate) == plan.date &&
        storedClock.toString(QStringLiteral("HH:mm")) == plan.time) {
        day = storedDay;
        clock = storedClock;
    }
}

QString PlanEditor::timeZone() const {
    return existing ? planZone(*existing) : defaultPlanZone;
}

QJsonObject PlanEditor::payload() const {
    QStringList ids(chosen.cbegin(), chosen.cend());
    std::sort(ids.begin(), ids.end());
    return {
        {QStringLiteral("action"),
         existing ? QStringLiteral("updateSession") : QStringLiteral("createSession")},
        {QStringLiteral("id"), existing ? existing->id : QString()},
        {QStringLiteral("expectedUpdatedAt"), existing ? existing->updatedAt.value_or(0) : 0.0},
        {QStringLiteral("timeZone"), timeZone()},
        {QStringLiteral("name"), nameField->value()},
        {QStringLiteral("venue"), venueField->value()},
        {QStringLiteral("course"), courseField->value()},
        {QStringLiteral("focus"), focusField->value()},
        {QStringLiteral("date"), dayString(QDateTime(day, QTime(12, 0)))},
        {QStringLiteral("time"), clockText(clock)},
        {QStringLiteral("discipline"), discipline},
        {QStringLiteral("block"), block},
        {QStringLiteral("athletes"), QJsonArray::fromStringList(ids)},
    };
}

bool PlanEditor::canSave() const {
    const bool busy = !store || store->busy();
    return !busy && !nameField->value().isEmpty() && !venueField->value().isEmpty() &&
           !courseField->value().isEmpty() && !chosen.isEmpty();
}

void PlanEditor::refreshSave() {
    setSaveEnabled(canSave());
}

void PlanEditor::save() {
    // A change the service took closes the sheet, also when the workspace could not be reloaded
    // after it; otherwise the notice says why and everything entered stays.
    if (!canSave())
        return;
    const QJsonObject change = payload();
    // After a lost answer, a workspace that shows the change (a new session that was not there
    // before, or the session edited as sent) tells that it was made: the sheet is done. A new
    // session is named by the service, so Save asks before it sends one again; an edit names its
    // session and version, so sent again it changes nothing twice, and goes at once.
    const auto shows = [change](const Workspace& before, const Workspace& now) {
        return changeShown(change, before, now) == ChangeShown::shown;
    };
    publishChange(change, shows,
                  existing ? QString()
                           : QString::fromUtf8(LKey("This session may already have been created")));
}

} // namespace kestrin
