#include "client/Formats.h"

#include "BuildConfig.h"
#include "client/APIError.h"
#include "client/Json.h"
#include "client/NumberFormats.h"
#include "client/Text.h"

#include <cmath>

namespace kestrin {

namespace {

const QString placeholder = QStringLiteral("—");

// Decimal digits with an optional leading sign, nothing else.
std::optional<int> integerText(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    int value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9' || value > 100'000'000)
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

// The first eight code units are ASCII without CR: then each of the first seven is one
// user-perceived character.
bool simplePrefix(const QString& text) {
    const qsizetype end = std::min<qsizetype>(text.size(), 8);
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80 || c == u'\r')
            return false;
    }
    return true;
}

const QString invalidDate = QStringLiteral("Enter a valid date of birth.");
const QString invalidAge = QStringLiteral("Enter a valid age.");

std::optional<QString> ageRule(qint64 age) {
    if (age < 10)
        return QStringLiteral("kestrin is intended for ages 10 and older. Registration is not "
                              "available for children under 10.");
    if (age <= 12)
        return QStringLiteral("For ages 10–12, registration requires verified parent or guardian "
                              "consent. Guardian registration is not available yet.");
    return std::nullopt;
}

// "yyyy-MM-dd" with ASCII digits only, of a real Gregorian day.
std::optional<QDate> strictDay(const QString& text) {
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    const QDate date(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

const QUrl& productionOrigin() {
    static const QUrl url(QString::fromUtf8(build::productionOrigin), QUrl::StrictMode);
    return url;
}

const QUrl& accountRecoveryURL() {
    static const QUrl url(QString::fromUtf8(build::recoveryURL), QUrl::StrictMode);
    return url;
}

QString dayString(const QDateTime& instant) {
    const QDate day = instant.toLocalTime().date();
    const int year = day.year();
    return QStringLiteral("%1%2-%3-%4")
        .arg(year < 0 ? QStringLiteral("-") : QString())
        .arg(std::abs(year), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

int season(const QString& day) {
    // Read in place on the common path: a history of thousands of races asks this of each.
    std::optional<int> yearNumber;
    std::optional<int> month;
    if (simplePrefix(day)) {
        yearNumber = integerText(QStringView(day).left(4));
        month = integerText(QStringView(day).mid(5, 2));
    } else {
        yearNumber = integerText(text::characters(day, 0, 4));
        month = integerText(text::characters(day, 5, 2));
    }
    const int year = yearNumber.value_or(0);
    return month && *month > 6 ? year : year - 1;
}

QString duration(double minutes) {
    const auto n = wholeUnits(minutes);
    if (!n)
        return placeholder;
    return QStringLiteral("%1h %2m").arg(*n / 60).arg(*n % 60);
}

QString teamSeasonLabel(int year) {
    // The following year of the largest int still fits 64 bits.
    const QString next = QString::number(qint64(year) + 1);
    return QString::number(year) + u'/' + next.right(2);
}

QString raceCode(const QString& discipline) {
    const QString name = discipline.toLower();
    if (name == u"sl" || name == u"slalom")
        return QStringLiteral("SL");
    if (name == u"gs" || name == u"giant slalom")
        return QStringLiteral("GS");
    if (name == u"sg" || name == u"super-g" || name == u"super g")
        return QStringLiteral("SG");
    if (name == u"dh" || name == u"downhill")
        return QStringLiteral("DH");
    return discipline.toUpper();
}

std::optional<QString> signupAgeError(const QJsonObject& fields, const QDateTime& now) {
    const auto typeValue = fields.value(QLatin1StringView("accountType"));
    const QString accountType =
        typeValue.isString() ? typeValue.toString() : QStringLiteral("athlete");
    if (accountType == u"coach") {
        qint64 age = 0;
        try {
            age = json::decodeInteger(fields.value(QLatin1StringView("coachAge")));
        } catch (const json::DecodeError&) {
            return invalidAge;
        }
        if (age < 1 || age > 110)
            return invalidAge;
        return ageRule(age);
    }
    if (accountType != u"athlete")
        return std::nullopt;
    const auto birthValue = fields.value(QLatin1StringView("birthDate"));
    const auto birth = strictDay(birthValue.isString() ? birthValue.toString() : QString());
    if (!birth || QDateTime(*birth, QTime(0, 0), Qt::UTC) > now)
        return invalidDate;
    const QDate today = now.toUTC().date();
    qint64 age = today.year() - birth->year();
    if (today.month() < birth->month() ||
        (today.month() == birth->month() && today.day() < birth->day()))
        --age;
    if (age > 110)
        return invalidDate;
    return ageRule(age);
}

QByteArray validatedAccountExport(const QByteArray& bytes, const QString& owner) {
    const APIError refused(
        0, QStringLiteral("Your account export could not be verified. Please retry."));
    if (owner.isEmpty() || bytes.size() > 16 * 1024 * 1024)
        throw refused;
    const auto document = json::parseDocument(bytes);
    if (!document || !document->isObject())
        throw refused;
    const QJsonObject root = document->toObject();
    const auto format = root.value(QLatin1StringView("format"));
    if (!format.isString() || format.toString() != u"lirmane-account-export-v1")
        throw refused;
    const auto account = root.value(QLatin1StringView("account"));
    if (!account.isObject())
        throw refused;
    const auto id = account.toObject().value(QLatin1StringView("id"));
    if (!id.isString() || id.toString() != owner)
        throw refused;
    return bytes;
}

QString capitalizedWords(const QString& text) {
    QString result;
    result.reserve(text.size());
    bool wordStart = true;
    for (const QChar c : text) {
        result += wordStart ? c.toUpper() : c.toLower();
        wordStart = !c.isLetterOrNumber();
    }
    return result;
}

} // namespace kestrin
