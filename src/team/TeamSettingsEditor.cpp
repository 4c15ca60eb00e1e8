#include "team/TeamSettingsEditor.h"

#include "design/Field.h"
#include "design/Glass.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/SlimScrollBar.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"
#include "team/DashboardGlass.h"
#include "team/TeamChanges.h"
#include "team/model/TeamRules.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrin {

const QStringList TeamSettingsEditor::periodNames = {QString::fromUtf8(LKey("Winter")),
                                                     QString::fromUtf8(LKey("Summer")),
                                                     QString::fromUtf8(LKey("Autumn"))};

TeamSettingsEditor::TeamSettingsEditor(AppStore* store, const Team& team, QWidget* parent)
    : QWidget(parent), store(store) {
    setObjectName(QStringLiteral("TeamSettingsEditor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settings-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    slimScrollBar(scroll);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto* body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(Metrics::sheetPadding, Metrics::sheetPadding, Metrics::sheetPadding,
                               Metrics::sheetPadding);
    column->setSpacing(Metrics::formSpacing);
    column->addWidget(textLabel(L("Team settings"), TextRole::cardTitle, body));

    nameField = new Field(L("Team name"), false, body);
    nameField->input()->setObjectName(QStringLiteral("settings-name"));
    nameField->setValue(team.name);
    column->addWidget(nameField);
    locationField = new Field(L("Home location"), false, body);
    locationField->input()->setObjectName(QStringLiteral("settings-location"));
    locationField->setValue(team.location);
    column->addWidget(locationField);

    // The first stored period of each name, or an empty one; periods of other names are dropped.
    const QList<TeamPeriod> stored = team.periods.value_or(QList<TeamPeriod>{});
    for (const auto& periodName : periodNames) {
        TeamPeriod period{periodName, {}, {}, {}};
        for (const auto& candidate : stored) {
            if (candidate.name == periodName) {
                period = candidate;
                break;
            }
        }
        auto* card = new QWidget;
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(0, 0, 0, 0);
        cardColumn->setSpacing(Metrics::controlSpacing);
        cardColumn->addWidget(textLabel(L(periodName), TextRole::heading, card));
        PeriodFields fields{new Field(L("Start date (YYYY-MM-DD)"), false, card),
                            new Field(L("End date (YYYY-MM-DD)"), false, card),
                            new Field(L("Classification criteria"), false, card)};
        fields.start->setValue(period.start);
        fields.end->setValue(period.end);
        fields.criteria->setValue(period.criteria);
        const QString key = periodName.toLower();
        fields.start->input()->setObjectName(key + QStringLiteral("-start"));
        fields.end->input()->setObjectName(key + QStringLiteral("-end"));
        fields.criteria->input()->setObjectName(key + QStringLiteral("-criteria"));
        for (Field* field : {fields.start, fields.end, fields.criteria}) {
            cardColumn->addWidget(field);
            connect(field, &Field::valueChanged, this, &TeamSettingsEditor::refresh);
        }
        periodFields.append(fields);
        column->addWidget(dashboardGlass(card, body));
    }

    periodsLine = textLabel(L("Training periods must have valid, non-overlapping dates."),
                            TextRole::caption, body);
    periodsLine->setWordWrap(true);
    column->addWidget(periodsLine);
    auto* note = textLabel(L("Periods apply to dashboard categorization. Original recording tags "
                             "and timings are preserved."),
                           TextRole::caption, body);
    note->setWordWrap(true);
    column->addWidget(note);

    notice = new Notice(QString(), body);
    notice->setObjectName(QStringLiteral("settings-notice"));
    column->addWidget(notice);

    auto* buttons = new QHBoxLayout;
    cancelButton = new LiquidButton(L("Cancel"), false, false, body);
    cancelButton->setObjectName(QStringLiteral("settings-cancel"));
    saveButton = new LiquidButton(L("Save changes"), true, false, body);
    saveButton->setObjectName(QStringLiteral("settings-save"));
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);
    column->addStretch(1);
    scroll->setWidget(body);

    connect(nameField, &Field::valueChanged, this, &TeamSettingsEditor::refresh);
    connect(locationField, &Field::valueChanged, this, &TeamSettingsEditor::refresh);
    connect(cancelButton, &QAbstractButton::clicked, this, &TeamSettingsEditor::closeRequested);
    connect(saveButton, &QAbstractButton::clicked, this, &TeamSettingsEditor::save);
    if (store) {
        connect(store, &AppStore::busyChanged, this, &TeamSettingsEditor::refresh);
        connect(store, &AppStore::messageChanged, this, &TeamSettingsEditor::refresh);
    }
    refresh();
}

Sheet* TeamSettingsEditor::present(QWidget* host, AppStore* store, const Team& team) {
    auto* editor = new TeamSettingsEditor(store, team);
    auto* sheet = Sheet::presentContent(host, editor, QSize(550, 690), L("Team settings"));
    connect(editor, &TeamSettingsEditor::closeRequested, sheet, &Sheet::dismiss);
    return sheet;
}

QString TeamSettingsEditor::name() const {
    return nameField->value();
}

QString TeamSettingsEditor::location() const {
    return locationField->value();
}

QList<TeamPeriod> TeamSettingsEditor::periods() const {
    QList<TeamPeriod> result;
    for (qsizetype i = 0; i < periodFields.size(); ++i) {
        const auto& fields = periodFields.at(i);
        result.append({periodNames.at(i), fields.start->value(), fields.end->value(),
                       fields.criteria->value()});
    }
    return result;
}

bool TeamSettingsEditor::valid() const {
    return validTeamName(name()) && validTeamLocation(location()) && validTeamPeriods(periods());
}

bool TeamSettingsEditor::canSave() const {
    return store && !store->busy() && valid();
}

QJsonObject TeamSettingsEditor::payload() const {
    QJsonArray entries;
    for (const auto& period : periods()) {
        entries.append(QJsonObject{{QStringLiteral("name"), period.name},
                                   {QStringLiteral("start"), period.start},
                                   {QStringLiteral("end"), period.end},
                                   {QStringLiteral("criteria"), period.criteria}});
    }
    return {{QStringLiteral("action"), QStringLiteral("settings")},
            {QStringLiteral("name"), trimmedTeamName(name())},
            {QStringLiteral("location"), location()},
            {QStringLiteral("periods"), entries}};
}

void TeamSettingsEditor::refresh() {
    periodsLine->setVisible(!validTeamPeriods(periods()));
    showChangeNotice(notice, store, refusal);
    saveButton->setEnabled(canSave());
}

void TeamSettingsEditor::save() {
    if (!canSave())
        return;
    refusal.clear();
    sendChange(store, payload(), this, [this](MutationOutcome outcome) {
        if (outcome == MutationOutcome::published) {
            Q_EMIT closeRequested();
            return;
        }
        refusal = unsentChangeText(outcome);
        refresh();
    });
}

} // namespace kestrin
