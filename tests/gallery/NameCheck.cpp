// What a screen reader announces on a screen: every control the keyboard reaches has a name, two
// controls of one card are told apart, nothing decorative reads as a button, and the Tab order
// follows the order the eye reads in.

#include "Gallery.h"

#include "design/Decorative.h"
#include "design/Sheet.h"
#include "state/AppLanguage.h"

#include <QAccessible>
#include <QHash>
#include <QList>
#include <QMetaEnum>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <map>

namespace kestrin::gallery {

namespace {

// The interface assistive technologies read for a widget, when they are shown it at all: the
// widget and every ancestor shown, none of them decorative.
QAccessibleInterface* exposed(QWidget* widget, const QWidget* window) {
    if (!widget->isVisibleTo(window))
        return nullptr;
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (isHiddenFromAccessibility(up))
            return nullptr;
        if (up == window)
            break;
    }
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face && !face->state().invisible ? face : nullptr;
}

// Whether Tab reaches the widget: it takes focus by Tab, is enabled and shown, and passes the
// focus to no other widget.
bool isTabStop(QWidget* widget, const QWidget* window) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isEnabled() &&
           !widget->focusProxy() && exposed(widget, window);
}

// The roles a user presses: announced as something to act on.
bool isPressable(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

QString roleName(QAccessible::Role role) {
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

QString spoken(QAccessibleInterface* face, QAccessible::Text text) {
    return face->text(text).simplified();
}

QString kind(const QWidget* widget) {
    return QString::fromLatin1(widget->metaObject()->className());
}

// A widget as a finding names it: its class and object name, and for a widget without a name the
// nearest ancestor with one.
QString describe(const QWidget* widget, const QWidget* window) {
    QString text = kind(widget);
    if (!widget->objectName().isEmpty())
        return text + u' ' + widget->objectName();
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (!up->objectName().isEmpty())
            return text + QStringLiteral(" in ") + kind(up) + u' ' + up->objectName();
        if (up == window)
            break;
    }
    return text;
}

// The card two controls share: the widget that holds both, when the two branches below it that
// lead to them are of one kind (two rows of one list, two buttons of one row). Branches of
// different kinds are different parts of a screen, where one name may well stand twice.
const QWidget* sharedCard(const QWidget* first, const QWidget* second) {
    QList<const QWidget*> above;
    for (const QWidget* up = first; up; up = up->parentWidget())
        above.append(up);
    const QWidget* branch = second;
    for (const QWidget* up = second; up; branch = up, up = up->parentWidget()) {
        const qsizetype at = above.indexOf(up);
        if (at < 0)
            continue;
        if (up == first || up == second)
            return nullptr;
        return above.at(at - 1)->metaObject() == branch->metaObject() ? up : nullptr;
    }
    return nullptr;
}

// Whether a name is one of the interface's own fixed texts (in any language), which names no item:
// "Edit", "Official result". A name that holds an item's name ("Giulia Rossi", "All session
// details 2026-12-13") tells its control apart from those of other items.
bool isFixedText(const QString& name) {
    static const QSet<QString> texts = [] {
        QSet<QString> all;
        const Catalog& catalog = AppLanguage::catalog();
        for (auto entry = catalog.cbegin(); entry != catalog.cend(); ++entry) {
            all.insert(entry.key());
            for (const QString& translation : entry.value())
                all.insert(catalogKey(translation));
        }
        return all;
    }();
    return texts.contains(catalogKey(name));
}

// What labels a control (a caption whose buddy it is): a picker's name is its value on this
// platform, and assistive technologies announce it with its caption, which tells it apart.
QString labelsOf(QAccessibleInterface* face) {
    QStringList labels;
    for (const auto& [other, relation] : face->relations(QAccessible::Label)) {
        if (other)
            labels.append(other->text(QAccessible::Name));
    }
    return labels.join(u' ');
}

QRect placeOf(const QWidget* widget, const QWidget* window) {
    return {widget->mapTo(window, QPoint(0, 0)), widget->size()};
}

} // namespace

std::vector<QString> namingFaults(QWidget* window) {
    std::vector<QString> found;
    struct Stop {
        QWidget* widget;
        QString name;
    };
    // Tab stops by what they are called: name, then description and the captions labelling them.
    std::map<std::pair<QString, QString>, QList<Stop>> called;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        QAccessibleInterface* face = exposed(widget, window);
        if (!face)
            continue;
        const QString name = spoken(face, QAccessible::Name);
        if (isTabStop(widget, window)) {
            if (name.isEmpty())
                found.push_back(QStringLiteral("focusable %1 has no name (%2)")
                                    .arg(describe(widget, window), roleName(face->role())));
            else if (isFixedText(name) && !Sheet::blocks(widget))
                called[{name.toCaseFolded(),
                        spoken(face, QAccessible::Description) + u'\n' + labelsOf(face)}]
                    .append({widget, name});
        } else if (name.isEmpty() && isPressable(face->role())) {
            found.push_back(QStringLiteral("%1 reads as an unnamed %2")
                                .arg(describe(widget, window), roleName(face->role()).toLower()));
        }
    }
    for (const auto& [key, stops] : called) {
        // Each card once, with every control in it that bears the name.
        QList<const QWidget*> cards;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            for (qsizetype j = i + 1; j < stops.size(); ++j) {
                const QWidget* card = sharedCard(stops[i].widget, stops[j].widget);
                if (!card)
                    continue;
                if (!cards.contains(card))
                    cards.append(card);
            }
        }
        for (const QWidget* card : cards) {
            const auto count =
                std::count_if(stops.cbegin(), stops.cend(),
                              [card](const Stop& stop) { return card->isAncestorOf(stop.widget); });
            found.push_back(QStringLiteral("controls in %1 are all called \"%2\" (%3)")
                                .arg(describe(card, window), stops.first().name)
                                .arg(count));
        }
    }
    // One line for a fault that stands several times (rows of a list built alike).
    std::vector<QString> lines;
    QHash<QString, int> times;
    for (const QString& fault : found) {
        if (times[fault]++ == 0)
            lines.push_back(fault);
    }
    for (QString& line : lines) {
        if (const int n = times.value(line); n > 1)
            line += QStringLiteral(" (%1 times)").arg(n);
    }
    return lines;
}

