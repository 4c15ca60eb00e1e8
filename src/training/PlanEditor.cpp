#include "training/PlanEditor.h"

#include "client/Formats.h"
#include "design/Field.h"
#include "design/Fonts.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Palette.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "design/Toggle.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QTimeEdit>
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

QLabel* controlTitle(const QString& title, QWidget* parent) {
    auto* label = styled(new QLabel(title, parent), TextRole::body);
    label->setMinimumWidth(130);
    return label;
}

// A platform control with its title at the leading edge.
QHBoxLayout* titledRow(const QString& title, QWidget* control, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setSpacing(Metrics::controlSpacing);
    auto* label = controlTitle(title, parent);
    label->setBuddy(control);
    control->setAccessibleName(title);
    row->addWidget(label);
    row->addWidget(control);
    row->addStretch(1);
    return row;
}

// "HH:mm" with ASCII digits whatever the locale, the form the prefill reads back.
QString clockText(const QTime& time) {
    return QString::asprintf("%02d:%02d", time.hour(), time.minute());
}

} // namespace

PlanEditor::PlanEditor(AppStore* store, const Workspace& workspace, std::optional<Plan> existing,
                       QSet<QString> athletes, QWidget* parent)
    : QWidget(parent), store(store), existing(std::move(existing)), chosen(std::move(athletes)) {
    setObjectName(QStringLiteral("PlanEditor"));
    const QDateTime now = Clock::now().toLocalTime();
    day = now.date();
    clock = QTime(now.time().hour(), now.time().minute());
    for (const auto& member : workspace.members) {
        if (member.role == u"athlete")
            offered.append(member);
    }
    if (this->existing)
        prefill(*this->existing);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("plan-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto* body = new QWidget;
    scroll->setWidget(body);
    body->setAutoFillBackground(false); // the scroll area turned it on; the sheet shows through
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(Metrics::wideSpacing, Metrics::wideSpacing, Metrics::wideSpacing,
                               Metrics::wideSpacing);
    column->setSpacing(Metrics::formSpacing);

    auto* title = styled(this->existing ? new LText("Edit training session", body)
                                        : new LText("Plan a session", body),
                         TextRole::title);
    title->setObjectName(QStringLiteral("plan-title"));
    column->addWidget(title);

    const auto field = [&](const QString& label, const char* name, const QString& value) {
        auto* input = new Field(label, false, body);
        input->setObjectName(QString::fromLatin1(name));
        input->setValue(value);
        connect(input, &Field::valueChanged, this, [this] { refreshSave(); });
        return input;
    };
    const Plan* plan = this->existing ? &*this->existing : nullptr;
    nameField = field(L("Session name"), "plan-name", plan ? plan->name : QString());
    venueField = field(L("Venue"), "plan-venue", plan ? plan->venue : QString());
    courseField =
        field(L("Course"), "plan-course", plan ? plan->course.value_or(QString()) : QString());
    column->addWidget(nameField);
    column->addWidget(venueField);
    column->addWidget(courseField);

    // The zone names the plan's own; the date and time are edited as this computer's wall clock.
    auto* zone =
        styled(new QLabel(L("Times are shown in") + u' ' + timeZone(), body), TextRole::caption);
    zone->setObjectName(QStringLiteral("plan-time-zone"));
    zone->setWordWrap(true);
    column->addWidget(zone);
    if (plan) {
        auto* reconfirm = styled(
            new LText("Changing the date or time asks athletes to confirm attendance again.", body),
            TextRole::caption);
        reconfirm->setWordWrap(true);
        column->addWidget(reconfirm);
    }

    dateEdit = new QDateEdit(body);
    dateEdit->setObjectName(QStringLiteral("plan-date"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateEdit->setMinimumWidth(160);
    dateEdit->setDate(day);
    connect(dateEdit, &QDateEdit::userDateChanged, this, [this](QDate date) { day = date; });
    column->addLayout(titledRow(L("Date"), dateEdit, body));

    timeEdit = new QTimeEdit(body);
    timeEdit->setObjectName(QStringLiteral("plan-time"));
    timeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    timeEdit->setMinimumWidth(160);
    timeEdit->setTime(clock);
    connect(timeEdit, &QTimeEdit::userTimeChanged, this,
            [this](QTime time) { clock = QTime(time.hour(), time.minute()); });
    column->addLayout(titledRow(L("Time"), timeEdit, body));

    disciplinePicker = new QComboBox(body);
    disciplinePicker->setObjectName(QStringLiteral("plan-discipline"));
    disciplinePicker->setMinimumWidth(200);
    fillPicker(disciplinePicker, disciplineOptions, discipline);
    connect(disciplinePicker, &QComboBox::activated, this,
            [this](int index) { discipline = disciplinePicker->itemData(index).toString(); });
    column->addLayout(titledRow(L("Discipline"), disciplinePicker, body));

    blockPicker = new QComboBox(body);
    blockPicker->setObjectName(QStringLiteral("plan-block"));
    blockPicker->setMinimumWidth(200);
    fillPicker(blockPicker, blockOptions, block);
    connect(blockPicker, &QComboBox::activated, this,
            [this](int index) { block = blockPicker->itemData(index).toString(); });
    column->addLayout(titledRow(L("Training block"), blockPicker, body));

    focusField = field(L("Focus (optional)"), "plan-focus",
                       plan ? plan->focus.value_or(QString()) : QString());
    column->addWidget(focusField);

    column->addWidget(
        styled(new LText("Athletes in your approved scope", body), TextRole::heading));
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
        column->addWidget(toggle);
    }

    notice = new Notice(QString(), body);
    notice->setObjectName(QStringLiteral("plan-notice"));
    column->addWidget(notice);

    auto* buttons = new QHBoxLayout;
    cancelButton = new LiquidButton(L("Cancel"), false, false, body);
    cancelButton->setObjectName(QStringLiteral("plan-cancel"));
    saveButton = new LiquidButton(L("Save session"), true, false, body);
    saveButton->setObjectName(QStringLiteral("plan-save"));
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);
    column->addStretch(1);

    connect(cancelButton, &QAbstractButton::clicked, this, &PlanEditor::closeRequested);
    connect(saveButton, &QAbstractButton::clicked, this, &PlanEditor::save);
    if (store) {
        connect(store, &AppStore::busyChanged, this, [this] { refreshSave(); });
        connect(store, &AppStore::messageChanged, this, [this] { refreshNotice(); });
    }
    refreshNotice();
    refreshSave();
}

Sheet* PlanEditor::present(QWidget* host, AppStore* store, const Workspace& workspace,
                           std::optional<Plan> existing, QSet<QString> athletes) {
    const QString title = existing ? L("Edit training session") : L("Plan a session");
    auto* sheet = new Sheet(host, QSize(530, 630), title);
    auto* layout = new QVBoxLayout(sheet->content());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* editor = new PlanEditor(store, workspace, std::move(existing), std::move(athletes),
                                  sheet->content());
    layout->addWidget(editor);
    connect(editor, &PlanEditor::closeRequested, sheet, &Sheet::dismiss);
    sheet->present();
    return sheet;
}

void PlanEditor::prefill(const Plan& plan) {
    discipline = plan.discipline;
    block = plan.block.value_or(QStringLiteral("Winter"));
    chosen = QSet<QString>(plan.athletes.cbegin(), plan.athletes.cend());
    // The stored day and time as this computer's wall clock; left at now when they do not parse.
    const QDateTime stored =
        QDateTime::fromString(plan.date + u' ' + plan.time, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (stored.isValid() && dayString(stored) == plan.date) {
        day = stored.date();
        clock = QTime(stored.time().hour(), stored.time().minute());
    }
}

void PlanEditor::fillPicker(QComboBox* picker, const QStringList& options, const QString& value) {
    const QString language = AppLanguage::selection().code();
    for (const auto& option : options)
        picker->addItem(localizedText(option, language, AppLanguage::catalog()), option);
    // A value written by another client shows no option (only its own text, greyed) and is
    // kept until one is picked.
    picker->setPlaceholderText(value);
    picker->setCurrentIndex(int(options.indexOf(value)));
}

QString PlanEditor::timeZone() const {
    if (existing && existing->timeZone)
        return *existing->timeZone;
    return defaultTimeZone;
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
    saveButton->setEnabled(canSave());
}

void PlanEditor::refreshNotice() {
    const QString message = store ? store->message() : QString();
    notice->setText(L(message));
    notice->setVisible(!message.isEmpty());
}

void PlanEditor::save() {
    if (!canSave())
        return;
    // Only a published change closes the sheet; otherwise the store's status line says why and
    // everything entered stays.
    sendChange(store, payload(), this, [this](MutationOutcome outcome) {
        if (outcome == MutationOutcome::published)
            Q_EMIT closeRequested();
    });
}

} // namespace kestrin
