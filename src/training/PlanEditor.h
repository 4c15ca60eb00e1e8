#pragma once

#include "client/Plan.h"
#include "client/Workspace.h"
#include "design/FormSheet.h"

#include <QDate>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QTime>

#include <optional>

class QLabel;

namespace kestrin {

class AppStore;
class ChoicePicker;
class DatePicker;
class Field;
class Sheet;
class TimePicker;
class TitledControl;

// The sheet in which a coach or team leader plans a training session or changes one. It saves
// through the store and closes itself only when the change was published; otherwise it stays
// open with everything as entered and shows the store's status line.
class PlanEditor : public FormSheet {
    Q_OBJECT
public:
    // `athletes`: the athletes switched on at the start (an existing plan's own replace them).
    PlanEditor(AppStore* store, const Workspace& workspace, std::optional<Plan> existing,
               QSet<QString> athletes = {}, QWidget* parent = nullptr);

    // Shows an editor in a sheet of 530 × 630 points over `host`'s window.
    static Sheet* present(QWidget* host, AppStore* store, const Workspace& workspace,
                          std::optional<Plan> existing, QSet<QString> athletes = {});

    // The change that "Save session" sends for the values entered now.
    QJsonObject payload() const;
    bool canSave() const;
    const QSet<QString>& athletes() const { return chosen; }

    static const QStringList disciplineOptions;
    static const QStringList blockOptions;

private:
    QPointer<AppStore> store;
    std::optional<Plan> existing;
    QList<Profile> offered;
    QSet<QString> chosen;
    QDate day;
    QTime clock;
    QString discipline = QStringLiteral("Giant slalom");
    QString block = QStringLiteral("Winter");

    Field* nameField;
    Field* venueField;
    Field* courseField;
    Field* focusField;
    QLabel* zoneLine;
    DatePicker* dateEdit;
    TimePicker* timeEdit;
    ChoicePicker* disciplinePicker;
    ChoicePicker* blockPicker;
    QList<TitledControl*> titledRows;

    void prefill(const Plan& plan);
    // Every text it sets itself, in the interface language.
    void retranslate();
    // The caption naming the plan's time zone as a person reads it, at the day being edited.
    void showTimeZone();
    void refreshSave();
    void save();
    QString timeZone() const;
};

} // namespace kestrin
