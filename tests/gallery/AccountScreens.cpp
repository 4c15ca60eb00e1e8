// The account screen with its sheets, and the season report section and editor: in English and
// in German, with a long name.

#include "Gallery.h"
#include "GalleryStore.h"
#include "TestSupport.h"

#include "account/AccountExportView.h"
#include "account/AccountView.h"
#include "account/DeleteAccountView.h"
#include "account/PasswordEditor.h"
#include "design/Atmosphere.h"
#include "design/Field.h"
#include "design/LiquidButton.h"
#include "design/Sheet.h"
#include "report/ReportEditor.h"
#include "report/ReportView.h"
#include "state/AppLanguage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace kestrin;

namespace {

const QString longName = QStringLiteral("Maria Valentina Hohenberg-Castelrotto di San Martino");

// The workspace window's background with one screen on it, in one interface language until
// the window goes. Its screens go first, so that none of them follows the language back.
class Stage : public QWidget {
public:
    Stage(QWidget* screen, const QString& language, int margin) {
        AppLanguage::selection().setCode(language);
        setLocale(QLocale(language));
        new Atmosphere(this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(margin, margin, margin, margin);
        layout->addWidget(screen);
    }
    ~Stage() override {
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        AppLanguage::selection().setCode(QStringLiteral("en"));
    }
};

QWidget* stage(QWidget* screen, const QString& language, int margin = 36) {
    return new Stage(screen, language, margin);
}

// A signed-in store of the demo; `report` answers are saved first when given.
AppStore* signedIn(const test::DemoAccount& account, const QMap<QString, QString>& report = {}) {
    auto& fixture = gallery::demo(&account);
    if (!report.isEmpty())
        test::await(fixture.store->saveReport(report));
    return fixture.store.get();
}

QMap<QString, QString> athleteReport() {
    return {{"nation", "ITA"},
            {"trainingBase", "Tarvisio and Sella Nevea"},
            {"experience", "4–7 years"},
            {"discipline", "Giant slalom"},
            {"weeklyTraining", "3–4 sessions a week"},
            {"trainingFocus", "Race preparation"},
            {"seasonGoal", "Qualify for the regional finals in giant slalom and slalom"}};
}

QWidget* account(const test::DemoAccount& who, const QString& language, bool longNamed = false) {
    auto* store = signedIn(who);
    Workspace workspace = *store->workspace();
    if (longNamed && workspace.profile)
        workspace.profile->name = longName;
    return stage(new AccountView(store, workspace, false), language);
}

QWidget* accountWith(const QString& language, const QString& message) {
    auto* store = signedIn(test::athlete);
    store->setMessage(message);
    Workspace workspace = *store->workspace();
    workspace.profile->name = longName;
    return stage(new AccountView(store, workspace, false), language);
}

void click(QWidget* window, const char* name) {
    if (auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name)))
        QTest::mouseClick(button, Qt::LeftButton);
}

void typeInto(QWidget* window, const char* name, const QString& text) {
    if (auto* input = window->findChild<QLineEdit*>(QString::fromLatin1(name)))
        input->setText(text);
}

// The export sheet: empty, or after a refused export.
void exportSheet(QWidget* window) {
    click(window, "account-export");
}
void exportRefused(QWidget* window) {
    click(window, "account-export");
    typeInto(window, "export-password", QStringLiteral("not my password"));
    click(window, "export-save");
    test::waitUntil([window] {
        auto* view = window->findChild<AccountExportView*>();
        return view && !view->error().isEmpty();
    });
}

void deleteSheet(QWidget* window) {
    click(window, "account-delete");
    typeInto(window, "delete-password", QStringLiteral("secret"));
}
void deleteConfirmation(QWidget* window) {
    deleteSheet(window);
    click(window, "delete-account");
}

void passwordSheet(QWidget* window) {
    click(window, "account-change-password");
}
void passwordRefused(QWidget* window) {
    click(window, "account-change-password");
    auto* current = window->findChild<Field*>(QStringLiteral("password-current"));
    auto* next = window->findChild<Field*>(QStringLiteral("password-new"));
    if (!current || !next)
        return;
    current->setValue(QStringLiteral("not my password"));
    next->setValue(QStringLiteral("a long new passphrase"));
    click(window, "password-save");
    test::waitUntil([window] {
        auto* editor = window->findChild<PasswordEditor*>();
        return editor && !editor->isBusy();
    });
}

QWidget* report(const test::DemoAccount& who, const QString& language,
                const QMap<QString, QString>& answers) {
    auto* store = signedIn(who, answers);
    return stage(new ReportView(store), language);
}

QWidget* reportUnavailable(const QString& language) {
    auto& fixture = gallery::demo(&test::athlete);
    fixture.service.on("GET", "/api/onboarding",
                       test::Reply::json(QJsonObject{{"error", "Not found"}}, 404));
    return stage(new ReportView(fixture.store.get()), language);
}

