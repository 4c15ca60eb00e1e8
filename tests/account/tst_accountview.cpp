// The account screen, its password sheet and the portrait, offscreen against the stand-in.
#include "BuildConfig.h"
#include "SessionMain.h"
#include "ShellHost.h"
#include "StoreFixture.h"
#include "TabRound.h"
#include "TestSupport.h"
#include "account/AccountView.h"
#include "account/PasswordEditor.h"
#include "athlete/AthleteHeroPortrait.h"
#include "design/Field.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "state/AppLanguage.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

using namespace kestrin;
using test::Reply;

namespace {

// Receives the web pages the screen opens instead of the browser.
class Browser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices::setUrlHandler calls this slot by its name "open", so it must stay a slot
    // with this name. Each URL is appended in order, which lets a test compare the whole list or
    // count the pages opened.
    void open(const QUrl& url) { opened.append(url); }
};

// Builds a minimal profile with a fixed id and name. Both requested_role and the raw role value
// come from the same Role, so the view sees the same role whichever field it reads.
Profile profileOf(Role role) {
    Profile profile;
    profile.user_id = QStringLiteral("u-someone");
    profile.name = QStringLiteral("Someone");
    profile.requested_role = role;
    profile.role = role.rawValue();
    return profile;
}

// The portrait's pixels alone, without any background.
QImage rendered(AthleteHeroPortrait& portrait, QSize size) {
    // render paints at the widget's current size, so the portrait is resized to the image size
    // before painting.
    portrait.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Pixels the portrait does not paint stay at alpha 0, which the fade checks read as "outside
    // the photo".
    image.fill(Qt::transparent);
    // An empty region and no render flags draw the whole widget without DrawWindowBackground, so
    // every alpha value comes from the portrait's own painting.
    portrait.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

} // namespace

// init builds a new fixture and host for each test function, and cleanup drops them, so no test
// sees another's store, requests or windows.
class AccountViewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::StoreFixture> fixture;
    std::unique_ptr<test::ShellHost> host;

    // Dereferences the fixture's store, so it is only usable between init and cleanup.
    AppStore& store() { return *fixture->store; }
    test::StandIn& service() { return fixture->service; }
    // The name is converted with QString::fromLatin1, so object names given here must be Latin-1.
    // The result is null when no widget in the host has that name.
    template <class T> T* find(const char* name) {
        return host->find<T>(QString::fromLatin1(name));
    }
    // Each account row has a value label named after the row plus "-value". A missing label reads
    // as "<absent>", so the data table can expect a row to be absent, as the birth date is for
    // profiles without one.
    QString value(const char* row) {
        auto* label = find<QLabel>((QByteArray(row) + "-value").constData());
        return label ? label->text() : QStringLiteral("<absent>");
    }
    // The view gets the store, the snapshot to show and the changing flag.
    // aChangedPasswordClosesTheSheet passes true and then waits for a sheet to open on its own.
    AccountView* show(const Workspace& workspace, bool changing = false) {
        return host->show(new AccountView(&store(), workspace, changing));
    }

