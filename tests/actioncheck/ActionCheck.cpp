// Where the keyboard is after every action, as someone who works with the keys meets it. For each
// demo account: the real window (AppWindow with its RootView) on a stand-in of its own, signed in
// with the keys; every section the menu offers opened with the keys (the keyboard then in the
// section, in the region the choice brought to the top where it has one); in each section every
// action Tab reaches carried out with Space, any sheet it opens confirmed with the keys; once the
// store and the screens' loads are at rest, the keyboard must be on a shown, enabled control of the
// same section (of the sheet, while one stays open): never on nothing, the language picker or
// another part of the window. Signing in and out are actions too: after a refused sign-in the
// keyboard stays in the form, after a sign-in it is in the workspace, and after a sign-out (from
// the account screen and from the menu) it is on the sign-in form's first field.
//
// The place of the keyboard is the kit keeper's: the item the control stands in (the key its list
// gave the row with setFocusItem) and the control's role in it (its way down from the item by
// object names). Every line prints them. With the keyboard on the middle row of each keyed list
// of a section in turn (before the section's actions, which may take rows away) and of a sheet of
// actions (once per kind of sheet, when it opens), the window comes back (its refresh on
// activation) with an identical, a newer and a smaller workspace: after an identical or a newer one
// (which renames that row's item and adds one before it) the keyboard must be on the same item's
// same control, after a smaller one (which no longer holds it) on the same control of the next item
// still standing that has it, else of the one before (else on a control of the next item, or the
// one before). A keyed list is a list of the keeper's items, or a kind of control whose object
// names hold items' ids; a row whose object name holds an item's id but which stands in no item of
// the keeper fails: its list does not name its items.
//
// Changes, as users meet them while the service works and after it answered. A write is any
// request that changes what the service keeps (Writes.h). Every action is carried out so that
// the first write it sends is answered 500 and not stored ("failed once"): the keyboard must then
// be on the control that sent it (the form's save button; the action itself after a confirmation,
// which closes as it confirms), every character typed into the form kept, and Space must send it
// again (one more request of the same change, which is stored; a confirmation that Space brings
// back is confirmed). An action that wrote is then carried out twice more, on the middle item of
// its kind again:
// - "held": its write is held back by the stand-in; meanwhile Space, Tab, Shift+Tab and a letter
//   ("i", which would choose Italian on the language picker) are pressed. Throughout, the keyboard
//   must stay in the action's section (in the sheet, which stays open, when the write came from
//   one); no second request may reach the service and the language must not change. The held
//   answer is then a 500, so that the item stays for the next variant.
// - "stored, refresh failed": its write is stored, and the load after it (the workspace, or the
//   written resource) is answered 503 once: the editor must close and the service must have got
//   that change once. The window then comes back (a refresh) before the run goes on.
// An action that sends no change, or whose kind is gone when a variant would carry it out again,
// has the variants skipped with a printed reason.
//
// What counts as an action: an enabled button of any kind (buttons, links, toggles, segments,
// disclosures, names) that Tab reaches inside the section. Controls repeated for the items of a
// list are one action: their object names differ only by an item's id (or by numbers). It is
// carried out once, on the middle item, so that an item that goes has neighbours on both sides. A
// screen that several sections of the menu show (the team dashboard under "Overview",
// "Categories" and "Athletes", which only choose its tab) has its actions carried out under the
// first; the others are opened and brought back. Actions that leave the window or end the account
// are skipped (`skips`, each with its reason). The order of the actions is in explore().
//
// Sheets: a confirmation is confirmed; an editor (FormSheet) is edited (its first text field
// changed, its empty ones filled while it cannot be saved) and saved with its save button, and
// closed with Escape when it still cannot be saved or the save failed; a sheet that asks for the
// password (changing it, exporting, deleting the account) is closed with Escape: its action works
// on the account's credentials or writes a file through a window of its own. Any other sheet
// (details, the join requests) has its keyed lists checked as a section's are (first, while it
// holds every row), its own actions carried out as a section's are, the keyboard checked inside
// the sheet while it stays open, and is then closed with Escape.
//
// Every check prints one line: the account, the section, the action (by its accessible name and
// kind), the variant and where the keyboard went (the control, its part of the window, its item's
// key and role). The test fails with every failed line at the end. Every run is the same: a
// stand-in of its own per row, one fixed time, one QHash order, no wall-clock waits (the run waits
// until the store, the client's requests and the thread pool are at rest, or until a write
// reached the stand-in), and the window's own periodic refresh held off.

#include "AppHost.h"
#include "HeldReply.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "WindowKeys.h"
#include "Writes.h"
#include "design/Field.h"
#include "design/FocusKeeping.h"
#include "design/FocusOrder.h"
#include "design/FormSheet.h"
#include "design/LiquidButton.h"
#include "design/PasswordSheet.h"
#include "design/Sheet.h"
#include "design/WebPage.h"
#include "frontdoor/LoginView.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Clock.h"
#include "shell/LanguageControl.h"
#include "shell/RootView.h"
#include "shell/WorkspaceContent.h"
#include "shell/WorkspaceHeader.h"
#include "shell/WorkspaceMenu.h"
#include "shell/WorkspaceMenuLayer.h"
#include "shell/WorkspaceSections.h"
#include "shell/WorkspaceView.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMutex>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <optional>

using namespace kestrin;
using namespace Qt::StringLiterals;
using test::activate;

namespace {

// The time the stand-in's data is made for (the gallery's).
const QDateTime checkNow(QDate(2026, 12, 14), QTime(10, 0));

// The coach of the team of forty and that team's own account (README's demo accounts).
const test::DemoAccount teamCoach{u"stefano.zardini@tarvisio.test"_s, u"snowline-team-coach"_s,
                                  u"u-tcoach1"_s};
const test::DemoAccount teamAccount{u"team@tarvisio.test"_s, u"snowline-team-leader"_s,
                                    u"u-tleader"_s};

// Enough presses for a round of the largest window (the team of forty's dashboard).
constexpr int tabLimit = 600;
// Actions of one section or sheet: a bound that turns a screen that keeps making new actions
// into a failure rather than a run without end.
constexpr int actionLimit = 250;

// Actions that are not carried out, by kind (see kindOf), with the reason.
struct Skip {
    QString kind;
    QString reason;
};
const QList<Skip>& skips() {
    static const QList<Skip> list{
        {u"account-profile"_s, u"opens the profile page on the website"_s},
        {u"account-privacy"_s, u"opens the privacy page on the website"_s},
        {u"account-delete"_s, u"deletes the account for good"_s},
        {u"federation-profile-link"_s, u"opens the athlete's page on the federation's website"_s},
        {u"federation-official-result"_s, u"opens the race's official result on the website"_s},
        {u"race-placing-official-result"_s, u"opens the race's official result on the website"_s},
        {u"points-official-result"_s, u"opens the race's official result on the website"_s},
        {u"race-official-link"_s, u"opens the race's official result on the website"_s},
        {u"athlete-note-video-#"_s, u"opens a session's video on the website"_s},
        {u"schedule-video"_s, u"opens a coach note's video on the website"_s},
        {u"calendar-event-export"_s, u"writes the event to a file chosen in the desktop's file "
                                     u"dialog and opens it in the desktop's calendar"_s},
        {u"import-choose"_s, u"reads a file chosen in the desktop's file dialog"_s},
        {u"account-logout"_s, u"signs out: carried out last, as a sign-out check"_s},
        {u"account-forget"_s, u"signs out and forgets the session: carried out last, as a "
                              u"sign-out check"_s},
    };
    return list;
}

const Skip* skipFor(const QString& kind) {
    for (const Skip& skip : skips()) {
        if (skip.kind == kind)
            return &skip;
    }
    return nullptr;
}

// How the stand-in answers the next workspace loads. `smallerWithKeys` is a smaller one that
// lands with Space already pressed (bringBackOn()).
enum class Answer { plain, identical, newer, smaller, smallerWithKeys };

QString answerName(Answer answer) {
    switch (answer) {
    case Answer::plain:
        return u"plain"_s;
    case Answer::identical:
        return u"an identical"_s;
    case Answer::newer:
        return u"a newer"_s;
    case Answer::smaller:
        return u"a smaller"_s;
    case Answer::smallerWithKeys:
        return u"a smaller"_s;
    }
    return {};
}

// Whether the answer leaves out the item the keyboard stood on.
bool removes(Answer answer) {
    return answer == Answer::smaller || answer == Answer::smallerWithKeys;
}

bool isIdKey(const QString& key) {
    return key == u"id"_s || key.endsWith(u"_id"_s) || key.endsWith(u"Id"_s);
}

// Every id the answers name: the items whose ids make up the object names of repeated controls.
void collectIds(const QJsonValue& value, QSet<QString>& ids) {
    if (value.isArray()) {
        for (const auto& each : value.toArray())
            collectIds(each, ids);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (isIdKey(it.key()) && it->isString() && it->toString().size() > 1)
                ids.insert(it->toString());
            collectIds(*it, ids);
        }
    }
}

bool isItem(const QJsonValue& value, const QString& id) {
    const QJsonObject object = value.toObject();
    return object.value("id").toString() == id || object.value("user_id").toString() == id;
}

bool hasItemId(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    return object.value("id").isString() || object.value("user_id").isString();
}

QJsonObject renamed(QJsonObject item, const QString& mark) {
    for (const char* key : {"name", "title"}) {
        if (item.value(key).isString())
            item.insert(key, item.value(key).toString() + mark);
    }
    return item;
}

// One more item beside `item`: a copy under a new id and name.
QJsonObject copied(QJsonObject item) {
    for (const char* key : {"id", "user_id"}) {
        if (item.value(key).isString())
            item.insert(key, item.value(key).toString() + u"-newer"_s);
    }
    return renamed(item, u" (new)"_s);
}

// One list of the workspace reshaped: a newer one holds one more item before `item` and `item`
// renamed, a smaller one is without `item`. Without an item (the keyboard is on no list's row)
// the middle item takes its place. The signed-in user's own profile stays as it is.
QJsonArray reshape(const QJsonArray& list, Answer answer, const QString& item,
                   const QString& self) {
    if (list.isEmpty() || !std::all_of(list.begin(), list.end(), hasItemId))
        return list;
    qsizetype target = item.isEmpty() ? list.size() / 2 : -1;
    for (qsizetype i = 0; i < list.size() && !item.isEmpty(); ++i) {
        if (isItem(list.at(i), item))
            target = i;
    }
    if (target < 0 || isItem(list.at(target), self))
        return list;
    QJsonArray result;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i != target) {
            result.append(list.at(i));
        } else if (answer == Answer::newer) {
            result.append(copied(list.at(i).toObject()));
            result.append(renamed(list.at(i).toObject(), u" (renamed)"_s));
        }
    }
    return result;
}

// The workspace's lists reshaped: the ones at its top (members, sessions, notes, requests) and
// each athlete's recordings.
QJsonObject reshape(QJsonObject workspace, Answer answer, const QString& item) {
    const QString self = workspace.value("userId").toString();
    for (auto it = workspace.begin(); it != workspace.end(); ++it) {
        if (it->isArray()) {
            *it = reshape(it->toArray(), answer, item, self);
        } else if (it.key() == u"recordings"_s) {
            QJsonObject byAthlete = it->toObject();
            for (auto list = byAthlete.begin(); list != byAthlete.end(); ++list)
                *list = reshape(list->toArray(), answer, item, self);
            *it = byAthlete;
        }
    }
    return workspace;
}

