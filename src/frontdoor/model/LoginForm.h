#pragma once

#include "client/Role.h"
#include "client/TeamChoice.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace kestrin {

// What the sign-in and sign-up screen holds, with the values of a new screen, and the local
// checks that turn it into the fields the store sends. Values of hidden fields are kept.
struct LoginForm {
    bool signup = false;
    Role role = Role::athlete;
    QString name;
    QString email;
    QString password;
    bool remember = false;
    QDateTime birth; // the athlete's date of birth (only its local day is sent)
    QString category = QStringLiteral("Men");
    QString competition = QStringLiteral("Giovani"); // also the coach's coaching category
    QString fisi;
    QString age;
    std::optional<TeamChoice> selectedTeam;

    // A new form; the date of birth starts 18 years before `now`.
    explicit LoginForm(const QDateTime& now);

    // Why a submission is stopped before anything is sent.
    enum class Refusal { credentials, nameOrPassword, ageOrTeam };

    struct Submission {
        QJsonObject fields;
        std::optional<Refusal> refusal;
    };
    // The fields for AppStore::authenticate(), or the refusal.
    Submission submission() const;

    static constexpr int minimumSignupPassword = 15;

    // The athlete's FISI code is asked for below the two oldest competing categories.
    static bool asksForFisiCode(const QString& competition);
    // An optional "+" or "-" and ASCII digits only, inside the signed 64-bit range.
    static std::optional<qint64> wholeNumber(const QString& text);
};

} // namespace kestrin
