#pragma once

#include "design/SectionScreen.h"
#include "design/Sheet.h"

#include <QPointer>

class QLabel;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class AthleteHeroPortrait;
class LText;
class LiquidButton;
class Sheet;

// The "Account" section: who is signed in, links to the website's profile and privacy pages,
// and the account's actions: changing the password, exporting the data, deleting the account,
// signing out and, while the status line shows something, forgetting the local session. Every
// fact comes from the workspace snapshot and the store; the view owns only its three sheets.
// Made once: a newer snapshot or another language changes its texts in place, so that the
// keyboard stays on its control.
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
    // A label and its value on one line of the card.
    struct CardRow {
        QWidget* row = nullptr;
        QLabel* caption = nullptr;
        QLabel* value = nullptr;
    };

    void build();
    QWidget* buildCard(QWidget* parent);
    CardRow addCardRow(const QString& name, int index);
    // The card's texts and parts for the workspace and the language now.
    void showCard();
    void retranslate();
    void refreshState();
    void openLink(const QString& page) const;
    void openPasswordSheet();
    void openExportSheet();
    void openDeleteSheet();

    QPointer<AppStore> store;
    Workspace workspace;
    bool changeOnShow;

    QVBoxLayout* cardColumn = nullptr;
    AthleteHeroPortrait* portrait = nullptr;
    LText* nameLabel = nullptr;
    CardRow typeRow;
    CardRow teamRow;
    CardRow categoryRow;
    CardRow nationRow;
    CardRow birthRow;
    QLabel* contactLabel = nullptr;
    QLabel* versionLabel = nullptr;
    LiquidButton* profileLink = nullptr;
    LiquidButton* privacyLink = nullptr;
    LiquidButton* changeButton = nullptr;
    LiquidButton* logoutButton = nullptr;
    LiquidButton* exportButton = nullptr;
    LiquidButton* deleteButton = nullptr;
    LiquidButton* forgetButton = nullptr;

    QPointer<Sheet> changing;
    QPointer<Sheet> exporting;
    QPointer<Sheet> deleting;
};

} // namespace kestrin