// What the stand-in answers, shared with its threads: the next workspace loads as `set` asks, and
// every id the answers name.
class Answers {
public:
    std::atomic<int> workspaceLoads = 0;

    QSet<QString> knownIds() {
        QMutexLocker locked(&lock);
        return ids;
    }
    void set(Answer next, const QString& about) {
        QMutexLocker locked(&lock);
        answer = next;
        item = about;
    }

    // Passes on one of the demo's answers: a workspace as `set` asks, its ids read.
    std::optional<test::Reply> note(std::optional<test::Reply> reply, bool workspace) {
        if (!reply || reply->status != 200 || !reply->body.startsWith('{'))
            return reply;
        QMutexLocker locked(&lock);
        if (workspace) {
            // Each load would carry the time it was made: an identical answer is the same bytes.
            static const QByteArray key = "\"syncedAt\":\"";
            static const QByteArray fixed = "2026-12-14T09:00:00.000Z";
            if (const qsizetype at = reply->body.indexOf(key); at >= 0) {
                const qsizetype from = at + key.size();
                const qsizetype end = reply->body.indexOf('"', from);
                if (end > from)
                    reply->body.replace(from, end - from, fixed);
            }
            if (answer == Answer::newer || removes(answer)) {
                const QJsonObject body = QJsonDocument::fromJson(reply->body).object();
                reply->body =
                    QJsonDocument(reshape(body, answer, item)).toJson(QJsonDocument::Compact);
            }
        }
        // Answers repeat (every refresh, every athlete's page): each is read for its ids once. The
        // ids of a reshaped workspace name no control the run looks for.
        if (const size_t hash = qHash(reply->body);
            (answer == Answer::plain || answer == Answer::identical) && !read.contains(hash)) {
            read.insert(hash);
            collectIds(QJsonDocument::fromJson(reply->body).object(), ids);
        }
        return reply;
    }

private:
    QMutex lock;
    QSet<QString> ids;
    Answer answer = Answer::plain;
    QString item;
    QSet<size_t> read; // the answers read for their ids
};

// The kind of an action: its object name with each item's id in it replaced by "*" and numbers
// by "#" (a control without an object name is named by its class and accessible name). Also
// gives the last item's id the name holds, if any.
QString kindOf(const QWidget* control, const QSet<QString>& ids, QString* item = nullptr) {
    QString name = control->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(control->metaObject()->className()) + u':' +
               control->accessibleName();
    // From the left, the longest id that starts and ends at a "-" or an end of the name.
    for (qsizetype from = 0; from < name.size(); ++from) {
        if (from > 0 && name.at(from - 1) != u'-')
            continue;
        for (qsizetype to = name.size(); to > from; --to) {
            if (to < name.size() && name.at(to) != u'-')
                continue;
            const QString part = name.mid(from, to - from);
            if (!ids.contains(part))
                continue;
            if (item)
                *item = part;
            name.replace(from, to - from, u"*"_s);
            break;
        }
    }
    static const QRegularExpression digits(u"\\d+"_s);
    return name.replace(digits, u"#"_s);
}

// The nearest item of a list around `widget` (itself included), below its window.
QWidget* itemOf(QWidget* widget) {
    for (QWidget* up = widget; up && !up->isWindow(); up = up->parentWidget()) {
        if (focusItemKey(up))
            return up;
    }
    return nullptr;
}

QString itemKey(const QWidget* item) {
    return focusItemKey(item).value_or(QString());
}

// A step of a role as the keeper names it: its object name (its class name without one), the
// item's key where it stands as a word of the name read as "*".
QString stepName(const QObject* step, const QString& key) {
    QString name = step->objectName();
    if (name.isEmpty())
        return QString::fromLatin1(step->metaObject()->className());
    const auto wordAt = [&name](qsizetype at) {
        return at >= 0 && at < name.size() && name.at(at).isLetterOrNumber();
    };
    for (qsizetype at = key.isEmpty() ? -1 : name.indexOf(key); at >= 0;
         at = name.indexOf(key, at + 1)) {
        if (!wordAt(at - 1) && !wordAt(at + key.size()))
            name.replace(at, key.size(), u"*"_s);
    }
    return name;
}

// The control's way down from its item: each step's name, with its index among the siblings of
// that name when it is not the first.
QString roleIn(const QWidget* item, const QWidget* control, const QString& key) {
    QStringList steps;
    for (const QWidget* step = control; step && step != item; step = step->parentWidget()) {
        const QString name = stepName(step, key);
        int index = 0;
        for (const QObject* sibling : step->parentWidget()->children()) {
            if (sibling == step)
                break;
            if (sibling->isWidgetType() && stepName(sibling, key) == name)
                ++index;
        }
        steps.prepend(index > 0 ? name + u'#' + QString::number(index) : name);
    }
    return steps.isEmpty() ? u"(the item)"_s : steps.join(u'/');
}

// The items of `list` that show, in the order they show (top to bottom, then along the line).
QList<QWidget*> itemsOf(const QWidget* list) {
    QList<QWidget*> items;
    for (QObject* child : list->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && focusItemKey(widget) && !widget->isWindow() && widget->isVisibleTo(list) &&
            test::isLive(widget))
            items.append(widget);
    }
    std::stable_sort(items.begin(), items.end(), [](const QWidget* a, const QWidget* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    return items;
}

// Where the keyboard stands, as the keeper knows it: the item (its key) and the control's role
// in it, and the kind of the control (the item's id in its object name, if any). A list's items
// are noted in the order they showed, so that the one after or before an item that went is known.
struct Place {
    QString kind;
    QString id;
    bool inItem = false;
    QString key;
    QString role;
    QString list;         // the list's name (its object name, else its class)
    QStringList order;    // the keys of the list's items as they showed
    bool commits = false; // the control commits at once (markCommitsAtOnce)

    bool operator==(const Place& other) const {
        return kind == other.kind && id == other.id && inItem == other.inItem && key == other.key &&
               role == other.role;
    }
    QString text() const { return inItem ? u"item "_s + key + u", role "_s + role : u"no item"_s; }
};

Place placeOf(QWidget* control, const QSet<QString>& ids) {
    Place place;
    if (!control)
        return place;
    place.kind = kindOf(control, ids, &place.id);
    place.commits = commitsAtOnce(control);
    if (QWidget* item = itemOf(control)) {
        place.inItem = true;
        place.key = itemKey(item);
        place.role = roleIn(item, control, place.key);
        if (QWidget* list = item->parentWidget()) {
            place.list = stepName(list, {});
            for (const QWidget* each : itemsOf(list))
                place.order.append(itemKey(each));
        }
    }
    return place;
}

// The item `key` of a list of that name, shown inside `root`; with a `role`, only when a control
// of that role stands in it, shown; with `harmless`, only when a control that commits nothing at
// once stands in it.
bool showsItem(QWidget* root, const QString& list, const QString& key, const QString& role = {},
               bool harmless = false) {
    const auto all = root->findChildren<QWidget*>();
    return std::any_of(all.cbegin(), all.cend(), [&](QWidget* each) {
        if (focusItemKey(each) != key || !each->parentWidget() ||
            stepName(each->parentWidget(), {}) != list || !each->isVisibleTo(root) ||
            !test::isLive(each))
            return false;
        if (role.isEmpty() && !harmless)
            return true;
        const auto controls = each->findChildren<QWidget*>();
        return std::any_of(controls.cbegin(), controls.cend(), [&](const QWidget* control) {
            return control->isVisibleTo(root) && takesTabFocus(control) &&
                   (role.isEmpty() || roleIn(each, control, key) == role) &&
                   (!harmless || (control->isEnabled() && !commitsAtOnce(control)));
        });
    });
}

// The text typed into a form: every text input of `part`, in the order of the widget tree.
QStringList textsOf(const QWidget* part) {
    QStringList texts;
    if (!part)
        return texts;
    for (const QWidget* input : part->findChildren<QWidget*>()) {
        if (const auto* line = qobject_cast<const QLineEdit*>(input))
            texts.append(line->text());
        else if (const auto* area = qobject_cast<const QPlainTextEdit*>(input))
            texts.append(area->toPlainText());
    }
    return texts;
}

// Addresses handed to the desktop past the kit's opener (which the run replaces while an action
// is carried out): recorded, never opened.
QList<QUrl>& desktopAddresses() {
    static QList<QUrl> addresses;
    return addresses;
}

class AddressCatcher : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void open(const QUrl& url) { desktopAddresses().append(url); }
};

// A dialog window of its own (a file dialog) would wait for an answer the run never gives: each
// one shown is noted and rejected at once.
class DialogCatcher : public QObject {
public:
    explicit DialogCatcher(QStringList* shown) : shown(shown) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) {
                shown->append(dialog->windowTitle());
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    QStringList* shown;
};

// How a form is edited: its first text field changed (a text typed into it when it is empty, else
// a word added at its end), so that the save changes something; or every empty text field given a
// text, so that a form that asks for them can be saved.
enum class Edit { first, empty };

// Which controls of a part a round counts: the actions (enabled buttons of any kind), or every
// control Tab stops on.
enum class Controls { actions, all };

bool counts(const QWidget* control, const QWidget* scope, Controls which) {
    return scope && control && scope->isAncestorOf(control) && takesTabFocusNow(control) &&
           (which == Controls::all || qobject_cast<const QAbstractButton*>(control));
}

// A control met on a round of Tab presses. Rounds note what they met rather than the widgets: a
// list that builds its rows near the visible part (the race list) makes and retires them while
// Tab goes along it.
struct Stop {
    QString kind;
    QString name;          // its accessible name
    QString item;          // the item's id in its object name, if any
    QString list;          // the way down to the list of the keeper's item it stands in, if any
    bool switches = false; // a button that stays down (a tab, a toggle, a disclosure)
    int position = 0;      // the presses from the round's start
};

// A control to go to: the `ordinal`-th (from 0) of the `count` controls of its kind that Tab meets;
// `backwards`: nearer to the round's end, so reached with Shift+Tab.
struct Target {
    QString kind;
    int ordinal = 0;
    QString name;
    QString item;
    int count = 1;
    bool backwards = false;
};

// The kinds of `stops` in the order Tab meets them, each with its controls.
struct Kinds {
    QStringList order;
    QHash<QString, QList<Stop>> stops;
    int length = 0; // the presses of the whole round