// The editor as the root view shows it, over an empty workspace window, at `step`.
QWidget* editorHost(const test::DemoAccount& who, const QString& language,
                    const QMap<QString, QString>& answers, bool unavailable = false) {
    auto& fixture = gallery::demo(&who);
    if (!answers.isEmpty())
        test::await(fixture.store->saveReport(answers));
    if (unavailable)
        fixture.service.on("GET", "/api/onboarding",
                           test::Reply::json(QJsonObject{{"error", "Not found"}}, 404));
    auto* window = stage(new QWidget, language, 0);
    window->setProperty("gallery-store", QVariant::fromValue<QObject*>(fixture.store.get()));
    return window;
}

std::function<void(QWidget*)> editorAt(int step) {
    return [step](QWidget* window) {
        auto* store = qobject_cast<AppStore*>(window->property("gallery-store").value<QObject*>());
        store->setShowOnboarding(true);
        auto* sheet = ReportEditor::present(store, window);
        auto* editor = sheet->findChild<ReportEditor*>();
        test::waitUntil([editor] { return editor->isLoaded(); });
        for (int i = 0; i < step; ++i) {
            if (auto* next = editor->findChild<LiquidButton*>(QStringLiteral("report-main")))
                QTest::mouseClick(next, Qt::LeftButton);
        }
    };
}

gallery::Screen screen(const char* name, QSize size, std::function<QWidget*()> build,
                       std::function<void(QWidget*)> prepare = {}) {
    return {QString::fromLatin1(name), size, std::move(build), 120, {}, {}, std::move(prepare)};
}

const QSize accountSize{1180, 1020};
const QSize editorSize{900, 760};

const bool registered = gallery::add({
    screen("account-athlete", accountSize, [] { return account(test::athlete, "en"); }),
    screen("account-athlete-long-de", accountSize,
           [] { return account(test::athlete, "de", true); }),
    screen("account-coach", {1180, 760}, [] { return account(test::coach, "en"); }),
    screen("account-team-fr", {1180, 760}, [] { return account(test::teamLeader, "fr"); }),
    screen("account-forget-de", accountSize,
           [] {
               return accountWith("de", QStringLiteral("Sign-out could not reach kestrin. Retry "
                                                       "to revoke the server session, or use "
                                                       "Forget local session."));
           }),
    screen(
        "account-export-sheet", accountSize, [] { return account(test::athlete, "en"); },
        exportSheet),
    screen(
        "account-export-refused-de", accountSize, [] { return account(test::athlete, "de", true); },
        exportRefused),
    screen(
        "account-delete-sheet", accountSize, [] { return account(test::athlete, "en"); },
        deleteSheet),
    screen(
        "account-delete-sheet-de", accountSize,
        [] {
            return accountWith("de",
                               QStringLiteral("Workspace history is incomplete. Please retry."));
        },
        deleteSheet),
    screen(
        "account-delete-confirm-de", accountSize, [] { return account(test::athlete, "de", true); },
        deleteConfirmation),
    screen(
        "account-password-sheet", accountSize, [] { return account(test::athlete, "en"); },
        passwordSheet),
    screen(
        "account-password-refused-de", accountSize,
        [] { return account(test::athlete, "de", true); }, passwordRefused),
    screen("report-view", {1000, 1200},
           [] { return report(test::athlete, "en", athleteReport()); }),
    screen("report-view-de", {1000, 1200},
           [] { return report(test::athlete, "de", athleteReport()); }),
    screen("report-view-empty-coach", {1000, 420}, [] { return report(test::coach, "en", {}); }),
    screen("report-view-unavailable-de", {1000, 420}, [] { return reportUnavailable("de"); }),
    screen(
        "report-editor-step1", editorSize, [] { return editorHost(test::athlete, "en", {}); },
        editorAt(0)),
    screen(
        "report-editor-step2", editorSize,
        [] { return editorHost(test::athlete, "en", athleteReport()); }, editorAt(1)),
    screen(
        "report-editor-step3", editorSize,
        [] { return editorHost(test::athlete, "en", athleteReport()); }, editorAt(2)),
    screen(
        "report-editor-review", editorSize,
        [] { return editorHost(test::athlete, "en", athleteReport()); }, editorAt(3)),
    screen(
        "report-editor-step1-de", editorSize,
        [] { return editorHost(test::athlete, "de", athleteReport()); }, editorAt(0)),
    screen(
        "report-editor-step2-de", editorSize,
        [] { return editorHost(test::athlete, "de", athleteReport()); }, editorAt(1)),
    screen(
        "report-editor-step3-de", editorSize,
        [] { return editorHost(test::athlete, "de", athleteReport()); }, editorAt(2)),
    screen(
        "report-editor-review-de", editorSize,
        [] { return editorHost(test::athlete, "de", athleteReport()); }, editorAt(3)),
    screen(
        "report-editor-team-review", editorSize,
        [] {
            return editorHost(test::teamLeader, "en",
                              {{"nation", "ITA"},
                               {"trainingBase", "Valbruna"},
                               {"teamSize", "11–30"},
                               {"discipline", "Slalom"},
                               {"seasonGoal", "Everyone on a podium"}});
        },
        editorAt(3)),
    screen(
        "report-editor-unavailable-de", editorSize,
        [] { return editorHost(test::athlete, "de", {}, true); }, editorAt(0)),
});

} // namespace
