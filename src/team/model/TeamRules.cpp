#include "team/model/TeamRules.h"

#include "client/AgeClass.h"
#include "client/Formats.h"
#include "client/Text.h"
#include "client/Urls.h"
#include "platform/Clock.h"

#include <QDate>
#include <QHash>

#include <cmath>
#include <limits>

namespace kestrin {

namespace {

QString categoryIn(const Profile& athlete, int year, int currentSeason) {
    const bool noBirthData = !athlete.birth_year && !athlete.birth_date;
    const auto& entered = athlete.competition_category;
    if ((year >= currentSeason || noBirthData) && entered && !entered->isEmpty())
        return *entered;
    const auto born = birthYear(athlete);
    if (!born)
        return unspecified;
    return ageClass(seasonAge(qint64(year) + 1, *born));
}

// A text as a JSON string, the way a compact JSON encoder writes it.
void appendJsonString(QString& out, const QString& value) {
    out += u'"';
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\b':
            out += QStringLiteral("\\b");
            break;
        case u'\f':
            out += QStringLiteral("\\f");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
}

bool blank(const QString& text) {
    return text.trimmed().isEmpty();
}

bool longerThan(const QString& text, qsizetype characters) {
    // A character is at least one code unit.
    return text.size() > characters && text::characterCount(text) > characters;
}

// A real day written exactly as "yyyy-MM-dd".
std::optional<QDate> strictDay(const QString& text) {
    const QString format = QStringLiteral("yyyy-MM-dd");
    const QDate day = QDate::fromString(text, format);
    if (!day.isValid() || day.toString(format) != text)
        return std::nullopt;
    return day;
}

} // namespace

QStringList teamDisciplines(const QString& ageClass) {
    const qsizetype rank = categories.indexOf(ageClass);
    if (rank < 0)
        return {};
    QStringList codes{QStringLiteral("SL"), QStringLiteral("GS")};
    if (rank >= 3)
        codes.append(QStringLiteral("SG"));
    if (rank >= 5)
        codes.append(QStringLiteral("DH"));
    return codes;
}

namespace {

// The season of today. The day changes only at a whole minute, so the answer is kept for the
// minute it was worked out in: the dashboard asks once for every athlete of every board, and
// reading the local date is the dearest part of the rule.
int teamRulesCurrentSeason() {
    thread_local qint64 minute = std::numeric_limits<qint64>::min();
    thread_local int current = 0;
    const QDateTime now = Clock::now();
    const qint64 millis = now.toMSecsSinceEpoch();
    const qint64 at = millis >= 0 ? millis / 60000 : -((-millis + 59999) / 60000);
    if (at != minute) {
        current = season(dayString(now));
        minute = at;
    }
    return current;
}

} // namespace

QString teamCategory(const Profile& athlete, int year) {
    return categoryIn(athlete, year, teamRulesCurrentSeason());
}

QList<Profile> teamAthletes(const Workspace& workspace, int year, const QString& age,
                            const QString& category, const QString& query) {
    QList<Profile> athletes;
    if (!workspace.canManage())
        return athletes;
    const int currentSeason = teamRulesCurrentSeason();
    const bool anyClass = age == allClasses;
    const bool anyCategory = category == allCategories;
    athletes.reserve(workspace.members.size());
    for (const auto& member : workspace.members) {
        if (member.requested_role != Role::athlete ||
            !text::same(member.role, QStringLiteral("athlete")))
            continue;
        if (!anyClass && !text::same(categoryIn(member, year, currentSeason), age))
            continue;
        if (!anyCategory && !text::same(member.category.value_or(unspecified), category))
            continue;
        if (!query.isEmpty() && !text::containsFolded(member.name, query))
            continue;
        athletes.append(member);
    }
    return athletes;
}

QList<Recording> teamRecords(const Workspace& workspace, const Profile& member, int year) {
    QList<Recording> season;
    const auto stored = workspace.recordings.constFind(member.user_id);
    if (stored == workspace.recordings.cend())
        return season;
    for (const auto& recording : *stored) {
        if (kestrin::season(recording.date) == year)
            season.append(recording);
    }
    return season;
}

qsizetype teamRecordCount(const Workspace& workspace, const Profile& member, int year) {
    qsizetype count = 0;
    forTeamRecords(workspace, member, year, [&count](const Recording&) { ++count; });
    return count;
}

QString podiumKey(const Recording& recording) {
    if (blank(recording.id) || blank(recording.venue) || !recording.course ||
        blank(*recording.course) ||
        (recording.source && text::same(*recording.source, QStringLiteral("simulation"))))
        return {};
    const QString parts[] = {recording.date,
                             recording.venue,
                             *recording.course,
                             recording.id,
                             raceCode(recording.discipline),
                             recording.source.value_or(QStringLiteral("manual")),
                             recording.algorithmVersion.value_or(QString())};
    QString key;
    key += u'[';
    for (const auto& part : parts) {
        // A text that is not valid UTF-16 has no JSON form.
        if (!part.isValidUtf16())
            return {};
        if (key.size() > 1)
            key += u',';
        appendJsonString(key, part);
    }
    key += u']';
    return key;
}

QList<int> timingRanks(const QList<double>& values) {
    QList<int> ranks;
    ranks.reserve(values.size());
    QHash<double, int> firstAt;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const double value = values.at(i);
        if (std::isnan(value)) {
            ranks.append(1);
            continue;
        }
        // -0 and 0 are equal times.
        const double normal = value == 0 ? 0.0 : value;
        const auto known = firstAt.constFind(normal);
        if (known != firstAt.cend()) {
            ranks.append(*known);
        } else {
            firstAt.insert(normal, int(i) + 1);
            ranks.append(int(i) + 1);
        }
    }
    return ranks;
}

bool validTeamVideo(const QString& link) {
    if (link.isEmpty())
        return true;
    if (longerThan(link, 1000))
        return false;
    return noteLinkURL(link).has_value();
}

bool validTeamPeriods(const QList<TeamPeriod>& periods) {
    static const QStringList names{QStringLiteral("Winter"), QStringLiteral("Summer"),
                                   QStringLiteral("Autumn")};
    if (periods.size() != names.size())
        return false;
    for (qsizetype i = 0; i < periods.size(); ++i) {
        const auto& period = periods.at(i);
        if (!text::same(period.name, names.at(i)))
            return false;
        const auto start = strictDay(period.start);
        const auto end = strictDay(period.end);
        if (!start || !end || *start > *end || longerThan(period.criteria, 200))
            return false;
    }
    for (qsizetype i = 0; i < periods.size(); ++i) {
        for (qsizetype j = i + 1; j < periods.size(); ++j) {
            const auto& a = periods.at(i);
            const auto& b = periods.at(j);
            if (text::compare(a.start, b.end) <= 0 && text::compare(b.start, a.end) <= 0)
                return false;
        }
    }
    return true;
}

QString trimmedTeamName(const QString& name) {
    const auto blank = [](QChar c) {
        return c == u'\t' || c.category() == QChar::Separator_Space;
    };
    qsizetype from = 0;
    qsizetype to = name.size();
    while (from < to && blank(name.at(from)))
        ++from;
    while (to > from && blank(name.at(to - 1)))
        --to;
    return name.mid(from, to - from);
}

bool validTeamName(const QString& name) {
    return !trimmedTeamName(name).isEmpty() && !longerThan(name, 80);
}

bool validTeamLocation(const QString& location) {
    return !longerThan(location, 80);
}

} // namespace kestrin
