/*
 * Answers the service's HTTP API in-process for tests from a JSON fixture and an in-memory
 * DemoState. Construction loads the fixture with its dates moved by DemoDates and generates each
 * athlete's training recordings deterministically. It then lets each route family load its own
 * fixture from the same folder. handle() runs every request under one mutex. It tries the public
 * sign-in, sign-up and team-search routes first, then resolves the session cookie, then the
 * account, workspace, preferences, onboarding and photo routes, and finally each family in turn.
 * Workspace POSTs go through change(), which applies built-in actions or hands unknown ones to the
 * families. historyOf() caches the sorted history against recordingsRevision, so any change to
 * recordings must bump it.
 */
#include "DemoService.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>

namespace kestrin::test {

namespace {

// The cookie that carries the session token; it is set in session(), read in signedIn() and
// cleared at sign-out.
const QByteArray cookieName = "kestrin_session";

using demo::failure;
using demo::nowMs;
using demo::ok;

Reply unauthorized() {
    return failure(401, QStringLiteral("Sign in again."));
}

// Keeps the order of the elements. A non-object element reaches `drop` as an empty object.
QJsonArray without(const QJsonArray& array, const std::function<bool(const QJsonObject&)>& drop) {
    QJsonArray result;
    for (const auto& value : array) {
        if (!drop(value.toObject()))
            result.append(value);
    }
    return result;
}

// A small deterministic generator, so that every run shows the same season.
struct Random {
    quint64 state;
    // `bound` must be positive. The result comes from the upper bits of the 64-bit state, and
    // every call advances that state.
    int below(int bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((state >> 33) % quint64(bound));
    }
};

// The same number for the same id in every process (FNV-1a): qHash is seeded anew per process,
// and so is the order a QHash is walked in.
quint64 stableHash(const QString& id) {
    quint64 hash = 14695981039346656037ULL;
    // Hashes the UTF-8 bytes of the id.
    for (const char byte : id.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

QByteArray portraitBytes(const QString& userId) {
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(QColor(37, 59, 80));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Derives the hue from the id, so the same user gets the same colour in every run and the
    // photo's MD5 version stays the same.
    const auto hue = stableHash(userId) % 360;
    painter.setBrush(QColor::fromHsv(int(hue), 120, 230));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(128, 100), 52, 52);
    painter.drawRoundedRect(QRectF(48, 160, 160, 120), 60, 60);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

Reply demo::ok(const QJsonObject& body) {
    return Reply::json(QJsonValue(body));
}

// The body is {"message": message}, sent with the given status.
Reply demo::failure(int status, const QString& message) {
    return Reply::json(QJsonValue(QJsonObject{{"message", message}}), status);
}

// Returned as a double because it is stored as a JSON number, for example in "updatedAt".
double demo::nowMs() {
    return double(QDateTime::currentMSecsSinceEpoch());
}

QString DemoState::signedIn(const RecordedRequest& request) const {
    // Takes the first cookie part with this name. An unknown token maps to an empty user id, as
    // does a request without one.
    for (const auto& part : request.header("Cookie").split(';')) {
        const auto trimmed = part.trimmed();
        if (trimmed.startsWith(cookieName + '='))
            return tokens.value(trimmed.mid(cookieName.size() + 1));
    }
    return {};
}

QJsonObject DemoState::team(const QString& id) const {
    // Linear search; an unknown id gives an empty object, which callers test with isEmpty().
    for (const auto& value : teams) {
        if (value.toObject().value("id").toString() == id)
            return value.toObject();
    }
    return {};
}

bool DemoState::isStaff(const QString& userId) const {
    const auto role = profiles.value(userId).value("requested_role").toString();
    // Only the role matters here; callers also require a team before treating someone as staff.
    return role == "coach" || role == "team";
}

DemoService::DemoService(const QString& fixtureFile, int pageSize, DemoDates dates)
    : families(demoRouteFamilies()) {
    state.pageSize = pageSize;
    state.dates = std::move(dates);
    load(fixtureFile);
}

Handler DemoService::handler() {
    // The handler captures `this`, so the service must outlive every copy of it.
    return [this](const RecordedRequest& request) {
        return handle(request);
    };
}

QList<QJsonObject> DemoService::changes() const {
    QMutexLocker lock(&mutex);
    return state.accepted;
}

QString DemoService::userOf(const QByteArray& token) const {
    QMutexLocker lock(&mutex);
    return state.tokens.value(token);
}

Reply DemoService::changeElsewhere(const QString& userId, const QJsonObject& made) {
    QMutexLocker lock(&mutex);
    return change(userId, made);
}

void DemoService::editElsewhere(const std::function<void(DemoState&)>& edit) {
    QMutexLocker lock(&mutex);
    edit(state);
    // Bumped unconditionally, so the cached history is rebuilt after any edit.
    ++state.recordingsRevision; // whatever it changed
}

const QList<std::pair<QString, QJsonObject>>&
DemoService::historyOf(const QStringList& athletes) const {
    // A coach of forty athletes loads a hundred pages and more: sorting the whole history again
    // for each of them made the sign-in grow with the square of the history.
    if (sortedHistory && sortedHistory->athletes == athletes &&
        sortedHistory->revision == state.recordingsRevision)
        return sortedHistory->entries;
    // The cache key is the athletes in this exact order plus the revision; workspace() sorts the
    // list to keep the order stable.
    SortedHistory sorted{athletes, state.recordingsRevision, {}};
    for (const auto& athlete : athletes) {
        for (const auto& recording : state.recordings.value(athlete))
            sorted.entries.append({athlete, recording.toObject()});
    }
    // ISO date strings sort lexically in date order, so this puts the newest first. The stable
    // sort keeps athlete order and then recording order between equal dates.
    std::stable_sort(
        sorted.entries.begin(), sorted.entries.end(), [](const auto& a, const auto& b) {
            return a.second.value("date").toString() > b.second.value("date").toString();
        });
    sortedHistory = std::move(sorted);
    return sortedHistory->entries;
}

void DemoService::load(const QString& fixtureFile) {
    QFile file(fixtureFile);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("demo fixtures not found: %s", qPrintable(fixtureFile));
    // Dates are moved before anything reads the fixture, so every later step sees the moved days.
    const auto root = state.dates.moved(QJsonDocument::fromJson(file.readAll()).object());
    state.teams = root.value("teams").toArray();
    for (const auto& value : root.value("users").toArray()) {
        const auto user = value.toObject();
        const auto profile = user.value("profile").toObject();
        const QString id = profile.value("user_id").toString();
        state.profiles.insert(id, profile);
        if (user.contains("team"))
            state.memberships.insert(id, user.value("team").toString());
        if (user.contains("email"))
            state.accounts.insert(
                user.value("email").toString().toLower(),
                {user.value("email").toString(), user.value("password").toString(), id});
    }
    state.joinRequests = root.value("joinRequests").toArray();
    state.sessions = root.value("sessions").toArray();
    state.notes = root.value("notes").toArray();
    const auto languages = root.value("preferences").toObject();
    for (auto it = languages.begin(); it != languages.end(); ++it)
        state.preferences.insert(it.key(), it.value().toString());
    for (const auto& id : root.value("photos").toArray())
        state.photos.insert(id.toString(), portraitBytes(id.toString()));
    // Runs after the profiles are loaded, because it walks them to find the athletes.
    generateRecordings(root.value("season").toObject());
    // Each family's own fixture lies beside this one.
    const QDir folder = QFileInfo(fixtureFile).dir();
    for (const auto& family : families) {
        QJsonObject own;
        if (const QString name = family->fixture(); !name.isEmpty()) {
            QFile data(folder.filePath(name));
            if (!data.open(QIODevice::ReadOnly))
                qFatal("demo fixtures not found: %s", qPrintable(data.fileName()));
            own = QJsonDocument::fromJson(data.readAll()).object();
        }
        // Every family loads in list order and gets the shared state; one without a fixture of its
        // own gets an empty object.
        family->load(state.dates.moved(own), state);
    }
}

void DemoService::generateRecordings(const QJsonObject& season) {
    static const QStringList disciplines = {"Slalom", "Giant Slalom", "Super-G", "Downhill",
                                            "Free skiing"};
    static const QStringList venues = {"Sella Nevea", "Tarvisio",    "Piancavallo",
                                       "Stelvio",     "Val Senales", "Zoncolan"};
    static const QStringList courses = {"Canin",  "Di Prampero", "Nazionale",
                                        "Livrio", "Grawand",     ""};
    const QDate from = QDate::fromString(season.value("from").toString(), Qt::ISODate);
    const QDate to = QDate::fromString(season.value("to").toString(), Qt::ISODate);
    // These default to 30 recordings and seed 1 when the season object leaves them out.
    const int count = season.value("recordingsPerAthlete").toInt(30);
    const auto seed = quint64(season.value("seed").toInteger(1));
    const auto span = from.daysTo(to);
    for (auto it = state.profiles.cbegin(); it != state.profiles.cend(); ++it) {
        if (it->value("requested_role").toString() != "athlete")
            continue;
        // Seeded by the athlete, so that each draws the same season whatever order the profiles
        // are walked in.
        Random random{seed ^ stableHash(it.key())};
        QList<QJsonObject> list;
        for (int n = 0; n < count; ++n) {
            // Spreads the days evenly from `from` to `to`. For example, with a 100-day span and 30
            // recordings, n = 1 falls on day 100 * 1 / 29 = 3. The max() avoids a division by zero
            // when count is 1.
            const QDate day = from.addDays(span * n / std::max(count - 1, 1));
            const QString discipline = disciplines.at(random.below(disciplines.size()));
            // Months up to August are "Summer", days before 16 November "Autumn", and the rest
            // "Winter".
            const QString block = day.month() <= 8
                                      ? "Summer"
                                      : (day < QDate(day.year(), 11, 16) ? "Autumn" : "Winter");
            QJsonArray laps;
            // Each recording gets 3 to 9 laps.
            const int lapCount = 3 + random.below(7);
            const int base = discipline == "Slalom" ? 4200 : discipline == "Downhill" ? 8800 : 6100;
            for (int lap = 0; lap < lapCount; ++lap) {
                // About 7 in 100 laps are drawn as DNF.
                if (random.below(100) < 7)
                    laps.append(QJsonObject{{"status", "DNF"}});
                else
                    laps.append(QJsonObject{{"time", double(base + random.below(900) - lap * 12)},
                                            {"status", "Finished"}});
            }
            QJsonObject recording{
                {"id", QString("rec-%1-%2").arg(it.key()).arg(n + 1, 3, 10, QChar('0'))},
                {"name", discipline + " training"},
                {"date", day.toString(Qt::ISODate)},
                {"discipline", discipline},
                {"venue", venues.at(random.below(venues.size()))},
                {"minutes", 60.0 + random.below(95)},
                {"laps", laps},
                {"source", random.below(10) == 0 ? "simulation" : "phone-gps"},
                {"block", block},
                {"algorithmVersion", "2.3"}};
            const QString course = courses.at(random.below(courses.size()));
            if (!course.isEmpty())
                recording.insert("course", course);
            // Drawn all the same, so that the random sequence, and every other recording, stays.
            if (!state.dates.afterStart(day))
                list.prepend(recording);
        }
        QJsonArray array;
        for (const auto& recording : list)
            array.append(recording);
        state.recordings.insert(it.key(), array);
    }
}

// `page` is 1-based, and `pages` must point to an int that receives the page count.
QJsonObject DemoService::workspace(const QString& userId, int page, int* pages) const {
    const QJsonObject profile = state.profiles.value(userId);
    const QString teamId = state.memberships.value(userId);
    // Staff must also belong to a team.
    const bool staff = state.isStaff(userId) && !teamId.isEmpty();
    const bool teammates = staff || profile.value("teammates_allowed").toBool();

    QStringList visible; // athletes whose data the user sees
    QJsonArray members;
    // The member list holds the user and, when teammates are allowed, everyone in the same team.
    // Only athletes among them add history.
    for (auto it = state.profiles.cbegin(); it != state.profiles.cend(); ++it) {
        const bool sameTeam = !teamId.isEmpty() && state.memberships.value(it.key()) == teamId;
        if (it.key() == userId || (teammates && sameTeam)) {
            members.append(*it);
            if (it->value("requested_role").toString() == "athlete")
                visible.append(it.key());
        }
    }
    // The profiles are walked in QHash order, which varies between processes. Sorting keeps the
    // historyOf() cache key and the page contents stable.
    std::sort(visible.begin(), visible.end());

    const auto& history = historyOf(visible);
    *pages = std::max(1, int((history.size() + state.pageSize - 1) / state.pageSize));
    QJsonObject pageRecordings;
    // The first page names every visible athlete, even one without recordings. Later pages name
    // only the athletes with entries on them.
    if (page == 1) {
        for (const auto& athlete : visible)
            pageRecordings.insert(athlete, QJsonArray());
    }
    // A page past the end yields no entries.
    for (qsizetype i = qsizetype(page - 1) * state.pageSize;
         i < std::min<qsizetype>(history.size(), qsizetype(page) * state.pageSize); ++i) {
        auto list = pageRecordings.value(history[i].first).toArray();
        list.append(history[i].second);
        pageRecordings.insert(history[i].first, list);
    }

    QJsonArray planned;
    for (const auto& value : state.sessions) {
        auto plan = value.toObject();
        // A plan is its team's only: another club's never shows, nor one without a team.
        if (teamId.isEmpty() || plan.value("teamId").toString() != teamId)
            continue;
        // A non-staff member sees only the plans they are assigned to.
        if (!staff && !plan.value("athletes").toArray().contains(userId))
            continue;
        // The team id stays internal. The reply adds the counts of assigned and confirmed
        // athletes.
        plan.remove("teamId");
        plan.insert("canManage", staff);
        plan.insert("assignedCount", plan.value("athletes").toArray().size());
        plan.insert("confirmedCount", plan.value("applied").toArray().size());
        planned.append(plan);
    }

    // Managers see the team's approved athletes as candidates for temporary visibility, and the
    // team's grants.
    QJsonArray candidates;
    QJsonArray grants;
    if (staff) {
        for (auto it = state.profiles.cbegin(); it != state.profiles.cend(); ++it) {
            if (state.memberships.value(it.key()) != teamId ||
                it->value("requested_role").toString() != "athlete")
                continue;
            candidates.append(QJsonObject{
                {"id", it.key()},
                {"name", it->value("name")},
                {"category", it->value("approved_category")
                                 .toString(it->value("competition_category").toString())}});
        }
        for (const auto& value : state.visibilityGroups) {
            if (value.toObject().value("teamId").toString() == teamId)
                grants.append(value);
        }
    }

    QJsonObject result{{"userId", userId},
                       {"members", members},
                       {"sessions", planned},
                       {"recordings", pageRecordings},
                       {"teammatesAllowed", teammates},
                       {"syncedAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
    if (staff) {
        result.insert("teammateVisibilityCandidates", candidates);
        result.insert("teammateVisibilityGroups", grants);
    }
    if (!profile.isEmpty())
        result.insert("profile", profile);
    if (!teamId.isEmpty())
        result.insert("team", state.team(teamId));
    QJsonArray teamNotes;
    for (const auto& value : state.notes) {
        const QString athlete = value.toObject().value("athlete_id").toString();
        // Staff see the notes of their team's athletes; everyone sees their own.
        if ((staff && state.memberships.value(athlete) == teamId) || athlete == userId)
            teamNotes.append(value);
    }
    result.insert("notes", teamNotes);
    QJsonArray incoming;
    for (const auto& value : state.joinRequests) {
        auto request = value.toObject();
        const bool mine = request.value("user").toString() == userId;
        const bool forMyTeam = staff && request.value("team").toString() == teamId &&
                               request.value("status").toString() == "pending";
        // The user and team ids are stripped from each request. If the user has several requests,
        // the last one becomes "joinRequest".
        request.remove("user");
        request.remove("team");
        if (mine)
            result.insert("joinRequest", request);
        if (forMyTeam)
            incoming.append(request);
    }
    if (staff)
        result.insert("joinRequests", incoming);
    const QString scope = QString::fromLatin1(
        QCryptographicHash::hash("history:" + userId.toUtf8(), QCryptographicHash::Sha256).toHex());
    QJsonObject paging{{"complete", page >= *pages}, {"scope", scope}};
    if (page < *pages)
        paging.insert("next",
                      QString("/api/workspace?history=1&historyCursor=page-%1").arg(page + 1));
    result.insert("history", paging);
    return result;
}

Reply DemoService::session(const QString& userId) {
    // Each sign-in gets a new random token. The token is sent in the body and in a cookie with a
    // Max-Age of 30 days.
    const QByteArray token = QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    state.tokens.insert(token, userId);
    return ok({{"token", QString::fromLatin1(token)}})
        .cookie(cookieName + '=' + token +
                "; Path=/; Secure; HttpOnly; SameSite=Lax; Max-Age=2592000");
}

Reply DemoService::signIn(const QJsonObject& fields) {
    const auto account =
        state.accounts.constFind(fields.value("email").toString().trimmed().toLower());
    // The email is matched case-insensitively and the password exactly. Both failures give the
    // same message.
    if (account == state.accounts.constEnd() ||
        account->password != fields.value("password").toString())
        return failure(401, QStringLiteral("Invalid email or password."));
    return session(account->userId);
}

Reply DemoService::signUp(const QJsonObject& fields) {
    const QString email = fields.value("email").toString().trimmed();
    if (email.isEmpty() || !email.contains('@'))
        return failure(400, QStringLiteral("Enter a valid email address."));
    // The checks run in this order: email shape, duplicate account, password length, account type.
    // An unknown type returns before any state is changed.
    if (state.accounts.contains(email.toLower()))
        return failure(409, QStringLiteral("An account with this email already exists."));
    const QString password = fields.value("password").toString();
    if (password.size() < 15)
        return failure(400, QStringLiteral("Use a password of at least 15 characters."));
    const QString type = fields.value("accountType").toString();
    // The new user id is "u-" followed by twelve characters of a fresh UUID.
    const QString userId = "u-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QJsonObject profile{{"user_id", userId},
                        {"name", fields.value("name").toString()},
                        {"requested_role", type},
                        {"role", type == "team" ? "leader" : type}};
    if (type == "athlete") {
        profile.insert("birth_date", fields.value("birthDate").toString());
        // For example, "2011-03-04" gives 2011.
        profile.insert("birth_year", fields.value("birthDate").toString().left(4).toInt());
        profile.insert("category", fields.value("category").toString());
        profile.insert("competition_category", fields.value("competitionCategory").toString());
        if (!fields.value("fisiCode").toString().isEmpty())
            profile.insert("fisi_code", fields.value("fisiCode").toString());
        state.recordings.insert(userId, QJsonArray());
        // Bumped so the cached history includes the new athlete.
        ++state.recordingsRevision;
    } else if (type == "coach") {
        profile.insert("coaching_category", fields.value("coachingCategory").toString());
        const QString teamId = fields.value("teamId").toString();
        // A coach starts with a pending request to join the team they chose.
        state.joinRequests.append(QJsonObject{{"id", "jr-" + userId},
                                              {"user", userId},
                                              {"team", teamId},
                                              {"name", profile.value("name")},
                                              {"team_name", state.team(teamId).value("name")},
                                              {"role", "coach"},
                                              {"category", fields.value("coachingCategory")},
                                              {"status", "pending"}});
    } else if (type == "team") {
        // A team account creates its own team and becomes its member, so it counts as staff at
        // once.
        const QString teamId = "team-" + userId;
        state.teams.append(
            QJsonObject{{"id", teamId}, {"name", profile.value("name")}, {"location", ""}});
        state.memberships.insert(userId, teamId);
    } else {
        return failure(400, QStringLiteral("Choose an account type."));
    }
    state.profiles.insert(userId, profile);
    state.accounts.insert(email.toLower(), {email, password, userId});
    // An email containing "+verify" creates the account but starts no session.
    if (email.contains("+verify"))
        return ok(); // the account must be verified by e-mail first: no token, no session
    return session(userId);
}

Reply DemoService::change(const QString& userId, const QJsonObject& change) {
    const QString action = change.value("action").toString();
    const QString teamId = state.memberships.value(userId);
    const bool staff = state.isStaff(userId) && !teamId.isEmpty();
    // Another team's plan is unknown here, as it is to the service.
    auto findPlan = [&](const QString& id) -> qsizetype {
        for (qsizetype i = 0; i < state.sessions.size(); ++i) {
            const auto plan = state.sessions[i].toObject();
            if (plan.value("id").toString() == id && !teamId.isEmpty() &&
                plan.value("teamId").toString() == teamId)
                return i;
        }
        return -1;
    };
    // Copied from the change on create and update. Inserting an undefined value removes the key,
    // so a key the change leaves out is removed from the plan.
    static const QStringList planKeys = {"name", "venue",      "course", "focus",    "date",
                                         "time", "discipline", "block",  "athletes", "timeZone"};
    if (action == "createSession" || action == "updateSession" || action == "deleteSession") {
        if (!staff)
            return failure(403, QStringLiteral("Only coaches and team leaders can plan sessions."));
        QJsonObject plan;
        qsizetype index = -1;
        if (action != "createSession") {
            index = findPlan(change.value("id").toString());
            if (index < 0)
                return failure(404, QStringLiteral("This session no longer exists."));
            plan = state.sessions[index].toObject();
            // The change must name the plan's current "updatedAt"; if another change came in
            // between, the values differ and it is rejected.
            if (plan.value("updatedAt").toDouble() != change.value("expectedUpdatedAt").toDouble())
                return failure(
                    409,
                    QStringLiteral("This session was changed meanwhile. Refresh and try again."));
        }
        if (action == "deleteSession") {
            state.sessions.removeAt(index);
        } else {
            for (const auto& key : planKeys)
                plan.insert(key, change.value(key));
            if (index < 0) {
                plan.insert("id", "plan-" + QUuid::createUuid().toString(QUuid::Id128).left(10));
                plan.insert("applied", QJsonArray());
                plan.insert("teamId", teamId);
            }
            // This new stamp is what the next update or delete must name as "expectedUpdatedAt".
            plan.insert("updatedAt", nowMs());
            if (index < 0)
                state.sessions.append(plan);
            else
                state.sessions[index] = plan;
        }
    } else if (action == "applySession") {
        // Any member of the plan's team may confirm, not only staff, and a repeat confirmation is
        // not added twice.
        const auto index = findPlan(change.value("id").toString());
        if (index < 0)
            return failure(404, QStringLiteral("This session no longer exists."));
        auto plan = state.sessions[index].toObject();
        auto applied = plan.value("applied").toArray();
        if (!applied.contains(userId))
            applied.append(userId);
        plan.insert("applied", applied);
        state.sessions[index] = plan;
    } else if (action == "requestJoin") {
        const QString target = change.value("teamId").toString();
        if (state.team(target).isEmpty())
            return failure(404, QStringLiteral("This team no longer exists."));
        // The user's earlier requests, whatever their status, are removed before the new pending
        // one is added.
        state.joinRequests = without(state.joinRequests, [&](const QJsonObject& r) {
            return r.value("user").toString() == userId;
        });
        const auto profile = state.profiles.value(userId);
        state.joinRequests.append(QJsonObject{
            {"id", "jr-" + QUuid::createUuid().toString(QUuid::Id128).left(10)},
            {"user", userId},
            {"team", target},
            {"name", profile.value("name")},
            {"team_name", state.team(target).value("name")},
            {"role", profile.value("requested_role")},
            {"category", profile.value("competition_category")
                             .toString(profile.value("coaching_category").toString("Senior"))},
            {"status", "pending"}});
    } else if (action == "cancelJoin") {
        const QString id = change.value("requestId").toString();
        // Removes only a request with this id that belongs to the caller.
        state.joinRequests = without(state.joinRequests, [&](const QJsonObject& r) {
            return r.value("id").toString() == id && r.value("user").toString() == userId;
        });
    } else if (action == "reviewJoin") {
        if (!staff)
            return failure(403, QStringLiteral("Only the team can review requests."));
        for (qsizetype i = 0; i < state.joinRequests.size(); ++i) {
            auto request = state.joinRequests[i].toObject();
            if (request.value("id").toString() != change.value("requestId").toString())
                continue;
            // Accepting moves the user into the request's team and drops the request. Declining
            // keeps it, marked "declined". An unknown id changes nothing and still succeeds.
            if (change.value("decision").toString() == "accept") {
                state.memberships.insert(request.value("user").toString(),
                                         request.value("team").toString());
                state.joinRequests.removeAt(i);
            } else {
                request.insert("status", "declined");
                state.joinRequests[i] = request;
            }
            break;
        }
    } else if (action.isEmpty()) {
        return failure(400, QStringLiteral("The change has no action."));
    } else {
        // Families are tried in order, and the first one that returns a reply answers. Only a 200
        // reply is recorded as accepted. If no family answers, the code below accepts the change
        // as it is.
        for (const auto& family : families) {
            if (auto reply = family->change(action, change, userId, state)) {
                if (reply->status == 200)
                    state.accepted.append(change);
                return *reply;
            }
        }
    }
    state.accepted.append(change);
    return ok();
}

std::optional<Reply> DemoService::handle(const RecordedRequest& request) {
    // The lock is held for the whole request, so change(), workspace() and the families never run
    // at the same time.
    QMutexLocker lock(&mutex);
    const QByteArray path = request.path;
    const bool post = request.method == "POST";
    const QJsonObject body = request.json();
    // Reads the query after the path and its "?"; a target without a query gives an empty one.
    const QUrlQuery query(QString::fromUtf8(request.target.mid(path.size() + 1)));

    // These routes come before the session check because they work without signing in.
    if (path == "/api/auth/sign-in/email" && post)
        return signIn(body);
    if (path == "/api/auth/sign-up/email" && post)
        return signUp(body);
    if (path == "/api/auth/request-password-reset" && post)
        return ok({{"status", true}});
    if (path == "/api/teams") {
        const QString needle = query.queryItemValue("q", QUrl::FullyDecoded).trimmed();
        QJsonArray found;
        for (const auto& value : state.teams) {
            const auto team = value.toObject();
            // Teams marked as unlisted are skipped, and "listed" defaults to true. An empty query
            // matches every listed team.
            if (!team.value("listed").toBool(true))
                continue;
            if (team.value("name").toString().contains(needle, Qt::CaseInsensitive) ||
                team.value("location").toString().contains(needle, Qt::CaseInsensitive))
                found.append(QJsonObject{{"id", team.value("id")},
                                         {"name", team.value("name")},
                                         {"location", team.value("location")}});
        }
        return ok({{"teams", found}});
    }

    const QString userId = state.signedIn(request);
    if (userId.isEmpty() || !state.profiles.contains(userId))
        return path.startsWith("/api/") ? std::optional<Reply>(unauthorized()) : std::nullopt;

    if (path == "/api/auth/sign-out" && post) {
        // Removes the tokens of this user that appear in the Cookie header, then clears the cookie
        // with Max-Age=0.
        state.tokens.remove(request.header("Cookie").split('=').value(1).split(';').value(0));
        for (auto it = state.tokens.begin(); it != state.tokens.end();)
            it = it.value() == userId && request.header("Cookie").contains(it.key())
                     ? state.tokens.erase(it)
                     : std::next(it);
        return ok().cookie(cookieName + "=; Path=/; Secure; HttpOnly; Max-Age=0");
    }
    DemoState::Account* account = nullptr;
    // Linear search by user id; a user from the fixture without an email has no account.
    for (auto& candidate : state.accounts) {
        if (candidate.userId == userId)
            account = &candidate;
    }
    if (path == "/api/auth/delete-user" && post) {
        if (!account || account->password != body.value("password").toString())
            return failure(400, QStringLiteral("The password is not correct."));
        // The email is read before the entry is removed, because `account` points into the hash.
        state.accounts.remove(account->email.toLower());
        state.profiles.remove(userId);
        state.memberships.remove(userId);
        for (auto it = state.tokens.begin(); it != state.tokens.end();)
            it = it.value() == userId ? state.tokens.erase(it) : std::next(it);
        return ok();
    }
    if (path == "/api/auth/change-password" && post) {
        if (!account || account->password != body.value("currentPassword").toString())
            return failure(400, QStringLiteral("The current password is not correct."));
        // Uses the same 15-character minimum as sign-up.
        if (body.value("newPassword").toString().size() < 15)
            return failure(400, QStringLiteral("Use a password of at least 15 characters."));
        account->password = body.value("newPassword").toString();
        return ok();
    }
    if (path == "/api/account-export" && post) {
        if (!account || account->password != body.value("password").toString())
            return failure(400, QStringLiteral("The password is not correct."));
        QJsonObject document{
            {"format", "lirmane-account-export-v1"},
            {"exportedAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
            {"account", QJsonObject{{"id", userId}, {"email", account->email}}},
            {"profile", state.profiles.value(userId)},
            {"recordings", state.recordings.value(userId)},
            {"calendar", state.calendars.value(userId)}};
        // Sent as indented JSON.
        return Reply::json(QJsonDocument(document).toJson(QJsonDocument::Indented));
    }
    if (path == "/api/workspace") {
        if (post) {
            return change(userId, body);
        }
        int pages = 1;
        const QString cursor = query.queryItemValue("historyCursor");
        // "page-3" gives 3. A cursor that does not parse gives 0, which the max() below turns into
        // 1.
        const int page = cursor.startsWith("page-") ? cursor.mid(5).toInt() : 1;
        auto answer = workspace(userId, std::max(page, 1), &pages);
        // The paging block is sent only when the request asks for history.
        if (!query.hasQueryItem("history"))
            answer.remove("history");
        return ok(answer);
    }
    if (path == "/api/preferences") {
        if (post) {
            state.preferences.insert(userId, body.value("language").toString());
            return ok();
        }
        return state.preferences.contains(userId)
                   ? ok({{"language", state.preferences.value(userId)}})
                   : Reply::json(QByteArray("null"));
    }
    if (path == "/api/onboarding") {
        const auto profile = state.profiles.value(userId);
        if (post) {
            QJsonObject report{{"role", profile.value("requested_role")},
                               {"answers", body.value("answers")},
                               {"updatedAt", nowMs()}};
            // A new report replaces the user's earlier one.
            state.reports.insert(userId, report);
            return ok({{"report", report}});
        }
        QJsonObject answer{{"role", profile.value("requested_role")},
                           {"name", profile.value("name")}};
        if (state.reports.contains(userId))
            answer.insert("report", state.reports.value(userId));
        return ok(answer);
    }
    if (path == "/api/profile-photo") {
        const QByteArray bytes = state.photos.value(userId);
        if (query.hasQueryItem("metadata")) {
            QJsonObject metadata{{"hasPhoto", !bytes.isEmpty()}};
            // The MD5 of the bytes serves as the version, so it changes exactly when the photo
            // does.
            if (!bytes.isEmpty())
                metadata.insert(
                    "version",
                    QString::fromLatin1(
                        QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
            return ok(metadata);
        }
        if (bytes.isEmpty())
            return failure(404, QStringLiteral("No photo."));
        Reply reply;
        reply.body = bytes;
        reply.contentType = "image/png";
        return reply;
    }
    // The families come last, so the built-in routes above take precedence over theirs.
    for (const auto& family : families) {
        if (auto reply = family->handle(request, userId, state))
            return reply;
    }
    return std::nullopt;
}

} // namespace kestrin::test
