#pragma once

#include "client/Workspace.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace kestrin {

class AppStore;

// The coaching category of the signed-in user: the approved one, else the one asked for, else
// "Not assigned".
class CoachCategoryCard : public QWidget {
    Q_OBJECT
public:
    explicit CoachCategoryCard(const Workspace& workspace, QWidget* parent = nullptr);

    void setInputs(const Workspace& workspace);
    QString value() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Workspace workspace;
    QWidget* body = nullptr;
    QStringList shown;

    void follow();
    QWidget* build();
};

// The coach's own card: portrait or initials, name, "Coach · team", and "Edit profile", which
// shows the account section of the window.
class CoachProfileCard : public QWidget {
    Q_OBJECT
public:
    CoachProfileCard(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);

    void setInputs(const Workspace& workspace);

private:
    QPointer<AppStore> store;
    Workspace workspace;
    QWidget* body = nullptr;
    QStringList shown;

    void follow();
    QWidget* build();
};

} // namespace kestrin
