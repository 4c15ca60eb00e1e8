#pragma once

#include "client/Team.h"
#include "design/FormSheet.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

class QLabel;

namespace kestrin {

class AppStore;
class Field;
class Sheet;

// The sheet in which a coach or team leader edits the team's name, home location and its three
// training periods. It opens with the team as loaded (the first period of each name; others are
// left out) and closes only when the store published the change.
class TeamSettingsEditor : public FormSheet {
    Q_OBJECT
public:
    TeamSettingsEditor(AppStore* store, const Team& team, QWidget* parent = nullptr);

    // Shows an editor in a sheet of 550 × 690 points over `host`'s window.
    static Sheet* present(QWidget* host, AppStore* store, const Team& team);

    static const QStringList periodNames;

    QString name() const;
    QString location() const;
    // The periods as typed, always Winter, Summer and Autumn in that order.
    QList<TeamPeriod> periods() const;
    bool valid() const;
    bool canSave() const;
    // The change "Save changes" sends for the values held now.
    QJsonObject payload() const;

private:
    struct PeriodFields {
        Field* start;
        Field* end;
        Field* criteria;
        QLabel* heading;
    };

    QPointer<AppStore> store;
    Field* nameField;
    Field* locationField;
    QList<PeriodFields> periodFields;
    QLabel* periodsLine;

    void refresh();
    void retranslate();
    void save();
};

} // namespace kestrin
