// The place of the keyboard and the one rule that finds it again: the items of a list and their
// keys, the way down from the window, the search, and a part replaced with the place kept.

#include "design/FocusKeeper.h"

#include <QGlobalStatic>
#include <QHash>
#include <QWidget>

#include <algorithm>

namespace kestrin {

namespace keeping {

namespace {
using MarkTable = QHash<const QObject*, Marks>;
Q_GLOBAL_STATIC(MarkTable, markTable)
} // namespace

const Marks* marksOf(const QObject* widget) {
    if (!markTable.exists())
        return nullptr;
    const auto found = markTable->constFind(widget);
    return found == markTable->cend() ? nullptr : &found.value();
}

Marks& marksFor(QWidget* widget) {
    MarkTable& table = *markTable;
    auto found = table.find(widget);
    if (found == table.end()) {
        found = table.insert(widget, Marks{});
        QObject::connect(widget, &QObject::destroyed, [](QObject* gone) {
            if (!markTable.exists())
                return;
            // An item going: its list changes, which the noted places read first. Its key and
            // its place in the list are still there.
            if (const Marks* marks = marksOf(gone); marks && marks->item) {
                if (FocusKeeper* keeper = FocusKeeper::existing())
                    keeper->takeOrders();
            }
            markTable->remove(gone);
        });
    }
    return found.value();
}

QWidget* itemOf(QWidget* widget) {
    for (QWidget* up = widget; up && !up->isWindow(); up = up->parentWidget()) {
        if (const Marks* marks = marksOf(up); marks && marks->item)
            return up;
    }
    return nullptr;
}

QString itemKey(const QWidget* item) {
    const Marks* marks = marksOf(item);
    return marks ? marks->itemKey : QString();
}

bool sameItem(const QString& item, QWidget* widget) {
    if (item.isEmpty())
        return true;
    QWidget* holder = itemOf(widget);
    return holder && itemKey(holder) == item;
}

bool fallbackOff(const QWidget* widget, const QWidget* window) {
    for (const QWidget* up = widget; up && up != window; up = up->parentWidget()) {
        if (const Marks* marks = marksOf(up); marks && marks->fallbackOff)
            return true;
    }
    return false;
}

bool busy(const QWidget* widget) {
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (const Marks* marks = marksOf(up); marks && marks->busy)
            return true;
        if (up->isWindow())
            break;
    }
    return false;
}

} // namespace keeping

using namespace keeping;

