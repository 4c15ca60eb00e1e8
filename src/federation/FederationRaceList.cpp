#include "federation/FederationRaceList.h"

#include "client/Formats.h"
#include "client/TextKey.h"
#include "design/Fonts.h"
#include "design/Glass.h"
#include "design/Metrics.h"
#include "design/TextLink.h"
#include "design/TextRole.h"
#include "design/WebPage.h"
#include "federation/model/FederationRules.h"
#include "state/AppLanguage.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace kestrin {

namespace {

// Without a visible part (not shown or not laid out yet), the list builds the cards of its top
// that a window's height can show (this much without a window).
constexpr int raceListFirstScreen = 1200;
constexpr int raceListLeastMargin = 400;

// Catalog keys: the time of a race (not a clock time), the figures of a FISI result, the link and
// what the link is named for a screen reader (the race it opens).
const char* const raceListTime = LKey("Race time");
const char* const raceListRacePoints = LKey("Race points");
const char* const raceListRankingPoints = LKey("Punti Graduatoria");
const char* const raceListOfficial = LKey("Official result ↗");
const char* const raceListOfficialOf = LKey("Official result: %1");

QString raceListNumber(const std::optional<double>& value) {
    return value ? pointsFigure(*value) : QStringLiteral("—");
}

bool raceListTakesTab(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && !widget->isHidden();
}

} // namespace

// One race: where and when, the placing as published, and its figures and official page. Every
// part exists from the start and shows what the race has, so that a newer result of the same
// race is written into the card where it stands.
class RaceCard : public Glass {
public:
    FederationRaceList::Slot slot;

    explicit RaceCard(QWidget* parent) : Glass(parent) {
        column()->setSpacing(Metrics::controlSpacing);
        auto* top = new QHBoxLayout;
        top->setSpacing(Metrics::controlSpacing);
        auto* where = new QVBoxLayout;
        where->setSpacing(Metrics::labelSpacing);
        venue = textLabel(QString(), TextRole::heading, this);
        where->addWidget(venue);
        detail = textLabel(QString(), TextRole::detail, this);
        where->addWidget(detail);
        top->addLayout(where, 1);
        placing = styled(new QLabel(this), TextRole::groupTitle);
        placing->setObjectName(QStringLiteral("federation-placing"));
        placing->setFont(Fonts::system(Fonts::sizeOf(Fonts::TextStyle::Title2), QFont::Normal,
                                       Fonts::Design::Monospaced));
        top->addWidget(placing, 0, Qt::AlignTop);
        column()->addLayout(top);

        auto* figures = new QHBoxLayout;
        figures->setSpacing(Metrics::sheetSpacing);
        for (QLabel** figure : {&time, &racePoints, &rankingPoints}) {
            *figure = styled(new QLabel(this), TextRole::caption);
            figures->addWidget(*figure);
        }
        figures->addStretch(1);
        link = new TextLink(QString(), this);
        link->setObjectName(QStringLiteral("federation-official-result"));
        QObject::connect(link, &QAbstractButton::clicked, link, [this] {
            if (address)
                openWebPage(*address);
        });
        figures->addWidget(link);
        column()->addLayout(figures);
    }

    const QString& content() const { return shownContent; }

    // Shows `race` (another result of the same race, or a race after a reload); nothing changes
    // when the card shows it already.
    void fill(const FederationRace& race, bool fisi) {
        QString content = federationRaceKey(race);
        if (fisi)
            content += QStringLiteral("|fisi");
        if (content == shownContent)
            return;
        shownContent = std::move(content);
        shown = race;
        setObjectName(QStringLiteral("federation-race-") + race.id);
        venue->setText(race.venue);
        venue->setAccessibleName(race.venue);
        const QString when = race.date + QStringLiteral(" · ") + race.discipline +
                             QStringLiteral(" · ") + race.category;
        detail->setText(when);
        detail->setAccessibleName(when);
        placing->setText(race.placing.isEmpty() ? QStringLiteral("—") : race.placing);
        time->setVisible(race.time && !race.time->isEmpty());
        racePoints->setVisible(fisi);
        rankingPoints->setVisible(fisi);
        address = officialRaceURL(race.url);
        link->setVisible(address.has_value());
        retranslate();
    }

