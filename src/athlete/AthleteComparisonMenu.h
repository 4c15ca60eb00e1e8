#pragma once

#include "design/SectionScreen.h"

#include <QHash>
#include <QPointer>

#include <memory>

class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class ComparisonMenuController;
class Disclosure;
class Field;
class LiquidButton;
class Notice;
class PerformanceComparisonView;
namespace athlete {
struct LabelledPicker;
} // namespace athlete

// The "Athlete comparison" section: the user ticks athletes of the team, grouped by age class,
// chooses a season and a mode, and sees them compared by the embedded comparison.
class AthleteComparisonMenu : public SectionScreen {
    Q_OBJECT
public:
    AthleteComparisonMenu(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);
    ~AthleteComparisonMenu() override;

    void setWorkspace(const Workspace& workspace) override;

    ComparisonMenuController* controller() const { return state; }
    // The embedded comparison, none while fewer than two are chosen.
    PerformanceComparisonView* comparison() const;
    // The list of athletes, grouped by age class.
    QScrollArea* athleteList() const { return listArea; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    QPointer<PerformanceComparisonView> comparisonView;
    QString comparisonIdentity;

    // One age class's group and its toggles by athlete id, kept while the class is listed.
    struct Group {
        Disclosure* disclosure = nullptr;
        QHash<QString, QCheckBox*> toggles;
    };
    QHash<QString, Group> groups;

    void render();
    void renderGroups();
    void fitList();
    void renderComparison();
};

} // namespace kestrin