std::vector<FocusStep> focusOrderJumps(QWidget* window) {
    // Where each control stands before the walk (Tab scrolls the control it reaches into view):
    // those of the open sheet, which keeps Tab, else all.
    QWidget* scope = Sheet::current(window);
    QHash<QWidget*, QRect> places;
    QHash<QWidget*, QPointer<QWidget>> alive;
    for (QWidget* widget : (scope ? scope : window)->findChildren<QWidget*>()) {
        if (isTabStop(widget, window)) {
            places.insert(widget, placeOf(widget, window));
            alive.insert(widget, widget);
        }
    }
    if (places.isEmpty())
        return {};
    const auto readsBefore = [&places](QWidget* one, QWidget* other) {
        const QRect a = places.value(one);
        const QRect b = places.value(other);
        return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
    };
    // The walk with real Tab presses, from the control that has the focus, until it comes back
    // to one it met: that round is the order (a sheet or a menu keeps Tab among its controls).
    std::vector<FocusStep> found;
    QWidget* at = window->focusWidget();
    if (!at || !places.contains(at)) {
        at = *std::min_element(places.keyBegin(), places.keyEnd(), readsBefore);
        at->setFocus(Qt::TabFocusReason);
    }
    QList<QWidget*> met{at};
    // Each step's two controls where they stand once Tab has made its move: a list scrolls the
    // control it reaches into view, so a row scrolled away is judged where the eye meets it.
    QHash<std::pair<QWidget*, QWidget*>, std::pair<QRect, QRect>> stepPlaces;
    for (int step = 0; step <= 2 * int(places.size()) + 2; ++step) {
        // A date's or a time's parts take Tab in turn before it leaves them.
        QWidget* next = at;
        for (int part = 0; part < 8 && next == at; ++part) {
            QTest::keyClick(at, Qt::Key_Tab);
            next = window->focusWidget();
        }
        if (!next)
            return found;
        if (next == at) {
            if (places.size() > 1)
                found.push_back(
                    {QStringLiteral("Tab keeps to %1").arg(describe(at, window)), false});
            return found;
        }
        if (alive.value(at) && alive.value(next))
            stepPlaces.insert({at, next}, {placeOf(at, window), placeOf(next, window)});
        if (met.contains(next)) {
            met = met.mid(met.indexOf(next));
            break;
        }
        met.append(next);
        at = next;
    }
    QList<QWidget*> round;
    for (QWidget* each : std::as_const(met)) {
        if (places.contains(each))
            round.append(each);
    }
    if (round.isEmpty())
        return found;
    // Tab goes from the last control back to the first once a round: the wrap-around, into the
    // control where the eye starts, the left one of the top line. The round starts there.
    auto first = std::min_element(round.begin(), round.end(), readsBefore);
    const QRect top = places.value(*first);
    for (auto each = round.begin(); each != round.end(); ++each) {
        const QRect place = places.value(*each);
        const int shared = qMin(place.bottom(), top.bottom()) - qMax(place.top(), top.top());
        if (shared > qMin(place.height(), top.height()) / 2 &&
            place.left() < places.value(*first).left())
            first = each;
    }
    std::rotate(round.begin(), first, round.end());
    // Controls the walk took away (a list that makes only the rows it shows) are left out.
    QSet<QWidget*> gone;
    for (auto widget = alive.cbegin(); widget != alive.cend(); ++widget) {
        if (!widget.value())
            gone.insert(widget.key());
    }
    for (qsizetype i = 1; i < round.size(); ++i) {
        // Into a control's own content (a scroll area's), which it may have scrolled away.
        if (gone.contains(round[i - 1]) || gone.contains(round[i]) ||
            round[i - 1]->isAncestorOf(round[i]))
            continue;
        const auto walked = stepPlaces.constFind({round[i - 1], round[i]});
        const QRect before =
            walked != stepPlaces.cend() ? walked->first : places.value(round[i - 1]);
        const QRect after = walked != stepPlaces.cend() ? walked->second : places.value(round[i]);
        const bool sameColumn = after.left() < before.right() && before.left() < after.right();
        const int shared = qMin(before.bottom(), after.bottom()) - qMax(before.top(), after.top());
        const bool sameLine = shared > qMin(before.height(), after.height()) / 2;
        if (sameColumn && after.bottom() < before.top())
            found.push_back({QStringLiteral("Tab goes up from %1 to %2")
                                 .arg(describe(round[i - 1], window), describe(round[i], window)),
                             true});
        else if (sameLine && after.right() < before.left())
            found.push_back({QStringLiteral("Tab goes back along the line from %1 to %2")
                                 .arg(describe(round[i - 1], window), describe(round[i], window)),
                             false});
    }
    return found;
}

QString withoutCounts(const QString& fault) {
    static const QRegularExpression counts(QStringLiteral("( \\([^()]*\\))+$"));
    return QString(fault).remove(counts);
}

const std::vector<KnownFault>& knownNamingFaults() {
    // Faults of other folders' controls, left to their owners for now: one line per screen and
    // control. The check fails once one is gone, so that the list is emptied as they are mended.
    static const std::vector<KnownFault> faults{};
    return faults;
}

} // namespace kestrin::gallery