    // The texts in the interface language of now.
    void retranslate() {
        const auto figure = [](const char* title, const QString& value) {
            return L(QString::fromUtf8(title)) + QStringLiteral("  ") + value;
        };
        time->setText(figure(raceListTime, shown.time.value_or(QString())));
        racePoints->setText(figure(raceListRacePoints, raceListNumber(shown.racePoints)));
        rankingPoints->setText(figure(raceListRankingPoints, raceListNumber(shown.rankingPoints)));
        link->setLabel(L(QString::fromUtf8(raceListOfficial)));
        link->setAccessibleName(officialResultName(shown));
    }

    TextLink* officialLink() const { return link; }

private:
    QLabel* venue;
    QLabel* detail;
    QLabel* placing;
    QLabel* time = nullptr;
    QLabel* racePoints = nullptr;
    QLabel* rankingPoints = nullptr;
    TextLink* link;
    FederationRace shown;
    std::optional<QUrl> address;
    QString shownContent;
};

QString officialResultName(const FederationRace& race) {
    return L(QString::fromUtf8(raceListOfficialOf))
        .arg(QStringList{race.venue, race.date, race.discipline}.join(QStringLiteral(", ")));
}

QString federationRaceKey(const FederationRace& race) {
    return QStringList{race.id,
                       race.date,
                       race.venue,
                       race.discipline,
                       race.category,
                       race.placing,
                       race.url,
                       race.time.value_or(QString()),
                       raceListNumber(race.racePoints),
                       raceListNumber(race.rankingPoints)}
        .join(QChar(0x1f));
}

bool FederationRaceList::hasLink(const FederationRace& race) const {
    // Addresses repeat from one history page or filter to the next: each is read once.
    const auto found = linkOf.constFind(race.url);
    if (found != linkOf.cend())
        return *found;
    const bool link = officialRaceURL(race.url).has_value();
    linkOf.insert(race.url, link);
    return link;
}

bool FederationRaceList::hasFigures(const FederationRace& race) const {
    // The second line: the time, the FISI figures or the official link.
    return fisi || (race.time && !race.time->isEmpty()) || hasLink(race);
}

FederationRaceList::FederationRaceList(QWidget* parent) : QWidget(parent) {
    // A stop of the keyboard's chain: it hands the focus on to the first card with a link.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    language = AppLanguage::selection().code();
    setAccessibleName(L("Race results"));
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &FederationRaceList::retranslate);
}

void FederationRaceList::retranslate() {
    if (language == AppLanguage::selection().code())
        return;
    language = AppLanguage::selection().code();
    setAccessibleName(L("Race results"));
    // The cards keep their place (and the focus); their texts and heights change.
    for (RaceCard* row : built.values() + spares.values())
        row->retranslate();
    measuredWidth = -1;
    placeRows();
}

FederationRaceList::Slot FederationRaceList::slotAt(int index) const {
    return {identities.at(index), repeats.value(index, 0)};
}

