#include "athlete/TeammatesView.h"

#include "athlete/AthletePieces.h"
#include "athlete/AthleteWorkspaceProfile.h"
#include "athlete/controller/TeammatesController.h"
#include "client/Formats.h"
#include "design/CaptionedControl.h"
#include "design/ChoicePicker.h"
#include "design/Decorative.h"
#include "design/Divider.h"
#include "design/FocusKeeping.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Glass.h"
#include "design/InitialsBadge.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kestrin {

namespace {

constexpr int teammateBadgeSide = 44;

// A row that opens the athlete: the whole area is the button.
class TeammateRow : public QAbstractButton {
public:
    explicit TeammateRow(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        FocusRing::paint(painter, ring, this);
    }
};

QWidget* teammateRow(const Profile& athlete, const Workspace& workspace, QWidget* parent) {
    auto* row = new TeammateRow(parent);
    row->setObjectName(QStringLiteral("teammate-") + athlete.user_id);
    setFocusItem(row, athlete.user_id);
    row->setAccessibleName(L("View profile") + QStringLiteral(" · ") + athlete.name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, Metrics::headingSpacing, 0, Metrics::headingSpacing);
    layout->setSpacing(Metrics::groupSpacing);
    auto* badge = new InitialsBadge(teammateBadgeSide, TextRoles::font(TextRole::heading), row);
    badge->setInitials(teammateInitials(athlete.name));
    hideFromAccessibility(badge);
    layout->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Metrics::labelSpacing);
    QString name = athlete.name;
    if (athlete.user_id == workspace.userId)
        name += QStringLiteral(" · ") + L("You");
    auto* nameLabel = textLabel(name, TextRole::heading, row);
    nameLabel->setObjectName(QStringLiteral("teammate-name"));
    texts->addWidget(nameLabel);
    QStringList place;
    if (const auto ageClass = teammateAgeClass(athlete))
        place.append(*ageClass);
    if (athlete.nation)
        place.append(*athlete.nation);
    texts->addWidget(textLabel(place.join(QStringLiteral(" · ")), TextRole::detail, row));
    const auto records = workspace.recordings.value(athlete.user_id);
    double minutes = 0;
    for (const auto& record : records)
        minutes += record.minutes;
    auto* counts = textLabel(
        QString::number(records.size()) + u' ' +
            countNoun(records.size(), LKey("Completed session"), LKey("Completed sessions")) +
            QStringLiteral(" · ") + duration(minutes),
        TextRole::caption, row);
    counts->setObjectName(QStringLiteral("teammate-counts"));
    texts->addWidget(counts);
    for (int i = 0; i < texts->count(); ++i) {
        auto* label = static_cast<QLabel*>(texts->itemAt(i)->widget());
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setWordWrap(false);
    }
    layout->addLayout(texts, 1);
    auto* arrow = new QLabel(row);
    arrow->setPixmap(SymbolIcon::pixmap(QStringLiteral("arrow.up.right"), Palette::muted, 14,
                                        row->devicePixelRatioF()));
    hideFromAccessibility(arrow);
    layout->addWidget(arrow);
    return row;
}

} // namespace

