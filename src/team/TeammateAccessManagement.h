#pragma once

#include "client/Workspace.h"
#include "design/Sheet.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class CaptionedControl;
class ChangeSender;
class DatePicker;
class Disclosure;
class Glass;
class LiquidButton;
class TimePicker;

// The panel with which a coach or team leader lets athletes of different age classes see one
// another for a limited time, and withdraws such grants. The candidates and the grants come from
// the workspace; every change goes through the store.
class TeammateAccessManagement : public QWidget {
    Q_OBJECT
public:
    struct Participant {
        QString id;
        QString name;
        QString category;
    };

    static constexpr qsizetype groupLimit = 50;

    TeammateAccessManagement(AppStore* store, const Workspace& workspace,
                             QWidget* parent = nullptr);
    ~TeammateAccessManagement() override;

    void setWorkspace(const Workspace& workspace);

    // The candidates in name order (stable: equal names keep the service's order).
    static QList<Participant> participants(const Workspace& workspace);
    // True when at least two ticked athletes, all still candidates and all of one of the seven
    // age classes, span at least two classes.
    static bool crossesCategories(const QList<Participant>& chosen, qsizetype selectedCount);

    QList<Participant> chosen() const;
    bool valid() const;
    bool isExpanded() const { return expanded; }
    void setExpanded(bool expanded);
    void setSelected(const QString& id, bool ticked);
    const QSet<QString>& selectedIds() const { return selected; }
    void setStarts(const QDateTime& at);
    void setEnds(const QDateTime& at);
    QDateTime starts() const { return from; }
    QDateTime ends() const { return until; }
    bool wasSubmitted() const { return submitted; }
    // The body "Allow temporary visibility" sends now.
    QJsonObject createBody() const;

private:
    QPointer<AppStore> store;
    Workspace workspace;
    QList<Participant> athletes;
    QSet<QString> selected;
    QDateTime from;
    QDateTime until;
    bool expanded = false;
    bool submitted = false;
    QPointer<Sheet> confirmation;

    Glass* panel;
    QLabel* title;
    QLabel* lead;
    Disclosure* section; // the titles, and the form of a new group it opens and closes
    QWidget* form;
    QLabel* hint;
    QScrollArea* candidateScroll;
    QWidget* candidateHost;
    QWidget* candidateBody = nullptr;
    QStringList candidatesShown;
    QLabel* emptyNote;
    QLabel* countLine;
    QBoxLayout* dateRow;
    CaptionedControl* startCaption;
    DatePicker* startDate;
    TimePicker* startTime;
    CaptionedControl* endCaption;
    DatePicker* endDate;
    TimePicker* endTime;
    QLabel* zoneLine;
    QLabel* categoryWarning;
    QLabel* timeWarning;
    LiquidButton* createButton;
    QWidget* savedNote;
    QLabel* savedLabel;
    ChangeSender* changes;
    QWidget* groupHost;
    QWidget* groupBody = nullptr;
    QStringList groupsShown;
    QList<QCheckBox*> boxes;

    void retranslate();
    void rebuildCandidates();
    void rebuildGroups();
    QWidget* buildGroups(const QList<TeammateVisibilityGroup>& listed, bool teamAccount,
                         double now);
    void refresh();
    void create();
    void askRevoke(const QString& groupId);
    // The instants as entered: the wall clock of this computer, seconds kept as they were.
    void takeDates();
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace kestrin
