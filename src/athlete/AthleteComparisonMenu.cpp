#include "athlete/AthleteComparisonMenu.h"

#include "athlete/AthletePieces.h"
#include "athlete/controller/ComparisonMenuController.h"
#include "design/CaptionedControl.h"
#include "design/ChoicePicker.h"
#include "design/Field.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/TextRole.h"
#include "insights/PerformanceComparisonView.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrin {

namespace {

using Menu = ComparisonMenuController;

QString comparisonSeasonLabel(int year) {
    return QString::number(year) + u'/' + QString::number(year + 1).right(2);
}

} // namespace

AthleteComparisonMenu::AthleteComparisonMenu(AppStore* store, const Workspace& workspace,
                                             QWidget* parent)
    : SectionScreen(parent), store(store), state(new Menu(workspace, {}, this)) {
    setObjectName(QStringLiteral("athlete-comparison-menu"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(styled(new LText("Athlete comparison", this), TextRole::largeTitle));
    refusal = new Notice(QString(), this);
    refusal->setObjectName(QStringLiteral("comparison-refused"));
    column->addWidget(refusal);

    body = new QWidget(this);
    auto* inside = new QVBoxLayout(body);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(18);
    hint = textLabel(QString(), TextRole::secondary, body);
    hint->setWordWrap(true);
    inside->addWidget(hint);
    seasonPicker = std::make_unique<athlete::LabelledPicker>(
        athlete::labelledPicker(QStringLiteral("comparison-menu-season"), 280, body));
    inside->addWidget(seasonPicker->box, 0, Qt::AlignLeft);
    search = new Field(QString(), false, body);
    search->setObjectName(QStringLiteral("comparison-search"));
    search->setMaximumWidth(420);
    inside->addWidget(search, 0, Qt::AlignLeft);
    agePicker = std::make_unique<athlete::LabelledPicker>(
        athlete::labelledPicker(QStringLiteral("comparison-age"), 280, body));
    inside->addWidget(agePicker->box, 0, Qt::AlignLeft);

    listArea = new QScrollArea(body);
    listArea->setObjectName(QStringLiteral("comparison-athletes"));
    listArea->setFrameShape(QFrame::NoFrame);
    listArea->setWidgetResizable(true);
    listArea->viewport()->setAutoFillBackground(false);
    auto* groups = new QWidget;
    groups->setAutoFillBackground(false);
    groupsColumn = new QVBoxLayout(groups);
    groupsColumn->setContentsMargins(4, 4, 4, 4);
    groupsColumn->setSpacing(12);
    listArea->setWidget(groups);
    inside->addWidget(listArea);

    selectedHeading = textLabel(QString(), TextRole::heading, body);
    inside->addWidget(selectedHeading);
    selectedNames = textLabel(QString(), TextRole::body, body);
    selectedNames->setObjectName(QStringLiteral("comparison-selected-names"));
    selectedNames->setWordWrap(true);
    inside->addWidget(selectedNames);
    clear = new LiquidButton(QString(), false, false, body);
    clear->setObjectName(QStringLiteral("comparison-clear"));
    inside->addWidget(clear, 0, Qt::AlignLeft);

    tooFew = new Notice(QString(), body);
    tooFew->setObjectName(QStringLiteral("comparison-too-few"));
    inside->addWidget(tooFew);
    modeBlock = new QWidget(body);
    auto* modeColumn = new QVBoxLayout(modeBlock);
    modeColumn->setContentsMargins(0, 0, 0, 0);
    modeColumn->setSpacing(12);
    modePicker = std::make_unique<athlete::LabelledPicker>(
        athlete::labelledPicker(QStringLiteral("comparison-mode"), 360, modeBlock));
    modePicker->picker->setMinimumWidth(360);
    modeColumn->addWidget(modePicker->box, 0, Qt::AlignLeft);
    modeWarning = textLabel(QString(), TextRole::caption, modeBlock);
    modeWarning->setObjectName(QStringLiteral("comparison-mode-warning"));
    modeWarning->setWordWrap(true);
    modeColumn->addWidget(modeWarning);
    comparisonColumn = new QVBoxLayout;
    comparisonColumn->setContentsMargins(0, 0, 0, 0);
    modeColumn->addLayout(comparisonColumn);
    inside->addWidget(modeBlock);
    column->addWidget(body);
    column->addStretch(1);

    connect(seasonPicker->picker, &ChoicePicker::chosen, state,
            [this](const QString& year) { state->setYear(year.toInt()); });
    connect(search, &Field::valueChanged, state, &Menu::setQuery);
    connect(agePicker->picker, &ChoicePicker::chosen, state, &Menu::setAge);
    connect(modePicker->picker, &ChoicePicker::chosen, state, &Menu::setMode);
    connect(clear, &QAbstractButton::clicked, state, &Menu::clearSelection);
    connect(state, &Menu::changed, this, &AthleteComparisonMenu::render);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &AthleteComparisonMenu::render);
    render();
}

AthleteComparisonMenu::~AthleteComparisonMenu() = default;

void AthleteComparisonMenu::setWorkspace(const Workspace& workspace) {
    state->setWorkspace(workspace);
}

void AthleteComparisonMenu::render() {
    const bool offered = state->offered();
    refusal->setText(L("Your team must allow teammate access before you can compare athletes."));
    refusal->setVisible(!offered);
    body->setVisible(offered);
    if (!offered)
        return;

    hint->setText(L("Choose athletes across categories, then choose season "
                    "averages or a direct comparison."));
    QStringList years;
    QStringList yearLabels;
    for (const int year : state->seasons()) {
        years.append(QString::number(year));
        yearLabels.append(comparisonSeasonLabel(year));
    }
    seasonPicker->picker->setOptions(years, yearLabels);
    seasonPicker->picker->setValue(QString::number(state->year()));
    seasonPicker->setCaption(L("Season"));

    search->setLabel(L("Find an athlete"));
    search->input()->setPlaceholderText(L("Find an athlete"));

    const QStringList ages = QStringList{Menu::allClasses} + state->groups();
    QStringList ageLabels;
    for (const auto& age : ages)
        ageLabels.append(L(age));
    agePicker->picker->setOptions(ages, ageLabels);
    agePicker->picker->setValue(state->age());
    agePicker->setCaption(L("Age class"));

    renderGroups();

    const QStringList chosen = state->chosen();
    selectedHeading->setText(L("Selected athletes"));
    selectedNames->setText(state->chosenNames());
    clear->setLabel(L("Clear selection"));
    clear->setEnabled(!chosen.isEmpty());
    renderComparison();
}

void AthleteComparisonMenu::renderGroups() {
    // A rebuilt toggle takes the keyboard focus back from the one it replaces.
    QString focused;
    if (auto* now = QApplication::focusWidget(); now && listArea->isAncestorOf(now))
        focused = now->objectName();
    athlete::clearLayout(groupsColumn);
    auto* holder = groupsColumn->parentWidget();
    QWidget* refocus = nullptr;
    for (const auto& group : state->shownGroups()) {
        const QList<Profile> rows = state->rows(group);
        if (rows.isEmpty())
            continue;
        auto* disclosure =
            new athlete::Disclosure(QStringLiteral("comparison-group-") + group, holder);
        disclosure->setTitle(L(group) + QStringLiteral(" (") + QString::number(rows.size()) + u')');
        disclosure->setOpen(state->isExpanded(group));
        disclosure->body()->setContentsMargins(0, 4, 0, 4);
        disclosure->body()->setSpacing(12);
        for (const auto& member : rows) {
            auto* toggle = new QCheckBox(member.name, disclosure->bodyWidget());
            const QString id = member.user_id;
            toggle->setObjectName(QStringLiteral("comparison-athlete-") + id);
            toggle->setChecked(state->isTicked(id));
            toggle->setEnabled(state->canTick(id));
            connect(toggle, &QAbstractButton::toggled, state,
                    [this, id](bool on) { state->setTicked(id, on); });
            disclosure->body()->addWidget(toggle);
            if (!focused.isEmpty() && toggle->objectName() == focused)
                refocus = toggle;
        }
        connect(disclosure, &athlete::Disclosure::openChanged, state,
                [this, group](bool open) { state->setExpanded(group, open); });
        if (!focused.isEmpty() && disclosure->toggle()->objectName() == focused)
            refocus = disclosure->toggle();
        groupsColumn->addWidget(disclosure);
    }
    groupsColumn->addStretch(1);
    // As high as the groups, at most 280 points; beyond that the list scrolls.
    listArea->setFixedHeight(std::min(280, holder->sizeHint().height()));
    if (refocus)
        refocus->setFocus(Qt::OtherFocusReason);
}

void AthleteComparisonMenu::renderComparison() {
    const QStringList chosen = state->chosen();
    const bool enough = chosen.size() >= 2;
    tooFew->setText(L("Select at least two athletes to compare."));
    tooFew->setVisible(!enough);
    modeBlock->setVisible(enough);
    if (!enough) {
        if (comparisonHost) {
            comparisonHost->hide();
            comparisonHost->deleteLater();
            comparisonHost = nullptr;
        }
        comparisonIdentity.clear();
        return;
    }
    const bool same = state->sameCategory();
    QStringList modes{Menu::averages};
    QStringList modeLabels{L("Season averages")};
    if (same) {
        modes.append(Menu::shared);
        modeLabels.append(L("Direct comparison (same category)"));
    }
    modePicker->picker->setOptions(modes, modeLabels);
    modePicker->picker->setValue(state->effectiveMode());
    modePicker->setCaption(L("Comparison mode"));
    modeWarning->setText(L("Direct comparison requires athletes in the same "
                           "category. Season averages are available across "
                           "categories."));
    modeWarning->setVisible(!same);

    // The comparison starts afresh for other athletes or another mode; a season alone keeps it.
    const QString identity = state->comparisonIdentity();
    if (!comparisonHost || identity != comparisonIdentity) {
        if (comparisonHost) {
            comparisonHost->hide();
            comparisonHost->deleteLater();
        }
        comparisonHost = athlete::slotHost(QStringLiteral("PerformanceComparisonView"), modeBlock);
        comparisonColumn->addWidget(comparisonHost);
        comparisonIdentity = identity;
    }
    // The comparison inside shows the scope chosen now: another season makes it anew in the
    // same place.
    const QString path = state->scope().path();
    if (comparisonHost->property("comparisonPath").toString() != path ||
        comparisonHost->layout()->count() == 0) {
        while (QLayoutItem* item = comparisonHost->layout()->takeAt(0)) {
            if (QWidget* old = item->widget()) {
                old->hide();
                old->deleteLater(); // it may be the one whose season picker called here
            }
            delete item;
        }
        auto* view = new PerformanceComparisonView(store, state->scope(), comparisonHost);
        const QPointer<ComparisonMenuController> menu(state);
        view->setOnSeasonChange([menu](int year) {
            if (menu)
                menu->setYear(year);
        });
        comparisonHost->layout()->addWidget(view);
    }
    comparisonHost->setProperty("comparisonPath", path);
}

} // namespace kestrin
