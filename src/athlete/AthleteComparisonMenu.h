#pragma once

#include "design/SectionScreen.h"

#include <QPointer>

#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class ComparisonMenuController;
class Field;
class LiquidButton;
class Notice;
namespace athlete {
struct LabelledPicker;
}

// The "Athlete comparison" section: the user ticks athletes of the team, grouped by age class,
// chooses a season and a mode, and sees them compared by the embedded comparison.
class AthleteComparisonMenu : public SectionScreen {
    Q_OBJECT
public:
    AthleteComparisonMenu(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);
    ~AthleteComparisonMenu() override;

    void setWorkspace(const Workspace& workspace) override;

    ComparisonMenuController* controller() const { return state; }
    // The host of the embedded comparison, none while fewer than two are chosen.
    QWidget* comparison() const { return comparisonHost; }

private:
    QPointer<AppStore> store;
    ComparisonMenuController* state;
    Notice* refusal;
    QWidget* body;
    QLabel* hint;
    std::unique_ptr<athlete::LabelledPicker> seasonPicker;
    Field* search;
    std::unique_ptr<athlete::LabelledPicker> agePicker;
    QScrollArea* listArea;
    QVBoxLayout* groupsColumn;
    QLabel* selectedHeading;
    QLabel* selectedNames;
    LiquidButton* clear;
    Notice* tooFew;
    QWidget* modeBlock;
    std::unique_ptr<athlete::LabelledPicker> modePicker;
    QLabel* modeWarning;
    QVBoxLayout* comparisonColumn;
    QPointer<QWidget> comparisonHost;
    QString comparisonIdentity;

    void render();
    void renderGroups();
    void renderComparison();
};

} // namespace kestrin
