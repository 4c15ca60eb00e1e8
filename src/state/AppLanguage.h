#pragma once

#include "client/TextKey.h"

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace kestrin {

// English source text -> (language code -> translated text).
using Catalog = QHash<QString, QHash<QString, QString>>;

inline const QStringList supportedLanguages = {QStringLiteral("en"), QStringLiteral("it"),
                                               QStringLiteral("de"), QStringLiteral("fr")};

// The primary code of a language text: lower-cased, "_" read as "-", the first non-empty piece.
QString normalizedLanguageCode(const QString& language);

// The catalog key of a text: surrounding white space and line breaks removed, every inner run of
// white space replaced by one blank.
QString catalogKey(const QString& text);

// The text in `language`, by the catalog's key rules, prefix rules and Lap rule.
QString localizedText(const QString& text, const QString& language, const Catalog& catalog);

namespace AppLanguage {

// The current interface language of the process. Assigning the code it already has notifies
// nobody. Main thread only.
class Selection : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
public:
    explicit Selection(QString code, QObject* parent = nullptr);
    QString code() const { return current; }
    void setCode(const QString& code);
Q_SIGNALS:
    void codeChanged(const QString& code);

private:
    QString current;
};

// The one selection, made on first use from the user defaults and the system's languages.
Selection& selection();

// The catalog resource ":/catalog.json", loaded once; empty when it is missing or malformed.
const Catalog& catalog();
// Decodes a catalog document; empty unless it is an object of objects of strings.
Catalog parseCatalog(const QByteArray& bytes);

// The start-up language: a supported "ombru-language" default, else the first supported
// preferred language, else "en". The defaults are only read.
QString initialLanguage(const QSettings& defaults, const QStringList& preferredLanguages);

inline const QString defaultsKey = QStringLiteral("ombru-language");

} // namespace AppLanguage

// A text in the current interface language (the selection's code, the process catalog).
QString L(const QString& text);
// The locale of the current interface language: dates are written in it (client/DateFormats.h),
// not in the machine's.
QLocale interfaceLocale();

// The key of the noun that follows a count in the current interface language: `one` where the
// language reads the count as one (1; in French 0 and 1 as well), else `many` (countKey()).
const char* countKey(qint64 count, const char* one, const char* many);
// The noun that follows a count in the current interface language: the catalog's translation of
// that key.
QString countNoun(qint64 count, const char* one, const char* many);
// The same for a count written with `decimals` digits after the decimal separator
// (decimalCountKey() of client/TextKey.h): a fraction written reads as many, in French as one
// below 2.
QString decimalCountNoun(double count, int decimals, const char* one, const char* many);

} // namespace kestrin