namespace {

// An item's step on the way down: its key, whatever the row's name and wherever the row stands.
// Unit separator first: no object name starts with it.
constexpr QChar itemStepMark = QChar(0x1f);

bool placeIsItemStep(const QString& name, const QString& key) {
    return name.size() == key.size() + 1 && name.front() == itemStepMark &&
           QStringView(name).sliced(1) == key;
}

// A step on the way down to a control: an item's key, else its object name (its class name when
// it has none), where the key of the item it stands in counts as any key.
QString placeStepName(const QObject* widget, const QString& itemKey) {
    if (const Marks* marks = marksOf(widget); marks && marks->item)
        return itemStepMark + marks->itemKey;
    QString name = widget->objectName();
    if (name.isEmpty())
        return QString::fromLatin1(widget->metaObject()->className());
    if (itemKey.isEmpty())
        return name;
    // The key where it stands as a word of the name ("approve-<key>"), not inside another word.
    const auto wordCharacter = [&name](qsizetype at) {
        return at >= 0 && at < name.size() && name.at(at).isLetterOrNumber();
    };
    for (qsizetype at = name.indexOf(itemKey); at >= 0; at = name.indexOf(itemKey, at + 1)) {
        if (!wordCharacter(at - 1) && !wordCharacter(at + itemKey.size())) {
            name.replace(at, itemKey.size(), QStringLiteral("*"));
        }
    }
    return name;
}

// Whether `widget` goes by `name` on the way down; without an item's key, the name is compared
// as it stands (a list's rows are counted past without a name made for each).
bool placeGoesBy(const QObject* widget, const QString& name, const QString& itemKey) {
    if (const Marks* marks = marksOf(widget); marks && marks->item)
        return placeIsItemStep(name, marks->itemKey);
    if (!itemKey.isEmpty())
        return placeStepName(widget, itemKey) == name;
    const QString own = widget->objectName();
    if (!own.isEmpty())
        return own == name;
    return name == QLatin1StringView(widget->metaObject()->className());
}

// The way down from `from` to `to`: each step's name and its index among the siblings of that
// name. An item is found by its key (the first of that key), so that the way down to a control in
// a list costs no more than the way to any other.
Steps placeStepsDown(const QWidget* from, const QWidget* to, const QString& itemKey) {
    Steps steps;
    for (const QWidget* step = to; step && step != from; step = step->parentWidget()) {
        const QString name = placeStepName(step, itemKey);
        if (name.startsWith(itemStepMark)) {
            steps.prepend({name, 0});
            continue;
        }
        int index = 0;
        for (const QObject* sibling : step->parentWidget()->children()) {
            if (sibling == step)
                break;
            if (sibling && sibling->isWidgetType() && placeGoesBy(sibling, name, itemKey))
                ++index;
        }
        steps.prepend({name, index});
    }
    return steps;
}

// Follows `steps` down from `from`: the control at the end, or null with `deepest` the last
// part found on the way.
QWidget* placeFollow(QWidget* from, const Steps& steps, const QString& itemKey,
                     QWidget** deepest = nullptr) {
    QWidget* at = from;
    for (const auto& [name, index] : steps) {
        QWidget* next = nullptr;
        int seen = 0;
        for (QObject* child : at->children()) {
            if (!child || !child->isWidgetType() || !placeGoesBy(child, name, itemKey))
                continue;
            if (seen++ == index) {
                next = static_cast<QWidget*>(child);
                break;
            }
        }
        if (!next) {
            if (deepest)
                *deepest = at;
            return nullptr;
        }
        at = next;
    }
    if (deepest)
        *deepest = at;
    return at;
}

// Whether `a` shows before `b` in their list: above it, else before it on the line.
bool placeShownBefore(const QWidget* a, const QWidget* b) {
    const QPoint at = a->pos();
    const QPoint bt = b->pos();
    return at.y() != bt.y() ? at.y() < bt.y() : at.x() < bt.x();
}

struct ListedItem {
    QWidget* widget;
    QString key;
};

// Calls `take(widget, key)` for each item of `list` that shows (and `also`, hidden now).
template <class Take> void forEachItemOf(const QWidget* list, const QWidget* also, Take take) {
    for (QObject* child : list->children()) {
        if (!child || !child->isWidgetType())
            continue;
        const Marks* marks = marksOf(child);
        if (!marks || !marks->item)
            continue;
        auto* widget = static_cast<QWidget*>(child);
        if (!widget->isWindow() && (widget == also || widget->isVisibleTo(list)))
            take(widget, marks->itemKey);
    }
}

// The items of `list` that show (and `also`, hidden now), with their keys, in the order they
// show (top to bottom, then along the line).
QList<ListedItem> placeItemsOf(const QWidget* list, const QWidget* also = nullptr) {
    QList<ListedItem> items;
    forEachItemOf(list, also, [&items](QWidget* widget, const QString& key) {
        items.append({widget, key});
    });
    const auto shownBefore = [](const ListedItem& a, const ListedItem& b) {
        return placeShownBefore(a.widget, b.widget);
    };
    // A list keeps its rows in the order they show, most often: then there is nothing to sort.
    if (!std::is_sorted(items.cbegin(), items.cend(), shownBefore))
        std::stable_sort(items.begin(), items.end(), shownBefore);
    return items;
}

// The items of `list` that show, by their keys (of two with one key, the one that shows first),
// read in one pass.
QHash<QString, QWidget*> placeItemsByKey(const QWidget* list) {
    QHash<QString, QWidget*> byKey;
    byKey.reserve(list->children().size());
    forEachItemOf(list, nullptr, [&byKey](QWidget* widget, const QString& key) {
        QWidget*& first = byKey[key];
        if (!first || placeShownBefore(widget, first))
            first = widget;
    });
    return byKey;
}

// The search of the one rule inside `root` of `window`, for the keyboard noted at `place`.
class PlaceSearch {
public:
    PlaceSearch(QWidget* window, QWidget* root, const FocusPlace& place)
        : window(window), root(root), place(place) {}

    // Whether `widget` settles the search: a control that can take the keyboard now, or one of
    // a busy part that will. A control that commits at once takes it only where it stood.
    bool consider(QWidget* widget) {
        if (!widget || widget->window() != window || !inside(root, widget) ||
            fallbackOff(widget, window) || !takesTabFocus(widget) || !widget->isVisibleTo(window))
            return false;
        if (const Marks* marks = marksOf(widget);
            marks && marks->commits && !FocusKeeper::atPlace(place, widget))
            return false;
        if (widget->isEnabled())
            found.target = widget;
        else if (busy(widget))
            found.waitFor = widget;
        return found.decided();
    }

