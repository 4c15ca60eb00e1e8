// The front door: the sign-in screen, the sign-up forms of the three account types and the
// account-recovery sheet, in English and in Italian, signed out on the stand-in in demo mode.

#include "Gallery.h"
#include "GalleryStore.h"
#include "TestSupport.h"

#include "design/Field.h"
#include "design/SegmentedPicker.h"
#include "design/Sheet.h"
#include "frontdoor/AccountRecoveryView.h"
#include "frontdoor/LoginView.h"
#include "frontdoor/TeamSearchView.h"
#include "shell/RootView.h"
#include "state/AppLanguage.h"
#include "state/StatusText.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

using namespace kestrin;

namespace {

// A signed-out root view in `language`, with `message` on the status line; the language goes
// back to English with the picture.
QWidget* root(const QString& language, const QString& message = {}) {
    auto& fixture = gallery::demo();
    // Waits for the store to finish switching language before the view is built, so the view's
    // first layout is already in that language.
    test::await(fixture.store->setLanguage(language));
    fixture.store->setMessage(message);
    auto* view = new RootView(fixture.store.get());
    // The language selection is process-wide; resetting it when the view is destroyed (when the
    // gallery drops the screen's widget) means the next screen starts in English even though this
    // one changed it.
    QObject::connect(view, &QObject::destroyed,
                     [] { AppLanguage::selection().setCode(QStringLiteral("en")); });
    if (auto* login = qobject_cast<LoginView*>(view->screen())) {
        login->setRecoveryService(fixture.service.origin().resolved(QUrl(QStringLiteral("/"))),
                                  test::StandIn::sessionConfiguration());
    }
    // The caller owns the returned view.
    return view;
}

// findChild searches all descendants and returns null when there is no LoginView, which the
// sign-in builder allows for.
LoginView* loginOf(QWidget* widget) {
    return widget->findChild<LoginView*>();
}

// A missing object name leaves the step out silently, so the picture is still taken without that
// click.
void click(QWidget* widget, const char* name) {
    if (auto* button = widget->findChild<QAbstractButton*>(QLatin1String(name)))
        button->click();
}

void type(QWidget* widget, const char* field, const QString& text) {
    // Types into the Field's inner input key by key, so the field reacts as it would to a person
    // typing.
    if (auto* found = widget->findChild<Field*>(QLatin1String(field)))
        QTest::keyClicks(found->input(), text);
}

// Sign-up with an account type (0 athlete, 1 coach, 2 ski team) and a filled form.
void signUp(QWidget* widget, int type) {
    // Switches the login screen to sign-up before the account type is picked.
    click(widget, "login-mode");
    // The segment index is the account type: 0, 1 or 2.
    if (auto* picker = widget->findChild<SegmentedPicker*>(QStringLiteral("account-type")))
        picker->segment(type)->click();
    ::type(widget, "login-name",
           type == 2 ? QStringLiteral("Sci Club Tarvisio") : QStringLiteral("Giulia Rossi"));
    ::type(widget, "login-email", QStringLiteral("giulia@example.com"));
    ::type(widget, "login-password", QStringLiteral("snowline-2026"));
    // Only the coach form (type 1) asks for an age and a team, which is why its picture is 1480
    // high instead of 1240.
    if (type == 1) {
        ::type(widget, "login-age", QStringLiteral("34"));
        ::type(widget, "team-search-query", QStringLiteral("Sci"));
        click(widget, "team-search-button");
        // The result rows exist only once the search has finished, so the click below waits until
        // a TeamSearchView is found and no longer busy.
        test::waitUntil([widget] {
            auto* search = widget->findChild<TeamSearchView*>();
            return search && !search->isBusy();
        });
        click(widget, "team-result-team-valbruna");
    }
    // Shows the local check of a too short password.
    click(widget, "login-submit");
}

QString name(const char* base, const QString& language) {
    // For example, name("signin", "it") gives "frontdoor-signin-it".
    return QStringLiteral("frontdoor-%1-%2").arg(QLatin1String(base), language);
}

std::vector<gallery::Screen> screens() {
    std::vector<gallery::Screen> all;
    // Each language adds seven screens, so the list holds 2 × 7 + 1 = 15, with the German screen
    // at the end.
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("it")}) {
        all.push_back({name("signin", language), {1180, 820}, [language] {
                           auto* view = root(language);
                           // Only the plain sign-in picture replaces the server check, with one
                           // that returns true.
                           if (auto* login = loginOf(view))
                               login->setServerCheck([] { return true; });
                           return view;
                       }});
        // The smallest window the root view allows.
        all.push_back({name("signin-smallest", language), {850, 650}, [language] {
                           return root(language);
                       }});
        const std::pair<const char*, int> types[] = {
            {"signup-athlete", 0}, {"signup-coach", 1}, {"signup-team", 2}};
        for (const auto& [base, role] : types) {
            // Copied out of the structured binding so that the lambda below can capture it.
            const int type = role;
            // 300 is the screen's settle wait, which open() uses when above 60 ms; the last
            // function runs as the prepare step once the window is shown.
            all.push_back({name(base, language),
                           {1180, type == 1 ? 1480 : 1240},
                           [language] { return root(language); },
                           300,
                           {},
                           {},
                           [type](QWidget* widget) {
                               signUp(widget, type);
                           }});
        }
        all.push_back({name("recovery", language),
                       {1180, 820},
                       [language] { return root(language); },
                       300,
                       {},
                       {},
                       [](QWidget* widget) {
                           // The address is typed into the sign-in form before the recovery sheet
                           // is opened.
                           type(widget, "login-email", QStringLiteral("giulia@"));
                           click(widget, "account-recovery");
                           // The address check's notice.
                           click(widget, "recovery-send");
                       }});
        all.push_back({name("recovery-accepted", language),
                       {1180, 820},
                       [language] { return root(language); },
                       300,
                       {},
                       {},
                       [](QWidget* widget) {
                           type(widget, "login-email", QStringLiteral("giulia@example.com"));
                           click(widget, "account-recovery");
                           click(widget, "recovery-send");
                           // The search starts from the top-level window; the wait also ends when
                           // no recovery view is found, so the wait ends even if the sheet is
                           // missing.
                           test::waitUntil([widget] {
                               auto* view = widget->window()->findChild<AccountRecoveryView*>();
                               return !view ||
                                      view->state() == AccountRecoveryView::State::accepted;
                           });
                       }});
    }
    // Forgetting the session with a locked keyring: a composed status line, its fixed part in
    // German and the system's text after it translated as one of ours.
    all.push_back({QStringLiteral("frontdoor-storage-not-cleared-de"), {1180, 900}, [] {
                       return root(
                           QStringLiteral("de"),
                           statusText::composed(statusText::storageNotCleared,
                                                QStringLiteral("The device could not remove "
                                                               "its protected account data.")));
                   }});
    return all;
}

// Runs before main and adds the screens to the registry, which is a function-local static and so
// exists whichever file is initialised first.
const bool registered = gallery::add(screens());

} // namespace
