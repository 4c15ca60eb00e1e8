// Where the keyboard is after every action, as someone who works with the keys meets it. For each
// demo account: the real window (AppWindow with its RootView) on a stand-in of its own, signed in
// with the keys; every section the menu offers opened with the keys; in each section every action
// Tab reaches carried out with Space, any sheet it opens confirmed with the keys; once the store
// and the screens' loads are at rest, the keyboard must be on a shown, enabled control of the same
// section (of the sheet, while one stays open): never on nothing, the language picker or another
// part of the window. Then, with the keyboard on the middle row of the section's longest list,
// the window comes back (its refresh on activation) with an identical, a newer and a smaller
// workspace, and the same must hold. Signing in and out are actions too: after a refused sign-in
// the keyboard stays in the form, after a sign-in it is in the workspace, and after a sign-out
// (from the account screen and from the menu) it is on the sign-in form's first field.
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
// (details, the join requests) has its own actions carried out as a section's are, the keyboard
// checked inside the sheet while it stays open, and is then closed with Escape.
//
// Every check prints one line; a failed one names the account, the section, the action (by its
// accessible name and kind) and where the keyboard went. The test fails with every failed line at
// the end. Every run is the same: a stand-in of its own per row, one fixed time, one QHash order,
// no wall-clock waits (the run waits until the store, the client's requests and the thread pool
// are at rest), and the window's own periodic refresh held off.

#include "AppHost.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "design/Field.h"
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

// How the stand-in answers the next workspace loads.
enum class Answer { plain, identical, newer, smaller };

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
    }
    return {};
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
            if (answer == Answer::newer || answer == Answer::smaller) {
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
};

// One account's run: the stand-in, the window, and what the checks found.
class Run {
public:
    Run(const QString& account, const test::DemoAccount& login) : account(account), login(login) {
        fixture.service.onRequest("GET", "/api/workspace", [this](const test::RecordedRequest& r) {
            if (!r.target.contains("historyCursor"))
                ++answers.workspaceLoads;
            return answers.note(fixture.demo.handle(r), true);
        });
        fixture.service.setFallback([this](const test::RecordedRequest& r) {
            return answers.note(fixture.demo.handle(r), false);
        });
        host = std::make_unique<test::AppHost>(fixture);
        // The run draws nothing: where the keyboard is does not depend on the pixels, and drawing
        // the window after each of a few thousand key presses would be most of the run's time.
        host->window.setUpdatesEnabled(false);
        other.resize(200, 200);
    }

    ~Run() { host.reset(); }

    QWidget& hostWindow() { return host->window; }

    const QString account;
    const test::DemoAccount login;
    QStringList failures;
    QStringList skipped;
    int checks = 0;

    void signInByKeys(bool refusedFirst);
    void exploreSections(int first, int count);
    void signOutChecks();

private:
    Answers answers;
    // The workspace in one page: a load of the team of forty is one answer.
    test::StoreFixture fixture{100000};
    std::unique_ptr<test::AppHost> host;
    QWidget other;
    // The kinds carried out, per screen: a screen shown for several sections does each once.
    QHash<WorkspaceScreen, QSet<QString>> done;
    // The kinds carried out in the sheet of each action, and how often the action opened it again.
    QHash<QString, QSet<QString>> sheetKinds;
    QHash<QString, int> reopened;
    static constexpr int reopenLimit = 6;
    // Dialog windows shown while an action was carried out (each rejected at once).
    QStringList dialogs;
    DialogCatcher catcher{&dialogs};
    QString section;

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
    void record(bool ok, const QString& where, const QString& action, const QString& expected);
    bool checkIn(QWidget* scope, const QString& where, const QString& action,
                 const QString& expected);
    void checkAfter(const QString& where, const QString& action);
    static bool hasTabStop(QWidget* part);

    void quietPeriodicRefresh();
    void openSection(const QString& title);
    QStringList explore(const QString& where, const std::function<QWidget*()>& scope,
                        const std::function<QWidget*()>& start, QSet<QString>& kinds, int depth);
    void carryOut(const QString& where, const std::function<QWidget*()>& scope,
                  const std::function<QWidget*()>& start, const Target& target, int depth,
                  const QString& why = {});
    QStringList handleSheets(const QString& where, int depth, const QString& opener);
    void saveForm(Sheet* sheet, FormSheet* form, const QString& inside, int depth);
    void closeWithEscape(Sheet* sheet, const QString& where);
    void editTexts(Sheet* sheet, Edit how);
    void bringBack(const QString& title);
    void closeStraySheet(const QString& where, const QString& after);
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
    return text;
}

