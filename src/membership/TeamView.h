#pragma once

#include "client/JoinRequest.h"
#include "client/TeamChoice.h"
#include "design/SectionScreen.h"

#include <QPointer>

#include <optional>

class QVBoxLayout;

namespace kestrin {

class AppStore;
class ChangeSender;
class Glass;
class LText;
class LiquidButton;
class Notice;
class Sheet;
class TeamSearchView;
class TeammatesView;

// The "Team" section: team membership.
class TeamView : public SectionScreen {
    Q_OBJECT
public:
    explicit TeamView(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);
    ~TeamView() override;

    void setWorkspace(const Workspace& workspace) override;

    // The team picked in the search.
    std::optional<TeamChoice> selected() const;
    // The applicant whose review is open, and whether it is a decline.
    const std::optional<JoinRequest>& reviewing() const { return reviewed; }
    bool declining() const { return decline; }

    // "Pending", "Ski Team": the first letter of every word upper-cased, the rest lower-cased.
    static QString capitalizedWords(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<AppStore> store;
    Workspace workspace;
    std::optional<JoinRequest> reviewed;
    bool decline = false;
    QPointer<Sheet> reviewSheet;
    // What the applicant rows were made from.
    std::optional<QList<JoinRequest>> shownRequests;
    std::optional<Profile> shownProfile;

    LText* title;
    LText* location;
    Notice* ownRequest;
    LiquidButton* cancelJoin;
    Glass* joinPanel;
    TeamSearchView* search;
    LiquidButton* requestJoin;
    QWidget* applicants;
    // The applicants' rows: each the item of its request, all waiting while the store works.
    QWidget* applicantList;
    QVBoxLayout* applicantRows;
    TeammatesView* teammates;
    // Each sends the changes of one place and says there what became of them.
    ChangeSender* cancelChanges;
    ChangeSender* joinChanges;
    ChangeSender* decisions;

    void refresh();
    void refreshTexts();
    void rebuildApplicants();
    void openReview(const JoinRequest& request, bool declining);
};

} // namespace kestrin
