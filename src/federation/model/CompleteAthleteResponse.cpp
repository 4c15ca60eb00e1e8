#include "federation/model/CompleteAthleteResponse.h"

#include "client/Questionnaire.h"
#include "client/TextKey.h"

namespace kestrin {

namespace {
using json::field;
const auto completeAthleteFields =
    std::make_tuple(field("report", &CompleteAthleteResponse::report),
                    field("plans", &CompleteAthleteResponse::plans),
                    field("notes", &CompleteAthleteResponse::notes));

const QString factMissing = QStringLiteral("—");

QString factValue(const std::optional<QString>& value) {
    return value && !value->isEmpty() ? *value : factMissing;
}

bool keptInAthleteQuery(char32_t c) {
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}
} // namespace

KESTRIN_RECORD_DECODER(CompleteAthleteResponse, completeAthleteFields)

QString athleteDetailPath(const QString& athleteId) {
    QString encoded;
    for (const char32_t c : athleteId.toUcs4()) {
        // (QString::fromUcs4 would drop a U+FEFF as a byte-order mark.)
        const QString character = QStringView(QChar::fromUcs4(c)).toString();
        if (keptInAthleteQuery(c)) {
            encoded += character;
            continue;
        }
        for (const char byte : character.toUtf8())
            encoded +=
                QStringLiteral("%%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return QStringLiteral("/api/athlete-detail?athlete=") + encoded;
}

QList<AthleteFact> athleteFacts(const Profile& member) {
    const auto& competing =
        member.approved_category ? member.approved_category : member.competition_category;
    return {
        {LKey("Nation"), factValue(member.nation)},
        {LKey("Date of birth"), factValue(member.birth_date)},
        {LKey("Category"), factValue(member.category)},
        {LKey("Competing category"), factValue(competing)},
        {LKey("FISI athlete code"), factValue(member.fisi_code)},
        {LKey("FIS competitor ID"), factValue(member.fis_id)},
    };
}

QString athleteAnswerLabel(const QString& key) {
    for (const auto& page : questions(Role::athlete)) {
        for (const auto& question : page) {
            if (question.key == key)
                return question.label;
        }
    }
    return key;
}

QString plannedSessionLine(const Plan& plan,
                           const std::function<QString(const QString&)>& translate) {
    QStringList parts;
    for (const QString& part : {plan.date, plan.time, plan.venue, translate(plan.discipline),
                                plan.focus.value_or(QString())}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

bool plannedSessionConfirmed(const Plan& plan, const QString& memberId) {
    return plan.applied.contains(memberId);
}

std::optional<QUrl> noteVideoURL(const TeamNote& note) {
    // The scheme exactly as written: QUrl would accept "HTTPS:" and lower-case it.
    if (!note.video_url.startsWith(QStringLiteral("https:")))
        return std::nullopt;
    const QUrl url(note.video_url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace kestrin
