#include "team/TeamSettingsEditor.h"

#include "design/Field.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/DashboardGlass.h"
#include "team/model/TeamRules.h"

#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

const QStringList TeamSettingsEditor::periodNames = {QString::fromUtf8(LKey("Winter")),
                                                     QString::fromUtf8(LKey("Summer")),
                                                     QString::fromUtf8(LKey("Autumn"))};

TeamSettingsEditor::TeamSettingsEditor(AppStore* store, const Team& team, QWidget* parent)
    : FormSheet(QString::fromUtf8(LKey("Team settings")), parent), store(store) {
    setObjectName(QStringLiteral("TeamSettingsEditor"));
    notice()->setObjectName(QStringLiteral("settings-notice"));
    cancelButton()->setObjectName(QStringLiteral("settings-cancel"));
    saveButton()->setObjectName(QStringLiteral("settings-save"));
    QWidget* body = form()->parentWidget();

    nameField = new Field(QString(), false, body);
    nameField->input()->setObjectName(QStringLiteral("settings-name"));
    nameField->setValue(team.name);
    addRow(nameField);
    locationField = new Field(QString(), false, body);
    locationField->input()->setObjectName(QStringLiteral("settings-location"));
    locationField->setValue(team.location);
    addRow(locationField);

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
        PeriodFields fields{new Field(QString(), false, card), new Field(QString(), false, card),
                            new Field(QString(), false, card),
                            textLabel(QString(), TextRole::heading, card)};
        cardColumn->addWidget(fields.heading);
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
        addRow(dashboardGlass(card, body));
    }

    periodsLine =
        styled(new LText("Training periods must have valid, non-overlapping dates.", body),
               TextRole::caption);
    periodsLine->setWordWrap(true);
    addRow(periodsLine);
    auto* note = styled(new LText("Periods apply to dashboard categorization. Original recording "
                                  "tags and timings are preserved.",
                                  body),
                        TextRole::caption);
    note->setWordWrap(true);
    addRow(note);

    connect(nameField, &Field::valueChanged, this, &TeamSettingsEditor::refresh);
    connect(locationField, &Field::valueChanged, this, &TeamSettingsEditor::refresh);
    connect(this, &FormSheet::saveRequested, this, &TeamSettingsEditor::save);
    if (store)
        connect(store, &AppStore::busyChanged, this, &TeamSettingsEditor::refresh);
    saveThrough(store);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &TeamSettingsEditor::retranslate);
    retranslate();
}

Sheet* TeamSettingsEditor::present(QWidget* host, AppStore* store, const Team& team) {
    return (new TeamSettingsEditor(store, team))->presentOver(host, QSize(550, 690));
}

void TeamSettingsEditor::retranslate() {
    nameField->setLabel(L("Team name"));
    locationField->setLabel(L("Home location"));
    for (qsizetype i = 0; i < periodFields.size(); ++i) {
        const auto& fields = periodFields.at(i);
        fields.heading->setText(L(periodNames.at(i)));
        fields.start->setLabel(L("Start date (YYYY-MM-DD)"));
        fields.end->setLabel(L("End date (YYYY-MM-DD)"));
        fields.criteria->setLabel(L("Classification criteria"));
        // Every period has the three fields: each reads with the period it belongs to.
        const QString period = QStringLiteral(" · ") + L(periodNames.at(i));
        fields.start->input()->setAccessibleName(L("Start date (YYYY-MM-DD)") + period);
        fields.end->input()->setAccessibleName(L("End date (YYYY-MM-DD)") + period);
        fields.criteria->input()->setAccessibleName(L("Classification criteria") + period);
    }
    refresh();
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
    setSaveEnabled(canSave());
}

void TeamSettingsEditor::save() {
    if (canSave())
        publishChange(payload());
}

} // namespace kestrin
