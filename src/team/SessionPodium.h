#pragma once

#include "client/Profile.h"
#include "client/Recording.h"
#include "client/Workspace.h"
#include "team/model/TeamPodium.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

class QVBoxLayout;

namespace kestrin {

class DashboardMenu;

// The session podium: the three best finished laps of one comparable training session of the
// season, chosen from the sessions of the athletes in view (newest first). Derived anew from every
// setter; the chosen session is the dashboard's, reported through podiumChosen().
class SessionPodium : public QWidget {
    Q_OBJECT
public:
    explicit SessionPodium(QWidget* parent = nullptr);

    // The workspace, the athletes in view in the dashboard's order and the season's start year.
    void setInputs(const Workspace& workspace, const QList<Profile>& members, int year);
    // The podium key the user chose (the dashboard's state), without announcing it. A key that no
    // session of the season has shows the newest session instead, and is kept for when it returns.
    void setPodium(const QString& key);

    QString podium() const { return chosen; }
    // The key whose podium is on screen now; empty without sessions.
    QString shownKey() const;
    // One recording per session offered, newest first.
    QList<Recording> sessions() const;

Q_SIGNALS:
    // The user chose a session in the picker.
    void podiumChosen(const QString& key);
    // A name was clicked: the dashboard opens the athlete's profile.
    void athletePicked(const kestrin::Profile& athlete);

protected:
    void changeEvent(QEvent* event) override;

private:
    // What the podium rows show; the same again builds nothing.
    struct Row {
        QString rank;
        Profile athlete;
        QString time;
        bool operator==(const Row&) const = default;
    };
    struct Rows {
        QString language;
        QList<Row> rows;
        bool operator==(const Rows&) const = default;
    };

    Workspace workspace;
    QList<Profile> members;
    int year = 0;
    QString chosen;

    // The sessions of the athletes in view, read once for the inputs they were read from: a
    // filter, a tab or another session chosen asks again with the same recordings, and a class
    // chosen again finds the athletes it read before. Each index points into the recordings it
    // keeps. The one used last comes first.
    struct Indexed {
        QMap<QString, QList<Recording>> recordings;
        QList<Profile> members;
        int year = 0;
        PodiumIndex index;
    };
    QList<Indexed> indexes;

    DashboardMenu* picker;
    QHash<QString, std::pair<QString, QString>> sessionLabels; // a session's day and place
    QWidget* rowHost;
    QWidget* rowBody = nullptr;
    Rows rowsShown;

    const PodiumIndex& sessionIndex();
    void follow();
    QWidget* buildRows();
};

} // namespace kestrin
