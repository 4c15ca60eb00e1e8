#pragma once

#include "client/Workspace.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QLabel;

namespace kestrin {

class AppStore;
class LiquidButton;

// "Your athletes": one row per athlete in view with age class, sessions and training time of the
// season, each opening the athlete's profile. A coach on the "Athletes" tab picks athletes with
// checkboxes and plans a session with them. The dashboard keeps the selection; the roster shows
// it and announces every change.
class TeamRoster : public QWidget {
    Q_OBJECT
public:
    TeamRoster(AppStore* store, const Workspace& workspace, int year, const QList<Profile>& members,
               const QString& tab, const QSet<QString>& selected, QWidget* parent = nullptr);

    void setInputs(const Workspace& workspace, int year, const QList<Profile>& members,
                   const QString& tab, const QSet<QString>& selected);
    // Only the selection changed: ticks the boxes without building the rows again.
    void setSelected(const QSet<QString>& selected);

    // A coach on the "Athletes" tab.
    bool selectionMode() const;
    QSet<QString> selected() const { return chosen; }
    LiquidButton* planButton() const { return plan; }

Q_SIGNALS:
    void profileRequested(const Profile& athlete);
    // The whole selection after the user ticked or cleared a box.
    void selectedChanged(const QSet<QString>& selected);
    void planningRequested();

private:
    // What one row shows.
    struct Row {
        Profile athlete;
        QString details;
        QString ageClass;
        QString sessions;
        QString time;
        bool operator==(const Row& other) const;
    };
    // What the roster shows, the ticks aside; the same again builds nothing.
    struct View {
        bool selecting = false;
        QStringList texts;
        QList<Row> rows;
        bool operator==(const View&) const = default;
    };

    class RowWidget;

    QPointer<AppStore> store;
    Workspace workspace;
    int year;
    QList<Profile> members;
    QString tab;
    QSet<QString> chosen;
    QWidget* body = nullptr;
    QLabel* count = nullptr;
    QLabel* none = nullptr;
    QWidget* rowBox = nullptr;
    // In the order shown; those beyond the rows listed now wait hidden for the next list.
    QList<RowWidget*> rowWidgets;
    LiquidButton* plan = nullptr;
    View shown;
    // The widths of the class, sessions and time columns: their heading in its language and font,
    // or more.
    int classWidth = 0;
    int sessionsWidth = 0;
    int timeWidth = 0;

    View view() const;
    void follow();
    QWidget* build();
    // Gives the rows of `shown` to the row widgets: an athlete keeps the widget that showed them
    // (and with it the keyboard), the others take free ones; only missing ones are made. A row
    // given to another athlete is that athlete's item: the kit's keeper takes the keyboard on with
    // the athlete it stood on (to the nearest athlete still listed when they left).
    void followRows();
    RowWidget* makeRow();
    void refreshPlan();
};

} // namespace kestrin
