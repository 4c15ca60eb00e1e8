#pragma once

#include "design/SectionScreen.h"
#include "design/Sheet.h"

#include <QPointer>

class QVBoxLayout;

namespace kestrin {

class AppStore;
class AthleteHeroPortrait;
class LiquidButton;
class Sheet;

// The "Account" section: who is signed in, links to the website's profile and privacy pages,
// and the account's actions: changing the password, exporting the data, deleting the account,
// signing out and, while the status line shows something, forgetting the local session. Every
// fact comes from the workspace snapshot and the store; the view owns only its three sheets.
class AccountView : public SectionScreen {
    Q_OBJECT
public:
    // `changing`: the password sheet opens as soon as the view is shown.
    explicit AccountView(AppStore* store, const Workspace& workspace, bool changing,
                         QWidget* parent = nullptr);
    ~AccountView() override;

    void setWorkspace(const Workspace& workspace) override;

    // The open sheets (null while closed).
    Sheet* passwordSheet() const { return changing; }
    Sheet* exportSheet() const { return exporting; }
    Sheet* deleteSheet() const { return deleting; }

    // The privacy contact of the service, shown under the buttons.
    static constexpr const char* privacyContactEmail = "privacy@kestrin.example";

    // The note on this build: the application and its version, and where records come from.
    static QString versionNote();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* buildCard();
    void refreshState();
    void openLink(const QString& page) const;
    void openPasswordSheet();
    void openExportSheet();
    void openDeleteSheet();

    QPointer<AppStore> store;
    Workspace workspace;
    bool changeOnShow;

    QVBoxLayout* layout;
    QWidget* content = nullptr;
    AthleteHeroPortrait* portrait = nullptr;
    LiquidButton* logoutButton = nullptr;
    LiquidButton* exportButton = nullptr;
    LiquidButton* deleteButton = nullptr;
    LiquidButton* forgetButton = nullptr;

    QPointer<Sheet> changing;
    QPointer<Sheet> exporting;
    QPointer<Sheet> deleting;
};

} // namespace kestrin
