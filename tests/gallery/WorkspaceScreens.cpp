// The workspace window for each kind of user, with its navigation menu open.

#include "Gallery.h"
#include "GalleryStore.h"

#include "design/Atmosphere.h"
#include "design/Metrics.h"
#include "shell/WorkspaceHeader.h"
#include "shell/WorkspaceView.h"
#include "state/AppLanguage.h"
#include "state/StatusText.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QVBoxLayout>

using namespace kestrin;

namespace {

const QSize windowSize{Metrics::windowWidth, Metrics::windowHeight};

// The window as the root view shows it: the ambient background, the store's language.
QWidget* windowFor(AppStore* store, const QString& language = {}) {
    const QString code = language.isEmpty() ? store->language() : language;
    AppLanguage::selection().setCode(code);
    auto* window = new QWidget;
    window->setLocale(QLocale(code));
    new Atmosphere(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new WorkspaceView(store, window));
    return window;
}

QWidget* signedIn(const test::DemoAccount& account, const QString& language = {}) {
    return windowFor(gallery::demo(&account).store.get(), language);
}

// A team account whose workspace has no team (its team was deleted or never made).
QWidget* teamWithoutTeam() {
    auto& fixture = gallery::demo();
    auto* demo = &fixture.demo;
    fixture.service.onRequest(
        "GET", "/api/workspace?history=1",
        [demo](const test::RecordedRequest& request) -> std::optional<test::Reply> {
            auto reply = demo->handle(request);
            if (!reply || reply->status != 200)
                return reply;
            auto body = QJsonDocument::fromJson(reply->body).object();
            body.remove(QStringLiteral("team"));
            return test::Reply::json(QJsonValue(body));
        });
    fixture.signIn(test::teamLeader);
    return windowFor(fixture.store.get());
}

QWidget* opening() {
    // Nobody signed in: the window waits for a workspace, and the service refuses it.
    return windowFor(gallery::demo().store.get(), QStringLiteral("en"));
}

void openMenu(QWidget* window) {
    if (auto* view = window->findChild<WorkspaceView*>())
        view->setRailExpanded(true);
}

const bool registered = gallery::add({
    {QStringLiteral("workspace-athlete"), windowSize,
     [] {
         return signedIn(test::athlete);
     }},
    {QStringLiteral("workspace-coach"), windowSize,
     [] {
         return signedIn(test::coach);
     }},
    {QStringLiteral("workspace-team"), windowSize,
     [] {
         return signedIn(test::teamLeader);
     }},
    {QStringLiteral("workspace-team-without-team"), windowSize, teamWithoutTeam},
    {QStringLiteral("workspace-applicant"), windowSize,
     [] {
         return signedIn(test::applicant);
     }},
    // A change the service took that the workspace read after it does not show yet.
    {QStringLiteral("workspace-applicant-change-not-shown"), windowSize,
     [] {
         AppStore* store = gallery::demo(&test::applicant).store.get();
         store->setSelection(QStringLiteral("Team"));
         store->setMessage(QString::fromUtf8(statusText::savedNotShown));
         return windowFor(store);
     }},
    {QStringLiteral("workspace-opening"), windowSize, opening},
    {QStringLiteral("workspace-menu-athlete"),
     windowSize,
     [] { return signedIn(test::athlete); },
     400,
     {},
     {},
     openMenu},
    {QStringLiteral("workspace-menu-team"),
     windowSize,
     [] { return signedIn(test::teamLeader); },
     400,
     {},
     {},
     openMenu},
    {QStringLiteral("workspace-menu-de-small"),
     {850, 650},
     [] { return signedIn(test::athlete, QStringLiteral("de")); },
     400,
     {},
     {},
     openMenu},
});

} // namespace
