#include "athlete/AthleteComparisonMenu.h"

#include "athlete/AthletePieces.h"
#include "athlete/controller/ComparisonMenuController.h"
#include "design/CaptionedControl.h"
#include "design/ChoicePicker.h"
#include "design/Disclosure.h"
#include "design/Field.h"
#include "design/FocusKeeping.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/ScrollContent.h"
#include "design/SlimScrollBar.h"
#include "design/TextButton.h"
#include "design/TextRole.h"
#include "insights/PerformanceComparisonView.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

namespace kestrin {

namespace {

using Menu = ComparisonMenuController;

QString comparisonSeasonLabel(int year) {
    return QString::number(year) + u'/' + QString::number(year + 1).right(2);
}

// Puts `widget` at `index` of `layout` unless it is there already.
void comparisonPlace(QVBoxLayout* layout, QWidget* widget, int index) {
    if (layout->indexOf(widget) == index)
        return;
    layout->removeWidget(widget);
    layout->insertWidget(index, widget);
}

// Puts the widgets of `layout` in the tree in the order they show, when they are not: the kit
// orders the focus, and finds where it was, in tree order.
void comparisonTreeInOrder(QVBoxLayout* layout) {
    QList<QWidget*> shown;
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* widget = layout->itemAt(i)->widget())
            shown.append(widget);
    const QSet<QObject*> placed(shown.cbegin(), shown.cend());
    QList<QWidget*> inTree;
    for (QObject* child : layout->parentWidget()->children())
        if (placed.contains(child))
            inTree.append(static_cast<QWidget*>(child));
    if (inTree == shown)
        return;
    for (QWidget* widget : std::as_const(shown))
        widget->raise();
}

} // namespace

AthleteComparisonMenu::AthleteComparisonMenu(AppStore* store, const Workspace& workspace,
                                             QWidget* parent)
    : SectionScreen(parent), store(store), state(new Menu(workspace, {}, this)) {
    setObjectName(QStringLiteral("athlete-comparison-menu"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::formSpacing);
    column->addWidget(styled(new LText("Athlete comparison", this), TextRole::largeTitle));
    refusal = new Notice(QString(), this);
    refusal->setObjectName(QStringLiteral("comparison-refused"));
    column->addWidget(refusal);

    body = new QWidget(this);
    auto* inside = new QVBoxLayout(body);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(Metrics::formSpacing);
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

    // The list stands on a glass panel as the kit's other lists do, with its slim bar.
    auto* listPanel = new Glass(body);
    listPanel->setObjectName(QStringLiteral("comparison-athletes-panel"));
    listArea = new QScrollArea(listPanel);
    listArea->setObjectName(QStringLiteral("comparison-athletes"));
    slimScrollBar(listArea, 0);
    listArea->setFrameShape(QFrame::NoFrame);
    listArea->setWidgetResizable(true);
    // The groups' headers and toggles take the focus (and scroll into view with it), the list
    // itself never.
    listArea->setFocusPolicy(Qt::NoFocus);
    auto* groups = new QWidget;
    groupsColumn = new QVBoxLayout(groups);
    groupsColumn->setContentsMargins(Metrics::lineSpacing, Metrics::lineSpacing,
                                     Metrics::lineSpacing, Metrics::lineSpacing);
    groupsColumn->setSpacing(Metrics::controlSpacing);
    groupsColumn->addStretch(1);
    setScrollContent(listArea, groups);
    // New rows are laid out a moment after they are added: the list takes their height then.
    groups->installEventFilter(this);
    listPanel->column()->addWidget(listArea);
    inside->addWidget(listPanel);

    selectedHeading = textLabel(QString(), TextRole::heading, body);
    inside->addWidget(selectedHeading);
    selectedNames = textLabel(QString(), TextRole::body, body);
    selectedNames->setObjectName(QStringLiteral("comparison-selected-names"));
    selectedNames->setWordWrap(true);
    inside->addWidget(selectedNames);
    clear = new LiquidButton(QString(), body);
    clear->setObjectName(QStringLiteral("comparison-clear"));
    inside->addWidget(clear, 0, Qt::AlignLeft);

    tooFew = new Notice(QString(), body);
    tooFew->setObjectName(QStringLiteral("comparison-too-few"));
    inside->addWidget(tooFew);
    modeBlock = new QWidget(body);
    auto* modeColumn = new QVBoxLayout(modeBlock);
    modeColumn->setContentsMargins(0, 0, 0, 0);
    modeColumn->setSpacing(Metrics::controlSpacing);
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

PerformanceComparisonView* AthleteComparisonMenu::comparison() const {
    return comparisonView.data();
}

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
    athlete::showChoice(seasonPicker->picker, years, yearLabels, QString::number(state->year()));
    seasonPicker->setCaption(L("Season"));

    listArea->setAccessibleName(L("Athletes"));
    search->setLabel(L("Find an athlete"));
    search->input()->setPlaceholderText(L("Find an athlete"));

    const QStringList ages = QStringList{Menu::allClasses} + state->groups();
    QStringList ageLabels;
    for (const auto& age : ages)
        ageLabels.append(L(age));
    athlete::showChoice(agePicker->picker, ages, ageLabels, state->age());
    agePicker->setCaption(L("Age class"));

    renderGroups();

    const QStringList chosen = state->chosen();
    selectedHeading->setText(L("Selected athletes"));
    selectedNames->setText(state->chosenNames());
    clear->setLabel(L("Clear selection"));
    clear->setEnabled(!chosen.isEmpty());
    renderComparison();
}

bool AthleteComparisonMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == listArea->widget() && event->type() == QEvent::LayoutRequest)
        fitList();
    return SectionScreen::eventFilter(watched, event);
}

