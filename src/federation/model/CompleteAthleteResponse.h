#pragma once

#include "client/Json.h"
#include "client/Plan.h"
#include "client/Profile.h"
#include "client/Report.h"
#include "client/TeamNote.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

// Everything a coach or team leader reads about one team member on the details panel: the answer
// of "/api/athlete-detail" and the rules that turn it and the member's profile into what the panel
// shows.
namespace kestrin {

// The answer of GET "/api/athlete-detail?athlete=<id>". "plans" and "notes" are required; one
// element that does not decode fails the whole answer.
struct CompleteAthleteResponse {
    std::optional<Report> report;
    QList<Plan> plans;
    QList<TeamNote> notes;
};

template <> struct json::Decoder<CompleteAthleteResponse> {
    static CompleteAthleteResponse decode(const QJsonValue& value);
    static CompleteAthleteResponse read(json::Reader& reader);
};

// The request path for one member: every character that is not a letter, mark or digit (in the
// Unicode sense) is percent-encoded as UTF-8, so an id can never add a query item or a path.
QString athleteDetailPath(const QString& athleteId);

// One fact of the member's profile: an English label and the value ("—" when absent or empty).
struct AthleteFact {
    const char* label;
    QString value;
};

// The six facts in their order: nation, date of birth, category, competing category (the
// approved one, else the requested one), FISI athlete code, FIS competitor ID; the date of birth
// as `locale` writes it.
QList<AthleteFact> athleteFacts(const Profile& member, const QLocale& locale);

// The English label of a report answer: the athlete questionnaire's question with that key,
// whatever role the report carries; the key itself when no question has it.
QString athleteAnswerLabel(const QString& key);

// "date · time · venue · discipline · focus" of a planned session, leaving out empty parts; the
// date and time as `locale` writes them, the discipline through `translate`.
QString plannedSessionLine(const Plan& plan,
                           const std::function<QString(const QString&)>& translate,
                           const QLocale& locale);

// Whether the member confirmed the session (the plan's `applied` holds the member's id).
bool plannedSessionConfirmed(const Plan& plan, const QString& memberId);

} // namespace kestrin
