#include "frontdoor/AccountRecoveryView.h"

#include "client/BuildSettings.h"
#include "client/Formats.h"
#include "design/ActivityIndicator.h"
#include "design/Backdrop.h"
#include "design/Eyebrow.h"
#include "design/FieldBox.h"
#include "design/FocusKeeping.h"
#include "design/Fonts.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Palette.h"
#include "design/Sheet.h"
#include "design/TextLink.h"
#include "design/TextRole.h"
#include "design/WebPage.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// The address box is drawn as the recovery page draws it: a little roomier than a Field.

LText* text(const QString& value, TextRole role, QWidget* parent) {
    auto* label = styled(new LText(value, parent), role);
    label->setWordWrap(true);
    return label;
}

} // namespace

// One request, from the send button to the website's answer. The sheet may be gone or closed
// when the answer comes.
struct RecoveryRequest {
    static QCoro::Task<> run(QPointer<AccountRecoveryView> view,
                             QPointer<AccountRecoveryClient> client, QString address,
                             CancelToken token) {
        bool success = false;
        QString error;
        try {
            if (!client)
                throw CancellationError();
            co_await client->requestLink(address, token);
            success = true;
        } catch (const AccountRecoveryError& failure) {
            error = failure.errorDescription();
        } catch (const CancellationError&) {
        } catch (...) {
            error = AccountRecoveryError(AccountRecoveryError::connection).errorDescription();
        }
        if (view)
            view->finish(token, success, error);
    }
};

AccountRecoveryView::AccountRecoveryView(QString initialEmail, AccountRecoveryClient* client,
                                         QWidget* parent)
    : QWidget(parent), recovery(client), address(std::move(initialEmail)) {
    setObjectName(QStringLiteral("AccountRecoveryView"));
    if (!recovery)
        recovery =
            new AccountRecoveryClient(AccountRecoveryClient::websiteOrigin(accountRecoveryURL()),
                                      buildSessionConfiguration(), this);
    else if (!recovery->parent())
        recovery->setParent(this);

    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Palette::ink);
    setPalette(colours);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Metrics::sheetPadding, Metrics::sheetPadding, Metrics::sheetPadding,
                               Metrics::sheetPadding);
    column->setSpacing(Metrics::formSpacing);

    eyebrow = new Eyebrow(QString(), this);
    column->addWidget(eyebrow);
    title = text(QString(), TextRole::cardTitle, this);
    title->setObjectName(QStringLiteral("recovery-title"));
    column->addWidget(title);

    acceptedBlock = new QWidget(this);
    auto* acceptedColumn = new QVBoxLayout(acceptedBlock);
    acceptedColumn->setContentsMargins(0, 0, 0, 0);
    acceptedColumn->setSpacing(Metrics::formSpacing);
    acceptedColumn->addWidget(text(
        LKey("If an account exists for that address, a private recovery email has been requested. "
             "Check your inbox and spam folder; delivery may take a few minutes."),
        TextRole::body, acceptedBlock));
    acceptedColumn->addWidget(text(
        LKey("Recovery links expire after 15 minutes and can be used once. A successful password "
             "change invalidates outstanding recovery links."),
        TextRole::caption, acceptedBlock));
    anotherButton = new LiquidButton(QString(), acceptedBlock);
    anotherButton->setObjectName(QStringLiteral("recovery-another"));
    acceptedColumn->addWidget(anotherButton, 0, Qt::AlignLeft);
    connect(anotherButton, &QAbstractButton::clicked, this, &AccountRecoveryView::requestAnother);
    column->addWidget(acceptedBlock);

    enteringBlock = new QWidget(this);
    auto* enteringColumn = new QVBoxLayout(enteringBlock);
    enteringColumn->setContentsMargins(0, 0, 0, 0);
    enteringColumn->setSpacing(Metrics::formSpacing);
    enteringColumn->addWidget(
        text(LKey("Enter the email address you used for your kestrin account."),
             TextRole::secondary, enteringBlock));
    auto* group = new QWidget(enteringBlock);
    auto* groupColumn = new QVBoxLayout(group);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    groupColumn->setSpacing(Metrics::captionSpacing);
    groupColumn->addWidget(text(LKey("Account email"), TextRole::caption, group));
    auto* box = new FieldBox(group, Metrics::tileRadius);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(Metrics::controlSpacing, Metrics::controlSpacing,
                               Metrics::controlSpacing, Metrics::controlSpacing);
    input = new QLineEdit(box);
    input->setObjectName(QStringLiteral("recovery-email"));
    input->setFrame(false);
    input->setFont(Fonts::style(Fonts::TextStyle::Body));
    input->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase |
                               Qt::ImhNoPredictiveText);
    FieldBox::dressInput(input);
    input->setText(address);
    boxRow->addWidget(input);
    groupColumn->addWidget(box);
    enteringColumn->addWidget(group);
    // Every way text arrives counts: typing, pasting, an assistive technology setting it.
    connect(input, &QLineEdit::textChanged, this,
            [this](const QString& value) { address = value; });

    notice = new Notice(QString(), enteringBlock);
    notice->setObjectName(QStringLiteral("recovery-notice"));
    enteringColumn->addWidget(notice);

    sendButton = new LiquidButton(QString(), LiquidButton::Prominent, enteringBlock);
    sendButton->setObjectName(QStringLiteral("recovery-send"));
    sendButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sendTitle = styled(new LText(QString(), sendButton), TextRole::button);
    sendTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner = new ActivityIndicator(14, sendButton);
    sendButton->contentLayout()->addWidget(sendTitle);
    sendButton->contentLayout()->addStretch(1);
    sendButton->contentLayout()->addWidget(spinner);
    enteringColumn->addWidget(sendButton);
    connect(sendButton, &QAbstractButton::clicked, this, &AccountRecoveryView::submit);
    column->addWidget(enteringBlock);

    column->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(Metrics::formSpacing);
    backButton = new LiquidButton(QString(), this);
    backButton->setObjectName(QStringLiteral("recovery-back"));
    bottom->addWidget(backButton, 0, Qt::AlignVCenter);
    bottom->addStretch(1);
    websiteLink = new TextLink(QString(), this);
    websiteLink->setObjectName(QStringLiteral("recovery-website"));
    bottom->addWidget(websiteLink, 0, Qt::AlignVCenter);
    column->addLayout(bottom);
    connect(backButton, &QAbstractButton::clicked, this, &AccountRecoveryView::back);
    connect(websiteLink, &QAbstractButton::clicked, this,
            [] { openWebPage(accountRecoveryURL()); });

    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { render(); });
    render();
}

