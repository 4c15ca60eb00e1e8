#include "frontdoor/TeamSearchView.h"

#include "client/Text.h"
#include "design/Field.h"
#include "design/FocusKeeping.h"
#include "design/Layouts.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "frontdoor/model/TeamSearchQuery.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

constexpr int checkSide = 14;
const char* const teamIdProperty = "kestrinTeamId";

} // namespace

// One search, from the button to the answer. The view may be gone when the answer comes.
struct TeamSearchRun {
    static QCoro::Task<> run(QPointer<TeamSearchView> view, QPointer<AppStore> store,
                             QString path) {
        if (!store) {
            if (view)
                view->finish(std::nullopt,
                             AppStore::describe(std::make_exception_ptr(CancellationError())));
            co_return;
        }
        auto answer = co_await settle(store->api().request<TeamResults>(path));
        if (!view)
            co_return;
        if (answer.failed())
            view->finish(std::nullopt, AppStore::describe(answer.failure));
        else
            view->finish(std::move(answer->teams), QString());
    }
};

TeamSearchView::TeamSearchView(AppStore* store, std::optional<TeamChoice> selected, QWidget* parent)
    : QWidget(parent), store(store), choice(std::move(selected)) {
    setObjectName(QStringLiteral("TeamSearchView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::rowSpacing);

    queryField = new Field(L("Find your ski team"), false, this);
    queryField->setObjectName(QStringLiteral("team-search-query"));
    column->addWidget(queryField);
    connect(queryField, &Field::valueChanged, this, [this](const QString& value) {
        typed = value;
        render();
    });

    searchButton = new LiquidButton(QString(), LiquidButton::Compact, this);
    searchButton->setObjectName(QStringLiteral("team-search-button"));
    column->addWidget(searchButton, 0, Qt::AlignLeft);
    connect(searchButton, &QAbstractButton::clicked, this, &TeamSearchView::search);

    resultList = new QWidget(this);
    resultRows = new QVBoxLayout(resultList);
    resultRows->setContentsMargins(0, 0, 0, 0);
    resultRows->setSpacing(Metrics::rowSpacing);
    column->addWidget(resultList);

    selectedLine = textLabel({}, TextRole::accent, this);
    selectedLine->setObjectName(QStringLiteral("team-search-selected"));
    column->addWidget(selectedLine);
    errorLine = textLabel({}, TextRole::message, this);
    errorLine->setObjectName(QStringLiteral("team-search-error"));
    column->addWidget(errorLine);

    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { render(); });
    render();
    renderResults();
}

void TeamSearchView::setSelected(std::optional<TeamChoice> team) {
    choice = std::move(team);
    render();
    markChoice();
    Q_EMIT selectedChanged();
}

void TeamSearchView::search() {
    // Two user-perceived characters at least; the text is sent as typed.
    if (busy || text::characterCount(typed) < 2)
        return;
    busy = true;
    render();
    TeamSearchRun::run(QPointer<TeamSearchView>(this), store, teamSearchPath(typed));
}

void TeamSearchView::finish(std::optional<QList<TeamChoice>> teams, const QString& error) {
    if (teams) {
        found = std::move(*teams);
        failure = found.isEmpty() ? QStringLiteral("No matching teams. Try a different name.")
                                  : QString();
    } else {
        // The earlier results stay on screen with the message.
        failure = error;
    }
    busy = false;
    render();
    if (teams)
        renderResults();
}

void TeamSearchView::render() {
    queryField->setLabel(L("Find your ski team"));
    searchButton->setLabel(busy ? L("Searching…") : L("Search teams"));
    // It waits while a search runs (the keyboard on it with it); then it acts on a query of two
    // characters at least.
    setPartBusy(searchButton, busy, text::characterCount(typed) >= 2);
    selectedLine->setVisible(choice.has_value());
    if (choice) {
        const QString line = L("Selected:") + u' ' + choice->name;
        selectedLine->setText(line);
        selectedLine->setAccessibleName(line);
    }
    // Kept in English and translated when shown (the service's own messages pass unchanged).
    const QString shownError = failure.isEmpty() ? QString() : L(failure);
    errorLine->setVisible(!failure.isEmpty());
    errorLine->setText(shownError);
    errorLine->setAccessibleName(shownError);
}

void TeamSearchView::renderResults() {
    // A row with the keyboard keeps it when its team comes again; else the nearest control has it.
    const FocusPlace focus = FocusPlace::of(this);
    clearLayout(resultRows);
    for (const TeamChoice& team : found) {
        auto* row = new LiquidButton(QString(), LiquidButton::Compact, resultList);
        row->setObjectName(QStringLiteral("team-result-") + team.id);
        // Each result is the item of its team: the keyboard stays on a team that comes again,
        // else goes to the one after it.
        setFocusItem(row, team.id);
        row->setProperty(teamIdProperty, team.id);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->setCheckable(true);
        auto* content = row->contentLayout();
        auto* name = styled(new QLabel(row), TextRole::button);
        name->setText(team.name);
        content->addWidget(name);
        content->addStretch(1);
        auto* location = styled(new QLabel(row), TextRole::caption);
        location->setText(team.location);
        content->addWidget(location);
        auto* check = new QLabel(row);
        check->setObjectName(QStringLiteral("team-result-check"));
        check->setPixmap(SymbolIcon::pixmap(QStringLiteral("checkmark.circle.fill"),
                                            Palette::purple, checkSide, row->devicePixelRatioF()));
        check->setFixedSize(checkSide, checkSide);
        content->addWidget(check);
        for (auto* label : row->findChildren<QLabel*>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Read out as the team and where it is; the checked state says whether it is the choice.
        row->setAccessibleName(
            team.location.isEmpty() ? team.name : team.name + QStringLiteral(", ") + team.location);
        // A click and an assistive technology's toggle both flip the check: any flip the
        // choice did not make itself picks this team.
        connect(row, &QAbstractButton::toggled, this, [this, team](bool checked) {
            if (checked != (choice && choice->id == team.id))
                setSelected(team);
        });
        resultRows->addWidget(row);
        row->show();
    }
    resultList->setVisible(!found.isEmpty());
    markChoice();
    // The results arrive after the rest of the window was made: Tab reaches them right after
    // the search button, above which they stand.
    orderFocus(this);
    focus.restore(this);
}

void TeamSearchView::markChoice() {
    for (int i = 0; i < resultRows->count(); ++i) {
        auto* row = qobject_cast<LiquidButton*>(resultRows->itemAt(i)->widget());
        if (!row)
            continue;
        const bool picked = choice && choice->id == row->property(teamIdProperty).toString();
        row->setChecked(picked);
        if (auto* check = row->findChild<QLabel*>(QStringLiteral("team-result-check")))
            check->setVisible(picked);
    }
}

} // namespace kestrin
