#include "federation/FederationRaceList.h"

#include "design/FocusKeeping.h"
#include "design/FocusOrder.h"
#include "design/Metrics.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

// Only the cards near the visible part exist: here they are built, measured, placed and dropped
// as the list scrolls, resizes or takes new races.

namespace kestrin {

namespace {

// Without a visible part (not shown or not laid out yet), the list builds the cards of its top
// that a window's height can show (this much without a window).
constexpr int raceListFirstScreen = 1200;
constexpr int raceListLeastMargin = 400;

} // namespace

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
    // The card is the item of its race (and its occurrence) for the kit's keeper.
    setFocusItem(row, QString::number(row->slot.race) + u'/' + QString::number(row->slot.repeat));
    row->fill(shown.at(index), fisi);
    row->setGeometry(0, tops.value(index), std::max(width(), 1), heights.value(index));
    row->show();
    chainStale = true;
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
                    chainStale = true;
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

    // Far from the visible part a card goes (never one holding the focus). Out at once, deleted
    // later: the keyboard may have moved on from it inside its own key press.
    QList<QWidget*> far;
    for (auto it = built.begin(); it != built.end();) {
        const int i = indexOfSlot.value(it.key(), -1);
        if (i < 0 || !wanted.contains(i)) {
            far.append(it.value());
            it = built.erase(it);
        } else {
            ++it;
        }
    }
    retireWidgets(far);

    const QList<Glass*> rows = builtRows();
    for (Glass* row : rows) {
        const int i = indexOfSlot.value(static_cast<RaceCard*>(row)->slot);
        const QRect place(0, tops[i], std::max(w, 1), heights[i]);
        if (row->geometry() != place)
            row->setGeometry(place);
    }
    // The keyboard goes from card to card in the list's order. A card built or taken back joins
    // the window's chain at its end, new races may come between the cards; a card that goes
    // leaves the others in order.
    if (chainStale) {
        QList<QWidget*> chain{this};
        for (Glass* row : rows)
            chain += row->findChildren<QWidget*>();
        orderFocusAs(chain);
        chainStale = false;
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

} // namespace kestrin