TeammatesView::TeammatesView(AppStore* store, const Workspace& workspace, QWidget* parent)
    : SectionScreen(parent), store(store), state(new TeammatesController(workspace, this)) {
    setObjectName(QStringLiteral("TeammatesView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::pageSpacing);

    list = new QWidget(this);
    list->setObjectName(QStringLiteral("teammates-list"));
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(Metrics::pageSpacing);
    auto* header = new QVBoxLayout;
    header->setSpacing(Metrics::captionSpacing);
    header->addWidget(styled(new LText("Teammates", list), TextRole::largeTitle));
    auto* intro = styled(new LText("Athletes in your category appear here "
                                   "automatically. Coaches and team leaders can "
                                   "also arrange temporary visibility across "
                                   "categories.",
                                   list),
                         TextRole::secondary);
    intro->setWordWrap(true);
    header->addWidget(intro);
    listColumn->addLayout(header);
    filter = std::make_unique<athlete::LabelledPicker>(
        athlete::labelledPicker(QStringLiteral("teammates-category"), 280, list));
    listColumn->addWidget(filter->box, 0, Qt::AlignLeft);
    auto* panel = new Glass(list);
    panel->setObjectName(QStringLiteral("teammates-panel"));
    auto* holder = new QWidget(panel);
    rows = new QVBoxLayout(holder);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(Metrics::groupSpacing);
    panel->column()->addWidget(holder);
    listColumn->addWidget(panel);
    column->addWidget(list);
    column->addStretch(1);

    connect(filter->picker, &ChoicePicker::chosen, state, &TeammatesController::setCategory);
    connect(state, &TeammatesController::changed, this, &TeammatesView::render);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &TeammatesView::render);
    render();
}

TeammatesView::~TeammatesView() = default;

AthleteWorkspaceProfile* TeammatesView::profile() const {
    return opened.data();
}

void TeammatesView::setWorkspace(const Workspace& workspace) {
    state->setWorkspace(workspace);
}

void TeammatesView::render() {
    renderProfile();
    if (opened)
        return;
    const QStringList options = state->categoryOptions();
    QStringList shown;
    for (const auto& option : options)
        shown.append(L(option));
    athlete::showChoice(filter->picker, options, shown, state->category());
    filter->setCaption(L("Category"));
    renderRows();
}

void TeammatesView::renderRows() {
    // Each row is the item of its athlete: the kit gives the keyboard back to the same
    // athlete's row once the rows are made again, else to a neighbour's.
    athlete::clearLayout(rows);
    auto* holder = rows->parentWidget();
    const QList<Profile> shown = state->shown();
    if (shown.isEmpty()) {
        auto* empty =
            textLabel(L("No accepted athletes in this category yet."), TextRole::secondary, holder);
        empty->setObjectName(QStringLiteral("teammates-empty"));
        empty->setContentsMargins(0, Metrics::pageSpacing, 0, Metrics::pageSpacing);
        rows->addWidget(empty);
        return;
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const Profile athlete = shown.at(i);
        auto* row = teammateRow(athlete, state->workspace(), holder);
        connect(static_cast<QAbstractButton*>(row), &QAbstractButton::clicked, state,
                [this, athlete] { state->pick(athlete); });
        rows->addWidget(row);
        if (i + 1 < shown.size())
            rows->addWidget(new Divider(holder));
        row->show(); // now, so that the focus can come back to it
    }
    // Made after the rest of the window: Tab takes the rows where they show.
    orderFocus(holder);
}

void TeammatesView::renderProfile() {
    const auto member = state->pickedMember();
    if (!member) {
        list->show();
        if (opened) {
            // Back from a profile, the keyboard goes back where it was in the list, as from a
            // sheet: to the athlete's row, else a neighbour's.
            const bool hadFocus = opened->isAncestorOf(QApplication::focusWidget());
            retireWidget(opened);
            opened = nullptr;
            openedId.clear();
            if (hadFocus)
                openedFrom.giveBack();
            openedFrom = FocusPlace();
        }
        return;
    }
    const auto records = state->recordsOf(member->user_id);
    if (opened && openedId == member->user_id) {
        opened->setMember(*member);
        opened->setRecords(records);
        return;
    }
    if (!opened)
        openedFrom = FocusPlace::of(list);
    retireWidget(opened);
    // The keyboard on the row goes to the profile's first control (the kit's rule), not to
    // whatever Qt would hand it to.
    hideWithoutHandingFocus(list);
    opened = new AthleteWorkspaceProfile(
        store, *member, records, season(dayString(Clock::now())), [this] { state->clearPick(); },
        this);
    openedId = member->user_id;
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, opened);
    opened->show(); // now, not when the layout gets round to it: the keyboard can go to it
    Q_EMIT athleteOpened();
}

} // namespace kestrin
