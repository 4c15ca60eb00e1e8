#pragma once

#include "client/Workspace.h"

#include <QWidget>

namespace kestrin {

// The top of the team dashboard: who it is for and which season, the team's place, and the team
// actions. A team account sees its join requests and settings; anyone who manages the team can
// create a session. The buttons only announce the choice; the dashboard opens the sheets.
class DashboardHeader : public QWidget {
    Q_OBJECT
public:
    DashboardHeader(const Workspace& workspace, int year, QWidget* parent = nullptr);

    void setInputs(const Workspace& workspace, int year);

Q_SIGNALS:
    void requestsRequested();
    void settingsRequested();
    void planningRequested();

private:
    // What the header shows; the same again builds nothing.
    struct View {
        bool teamAccount = false;
        QString eyebrow;
        QString title;
        QString subtitle;
        QString location;
        QString requests;
        QString settings;
        QString create;
        bool operator==(const View&) const = default;
    };

    Workspace workspace;
    int year;
    QWidget* body = nullptr;
    View shown;

    View view() const;
    void follow();
    QWidget* build();
};

} // namespace kestrin