    explicit Kinds(const QList<Stop>& met, int length) : length(length) {
        for (const Stop& stop : met) {
            if (!stops.contains(stop.kind))
                order.append(stop.kind);
            stops[stop.kind].append(stop);
        }
    }
    // The middle control of a kind: where an item that goes has neighbours on both sides.
    Target middle(const QString& kind) const {
        const auto& all = stops[kind];
        const int ordinal = int(all.size() / 2);
        const Stop& stop = all.at(ordinal);
        return {kind, ordinal, stop.name, stop.item, int(all.size()), 2 * stop.position > length};
    }
    // The keyed lists met, each by the kind of control it has most of (the first met of those),
    // in the order met. A list is the one of the keeper's items where a kind's first control
    // stands, else a kind whose names hold an item's id is a list of its own (whose rows the
    // keeper does not know).
    QStringList keyedLists() const {
        QStringList lists;
        QHash<QString, QString> chosen;
        for (const QString& kind : order) {
            const auto& all = stops[kind];
            const bool named = std::any_of(all.cbegin(), all.cend(),
                                           [](const Stop& stop) { return !stop.item.isEmpty(); });
            const QString list = !all.constFirst().list.isEmpty() ? all.constFirst().list
                                 : named                          ? u"kind:"_s + kind
                                                                  : QString();
            if (list.isEmpty())
                continue;
            if (!chosen.contains(list))
                lists.append(list);
            else if (stops[chosen[list]].size() >= all.size())
                continue;
            chosen.insert(list, kind);
        }
        QStringList kinds;
        for (const QString& list : std::as_const(lists))
            kinds.append(chosen[list]);
        return kinds;
    }
};

// One account's run: the stand-in, the window, and what the checks found.
// How an action is carried out (see the top of the file): the first time with its first write
// failing once, and, when it wrote, twice more with its write held and with the refresh after it
// failing.
enum class Variant { first, held, refreshFailed };

// The carry-out of one action under way: what the key presses that may write need to know.
struct Acting {
    Variant variant = Variant::first;
    QString where;
    QString action;
    Place opener;       // the action's own control
    bool spent = false; // the variant was applied to a write already
    bool wrote = false;
};

class Run {
public:
    Run(const QString& account, const test::DemoAccount& login) : account(account), login(login) {
        fixture.service.onRequest("GET", "/api/workspace",
                                  [this, load = loads.handler()](const test::RecordedRequest& r) {
                                      if (!r.target.contains("historyCursor"))
                                          ++answers.workspaceLoads;
                                      return load(r);
                                  });
        fixture.service.setFallback(
            [write = writes.handler(), load = loads.handler()](const test::RecordedRequest& r) {
                return test::isWrite(r) ? write(r) : load(r);
            });
        host = std::make_unique<test::AppHost>(fixture);
        // The run draws nothing: where the keyboard is does not depend on the pixels, and drawing
        // the window after each of a few thousand key presses would be most of the run's time.
        host->window.setUpdatesEnabled(false);
        other.resize(200, 200);
    }

    ~Run() {
        letWritesPass();
        host.reset();
    }

    QWidget& hostWindow() { return host->window; }

    const QString account;
    const test::DemoAccount login;
    QStringList failures;
    QStringList skipped;
    int checks = 0;

    void signInByKeys(bool refusedFirst);
    // The account no longer leads its team (as the website would change it): a team account
    // that does not lead a team sees the requests to join in its team section.
    void stopLeading() {
        fixture.demo.editElsewhere([email = login.email.toLower()](test::DemoState& state) {
            const QString id = state.accounts.value(email).userId;
            QJsonObject profile = state.profiles.value(id);
            profile.insert(u"role"_s, u"member"_s);
            state.profiles.insert(id, profile);
        });
    }
    // Two more of the team's people ask to join it: the join requests the leader decides are a
    // list with neighbours on both sides of its middle request.
    bool moreRequests() {
        return test::askToJoin(fixture, {test::athlete, test::coach}, u"team-valbruna"_s);
    }
    void exploreSections(int first, int count);
    void signOutChecks();

private:
    Answers answers;
    // What the stand-in does with the client's writes and the loads after them, shared with the
    // stand-in's threads: the demo answers them until a carry-out fails, holds or lets go of one
    // (pressToAct). Declared before the stand-in, so that they outlive the stand-in's threads.
    test::HeldReply writes{[this](const test::RecordedRequest& r) { return written(r); }, 0};
    test::HeldReply loads{[this](const test::RecordedRequest& r) {
                              return answers.note(fixture.demo.handle(r),
                                                  r.method == "GET" && r.path == "/api/workspace");
                          },
                          0};
    // The load after the next write fails once, when the write was stored.
    std::atomic<bool> failLoadAfterWrite = false;
    // The loads failed before the carry-out under way.
    qsizetype loadsFailedBefore = 0;
    // The workspace in one page: a load of the team of forty is one answer.
    test::StoreFixture fixture{100000};
    std::unique_ptr<test::AppHost> host;
    QWidget other;
    // The kinds carried out, per screen: a screen shown for several sections does each once.
    QHash<WorkspaceScreen, QSet<QString>> done;
    // The kinds carried out in the sheet of each action, and how often the action opened it again.
    QHash<QString, QSet<QString>> sheetKinds;
    QHash<QString, int> reopened;
    // The kinds of action whose sheet had its keyed lists checked.
    QSet<QString> sheetsBroughtBack;
    static constexpr int reopenLimit = 6;
    // Dialog windows shown while an action was carried out (each rejected at once).
    QStringList dialogs;
    DialogCatcher catcher{&dialogs};
    QString section;
    // The variant the lines of the checks name, and the carry-out under way.
    QString variant = u"plain"_s;
    Acting* acting = nullptr;

    AppStore* store() const { return fixture.store.get(); }
    QWidget* window() const { return &host->window; }
    WorkspaceView* workspaceView() { return host->screen<WorkspaceView>(); }
    LoginView* loginView() { return host->screen<LoginView>(); }
    QWidget* sectionScreen() {
        WorkspaceView* view = workspaceView();
        return view ? view->content()->screen() : nullptr;
    }
    QWidget* top() { return workspaceView()->header()->accountButton(); }

    static QWidget* focused() { return QApplication::focusWidget(); }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = focused();
        QTest::keyClick(target ? target : window(), Qt::Key(key), modifiers);
    }
    void typeText(const QString& text) {
        QWidget* target = focused();
        QTest::keyClicks(target ? target : window(), text);
    }
    bool tabOnTo(const QWidget* target) {
        for (int i = 0; i < tabLimit && focused() != target; ++i)
            press(Qt::Key_Tab);
        return focused() == target;
    }

    Kinds round(QWidget* start, QWidget* scope, Controls which);
    bool tabTo(QWidget* start, QWidget* scope, Controls which, const Target& target);

    bool quiet() const;
    void settle();

    QString partOf(QWidget* widget);
    QString describe(QWidget* widget);
    void record(bool ok, const QString& where, const QString& action, const QString& expected,
                const QString& seen = {});
    Place placeHere() { return placeOf(focused(), answers.knownIds()); }
    void checkPlace(const Place& expected, const QString& where, const QString& action,
                    const QString& what);
    void checkIdentity(const Place& before, Answer answer, const QString& where,
                       const QString& action);
    bool checkIn(QWidget* scope, const QString& where, const QString& action,
                 const QString& expected);
    void checkAfter(const QString& where, const QString& action, const Place* own = nullptr);
    void checkChosenPlace(const QString& where, const QString& action);
    static bool hasTabStop(QWidget* part);

    void quietPeriodicRefresh();
    void openSection(const QString& title);
    QStringList explore(const QString& where, const std::function<QWidget*()>& scope,
                        const std::function<QWidget*()>& start, QSet<QString>& kinds, int depth);
    void carryOut(const QString& where, const std::function<QWidget*()>& scope,
                  const std::function<QWidget*()>& start, const Target& target, int depth,
                  const QString& why = {}, Variant way = Variant::first);
    void carryOutVariants(const QString& where, const std::function<QWidget*()>& scope,
                          const std::function<QWidget*()>& start, const Target& target, int depth,
                          const QString& why);
    int writesSince(qsizetype from, const QByteArray& signature = {}) const;
    bool awaitWrite(qsizetype from);
    void calmWhileHeld();
    std::optional<test::Reply> written(const test::RecordedRequest& request);
    void letWritesPass();
    void pressToAct();
    void afterFailure(const Place& sender, Sheet* sheet, FormSheet* form,
                      const std::optional<QStringList>& typed, const test::RecordedRequest& write);
    void whileHeld();
    void afterFailedRefresh(Sheet* sheet, FormSheet* form, bool inForm,
                            const test::RecordedRequest& write, qsizetype from);
    void closeMenu();
    void comeBack();
    void comeBackWithKeysPressed(const QString& where, const QString& action, const Place& before);
    QStringList handleSheets(const QString& where, int depth, const QString& opener);
    void saveForm(Sheet* sheet, FormSheet* form, const QString& inside, int depth);
    void closeWithEscape(Sheet* sheet, const QString& where);
    void editTexts(Sheet* sheet, Edit how);
    void bringBack(const QString& where, const std::function<QWidget*()>& scope,
                   const std::function<QWidget*()>& start, QSet<QString>& lists);
    void bringBackOn(const QString& where, const std::function<QWidget*()>& scope,
                     const std::function<QWidget*()>& start, const QString& kind);
    void closeStraySheet(const QString& where, const QString& after, const Sheet* open = nullptr);
    void expectSignedOut(const QString& action);
    void signOutFromMenu();
};

// The controls of `scope` that a round of Tab presses from `start` meets, until it comes back.
Kinds Run::round(QWidget* start, QWidget* scope, Controls which) {
    const QSet<QString> ids = answers.knownIds();
    start->setFocus(Qt::TabFocusReason);
    QList<Stop> stops;
    for (int i = 0; i < tabLimit; ++i) {
        QWidget* at = focused();
        if (!at || (i > 0 && at == start))
            return Kinds(stops, i);
        if (counts(at, scope, which)) {
            Stop stop;
            stop.kind = kindOf(at, ids, &stop.item);
            stop.name = at->accessibleName();
            const auto* button = qobject_cast<const QAbstractButton*>(at);
            stop.switches = button && button->isCheckable();
            stop.position = i;
            // (Read for the rounds that look for lists only: the others go through every action.)
            if (QWidget* item = itemOf(at);
                which == Controls::all && item && item != scope && scope->isAncestorOf(item))
                stop.list = roleIn(scope, item->parentWidget(), {});
            stops.append(stop);
        }
        press(Qt::Key_Tab);
    }
    record(false, section, u"a round of Tab"_s,
           u"the round's start again within "_s + QString::number(tabLimit) + u" presses"_s);
    return Kinds(stops, tabLimit);
}

// Presses Tab (Shift+Tab for a target nearer the round's end) from `start` until the keyboard is
// on the target.
bool Run::tabTo(QWidget* start, QWidget* scope, Controls which, const Target& target) {
    const QSet<QString> ids = answers.knownIds();
    const int wanted = target.backwards ? target.count - 1 - target.ordinal : target.ordinal;
    start->setFocus(Qt::TabFocusReason);
    int seen = 0;
    for (int i = 0; i < tabLimit; ++i) {
        QWidget* at = focused();
        if (!at || (i > 0 && at == start))
            return false;
        if (counts(at, scope, which) && kindOf(at, ids) == target.kind && seen++ == wanted)
            return true;
        press(target.backwards ? Qt::Key_Backtab : Qt::Key_Tab);
    }
    return false;
}

bool Run::quiet() const {
    if (store()->busy() || store()->refreshing())
        return false;
    // The client's replies are children of its network access.
    for (const QNetworkReply* reply : fixture.api->findChildren<QNetworkReply*>()) {
        if (reply->isRunning())
            return false;
    }
    return QThreadPool::globalInstance()->activeThreadCount() == 0;
}

