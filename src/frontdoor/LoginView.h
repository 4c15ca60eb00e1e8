#pragma once

#include "client/Transport.h"
#include "design/Sheet.h"
#include "frontdoor/model/LoginForm.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace kestrin {

class ActivityIndicator;
class AppStore;
class CaptionedControl;
class CheckBox;
class ChoicePicker;
class DatePicker;
class Eyebrow;
class Field;
class Glass;
class LiquidButton;
class Notice;
class SegmentedPicker;
class TeamSearchView;
class TextLink;

// The sign-in and sign-up screen, shown while the store is not authenticated. In sign-in mode it
// takes an e-mail address and a password; in sign-up mode it creates an athlete, coach or ski
// team account with the fields that type needs. It checks the form, hands the fields to
// AppStore::authenticate() and follows the store's busy flag and status line. It also opens the
// account-recovery sheet and the service's privacy page, offers to retry removing a saved session
// that could not be removed, and names the server when it is not the production service.
//
// Every build of the screen starts from the defaults; values of hidden fields are kept while it
// lives.
class LoginView : public QWidget {
    Q_OBJECT
public:
    explicit LoginView(AppStore* store, QWidget* parent = nullptr);
    ~LoginView() override;

    const LoginForm& form() const { return state; }
    QString validation() const { return validationText; }

    // Checks the form and hands its fields to the store (the submit button and Return).
    void submit();

    // Where the recovery sheet sends its request; by default the product website of this build
    // with this build's session settings.
    void setRecoveryService(QUrl origin, std::optional<SessionConfiguration> configuration);
    // Whether the screen names the server it talks to; by default when this build talks to
    // another service than production.
    void setServerCheck(std::function<bool()> namesServer);

    // The recovery sheet while it is shown, else null.
    Sheet* recoverySheet() const { return recovery; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend struct LoginSubmission;

    QPointer<AppStore> store;
    LoginForm state;
    QString validationText;
    QPointer<Sheet> recovery;
    std::optional<QUrl> recoveryOrigin;
    std::optional<SessionConfiguration> recoveryConfiguration;
    std::function<bool()> namesServer;
    bool coachShown = false;

    Glass* panel;
    Eyebrow* eyebrow;
    QLabel* title;
    QLabel* subtitle;
    QWidget* signupBlock;
    CaptionedControl* accountType;
    SegmentedPicker* rolePicker;
    Field* nameField;
    Field* emailField;
    Field* passwordField;
    TextLink* privacyLink;
    TextLink* recoveryButton;
    QLabel* passwordHint;
    QLabel* ageHint;
    QWidget* athleteBlock;
    CaptionedControl* birthRow;
    DatePicker* birthPicker;
    CaptionedControl* categoryRow;
    ChoicePicker* categoryPicker;
    CaptionedControl* competitionRow;
    ChoicePicker* competitionPicker;
    Field* fisiField;
    QWidget* coachBlock;
    QVBoxLayout* coachColumn;
    Field* ageField;
    CaptionedControl* coachingRow;
    ChoicePicker* coachingPicker;
    QPointer<TeamSearchView> teamSearch;
    QLabel* approvalHint;
    CheckBox* rememberToggle;
    QLabel* keyringHint;
    Notice* validationNotice;
    Notice* messageNotice;
    LiquidButton* retryButton;
    LiquidButton* submitButton;
    QLabel* submitTitle;
    ActivityIndicator* submitSpinner;
    QLabel* submitSymbol;
    LiquidButton* modeSwitch;
    QLabel* serverLine;

    QWidget* buildForm();
    QWidget* buildAthleteBlock(QWidget* parent);
    QWidget* buildCoachBlock(QWidget* parent);
    void rebuildTeamSearch();
    void render();
    void switchMode();
    void openRecovery();
    void clearPassword();
};

} // namespace kestrin