void FederationRaceList::setRaces(const QList<FederationRace>& races, bool isFisi,
                                  const QList<size_t>& raceIdentities) {
    // Where the focus is, noted before the list changes: a card that goes hands it on.
    QWidget* focused = QApplication::focusWidget();
    const int focusedBefore = indexOfRow(focused);
    std::optional<Slot> focusedSlot;
    QList<Slot> after; // the races that followed the focused one, nearest first
    if (focusedBefore >= 0) {
        focusedSlot = slotAt(focusedBefore);
        for (int i = focusedBefore + 1; i < shown.size() && after.size() < 64; ++i)
            after.append(slotAt(i));
    }

    if (isFisi != fisi) {
        // Cards of the other federation carry other figures: each is written again below.
        fisi = isFisi;
        measured.clear();
        measuredWidth = -1;
    }
    // The list before may be a whole history that no one else holds now: freed off this thread.
    releaseRaces(std::exchange(shown, races));
    if (raceIdentities.size() == shown.size()) {
        identities = raceIdentities;
    } else {
        identities.clear();
        identities.reserve(shown.size());
        for (const auto& race : std::as_const(shown))
            identities.append(federationRaceIdentity(race));
    }
    indexOfSlot.clear();
    indexOfSlot.reserve(shown.size());
    repeats.clear();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // The same race twice still gives two cards.
        Slot slot{identities.at(i), 0};
        while (indexOfSlot.contains(slot))
            ++slot.repeat;
        if (slot.repeat > 0)
            repeats.insert(int(i), slot.repeat);
        indexOfSlot.insert(slot, int(i));
    }
    // The first and last races with an official link: the keyboard enters the list there.
    firstLinked = -1;
    lastLinked = -1;
    for (qsizetype i = 0; i < shown.size() && firstLinked < 0; ++i) {
        if (hasLink(shown.at(i)))
            firstLinked = int(i);
    }
    for (qsizetype i = shown.size() - 1; i >= firstLinked && firstLinked >= 0; --i) {
        if (hasLink(shown.at(i))) {
            lastLinked = int(i);
            break;
        }
    }
    // A card whose race is still listed shows what the race shows now, where it stands. Cards of
    // races no longer listed go; an empty list (a history loading again) keeps its cards aside,
    // hidden: the same races coming back take them again instead of building them anew.
    const bool emptied = shown.isEmpty();
    if (!emptied)
        dropSpares(false);
    QList<RaceCard*> leaving;
    relisting = true; // a link hidden below leaves the focus where it is, for now
    for (auto it = built.begin(); it != built.end();) {
        RaceCard* card = it.value();
        const int index = indexOfSlot.value(it.key(), -1);
        if (index >= 0) {
            const QString before = card->content();
            card->fill(shown.at(index), fisi);
            if (card->content() != before)
                measured.remove(it.key());
            ++it;
            continue;
        }
        leaving.append(card);
        it = built.erase(it);
    }
    relisting = false;
    heights.resize(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        heights[i] = estimatedHeight(int(i));
    // The cards measured before (far fewer than the races) keep their heights.
    for (auto it = measured.cbegin(); it != measured.cend(); ++it) {
        if (const int index = indexOfSlot.value(it.key(), -1); index >= 0)
            heights[index] = it.value();
    }
    recomputeTops();

    // The focus was in a card that goes, or on a link its race no longer has: on to the nearest
    // race with a link, before the card goes.
    if (focusedSlot && focused == QApplication::focusWidget()) {
        const int stays = indexOfSlot.value(*focusedSlot, -1);
        const bool cardLeaves = std::any_of(leaving.cbegin(), leaving.cend(), [focused](auto* c) {
            return c->isAncestorOf(focused);
        });
        if (cardLeaves || focused->isHidden()) {
            int place = stays;
            for (qsizetype i = 0; place < 0 && i < after.size(); ++i)
                place = indexOfSlot.value(after.at(i), -1);
            focusNearest(place < 0 ? int(shown.size()) : place, stays >= 0);
        }
    }
    for (RaceCard* card : std::as_const(leaving)) {
        if (emptied && !card->isAncestorOf(QApplication::focusWidget())) {
            card->hide();
            spares.insert(card->slot, card);
        } else {
            measured.remove(card->slot);
            retire(card);
        }
    }
    placeRows();
}

void FederationRaceList::focusNearest(int index, bool stays) {
    const bool keyboard = window()->testAttribute(Qt::WA_KeyboardFocusChange);
    // The race itself has no link now (or is gone, and `index` is where the race after it
    // stands): its neighbours one by one outwards, the one after it first.
    const auto candidate = [index, stays](int step) {
        if (stays)
            return step % 2 == 0 ? index + 1 + step / 2 : index - 1 - step / 2;
        return step % 2 == 0 ? index + step / 2 : index - 1 - step / 2;
    };
    for (int step = 0; step <= 2 * shown.size() + 1; ++step) {
        const int i = candidate(step);
        if (i >= 0 && i < shown.size() && hasLink(shown.at(i))) {
            focusRow(i, true, Qt::OtherFocusReason);
            // Given on by the list, not moved by the user: the ring shows as it did.
            window()->setAttribute(Qt::WA_KeyboardFocusChange, keyboard);
            return;
        }
    }
    // No race with a link is left: on past the list, as the keyboard would go.
    QWidget* next = nextInFocusChain();
    while (next && next != this && (isAncestorOf(next) || !raceListTakesTab(next)))
        next = next->nextInFocusChain();
    if (next && next != this)
        next->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
    window()->setAttribute(Qt::WA_KeyboardFocusChange, keyboard);
}

