#include "insights/model/InsightsPanel.h"

#include "client/Text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>

namespace kestrin::insights {

const QStringList& tabs() {
    static const QStringList all{trainingTrendTab, raceTrendTab, speedTab, consistencyTab};
    return all;
}

bool showsSessionPickers(const QString& tab) {
    return tab == trainingTrendTab || tab == speedTab;
}

QString recommendedTab(const AthleteInsightData* data) {
    if (!data)
        return trainingTrendTab;
    if (data->focus == u"Speed")
        return speedTab;
    if (data->focus == u"Consistency")
        return consistencyTab;
    if (data->focus == u"Race preparation")
        return raceTrendTab;
    return trainingTrendTab;
}

QList<InsightSession> sessionsOf(const AthleteInsightData* data, const QString& discipline) {
    if (!data)
        return {};
    if (discipline.isEmpty())
        return data->sessions;
    QList<InsightSession> kept;
    for (const auto& session : data->sessions) {
        if (text::same(session.discipline, discipline))
            kept.append(session);
    }
    return kept;
}

std::optional<InsightSession> currentSession(const QList<InsightSession>& sessions,
                                             const QString& sessionID) {
    for (const auto& session : sessions) {
        if (session.id == sessionID)
            return session;
    }
    if (sessions.isEmpty())
        return std::nullopt;
    return sessions.last();
}

std::optional<InsightLap> currentLap(const std::optional<InsightSession>& session,
                                     qint64 lapNumber) {
    if (!session || session->laps.isEmpty())
        return std::nullopt;
    for (const auto& lap : session->laps) {
        if (lap.lap == lapNumber)
            return lap;
    }
    return session->laps.first();
}

QStringList sessionDisciplines(const AthleteInsightData* data) {
    if (!data)
        return {};
    QStringList found;
    for (const auto& session : data->sessions)
        found.append(session.discipline);
    // Plain text order (by code point, not by the locale), each discipline once.
    return text::distinct(found);
}

QString refreshKeyText(const std::optional<QDateTime>& refreshed) {
    if (!refreshed)
        return QStringLiteral("0.0");
    const double seconds = double(refreshed->toMSecsSinceEpoch()) / 1000.0;
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, written.ptr - buffer);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QList<ChartPoint> sessionSeries(const QList<InsightSession>& sessions, SessionValue value) {
    QList<ChartPoint> points;
    for (const auto& session : sessions) {
        if (const auto& y = session.*value)
            points.append({session.id, session.date, *y});
    }
    return points;
}

QList<ChartPoint> lapSeries(const QList<InsightLap>& laps, LapValue value) {
    QList<ChartPoint> points;
    for (const auto& lap : laps) {
        if (const auto& y = lap.*value) {
            const QString number = QString::number(lap.lap);
            points.append({number, number, *y});
        }
    }
    return points;
}

QList<ChartPoint> monthDaysSeries(const QList<InsightMonth>& months) {
    QList<ChartPoint> points;
    for (const auto& month : months)
        points.append({month.month, month.month, double(month.days)});
    return points;
}

Profile raceAthlete(const InsightRaceProfile& profile) {
    Profile athlete;
    athlete.requested_role = Role::athlete;
    athlete.role = QStringLiteral("athlete");
    athlete.competition_category = profile.competitionCategory;
    athlete.fis_id = profile.fisId;
    athlete.fisi_code = profile.fisiCode;
    athlete.birth_year = profile.birthYear;
    return athlete;
}

QString raceScopeKey(const QString& ownerKey, const std::optional<InsightRaceProfile>& profile,
                     const std::optional<QString>& source, const std::optional<QString>& identifier,
                     int season) {
    const qint64 birthYear = profile ? profile->birthYear.value_or(0) : 0;
    return QStringList{ownerKey,
                       QString::number(birthYear),
                       profile ? profile->competitionCategory : QString(),
                       source.value_or(QString()),
                       identifier.value_or(QString()),
                       QString::number(season)}
        .join(u'|');
}

namespace {

// A decimal integer with an optional sign and digits only, within 64 bits.
std::optional<qint64> racePanelSeasonNumber(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    if (text.isEmpty() || bytes.size() != text.size())
        return std::nullopt;
    const bool signed_ = bytes[0] == '+' || bytes[0] == '-';
    const qsizetype digitsFrom = signed_ ? 1 : 0;
    if (digitsFrom == bytes.size())
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < bytes.size(); ++i) {
        if (bytes[i] < '0' || bytes[i] > '9')
            return std::nullopt;
    }
    // from_chars reads a minus sign but not a plus sign.
    const char* first = bytes.constData() + (bytes[0] == '+' ? 1 : 0);
    const char* last = bytes.constData() + bytes.size();
    qint64 value = 0;
    const auto parsed = std::from_chars(first, last, value);
    if (parsed.ec != std::errc() || parsed.ptr != last)
        return std::nullopt; // beyond 64 bits
    return value;
}

} // namespace

QList<int> raceYears(const std::optional<QList<QString>>& resultSeasons, int currentSeason,
                     int selectedSeason) {
    std::set<int, std::greater<>> years;
    if (resultSeasons) {
        for (const auto& text : *resultSeasons) {
            const auto end = racePanelSeasonNumber(text);
            if (!end || *end == std::numeric_limits<qint64>::min())
                continue;
            const qint64 start = *end - 1;
            if (start > 1899 && start <= currentSeason)
                years.insert(int(start));
        }
    }
    for (int year = 2019; year <= std::max(currentSeason, 2019); ++year)
        years.insert(year);
    years.insert(selectedSeason);
    return QList<int>(years.begin(), years.end());
}

QString raceGroup(const QStringList& disciplines, const QString& picked) {
    const auto listed = std::find_if(disciplines.cbegin(), disciplines.cend(),
                                     [&](const QString& each) { return text::same(each, picked); });
    return listed != disciplines.cend() ? *listed : disciplines.value(0);
}

} // namespace kestrin::insights
