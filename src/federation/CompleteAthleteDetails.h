#pragma once

#include "client/Plan.h"
#include "client/Profile.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class CompleteAthleteDetailsController;
class Disclosure;
class LText;
class Notice;
class TextLink;

// Everything a coach or team leader sees about one team member in one place: the profile facts
// (in a grid that reflows by width), and, once loaded, the member's season report answers and the
// assigned sessions with their confirmation and the coaching notes, each in a group that opens on
// demand. One request per member; showing another member loads again.
class CompleteAthleteDetails : public QWidget {
    Q_OBJECT
public:
    // The member is found in the store's workspace by id (an id the workspace does not know
    // shows its bare facts).
    CompleteAthleteDetails(AppStore* store, const QString& athleteId, QWidget* parent = nullptr);
    // The member as the embedding screen has it.
    CompleteAthleteDetails(AppStore* store, const Profile& member, QWidget* parent = nullptr);

    // Shows another member (or the same one with newer facts: then nothing is loaded). The panel
    // itself stays: a host calls this in place of building a new one.
    void setMember(const Profile& member);
    void setAthlete(const QString& athleteId);
    const Profile& member() const { return shownMember; }

    CompleteAthleteDetailsController* controller() const { return state; }
    // The facts as shown: label (translated) and value, in grid order.
    QList<std::pair<QString, QString>> facts() const;
    // How many columns the facts take at the panel's width.
    int factColumns() const { return columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    AppStore* store;
    Profile shownMember;
    CompleteAthleteDetailsController* state;

    QLabel* nameLabel;
    QLabel* bioLabel;
    QWidget* factsGrid;
    QGridLayout* factsLayout;
    QList<QWidget*> factCells;
    QList<std::pair<LText*, LText*>> factTexts;
    int columns = 0;
    Notice* notice;
    QWidget* groups;
    Disclosure* reportGroup;
    QWidget* reportBody;
    QVBoxLayout* reportRows;
    Disclosure* scheduleGroup;
    QWidget* scheduleBody;
    QVBoxLayout* scheduleRows;
    QWidget* progress;
    // The line of each planned session shown, written again after a language switch.
    QList<std::pair<QPointer<QLabel>, Plan>> planLines;
    // The report's answers as stored, shown in the interface language.
    QList<std::pair<QPointer<QLabel>, QString>> answerLines;

    void build();
    Profile memberFor(const QString& athleteId) const;
    void renderFacts();
    void renderDetail();
    void reflowFacts();
    void retranslate();
};

} // namespace kestrin
