#pragma once

// Records, profiles and workspaces for the athlete screens' tests, on a fixed clock in a zone
// with daylight-saving time.

#include "StrayWindows.h"
#include "TabRound.h"
#include "client/Workspace.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QString>
#include <QTest>
#include <QWidget>

namespace kestrin::test {

using namespace Qt::StringLiterals;

// The controls on `screen` that take the focus, or read as buttons, without a name (each as its
// class and object name): assistive technologies announce them as nothing but their kind. Parts
// hidden from assistive technologies (decorations) are left out.
inline QStringList unnamedControls(QWidget* screen) {
    QStringList found;
    for (QWidget* widget : screen->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(screen))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible || accessible->state().invisible)
            continue;
        const bool focusable = widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
        const bool button = accessible->role() == QAccessible::Button;
        if ((focusable || button) && accessible->text(QAccessible::Name).trimmed().isEmpty())
            found.append(
                QString::fromLatin1(widget->metaObject()->className()) + u' ' +
                widget->objectName() + u" in "_s +
                (widget->parentWidget() ? widget->parentWidget()->objectName() : QString()));
    }
    return found;
}

// What a test watched open as windows of their own beyond its own windows (named by class and
// object name, as StrayWindows names them): a part of a screen shown before it had a parent, which
// on a desktop flashes and closes any list the user holds open.
inline QStringList strayWindows(const StrayWindows& watch, const QStringList& own) {
    QStringList stray;
    for (const QString& window : watch.shown()) {
        if (!own.contains(window))
            stray.append(window);
    }
    return stray;
}

// A local wall-clock moment (the tests run in Europe/Rome).
inline QDateTime localMoment(int y, int m, int d, int h = 12, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

inline void fixClock(const QDateTime& now) {
    Clock::setNowOverride([now] { return now; });
}

// Sets TZ for the life of a test program.
struct RomeZone {
    QByteArray saved = qgetenv("TZ");
    bool had = qEnvironmentVariableIsSet("TZ");
    RomeZone() {
        qputenv("TZ", "Europe/Rome");
        tzset();
    }
    ~RomeZone() {
        had ? qputenv("TZ", saved) : qunsetenv("TZ");
        tzset();
    }
};

inline Lap lapOf(const QString& status, std::optional<double> time) {
    return {time, status};
}

inline Recording session(const QString& id, const QString& date, double minutes,
                         QList<Lap> laps = {}, const QString& discipline = u"Slalom"_s) {
    Recording r;
    r.id = id;
    r.name = u"Gates "_s + id;
    r.date = date;
    r.discipline = discipline;
    r.venue = u"Tarvisio"_s;
    r.minutes = minutes;
    r.laps = std::move(laps);
    return r;
}

inline Profile athleteProfile(const QString& id, const QString& name,
                              std::optional<QString> approved = std::nullopt,
                              std::optional<QString> competition = std::nullopt) {
    Profile p;
    p.user_id = id;
    p.name = name;
    p.requested_role = Role::athlete;
    p.role = u"athlete"_s;
    p.approved_category = std::move(approved);
    p.competition_category = std::move(competition);
    return p;
}

inline Profile staffProfile(const QString& id, Role requested, const QString& role) {
    Profile p;
    p.user_id = id;
    p.name = u"Coach "_s + id;
    p.requested_role = requested;
    p.role = role;
    return p;
}

// The signed-in athlete `me` with own recordings.
inline Workspace athleteWorkspace(const QList<Recording>& records, const QString& me = u"u-me"_s) {
    Workspace w;
    w.userId = me;
    w.profile = athleteProfile(me, u"Giulia Rossi"_s, u"Giovani"_s);
    w.members = {*w.profile};
    w.recordings.insert(me, records);
    return w;
}

// A team whose members the signed-in user `viewer` sees.
inline Workspace teamWorkspace(const Profile& viewer, const QList<Profile>& athletes,
                               std::optional<bool> teammatesAllowed) {
    Workspace w;
    w.userId = viewer.user_id;
    w.profile = viewer;
    Team team;
    team.id = u"team-1"_s;
    team.name = u"Sci Club"_s;
    w.team = team;
    w.members = athletes;
    if (!w.members.contains(viewer))
        w.members.prepend(viewer);
    w.teammatesAllowed = teammatesAllowed;
    return w;
}

// The texts on screen under `root` (labels, buttons, chosen options, accessible names) that are
// catalog entries still in English, where `language` has another text for them.
inline QStringList untranslated(QWidget* root, const QString& language) {
    const Catalog& catalog = AppLanguage::catalog();
    QStringList left;
    for (auto* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root))
            continue;
        QStringList texts{widget->accessibleName(), widget->toolTip()};
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts.append(label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts.append(button->text());
        if (auto* picker = qobject_cast<QComboBox*>(widget))
            texts.append(picker->currentText());
        for (const auto& text : std::as_const(texts)) {
            const auto entry = catalog.constFind(catalogKey(text));
            if (!text.isEmpty() && entry != catalog.cend() && !entry->value(language).isEmpty() &&
                entry->value(language) != text)
                left.append(text);
        }
    }
    return left;
}

} // namespace kestrin::test
