#pragma once

#include "client/Recording.h"
#include "design/Glass.h"

#include <memory>

class QLabel;
class QVBoxLayout;

namespace kestrin {

class AthleteProfileController;
class Eyebrow;
class Notice;
class SessionTable;
struct AthleteSeasonView;
namespace athlete {
struct LabelledPicker;
}

// The "Training" section of an athlete's profile: one session of the season with every lap, its
// best finished lap, its place and course. Its controls stay while newer data arrives; only what
// they show changes.
class ProfileTrainingPanel : public Glass {
    Q_OBJECT
public:
    explicit ProfileTrainingPanel(QWidget* parent = nullptr);
    ~ProfileTrainingPanel() override;

    void render(const AthleteProfileController& state, const AthleteSeasonView& view);

Q_SIGNALS:
    void sessionChosen(const QString& id);

private:
    Eyebrow* eyebrow;
    QLabel* title;
    QLabel* empty;
    std::unique_ptr<athlete::LabelledPicker> session;
    QLabel* place;
    Notice* simulation;
    QWidget* best;
    QLabel* bestValue;
    QLabel* bestCaption;
    QWidget* laps;
    QVBoxLayout* lapColumn;
    QLabel* noLaps;
    QString lapsShown; // the session and language whose lap rows are shown
};

// The "Training history" section of an athlete's profile: the season's sessions filtered by
// training period and (for teammates) discipline, their count and time, and the session table.
class ProfileHistoryPanel : public Glass {
    Q_OBJECT
public:
    explicit ProfileHistoryPanel(QWidget* parent = nullptr);
    ~ProfileHistoryPanel() override;

    void render(const AthleteProfileController& state, const AthleteSeasonView& view);
    SessionTable* table() const { return sessions; }

Q_SIGNALS:
    void blockChosen(const QString& block);
    void disciplineChosen(const QString& discipline);
    void opened(const Recording& record);

private:
    Eyebrow* eyebrow;
    QLabel* title;
    std::unique_ptr<athlete::LabelledPicker> blocks;
    std::unique_ptr<athlete::LabelledPicker> disciplines;
    QLabel* summary;
    QLabel* empty;
    SessionTable* sessions;
};

} // namespace kestrin
