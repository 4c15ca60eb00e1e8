#include "federation/FederationRaceList.h"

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

namespace kestrin {

namespace {

// Without a visible part (not shown or not laid out yet), the list builds the cards of its top
// that a window's height can show (this much without a window).
constexpr int raceListFirstScreen = 1200;
constexpr int raceListLeastMargin = 400;

// Catalog keys: the time of a race (not a clock time) and the figures of a FISI result.
const char* const raceListTime = LKey("Race time");
const char* const raceListRacePoints = LKey("Race points");
const char* const raceListRankingPoints = LKey("Punti Graduatoria");
const char* const raceListOfficial = LKey("Official result ↗");

QString raceListNumber(const std::optional<double>& value) {
    return value ? QString::asprintf("%.2f", *value) : QStringLiteral("—");
}

// Which race a card is for: a card of the same race is kept while it shows the same
// (raceListContent); the three texts also identify a race in the merged history.
QString raceListIdentity(const FederationRace& race) {
    // Written in one piece: a history lists thousands.
    QString key;
    key.reserve(race.id.size() + race.date.size() + race.discipline.size() + 2);
    key.append(race.id)
        .append(QChar(0x1f))
        .append(race.date)
        .append(QChar(0x1f))
        .append(race.discipline);
    return key;
}

// One race: where and when, the placing as published, and its figures and official page.
Glass* raceListCard(const FederationRace& race, bool fisi, QWidget* parent) {
    auto* row = new Glass(parent);
    row->setObjectName(QStringLiteral("federation-race-") + race.id);
    row->column()->setSpacing(Metrics::controlSpacing);

    auto* top = new QHBoxLayout;
    top->setSpacing(Metrics::controlSpacing);
    auto* where = new QVBoxLayout;
    where->setSpacing(Metrics::labelSpacing);
    where->addWidget(textLabel(race.venue, TextRole::heading, row));
    where->addWidget(textLabel(race.date + QStringLiteral(" · ") + race.discipline +
                                   QStringLiteral(" · ") + race.category,
                               TextRole::detail, row));
    top->addLayout(where, 1);
    auto* placing =
        styled(new QLabel(race.placing.isEmpty() ? QStringLiteral("—") : race.placing, row),
               TextRole::groupTitle);
    placing->setObjectName(QStringLiteral("federation-placing"));
    placing->setFont(Fonts::system(Fonts::sizeOf(Fonts::TextStyle::Title2), QFont::Normal,
                                   Fonts::Design::Monospaced));
    top->addWidget(placing, 0, Qt::AlignTop);
    row->column()->addLayout(top);

    auto* figures = new QHBoxLayout;
    figures->setSpacing(Metrics::sheetSpacing);
    const auto figure = [&](const char* title, const QString& value) {
        auto* label =
            styled(new QLabel(L(QString::fromUtf8(title)) + QStringLiteral("  ") + value, row),
                   TextRole::caption);
        // What a language switch writes again.
        label->setProperty("raceTitle", QString::fromUtf8(title));
        label->setProperty("raceValue", value);
        figures->addWidget(label);
    };
    if (race.time && !race.time->isEmpty())
        figure(raceListTime, *race.time);
    if (fisi) {
        figure(raceListRacePoints, raceListNumber(race.racePoints));
        figure(raceListRankingPoints, raceListNumber(race.rankingPoints));
    }
    figures->addStretch(1);
    if (const auto url = officialRaceURL(race.url)) {
        auto* link = new TextLink(L(QString::fromUtf8(raceListOfficial)), row);
        link->setObjectName(QStringLiteral("federation-official-result"));
        QObject::connect(link, &QAbstractButton::clicked, link, [url = *url] { openWebPage(url); });
        figures->addWidget(link);
    }
    row->column()->addLayout(figures);
    return row;
}

bool raceListTakesTab(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && !widget->isHidden();
}

} // namespace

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
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &FederationRaceList::retranslate);
}