void Run::record(bool ok, const QString& where, const QString& action, const QString& expected) {
    ++checks;
    const QString line = account + u" / "_s + where + u" / "_s + action + u": "_s +
                         (ok ? u"kept on "_s : u"the keyboard went to "_s) + describe(focused()) +
                         (ok ? QString() : u", not to "_s + expected);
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

bool Run::hasTabStop(QWidget* part) {
    const auto controls = part->findChildren<QWidget*>();
    return std::any_of(controls.cbegin(), controls.cend(), [](const QWidget* each) {
        return takesTabFocusNow(each) && !Sheet::blocks(each);
    });
}

// After an action: inside the sheet still open over the window, else inside the section's screen.
// An action that opens another section (a "View history" that shows the training) counts in the
// section it opened.
void Run::checkAfter(const QString& where, const QString& action) {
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
        // The action left its section without an enabled control (the last attendance
        // confirmed): the keyboard goes to the first control of the window around it.
        checkIn(workspaceView(), where, action + u" [the section has no control left]"_s,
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
            WorkspaceSections::screenFor(offered.at(i), *store()->workspace());
        const bool explored = shown.contains(screen);
        shown.insert(screen);
        if (i < first || (count >= 0 && i >= first + count))
            continue;
        openSection(offered.at(i));
        checkIn(workspaceView(), offered.at(i), u"the section chosen in the menu"_s,
                u"a control of the workspace window"_s);
        if (!explored)
            explore(
                section, [this] { return sectionScreen(); }, [this] { return top(); }, done[screen],
                0);
        bringBack(section);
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

void Run::carryOut(const QString& where, const std::function<QWidget*()>& scope,
                   const std::function<QWidget*()>& start, const Target& target, int depth,
                   const QString& why) {
    const QString action = u'"' + target.name + u"\" ("_s + target.kind + u')' + why;
    if (!tabTo(start(), scope(), Controls::actions, target)) {
        record(false, where, action, u"the action, by Tab"_s);
        return;
    }
    QList<QUrl> pages;
    desktopAddresses().clear();
    setWebPageOpener([&pages](const QUrl& url) { pages.append(url); });
    dialogs.clear();
    press(Qt::Key_Space);
    const QStringList left = handleSheets(where, depth, target.kind);
    settle();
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
    checkAfter(where, action);
    if (depth > 0)
        return;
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

// Confirms the sheet an action opened, with the keys (see the rules at the top of the file).
// Returns the actions of a sheet of actions that one of them closed before they were carried out.
QStringList Run::handleSheets(const QString& where, int depth, const QString& opener) {
    settle();
    Sheet* sheet = Sheet::current(window());
    if (!sheet)
        return {};
    QPointer<Sheet> guard(sheet);
    const QString inside = where + u" › \""_s + sheet->accessibleName() + u'"';
    if (sheet->objectName() == u"confirmation"_s) {
        if (!tabOnTo(sheet->findChild<QWidget*>(u"confirmation-accept"_s))) {
            record(false, inside, u"the confirming button"_s, u"the confirming button, by Tab"_s);
            closeWithEscape(sheet, inside);
            return {};
        }
        press(Qt::Key_Space);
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
        press(Qt::Key_Space);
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

// The window comes back (it was left for another) with the keyboard on the middle row of the
// section's longest list, and the stand-in answers an identical, a newer and a smaller workspace
// in turn: the newer one renames that row's item and adds one before it, the smaller one no
// longer holds it.
void Run::bringBack(const QString& title) {
    for (const Answer answer : {Answer::identical, Answer::newer, Answer::smaller}) {
        QWidget* part = sectionScreen();
        if (!part)
            return;
        const Kinds met = round(top(), part, Controls::all);
        if (met.order.isEmpty()) {
            qInfo("note %s / %s: no control to stand on", qPrintable(account), qPrintable(title));
            return;
        }
        QString longest = met.order.constFirst();
        for (const QString& kind : met.order) {
            if (met.stops[kind].size() > met.stops[longest].size())
                longest = kind;
        }
        const Target target = met.middle(longest);
        const QString action = u"back with "_s + answerName(answer) +
                               u" workspace, the keyboard on \""_s + target.name + u"\" ("_s +
                               longest + u')';
        if (!tabTo(top(), part, Controls::all, target)) {
            record(false, title, action, u"the control, by Tab"_s);
            continue;
        }
        answers.set(answer, target.item);
        const int loads = answers.workspaceLoads;
        other.show();
        activate(&other);
        activate(window());
        if (!test::waitUntil([&] { return answers.workspaceLoads > loads; }))
            qFatal("coming back did not refresh the workspace");
        settle();
        answers.set(Answer::plain, {});
        closeStraySheet(title, action);
        checkAfter(title, action);
    }
}

// A sheet that no action of the run opened (the answer brought it back): a failure of its own,
// closed with Escape.
void Run::closeStraySheet(const QString& where, const QString& after) {
    if (Sheet* sheet = Sheet::current(window())) {
        record(false, where,
               after + u" [the sheet \""_s + sheet->accessibleName() + u"\" opened]"_s,
               u"the section, with no sheet opened by itself"_s);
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
        const auto add = [](const char* tag, const test::DemoAccount& account, int first,
                            int count) {
            QTest::newRow(tag) << account.email << account.password << first << count
                               << (count < 0);
        };
        add("athlete-1", test::athlete, 0, 4);
        add("athlete-2", test::athlete, 4, -1);
        add("applicant", test::applicant, 0, -1);
        // The team dashboard ("Overview") alone, then the rest; for the team of forty the rest in
        // two, each of which loads a workspace of forty athletes many times.
        add("coach-1", test::coach, 0, 1);
        add("coach-2", test::coach, 1, -1);
        add("team-leader-1", test::teamLeader, 0, 1);
        add("team-leader-2", test::teamLeader, 1, -1);
        add("team-coach-1", teamCoach, 0, 1);
        add("team-coach-2", teamCoach, 1, 3);
        add("team-coach-3", teamCoach, 4, -1);
        add("team-account-1", teamAccount, 0, 1);
        add("team-account-2", teamAccount, 1, 3);
        add("team-account-3", teamAccount, 4, -1);
    }
    void everyAction() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(bool, signsOut);
        Run run(QString::fromLatin1(QTest::currentDataTag()), {email, password, QString()});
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
    QApplication app(argc, argv);
    return kestrin::test::runWithPrivateSession(argc, argv, [&] {
        ActionCheckTest test;
        return QTest::qExec(&test, argc, argv);
    });
}
#include "ActionCheck.moc"