void FederationRaceList::retire(RaceCard* card) {
    card->hide();
    card->setParent(nullptr);
    card->deleteLater();
}

void FederationRaceList::dropSpares(bool all) {
    for (auto it = spares.begin(); it != spares.end();) {
        if (!all && indexOfSlot.contains(it.key())) {
            ++it;
            continue;
        }
        measured.remove(it.key());
        delete it.value();
        it = spares.erase(it);
    }
}

QList<Glass*> FederationRaceList::builtRows() const {
    QList<std::pair<int, Glass*>> ordered;
    ordered.reserve(built.size());
    for (auto it = built.cbegin(); it != built.cend(); ++it)
        ordered.append({indexOfSlot.value(it.key()), it.value()});
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Glass*> rows;
    rows.reserve(ordered.size());
    for (const auto& [index, row] : ordered)
        rows.append(row);
    return rows;
}

Glass* FederationRaceList::showRace(const QString& id) {
    const auto found = std::find_if(shown.cbegin(), shown.cend(),
                                    [&id](const FederationRace& race) { return race.id == id; });
    if (found == shown.cend())
        return nullptr;
    return showIndex(int(found - shown.cbegin()));
}

Glass* FederationRaceList::showIndex(int index) {
    // The scroll areas' ranges follow the list's height once the layouts have run; then every
    // scroll area it sits in (the nearest first) brings the card into view.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (!area || !area->widget() ||
            (area->widget() != this && !area->widget()->isAncestorOf(this)))
            continue;
        const QPoint at = mapTo(area->widget(), QPoint(0, tops.value(index)));
        const int height = heights.value(index);
        area->ensureVisible(at.x(), at.y() + height / 2, 0, height / 2 + Metrics::sectionSpacing);
    }
    // Not on screen (no scroll area, or not shown), it is built where it belongs all the same.
    requested = slotAt(index);
    placeRows();
    return built.value(*requested);
}

QSize FederationRaceList::sizeHint() const {
    return {0, height()};
}

QSize FederationRaceList::minimumSizeHint() const {
    return {0, height()};
}

RaceCard* FederationRaceList::buildRow(int index) {
    auto* row = new RaceCard(this);
    row->slot = slotAt(index);
    row->fill(shown.at(index), fisi);
    row->setGeometry(0, tops.value(index), std::max(width(), 1), heights.value(index));
    row->show();
    return row;
}

int FederationRaceList::estimatedHeight(int index) const {
    return estimate[hasFigures(shown.at(index)) ? 1 : 0];
}

void FederationRaceList::measureEstimates() {
    // Two sample cards, one a line shorter than the other, laid out at the list's width.
    FederationRace sample;
    sample.id = QStringLiteral("sample");
    sample.date = QStringLiteral("2026-01-01");
    sample.venue = QStringLiteral("Venue");
    sample.discipline = QStringLiteral("Slalom");
    sample.category = QStringLiteral("Senior");
    sample.placing = QStringLiteral("1");
    const int width = std::max(measuredWidth, 1);
    for (const bool figures : {false, true}) {
        FederationRace race = sample;
        if (figures)
            race.time = QStringLiteral("1:00.00");
        RaceCard card(nullptr);
        card.fill(race, fisi && figures);
        card.ensurePolished();
        estimate[figures ? 1 : 0] =
            card.hasHeightForWidth() ? card.heightForWidth(width) : card.sizeHint().height();
    }
}

