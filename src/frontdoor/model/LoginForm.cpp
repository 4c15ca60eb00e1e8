/*
 * Turns the form's values into the JSON fields for signing in or signing up, or into a refusal
 * that names the first local check that failed. Signing in needs only an email containing "@" and
 * a non-empty password. Signing up also needs a name that is not blank and a password of at least
 * the minimum length. It then adds fields that depend on the role, and a coach must also give an
 * age and a team. The helpers strip spaces and tabs, parse whole numbers strictly and decide
 * whether the FISI code is asked for.
 */
#include "frontdoor/model/LoginForm.h"

#include "client/Formats.h"
#include "client/Text.h"

namespace kestrin {

namespace {

// Spaces and tabs removed at both ends; line breaks stay.
QString withoutBlanksAround(const QString& text) {
    // Only space and tab count as blank, so "\n" or other Unicode spaces at the ends survive.
    const auto blank = [](QChar c) {
        return c == u' ' || c == u'\t';
    };
    qsizetype start = 0;
    qsizetype end = text.size();
    // The two indices walk inward from both ends. For "  a\t", start stops at 2 and end at 3,
    // which gives "a". For text that is all blanks, start reaches end and the result is empty.
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

LoginForm::LoginForm(const QDateTime& now) : birth(now.addYears(-18)) {}

bool LoginForm::asksForFisiCode(const QString& competition) {
    // Any other text asks for the code, including an empty one.
    return competition != u"Giovani" && competition != u"Senior";
}

std::optional<qint64> LoginForm::wholeNumber(const QString& text) {
    // Text that is empty, or a lone "+" or "-", leaves no digits and gives nullopt.
    const qsizetype digitsFrom = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    if (digitsFrom >= text.size())
        return std::nullopt;
    // Only ASCII digits may follow the sign, so "1 2", "1e3" and " 7" are refused before any
    // parsing.
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // ok turns false for a value past the signed 64-bit range, such as "9223372036854775808".
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

LoginForm::Submission LoginForm::submission() const {
    // This check runs first for both modes. The "@" test uses the untrimmed email, while the field
    // sends it trimmed.
    if (!email.contains(u'@') || password.isEmpty())
        return {{}, Refusal::credentials};
    QJsonObject fields{{QStringLiteral("email"), email.trimmed()},
                       {QStringLiteral("password"), password},
                       {QStringLiteral("rememberMe"), remember}};
    if (!signup)
        return {fields, std::nullopt};

    // A name made only of spaces and tabs is refused. The password length is counted with
    // text::characterCount against minimumSignupPassword (15).
    if (withoutBlanksAround(name).isEmpty() ||
        text::characterCount(password) < minimumSignupPassword)
        return {{}, Refusal::nameOrPassword};
    fields.insert(QStringLiteral("name"), name);
    fields.insert(QStringLiteral("accountType"), role.rawValue());
    switch (role.value) {
    case Role::athlete:
        fields.insert(QStringLiteral("birthDate"), dayString(birth));
        fields.insert(QStringLiteral("category"), category);
        fields.insert(QStringLiteral("competitionCategory"), competition);
        // Sent also while the field is hidden, with whatever was typed.
        fields.insert(QStringLiteral("fisiCode"), fisi);
        break;
    case Role::coach: {
        const auto years = wholeNumber(age);
        // The age must parse as a whole number from 1 to 110, and a team must be chosen. "+30"
        // passes as 30, while "0", "111" and "30.5" are refused.
        if (!years || *years < 1 || *years > 110 || !selectedTeam)
            return {{}, Refusal::ageOrTeam};
        fields.insert(QStringLiteral("coachAge"), *years);
        fields.insert(QStringLiteral("coachingCategory"), competition);
        fields.insert(QStringLiteral("teamId"), selectedTeam->id);
        break;
    }
    // A team account sends only the common fields, its name and its accountType.
    case Role::team:
        break;
    }
    return {fields, std::nullopt};
}

} // namespace kestrin
