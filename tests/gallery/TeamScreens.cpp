// The team management pieces: the schedule card, the note and settings editors, the join request
// review and temporary teammate visibility, with the demo service's team.

#include "Gallery.h"
#include "GalleryStore.h"

#include "design/Atmosphere.h"
#include "design/Disclosure.h"
#include "design/Metrics.h"
#include "state/AppLanguage.h"
#include "team/TeamRequests.h"
#include "team/TeamScheduleCard.h"
#include "team/TeamSettingsEditor.h"
#include "team/TeammateAccessManagement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace kestrin;

namespace {

const QSize teamWindowSize{Metrics::windowWidth, Metrics::windowHeight};

QWidget* teamSection(QWidget* content) {
    auto* window = new QWidget;
    new Atmosphere(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus); // as the workspace's: Tab goes to the controls
    scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QWidget;
    auto* inner = new QVBoxLayout(column);
    inner->setContentsMargins(36, 32, 36, 32);
    inner->addWidget(content);
    inner->addStretch(1);
    scroll->setWidget(column);
    column->setAutoFillBackground(false);
    layout->addWidget(scroll);
    return window;
}

void teamSpeak(QWidget* window, const QString& code) {
    const QString before = AppLanguage::selection().code();
    AppLanguage::selection().setCode(code);
    window->setLocale(QLocale(code));
    QObject::connect(window, &QObject::destroyed, [before] {
        QMetaObject::invokeMethod(
            qApp, [before] { AppLanguage::selection().setCode(before); }, Qt::QueuedConnection);
    });
}

test::StoreFixture& teamStore(const test::DemoAccount& account) {
    auto& fixture = gallery::demo(&account);
    AppLanguage::selection().setCode(QStringLiteral("en"));
    return fixture;
}

QWidget* schedule(const QString& language = {}) {
    auto& fixture = teamStore(test::coach);
    if (!language.isEmpty())
        AppLanguage::selection().setCode(language);
    auto* window =
        teamSection(new TeamScheduleCard(fixture.store.get(), *fixture.store->workspace(), 2026));
    if (!language.isEmpty())
        teamSpeak(window, language);
    return window;
}

void openAthletes(QWidget* window) {
    for (auto* disclosure : window->findChildren<Disclosure*>())
        disclosure->setOpen(true);
}

void writeNote(QWidget* window) {
    openAthletes(window);
    if (auto* write = window->findChild<QAbstractButton*>(QStringLiteral("schedule-write-note")))
        write->click();
}

QWidget* settingsHost(const QString& language = {}) {
    auto* window = new QWidget;
    new Atmosphere(window);
    if (!language.isEmpty())
        teamSpeak(window, language);
    return window;
}

void openSettings(QWidget* window) {
    auto& fixture = teamStore(test::coach);
    AppLanguage::selection().setCode(window->locale().name().left(2) == QStringLiteral("de")
                                         ? QStringLiteral("de")
                                         : QStringLiteral("en"));
    TeamSettingsEditor::present(window, fixture.store.get(), *fixture.store->workspace()->team);
}

void openRequests(QWidget* window) {
    auto& fixture = teamStore(test::teamLeader);
    TeamRequests::present(window, fixture.store.get(), *fixture.store->workspace());
}

// The confirmation of the first request's approval, which names the applicant.
void confirmApproval(QWidget* window) {
    auto& fixture = teamStore(test::teamLeader);
    // Signing in chose the account's language: the picture's own comes back.
    AppLanguage::selection().setCode(window->locale().name().left(2) == QStringLiteral("de")
                                         ? QStringLiteral("de")
                                         : QStringLiteral("en"));
    TeamRequests::present(window, fixture.store.get(), *fixture.store->workspace());
    for (auto* approve : window->findChildren<QAbstractButton*>()) {
        if (approve->objectName().startsWith(QStringLiteral("requests-approve-")) &&
            approve->isEnabled()) {
            approve->click();
            return;
        }
    }
}

QWidget* visibility(const QString& language = {}) {
    auto& fixture = teamStore(test::coach);
    if (!language.isEmpty())
        AppLanguage::selection().setCode(language);
    Workspace workspace = *fixture.store->workspace();
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    QList<QString> ids;
    for (const auto& candidate :
         workspace.teammateVisibilityCandidates.value_or(QList<TeammateVisibilityCandidate>{}))
        ids.append(candidate.id);
    workspace.teammateVisibilityGroups =
        QList<TeammateVisibilityGroup>{{QStringLiteral("g1"),
                                        {},
                                        workspace.userId,
                                        now - 86400000,
                                        now + 5 * 86400000,
                                        ids.mid(0, 3),
                                        true},
                                       {QStringLiteral("g2"),
                                        {},
                                        QStringLiteral("u-valbruna"),
                                        now + 86400000,
                                        now + 3 * 86400000,
                                        ids.mid(1, 2),
                                        false}};
    auto* panel = new TeammateAccessManagement(fixture.store.get(), workspace);
    auto* window = teamSection(panel);
    if (!language.isEmpty())
        teamSpeak(window, language);
    return window;
}

void expandVisibility(QWidget* window) {
    if (auto* toggle = window->findChild<QAbstractButton*>(QStringLiteral("visibility-toggle")))
        toggle->click();
    const auto boxes = window->findChildren<QCheckBox*>();
    for (int i = 0; i < boxes.size() && i < 2; ++i)
        boxes[i]->click();
}

const bool registered = gallery::add({
    {QStringLiteral("team-schedule-card"),
     teamWindowSize,
     [] { return schedule(); },
     0,
     {},
     {},
     openAthletes},
    {QStringLiteral("team-note-editor"),
     teamWindowSize,
     [] { return schedule(); },
     300,
     {},
     {},
     writeNote},
    {QStringLiteral("team-note-editor-de"),
     teamWindowSize,
     [] { return schedule(QStringLiteral("de")); },
     300,
     {},
     {},
     writeNote},
    {QStringLiteral("team-settings-editor"),
     teamWindowSize,
     [] { return settingsHost(); },
     300,
     {},
     {},
     openSettings},
    {QStringLiteral("team-settings-editor-de"),
     teamWindowSize,
     [] { return settingsHost(QStringLiteral("de")); },
     300,
     {},
     {},
     openSettings},
    {QStringLiteral("team-join-requests"),
     teamWindowSize,
     [] { return settingsHost(); },
     300,
     {},
     {},
     openRequests},
    // (In German only: a confirmation keeps the words it opened with, the language picker
    // beneath it being blocked while it is open.)
    {QStringLiteral("team-join-request-approve-de"),
     teamWindowSize,
     [] { return settingsHost(QStringLiteral("de")); },
     300,
     {},
     {},
     confirmApproval},
    {QStringLiteral("team-visibility"),
     teamWindowSize,
     [] { return visibility(); },
     0,
     {},
     {},
     expandVisibility},
    {QStringLiteral("team-visibility-de"),
     teamWindowSize,
     [] { return visibility(QStringLiteral("de")); },
     0,
     {},
     {},
     expandVisibility},
});

} // namespace