// Until the store and every load the screens started are at rest, and what their ends queued ran.
void Run::settle() {
    for (int calm = 0; calm < 2;) {
        // Deletions asked for with deleteLater() happen as the application's event loop would do
        // them (the test runs outside of one).
        if (!test::waitUntil([this] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return quiet();
            }))
            qFatal("watchdog: the window did not come to rest");
        // What the loads' ends queued (a timer of no length, a deferred deletion) runs first; a
        // step that waits on something else than the network (the session bus) ends meanwhile.
        test::flushEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::passTimers(10);
        calm = quiet() ? calm + 1 : 0;
    }
}

QString Run::partOf(QWidget* widget) {
    if (Sheet* sheet = Sheet::enclosing(widget))
        return u"the sheet \""_s + sheet->accessibleName() + u'"';
    if (qobject_cast<Sheet*>(widget))
        return u"the sheet \""_s + widget->accessibleName() + u"\" itself"_s;
    LanguageControl* picker = host->root()->languageControl();
    if (widget == picker || picker->isAncestorOf(widget))
        return u"the language picker"_s;
    if (WorkspaceView* view = workspaceView()) {
        if (view->header()->isAncestorOf(widget))
            return u"the header"_s;
        if (view->menuLayer()->isAncestorOf(widget))
            return u"the menu"_s;
        if (QWidget* screen = view->content()->screen(); screen && screen->isAncestorOf(widget))
            return u"the section "_s + store()->selection();
        if (view->isAncestorOf(widget) || widget == view)
            return u"the workspace window"_s;
    }
    if (LoginView* login = loginView(); login && (login->isAncestorOf(widget) || login == widget))
        return u"the sign-in screen"_s;
    return u"the window"_s;
}

QString Run::describe(QWidget* widget) {
    if (!widget)
        return u"nothing"_s;
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += u" '"_s + widget->objectName() + u'\'';
    if (!widget->accessibleName().isEmpty())
        text += u" \""_s + widget->accessibleName() + u'"';
    text += u" in "_s + partOf(widget);
    if (!test::isLive(widget))
        text += u" (retired)"_s;
    else if (!widget->isVisibleTo(widget->window()))
        text += u" (hidden)"_s;
    else if (!widget->isEnabled())
        text += u" (disabled)"_s;
    else if (!takesTabFocus(widget))
        text += u" (no Tab stop)"_s;
    return text + u" ["_s + placeOf(widget, answers.knownIds()).text() + u']';
}

// One line: the account, the section, the action, the variant and where the keyboard went; or,
// with `seen`, what the check saw instead.
void Run::record(bool ok, const QString& where, const QString& action, const QString& expected,
                 const QString& seen) {
    ++checks;
    const QString outcome = seen.isEmpty() ? (ok ? u"kept on "_s : u"the keyboard went to "_s) +
                                                 describe(focused()) +
                                                 (ok ? QString() : u", not to "_s + expected)
                                           : seen + (ok ? QString() : u", not "_s + expected);
    const QString line =
        account + u" / "_s + where + u" / "_s + action + u" / "_s + variant + u": "_s + outcome;
    if (ok) {
        qInfo("ok   %s", qPrintable(line));
    } else {
        qWarning("FAIL %s", qPrintable(line));
        failures.append(line);
    }
}

// The keyboard is on a shown, enabled control inside `scope`.
bool Run::checkIn(QWidget* scope, const QString& where, const QString& action,
                  const QString& expected) {
    QWidget* at = focused();
    const bool ok = scope && at && scope->isAncestorOf(at) && takesTabFocusNow(at) &&
                    test::isLive(at) && !Sheet::blocks(at);
    record(ok, where, action, expected);
    return ok;
}

// Whether a control that commits nothing at once is shown and enabled in `part`.
bool Run::hasTabStop(QWidget* part) {
    const auto controls = part->findChildren<QWidget*>();
    // A picker's closed list is a window of its own: not a control of the part.
    return std::any_of(controls.cbegin(), controls.cend(), [part](const QWidget* each) {
        return each->window() == part->window() && each->isVisibleTo(part->window()) &&
               takesTabFocusNow(each) && !Sheet::blocks(each) && !commitsAtOnce(each);
    });
}

// Where the program put the keyboard on its own (a section chosen in the menu, a sheet that
// opened): never on a control that commits at once, which the next Space would send.
void Run::checkChosenPlace(const QString& where, const QString& action) {
    if (QWidget* at = focused(); at && commitsAtOnce(at))
        record(false, where, action, u"a control that commits nothing at once"_s);
}

// After an action: inside the sheet still open over the window, else inside the section's screen.
// An action that opens another section (a "View history" that shows the training) counts in the
// section it opened. Never on a control that commits at once but `own`, the control the keyboard
// stood on (the action's own, the same item's same control).
void Run::checkAfter(const QString& where, const QString& action, const Place* own) {
    if (QWidget* at = focused(); at && commitsAtOnce(at)) {
        const Place now = placeHere();
        record(own && now == *own, where, action,
               u"a control that commits nothing for another item (not "_s + now.kind + u", "_s +
                   now.text() + u')');
    }
    if (Sheet* sheet = Sheet::current(window())) {
        checkIn(sheet, where, action,
                u"a control of the sheet \""_s + sheet->accessibleName() + u'"');
        return;
    }
    if (!store()->authenticated()) {
        record(false, where, action, u"a control of the section (it signed out)"_s);
        return;
    }
    const QString shown = store()->selection();
    QWidget* screen = sectionScreen();
    if (screen && !hasTabStop(screen)) {
        // The action left its section without an enabled control that commits nothing (the last
        // attendance confirmed, or only other sessions' to confirm): the keyboard goes to the
        // first control of the window around it.
        checkIn(workspaceView(), where, action + u" [the section has no harmless control left]"_s,
                u"a control of the workspace window"_s);
        return;
    }
    checkIn(screen, where, action + (shown == section ? QString() : u" [opens "_s + shown + u']'),
            u"a control of the section "_s + shown);
}

// The window's own refresh every 30 seconds would land at a moment the run does not choose: its
// wait is stretched past the run's end, and the run brings every refresh itself.
void Run::quietPeriodicRefresh() {
    int stretched = 0;
    for (QTimer* timer : workspaceView()->findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
        if (timer->isSingleShot() && timer->interval() == 30000) {
            timer->setInterval(INT_MAX);
            ++stretched;
        }
    }
    if (stretched != 1)
        qFatal("the workspace window's periodic refresh was not found");
}

// Types the e-mail and the password into the sign-in form and presses "Log in", all with the
// keys; with `refusedFirst`, a wrong password first, then the right one typed over it.
void Run::signInByKeys(bool refusedFirst) {
    if (!test::waitUntil([this] { return loginView() != nullptr; }))
        qFatal("no sign-in screen");
    settle();
    LoginView* form = loginView();
    QWidget* email = test::find<Field>(form, u"login-email"_s)->input();
    QWidget* password = test::find<Field>(form, u"login-password"_s)->input();
    QWidget* submit = test::find(form, u"login-submit"_s);
    QWidget* panel = test::find(form, u"login-form"_s);
    // (Where the keyboard is when the form appears is checked by the sign-out checks.)
    if (focused() != email)
        email->setFocus(Qt::TabFocusReason);
    typeText(login.email);
    tabOnTo(password);
    if (refusedFirst) {
        typeText(login.password + u"-wrong"_s);
        tabOnTo(submit);
        press(Qt::Key_Space);
        settle();
        if (store()->authenticated())
            qFatal("a wrong password was accepted");
        // (Where the keyboard went is checked; the run goes on from the password field.)
        if (!checkIn(panel, u"sign-in"_s, u"\"Log in\" with a wrong password"_s,
                     u"a control of the sign-in form"_s))
            password->setFocus(Qt::TabFocusReason);
        // The password again, typed over the one refused.
        tabOnTo(password);
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Backspace);
    }
    typeText(login.password);
    tabOnTo(submit);
    press(Qt::Key_Space);
    if (!test::waitUntil([this] { return workspaceView() != nullptr; }))
        qFatal("sign-in as %s failed: %s", qPrintable(login.email), qPrintable(store()->message()));
    quietPeriodicRefresh();
    settle();
    checkChosenPlace(u"sign-in"_s, u"\"Log in\""_s);
    checkIn(workspaceView(), u"sign-in"_s, u"\"Log in\""_s, u"a control of the workspace window"_s);
}

// Chooses a section in the menu, with the keys: Tab to "Menu", Space, Tab to the section's row,
// Space.
void Run::openSection(const QString& title) {
    WorkspaceView* view = workspaceView();
    if (!tabOnTo(view->header()->menuButton()))
        qFatal("Tab does not reach the menu button");
    press(Qt::Key_Space);
    settle();
    auto* menu = view->menuLayer()->findChild<WorkspaceMenu*>();
    if (!menu)
        qFatal("the menu did not open");
    QWidget* row = nullptr;
    for (QWidget* control : menu->controls()) {
        if (control->objectName() == title)
            row = control;
    }
    if (!row)
        qFatal("the menu offers no section %s", qPrintable(title));
    if (!tabOnTo(row))
        qFatal("Tab does not reach the menu's row %s", qPrintable(title));
    press(Qt::Key_Space);
    settle();
    if (store()->selection() != title)
        qFatal("the menu did not choose %s", qPrintable(title));
    section = title;
    checkChosenPlace(title, u"the section chosen in the menu"_s);
}

// The sections the menu offers from the `first`-th on, `count` of them (all with -1). A section
// whose screen an earlier section of the menu shows too (the team dashboard under "Categories" and
// "Athletes", which only choose its tab) is opened and brought back; its actions are carried out
// under the first.
void Run::exploreSections(int first, int count) {
    WorkspaceView* view = workspaceView();
    // The sections the menu offers, read from the menu while it is open.
    tabOnTo(view->header()->menuButton());
    press(Qt::Key_Space);
    settle();
    auto* menu = view->menuLayer()->findChild<WorkspaceMenu*>();
    if (!menu)
        qFatal("the menu did not open");
    const QStringList offered = menu->rowTitles();
    press(Qt::Key_Escape);
    settle();
    qInfo("%s: the menu offers %s", qPrintable(account), qPrintable(offered.join(u", "_s)));
    QSet<WorkspaceScreen> shown;
    for (int i = 0; i < offered.size(); ++i) {
        const WorkspaceScreen screen =
            WorkspaceSections::screenFor(offered.at(i), *store()->workspace())
                .value_or(WorkspaceScreen::none);
        const bool explored = shown.contains(screen);
        shown.insert(screen);
        if (i < first || (count >= 0 && i >= first + count))
            continue;
        openSection(offered.at(i));
        // The keyboard went into the section as the page did: into the region the choice
        // brought to the top, where it holds a control, else into the section's screen.
        QWidget* entered = sectionScreen();
        QString into = u"a control of the section "_s + offered.at(i);
        const QString region = WorkspaceSections::scrollTarget(offered.at(i));
        for (QWidget* candidate :
             entered ? entered->findChildren<QWidget*>(region) : QList<QWidget*>()) {
            if (candidate->isVisibleTo(candidate->window()) && hasTabStop(candidate)) {
                entered = candidate;
                into = u"a control of its region "_s + region;
                break;
            }
        }
        if (entered && hasTabStop(entered))
            checkIn(entered, offered.at(i), u"the section chosen in the menu"_s, into);
        else
            checkIn(workspaceView(), offered.at(i),
                    u"the section chosen in the menu [the section has no control]"_s,
                    u"a control of the workspace window"_s);
        // Its keyed lists first, while they hold every row (its actions may take rows away);
        // then those its actions showed (a disclosure opened).
        QSet<QString> lists;
        const auto screenOf = [this] {
            return sectionScreen();
        };
        const auto fromTop = [this] {
            return top();
        };
        bringBack(section, screenOf, fromTop, lists);
        if (!explored) {
            explore(section, screenOf, fromTop, done[screen], 0);
            if (store()->authenticated() && store()->selection() == section)
                bringBack(section, screenOf, fromTop, lists);
        }
    }
}

