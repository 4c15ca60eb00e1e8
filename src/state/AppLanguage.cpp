#include "state/AppLanguage.h"

#include "state/StatusText.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QResource>

#include <optional>

namespace kestrin {

namespace {

bool isSeparator(QChar c) {
    const auto category = c.category();
    return category == QChar::Separator_Space || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

// White space and line breaks that are trimmed and that make a value blank.
bool isTrimmed(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x85 || isSeparator(c);
}

// White space that is collapsed inside a key (not U+000B or U+0085).
bool isCollapsed(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x09 || u == 0x0A || u == 0x0C || u == 0x0D || isSeparator(c);
}

QString trimmed(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text.at(start)))
        ++start;
    while (end > start && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString catalogKey(const QString& text) {
    const QString inner = trimmed(text);
    QString key;
    key.reserve(inner.size());
    bool inRun = false;
    for (const QChar c : inner) {
        if (isCollapsed(c)) {
            if (!inRun)
                key += u' ';
            inRun = true;
        } else {
            key += c;
            inRun = false;
        }
    }
    return key;
}

namespace {

bool isBlank(const QString& value) {
    return trimmed(value).isEmpty();
}

std::optional<QString> translation(const QString& key, const QString& language,
                                   const Catalog& catalog) {
    const auto entry = catalog.constFind(key);
    if (entry == catalog.constEnd())
        return std::nullopt;
    const auto value = entry->constFind(language);
    if (value != entry->constEnd() && !isBlank(*value))
        return *value;
    const auto english = entry->constFind(QStringLiteral("en"));
    if (english != entry->constEnd() && !isBlank(*english))
        return *english;
    return std::nullopt;
}

// An optional sign and ASCII digits only, inside the signed 64-bit range.
bool isWholeNumber(const QString& text) {
    qsizetype digitsFrom = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    if (digitsFrom >= text.size())
        return false;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return false;
    }
    bool ok = false;
    text.toLongLong(&ok, 10);
    return ok;
}

} // namespace

QString normalizedLanguageCode(const QString& language) {
    QString lowered = language.toLower();
    lowered.replace(u'_', u'-');
    const auto pieces = lowered.split(u'-', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.first();
}

QString localizedText(const QString& text, const QString& language, const Catalog& catalog) {
    QString code = normalizedLanguageCode(language);
    if (!supportedLanguages.contains(code))
        code = QStringLiteral("en");
    const QString key = catalogKey(text);
    if (auto found = translation(key, code, catalog))
        return *found;
    for (const auto& prefix :
         {QStringLiteral("Welcome back,"), QStringLiteral("Recorded data through"),
          QStringLiteral("Updated")}) {
        if (!key.startsWith(prefix + u' '))
            continue;
        if (auto found = translation(prefix, code, catalog))
            return *found + key.mid(prefix.size());
    }
    // A composed status line: its opening is translated, the text after it is looked up on its
    // own (it may be one of ours, or open another status line) and otherwise kept as it came.
    for (const auto& opening : statusText::composedOpenings()) {
        if (!key.startsWith(opening + u' '))
            continue;
        if (auto found = translation(opening, code, catalog))
            return *found + u' ' + localizedText(key.mid(opening.size() + 1), code, catalog);
    }
    if (key.startsWith(QStringLiteral("Lap "))) {
        const QString rest = key.mid(4);
        if (!rest.isEmpty() && isWholeNumber(rest))
            return translation(QStringLiteral("Lap"), code, catalog)
                       .value_or(QStringLiteral("Lap")) +
                   u' ' + rest;
    }
    return text;
}

namespace AppLanguage {

Selection::Selection(QString code, QObject* parent) : QObject(parent), current(std::move(code)) {}

void Selection::setCode(const QString& code) {
    if (code == current)
        return;
    current = code;
    Q_EMIT codeChanged(current);
}

Selection& selection() {
    static Selection* instance = [] {
        const QSettings defaults;
        QString code =
            normalizedLanguageCode(initialLanguage(defaults, QLocale::system().uiLanguages()));
        if (!supportedLanguages.contains(code))
            code = QStringLiteral("en");
        auto* made = new Selection(code);
        // Observers connect on the main thread, also when a worker touched the selection first.
        if (auto* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *instance;
}

Catalog parseCatalog(const QByteArray& bytes) {
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    Catalog result;
    const auto root = document.object();
    for (auto entry = root.begin(); entry != root.end(); ++entry) {
        if (!entry.value().isObject())
            return {};
        QHash<QString, QString> languages;
        const auto object = entry.value().toObject();
        for (auto value = object.begin(); value != object.end(); ++value) {
            if (!value.value().isString())
                return {};
            languages.insert(value.key(), value.value().toString());
        }
        result.insert(entry.key(), languages);
    }
    return result;
}

const Catalog& catalog() {
    static const Catalog instance = [] {
        // A resource rather than a file: no Qt object, so that it can be read on a thread
        // started before the application.
        const QResource resource(QStringLiteral(":/catalog.json"));
        if (!resource.isValid())
            return Catalog();
        return parseCatalog(resource.uncompressedData());
    }();
    return instance;
}

QString initialLanguage(const QSettings& defaults, const QStringList& preferredLanguages) {
    const QVariant saved = defaults.value(defaultsKey);
    if (saved.typeId() == QMetaType::QString) {
        const QString code = normalizedLanguageCode(saved.toString());
        if (supportedLanguages.contains(code))
            return code;
    }
    for (const auto& language : preferredLanguages) {
        const QString code = normalizedLanguageCode(language);
        if (supportedLanguages.contains(code))
            return code;
    }
    return QStringLiteral("en");
}

} // namespace AppLanguage

QString L(const QString& text) {
    return localizedText(text, AppLanguage::selection().code(), AppLanguage::catalog());
}

QLocale interfaceLocale() {
    return QLocale(AppLanguage::selection().code());
}

const char* countKey(qint64 count, const char* one, const char* many) {
    return countKey(count, one, many, normalizedLanguageCode(AppLanguage::selection().code()));
}

QString countNoun(qint64 count, const char* one, const char* many) {
    return L(QString::fromUtf8(countKey(count, one, many)));
}

QString decimalCountNoun(double count, int decimals, const char* one, const char* many) {
    const QString code = normalizedLanguageCode(AppLanguage::selection().code());
    return L(QString::fromUtf8(decimalCountKey(count, decimals, one, many, code)));
}

} // namespace kestrin
