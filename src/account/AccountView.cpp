#include "account/AccountView.h"

#include "BuildConfig.h"
#include "account/AccountExportView.h"
#include "account/DeleteAccountView.h"
#include "account/PasswordEditor.h"
#include "athlete/AthleteHeroPortrait.h"
#include "client/Urls.h"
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

// A label and its value on one line.
QWidget* labelledRow(const QString& label, const QString& value, const QString& name,
                     QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(Metrics::groupSpacing);
    auto* caption = textLabel(label, TextRole::body, row);
    caption->setWordWrap(false);
    auto* shown = textLabel(value, TextRole::secondary, row);
    shown->setObjectName(name + QStringLiteral("-value"));
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(caption, 0, Qt::AlignTop);
    line->addWidget(shown, 1);
    row->setAccessibleName(label + QStringLiteral(": ") + value);
    return row;
}

LiquidButton* compactButton(const QString& title, const QString& name, QWidget* parent) {
    auto* button = new LiquidButton(title, false, true, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

AccountView::AccountView(AppStore* store, const Workspace& workspace, bool changing,
                         QWidget* parent)
    : SectionScreen(parent), store(store), workspace(workspace), changeOnShow(changing),
      layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("AccountView"));
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { rebuild(); });
    if (store) {
        connect(store, &AppStore::busyChanged, this, [this] { refreshState(); });
        connect(store, &AppStore::messageChanged, this, [this] { refreshState(); });
        connect(store, &AppStore::portraitChanged, this, [this] {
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
    // Refreshes bring new snapshots often: the screen is rebuilt only when what it shows changed.
    const auto teamName = [](const Workspace& of) {
        return of.team ? std::optional<QString>(of.team->name) : std::nullopt;
    };
    const bool changed = next.profile != workspace.profile || teamName(next) != teamName(workspace);
    workspace = next;
    if (changed)
        rebuild();
}

void AccountView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (changeOnShow) {
        changeOnShow = false;
        QMetaObject::invokeMethod(
            this, [this] { openPasswordSheet(); }, Qt::QueuedConnection);
    }
}

QString AccountView::versionNote() {
    const QString version = QString::fromUtf8(build::version);
    return L("Native desktop app · kestrin") + (version.isEmpty() ? QString() : u' ' + version) +
           u'\n' +
           L("Training records are loaded from your kestrin account. No example records are "
             "inserted.");
}

void AccountView::rebuild() {
    // Rebuilt also from a click inside the old content: it leaves at once, and goes later.
    if (content) {
        layout->removeWidget(content);
        content->setParent(nullptr);
        content->deleteLater();
    }
    content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::sectionSpacing);

    auto* title = styled(new LText("Your account", content), TextRole::largeTitle);
    column->addWidget(title);
    column->addWidget(buildCard(), 0, Qt::AlignLeft);

    auto* links = new QHBoxLayout;
    links->setSpacing(Metrics::controlSpacing);
    auto* profileLink =
        compactButton(L("Manage my website profile ↗"), QStringLiteral("account-profile"), content);
    auto* privacyLink =
        compactButton(L("Privacy and your data"), QStringLiteral("account-privacy"), content);
    auto* changeButton =
        compactButton(L("Change password"), QStringLiteral("account-change-password"), content);
    logoutButton = compactButton(L("Log out"), QStringLiteral("account-logout"), content);
    for (auto* button : {profileLink, privacyLink, changeButton, logoutButton})
        links->addWidget(button);
    links->addStretch(1);
    column->addLayout(links);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(Metrics::controlSpacing);
    exportButton =
        compactButton(L("Export my account data"), QStringLiteral("account-export"), content);
    deleteButton =
        compactButton(L("Delete my account…"), QStringLiteral("account-delete"), content);
    actions->addWidget(exportButton);
    actions->addWidget(deleteButton);
    actions->addStretch(1);
    column->addLayout(actions);

    auto* contact = textLabel(L("Privacy contact:") + u' ' + L("kestrin privacy team") +
                                  QStringLiteral(" · ") + QString::fromLatin1(privacyContactEmail),
                              TextRole::caption, content);
    contact->setObjectName(QStringLiteral("account-privacy-contact"));
    contact->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(contact);

    forgetButton = LiquidButton::destructive(L("Forget local session"), content, true);
    forgetButton->setObjectName(QStringLiteral("account-forget"));
    column->addWidget(forgetButton, 0, Qt::AlignLeft);

    auto* note = textLabel(versionNote(), TextRole::caption, content);
    note->setObjectName(QStringLiteral("account-version"));
    column->addWidget(note);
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
    refreshState();
}