// Carries out every action of `scope` not carried out yet, one at a time, each found by a new
// round of Tab presses from `start` (what an action changed is seen by the next round). The order:
// first the actions in view that do not switch, what appeared last first (what an action just
// showed is gone through before the rest), then in Tab order; then an action met before but hidden
// since (a profile left for the board, a chart of another tab) is brought back by the action after
// which it last appeared, carried out again (each such pair until it once fails to bring it
// back), and what it brought back comes next; then the switches in view (tabs, toggles,
// disclosures), in the same order. What stays hidden at the end is named in a note.
QStringList Run::explore(const QString& where, const std::function<QWidget*()>& scope,
                         const std::function<QWidget*()>& start, QSet<QString>& kinds, int depth) {
    QStringList seen;                // every kind met, in the order met
    QHash<QString, QString> shownBy; // the action after which a kind last appeared
    QHash<QString, int> appeared;    // the step at which a kind last appeared
    QSet<QString> before;            // the kinds in view before the last action
    QString last;                    // the action carried out last
    QString sought;                  // the kind the last action was carried out again for
    QSet<QString> failed;            // action and kind, where that did not bring it back
    for (int step = 0; step < actionLimit; ++step) {
        if (depth == 0)
            closeStraySheet(where, u"(before the next action)"_s);
        QWidget* part = scope();
        if (!part) {
            // The part went (an action closed its sheet): what it did not carry out yet.
            QStringList left;
            for (const QString& kind : std::as_const(seen)) {
                if (!kinds.contains(kind))
                    left.append(kind);
            }
            return left;
        }
        const Kinds met = round(start(), part, Controls::actions);
        // What an action carried out again brought back is carried out next, switch or not.
        QString broughtBack;
        if (!sought.isEmpty() && !met.stops.contains(sought))
            failed.insert(last + u'\n' + sought);
        else
            broughtBack = sought;
        sought.clear();
        for (const QString& kind : met.order) {
            if (!seen.contains(kind))
                seen.append(kind);
            if (const Skip* skip = skipFor(kind); skip && !kinds.contains(kind)) {
                kinds.insert(kind);
                const QString line = where + u" / \""_s + met.stops[kind].constFirst().name +
                                     u"\" ("_s + kind + u"): "_s + skip->reason;
                skipped.append(line);
                qInfo("skip %s / %s", qPrintable(account), qPrintable(line));
            }
            if (!before.contains(kind)) {
                appeared.insert(kind, step);
                if (!last.isEmpty())
                    shownBy.insert(kind, last);
            }
        }
        before = QSet<QString>(met.order.cbegin(), met.order.cend());
        // The next action in view of the kinds that switch or not, what appeared last first.
        const auto nextInView = [&](bool switches) -> std::optional<Target> {
            QStringList order;
            for (const QString& kind : met.order) {
                if (!kinds.contains(kind) && met.stops[kind].constFirst().switches == switches)
                    order.append(kind);
            }
            std::stable_sort(order.begin(), order.end(), [&](const QString& a, const QString& b) {
                return appeared[a] > appeared[b];
            });
            if (order.isEmpty())
                return std::nullopt;
            kinds.insert(order.constFirst());
            return met.middle(order.constFirst());
        };
        QStringList hidden;
        for (const QString& kind : std::as_const(seen)) {
            if (!kinds.contains(kind) && !met.stops.contains(kind))
                hidden.append(kind);
        }
        // The action that brings back a hidden one, once it did not fail to.
        const auto bringingBack = [&]() -> std::optional<Target> {
            for (const QString& kind : std::as_const(hidden)) {
                const QString opener = shownBy.value(kind);
                if (!opener.isEmpty() && met.stops.contains(opener) &&
                    !failed.contains(opener + u'\n' + kind)) {
                    sought = kind;
                    return met.middle(opener);
                }
            }
            return std::nullopt;
        };
        std::optional<Target> next;
        if (!broughtBack.isEmpty()) {
            kinds.insert(broughtBack);
            next = met.middle(broughtBack);
        }
        if (!next)
            next = nextInView(false);
        QString why;
        if (!next) {
            next = bringingBack();
            if (next)
                why = u" again, to bring back "_s + sought;
        }
        if (!next)
            next = nextInView(true);
        if (!next) {
            if (!hidden.isEmpty())
                qInfo("note %s / %s: not reached: %s", qPrintable(account), qPrintable(where),
                      qPrintable(hidden.join(u", "_s)));
            return {};
        }
        last = next->kind;
        carryOut(where, scope, start, *next, depth, why);
        if (!store()->authenticated())
            return {};
    }
    record(false, where, u"(every action)"_s,
           u"an end of the actions within "_s + QString::number(actionLimit));
    return {};
}

QString variantName(Variant way) {
    switch (way) {
    case Variant::first:
        return u"plain"_s;
    case Variant::held:
        return u"held"_s;
    case Variant::refreshFailed:
        return u"stored, refresh failed"_s;
    }
    return {};
}

void Run::carryOut(const QString& where, const std::function<QWidget*()>& scope,
                   const std::function<QWidget*()>& start, const Target& target, int depth,
                   const QString& why, Variant way) {
    const QString action = u'"' + target.name + u"\" ("_s + target.kind + u')' + why;
    const QString outerVariant = std::exchange(variant, variantName(way));
    if (!tabTo(start(), scope(), Controls::actions, target)) {
        record(false, where, action, u"the action, by Tab"_s);
        variant = outerVariant;
        return;
    }
    Acting now{way, where, action, placeHere()};
    Acting* const outer = std::exchange(acting, &now);
    QList<QUrl> pages;
    desktopAddresses().clear();
    setWebPageOpener([&pages](const QUrl& url) { pages.append(url); });
    dialogs.clear();
    pressToAct();
    const QStringList left = handleSheets(where, depth, target.kind);
    settle();
    acting = outer;
    setWebPageOpener({});
    pages.append(desktopAddresses());
    if (!pages.isEmpty())
        record(false, where, action,
               u"the window (it opened "_s + pages.constFirst().toString() +
                   u"; list it among the skips)"_s);
    if (!dialogs.isEmpty()) {
        record(false, where, action,
               u"the window (it opened the dialog \""_s + dialogs.constFirst() +
                   u"\"; list it among the skips)"_s);
        activate(window());
    }
    checkAfter(where, action, &now.opener);
    if (depth == 0) {
        // The run goes on where it was: signed in, in the section, no sheet left open.
        if (Sheet* open = Sheet::current(window())) {
            record(false, where, action + u" (a sheet stays open)"_s, u"a closed sheet"_s);
            open->dismiss();
            settle();
        }
        if (!store()->authenticated()) {
            signInByKeys(false);
            openSection(section);
        } else if (store()->selection() != section) {
            openSection(section);
        }
    }
    // The view missed the change the service stored: the window comes back, and its refresh
    // shows it before the run goes on.
    if (way == Variant::refreshFailed && now.wrote && store()->authenticated())
        comeBack();
    variant = outerVariant;
    if (way != Variant::first)
        return;
    if (now.wrote)
        carryOutVariants(where, scope, start, target, depth, why);
    else
        qInfo("skip %s / %s / %s / held, stored but refresh failed: it sends no change",
              qPrintable(account), qPrintable(where), qPrintable(action));
    if (depth > 0)
        return;
    // One of the sheet's own actions closed it before the others were carried out: the action
    // opens it again, and the sheet goes on where it left off.
    if (!left.isEmpty() && reopened[target.kind]++ < reopenLimit) {
        const Kinds met = round(start(), scope(), Controls::actions);
        if (met.stops.contains(target.kind))
            carryOut(where, scope, start, met.middle(target.kind), depth,
                     u" again, for its sheet's "_s + left.join(u", "_s));
        else
            qInfo("note %s / %s: not reached in its sheet: %s", qPrintable(account),
                  qPrintable(where), qPrintable(left.join(u", "_s)));
    }
}

// An action that wrote is carried out again for the other variants, each on the middle control
// of its kind as Tab meets them then (the item it acted on may have gone).
void Run::carryOutVariants(const QString& where, const std::function<QWidget*()>& scope,
                           const std::function<QWidget*()>& start, const Target& target, int depth,
                           const QString& why) {
    for (const Variant way : {Variant::held, Variant::refreshFailed}) {
        const QString action = u'"' + target.name + u"\" ("_s + target.kind + u')' + why;
        QWidget* part = scope();
        const Kinds met = part ? round(start(), part, Controls::actions) : Kinds({}, 0);
        if (!met.stops.contains(target.kind)) {
            qInfo("skip %s / %s / %s / %s: %s", qPrintable(account), qPrintable(where),
                  qPrintable(action), qPrintable(variantName(way)),
                  part ? "no control of its kind is left to carry it out again"
                       : "its sheet has closed");
            continue;
        }
        carryOut(where, scope, start, met.middle(target.kind), depth, why, way);
        if (!store()->authenticated())
            return;
    }
}

// The writes that reached the service since the `from`-th request (of one change, with a
// signature).
int Run::writesSince(qsizetype from, const QByteArray& signature) const {
    const QList<test::RecordedRequest> all = fixture.service.requests();
    int count = 0;
    for (qsizetype i = from; i < all.size(); ++i) {
        if (test::isWrite(all.at(i)) &&
            (signature.isEmpty() || test::signatureOf(all.at(i)) == signature))
            ++count;
    }
    return count;
}

// Until a write reached the service since the `from`-th request (true), or the window came to
// rest without one (false).
bool Run::awaitWrite(qsizetype from) {
    const auto arrived = [this, from] {
        return writesSince(from) > 0;
    };
    for (int calm = 0; calm < 2;) {
        if (!test::waitUntil([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return arrived() || quiet();
            }))
            qFatal("watchdog: the window neither wrote nor came to rest");
        if (arrived())
            return true;
        test::flushEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::passTimers(10);
        if (arrived())
            return true;
        calm = quiet() ? calm + 1 : 0;
    }
    return arrived();
}

// Until the client's only requests under way are the writes the stand-in holds: a request that
// the keys pressed meanwhile sent has reached the stand-in (and is counted) or ended.
void Run::calmWhileHeld() {
    const auto calm = [this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int running = 0;
        for (const QNetworkReply* reply : fixture.api->findChildren<QNetworkReply*>())
            running += reply->isRunning() ? 1 : 0;
        return running <= writes.waiting() &&
               QThreadPool::globalInstance()->activeThreadCount() == 0;
    };
    for (int rounds = 0; rounds < 2;) {
        if (!test::waitUntil(calm))
            qFatal("watchdog: the window did not come to rest beside the held write");
        test::flushEvents();
        test::passTimers(10);
        rounds = calm() ? rounds + 1 : 0;
    }
}

