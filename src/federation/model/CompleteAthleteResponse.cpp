/*
 * Decodes the athlete-detail answer and turns a member's profile, report answers and planned
 * sessions into the texts the details panel shows. The request path percent-encodes the id.
 * Profile facts fall back to a dash. Report keys are named through a questionnaire table built on
 * first use. Session lines join only their non-empty parts.
 */
#include "federation/model/CompleteAthleteResponse.h"

#include "client/DateFormats.h"
#include "client/Questionnaire.h"
#include "client/TextKey.h"

#include <QHash>

namespace kestrin {

namespace {
using json::field;
const auto completeAthleteFields =
    std::make_tuple(field("report", &CompleteAthleteResponse::report),
                    field("plans", &CompleteAthleteResponse::plans),
                    field("notes", &CompleteAthleteResponse::notes));

const QString factMissing = QStringLiteral("—");

// An empty text counts as missing, so a field that is present but blank shows the dash too.
QString factValue(const std::optional<QString>& value) {
    return value && !value->isEmpty() ? *value : factMissing;
}

// Letters, digits and combining marks stay in the path as they are; anything else, such as '&',
// '=', '/' or '%', is encoded.
bool keptInAthleteQuery(char32_t c) {
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}
} // namespace

KESTRIN_RECORD_DECODER(CompleteAthleteResponse, completeAthleteFields)

QString athleteDetailPath(const QString& athleteId) {
    QString encoded;
    // toUcs4 yields whole code points, so a character outside the BMP is encoded from all of its
    // UTF-8 bytes rather than from two surrogates.
    for (const char32_t c : athleteId.toUcs4()) {
        // (QString::fromUcs4 would drop a U+FEFF as a byte-order mark.)
        const QString character = QStringView(QChar::fromUcs4(c)).toString();
        if (keptInAthleteQuery(c)) {
            encoded += character;
            continue;
        }
        // Each UTF-8 byte becomes %XX in upper-case hex: a space gives %20 and '/' gives %2F,
        // while 'é' was kept above as a letter.
        for (const char byte : character.toUtf8())
            encoded +=
                QStringLiteral("%%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return QStringLiteral("/api/athlete-detail?athlete=") + encoded;
}

// A set approved category wins even when it is empty, and then shows the dash rather than falling
// back to the requested one.
QList<AthleteFact> athleteFacts(const Profile& member, const QLocale& locale) {
    const auto& competing =
        member.approved_category ? member.approved_category : member.competition_category;
    return {
        {LKey("Nation"), factValue(member.nation)},
        {LKey("Date of birth"),
         factValue(member.birth_date ? std::optional(shownDay(*member.birth_date, locale))
                                     : std::nullopt)},
        {LKey("Category"), factValue(member.category)},
        {LKey("Competing category"), factValue(competing)},
        {LKey("FISI athlete code"), factValue(member.fisi_code)},
        {LKey("FIS competitor ID"), factValue(member.fis_id)},
    };
}

QString athleteAnswerLabel(const QString& key) {
    // The questionnaire is made once (a report asks here for every answer); the first question
    // of a key in page order names it.
    static const QHash<QString, QString> labels = [] {
        QHash<QString, QString> byKey;
        for (const auto& page : questions(Role::athlete)) {
            for (const auto& question : page) {
                // Only the first question with a key names it, so a later page repeating the key
                // cannot rename it.
                if (!byKey.contains(question.key))
                    byKey.insert(question.key, question.label);
            }
        }
        return byKey;
    }();
    return labels.value(key, key);
}

QString plannedSessionLine(const Plan& plan,
                           const std::function<QString(const QString&)>& translate,
                           const QLocale& locale) {
    QStringList parts;
    for (const QString& part :
         {shownDay(plan.date, locale), shownTime(plan.time, plan.date, planZone(plan), locale),
          plan.venue, translate(plan.discipline), plan.focus.value_or(QString())}) {
        // An empty time, venue or focus drops its part and its separator, so no two dots ever
        // stand side by side.
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

bool plannedSessionConfirmed(const Plan& plan, const QString& memberId) {
    return plan.applied.contains(memberId);
}

} // namespace kestrin