    // The first control under `part` in the order the screen lays them out.
    bool considerFirstUnder(QWidget* part) {
        if (!part || part->window() != window || fallbackOff(part, window))
            return false;
        if (consider(part))
            return true;
        for (QObject* child : part->children()) {
            // A part being deleted holds its children that went as nothing.
            if (!child || !child->isWidgetType())
                continue;
            auto* widget = static_cast<QWidget*>(child);
            if (widget->isWindow() || !widget->isVisibleTo(window))
                continue;
            if (considerFirstUnder(widget))
                return true;
        }
        return false;
    }

    Found found;

private:
    QWidget* window;
    QWidget* root;
    const FocusPlace& place;
};

} // namespace

namespace keeping {

bool pathUnder(const Steps& path, const QWidget* part) {
    const Steps partPath = placeStepsDown(part->window(), part, QString());
    return path.size() > partPath.size() &&
           std::equal(partPath.cbegin(), partPath.cend(), path.cbegin());
}

} // namespace keeping

Found FocusKeeper::find(const FocusPlace& place, QWidget* root) {
    QWidget* window = place.window;
    if (!window)
        return {};
    PlaceSearch search(window, root ? root : window, place);
    // The same control, while it stands in the same item.
    if (sameItem(place.item, place.focused) && search.consider(place.focused))
        return search.found;
    // The same control of the same item, another control of it, that control of the next item
    // still standing, of the one before, then any control of those. The items are read once and
    // found by their keys: the search is one pass over the list.
    QWidget* list = place.list && place.list->window() == window && !retired(place.list)
                        ? place.list.data()
                        : placeFollow(window, place.listPath, QString());
    if (!place.item.isEmpty() && list) {
        const QHash<QString, QWidget*> byKey = placeItemsByKey(list);
        const qsizetype at = place.order.indexOf(place.item);
        QList<QWidget*> nearest;
        for (qsizetype i = at + 1; at >= 0 && i < place.order.size(); ++i)
            if (QWidget* item = byKey.value(place.order.at(i)))
                nearest.append(item);
        for (qsizetype i = at - 1; i >= 0; --i)
            if (QWidget* item = byKey.value(place.order.at(i)))
                nearest.append(item);
        if (QWidget* same = byKey.value(place.item)) {
            if (search.consider(placeFollow(same, place.role, place.item)))
                return search.found;
            if (search.considerFirstUnder(same))
                return search.found;
        }
        for (QWidget* item : std::as_const(nearest)) {
            if (search.consider(placeFollow(item, place.role, itemKey(item))))
                return search.found;
        }
        for (QWidget* item : std::as_const(nearest)) {
            if (search.considerFirstUnder(item))
                return search.found;
        }
    }
    // The control at the same place of the screen, else the first control of the nearest part on
    // the way that still stands.
    QWidget* deepest = nullptr;
    if (search.consider(placeFollow(window, place.path, QString(), &deepest)))
        return search.found;
    QWidget* stop = root ? root->parentWidget() : nullptr;
    for (QWidget* up = deepest; up && up != stop; up = up->parentWidget()) {
        if (search.considerFirstUnder(up))
            return search.found;
        if (up == window)
            break;
    }
    return search.found;
}

bool FocusKeeper::atPlace(const FocusPlace& place, QWidget* control) {
    if (!control || !place.window || control->window() != place.window)
        return false;
    if (control == place.focused && sameItem(place.item, control))
        return true;
    if (!place.item.isEmpty()) {
        QWidget* item = itemOf(control);
        return item && itemKey(item) == place.item &&
               placeStepsDown(item, control, place.item) == place.role;
    }
    return placeStepsDown(place.window, control, QString()) == place.path;
}

bool FocusKeeper::placeInside(const FocusPlace& place, QWidget* part) {
    if (inside(part, place.focused) || inside(part, place.list))
        return true;
    return pathUnder(place.path, part);
}

void setFocusItem(QWidget* item, const QString& key) {
    if (!item)
        return;
    // A list changes: the noted places read its order as it was.
    if (FocusKeeper* keeper = FocusKeeper::existing())
        keeper->takeOrders();
    Marks& marks = marksFor(item);
    const bool rekeyed = marks.item && marks.itemKey != key;
    marks.item = true;
    marks.itemKey = key;
    // A row that shows another item now: the keyboard in it goes on with the item it stood on
    // (in the row that shows it now, else its neighbour) once the list has settled.
    if (rekeyed && item->window()->isVisible() && inside(item, item->window()->focusWidget())) {
        keepKeyboardFocus();
        FocusKeeper::instance().lost(item->window());
    }
}

