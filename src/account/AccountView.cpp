/*
 * Shows the signed-in account as a section. build makes every widget once, retranslate sets each
 * text and calls showCard, and showCard fills the card from the held workspace snapshot, adding or
 * removing the portrait and the birth-date row as the profile requires. The store's busy and
 * message signals go to refreshState, which marks the store-bound actions busy and shows the
 * forget button; its portrait signal replaces the photo in place. Three sheets (password, export,
 * deletion) can each be open at most once, are tracked by QPointers cleared on dismissal, and are
 * dismissed when the view goes.
 */
#include "account/AccountView.h"

#include "BuildConfig.h"
#include "account/AccountExportView.h"
#include "account/DeleteAccountView.h"
#include "account/PasswordEditor.h"
#include "athlete/AthleteHeroPortrait.h"
#include "client/DateFormats.h"
#include "client/Urls.h"
#include "design/FocusKeeping.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "design/WebPage.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

constexpr int cardWidth = 520;

LiquidButton* compactButton(const QString& name, QWidget* parent) {
    auto* button = new LiquidButton(QString(), LiquidButton::Compact, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

AccountView::AccountView(AppStore* store, const Workspace& workspace, bool changing,
                         QWidget* parent)
    : SectionScreen(parent), store(store), workspace(workspace), changeOnShow(changing) {
    setObjectName(QStringLiteral("AccountView"));
    build();
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { retranslate(); });
    if (store) {
        connect(store, &AppStore::busyChanged, this, [this] { refreshState(); });
        connect(store, &AppStore::messageChanged, this, [this] { refreshState(); });
        connect(store, &AppStore::portraitChanged, this, [this] {
            // The portrait exists only for athletes, and the store may already be gone when the
            // signal arrives.
            if (portrait && this->store)
                portrait->setPhoto(this->store->portrait());
        });
    }
}

AccountView::~AccountView() {
    // The sheets stand over the window, not over this view: they go with the screen.
    for (const auto& sheet : {changing, exporting, deleting}) {
        if (sheet)
            sheet->dismiss();
    }
}

void AccountView::setWorkspace(const Workspace& next) {
    // Refreshes bring new snapshots often: the card follows only when what it shows changed.
    const auto teamName = [](const Workspace& of) {
        return of.team ? std::optional<QString>(of.team->name) : std::nullopt;
    };
    // Only the profile and the team name are compared: a snapshot whose only change is elsewhere
    // is stored but does not refill the card.
    const bool changed = next.profile != workspace.profile || teamName(next) != teamName(workspace);
    workspace = next;
    if (changed)
        showCard();
}

void AccountView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Cleared first so a later show does not reopen the sheet; queued so the sheet opens after
    // this show event has finished.
    if (changeOnShow) {
        changeOnShow = false;
        QMetaObject::invokeMethod(
            this, [this] { openPasswordSheet(); }, Qt::QueuedConnection);
    }
}

QString AccountView::versionNote() {
    const QString version = QString::fromUtf8(build::version);
    // An empty build version adds no trailing space, giving "Native desktop app · kestrin"
    // followed by the records line.
    return L("Native desktop app · kestrin") + (version.isEmpty() ? QString() : u' ' + version) +
           u'\n' +
           L("Training records are loaded from your kestrin account. No example records are "
             "inserted.");
}