private Q_SLOTS:
    void init() {
        // English is restored before every test because aNewerProfileOrLanguageKeepsTheKeyboard
        // switches to German, and the expected texts elsewhere are English.
        AppLanguage::selection().setCode("en");
        fixture = std::make_unique<test::StoreFixture>();
        host = std::make_unique<test::ShellHost>();
    }
    void cleanup() {
        // The host goes first: the views it shows were built with a pointer to the fixture's
        // store, so the store has to outlive them.
        host.reset();
        fixture.reset();
    }

    void theCardShowsWhoIsSignedIn_data() {
        QTest::addColumn<std::optional<Profile>>("profile");
        QTest::addColumn<bool>("team");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<QStringList>("values"); // type, team, category, nation, birth date

        // With no profile the name label is empty and the type and category fall back to "Athlete"
        // and "Not set". Without a team the team row reads "Not connected", and the portrait is
        // still shown.
        QTest::newRow("no profile")
            << std::optional<Profile>() << false << true
            << QStringList{"Athlete", "Not connected", "Not set", "Not set", "<absent>"};
        Profile coach = profileOf(Role::coach);
        coach.coaching_category = "Giovani";
        coach.nation = "AUT";
        // A coach with a team shows the team's name and the profile's own category and nation, and
        // gets no portrait.
        QTest::newRow("coach") << std::optional<Profile>(coach) << true << false
                               << QStringList{"Coach", "Sci Club Valbruna", "Giovani", "AUT",
                                              "<absent>"};
        QTest::newRow("team") << std::optional<Profile>(profileOf(Role::team)) << true << false
                              << QStringList{"Ski team", "Sci Club Valbruna", "Not set", "Not set",
                                             "<absent>"};
        // Empty nation and competition category next to a set coaching category. The expected
        // category is the empty string, not "Not set" and not the coaching category, while the
        // empty nation falls back to "Not set".
        Profile athlete = profileOf(Role::athlete);
        athlete.nation = "";
        athlete.competition_category = "";
        athlete.coaching_category = "Senior";
        athlete.birth_date = "2009-03-14";
        QTest::newRow("athlete with empty texts")
            << std::optional<Profile>(athlete) << false << true
            << QStringList{"Athlete", "Not connected", "", "Not set", "Mar 14, 2009"};
    }
    // The signed-in athlete's snapshot is copied and its profile and team are replaced, so the
    // view is shown data the service never sent.
    void theCardShowsWhoIsSignedIn() {
        QFETCH(std::optional<Profile>, profile);
        QFETCH(bool, team);
        QFETCH(bool, portrait);
        QFETCH(QStringList, values);
        fixture->signIn(test::athlete);
        Workspace workspace = *store().workspace();
        workspace.profile = profile;
        if (!team)
            workspace.team.reset();
        show(workspace);

        // With no profile the name label must show an empty QString.
        QCOMPARE(find<QLabel>("account-name")->text(), profile ? profile->name : QString());
        QCOMPARE(find<AthleteHeroPortrait>("athlete-hero-portrait") != nullptr, portrait);
        const QStringList shown = {value("account-type"), value("account-team"),
                                   value("account-category"), value("account-nation"),
                                   value("account-birth-date")};
        QCOMPARE(shown, values);
    }

    // A snapshot that differs only in syncedAt and members must not rebuild the header. A changed
    // name must then update the existing label's text.
    void aNewerSnapshotRebuildsOnlyWhatChanged() {
        fixture->signIn(test::athlete);
        auto* view = show(*store().workspace());
        QPointer<QLabel> name = find<QLabel>("account-name");
        Workspace refreshed = *store().workspace();
        refreshed.syncedAt = "2026-12-14T10:00:00.000Z";
        refreshed.members.clear();
        view->setWorkspace(refreshed);
        // QPointer becomes null once the label is deleted, so a non-null pointer here means the
        // label survived the first setWorkspace.
        QVERIFY(name);
        refreshed.profile->name = "Giulia Rossi-Bianchi";
        view->setWorkspace(refreshed);
        QCOMPARE(find<QLabel>("account-name")->text(), QString("Giulia Rossi-Bianchi"));
    }

    // The user edits the profile in the browser through "Manage my website profile ↗" and comes
    // back: the newer names, a newer identical snapshot and another language change the texts
    // in place, and the keyboard stays on the link, for each kind of account.
    void aNewerProfileOrLanguageKeepsTheKeyboard_data() {
        // The row value indexes the accounts array below: 0 athlete, 1 coach, 2 team leader.
        QTest::addColumn<int>("who");
        QTest::newRow("athlete") << 0;
        QTest::newRow("coach") << 1;
        QTest::newRow("team leader") << 2;
    }
    void aNewerProfileOrLanguageKeepsTheKeyboard() {
        QFETCH(int, who);
        const test::DemoAccount* accounts[] = {&test::athlete, &test::coach, &test::teamLeader};
        fixture->signIn(*accounts[who]);
        AppLanguage::selection().setCode("en");
        auto* view = show(*store().workspace());
        // The link is reached by keyboard from an added corner button, with 12 as the limit passed
        // to tabTo. This puts real keyboard focus on the link before the updates.
        QPushButton* corner = test::addCorner(host->window.get());
        QPointer<LiquidButton> link = find<LiquidButton>("account-profile");
        QPointer<QLabel> name = find<QLabel>("account-name");
        QVERIFY(test::tabTo(corner, link, 12));
        Browser browser;
        // https URLs go to the Browser object instead of the system browser. The handler is
        // removed right after the Space press, which activates the focused link.
        QDesktopServices::setUrlHandler("https", &browser, "open");
        QTest::keyClick(link, Qt::Key_Space);
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(browser.opened.size(), 1);

        // The same profile again from the service.
        test::await(store().refresh());
        // Feeding an unchanged refreshed snapshot must keep both widgets alive and leave focus on
        // the link.
        view->setWorkspace(*store().workspace());
        QVERIFY(link && test::isLive(link) && name && test::isLive(name));
        QCOMPARE(QApplication::focusWidget(), link.data());

        // Edited on the website: another name, team name and date of birth.
        Workspace edited = *store().workspace();
        QVERIFY(edited.profile);
        edited.profile->name = "Renamed on the website";
        edited.profile->birth_date = "2001-02-03";
        if (edited.team)
            edited.team->name = "Sci Club Renamed";
        // The edited copy changes the name, the birth date and, for accounts with a team, the team
        // name. The same widgets must show the new texts without losing focus.
        view->setWorkspace(edited);
        QVERIFY(link && test::isLive(link) && name && test::isLive(name));
        QCOMPARE(name->text(), QString("Renamed on the website"));
        // The date of birth in the account's language (the coach's is Italian).
        QCOMPARE(value("account-birth-date"), QString(who == 1 ? "3 feb 2001" : "Feb 3, 2001"));
        if (edited.team)
            QCOMPARE(value("account-team"), QString("Sci Club Renamed"));
        QCOMPARE(QApplication::focusWidget(), link.data());

        // Another language.
        AppLanguage::selection().setCode("de");
        QVERIFY(link && test::isLive(link));
        // L gives the translated text. The next check makes sure the German label really differs
        // from the English one, so this comparison cannot pass by chance.
        QCOMPARE(link->label(), L("Manage my website profile ↗"));
        QVERIFY(link->label() != QString("Manage my website profile ↗"));
        QCOMPARE(find<QWidget>("account-type")->findChild<QLabel*>()->text(), L("Account type"));
        QCOMPARE(QApplication::focusWidget(), link.data());
        // After retranslation, Tab from the profile link must still lead to the privacy link.
        QTest::keyClick(link, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("account-privacy"));
    }

    void busyStoreDisablesTheAccountActionsOnly() {
        fixture->signIn(test::athlete);
        show(*store().workspace());
        // The forget button appears only after a failed sign-out, so it starts hidden.
        QVERIFY(!find<QAbstractButton>("account-forget")->isVisible());
        auto slow = Reply::json(QJsonObject{});
        // Delaying the reply by 500 ms keeps the store busy long enough to inspect the buttons
        // while the change is in flight.
        slow.delayMs = 500;
        service().on("POST", "/api/workspace", slow, 1);
        auto change = test::sendChange(&store(), {{"action", "noop"}});
        QVERIFY(store().busy());
        // While the store is busy, sign-out, export and delete are disabled. The profile and
        // privacy links and the password change stay usable.
        for (const char* name : {"account-logout", "account-export", "account-delete"})
            QVERIFY2(!find<LiquidButton>(name)->isEnabled(), name);
        for (const char* name : {"account-profile", "account-privacy", "account-change-password"})
            QVERIFY2(find<LiquidButton>(name)->isEnabled(), name);
        test::await(std::move(change));
        // Once the delayed change completes, the three account actions are enabled again.
        for (const char* name : {"account-logout", "account-export", "account-delete"})
            QVERIFY2(find<LiquidButton>(name)->isEnabled(), name);
    }

    void theLinksOpenTheServicePages() {
        fixture->signIn(test::athlete);
        show(*store().workspace());
        Browser browser;
        QDesktopServices::setUrlHandler("https", &browser, "open");
        QTest::mouseClick(find<LiquidButton>("account-profile"), Qt::LeftButton);
        QTest::mouseClick(find<LiquidButton>("account-privacy"), Qt::LeftButton);
        QDesktopServices::unsetUrlHandler("https");
        const QString origin = service().origin().toString();
        // Each link opens the service origin plus its path, one page per click, in click order:
        // profile, then privacy.
        QCOMPARE(browser.opened,
                 (QList<QUrl>{QUrl(origin + "/profile"), QUrl(origin + "/privacy")}));
    }

    void aFailedSignOutOffersToForgetTheLocalSession() {
        fixture->signIn(test::athlete);
        show(*store().workspace());
        // The sign-out endpoint answers 503, so the server session is not ended.
        service().on("POST", "/api/auth/sign-out", Reply::json(QByteArray("{}"), 503));
        QTest::mouseClick(find<LiquidButton>("account-logout"), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !store().busy() && !store().message().isEmpty(); }));
        QVERIFY(store().message().startsWith("Sign-out could not reach kestrin."));
        // After the failed request the user is still signed in. The view then offers the forget
        // button, visible and enabled.
        QVERIFY(store().authenticated());
        auto* forget = find<QAbstractButton>("account-forget");
        QVERIFY(forget->isVisible());
        QVERIFY(forget->isEnabled());
        // Forgetting drops only the local session, and the message says the server session expires
        // on its own.
        QTest::mouseClick(forget, Qt::LeftButton);
        QVERIFY(!store().authenticated());
        QCOMPARE(
            store().message(),
            QString("The local session was removed. The server session will expire normally."));
    }

    void signingOutClearsTheSession() {
        fixture->signIn(test::athlete);
        show(*store().workspace());
        QTest::mouseClick(find<LiquidButton>("account-logout"), Qt::LeftButton);
        // A successful sign-out ends authentication with no message, after exactly one sign-out
        // request.
        QVERIFY(test::waitUntil([&] { return !store().authenticated() && !store().busy(); }));
        QCOMPARE(store().message(), QString());
        QCOMPARE(service().requests("POST", "/api/auth/sign-out").size(), 1);
    }

    void theVersionNoteNamesThisBuild() {
        fixture->signIn(test::athlete);
        show(*store().workspace());
        // The note joins the platform line with build::version and a second line about where
        // training records come from.
        QCOMPARE(find<QLabel>("account-version")->text(),
                 QString("Native desktop app · kestrin ") + build::version +
                     "\nTraining records are loaded from your kestrin account. No example "
                     "records are inserted.");
        QVERIFY(find<QLabel>("account-privacy-contact")->text().startsWith("Privacy contact: "));
    }

    void thePortraitShowsTheStorePhoto() {
        fixture->signIn(test::athlete);
        // The signed-in athlete's store already holds a portrait photo, which the view must pass
        // to the portrait widget.
        QVERIFY(store().portrait());
        show(*store().workspace());
        auto* portrait = find<AthleteHeroPortrait>("athlete-hero-portrait");
        QVERIFY(portrait->photo());
        QCOMPARE(portrait->height(), 280);
        QCOMPARE(portrait->accessibleName(), QString("Your profile portrait"));
    }

    void thePortraitFadesThePhotoIntoTheSpace() {
        // A wide photo in a higher space: as wide as the space, at its bottom.
        QImage photo(400, 100, QImage::Format_ARGB32_Premultiplied);
        // Worked case: the 400×100 photo fills the 400-wide space at its bottom, covering y 100 to
        // 200. y 50 lies above it, and y 120 lies outside both fades. The bottom fade covers the
        // lowest 22 px (y 178 to 200), so y 190 is faded. The leading fade covers 72 px, so x 20
        // is faded and x 90 is opaque.
        photo.fill(QColor(255, 0, 0));
        AthleteHeroPortrait portrait(photo);
        const QImage image = rendered(portrait, {400, 200});
        QCOMPARE(qAlpha(image.pixel(200, 50)), 0);    // above the photo
        QCOMPARE(qAlpha(image.pixel(200, 120)), 255); // inside, neither fade reaches it
        QVERIFY(qAlpha(image.pixel(200, 190)) < 80);  // the lowest 22 % fades out
        QVERIFY(qAlpha(image.pixel(20, 120)) < 90);   // the leading 18 % fades in
        QCOMPARE(qAlpha(image.pixel(90, 120)), 255);

        // A square photo in a wide, low space: as high as the space, centred.
        QImage square(50, 50, QImage::Format_ARGB32_Premultiplied);
        // Worked case: the 50×50 square scaled to the 100-high space becomes 100×100, centred at x
        // 250 to 350. x 240 is transparent and x 300 is opaque, matching photoRect.
        square.fill(QColor(0, 0, 255));
        portrait.setPhoto(square);
        const QImage low = rendered(portrait, {600, 100});
        QCOMPARE(qAlpha(low.pixel(240, 40)), 0);
        QCOMPARE(qAlpha(low.pixel(300, 40)), 255);
        QCOMPARE(AthleteHeroPortrait::photoRect({50, 50}, {600, 100}), QRectF(250, 0, 100, 100));

        // Without a photo, the symbol's frame: at most 180 wide, 260 high, at the bottom.
        portrait.setPhoto(std::nullopt);
        // Without a photo the accessible name changes to say there is no portrait.
        QCOMPARE(portrait.accessibleName(), QString("No profile portrait"));
        // Frame examples: width 120 keeps 120, and the frame sits at the bottom at y 400−260=140.
        // Width 520 is capped at 180 and centred at (520−180)/2=170, with y 280−260=20. In a
        // 200-high space the frame keeps its 260 height and starts at y −60, overflowing the top.
        QCOMPARE(AthleteHeroPortrait::placeholderFrame({120, 400}), QRectF(0, 140, 120, 260));
        QCOMPARE(AthleteHeroPortrait::placeholderFrame({520, 280}), QRectF(170, 20, 180, 260));
        QCOMPARE(AthleteHeroPortrait::placeholderFrame({300, 200}), QRectF(60, -60, 180, 260));
        const QImage placeholder = rendered(portrait, {120, 400});
        // In the 120×400 space the frame spans y 140 to 400, so y 260 has painted pixels and y 100
        // has none.
        QVERIFY(qAlpha(placeholder.pixel(60, 260)) > 0);
        QCOMPARE(qAlpha(placeholder.pixel(60, 100)), 0);
    }

    void passwordRules_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("enabled");
        // The threshold is 15 characters: 14 fail and 15 pass. Blanks count, and a single space is
        // enough as a current password.
        QTest::newRow("14 characters") << "old" << QString(14, u'x') << false;
        QTest::newRow("15 characters") << "old" << QString(15, u'x') << true;
        QTest::newRow("no current password") << "" << QString(20, u'x') << false;
        QTest::newRow("blanks count") << " " << QString(15, u' ') << true;
        // An accented letter written as e + combining accent is one character.
        QTest::newRow("14 accented letters") << "old" << QString("e\u0301").repeated(14) << false;
        QTest::newRow("15 flags") << "old" << QString("\U0001F1EE\U0001F1F9").repeated(15) << true;
        QTest::newRow("14 flags") << "old" << QString("\U0001F1EE\U0001F1F9").repeated(14) << false;
    }
    void passwordRules() {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(bool, enabled);
        QCOMPARE(PasswordEditor::canSave(current, next, false), enabled);
        // With the third argument true, saving is refused for every row, whatever the texts.
        QVERIFY(!PasswordEditor::canSave(current, next, true));
    }

    void aRefusedPasswordChangeKeepsTheFields() {
        fixture->signIn(test::athlete);
        show(*store().workspace());
        QTest::mouseClick(find<LiquidButton>("account-change-password"), Qt::LeftButton);
        QVERIFY(host->sheet());
        auto* current = find<Field>("password-current");
        auto* next = find<Field>("password-new");
        auto* save = find<LiquidButton>("password-save");
        // Both fields have "Show password": each button says which password it shows.
        for (auto* field : {current, next}) {
            QAccessibleInterface* reveal =
                QAccessible::queryAccessibleInterface(field->revealButton());
            QCOMPARE(reveal->text(QAccessible::Name), QString("Show password"));
            QCOMPARE(reveal->text(QAccessible::Description), field->label());
        }
        QCOMPARE(current->label(), QString("Current password"));
        test::type(current->input(), "not the password ");
        // Fourteen characters keep Save disabled. The extra space below makes 15 and enables it.
        test::type(next->input(), QString(14, u'n'));
        QVERIFY(!save->isEnabled());
        test::type(next->input(), " ");
        QVERIFY(save->isEnabled());

        QTest::mouseClick(save, Qt::LeftButton);
        auto* editor = host->sheet()->findChild<PasswordEditor*>();
        // Right after the click the editor is busy and Save is disabled.
        QVERIFY(editor->isBusy());
        QVERIFY(!save->isEnabled());
        QVERIFY(test::waitUntil([&] { return !editor->isBusy(); }));
        // The refusal shows the error notice, keeps both fields untouched (trailing spaces
        // included) and leaves the sheet open.
        QCOMPARE(editor->error(), QString("The current password is not correct."));
        QVERIFY(find<Notice>("password-error")->isVisible());
        QCOMPARE(current->value(), QString("not the password "));
        QCOMPARE(next->value(), QString(14, u'n') + " ");
        QVERIFY(save->isEnabled());
        QVERIFY(host->sheet());

        const auto sent = service().requests("POST", "/api/auth/change-password");
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json();
        // QJsonObject::keys returns keys in sorted order, so this checks that exactly these three
        // keys were sent. The values are sent untrimmed, and other sessions are asked to be
        // revoked.
        QCOMPARE(body.keys(),
                 (QStringList{"currentPassword", "newPassword", "revokeOtherSessions"}));
        QCOMPARE(body.value("currentPassword").toString(), QString("not the password "));
        QCOMPARE(body.value("newPassword").toString(), QString(14, u'n') + " ");
        QCOMPARE(body.value("revokeOtherSessions"), QJsonValue(true));
    }

    void aChangedPasswordClosesTheSheet() {
        fixture->signIn(test::athlete);
        show(*store().workspace(), true);
        // With changing set, the view opens the password sheet without a click.
        QVERIFY(test::waitUntil([&] { return host->sheet() != nullptr; }));
        QPointer<Sheet> sheet = host->sheet();
        auto* editor = sheet->findChild<PasswordEditor*>();
        test::type(editor->findChild<Field*>("password-current")->input(), test::athlete.password);
        test::type(editor->findChild<Field*>("password-new")->input(), "a brand new passphrase");
        QTest::mouseClick(editor->findChild<LiquidButton*>("password-save"), Qt::LeftButton);
        // A successful change closes the sheet without a message and keeps the user signed in.
        QVERIFY(test::waitUntil([&] { return test::closed(sheet); }));
        QCOMPARE(store().message(), QString());
        QVERIFY(store().authenticated());

        // A reopened sheet starts empty.
        QTest::mouseClick(find<LiquidButton>("account-change-password"), Qt::LeftButton);
        // The sheet is opened again from the button, and its editor must start with empty fields
        // and no error.
        auto* reopened = host->sheet()->findChild<PasswordEditor*>();
        QCOMPARE(reopened->findChild<Field*>("password-current")->value(), QString());
        QCOMPARE(reopened->findChild<Field*>("password-new")->value(), QString());
        QCOMPARE(reopened->error(), QString());

        // The service took the new password.
        test::await(store().logout());
        auto fields = test::StoreFixture::signInFields(test::athlete);
        fields.insert("password", "a brand new passphrase");
        test::await(store().authenticate(fields, false));
        QVERIFY(store().authenticated());
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(AccountViewTest)
#include "tst_accountview.moc"
