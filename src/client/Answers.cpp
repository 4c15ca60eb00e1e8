// Decoding of the client's simple answers.

#include "client/AuthResponse.h"
#include "client/Report.h"
#include "client/TeamChoice.h"

namespace kestrin {

using namespace Qt::StringLiterals;
using json::optional;
using json::required;

AuthResponse json::Decoder<AuthResponse>::decode(const QJsonValue& value) {
    const auto o = object(value, "AuthResponse");
    return AuthResponse{.token = optional<QString>(o, "token"_L1)};
}

TeamChoice json::Decoder<TeamChoice>::decode(const QJsonValue& value) {
    const auto o = object(value, "TeamChoice");
    return TeamChoice{
        .id = required<QString>(o, "id"_L1),
        .name = required<QString>(o, "name"_L1),
        .location = required<QString>(o, "location"_L1),
    };
}

TeamResults json::Decoder<TeamResults>::decode(const QJsonValue& value) {
    const auto o = object(value, "TeamResults");
    return TeamResults{.teams = required<QList<TeamChoice>>(o, "teams"_L1)};
}

Report json::Decoder<Report>::decode(const QJsonValue& value) {
    const auto o = object(value, "Report");
    return Report{
        .role = required<Role>(o, "role"_L1),
        .answers = required<QMap<QString, QString>>(o, "answers"_L1),
        .updatedAt = required<double>(o, "updatedAt"_L1),
    };
}

ReportResponse json::Decoder<ReportResponse>::decode(const QJsonValue& value) {
    const auto o = object(value, "ReportResponse");
    return ReportResponse{
        .role = required<Role>(o, "role"_L1),
        .name = required<QString>(o, "name"_L1),
        .report = optional<Report>(o, "report"_L1),
    };
}

} // namespace kestrin