// A write as the demo answers it. When the carry-out asks for it, the first one, once stored, has
// the next load of its resource (or of the workspace) answered 503.
std::optional<test::Reply> Run::written(const test::RecordedRequest& request) {
    std::optional<test::Reply> reply = answers.note(fixture.demo.handle(request), false);
    if (failLoadAfterWrite.exchange(false) && reply && reply->status / 100 == 2) {
        loads.failNext(test::unavailable(), [resource = test::resourceOf(request.path)](
                                                const test::RecordedRequest& load) {
            return load.method == "GET" &&
                   (load.path == "/api/workspace" || test::resourceOf(load.path) == resource);
        });
    }
    return reply;
}

// Back to the demo answering every write and load: what was held goes, a failure not used yet
// is dropped.
void Run::letWritesPass() {
    failLoadAfterWrite = false;
    writes.release();
    loads.release();
}

// Space on the control that acts. The first write it sends gets the variant of the carry-out
// under way (the top of the file); a press that sends none is an ordinary one.
void Run::pressToAct() {
    if (!acting || acting->spent) {
        press(Qt::Key_Space);
        return;
    }
    const Place sender = placeHere();
    const QPointer<QWidget> control = focused();
    QPointer<Sheet> sheet = Sheet::current(window());
    // (A confirmation closes as it confirms: whether the press was in a sheet is noted now.)
    const bool inSheet = sheet;
    QPointer<FormSheet> form = sheet ? sheet->findChild<FormSheet*>() : nullptr;
    const std::optional<QStringList> typed =
        form ? std::optional<QStringList>(textsOf(form)) : std::nullopt;
    const qsizetype from = fixture.service.requests().size();
    switch (acting->variant) {
    case Variant::first:
        // Answered 500 and not stored; later ones go to the demo.
        writes.failNext(test::serverError());
        break;
    case Variant::held:
        // Every write held until let go, then answered 500 and not stored.
        writes.holdNext(test::serverError());
        break;
    case Variant::refreshFailed:
        // Stored by the demo; the load after it answered 503 once.
        loadsFailedBefore = loads.failed().size();
        failLoadAfterWrite = true;
        break;
    }
    press(Qt::Key_Space);
    if (!awaitWrite(from)) {
        letWritesPass();
        return;
    }
    acting->spent = true;
    acting->wrote = true;
    // A control of a section that sends a change at once, with no sheet to confirm it, is one the
    // keeper keeps the keyboard of other items off: it says so.
    if (!inSheet && acting->variant == Variant::first)
        record(control && commitsAtOnce(control), acting->where, acting->action,
               u"a control marked as one that commits at once (markCommitsAtOnce)"_s,
               u"it sent a change at once, "_s +
                   (control && commitsAtOnce(control) ? u"marked"_s : u"unmarked"_s));
    // The first write since the press: the one the variant was applied to.
    test::RecordedRequest write;
    const QList<test::RecordedRequest> all = fixture.service.requests();
    for (qsizetype i = from; i < all.size() && write.method.isEmpty(); ++i) {
        if (test::isWrite(all.at(i)))
            write = all.at(i);
    }
    switch (acting->variant) {
    case Variant::first:
        settle();
        letWritesPass();
        afterFailure(sender, sheet, form, typed, write);
        break;
    case Variant::held:
        whileHeld();
        letWritesPass();
        break;
    case Variant::refreshFailed:
        settle();
        afterFailedRefresh(sheet, form, typed.has_value(), write, from);
        letWritesPass();
        break;
    }
}

// The write was answered 500: the keyboard is on the control that sent it (the form's save
// button; the action, when the sheet it was sent from closed as it sent it), what was typed is
// kept, and Space sends it again.
void Run::afterFailure(const Place& sender, Sheet* at, FormSheet* editor,
                       const std::optional<QStringList>& typed,
                       const test::RecordedRequest& write) {
    QPointer<Sheet> sheet(at);
    QPointer<FormSheet> form(editor);
    const QString& where = acting->where;
    const QString& action = acting->action;
    variant = u"failed once (500)"_s;
    if (typed) {
        const bool open = sheet && !sheet->isDismissed() && form;
        record(open && focused() == form->saveButton(), where, action,
               u"the form's save button, the form still open"_s);
        const QStringList now = textsOf(form);
        record(open && now == *typed, where, action, u"every character typed kept"_s,
               !open ? u"the form closed: what was typed is gone"_s
               : now == *typed
                   ? u"the form keeps what was typed ("_s +
                         QString::number(typed->join(QString()).size()) + u" characters)"_s
                   : u"the form's texts changed"_s);
    } else if (sheet && !sheet->isDismissed()) {
        checkPlace(sender, where, action, u"the control that sent it"_s);
    } else {
        checkPlace(acting->opener, where, action, u"the action that sent it"_s);
    }
    variant = u"failed once, Space again"_s;
    QWidget* on = focused();
    const bool inside =
        on && (Sheet::enclosing(on) || (sectionScreen() && sectionScreen()->isAncestorOf(on)));
    if (!inside) {
        record(false, where, action, u"the change sent again"_s,
               u"not pressed: the keyboard is on "_s + describe(on));
        return;
    }
    const qsizetype again = fixture.service.requests().size();
    QPointer<Sheet> before = Sheet::current(window());
    press(Qt::Key_Space);
    if (!awaitWrite(again)) {
        // Space on the action brought its confirmation back: it is confirmed with the keys.
        Sheet* shown = Sheet::current(window());
        if (shown && shown != before && shown->objectName() == u"confirmation"_s &&
            tabOnTo(shown->findChild<QWidget*>(u"confirmation-accept"_s))) {
            press(Qt::Key_Space);
            awaitWrite(again);
        }
    }
    settle();
    const int sent = writesSince(again, test::signatureOf(write));
    record(sent == 1, where, action, u"one more request of the change"_s,
           u"the service got "_s + QString::number(sent) + u" more of "_s +
               QString::fromUtf8(test::signatureOf(write)));
    variant = u"failed once, then Space"_s;
}

// The write is held: Space, Tab, Shift+Tab and a letter are pressed while the part waits. The
// keyboard stays in the action's section (in the sheet the write came from, which stays open),
// no other request reaches the service and the language stays. Then the answer (a 500) goes.
void Run::whileHeld() {
    const QString& where = acting->where;
    const QString& action = acting->action;
    if (!test::waitUntil([this] { return writes.waiting() >= 1; }))
        qFatal("watchdog: the held write did not arrive");
    // The part is busy now, and the keeper has moved the keyboard if it moves it.
    test::flushEvents();
    // The sheet the write came from stays open (a confirmation closes as it confirms: then the
    // sheet beneath it, if any).
    QPointer<Sheet> stays = Sheet::current(window());
    const QString expected = stays ? u"the sheet \""_s + stays->accessibleName() + u"\", open"_s
                                   : u"the section "_s + section;
    const QString language = AppLanguage::selection().code();
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString name;
    };
    const Key keys[] = {{Qt::Key_Space, Qt::NoModifier, u"Space"_s},
                        {Qt::Key_Tab, Qt::NoModifier, u"Tab"_s},
                        {Qt::Key_Tab, Qt::ShiftModifier, u"Shift+Tab"_s},
                        {Qt::Key_I, Qt::NoModifier, u"i"_s}};
    QStringList trail;
    bool inside = true;
    for (const Key& key : keys) {
        if (key.key == Qt::Key_I)
            typeText(key.name);
        else
            press(key.key, key.modifiers);
        test::flushEvents();
        QWidget* on = focused();
        const bool here =
            on && (stays ? !stays->isDismissed() && stays->isAncestorOf(on)
                         : !Sheet::current(window()) && store()->selection() == section &&
                               sectionScreen() && sectionScreen()->isAncestorOf(on));
        inside = inside && here;
        trail.append(key.name + u" → "_s + describe(on));
    }
    calmWhileHeld();
    const int arrived = writes.waiting();
    const QString now = AppLanguage::selection().code();
    variant = u"held, keys while busy"_s;
    record(inside, where, action, expected, u"the keyboard went: "_s + trail.join(u"; "_s));
    variant = u"held, one request"_s;
    record(arrived == 1, where, action, u"one"_s,
           u"requests that reached the service while it was held: "_s + QString::number(arrived));
    variant = u"held, language"_s;
    record(now == language, where, action, language, u"the language is "_s + now);
    variant = u"held, after the answer"_s;
    writes.release();
    settle();
    // The run goes on in its language, without a menu or a sheet the keys opened.
    if (now != language) {
        store()->setLanguage(language);
        settle();
    }
    closeMenu();
    if (Sheet* opened = Sheet::current(window()); opened && opened != stays)
        closeWithEscape(opened, where);
}

// The write was stored and the load after it answered 503: the editor closes, and the service
// got the change once.
void Run::afterFailedRefresh(Sheet* at, FormSheet* editor, bool inForm,
                             const test::RecordedRequest& write, qsizetype from) {
    QPointer<Sheet> sheet(at);
    const QString& where = acting->where;
    const QString& action = acting->action;
    const QList<test::RecordedRequest> failed = loads.failed();
    const QByteArray load =
        failed.size() > loadsFailedBefore ? failed.at(loadsFailedBefore).path : QByteArray();
    if (load.isEmpty()) {
        qInfo("skip %s / %s / %s / %s: no load followed the write", qPrintable(account),
              qPrintable(where), qPrintable(action), qPrintable(variant));
        return;
    }
    if (inForm) {
        const bool open = sheet && !sheet->isDismissed();
        QPointer<FormSheet> form(editor);
        record(!open, where, action, u"a closed editor"_s,
               open ? u"the editor stays open"_s +
                          (form ? u" saying \""_s + form->message() + u'"' : QString())
                    : u"the editor closed"_s);
    }
    const int sent = writesSince(from, test::signatureOf(write));
    record(sent == 1, where, action, u"once"_s,
           u"the service got "_s + QString::number(sent) + u" of "_s +
               QString::fromUtf8(test::signatureOf(write)) + u" (the load "_s +
               QString::fromUtf8(load) + u" answered 503)"_s);
}

void Run::checkPlace(const Place& expected, const QString& where, const QString& action,
                     const QString& what) {
    // Places compare by the keeper's items: a row named by an item's id is one of them.
    if (!expected.inItem && !expected.id.isEmpty())
        record(false, where, action, u"a row its list names to the keeper (setFocusItem)"_s,
               u"the row of "_s + expected.id + u" stands in no item of the keeper's"_s);
    QWidget* on = focused();
    const bool ok = on && takesTabFocusNow(on) && test::isLive(on) && placeHere() == expected;
    record(ok, where, action, what + u" ("_s + expected.kind + u", "_s + expected.text() + u')');
}

// The menu the keys opened, closed with Escape.
void Run::closeMenu() {
    WorkspaceView* view = workspaceView();
    if (!view || !view->menuLayer()->isOpen())
        return;
    press(Qt::Key_Escape);
    settle();
    if (view->menuLayer()->isOpen()) {
        view->menuLayer()->setOpen(false);
        settle();
    }
}

// The window is left for another and comes back, which refreshes the workspace.
void Run::comeBack() {
    const int loads = answers.workspaceLoads;
    other.show();
    activate(&other);
    activate(window());
    if (!test::waitUntil([&] { return answers.workspaceLoads > loads; }))
        qFatal("coming back did not refresh the workspace");
    settle();
}