std::optional<QString> focusItemKey(const QWidget* widget) {
    if (const Marks* marks = marksOf(widget); marks && marks->item)
        return marks->itemKey;
    return std::nullopt;
}

void keepFocusFallbackOff(QWidget* part) {
    if (part)
        marksFor(part).fallbackOff = true;
}

void markCommitsAtOnce(QWidget* control) {
    if (control)
        marksFor(control).commits = true;
}

bool commitsAtOnce(const QWidget* control) {
    const Marks* marks = marksOf(control);
    return marks && marks->commits;
}

FocusPlace FocusPlace::of(const QWidget* root) {
    if (!root)
        return {};
    QWidget* window = root->window();
    // The keyboard waits to go back to a place (beside a busy part, or lost this turn): that
    // place is where it is, when it lies inside `root`.
    FocusKeeper& keeper = FocusKeeper::instance();
    keeper.takeOrders();
    if (const FocusPlace* waited = keeper.waiting(window); waited && pathUnder(waited->path, root))
        return *waited;
    if (QWidget* focus = window->focusWidget(); !focus || !inside(root, focus))
        return {};
    FocusPlace place = noted(window);
    place.takeOrder();
    return place;
}

FocusPlace FocusPlace::noted(const QWidget* window) {
    FocusPlace place;
    QWidget* focus = window->focusWidget();
    if (!focus || focus->window() != window)
        return place;
    place.focused = focus;
    place.window = const_cast<QWidget*>(window);
    place.keyboard = window->testAttribute(Qt::WA_KeyboardFocusChange);
    place.path = placeStepsDown(window, focus, QString());
    if (place.path.isEmpty())
        place.path.append({QString(), 0}); // the window itself
    if (QWidget* item = itemOf(focus); item && item->parentWidget()) {
        place.item = itemKey(item);
        place.itemWidget = item;
        place.list = item->parentWidget();
        place.listPath = placeStepsDown(window, place.list, QString());
        place.role = placeStepsDown(item, focus, place.item);
        place.orderDue = true;
    }
    return place;
}

void FocusPlace::takeOrder() {
    if (!orderDue)
        return;
    orderDue = false;
    // The list went before it could be read: the item alone, which the rule finds again by its
    // key in a list built anew.
    if (!list || (itemWidget && itemWidget->parentWidget() != list)) {
        order = {item};
        return;
    }
    bool listed = false;
    const QList<ListedItem> items = placeItemsOf(list, itemWidget);
    order.reserve(items.size() + 1);
    for (const ListedItem& each : items) {
        order.append(each.key);
        listed = listed || each.key == item;
    }
    if (!listed)
        order.append(item);
}

void FocusPlace::restore(QWidget* root) const {
    if (isEmpty() || !root || !window || root->window() != window)
        return;
    keepKeyboardFocus();
    QWidget* now = window->focusWidget();
    if (now && focused && now == focused && root->isAncestorOf(now) && takesTabFocusNow(now) &&
        sameItem(item, now))
        return;
    // The focus went somewhere on purpose (a sheet, another part of the window).
    if (now && now != window && !root->isAncestorOf(now) && now->window() == window &&
        takesTabFocusNow(now))
        return;
    // Moved on purpose inside the part (a row that went gave it to its neighbour): it stays on
    // the control it was given, while that stands. The kit takes the focus off whatever it hides
    // or retires, so a lost focus is nowhere; only a control disabled with the focus hands it on
    // by itself (Qt gives it to the next one), and then the place is taken up again.
    const bool handedOn = focused && focused != now && root->isAncestorOf(focused) &&
                          !focused->isEnabled() && focused->isVisibleTo(window);
    if (now && root->isAncestorOf(now) && takesTabFocusNow(now) && !handedOn)
        return;
    FocusKeeper::instance().settle(*this, root);
}

void FocusPlace::giveBack() const {
    if (isEmpty() || !window)
        return;
    keepKeyboardFocus();
    FocusKeeper::instance().settle(*this, nullptr);
}

QWidget* replaceContent(QWidget* owner, QWidget* old, const std::function<QWidget*()>& build) {
    const FocusPlace focus = FocusPlace::of(owner);
    retireWidget(old);
    QWidget* fresh = build();
    // Shown now, not when the layout gets round to it: the focus can go back at once.
    if (fresh && !fresh->testAttribute(Qt::WA_WState_ExplicitShowHide))
        fresh->show();
    orderFocus(owner);
    focus.restore(owner);
    return fresh;
}

} // namespace kestrin
