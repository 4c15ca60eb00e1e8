#include "frontdoor/LoginView.h"

#include "client/BuildSettings.h"
#include "client/Formats.h"
#include "client/Urls.h"
#include "design/ActivityIndicator.h"
#include "design/CaptionedControl.h"
#include "design/ChoicePicker.h"
#include "design/DatePicker.h"
#include "design/Divider.h"
#include "design/Eyebrow.h"
#include "design/Field.h"
#include "design/FocusKeeping.h"
#include "design/Fonts.h"
#include "design/Glass.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Palette.h"
#include "design/ScrollContent.h"
#include "design/SegmentedPicker.h"
#include "design/Sheet.h"
#include "design/SlimScrollBar.h"
#include "design/SymbolIcon.h"
#include "design/TextButton.h"
#include "design/TextLink.h"
#include "design/TextRole.h"
#include "design/WebPage.h"
#include "frontdoor/AccountRecoveryView.h"
#include "frontdoor/LoginIntro.h"
#include "frontdoor/TeamSearchView.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/StatusText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrin {

namespace {

constexpr int pageMargin = 50;
constexpr int columnSpacing = 70;
constexpr int formWidth = 360;
constexpr int symbolSide = 14;

void setShown(QLabel* label, const QString& text) {
    label->setText(text);
    label->setAccessibleName(text);
}

QVBoxLayout* stack(QWidget* widget) {
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::formSpacing);
    return column;
}

} // namespace

// One submission: the store signs in or up; the screen may be gone when it ends (a success
// replaces it by the workspace window).
struct LoginSubmission {
    static QCoro::Task<> run(QPointer<LoginView> view, QPointer<AppStore> store, QJsonObject fields,
                             bool signup) {
        if (!store)
            co_return;
        co_await store->authenticate(fields, signup);
        if (view && store && store->authenticated())
            view->clearPassword();
    }
};

LoginView::LoginView(AppStore* store, QWidget* parent)
    : QWidget(parent), store(store), state(Clock::now()), namesServer(&isLocalDevelopmentBuild) {
    setObjectName(QStringLiteral("LoginView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("login-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Tab goes to the controls, never to the area; the keys that scroll reach it from them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    slimScrollBar(scroll, 0);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll);

    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    auto* row = new QHBoxLayout;
    row->setSpacing(columnSpacing);
    row->addStretch(1);
    row->addWidget(new LoginIntro(page), 0, Qt::AlignVCenter);
    panel = new Glass(page);
    panel->setObjectName(QStringLiteral("login-form"));
    panel->setFixedWidth(formWidth + 2 * Metrics::glassPadding);
    panel->column()->addWidget(buildForm());
    row->addWidget(panel, 0, Qt::AlignVCenter);
    row->addStretch(1);
    pageColumn->addStretch(1);
    pageColumn->addLayout(row);
    pageColumn->addStretch(1);
    // The window's ambient background shows through.
    setScrollContent(scroll, page);

    connect(store, &AppStore::busyChanged, this, [this] { render(); });
    connect(store, &AppStore::messageChanged, this, [this] { render(); });
    connect(store, &AppStore::languageChanged, this, [this](const QString& language) {
        if (recovery)
            recovery->setLocale(QLocale(language));
    });
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { render(); });
    render();
}

LoginView::~LoginView() {
    if (recovery)
        recovery->dismiss();
}