// The window comes back as comeBack() does, and Space, pressed before the answer landed, comes
// behind it as a window system delivers keys queued meanwhile: once in the answer's own turn
// (after the screens took the newer workspace) and once right after it (behind what that turn
// queued, the keeper's move among it). It was meant for the control the keyboard stood on
// (`before`), which the answer took away: neither press may act on another. No other button is
// pressed, and with none pressed no change is sent, no sheet opened, no other section shown.
void Run::comeBackWithKeysPressed(const QString& where, const QString& action,
                                  const Place& before) {
    const test::WindowKeys keys(window());
    const quint64 pressed = test::WindowKeys::now();
    const qsizetype from = fixture.service.requests().size();
    const QPointer<Sheet> open = Sheet::current(window());
    const QString shown = store()->selection();
    QStringList clicked;
    bool ownPressed = false;
    QList<QMetaObject::Connection> spies;
    bool landed = false;
    const QMetaObject::Connection answer =
        QObject::connect(store(), &AppStore::workspaceChanged, window(), [&] {
            if (std::exchange(landed, true))
                return;
            // The buttons as the answer left them, the rows it made among them.
            for (QAbstractButton* button : window()->findChildren<QAbstractButton*>()) {
                spies.append(QObject::connect(button, &QAbstractButton::clicked, [&, button] {
                    if (placeOf(button, answers.knownIds()) == before)
                        ownPressed = true;
                    else
                        clicked.append(button->objectName() + u" \""_s + button->accessibleName() +
                                       u'"');
                }));
            }
            keys.send(Qt::Key_Space, pressed);
            keys.post(Qt::Key_Space, pressed);
        });
    comeBack();
    QObject::disconnect(answer);
    for (const QMetaObject::Connection& spy : std::as_const(spies))
        QObject::disconnect(spy);
    const int sent = writesSince(from);
    Sheet* now = Sheet::current(window());
    const bool opened = now && now != open;
    QStringList seen;
    if (!landed)
        seen.append(u"the answer never landed"_s);
    if (!clicked.isEmpty())
        seen.append(u"pressed "_s + clicked.join(u", "_s));
    if (sent > 0 && !ownPressed)
        seen.append(QString::number(sent) + u" change(s) sent"_s);
    if (opened && !ownPressed)
        seen.append(u"the sheet \""_s + now->accessibleName() + u"\" opened"_s);
    if (store()->selection() != shown && !ownPressed)
        seen.append(u"the section "_s + store()->selection() + u" shown"_s);
    record(seen.isEmpty(), where, action, u"nothing acted on"_s,
           seen.isEmpty() ? u"Space pressed as the answer landed acted on nothing"_s
                          : u"Space pressed as the answer landed: "_s + seen.join(u"; "_s));
    if (opened)
        closeWithEscape(now, where);
}

// After the window came back with `answer`, the keyboard is where the keeper's rule sends it from
// `before`: the same item's same control while the item stands, else the same control of the
// next item of its list still standing that has it, else of the one before, else any control of
// the next item or the one before.
void Run::checkIdentity(const Place& before, Answer answer, const QString& where,
                        const QString& action) {
    const Place now = placeHere();
    if (!before.inItem) {
        // Without a key of the keeper's, the item's id in the object name tells the items apart
        // (a smaller answer leaves nothing to compare).
        if (before.id.isEmpty())
            qInfo("note %s / %s / %s: no item of a list: only its section is checked",
                  qPrintable(account), qPrintable(where), qPrintable(action));
        if (before.id.isEmpty() || removes(answer))
            return;
        record(now.kind == before.kind && now.id == before.id, where, action,
               u"the same control of the item "_s + before.id);
        return;
    }
    QString expected = before.key;
    QString rule = u"the same item's same control"_s;
    bool sameRole = true;
    if (removes(answer) && !showsItem(window(), before.list, before.key)) {
        expected.clear();
        const qsizetype at = before.order.indexOf(before.key);
        // The next item still standing that has the same control, else the one before; else the
        // next or the one before at all, on any of its controls. A control that commits at once
        // is no place for the keyboard of another item: then any of the next item's controls, or
        // of the one before, that commits nothing.
        const auto nearest = [&](const QString& role, bool harmless) {
            for (qsizetype i = at + 1; i > 0 && i < before.order.size(); ++i) {
                if (showsItem(window(), before.list, before.order.at(i), role, harmless))
                    return std::pair(before.order.at(i), u"next item"_s);
            }
            for (qsizetype i = at - 1; i >= 0; --i) {
                if (showsItem(window(), before.list, before.order.at(i), role, harmless))
                    return std::pair(before.order.at(i), u"item before"_s);
            }
            return std::pair(QString(), QString());
        };
        auto [item, which] =
            before.commits ? std::pair(QString(), QString()) : nearest(before.role, false);
        sameRole = !item.isEmpty();
        if (!sameRole)
            std::tie(item, which) = nearest(QString(), before.commits);
        expected = item;
        rule = (sameRole         ? u"the same control of the "_s
                : before.commits ? u"a control that commits nothing of the "_s
                                 : u"a control of the "_s) +
               which;
        if (expected.isEmpty()) {
            qInfo("note %s / %s / %s: no item of its list is left", qPrintable(account),
                  qPrintable(where), qPrintable(action));
            return;
        }
    }
    record(now.inItem && now.key == expected && (!sameRole || now.role == before.role) &&
               (sameRole || !before.commits || !now.commits),
           where, action,
           rule + u" (item "_s + expected + (sameRole ? u", role "_s + before.role : QString()) +
               u')');
}

// Confirms the sheet an action opened, with the keys (see the rules at the top of the file).
// Returns the actions of a sheet of actions that one of them closed before they were carried out.
QStringList Run::handleSheets(const QString& where, int depth, const QString& opener) {
    settle();
    Sheet* sheet = Sheet::current(window());
    if (!sheet)
        return {};
    QPointer<Sheet> guard(sheet);
    const QString inside = where + u" › \""_s + sheet->accessibleName() + u'"';
    checkChosenPlace(inside, u"the sheet opened"_s);
    if (sheet->objectName() == u"confirmation"_s) {
        if (!tabOnTo(sheet->findChild<QWidget*>(u"confirmation-accept"_s))) {
            record(false, inside, u"the confirming button"_s, u"the confirming button, by Tab"_s);
            closeWithEscape(sheet, inside);
            return {};
        }
        pressToAct();
        settle();
        return {};
    }
    if (auto* form = sheet->findChild<FormSheet*>()) {
        saveForm(sheet, form, inside, depth);
        return {};
    }
    if (sheet->findChild<PasswordSheet*>() || depth > 0) {
        closeWithEscape(sheet, inside);
        return {};
    }
    // A sheet of details or of actions of its own: each carried out as a section's are, from the
    // control the sheet gave the keyboard to when it opened.
    QPointer<QWidget> first = focused();
    const auto scope = [guard]() -> QWidget* {
        return guard && !guard->isDismissed() ? guard.data() : nullptr;
    };
    const auto start = [guard, first]() -> QWidget* {
        if (first && guard && guard->isAncestorOf(first) && takesTabFocusNow(first))
            return first.data();
        return QApplication::focusWidget() ? QApplication::focusWidget() : guard.data();
    };
    // Its keyed lists are checked as a section's, once per kind of sheet and while it still
    // holds every row (its own actions may take rows away).
    if (!sheetsBroughtBack.contains(opener)) {
        sheetsBroughtBack.insert(opener);
        QSet<QString> lists;
        bringBack(inside, scope, start, lists);
    }
    const QStringList left = explore(inside, scope, start, sheetKinds[opener], depth + 1);
    if (guard && !guard->isDismissed())
        closeWithEscape(guard, inside);
    return left;
}

// Edits the form (editTexts) and presses its save button until the sheet closes (a form of several
// steps takes several); Escape once it cannot be saved or the save failed.
void Run::saveForm(Sheet* sheet, FormSheet* form, const QString& inside, int depth) {
    QPointer<Sheet> guard(sheet);
    QPointer<FormSheet> editor(form);
    for (int step = 0; step < 12; ++step) {
        if (!guard || guard->isDismissed() || !editor)
            return;
        if (Sheet* over = Sheet::current(window()); over && over != guard) {
            handleSheets(inside, depth + 1, {}); // a confirmation the save asked for
            continue;
        }
        QWidget* save = editor->saveButton();
        if (step == 0)
            editTexts(guard, Edit::first);
        if (!save->isEnabled())
            editTexts(guard, Edit::empty);
        if (!save->isEnabled()) {
            qInfo("note %s / %s: cannot be saved as it comes: closed with Escape",
                  qPrintable(account), qPrintable(inside));
            closeWithEscape(guard, inside);
            return;
        }
        if (!tabOnTo(save)) {
            record(false, inside, u"the save button"_s, u"the save button, by Tab"_s);
            closeWithEscape(guard, inside);
            return;
        }
        pressToAct();
        // The save ends when the form says so (its busy state), whatever it waited for.
        if (!test::waitUntil([&] { return !editor || !editor->isBusy(); }))
            qFatal("watchdog: a save did not end");
        settle();
        if (guard && !guard->isDismissed() && editor && !editor->message().isEmpty()) {
            qInfo("note %s / %s: the save did not go through (%s): closed with Escape",
                  qPrintable(account), qPrintable(inside), qPrintable(editor->message()));
            closeWithEscape(guard, inside);
            return;
        }
    }
    if (guard && !guard->isDismissed()) {
        qInfo("note %s / %s: still open after 12 saves: closed with Escape", qPrintable(account),
              qPrintable(inside));
        closeWithEscape(guard, inside);
    }
}

void Run::closeWithEscape(Sheet* sheet, const QString& where) {
    QPointer<Sheet> guard(sheet);
    press(Qt::Key_Escape);
    settle();
    if (guard && !guard->isDismissed()) {
        record(false, where, u"Escape"_s, u"a closed sheet"_s);
        guard->dismiss();
        settle();
    }
}

// Goes round the sheet's controls with Tab, typing into its text fields as `how` says.
void Run::editTexts(Sheet* sheet, Edit how) {
    QWidget* first = focused();
    if (!first || !sheet->isAncestorOf(first))
        return;
    for (int i = 0; i < tabLimit; ++i) {
        QWidget* at = focused();
        if (!at || (i > 0 && at == first))
            return;
        auto* line = qobject_cast<QLineEdit*>(at);
        auto* area = qobject_cast<QPlainTextEdit*>(at);
        if ((line && !line->isReadOnly() && line->echoMode() == QLineEdit::Normal) ||
            (area && !area->isReadOnly())) {
            const bool empty = (line ? line->text() : area->toPlainText()).isEmpty();
            if (empty) {
                typeText(u"Checked by keys"_s);
            } else if (how == Edit::first) {
                press(Qt::Key_End, area ? Qt::ControlModifier : Qt::NoModifier);
                typeText(u" edited"_s);
            }
            if (how == Edit::first)
                return;
        }
        press(Qt::Key_Tab);
    }
}