QWidget* AccountView::buildCard() {
    auto* card = new Glass(content);
    card->setObjectName(QStringLiteral("account-card"));
    card->setFixedWidth(cardWidth);
    auto* column = card->column();
    column->setSpacing(Metrics::cardRowSpacing);
    const auto& profile = workspace.profile;

    portrait = nullptr;
    if (!profile || profile->requested_role == Role::athlete) {
        portrait = new AthleteHeroPortrait(store ? store->portrait() : std::nullopt, card);
        portrait->setFixedHeight(280);
        column->addWidget(portrait);
    }

    auto* name = styled(new LText(profile ? profile->name : QString(), card), TextRole::cardTitle);
    name->setObjectName(QStringLiteral("account-name"));
    name->setWordWrap(true);
    column->addWidget(name);

    const Role role = profile ? profile->requested_role : Role(Role::athlete);
    column->addWidget(
        labelledRow(L("Account type"), L(role.title()), QStringLiteral("account-type"), card));
    column->addWidget(labelledRow(L("Team"),
                                  workspace.team ? workspace.team->name : L("Not connected"),
                                  QStringLiteral("account-team"), card));
    QString category = L("Not set");
    if (profile && profile->competition_category)
        category = L(*profile->competition_category);
    else if (profile && profile->coaching_category)
        category = L(*profile->coaching_category);
    column->addWidget(
        labelledRow(L("Category"), category, QStringLiteral("account-category"), card));
    const QString nation =
        profile && profile->nation && !profile->nation->isEmpty() ? *profile->nation : L("Not set");
    column->addWidget(labelledRow(L("Nation"), nation, QStringLiteral("account-nation"), card));
    if (profile && profile->birth_date)
        column->addWidget(labelledRow(L("Date of birth"), *profile->birth_date,
                                      QStringLiteral("account-birth-date"), card));

    auto* connected = styled(new LText("Connected to kestrin", card), TextRole::caption);
    column->addWidget(connected);
    return card;
}

void AccountView::refreshState() {
    const bool busy = store && store->busy();
    for (auto* button : {logoutButton, exportButton, deleteButton})
        button->setEnabled(!busy);
    // The way out that a failed sign-out points to; shown for any status line.
    forgetButton->setVisible(store && !store->message().isEmpty());
}

void AccountView::openLink(const QString& page) const {
    if (store)
        openWebPage(appendingPathComponent(store->api().origin, page));
}

void AccountView::openPasswordSheet() {
    if (changing || !store)
        return;
    changing = PasswordEditor::present(store, this);
    // Closing the sheet clears its flag.
    connect(changing.data(), &Sheet::dismissed, this, [this] { changing = nullptr; });
}

void AccountView::openExportSheet() {
    if (exporting || !store || store->busy())
        return;
    exporting = AccountExportView::present(store, this);
    // Closing the sheet clears its flag.
    connect(exporting.data(), &Sheet::dismissed, this, [this] { exporting = nullptr; });
}

void AccountView::openDeleteSheet() {
    if (deleting || !store || store->busy())
        return;
    deleting = DeleteAccountView::present(store, this);
    // Closing the sheet clears its flag.
    connect(deleting.data(), &Sheet::dismissed, this, [this] { deleting = nullptr; });
}

} // namespace kestrin
