#pragma once

#include "client/Questionnaire.h"
#include "client/Workspace.h"
#include "design/FormSheet.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QPointer>

namespace kestrin {

class AppStore;
class Eyebrow;
class LText;
class LiquidButton;
class Sheet;

// The season-report questionnaire: three pages of questions for the user's role, each checked
// before the next, a review, and the save through the store. Shown as a sheet; it loads the
// report when it comes on screen, and closes when the save succeeded (the store then stops
// asking for onboarding) or when the user closes it. Nothing of a report in progress is kept.
// A form sheet: "Close" and the main button ("Continue", then "Save report") at its foot, with
// "Back" from the second page on.
class ReportEditor : public FormSheet {
    Q_OBJECT
public:
    explicit ReportEditor(AppStore* store, QWidget* parent = nullptr);

    // Shows a new editor over `host`'s window, in the sheet size.
    static Sheet* present(AppStore* store, QWidget* host);
    static constexpr QSize sheetSize{590, 650};

    // 0, 1 and 2 are the question pages, 3 is the review.
    static constexpr int reviewStep = 3;
    static constexpr int stepCount = 4;
    static QString stepTitle(int step);

    // Whether the report of this workspace is read by the user's coaches and team leaders too:
    // a loaded workspace of an athlete or without a profile.
    static bool sharedWithStaff(const Workspace* workspace);

    // The profile's account type, or athlete without a workspace or profile.
    Role role() const;
    int step() const { return currentStep; }
    const QMap<QString, QString>& answers() const { return edited; }
    bool isLoaded() const { return loaded; }

Q_SIGNALS:
    // Close or "Continue to workspace": the host closes the sheet (the editor also closes the
    // sheet it stands in, and stops the store asking for onboarding).
    void dismissRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<> load(QPointer<ReportEditor> self, QPointer<AppStore> store);
    static QCoro::Task<> save(QPointer<AppStore> store, QMap<QString, QString> answers);

    QList<Question> page() const;
    const Workspace* currentWorkspace() const;
    void rebuild();
    void buildPage();
    void buildReview();
    void buildQuestion(const Question& question);
    void showBack(bool shown);
    // The first control of the page's rows that Tab can reach now.
    QWidget* firstRowControl() const;
    void refreshState();
    void advance();
    void dismiss();

    QPointer<AppStore> store;
    QMap<QString, QString> edited;
    int currentStep = 0;
    // The step the rows were made for.
    int shownStep = 0;
    bool started = false;
    bool loaded = false;
    bool watchingSheet = false;
    Role shownRole = Role::athlete;
    bool shownShared = false;

    Eyebrow* eyebrow;
    LText* privacy;
    QPointer<LiquidButton> back;
};

} // namespace kestrin
