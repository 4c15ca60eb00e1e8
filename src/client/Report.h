#pragma once

#include "client/Json.h"
#include "client/Role.h"

#include <QMap>
#include <QString>

#include <optional>

namespace kestrin {

// The user's season report: the answers to the questionnaire, keyed by question key.
struct Report {
    Role role = Role::athlete;
    QMap<QString, QString> answers;
    double updatedAt = 0;

    bool operator==(const Report&) const = default;
};

// The answer of GET "/api/onboarding".
struct ReportResponse {
    Role role = Role::athlete;
    QString name;
    std::optional<Report> report; // none while the user has not written one

    bool operator==(const ReportResponse&) const = default;
};

template <> struct json::Decoder<Report> { static Report decode(const QJsonValue& value); };
template <> struct json::Decoder<ReportResponse> {
    static ReportResponse decode(const QJsonValue& value);
};

} // namespace kestrin