void AccountView::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::sectionSpacing);

    auto* title = styled(new LText("Your account", content), TextRole::largeTitle);
    column->addWidget(title);
    // The card keeps its fixed width and sits at the left instead of stretching across the column.
    column->addWidget(buildCard(content), 0, Qt::AlignLeft);

    auto* links = new QHBoxLayout;
    links->setSpacing(Metrics::controlSpacing);
    profileLink = compactButton(QStringLiteral("account-profile"), content);
    privacyLink = compactButton(QStringLiteral("account-privacy"), content);
    changeButton = compactButton(QStringLiteral("account-change-password"), content);
    logoutButton = compactButton(QStringLiteral("account-logout"), content);
    for (auto* button : {profileLink, privacyLink, changeButton, logoutButton})
        links->addWidget(button);
    links->addStretch(1);
    column->addLayout(links);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(Metrics::controlSpacing);
    exportButton = compactButton(QStringLiteral("account-export"), content);
    deleteButton = compactButton(QStringLiteral("account-delete"), content);
    actions->addWidget(exportButton);
    actions->addWidget(deleteButton);
    actions->addStretch(1);
    column->addLayout(actions);

    contactLabel = textLabel(QString(), TextRole::caption, content);
    contactLabel->setObjectName(QStringLiteral("account-privacy-contact"));
    contactLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(contactLabel);

    forgetButton = LiquidButton::destructive(QString(), LiquidButton::Compact, content);
    forgetButton->setObjectName(QStringLiteral("account-forget"));
    column->addWidget(forgetButton, 0, Qt::AlignLeft);

    versionLabel = textLabel(QString(), TextRole::caption, content);
    versionLabel->setObjectName(QStringLiteral("account-version"));
    column->addWidget(versionLabel);
    // The stretch keeps every row at the top when the section is taller than its content.
    column->addStretch(1);
    layout->addWidget(content);

    connect(profileLink, &QAbstractButton::clicked, this,
            [this] { openLink(QStringLiteral("profile")); });
    connect(privacyLink, &QAbstractButton::clicked, this,
            [this] { openLink(QStringLiteral("privacy")); });
    connect(changeButton, &QAbstractButton::clicked, this, [this] { openPasswordSheet(); });
    connect(logoutButton, &QAbstractButton::clicked, this, [this] {
        if (store)
            store->logout();
    });
    connect(exportButton, &QAbstractButton::clicked, this, [this] { openExportSheet(); });
    connect(deleteButton, &QAbstractButton::clicked, this, [this] { openDeleteSheet(); });
    connect(forgetButton, &QAbstractButton::clicked, this, [this] {
        if (store)
            store->forget();
    });
    // retranslate gives each label its text and fills the card; refreshState then sets busy states
    // and the forget button from the store.
    retranslate();
    refreshState();
}

QWidget* AccountView::buildCard(QWidget* parent) {
    auto* card = new Glass(parent);
    card->setObjectName(QStringLiteral("account-card"));
    card->setFixedWidth(cardWidth);
    cardColumn = card->column();
    cardColumn->setSpacing(Metrics::cardRowSpacing);

    nameLabel = styled(new LText(QString(), card), TextRole::cardTitle);
    nameLabel->setObjectName(QStringLiteral("account-name"));
    nameLabel->setWordWrap(true);
    cardColumn->addWidget(nameLabel);
    // Index -1 appends, so the rows stand in the order type, team, category, nation, before the
    // closing caption.
    typeRow = addCardRow(QStringLiteral("account-type"), -1);
    teamRow = addCardRow(QStringLiteral("account-team"), -1);
    categoryRow = addCardRow(QStringLiteral("account-category"), -1);
    nationRow = addCardRow(QStringLiteral("account-nation"), -1);
    cardColumn->addWidget(styled(new LText("Connected to kestrin", card), TextRole::caption));
    return card;
}