void FederationRaceList::recomputeTops() {
    tops.resize(heights.size());
    int y = 0;
    for (qsizetype i = 0; i < heights.size(); ++i) {
        tops[i] = y;
        y += heights[i] + Metrics::sectionSpacing;
    }
}

int FederationRaceList::indexAt(int y) const {
    if (tops.isEmpty())
        return -1;
    const auto after = std::upper_bound(tops.cbegin(), tops.cend(), y);
    return std::max(0, int(after - tops.cbegin()) - 1);
}

int FederationRaceList::indexOfRow(const QWidget* widget) const {
    while (widget && widget->parentWidget() != this)
        widget = widget->parentWidget();
    const auto* card = dynamic_cast<const RaceCard*>(widget);
    if (!card || built.value(card->slot) != card)
        return -1;
    return indexOfSlot.value(card->slot, -1);
}

QRect FederationRaceList::visibleBand(bool* known) const {
    QRect visible = visibleRegion().boundingRect();
    if (known)
        *known = !visible.isEmpty();
    if (visible.isEmpty()) {
        // Only the first screen: the cards around it come once the list's place is known,
        // before it is painted.
        const int screen =
            window() != this && window()->height() > 0 ? window()->height() : raceListFirstScreen;
        return QRect(0, 0, std::max(width(), 1), screen);
    }
    const int margin = std::max(visible.height(), raceListLeastMargin);
    return visible.adjusted(0, -margin, 0, margin);
}

void FederationRaceList::placeRows() {
    if (placing)
        return;
    placing = true;
    updateQueued = false;
    const int w = width();
    if (w != measuredWidth) {
        // Another width: every height is estimated again, the cards built are measured anew.
        measuredWidth = w;
        measured.clear();
        measureEstimates();
        for (qsizetype i = 0; i < shown.size(); ++i)
            heights[i] = estimatedHeight(int(i));
    }

    // The first and last cards with a link stay built: the keyboard enters the list there.
    const int focused = indexOfRow(QApplication::focusWidget());
    const int wantedCard = requested ? indexOfSlot.value(*requested, -1) : -1;

    bool bandKnown = false;
    QRect band = visibleBand(&bandKnown);
    QSet<int> wanted;
    // Built cards may be taller or shorter than estimated, which moves the ones after them: a
    // few rounds settle what is near the visible part.
    for (int round = 0; round < 4 && !shown.isEmpty(); ++round) {
        wanted.clear();
        for (int i = indexAt(band.top()), last = indexAt(band.bottom()); i <= last; ++i)
            wanted.insert(i);
        for (const int pinned : {firstLinked, lastLinked, focused, wantedCard}) {
            if (pinned >= 0 && pinned < shown.size())
                wanted.insert(pinned);
        }
        bool moved = false;
        for (const int i : std::as_const(wanted)) {
            const Slot slot = slotAt(i);
            RaceCard* row = built.value(slot);
            if (!row) {
                row = spares.take(slot);
                if (row) {
                    row->fill(shown.at(i), fisi);
                    row->setGeometry(0, tops.value(i), std::max(w, 1), heights.value(i));
                    row->show();
                } else {
                    row = buildRow(i);
                }
                built.insert(slot, row);
            }
            const int h = w > 0 && row->hasHeightForWidth() ? row->heightForWidth(w)
                                                            : row->sizeHint().height();
            measured.insert(slot, h);
            if (h != heights[i]) {
                heights[i] = h;
                moved = true;
            }
        }
        if (!moved)
            break;
        recomputeTops();
        band = visibleBand(&bandKnown);
    }
    // Cards aside (of a list that was emptied and filled again) wait for the list's place to be
    // known: those the visible part did not take then go.
    if (bandKnown && !shown.isEmpty())
        dropSpares(true);

    // Far from the visible part a card goes (never one holding the focus).
    for (auto it = built.begin(); it != built.end();) {
        const int i = indexOfSlot.value(it.key(), -1);
        if (i < 0 || !wanted.contains(i)) {
            delete it.value();
            it = built.erase(it);
        } else {
            ++it;
        }
    }

    QWidget* previous = this;
    for (Glass* row : builtRows()) {
        const int i = indexOfSlot.value(static_cast<RaceCard*>(row)->slot);
        const QRect place(0, tops[i], std::max(w, 1), heights[i]);
        if (row->geometry() != place)
            row->setGeometry(place);
        // The keyboard goes from card to card in the list's order.
        for (auto* control : row->findChildren<QWidget*>()) {
            if (!raceListTakesTab(control))
                continue;
            if (previous->nextInFocusChain() != control)
                QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }

    const int total = shown.isEmpty() ? 0 : tops.last() + heights.last();
    placing = false;
    if (total != height()) {
        setFixedHeight(total);
        updateGeometry();
        Q_EMIT contentHeightChanged(total);
    }
}

void FederationRaceList::queuePlacing() {
    if (updateQueued)
        return;
    updateQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (updateQueued)
                placeRows();
        },
        Qt::QueuedConnection);
}

