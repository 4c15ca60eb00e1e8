#include "membership/TeamView.h"

#include "athlete/TeammatesView.h"
#include "client/Formats.h"
#include "design/ChangeSender.h"
#include "design/Confirmation.h"
#include "design/FocusKeeping.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/Layouts.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "frontdoor/TeamSearchView.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kestrin {

namespace {

bool isPending(const JoinRequest& request) {
    return request.status == u"pending";
}

bool isTeamAccount(const Workspace& workspace) {
    return workspace.profile && workspace.profile->requested_role == Role::team;
}

} // namespace

QString TeamView::capitalizedWords(const QString& text) {
    return kestrin::capitalizedWords(text);
}

TeamView::TeamView(AppStore* store, const Workspace& workspace, QWidget* parent)
    : SectionScreen(parent), store(store), workspace(workspace) {
    setObjectName(QStringLiteral("TeamView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::sectionSpacing);

    title = styled(new LText(QString(), this), TextRole::largeTitle);
    title->setObjectName(QStringLiteral("team-title"));
    column->addWidget(title);
    location = styled(new LText(QString(), this), TextRole::secondary);
    location->setObjectName(QStringLiteral("team-location"));
    column->addWidget(location);

    ownRequest = new Notice(QString(), this);
    ownRequest->setObjectName(QStringLiteral("team-own-request"));
    column->addWidget(ownRequest);
    cancelJoin = new LiquidButton(QString(), this);
    cancelJoin->setObjectName(QStringLiteral("team-cancel-join"));
    // Both send at once, with nothing to confirm: the keyboard goes there only by the user.
    markCommitsAtOnce(cancelJoin);
    column->addWidget(cancelJoin, 0, Qt::AlignLeft);
    cancelChanges = new ChangeSender(store, this, cancelJoin);
    cancelChanges->notice()->setObjectName(QStringLiteral("team-cancel-notice"));
    column->addWidget(cancelChanges->notice());
    connect(cancelJoin, &QAbstractButton::clicked, this, [this] {
        if (this->workspace.joinRequest)
            cancelChanges->send({{QStringLiteral("action"), QStringLiteral("cancelJoin")},
                                 {QStringLiteral("requestId"), this->workspace.joinRequest->id}});
    });

    joinPanel = new Glass(this);
    joinPanel->setObjectName(QStringLiteral("team-join-panel"));
    joinPanel->column()->setSpacing(Metrics::formSpacing);
    joinPanel->column()->addWidget(
        styled(new LText("Find your team", joinPanel), TextRole::groupTitle));
    search = new TeamSearchView(store, std::nullopt, joinPanel);
    joinPanel->column()->addWidget(search);
    requestJoin = new LiquidButton(QString(), joinPanel);
    requestJoin->setObjectName(QStringLiteral("team-request-join"));
    markCommitsAtOnce(requestJoin);
    joinPanel->column()->addWidget(requestJoin, 0, Qt::AlignLeft);
    // The request waits while the store works (the keyboard on it with it); then it goes only
    // with a team chosen.
    const auto teamChosen = [this] {
        return search->selected().has_value();
    };
    joinChanges = new ChangeSender(store, this, {requestJoin, teamChosen});
    joinChanges->notice()->setObjectName(QStringLiteral("team-join-notice"));
    joinPanel->column()->addWidget(joinChanges->notice());
    auto* reviewNote =
        styled(new LText("Your team reviews the request before access is shared.", joinPanel),
               TextRole::caption);
    reviewNote->setWordWrap(true);
    joinPanel->column()->addWidget(reviewNote);
    column->addWidget(joinPanel);
    connect(search, &TeamSearchView::selectedChanged, joinChanges, &ChangeSender::refresh);
    connect(requestJoin, &QAbstractButton::clicked, this, [this] {
        // Nothing is sent without a chosen team; the choice stays for another try.
        const auto team = search->selected();
        if (!team)
            return;
        // The service names the request: one it made is the user's own request, pending for the
        // team chosen, that was not pending before. Until a workspace shows it after a lost
        // answer, a second request asks first.
        const auto shows = [name = team->name](const Workspace& before, const Workspace& now) {
            const auto& own = now.joinRequest;
            if (!own || !isPending(*own) || own->team_name.value_or(name) != name)
                return false;
            const auto& earlier = before.joinRequest;
            return !earlier || earlier->id != own->id || !isPending(*earlier);
        };
        joinChanges->send(
            {{QStringLiteral("action"), QStringLiteral("requestJoin")},
             {QStringLiteral("teamId"), team->id}},
            {shows, QString::fromUtf8(LKey("This join request may already have been sent")), {}});
    });

    // The applicants: what became of a decision, above the rows it was made on.
    applicants = new QWidget(this);
    applicants->setObjectName(QStringLiteral("team-applicants"));
    auto* applicantColumn = new QVBoxLayout(applicants);
    applicantColumn->setContentsMargins(0, 0, 0, 0);
    applicantColumn->setSpacing(Metrics::sectionSpacing);
    applicantList = new QWidget(applicants);
    applicantList->setObjectName(QStringLiteral("team-applicants-list"));
    applicantRows = new QVBoxLayout(applicantList);
    applicantRows->setContentsMargins(0, 0, 0, 0);
    applicantRows->setSpacing(Metrics::sectionSpacing);
    // Both decisions of every request wait while the store works: one confirmed then would not
    // be sent.
    decisions = new ChangeSender(store, this, applicantList);
    decisions->notice()->setObjectName(QStringLiteral("team-decision-notice"));
    applicantColumn->addWidget(decisions->notice());
    applicantColumn->addWidget(applicantList);
    column->addWidget(applicants);

    // The teammates list, for those who may see it; an athlete it opens brings the window up.
    teammates = new TeammatesView(store, workspace, this);
    teammates->setObjectName(QStringLiteral("team-teammates"));
    column->addWidget(teammates);
    connect(teammates, &SectionScreen::athleteOpened, this, &SectionScreen::athleteOpened);
    column->addStretch(1);

    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this, [this] {
        refreshTexts();
        rebuildApplicants();
    });
    refresh();
}

TeamView::~TeamView() {
    if (reviewSheet)
        reviewSheet->dismiss();
}

std::optional<TeamChoice> TeamView::selected() const {
    return search->selected();
}

void TeamView::setWorkspace(const Workspace& newer) {
    if (newer == workspace)
        return;
    workspace = newer;
    refresh();
}

void TeamView::refresh() {
    const auto& team = workspace.team;
    location->setValue(team ? team->location : QString());
    location->setVisible(team.has_value());

    const auto& own = workspace.joinRequest;
    ownRequest->setVisible(own.has_value());
    cancelJoin->setVisible(own && isPending(*own));
    // A withdrawal or a request the service took waits for the workspace that shows it.
    cancelChanges->waitWith(cancelJoin, {},
                            own ? ChangeSender::Item{QStringLiteral("requestId"), own->id}
                                : ChangeSender::Item{});
    joinChanges->waitWith(requestJoin, [this] { return search->selected().has_value(); },
                          {QStringLiteral("action"), QStringLiteral("requestJoin")});

    joinPanel->setVisible(!team && !isTeamAccount(workspace) && !(own && isPending(*own)));
    applicants->setVisible(isTeamAccount(workspace) && workspace.joinRequests.has_value());
    if (workspace.joinRequests != shownRequests || workspace.profile != shownProfile)
        rebuildApplicants();

    const bool athlete = !workspace.profile || workspace.profile->requested_role == Role::athlete;
    teammates->setVisible(workspace.canManage() ||
                          (athlete && workspace.teammatesAllowed.value_or(false)));
    teammates->setWorkspace(workspace);
    refreshTexts();
}

void TeamView::refreshTexts() {
    title->setValue(workspace.team ? workspace.team->name
                                   : QString::fromUtf8(LKey("Your ski team")));
    if (const auto& own = workspace.joinRequest) {
        const QString team = own->team_name ? *own->team_name : L("Your team");
        ownRequest->setText(team + QStringLiteral(" · ") + L(capitalizedWords(own->status)) + u' ' +
                            own->category);
    }
    cancelJoin->setLabel(L("Cancel join request"));
    requestJoin->setLabel(L("Request to join"));
}

void TeamView::rebuildApplicants() {
    shownRequests = workspace.joinRequests;
    shownProfile = workspace.profile;
    // Each row is its request's item: the keyboard stays on the same applicant's button through
    // a newer list or a language, and an answered request hands it to the same button of the
    // next request still listed (else of the one before).
    const FocusPlace focus = FocusPlace::of(this);
    clearLayout(applicantRows);
    if (!isTeamAccount(workspace) || !workspace.joinRequests) {
        focus.restore(this);
        return;
    }
    for (const auto& request : workspace.joinRequests.value_or(QList<JoinRequest>())) {
        if (!isPending(request))
            continue;
        auto* row = new Glass(applicantList);
        row->setObjectName(QStringLiteral("team-applicant-") + request.id);
        setFocusItem(row, request.id);
        auto* line = new QHBoxLayout;
        line->setSpacing(Metrics::controlSpacing);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(Metrics::lineSpacing);
        texts->addWidget(styled(
            new LText(request.name ? *request.name : QString::fromUtf8(LKey("Applicant")), row),
            TextRole::heading));
        texts->addWidget(styled(
            new LText(L(capitalizedWords(request.role)) + QStringLiteral(" · ") + request.category,
                      row),
            TextRole::secondary));
        line->addLayout(texts, 1);
        const QString applicant = request.name ? *request.name : L("Applicant");
        auto* declineButton = new LiquidButton(L("Decline"), row);
        declineButton->setObjectName(QStringLiteral("team-decline-") + request.id);
        // Every request has the two buttons: their names say whose request they answer.
        declineButton->setAccessibleName(L("Decline the request of %1").arg(applicant));
        auto* approveButton = new LiquidButton(L("Approve"), LiquidButton::Prominent, row);
        approveButton->setObjectName(QStringLiteral("team-approve-") + request.id);
        approveButton->setAccessibleName(L("Approve the request of %1").arg(applicant));
        line->addWidget(declineButton, 0, Qt::AlignVCenter);
        line->addWidget(approveButton, 0, Qt::AlignVCenter);
        row->column()->addLayout(line);
        connect(declineButton, &QAbstractButton::clicked, this,
                [this, request] { openReview(request, true); });
        connect(approveButton, &QAbstractButton::clicked, this,
                [this, request] { openReview(request, false); });
        applicantRows->addWidget(row);
        row->show(); // now, so that the focus can come back to it
        // A decision the service took waits for the workspace that shows it decided.
        decisions->waitWith(row, {}, {QStringLiteral("requestId"), request.id});
    }
    // The requests are made after the teammates below them: Tab reaches them after the join
    // panel above them, as they read.
    orderFocus(applicants);
    focus.restore(this);
}

void TeamView::showEvent(QShowEvent* event) {
    SectionScreen::showEvent(event);
    // An order set before the screen was placed in its window need not hold there.
    orderFocus(applicants);
}

void TeamView::openReview(const JoinRequest& request, bool declining) {
    if (reviewSheet && !reviewSheet->isDismissed())
        return;
    decline = declining;
    reviewed = request;
    const QPointer<TeamView> self(this);
    // The question names whose request it decides, so that no one is admitted unseen.
    const QString question =
        request.name
            ? (decline ? L("Decline %1's request to join?") : L("Approve %1's request to join?"))
                  .arg(*request.name)
            : (decline ? L("Decline this request to join?") : L("Approve this request to join?"));
    reviewSheet = confirm(
        this, question, QString(), decline ? L("Decline request") : L("Approve membership"),
        decline,
        [self] {
            if (!self || !self->reviewed)
                return;
            // Refused (the store works on another change) or failed, the request stays and the
            // notice above the requests says why.
            self->decisions->send(
                {{QStringLiteral("action"), QStringLiteral("reviewJoin")},
                 {QStringLiteral("requestId"), self->reviewed->id},
                 {QStringLiteral("decision"),
                  self->decline ? QStringLiteral("decline") : QStringLiteral("accept")}});
        },
        [self] {
            if (self)
                self->reviewed.reset();
        });
}

} // namespace kestrin