// The window comes back (it was left for another) with the keyboard on the middle row of each
// keyed list of a part in turn (a section's screen, or a sheet open over it), and the stand-in
// answers an identical, a newer and a smaller workspace each time: the newer one renames that
// row's item and adds one before it, the smaller one no longer holds it. The keyboard must be in
// the part, and where the keeper's rule sends it (checkIdentity). `lists` holds the lists of the
// part checked so far (by their kinds), which are not checked again. A part without a keyed list
// is checked so on the middle control of its most repeated kind, when nothing of it was yet.
void Run::bringBack(const QString& where, const std::function<QWidget*()>& scope,
                    const std::function<QWidget*()>& start, QSet<QString>& lists) {
    QWidget* part = scope();
    if (!part)
        return;
    const Kinds met = round(start(), part, Controls::all);
    if (met.order.isEmpty()) {
        qInfo("note %s / %s: no control to stand on", qPrintable(account), qPrintable(where));
        return;
    }
    QStringList kinds;
    for (const QString& kind : met.keyedLists()) {
        if (!lists.contains(kind))
            kinds.append(kind);
    }
    if (kinds.isEmpty() && !lists.isEmpty())
        return;
    if (kinds.isEmpty()) {
        QString longest = met.order.constFirst();
        for (const QString& kind : met.order) {
            if (met.stops[kind].size() > met.stops[longest].size())
                longest = kind;
        }
        kinds.append(longest);
    }
    for (const QString& kind : std::as_const(kinds)) {
        lists.insert(kind);
        bringBackOn(where, scope, start, kind);
    }
}

// The three answers with the keyboard on the middle control of `kind`. After the first, the run
// goes on from where the keeper put the keyboard while it is on a control of that kind (the same
// row, when the rule held): a new round of Tab presses only when it is not.
void Run::bringBackOn(const QString& where, const std::function<QWidget*()>& scope,
                      const std::function<QWidget*()>& start, const QString& kind) {
    QPointer<Sheet> sheet = Sheet::current(window());
    // Whether a smaller workspace takes the keyboard's item away (a list of the workspace's
    // items): only then is a key pressed as it lands meant for an item that is gone.
    bool removable = false;
    for (const Answer answer :
         {Answer::identical, Answer::newer, Answer::smaller, Answer::smallerWithKeys}) {
        QWidget* part = scope();
        if (!part) {
            qInfo("note %s / %s: closed while it came back", qPrintable(account),
                  qPrintable(where));
            return;
        }
        QWidget* on = focused();
        const bool staying = answer != Answer::identical && on && part->isAncestorOf(on) &&
                             takesTabFocusNow(on) && kindOf(on, answers.knownIds()) == kind;
        QString name = on ? on->accessibleName() : QString();
        QString item;
        if (!staying) {
            const Kinds met = round(start(), part, Controls::all);
            if (!met.stops.contains(kind)) {
                qInfo("note %s / %s: no control of %s is left to stand on", qPrintable(account),
                      qPrintable(where), qPrintable(kind));
                return;
            }
            const Target target = met.middle(kind);
            name = target.name;
            item = target.item;
            if (!tabTo(start(), part, Controls::all, target)) {
                record(false, where, u"the keyboard on \""_s + name + u"\" ("_s + kind + u')',
                       u"the control, by Tab"_s);
                continue;
            }
        } else {
            kindOf(on, answers.knownIds(), &item);
        }
        const QString action = u"the keyboard on \""_s + name + u"\" ("_s + kind + u')';
        // A key pressed as the answer lands is pressed on an action of an item the answer takes
        // away: a list of other controls (fields, pickers) has none to act on, and one whose
        // items the workspace does not hold (the calendar's, the races) loses none.
        if (answer == Answer::smallerWithKeys &&
            (!qobject_cast<QAbstractButton*>(focused()) || !removable)) {
            qInfo("skip %s / %s / %s / keys as the answer lands: %s", qPrintable(account),
                  qPrintable(where), qPrintable(action),
                  removable ? "not an action" : "a smaller workspace keeps its items");
            continue;
        }
        const QString outerVariant = std::exchange(
            variant,
            u"back with "_s + answerName(answer) + u" workspace"_s +
                (answer == Answer::smallerWithKeys ? u", Space pressed as it lands"_s : QString()));
        const Place before = placeHere();
        // A row named by an item's id is a row of a list: the list names it to the keeper.
        if (!before.inItem && !before.id.isEmpty() && answer == Answer::identical)
            record(false, where, action, u"a row its list names to the keeper (setFocusItem)"_s,
                   u"the row of "_s + before.id + u" stands in no item of the keeper's"_s);
        answers.set(answer, before.inItem ? before.key : item);
        if (answer == Answer::smallerWithKeys)
            comeBackWithKeysPressed(where, action, before);
        else
            comeBack();
        if (answer == Answer::smaller)
            removable = before.inItem && !showsItem(window(), before.list, before.key);
        answers.set(Answer::plain, {});
        closeStraySheet(where, action, sheet);
        checkAfter(where, action, &before);
        variant += u", by the keeper's rule"_s;
        checkIdentity(before, answer, where, action);
        variant = outerVariant;
    }
}

// A sheet that no action of the run opened (the answer brought it back), over the part the run
// is in (`open`, the sheet it is in, if any): a failure of its own, closed with Escape.
void Run::closeStraySheet(const QString& where, const QString& after, const Sheet* open) {
    if (Sheet* sheet = Sheet::current(window()); sheet && sheet != open) {
        record(false, where,
               after + u" [the sheet \""_s + sheet->accessibleName() + u"\" opened]"_s,
               u"the part, with no sheet opened by itself"_s);
        closeWithEscape(sheet, where);
    }
}

void Run::expectSignedOut(const QString& action) {
    if (!test::waitUntil([this] { return loginView() != nullptr; }))
        qFatal("%s did not sign out", qPrintable(action));
    settle();
    QWidget* email = test::find<Field>(loginView(), u"login-email"_s)->input();
    record(focused() == email, u"sign-out"_s, action, u"the sign-in form's first field"_s);
}

// "Log out" (and "Forget local session" while it shows) on the account screen, then "Log out" in
// the menu, each with the keys; each but the last followed by a sign-in with the keys.
void Run::signOutChecks() {
    for (const QString& name : {u"account-logout"_s, u"account-forget"_s}) {
        openSection(u"Account"_s);
        QWidget* button = test::lookup(sectionScreen(), name);
        if (!button || !button->isVisibleTo(window())) {
            qInfo("note %s / Account: no %s shown", qPrintable(account), qPrintable(name));
            continue;
        }
        const Target target{name, 0, button->accessibleName(), {}};
        const QString action = u"\""_s + target.name + u"\" on the account screen"_s;
        if (!tabTo(top(), sectionScreen(), Controls::actions, target)) {
            record(false, u"Account"_s, action, u"the action, by Tab"_s);
            continue;
        }
        press(Qt::Key_Space);
        expectSignedOut(action);
        signInByKeys(false);
    }
    signOutFromMenu();
}

void Run::signOutFromMenu() {
    WorkspaceView* view = workspaceView();
    tabOnTo(view->header()->menuButton());
    press(Qt::Key_Space);
    settle();
    QWidget* logout = test::find(view, u"menu-logout"_s);
    const QString action = u"\""_s + logout->accessibleName() + u"\" in the menu"_s;
    if (!tabOnTo(logout)) {
        record(false, u"menu"_s, action, u"the action, by Tab"_s);
        return;
    }
    press(Qt::Key_Space);
    expectSignedOut(action);
}

} // namespace

class ActionCheckTest : public QObject {
    Q_OBJECT
    AddressCatcher catcher;

private Q_SLOTS:
    void initTestCase() {
        Clock::setNowOverride([] { return checkNow; });
        // Fades and scrolls end at a moment the run does not choose.
        AccessibilitySettings::instance().setOverrides(true, true);
        // Nothing leaves the window: an address opened anywhere is recorded (carryOut fails on it).
        QDesktopServices::setUrlHandler(u"https"_s, &catcher, "open");
        QDesktopServices::setUrlHandler(u"http"_s, &catcher, "open");
    }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler(u"https"_s);
        QDesktopServices::unsetUrlHandler(u"http"_s);
        Clock::setNowOverride({});
    }
    void init() { AppLanguage::selection().setCode(u"en"_s); }

    // One row per account and group of its sections (the menu's, from `first` on, `count` of
    // them; -1: to the end), each with a stand-in of its own; the group with the account screen
    // ends with the sign-out checks.
    void everyAction_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("signsOut");
        QTest::addColumn<bool>("leads");
        QTest::addColumn<bool>("requests");
        const auto add = [](const char* tag, const test::DemoAccount& account, int first, int count,
                            bool leads = true, bool requests = false) {
            QTest::newRow(tag) << account.email << account.password << first << count << (count < 0)
                               << leads << requests;
        };
        // The schedule with a stand-in of its own: the overview's actions confirm every
        // attendance, and the schedule's list is checked with its sessions still to confirm.
        add("athlete-1", test::athlete, 0, 2);
        add("athlete-2", test::athlete, 2, 2);
        add("athlete-3", test::athlete, 4, -1);
        add("applicant", test::applicant, 0, -1);
        // The team dashboard ("Overview") alone, then the rest; for the team of forty the rest in
        // two, each of which loads a workspace of forty athletes many times.
        add("coach-1", test::coach, 0, 1);
        add("coach-2", test::coach, 1, -1);
        // The leader's dashboard with three requests to join waiting in its sheet.
        add("team-leader-1", test::teamLeader, 0, 1, true, true);
        add("team-leader-2", test::teamLeader, 1, -1);
        add("team-coach-1", teamCoach, 0, 1);
        add("team-coach-2", teamCoach, 1, 3);
        add("team-coach-3", teamCoach, 4, -1);
        add("team-account-1", teamAccount, 0, 1);
        add("team-account-2", teamAccount, 1, 3);
        add("team-account-3", teamAccount, 4, -1);
        // The team account when it does not lead its team: its team section (the second of
        // the menu) lists the requests to join, each decided with a confirmation.
        add("team-account-member", teamAccount, 1, 1, false);
    }
    void everyAction() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(bool, signsOut);
        QFETCH(bool, leads);
        QFETCH(bool, requests);
        Run run(QString::fromLatin1(QTest::currentDataTag()), {email, password, QString()});
        if (!leads)
            run.stopLeading();
        if (requests) {
            QVERIFY(run.moreRequests());
            // (Their sign-ins chose their own language.)
            AppLanguage::selection().setCode(u"en"_s);
        }
        activate(&run.hostWindow());
        run.signInByKeys(true);
        run.exploreSections(first, count);
        if (signsOut)
            run.signOutChecks();
        qInfo("%s: %d checks, %d failed, %lld skipped", QTest::currentDataTag(), run.checks,
              int(run.failures.size()), qsizetype(run.skipped.size()));
        QVERIFY2(run.failures.isEmpty(), qPrintable(u"\n"_s + run.failures.join(u'\n')));
    }
};

int main(int argc, char** argv) {
    // One QHash order for the process: the stand-in lists an account's teammates from a hash, and
    // which of them a newer or smaller answer changes must not change from run to run.
    QHashSeed::setDeterministicGlobalSeed();
    kestrin::test::OwnSettings settings;
    kestrin::test::TestApplication app(argc, argv);
    return kestrin::test::runWithPrivateSession(argc, argv, [&] {
        ActionCheckTest test;
        return QTest::qExec(&test, argc, argv);
    });
}
#include "ActionCheck.moc"