void FederationRaceList::followScrollAreas() {
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(up);
        if (!area)
            continue;
        const bool known = std::any_of(followed.cbegin(), followed.cend(),
                                       [area](const auto& each) { return each == area; });
        if (known)
            continue;
        followed.append(area);
        // Scrolled: the cards coming into view are built at once, before the frame is painted.
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &FederationRaceList::placeRows);
        area->viewport()->installEventFilter(this);
    }
}

bool FederationRaceList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched->isWidgetType())
        queuePlacing();
    return QWidget::eventFilter(watched, event);
}

bool FederationRaceList::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange)
        followScrollAreas();
    return QWidget::event(event);
}

void FederationRaceList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeRows();
}

void FederationRaceList::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    queuePlacing();
}

void FederationRaceList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followScrollAreas();
    queuePlacing();
}

void FederationRaceList::paintEvent(QPaintEvent* event) {
    // A part of the list shows where no card is built yet (an ancestor moved it into view).
    const QRect area = event->rect();
    for (int i = indexAt(area.top()), last = indexAt(area.bottom()); i >= 0 && i <= last; ++i) {
        if (!built.contains(slotAt(i))) {
            queuePlacing();
            break;
        }
    }
}

void FederationRaceList::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (event->reason() == Qt::BacktabFocusReason) {
        // Leaving the list backwards: on to what comes before it.
        QWidget::focusNextPrevChild(false);
        return;
    }
    if (firstLinked >= 0)
        focusRow(firstLinked, true, Qt::TabFocusReason);
    else
        QWidget::focusNextPrevChild(true);
}

QWidget* FederationRaceList::focusTarget(QWidget* row, bool first) {
    QList<QWidget*> controls;
    for (auto* control : row->findChildren<QWidget*>()) {
        if (raceListTakesTab(control))
            controls.append(control);
    }
    if (controls.isEmpty())
        return nullptr;
    return first ? controls.first() : controls.last();
}

void FederationRaceList::focusRow(int index, bool next, Qt::FocusReason reason) {
    Glass* row = showIndex(index);
    if (!row)
        return;
    if (QWidget* target = focusTarget(row, next)) {
        target->setFocus(reason == Qt::TabFocusReason && !next ? Qt::BacktabFocusReason : reason);
        // Cards far from the new one go later: the control that had the focus may be inside
        // its own key press now.
        queuePlacing();
    }
}

bool FederationRaceList::focusNextPrevChild(bool next) {
    // While the list takes new races a hidden link keeps the focus: setRaces hands it on.
    if (relisting)
        return true;
    QWidget* current = QApplication::focusWidget();
    const int index = indexOfRow(current);
    if (index >= 0) {
        // Within a card first, then the card of the next race with a link, built if need be.
        Glass* row = built.value(slotAt(index));
        QWidget* edge = focusTarget(row, !next);
        if (edge == current) {
            for (int i = index + (next ? 1 : -1); i >= 0 && i < shown.size(); i += next ? 1 : -1) {
                if (hasLink(shown.at(i))) {
                    focusRow(i, next, Qt::TabFocusReason);
                    return true;
                }
            }
        }
    }
    return QWidget::focusNextPrevChild(next);
}

} // namespace kestrin