AccountRecoveryView::~AccountRecoveryView() {
    cancelRequest();
}

Sheet* AccountRecoveryView::present(QWidget* host, const QString& initialEmail,
                                    const QString& language, AccountRecoveryClient* client) {
    auto* sheet = new Sheet(host, {sheetWidth, sheetWidth}, L("Account recovery"));
    sheet->setLocale(QLocale(language));
    auto* layout = new QVBoxLayout(sheet->content());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new AccountRecoveryView(initialEmail, client, sheet->content());
    layout->addWidget(view);
    view->fitSheet();
    // Return in the address sends it, as the sheet's default action (hidden once the request was
    // accepted); on a button it presses that button.
    sheet->setDefaultAction(view->sendButton);
    sheet->present();
    return sheet;
}

AccountRecoveryView::State AccountRecoveryView::state() const {
    if (accepted)
        return State::accepted;
    return busy ? State::sending : State::entering;
}

void AccountRecoveryView::submit() {
    if (busy || accepted)
        return;
    QString normalized;
    try {
        normalized = normalizedRecoveryEmail(address);
    } catch (const AccountRecoveryError& refused) {
        failure = refused.errorDescription();
        // The keyboard stays where the address was sent from, the address as typed.
        render();
        return;
    }
    address = normalized;
    failure.clear();
    busy = true;
    request = CancelToken();
    requestRunning = true;
    render();
    RecoveryRequest::run(QPointer<AccountRecoveryView>(this), recovery, normalized, request);
}

void AccountRecoveryView::finish(CancelToken token, bool success, const QString& error) {
    // A request that was cancelled (the sheet closed) or overtaken shows nothing.
    if (token.isCancelled() || !requestRunning)
        return;
    requestRunning = false;
    busy = false;
    if (success) {
        address.clear();
        accepted = true;
    } else if (!error.isEmpty()) {
        failure = error;
    }
    // The keyboard comes back to where it waited (the address or the send button) by itself.
    render();
}

void AccountRecoveryView::cancelRequest() {
    if (!requestRunning)
        return;
    requestRunning = false;
    busy = false;
    request.cancel();
}

void AccountRecoveryView::requestAnother() {
    accepted = false;
    failure.clear();
    render();
    // The user asked for another link: the new stage starts at its address, where it is typed.
    input->setFocus(Qt::OtherFocusReason);
}

void AccountRecoveryView::back() {
    cancelRequest();
    Q_EMIT closeRequested();
    if (auto* sheet = enclosingSheet())
        sheet->dismiss();
}

Sheet* AccountRecoveryView::enclosingSheet() const {
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* sheet = qobject_cast<Sheet*>(ancestor))
            return sheet;
    }
    return nullptr;
}

void AccountRecoveryView::fitSheet() {
    auto* sheet = enclosingSheet();
    if (!sheet)
        return;
    layout()->activate();
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(sheetWidth)
                                                     : layout()->totalSizeHint().height();
    sheet->setPanelSize({sheetWidth, height});
}

void AccountRecoveryView::render() {
    eyebrow->setSource(L("Account recovery"));
    title->setValue(accepted ? LKey("Request accepted") : LKey("Request a recovery link"));
    acceptedBlock->setVisible(accepted);
    enteringBlock->setVisible(!accepted);
    anotherButton->setLabel(L("Request another link"));
    if (input->text() != address)
        input->setText(address);
    input->setPlaceholderText(L("Account email"));
    input->setAccessibleName(L("Account email"));
    // The address and the send button wait while the request is under way: a keyboard on
    // either waits beside it and comes back after the answer.
    setPartBusy(input, busy);
    notice->setVisible(!failure.isEmpty());
    notice->setText(L(failure));
    setPartBusy(sendButton, busy);
    const char* const sendKey = busy ? LKey("Please wait…") : LKey("Request recovery link");
    sendTitle->setValue(QString::fromUtf8(sendKey));
    // In the interface language now: the title follows the locale, which may change after this.
    sendButton->setAccessibleName(L(QString::fromUtf8(sendKey)));
    spinner->setVisible(busy);
    backButton->setLabel(L("Back to sign in"));
    websiteLink->setLabel(L("Open recovery on the website"));
    fitSheet();
}

void AccountRecoveryView::hideEvent(QHideEvent* event) {
    // Closed: the request ends and the address typed here is not kept.
    if (!event->spontaneous()) {
        cancelRequest();
        address.clear();
        input->clear();
    }
    QWidget::hideEvent(event);
}

void AccountRecoveryView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Palette::panelSurface);
    // The buttons' shadows lie on this background.
    Backdrop::paintChildren(this, painter);
}

} // namespace kestrin