void AthleteComparisonMenu::renderGroups() {
    // The groups and toggles stay while their class and athletes are listed: a toggle is never
    // made anew from its own signal, and the keyboard focus stays where it was. Each group and
    // each toggle is an item (its class, its athlete): the kit gives the keyboard of one that
    // goes to its neighbour.
    auto* holder = groupsColumn->parentWidget();
    QHash<QString, Group> kept;
    int position = 0;
    for (const auto& name : state->shownGroups()) {
        const QList<Profile> rows = state->rows(name);
        if (rows.isEmpty())
            continue;
        Group group = groups.take(name);
        if (!group.disclosure) {
            group.disclosure = new Disclosure(QString(), holder, TextRole::notice);
            group.disclosure->setObjectName(QStringLiteral("comparison-group-") + name);
            setFocusItem(group.disclosure, name);
            // The athletes line up under their class's title, past its chevron.
            group.disclosure->body()->setContentsMargins(
                Disclosure::titleIndent(), Metrics::symbolSpacing + Metrics::lineSpacing, 0,
                Metrics::lineSpacing);
            group.disclosure->body()->setSpacing(Metrics::controlSpacing);
            connect(group.disclosure, &Disclosure::openChanged, state,
                    [this, name](bool open) { state->setExpanded(name, open); });
        }
        auto* disclosure = group.disclosure;
        disclosure->setTitle(L(name) + QStringLiteral(" (") + QString::number(rows.size()) + u')');
        if (disclosure->isOpen() != state->isExpanded(name))
            disclosure->setOpen(state->isExpanded(name));
        QHash<QString, QCheckBox*> toggles;
        for (int i = 0; i < rows.size(); ++i) {
            const QString id = rows.at(i).user_id;
            QCheckBox* toggle = group.toggles.take(id);
            if (!toggle) {
                toggle = new CheckBox(disclosure->bodyWidget());
                toggle->setObjectName(QStringLiteral("comparison-athlete-") + id);
                setFocusItem(toggle, id);
                connect(toggle, &QAbstractButton::toggled, state,
                        [this, id](bool on) { state->setTicked(id, on); });
            }
            static_cast<CheckBox*>(toggle)->setLabel(rows.at(i).name);
            {
                const QSignalBlocker quiet(toggle);
                toggle->setChecked(state->isTicked(id));
            }
            toggle->setEnabled(state->canTick(id));
            comparisonPlace(disclosure->body(), toggle, i);
            toggles.insert(id, toggle);
        }
        retireWidgets(group.toggles.values());
        comparisonTreeInOrder(disclosure->body());
        group.toggles = toggles;
        comparisonPlace(groupsColumn, disclosure, position++);
        kept.insert(name, group);
    }
    // The groups no longer listed go together, as every list's rows do.
    QList<Disclosure*> gone;
    for (const Group& group : std::as_const(groups))
        gone.append(group.disclosure);
    retireWidgets(gone);
    groups = kept;
    comparisonTreeInOrder(groupsColumn);
    // Tab goes through the list as it shows, after the age class: each group's title, then its
    // athletes, however late a group or a row was made and wherever it moved.
    orderFocus(holder);
    fitList();
}

void AthleteComparisonMenu::fitList() {
    // As high as the groups, at most 280 points; beyond that the list scrolls.
    auto* holder = listArea->widget();
    groupsColumn->activate();
    listArea->setFixedHeight(std::min(280, holder->sizeHint().height()));
}

void AthleteComparisonMenu::renderComparison() {
    const QStringList chosen = state->chosen();
    const bool enough = chosen.size() >= 2;
    tooFew->setText(L("Select at least two athletes to compare."));
    tooFew->setVisible(!enough);
    modeBlock->setVisible(enough);
    if (!enough) {
        if (comparisonView) {
            retireWidget(comparisonView);
            comparisonView = nullptr;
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
    athlete::showChoice(modePicker->picker, modes, modeLabels, state->effectiveMode());
    modePicker->setCaption(L("Comparison mode"));
    modeWarning->setText(L("Direct comparison requires athletes in the same "
                           "category. Season averages are available across "
                           "categories."));
    modeWarning->setVisible(!same);

    // The comparison starts afresh for other athletes or another mode; another season is passed
    // to the one shown, which keeps the discipline picked in it.
    const QString identity = state->comparisonIdentity();
    if (comparisonView && identity == comparisonIdentity) {
        comparisonView->setSeason(state->year());
        return;
    }
    // The old one may be the one whose season picker called here: the kit deletes it later.
    retireWidget(comparisonView);
    comparisonView = new PerformanceComparisonView(store, state->scope(), modeBlock);
    const QPointer<ComparisonMenuController> menu(state);
    comparisonView->setOnSeasonChange([menu](int year) {
        if (menu)
            menu->setYear(year);
    });
    comparisonColumn->addWidget(comparisonView);
    comparisonIdentity = identity;
}

} // namespace kestrin
