#pragma once

#include "client/AccountRecoveryClient.h"
#include "platform/CancelToken.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

class QLineEdit;

namespace kestrin {

class ActivityIndicator;
class Eyebrow;
class LText;
class LiquidButton;
class Notice;
class Sheet;
class TextLink;

// The sheet in which a user who cannot sign in asks the product website for a password-reset
// link by e-mail. It checks the address, sends the request through its own recovery client and
// then shows a neutral confirmation (which never says whether an account exists) or the reason
// of the failure. It does not touch the store.
//
// Closing the sheet cancels a request under way and forgets the address typed here.
class AccountRecoveryView : public QWidget {
    Q_OBJECT
public:
    // Without a client the sheet makes its own, for the website of this build. A client without
    // a parent becomes the sheet's.
    explicit AccountRecoveryView(QString initialEmail, AccountRecoveryClient* client = nullptr,
                                 QWidget* parent = nullptr);
    ~AccountRecoveryView() override;

    // The sheet is this wide and as tall as its content.
    static constexpr int sheetWidth = 480;

    // Shows a new recovery sheet over `host`'s window, in `language`.
    static Sheet* present(QWidget* host, const QString& initialEmail, const QString& language,
                          AccountRecoveryClient* client = nullptr);

    enum class State { entering, sending, accepted };
    State state() const;
    QString email() const { return address; }
    QString error() const { return failure; }
    AccountRecoveryClient* client() const { return recovery; }

Q_SIGNALS:
    // "Back to sign in": the host closes the sheet (the view also closes a sheet it stands in).
    void closeRequested();

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend struct RecoveryRequest;

    QPointer<AccountRecoveryClient> recovery;
    QString address;
    bool accepted = false;
    bool busy = false;
    QString failure;
    CancelToken request;
    bool requestRunning = false;

    Eyebrow* eyebrow;
    LText* title;
    QWidget* acceptedBlock;
    LiquidButton* anotherButton;
    QWidget* enteringBlock;
    QLineEdit* input;
    Notice* notice;
    LiquidButton* sendButton;
    LText* sendTitle;
    ActivityIndicator* spinner;
    LiquidButton* backButton;
    TextLink* websiteLink;

    void submit();
    void requestAnother();
    void back();
    void cancelRequest();
    void finish(CancelToken token, bool success, const QString& error);
    void render();
    Sheet* enclosingSheet() const;
    void fitSheet();
};

} // namespace kestrin