void FederationRaceList::retranslate() {
    if (language == AppLanguage::selection().code())
        return;
    language = AppLanguage::selection().code();
    // The cards keep their place (and the focus); their texts and heights change.
    for (Glass* row : built.values() + spares.values()) {
        for (auto* label : row->findChildren<QLabel*>()) {
            const QString title = label->property("raceTitle").toString();
            if (!title.isEmpty())
                label->setText(L(title) + QStringLiteral("  ") +
                               label->property("raceValue").toString());
        }
        for (auto* link : row->findChildren<TextLink*>())
            link->setLabel(L(QString::fromUtf8(raceListOfficial)));
    }
    measuredWidth = -1;
    placeRows();
}

void FederationRaceList::setRaces(const QList<FederationRace>& races, bool isFisi) {
    if (isFisi != fisi) {
        // Cards of the other federation carry other figures: made anew.
        fisi = isFisi;
        qDeleteAll(built);
        built.clear();
        qDeleteAll(spares);
        spares.clear();
        measured.clear();
        measuredWidth = -1;
    }
    shown = races;
    keys.clear();
    keys.reserve(shown.size());
    indexOfKey.clear();
    indexOfKey.reserve(shown.size());
    for (const auto& race : std::as_const(shown)) {
        const QString identity = raceListIdentity(race);
        QString key = identity;
        // The same race twice still gives two cards.
        for (int repeat = 1;; ++repeat) {
            const qsizetype before = indexOfKey.size();
            int& index = indexOfKey[key];
            if (indexOfKey.size() > before) {
                index = int(keys.size());
                break;
            }
            key = identity + QChar(0x1e) + QString::number(repeat);
        }
        keys.append(key);
    }
    // The first and last races with an official link: the keyboard enters the list there.
    firstLinked = -1;
    lastLinked = -1;
    for (qsizetype i = 0; i < shown.size() && firstLinked < 0; ++i) {
        if (hasLink(shown[i]))
            firstLinked = int(i);
    }
    for (qsizetype i = shown.size() - 1; i >= firstLinked && firstLinked >= 0; --i) {
        if (hasLink(shown[i])) {
            lastLinked = int(i);
            break;
        }
    }
    // Cards of races no longer listed go, and so do cards whose race shows something else now.
    // An empty list (a history loading again) keeps its cards aside, hidden: the same races
    // coming back take them again instead of building them anew.
    const bool emptied = shown.isEmpty();
    if (!emptied)
        dropSpares(true);
    for (auto it = built.begin(); it != built.end();) {
        const int index = indexOfKey.value(it.key(), -1);
        if (index >= 0 &&
            it.value()->property("raceContent").toString() == federationRaceKey(shown[index])) {
            ++it;
            continue;
        }
        if (emptied && !it.value()->isAncestorOf(QApplication::focusWidget())) {
            it.value()->hide();
            spares.insert(it.key(), it.value());
        } else {
            measured.remove(it.key());
            delete it.value();
        }
        it = built.erase(it);
    }
    heights.resize(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        heights[i] = estimatedHeight(int(i));
    // The cards measured before (far fewer than the races) keep their heights.
    for (auto it = measured.cbegin(); it != measured.cend(); ++it) {
        if (const int index = indexOfKey.value(it.key(), -1); index >= 0)
            heights[index] = it.value();
    }
    recomputeTops();
    placeRows();
}

void FederationRaceList::dropSpares(bool unlike) {
    for (auto it = spares.begin(); it != spares.end();) {
        const int index = indexOfKey.value(it.key(), -1);
        const bool same = index >= 0 && it.value()->property("raceContent").toString() ==
                                            federationRaceKey(shown[index]);
        if (unlike && same) {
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
        ordered.append({indexOfKey.value(it.key()), it.value()});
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
    const int index = int(found - shown.cbegin());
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
    requested = keys[index];
    placeRows();
    return built.value(keys[index]);
}

QSize FederationRaceList::sizeHint() const {
    return {0, height()};
}

QSize FederationRaceList::minimumSizeHint() const {
    return {0, height()};
}

Glass* FederationRaceList::buildRow(int index) {
    auto* row = raceListCard(shown[index], fisi, this);
    row->setProperty("raceKey", keys[index]);
    row->setProperty("raceContent", federationRaceKey(shown[index]));
    row->setGeometry(0, tops.value(index), std::max(width(), 1), heights.value(index));
    row->show();
    return row;
}

int FederationRaceList::estimatedHeight(int index) const {
    return estimate[hasFigures(shown[index]) ? 1 : 0];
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
        Glass* card = raceListCard(race, fisi && figures, this);
        card->hide();
        card->ensurePolished();
        estimate[figures ? 1 : 0] =
            card->hasHeightForWidth() ? card->heightForWidth(width) : card->sizeHint().height();
        delete card;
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
    if (!widget)
        return -1;
    return indexOfKey.value(widget->property("raceKey").toString(), -1);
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

    bool bandKnown = false;
    QRect band = visibleBand(&bandKnown);
    QSet<int> wanted;
    // Built cards may be taller or shorter than estimated, which moves the ones after them: a
    // few rounds settle what is near the visible part.
    for (int round = 0; round < 4 && !shown.isEmpty(); ++round) {
        wanted.clear();
        for (int i = indexAt(band.top()), last = indexAt(band.bottom()); i <= last; ++i)
            wanted.insert(i);
        for (const int pinned :
             {firstLinked, lastLinked, focused, int(indexOfKey.value(requested, -1))}) {
            if (pinned >= 0 && pinned < shown.size())
                wanted.insert(pinned);
        }
        bool moved = false;
        for (const int i : std::as_const(wanted)) {
            Glass* row = built.value(keys[i]);
            if (!row) {
                row = spares.take(keys[i]);
                if (row) {
                    row->setGeometry(0, tops.value(i), std::max(w, 1), heights.value(i));
                    row->show();
                } else {
                    row = buildRow(i);
                }
                built.insert(keys[i], row);
            }
            const int h = w > 0 && row->hasHeightForWidth() ? row->heightForWidth(w)
                                                            : row->sizeHint().height();
            measured.insert(keys[i], h);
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
        dropSpares(false);

    // Far from the visible part a card goes (never one holding the focus).
    for (auto it = built.begin(); it != built.end();) {
        const int i = indexOfKey.value(it.key(), -1);
        if (i < 0 || !wanted.contains(i)) {
            delete it.value();
            it = built.erase(it);
        } else {
            ++it;
        }
    }

    QWidget* previous = this;
    for (Glass* row : builtRows()) {
        const int i = indexOfKey.value(row->property("raceKey").toString());
        const QRect place(0, tops[i], std::max(w, 1), heights[i]);
        if (row->geometry() != place)
            row->setGeometry(place);
        // The keyboard goes from card to card in the list's order.
        for (auto* control : row->findChildren<QWidget*>()) {
            if (!raceListTakesTab(control))
                continue;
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
        if (!built.contains(keys[i])) {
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
        focusRow(firstLinked, true);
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

void FederationRaceList::focusRow(int index, bool next) {
    Glass* row = showRace(shown[index].id);
    if (!row)
        return;
    if (QWidget* target = focusTarget(row, next)) {
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // Cards far from the new one go later: the control that had the focus may be inside
        // its own key press now.
        queuePlacing();
    }
}

bool FederationRaceList::focusNextPrevChild(bool next) {
    QWidget* current = QApplication::focusWidget();
    const int index = indexOfRow(current);
    if (index >= 0) {
        // Within a card first, then the card of the next race with a link, built if need be.
        Glass* row = built.value(keys[index]);
        QWidget* edge = focusTarget(row, !next);
        if (edge == current) {
            for (int i = index + (next ? 1 : -1); i >= 0 && i < shown.size(); i += next ? 1 : -1) {
                if (hasLink(shown[i])) {
                    focusRow(i, next);
                    return true;
                }
            }
        }
    }
    return QWidget::focusNextPrevChild(next);
}

} // namespace kestrin