QWidget* LoginView::buildForm() {
    auto* form = new QWidget;
    form->setFixedWidth(formWidth);
    auto* column = stack(form);

    eyebrow = new Eyebrow(QString(), form);
    column->addWidget(eyebrow);
    title = textLabel({}, TextRole::formTitle, form);
    title->setObjectName(QStringLiteral("login-title"));
    column->addWidget(title);
    subtitle = textLabel({}, TextRole::secondary, form);
    column->addWidget(subtitle);

    signupBlock = new QWidget(form);
    auto* signupColumn = stack(signupBlock);
    rolePicker = new SegmentedPicker(signupBlock);
    rolePicker->setObjectName(QStringLiteral("account-type"));
    accountType = new CaptionedControl(QString(), rolePicker, signupBlock);
    signupColumn->addWidget(accountType);
    connect(rolePicker, &SegmentedPicker::chosen, this, [this](int index) {
        state.role = Role::allCases().value(index, Role::athlete);
        render();
    });
    nameField = new Field(QString(), false, signupBlock);
    nameField->setObjectName(QStringLiteral("login-name"));
    signupColumn->addWidget(nameField);
    connect(nameField, &Field::valueChanged, this,
            [this](const QString& value) { state.name = value; });
    column->addWidget(signupBlock);

    emailField = new Field(QString(), false, form);
    emailField->setObjectName(QStringLiteral("login-email"));
    emailField->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase |
                                             Qt::ImhNoPredictiveText);
    column->addWidget(emailField);
    connect(emailField, &Field::valueChanged, this,
            [this](const QString& value) { state.email = value; });
    passwordField = new Field(QString(), true, form);
    passwordField->setObjectName(QStringLiteral("login-password"));
    column->addWidget(passwordField);
    connect(passwordField, &Field::valueChanged, this,
            [this](const QString& value) { state.password = value; });

    privacyLink = new TextLink(QString(), form);
    privacyLink->setObjectName(QStringLiteral("login-privacy"));
    column->addWidget(privacyLink, 0, Qt::AlignLeft);
    connect(privacyLink, &QAbstractButton::clicked, this, [this] {
        if (this->store)
            openWebPage(
                appendingPathComponent(this->store->api().origin, QStringLiteral("privacy")));
    });
    recoveryButton = new TextLink(QString(), form);
    recoveryButton->setObjectName(QStringLiteral("account-recovery"));
    column->addWidget(recoveryButton, 0, Qt::AlignLeft);
    connect(recoveryButton, &QAbstractButton::clicked, this, &LoginView::openRecovery);

    passwordHint = textLabel({}, TextRole::caption, form);
    column->addWidget(passwordHint);
    ageHint = textLabel({}, TextRole::caption, form);
    column->addWidget(ageHint);
    athleteBlock = buildAthleteBlock(form);
    column->addWidget(athleteBlock);
    coachBlock = buildCoachBlock(form);
    column->addWidget(coachBlock);

    rememberToggle = new CheckBox(form);
    rememberToggle->setObjectName(QStringLiteral("login-remember"));
    rememberToggle->setFont(Fonts::style(Fonts::TextStyle::Callout));
    column->addWidget(rememberToggle);
    connect(rememberToggle, &QCheckBox::toggled, this,
            [this](bool checked) { state.remember = checked; });
    keyringHint = textLabel({}, TextRole::caption, form);
    column->addWidget(keyringHint);

    validationNotice = new Notice(QString(), form);
    validationNotice->setObjectName(QStringLiteral("login-validation"));
    column->addWidget(validationNotice);
    messageNotice = new Notice(QString(), form);
    messageNotice->setObjectName(QStringLiteral("login-message"));
    column->addWidget(messageNotice);
    retryButton = new LiquidButton(QString(), LiquidButton::Compact, form);
    retryButton->setObjectName(QStringLiteral("login-retry-forget"));
    column->addWidget(retryButton, 0, Qt::AlignLeft);
    connect(retryButton, &QAbstractButton::clicked, this, [this] {
        if (this->store)
            this->store->forget();
    });

    submitButton = new LiquidButton(QString(), LiquidButton::Prominent, form);
    submitButton->setObjectName(QStringLiteral("login-submit"));
    submitButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    submitTitle = styled(new QLabel(submitButton), TextRole::button);
    submitSpinner = new ActivityIndicator(symbolSide, submitButton);
    submitSymbol = new QLabel(submitButton);
    submitSymbol->setPixmap(SymbolIcon::pixmap(QStringLiteral("arrow.up.right"), Palette::ink,
                                               symbolSide, devicePixelRatioF()));
    submitSymbol->setFixedSize(symbolSide, symbolSide);
    for (QWidget* part : {static_cast<QWidget*>(submitTitle), static_cast<QWidget*>(submitSpinner),
                          static_cast<QWidget*>(submitSymbol)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    submitButton->contentLayout()->addWidget(submitTitle);
    submitButton->contentLayout()->addStretch(1);
    submitButton->contentLayout()->addWidget(submitSpinner);
    submitButton->contentLayout()->addWidget(submitSymbol);
    column->addWidget(submitButton);
    connect(submitButton, &QAbstractButton::clicked, this, &LoginView::submit);

    column->addWidget(new Divider(form));
    modeSwitch = new LiquidButton(QString(), LiquidButton::Compact, form);
    modeSwitch->setObjectName(QStringLiteral("login-mode"));
    column->addWidget(modeSwitch, 0, Qt::AlignLeft);
    connect(modeSwitch, &QAbstractButton::clicked, this, &LoginView::switchMode);

    serverLine = textLabel({}, TextRole::footnote, form);
    serverLine->setObjectName(QStringLiteral("login-server"));
    serverLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(serverLine);
    return form;
}

QWidget* LoginView::buildAthleteBlock(QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* column = stack(block);

    birthPicker = new DatePicker(block);
    birthPicker->setObjectName(QStringLiteral("login-birth"));
    birthPicker->setMaximumDate(Clock::now().date());
    birthPicker->setDate(state.birth.date());
    birthRow = new CaptionedControl(QString(), birthPicker, block);
    column->addWidget(birthRow);
    connect(birthPicker, &QDateEdit::dateChanged, this, [this](QDate date) {
        // The day is what counts; the time of day stays.
        if (date.isValid())
            state.birth = QDateTime(date, state.birth.time());
    });

    categoryPicker = new ChoicePicker(block);
    categoryPicker->setObjectName(QStringLiteral("login-category"));
    categoryRow = new CaptionedControl(QString(), categoryPicker, block);
    column->addWidget(categoryRow);
    connect(categoryPicker, &ChoicePicker::chosen, this, [this](const QString& value) {
        state.category = value;
        render();
    });

    competitionPicker = new ChoicePicker(block);
    competitionPicker->setObjectName(QStringLiteral("login-competition"));
    competitionRow = new CaptionedControl(QString(), competitionPicker, block);
    column->addWidget(competitionRow);
    connect(competitionPicker, &ChoicePicker::chosen, this, [this](const QString& value) {
        state.competition = value;
        render();
    });

    fisiField = new Field(QString(), false, block);
    fisiField->setObjectName(QStringLiteral("login-fisi"));
    column->addWidget(fisiField);
    connect(fisiField, &Field::valueChanged, this,
            [this](const QString& value) { state.fisi = value; });
    return block;
}

QWidget* LoginView::buildCoachBlock(QWidget* parent) {
    auto* block = new QWidget(parent);
    coachColumn = stack(block);

    ageField = new Field(QString(), false, block);
    ageField->setObjectName(QStringLiteral("login-age"));
    coachColumn->addWidget(ageField);
    connect(ageField, &Field::valueChanged, this,
            [this](const QString& value) { state.age = value; });

    coachingPicker = new ChoicePicker(block);
    coachingPicker->setObjectName(QStringLiteral("login-coaching-category"));
    coachingRow = new CaptionedControl(QString(), coachingPicker, block);
    coachColumn->addWidget(coachingRow);
    connect(coachingPicker, &ChoicePicker::chosen, this, [this](const QString& value) {
        state.competition = value;
        render();
    });

    approvalHint = textLabel({}, TextRole::caption, block);
    coachColumn->addWidget(approvalHint);
    return block;
}

void LoginView::rebuildTeamSearch() {
    // Shown again, the search starts afresh; the chosen team is the form's and stays.
    int index = coachColumn->indexOf(approvalHint);
    if (teamSearch) {
        index = coachColumn->indexOf(teamSearch);
        retireWidget(teamSearch);
    }
    teamSearch = new TeamSearchView(store, state.selectedTeam, coachBlock);
    coachColumn->insertWidget(index, teamSearch);
    connect(teamSearch, &TeamSearchView::selectedChanged, this, [this] {
        if (teamSearch)
            state.selectedTeam = teamSearch->selected();
    });
}

void LoginView::render() {
    const bool signup = state.signup;
    const bool busy = store && store->busy();
    const Role role = state.role;

    eyebrow->setSource(signup ? L("Create your account") : L("Welcome to kestrin"));
    setShown(title, signup ? L("Make it yours.") : L("Welcome back."));
    setShown(subtitle, signup ? L("Choose your role and set up your account.")
                              : L("Sign in to your training and your team."));

    signupBlock->setVisible(signup);
    accountType->setCaption(L("Account type"));
    QStringList roleTitles;
    for (const Role& each : Role::allCases())
        roleTitles.append(L(each.title()));
    rolePicker->setTitles(roleTitles);
    rolePicker->setCurrent(int(Role::allCases().indexOf(role)));
    nameField->setLabel(role == Role::team ? L("Team name") : L("Full name"));
    nameField->setValue(state.name);

    emailField->setLabel(L("Email"));
    emailField->setValue(state.email);
    passwordField->setLabel(L("Password"));
    passwordField->setValue(state.password);
    privacyLink->setLabel(L("Privacy and your data"));
    recoveryButton->setLabel(L("Account recovery"));
    recoveryButton->setVisible(!signup);

    setShown(passwordHint, L("Use at least 15 characters."));
    passwordHint->setVisible(signup);
    setShown(ageHint, L("Self-service registration is available from age 13. Guardian "
                        "registration for ages 10–12 is not available yet."));
    ageHint->setVisible(signup && role != Role::team);

    athleteBlock->setVisible(signup && role == Role::athlete);
    birthRow->setCaption(L("Date of birth"));
    birthPicker->setLocale(QLocale(AppLanguage::selection().code()));
    categoryRow->setCaption(L("Category"));
    categoryPicker->setOptions({QStringLiteral("Women"), QStringLiteral("Men")},
                               {L("Women"), L("Men")});
    categoryPicker->setValue(state.category);
    QStringList shownCategories;
    for (const QString& each : categories)
        shownCategories.append(L(each));
    competitionRow->setCaption(L("Competing category"));
    competitionPicker->setOptions(categories, shownCategories);
    competitionPicker->setValue(state.competition);
    fisiField->setLabel(L("FISI athlete code"));
    fisiField->setValue(state.fisi);
    fisiField->setVisible(LoginForm::asksForFisiCode(state.competition));

    const bool coach = signup && role == Role::coach;
    if (coach && !coachShown)
        rebuildTeamSearch();
    coachShown = coach;
    coachBlock->setVisible(coach);
    ageField->setLabel(L("Age"));
    ageField->setValue(state.age);
    coachingRow->setCaption(L("Coaching category"));
    coachingPicker->setOptions(categories, shownCategories);
    coachingPicker->setValue(state.competition);
    setShown(approvalHint,
             L("Your team must approve your request before you can access athlete data."));

    rememberToggle->setLabel(L("Remember me on this computer"));
    rememberToggle->setAccessibleName(rememberToggle->label());
    rememberToggle->setChecked(state.remember);
    setShown(keyringHint, L("Remembered sessions are stored in your system keyring."));

    validationNotice->setVisible(!validationText.isEmpty());
    validationNotice->setText(L(validationText));
    const QString message = store ? store->message() : QString();
    messageNotice->setVisible(!message.isEmpty());
    messageNotice->setText(L(message));
    retryButton->setLabel(L("Retry removing saved session"));
    retryButton->setVisible(statusText::savedSessionLeftBehind(message));

    // The form waits while the store works; the keyboard keeps its place in it.
    setPartBusy(panel, busy);
    const QString submitText =
        busy ? L("Connecting…") : (signup ? L("Create account") : L("Log in"));
    submitTitle->setText(submitText);
    submitButton->setAccessibleName(submitText);
    submitSpinner->setVisible(busy);
    submitSymbol->setVisible(!busy);
    modeSwitch->setLabel(signup ? L("Already have an account? Log in")
                                : L("New to kestrin? Create an account"));

    const bool named = store && namesServer && namesServer();
    serverLine->setVisible(named);
    if (named)
        setShown(serverLine, L("LOCAL DEVELOPMENT SERVER") + u'\n' +
                                 store->api().origin.toString(QUrl::FullyEncoded));
    // Parts of the form are made after the rest (the account types, the team search) and join
    // the window's focus chain at its end: Tab goes down the form as it reads.
    orderFocus(panel);
}

void LoginView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    orderFocus(panel);
}