// An index of -1 appends at the end of the column; any other index inserts before the widget
// already at that place.
AccountView::CardRow AccountView::addCardRow(const QString& name, int index) {
    QWidget* card = cardColumn->parentWidget();
    CardRow made;
    made.row = new QWidget(card);
    made.row->setObjectName(name);
    auto* line = new QHBoxLayout(made.row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(Metrics::groupSpacing);
    made.caption = textLabel(QString(), TextRole::body, made.row);
    made.caption->setWordWrap(false);
    made.value = textLabel(QString(), TextRole::secondary, made.row);
    made.value->setObjectName(name + QStringLiteral("-value"));
    made.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    made.value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(made.caption, 0, Qt::AlignTop);
    line->addWidget(made.value, 1);
    cardColumn->insertWidget(index, made.row);
    return made;
}

void AccountView::showCard() {
    const auto& profile = workspace.profile;
    // The portrait is an athlete's; a role that changed adds or takes it, nothing else moves.
    const bool athlete = !profile || profile->requested_role == Role::athlete;
    if (athlete && !portrait) {
        portrait = new AthleteHeroPortrait(store ? store->portrait() : std::nullopt,
                                           cardColumn->parentWidget());
        portrait->setFixedHeight(280);
        // Index 0 puts the portrait above the name.
        cardColumn->insertWidget(0, portrait);
        portrait->show();
    } else if (!athlete && portrait) {
        // The pointer is cleared so that a later change back to athlete makes a new portrait.
        retireWidget(portrait);
        portrait = nullptr;
    }
    const bool born = profile && profile->birth_date;
    if (born && !birthRow.row) {
        // Under the nation, above the closing caption.
        birthRow = addCardRow(QStringLiteral("account-birth-date"), cardColumn->count() - 1);
        // Added after the card is already on screen, so it has to be shown explicitly.
        birthRow.row->show();
    } else if (!born && birthRow.row) {
        retireWidget(birthRow.row);
        birthRow = {};
    }

    const auto fill = [](const CardRow& row, const QString& label, const QString& value) {
        row.caption->setText(label);
        row.value->setText(value);
        row.row->setAccessibleName(label + QStringLiteral(": ") + value);
    };
    nameLabel->setValue(profile ? profile->name : QString());
    // With no profile the type row shows the athlete role.
    const Role role = profile ? profile->requested_role : Role(Role::athlete);
    fill(typeRow, L("Account type"), L(role.title()));
    fill(teamRow, L("Team"), workspace.team ? workspace.team->name : L("Not connected"));
    QString category = L("Not set");
    // A competition category wins over a coaching one; either value is passed through translation.
    if (profile && profile->competition_category)
        category = L(*profile->competition_category);
    else if (profile && profile->coaching_category)
        category = L(*profile->coaching_category);
    fill(categoryRow, L("Category"), category);
    // An empty nation string counts as not set, just like a missing one.
    fill(nationRow, L("Nation"),
         profile && profile->nation && !profile->nation->isEmpty() ? *profile->nation
                                                                   : L("Not set"));
    // The row exists only when this same call found a birth date in the profile, so both values
    // being read are present.
    if (birthRow.row)
        fill(birthRow, L("Date of birth"), shownDay(*profile->birth_date, interfaceLocale()));
}

void AccountView::retranslate() {
    profileLink->setLabel(L("Manage my website profile ↗"));
    privacyLink->setLabel(L("Privacy and your data"));
    changeButton->setLabel(L("Change password"));
    logoutButton->setLabel(L("Log out"));
    exportButton->setLabel(L("Export my account data"));
    deleteButton->setLabel(L("Delete my account…"));
    forgetButton->setLabel(L("Forget local session"));
    contactLabel->setText(L("Privacy contact:") + u' ' + L("kestrin privacy team") +
                          QStringLiteral(" · ") + QString::fromLatin1(privacyContactEmail));
    versionLabel->setText(versionNote());
    showCard();
}

void AccountView::refreshState() {
    const bool busy = store && store->busy();
    // The keyboard on one of them keeps its place while the store works.
    for (auto* button : {logoutButton, exportButton, deleteButton})
        setPartBusy(button, busy);
    // The way out that a failed sign-out points to; shown for any status line.
    forgetButton->setVisible(store && !store->message().isEmpty());
}

void AccountView::openLink(const QString& page) const {
    // The page is a path under the API origin held by the store, such as "profile".
    if (store)
        openWebPage(appendingPathComponent(store->api().origin, page));
}

void AccountView::openPasswordSheet() {
    // Only one password sheet at a time; unlike export and deletion, it may open while the store
    // is busy.
    if (changing || !store)
        return;
    changing = PasswordEditor::present(store, this);
    // Closing the sheet clears its flag.
    connect(changing.data(), &Sheet::dismissed, this, [this] { changing = nullptr; });
}

void AccountView::openExportSheet() {
    // Not opened while another sheet of the same kind is up or while the store is busy.
    if (exporting || !store || store->busy())
        return;
    exporting = AccountExportView::present(store, this);
    // Closing the sheet clears its flag.
    connect(exporting.data(), &Sheet::dismissed, this, [this] { exporting = nullptr; });
}

void AccountView::openDeleteSheet() {
    // Same guards as the export sheet: one at a time and not while the store works.
    if (deleting || !store || store->busy())
        return;
    deleting = DeleteAccountView::present(store, this);
    // Closing the sheet clears its flag.
    connect(deleting.data(), &Sheet::dismissed, this, [this] { deleting = nullptr; });
}

} // namespace kestrin