void LoginView::submit() {
    validationText.clear();
    const LoginForm::Submission submission = state.submission();
    if (submission.refusal) {
        switch (*submission.refusal) {
        case LoginForm::Refusal::credentials:
            validationText = LKey("Enter your email and password.");
            break;
        case LoginForm::Refusal::nameOrPassword:
            validationText = LKey("Enter your name and a password of at least 15 characters.");
            break;
        case LoginForm::Refusal::ageOrTeam:
            validationText = LKey("Enter a valid age and select your team.");
            break;
        }
        render();
        return;
    }
    render();
    LoginSubmission::run(QPointer<LoginView>(this), store, submission.fields, state.signup);
}

void LoginView::switchMode() {
    state.signup = !state.signup;
    validationText.clear();
    if (store)
        store->setMessage(QString());
    render();
}

void LoginView::openRecovery() {
    if (recovery || !store)
        return;
    AccountRecoveryClient* client = nullptr;
    if (recoveryOrigin)
        client = new AccountRecoveryClient(*recoveryOrigin, recoveryConfiguration);
    recovery = AccountRecoveryView::present(this, state.email, store->language(), client);
    connect(recovery, &Sheet::dismissed, this, [this] { recovery = nullptr; });
}

void LoginView::clearPassword() {
    state.password.clear();
    passwordField->setValue(QString());
}

void LoginView::setRecoveryService(QUrl origin, std::optional<SessionConfiguration> configuration) {
    recoveryOrigin = std::move(origin);
    recoveryConfiguration = std::move(configuration);
}

void LoginView::setServerCheck(std::function<bool()> check) {
    namesServer = std::move(check);
    render();
}

void LoginView::keyPressEvent(QKeyEvent* event) {
    // Return is the form's default action, as long as no sheet lies over the screen.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !recovery) {
        if (store && !store->busy())
            submit();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kestrin
