/*
 * Checks the shipped resources/catalog.json against the code and against itself. It must parse to
 * the catalog the process loads, keep its keys normalised, sorted and one per line, and give
 * Italian, German and French for every entry. It must also cover the openings of composed status
 * lines and use one form of address per language. A scanner reads each plain literal passed to L,
 * LText, localizedText or LKey under src and requires a complete entry for it. The address check
 * combines fixed pronoun patterns with requests found where a request stands; catalogRequests
 * builds those request lists once from the catalog and caches them.
 */
#include "TestPaths.h"
#include "state/AppLanguage.h"
#include "state/StatusText.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

using namespace kestrin;

namespace {

// The languages every entry must carry. en is optional, since an en value only replaces the
// English key.
const QStringList translatedLanguages = {QStringLiteral("it"), QStringLiteral("de"),
                                         QStringLiteral("fr")};

QString sourceDir() {
    return kestrin::test::sourceDir();
}

// Read afresh on each call. An unreadable file stops the whole run with qFatal instead of failing
// one slot.
QByteArray catalogFile() {
    QFile file(sourceDir() + QStringLiteral("/resources/catalog.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("resources/catalog.json cannot be read");
    return file.readAll();
}

// One literal found in the sources: its unescaped text, and where it stands as path:line.
struct Literal {
    QString text;
    QString where;
};

// Reads the C++ string literal at `at` (and the literals that directly follow it, which C++
// joins into one); nothing when the argument is not a plain literal.
std::optional<QString> readLiteral(const QString& source, qsizetype& at) {
    QString text;
    bool any = false;
    // Joins adjacent literals separated only by white space, line breaks included. A comment or
    // macro between them ends the run.
    while (at < source.size() && source.at(at) == u'"') {
        any = true;
        // Reads up to the next quote. An escaped quote is consumed in the escape branch, so it
        // does not end the literal.
        for (++at; at < source.size() && source.at(at) != u'"'; ++at) {
            QChar c = source.at(at);
            // A raw line break means the quote did not close on its line, so the argument is not
            // treated as a literal.
            if (c == u'\n')
                return std::nullopt;
            if (c == u'\\' && at + 1 < source.size()) {
                const QChar escaped = source.at(++at);
                switch (escaped.unicode()) {
                case 'n':
                    c = u'\n';
                    break;
                case 't':
                    c = u'\t';
                    break;
                case 'r':
                    c = u'\r';
                    break;
                case '0':
                    c = QChar(0);
                    break;
                case 'u': {
                    bool ok = false;
                    c = QChar(source.mid(at + 1, 4).toUShort(&ok, 16));
                    if (!ok)
                        return std::nullopt;
                    at += 4;
                    break;
                }
                default:
                    c = escaped;
                }
            }
            text += c;
        }
        // The source ended before a closing quote.
        if (at >= source.size())
            return std::nullopt;
        // Steps past the closing quote and any white space, so the loop can test whether another
        // literal continues this one. at is left there for the caller.
        ++at;
        while (at < source.size() && source.at(at).isSpace())
            ++at;
    }
    // No quote at the starting position means the argument is not a plain literal.
    return any ? std::optional<QString>(text) : std::nullopt;
}

// Every English literal that a source hands to L, LText, localizedText or LKey.
QList<Literal> translatedLiterals(const QString& source, const QString& file) {
    // The lookbehind rejects longer names that end in one of these, such as URL or SomeL. The
    // lookahead only peeks at the opening quote, so capturedEnd lands on it. L(value) and
    // L(QStringLiteral(...)) are skipped.
    static const QRegularExpression call(
        QStringLiteral("(?<![A-Za-z0-9_])(?:L|LText|localizedText|LKey)\\(\\s*(?=\")"));
    QList<Literal> found;
    auto matches = call.globalMatch(source);
    while (matches.hasNext()) {
        const auto match = matches.next();
        qsizetype at = match.capturedEnd();
        if (const auto text = readLiteral(source, at)) {
            const auto line = source.left(match.capturedStart()).count(u'\n') + 1;
            found.append({*text, file + u':' + QString::number(line)});
        }
    }
    return found;
}

// Compact JSON of {"t": text} is {"t":"…"}. Dropping the first five bytes and the closing brace
// leaves the JSON-quoted string, so messages show escapes such as \n instead of raw control
// characters. For abc, the 11 bytes shrink to "abc" with its quotes.
QString quoted(const QString& text) {
    QJsonObject holder{{QStringLiteral("t"), text}};
    const QByteArray json = QJsonDocument(holder).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(5, json.size() - 6));
}

// Each language speaks to the user in one form: German formally ("Sie", "Ihr", "Wählen Sie"),
// French with "vous", Italian informally ("tu", "tuo"). These are the words of the other forms
// (pronouns, possessives, German imperatives of "du", Italian "Lei" and "voi"), read as whole
// words in Unicode ("tête" holds no "te").
QRegularExpression addressWords(const QString& language) {
    // UseUnicodePropertiesOption makes \b and \w Unicode-aware; without it, an accented letter
    // would count as a word boundary.
    const auto words = [](const char* pattern, bool anyCase) {
        QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
        if (anyCase)
            options |= QRegularExpression::CaseInsensitiveOption;
        return QRegularExpression(QString::fromUtf8(pattern), options);
    };
    // Case-insensitive, so a sentence-opening "Deine" is found. The du imperatives are skipped
    // after "ich ", where the same word is the first-person verb, as in "Ich wähle die Termine".
    if (language == u"de")
        return words("\\b(?:du|dich|dir|dein|deine|deinen|deinem|deiner|deines|euch|euer|eure|"
                     "euren|eurem|eurer|eures)\\b|(?<!ich )\\b(?:wähle|füge|importiere|öffne|"
                     "trage|verbinde|verwende|halte|prüfe|gib|melde|deaktiviere|aktiviere|"
                     "erhalte|speichere|entsperre|sieh|lies|nimm|klicke|tippe|gehe|lege|"
                     "bestätige|sende|schreibe|aktualisiere|lade)\\b",
                     true);
    // Catches the tu pronouns and an elided t' or t’ directly before a word, as in "t’aider". No
    // vous form is listed.
    if (language == u"fr")
        return words("\\b(?:tu|te|toi|ton|ta|tes)\\b|\\bt['’](?=\\w)", true);
    // Case-sensitive: the Lei forms match only when capitalised, so lowercase sua and lei and the
    // article "Le" pass. [Vv] lets the voi forms match in either case.
    if (language == u"it")
        return words("\\b(?:Lei|Suo|Sua|Suoi|Sue|La preghiamo|Le chiediamo|[Vv]oi|[Vv]ostr[aeio]|"
                     "vorreste|volete|potete|avete|siete)\\b",
                     false);
    // Any other language gets an empty pattern, which mixedAddress treats as nothing to check.
    return {};
}

// A request to the user stands first in its sentence ("Versuchen Sie es erneut.", "Réessayez.",
// "Riprova."), or after "bitte": these are the words in that place, each with its place in the
// text.
QList<std::pair<QString, qsizetype>> leadingWords(const QString& text, const QString& language) {
    // A word is a run of letters only; digits and punctuation separate words.
    static const QRegularExpression word(QStringLiteral("[\\p{L}]+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    // A word counts as first when the nearest character before it, blanks and commas skipped, is
    // one of these sentence ends or opening marks.
    static const QString ends = QStringLiteral(".!?:;\n·…«\"“(");
    QList<std::pair<QString, qsizetype>> words;
    QString before;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        // The character before the word, spaces skipped (none at the text's start).
        qsizetype back = match.capturedStart() - 1;
        while (back >= 0 && (text.at(back).isSpace() || text.at(back) == u','))
            --back;
        const bool first = back < 0 || ends.contains(text.at(back));
        // Only German treats the word right after "bitte" as a request, wherever it stands in the
        // sentence.
        const bool afterPlease =
            language == u"de" && before.compare(u"bitte", Qt::CaseInsensitive) == 0;
        if (afterPlease) {
            words.append({match.captured(), match.capturedStart()});
        } else if (first && language == u"de") {
            // A German noun may open a sentence too ("Suche läuft…"): a request is followed by
            // what it asks for or an adverb ("Versuche es", "Wähle eine Datei"), or ends there.
            static const QRegularExpression follows(
                QStringLiteral("^\\s*(?:[.!]|$|(?:es|ihn|sie|die|den|das|dem|ein|eine|einen|einem|"
                               "dich|mich|uns|hier|jetzt|bitte|erneut|später|noch|nun|zuerst|"
                               "alle|kurz|mal|deine?[nmrs]?)\\b)"),
                QRegularExpression::UseUnicodePropertiesOption);
            // Looks at the text after the word. In "Versuche den Rest", the word "den" qualifies
            // it. In "Versuche: 3.", the colon does not, so that noun is not taken.
            if (follows.match(text.mid(match.capturedEnd())).hasMatch())
                words.append({match.captured(), match.capturedStart()});
        } else if (first) {
            words.append({match.captured(), match.capturedStart()});
        }
        // Updated for every word, so "bitte" counts only as the directly preceding word, with just
        // blanks or punctuation between.
        before = match.captured();
    }
    return words;
}

// The requests of the language's one form that an interface makes most, as its own form writes
// them: German "<verb>en Sie" (the stem given), French "-ez", Italian the "tu" form.
const QStringList germanStems = {
    "versuch",  "wähl",       "öffn",     "prüf",    "meld",      "aktualisier", "entsperr",
    "bestätig", "lad",        "speicher", "füg",     "importier", "verwend",     "trag",
    "klick",    "tipp",       "schließ",  "wart",    "erlaub",    "aktivier",    "deaktivier",
    "verbind",  "änder",      "lösch",    "entfern", "such",      "wiederhol",   "schreib",
    "send",     "kontaktier", "richt"};
const QStringList frenchRequests = {
    "réessayez",   "essayez",   "vérifiez", "choisissez",    "sélectionnez", "saisissez",
    "ouvrez",      "ajoutez",   "importez", "connectez",     "enregistrez",  "actualisez",
    "rechargez",   "patientez", "attendez", "déverrouillez", "confirmez",    "supprimez",
    "contactez",   "utilisez",  "activez",  "autorisez",     "cliquez",      "touchez",
    "recommencez", "modifiez",  "indiquez", "renseignez",    "envoyez",      "retirez"};
const QStringList italianRequests = {
    "riprova",  "prova",      "controlla", "seleziona", "scegli",   "apri",     "inserisci",
    "aggiungi", "importa",    "accedi",    "salva",     "sblocca",  "aggiorna", "ricarica",
    "attendi",  "conferma",   "elimina",   "rimuovi",   "contatta", "usa",      "attiva",
    "consenti", "verifica",   "modifica",  "tocca",     "clicca",   "premi",    "chiudi",
    "imposta",  "cerca",      "collega",   "annulla",   "scarica",  "carica",   "invia",
    "cambia",   "visualizza", "indica",    "rivedi",    "sblocca",  "esci",     "entra"};

// The same requests in the other forms of address: German "du" ("versuche", "versuch",
// "versuchst"), French "tu" ("réessaie", "choisis", "vérifie", "attends"), Italian "Lei" and
// "voi" ("riprovi", "riprovate", "apra", "aprite"). The requests are the ones above and those the
// catalog itself makes in the language's own form, so that a verb it uses is known in every
// form. Lower case.
QSet<QString> otherRequests(const QString& language, const QStringList& texts) {
    // The German and French request lists grow from the catalog's own leading words. The Italian
    // forms come from italianRequests alone, and texts is not read there.
    QSet<QString> forms;
    const auto lower = [](const QString& text) {
        return text.toLower();
    };
    if (language == u"de") {
        QStringList stems = germanStems;
        // Anchored at each leading word, the lazy stem stops at the shortest split: "Versuchen
        // Sie" gives versuch and "Öffnen Sie" gives öffn. A word not followed by "n Sie" adds
        // nothing.
        static const QRegularExpression formal(QStringLiteral("\\b(\\p{L}+?)e?n Sie\\b"),
                                               QRegularExpression::UseUnicodePropertiesOption);
        for (const auto& text : texts) {
            for (const auto& [word, at] : leadingWords(text, language)) {
                const auto match = formal.match(text, at, QRegularExpression::NormalMatch,
                                                QRegularExpression::AnchorAtOffsetMatchOption);
                if (match.hasMatch())
                    stems.append(lower(match.captured(1)));
            }
        }
        // Each stem gives the du imperative and present forms: versuch becomes versuche, versuchst
        // and versuchest.
        for (const auto& stem : stems) {
            for (const auto& ending : {"e", "st", "est"})
                forms.insert(stem + QString::fromLatin1(ending));
        }
    } else if (language == u"fr") {
        QStringList requests = frenchRequests;
        for (const auto& text : texts) {
            for (const auto& [word, at] : leadingWords(text, language)) {
                // Words longer than four letters ending in -ez are taken as vous requests; short
                // words such as avez or chez are left out.
                if (word.endsWith(u"ez") && word.size() > 4)
                    requests.append(lower(word));
            }
        }
        // Maps each -ez request to its tu form: réessayez gives réessaie and réessaye, choisissez
        // gives choisis, attendez gives attends, and the rest swap -ez for -e, so vérifiez gives
        // vérifie.
        for (const auto& request : requests) {
            const QString stem = request.chopped(2);
            if (request.endsWith(u"yez")) {
                forms.insert(request.chopped(3) + QStringLiteral("ie"));
                forms.insert(request.chopped(3) + QStringLiteral("ye"));
            } else if (request.endsWith(u"issez")) {
                forms.insert(request.chopped(3));
            } else if (request.endsWith(u"dez")) {
                forms.insert(stem + u's');
            } else {
                forms.insert(stem + u'e');
            }
        }
    } else if (language == u"it") {
        static const QHash<QString, QString> irregular = {
            {"scegli", "scelga"}, {"esci", "esca"}, {"vieni", "venga"}, {"fai", "faccia"},
            {"vai", "vada"},      {"dai", "dia"},   {"tieni", "tenga"}, {"rivedi", "riveda"}};
        // First the Lei form of each tu request. Irregular verbs come from the table, -ca and -ga
        // add an h (cerca gives cerchi), and -ia drops its a (cambia gives cambi). Other -a verbs
        // end in -i (riprova gives riprovi), and the rest end in -a (apri gives apra, inserisci
        // gives inserisca).
        for (const auto& request : italianRequests) {
            const QString stem = request.chopped(1);
            if (irregular.contains(request)) {
                forms.insert(irregular.value(request));
            } else if (request.endsWith(u"ca") || request.endsWith(u"ga")) {
                forms.insert(stem + QStringLiteral("hi"));
            } else if (request.endsWith(u"ia")) {
                forms.insert(stem);
            } else if (request.endsWith(u'a')) {
                forms.insert(stem + u'i');
            } else {
                forms.insert(stem + u'a');
            }
            // Then the voi form, which the irregular table does not affect. -a verbs take -ate
            // (riprovate), and -isci verbs replace sci with -te (inserisci gives inserite). The
            // rest get both -ete and -ite, so apri gives aprete and aprite.
            if (request.endsWith(u'a')) {
                forms.insert(stem + QStringLiteral("ate"));
            } else if (request.endsWith(u"isci")) {
                forms.insert(request.chopped(3) + QStringLiteral("te"));
            } else {
                forms.insert(stem + QStringLiteral("ete"));
                forms.insert(stem + QStringLiteral("ite"));
            }
        }
    }
    return forms;
}

// The translations of every language, for the requests they make.
const QHash<QString, QSet<QString>>& catalogRequests() {
    // Built once on first use and kept for the rest of the run. An entry lacking a language adds
    // an empty text, which yields no leading words.
    static const QHash<QString, QSet<QString>> all = [] {
        const auto catalog = AppLanguage::parseCatalog(catalogFile());
        QHash<QString, QSet<QString>> found;
        for (const auto& language : translatedLanguages) {
            QStringList texts;
            for (auto entry = catalog.cbegin(); entry != catalog.cend(); ++entry)
                texts.append(entry->value(language));
            found.insert(language, otherRequests(language, texts));
        }
        return found;
    }();
    return all;
}

// The words of `text` (the `language` translation of the English `key`) that address the user
// in another form than the language's one: its pronouns and possessives anywhere, and a request
// in the other form where a request stands; a word the English key holds as well is a name
// carried over, not an address.
QStringList mixedAddress(const QString& key, const QString& language, const QString& text) {
    // Only de, fr and it have patterns. An invalid pattern stops the run, since it would match
    // nothing and pass every entry.
    const QRegularExpression other = addressWords(language);
    QStringList found;
    if (!other.isValid())
        qFatal("the address words of %s are no pattern", qPrintable(language));
    if (other.pattern().isEmpty())
        return found;
    // A word that also stands as a whole word in the English key is a carried-over name, like "Du
    // Lac" in a resort name. escape makes the word match literally.
    const auto carried = [&](const QString& word) {
        const QRegularExpression inKey(QStringLiteral("\\b") + QRegularExpression::escape(word) +
                                           QStringLiteral("\\b"),
                                       QRegularExpression::UseUnicodePropertiesOption);
        return inKey.match(key).hasMatch();
    };
    for (auto it = other.globalMatch(text); it.hasNext();) {
        const QString word = it.next().captured();
        if (!carried(word))
            found.append(word);
    }
    // Requests are checked only at leading words, so "Se riprovi più tardi" passes: riprovi there
    // is a tu present, not a request. The comparison is lower-case, and a word the pattern pass
    // already found is not listed twice.
    const QSet<QString> requests = catalogRequests().value(language);
    for (const auto& [word, at] : leadingWords(text, language)) {
        if (requests.contains(word.toLower()) && !found.contains(word) && !carried(word))
            found.append(word);
    }
    return found;
}

} // namespace

class CatalogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // parseCatalog returns an empty catalog for any malformed document, so emptiness here means
    // the file is not an object of objects of strings. Equality then shows that the catalog the
    // process serves is exactly this file.
    void theShippedCatalogIsTheFile() {
        const auto parsed = AppLanguage::parseCatalog(catalogFile());
        QVERIFY2(!parsed.isEmpty(),
                 "resources/catalog.json is not an object of objects of strings");
        QCOMPARE(AppLanguage::catalog(), parsed);
    }

    // Reads raw JSON instead of using parseCatalog, which drops everything on one bad value and
    // could not say which entry is at fault. Each entry needs a normalised name, string values
    // only, and a non-blank it, de and fr. An entry that is not an object becomes an empty object
    // and is reported as missing all three.
    void everyEntryIsNormalisedAndTranslated() {
        const auto document = QJsonDocument::fromJson(catalogFile()).object();
        QStringList faults;
        for (auto entry = document.begin(); entry != document.end(); ++entry) {
            const QString name = entry.key();
            if (catalogKey(name) != name)
                faults.append(quoted(name) +
                              QStringLiteral(": the name is not normalised, write ") +
                              quoted(catalogKey(name)));
            const auto languages = entry.value().toObject();
            for (auto value = languages.begin(); value != languages.end(); ++value) {
                if (!value.value().isString())
                    faults.append(quoted(name) + QStringLiteral(": the value for ") + value.key() +
                                  QStringLiteral(" is not a string"));
            }
            for (const auto& language : translatedLanguages) {
                if (languages.value(language).toString().trimmed().isEmpty())
                    faults.append(quoted(name) + QStringLiteral(": no ") + language);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Checks the layout. Each brace sits on its own line, and each entry takes one line, with a
    // comma on every entry line but the last. Keys must be strictly ascending, so a repeated key
    // fails too.
    void oneEntryPerLineInKeyOrder() {
        const auto lines = QString::fromUtf8(catalogFile()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines.first(), QStringLiteral("{"));
        QCOMPARE(lines.last(), QStringLiteral("}"));
        QString previous;
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
            QString line = lines.at(i);
            // The last entry line is the one before the closing brace. With the lines {, a, b, }
            // the size is 4 and i == 2 is the last.
            const bool last = i + 2 == lines.size();
            QVERIFY2(
                line.endsWith(u',') != last,
                qPrintable(QStringLiteral("line %1: every entry but the last ends with a comma")
                               .arg(i + 1)));
            if (!last)
                line.chop(1);
            // Each line is wrapped in braces and parsed alone. Anything but exactly one key fails,
            // a parse error included.
            const auto entry = QJsonDocument::fromJson((u'{' + line + u'}').toUtf8()).object();
            QVERIFY2(entry.size() == 1,
                     qPrintable(QStringLiteral("line %1 is not one whole entry").arg(i + 1)));
            const QString key = entry.begin().key();
            // QString compares by UTF-16 code unit, so upper case sorts before lower case, and
            // accented letters sort after all ASCII.
            QVERIFY2(
                previous.isEmpty() || previous < key,
                qPrintable(quoted(key) + QStringLiteral(" must come before ") + quoted(previous)));
            previous = key;
        }
    }

    // A status line the store composes is translated only through its opening's entry.
    void everyComposedOpeningHasAnEntry() {
        const auto catalog = AppLanguage::parseCatalog(catalogFile());
        QStringList missing;
        for (const auto& opening : statusText::composedOpenings()) {
            // Openings must already be normalised keys, since composed lines are looked up by
            // them.
            QCOMPARE(catalogKey(opening), opening);
            for (const auto& language : translatedLanguages) {
                if (catalog.value(opening).value(language).trimmed().isEmpty())
                    missing.append(quoted(opening) + QStringLiteral(": no ") + language);
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    // The opening is translated; the text after it is ours (translated) or the service's or the
    // system's own (kept as it came), and may itself open another status line.
    void composedStatusLinesTranslateTheirFixedPart_data() {
        // composed puts a blank between an opening and the text after it. In German the opening
        // becomes its translation. The rest is translated when it is itself an entry and kept as
        // it came otherwise. When the two are run together without the blank, they are no longer
        // split and stay English.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("german");
        const QString signOut = QStringLiteral(
            "Die Abmeldung konnte kestrin nicht erreichen. Versuchen Sie es erneut, um die "
            "Serversitzung zu widerrufen, oder verwenden Sie „Lokale Sitzung vergessen“.");
        const QString notCleared = QStringLiteral(
            "Der Arbeitsbereich wurde geschlossen, aber der geschützte Speicher konnte nicht "
            "geleert werden. Entsperren Sie Ihren Schlüsselbund und versuchen Sie erneut, die "
            "gespeicherte Sitzung zu entfernen.");
        const QString notRemoved =
            QStringLiteral("The device could not remove its protected account data.");
        const QString notRemovedGerman =
            QStringLiteral("Das Gerät konnte die geschützten Kontodaten nicht entfernen.");
        QTest::newRow("the service's own text")
            << statusText::composed(statusText::signOutFailed,
                                    QStringLiteral("Service unavailable"))
            << signOut + QStringLiteral(" Service unavailable");
        QTest::newRow("our own text")
            << statusText::composed(statusText::storageNotCleared, notRemoved)
            << notCleared + u' ' + notRemovedGerman;
        // The inner line is itself composed, so both openings are translated and each blank kept.
        QTest::newRow("one line opening another")
            << statusText::composed(statusText::deletedOnService,
                                    statusText::composed(statusText::storageNotCleared, notRemoved))
            << QStringLiteral("Ihr Konto wurde bei kestrin gelöscht. ") + notCleared + u' ' +
                   notRemovedGerman;
        QTest::newRow("an opening alone")
            << QString::fromUtf8(statusText::deletedOnService)
            << QStringLiteral("Ihr Konto wurde bei kestrin gelöscht.");
        QTest::newRow("an opening without its blank")
            << QString::fromUtf8(statusText::deletedOnService) + QStringLiteral("Gone")
            << QString::fromUtf8(statusText::deletedOnService) + QStringLiteral("Gone");
    }
    void composedStatusLinesTranslateTheirFixedPart() {
        QFETCH(QString, line);
        QFETCH(QString, german);
        const auto catalog = AppLanguage::parseCatalog(catalogFile());
        QCOMPARE(localizedText(line, QStringLiteral("de"), catalog), german);
        // In English every composed line comes back unchanged.
        QCOMPARE(localizedText(line, QStringLiteral("en"), catalog), line);
    }

    // The rule that keeps one form of address per language, on small cases: the other forms are
    // found, and what only looks like them passes.
    void theAddressRuleFindsTheOtherForms_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // Converts the UTF-8 literals so umlauts and accents reach the QStrings intact.
        const auto row = [](const char* name, const char* language, const char* key,
                            const char* text, QStringList found) {
            QTest::newRow(name) << QString::fromUtf8(language) << QString::fromUtf8(key)
                                << QString::fromUtf8(text) << found;
        };
        // German rows: possessives and du imperatives are caught. The formal form, a noun opening
        // a sentence, the first person and a name also found in the English key all pass.
        row("German possessive", "de", "Your FIS results", "Deine FIS-Ergebnisse", {"Deine"});
        row("German imperative", "de", "Get reminders", "Erhalte Erinnerungen an Ihre Termine.",
            {"Erhalte"});
        row("German imperative inside", "de", "athlete · select a profile",
            "Athlet · wähle ein Profil", {"wähle"});
        row("German formal", "de", "Choose a file", "Wählen Sie eine Datei.", {});
        row("German noun, not a verb", "de", "Searching…", "Suche läuft…", {});
        row("German first person", "de", "I checked", "Ich wähle die Termine.", {});
        row("a name carried over", "de", "Du Lac resort", "Skigebiet Du Lac", {});
        // French rows: tu pronouns and an elided t’ are caught, while te inside longer words and
        // all vous forms pass.
        row("French possessive", "fr", "Your FIS results", "Tes résultats FIS", {"Tes"});
        row("French elision", "fr", "Let us help you", "Laisse-nous t’aider", {"t’"});
        row("French inside words", "fr", "Head of the race",
            "La tête de la course, attente et tarte", {});
        row("French vous", "fr", "Your progress", "Vos progrès", {});
        // Italian rows: Lei and voi forms are caught, while the informal tu and the article Le
        // pass.
        row("Italian formal", "it", "Please retry", "La preghiamo di riprovare.", {"La preghiamo"});
        row("Italian plural", "it", "What would you like", "Che cosa vorreste migliorare?",
            {"vorreste"});
        row("Italian informal", "it", "You", "Tu", {});
        row("Italian article", "it", "Sessions", "Le sessioni della tua squadra", {});
        // Requests where a request stands: first in a sentence, or after "bitte".
        row("German request after please", "de", "Please retry", "Bitte versuche es erneut.",
            {"versuche"});
        row("German request opening a sentence", "de", "Saved. Retry the rest",
            "Gespeichert. Versuche den Rest erneut.", {"Versuche"});
        row("German request of another verb", "de", "Change the time", "Ändere die Zeit.",
            {"Ändere"});
        row("German present of the other form", "de", "You can retry", "Versuchst es erneut?",
            {"Versuchst"});
        row("German formal request", "de", "Please retry", "Bitte versuchen Sie es erneut.", {});
        row("German noun opening a sentence", "de", "Attempts: 3. Searching",
            "Versuche: 3. Suche läuft…", {});
        row("French request", "fr", "Please retry", "Réessaie.", {"Réessaie"});
        row("French request later on", "fr", "Saved. Choose the rest",
            "Enregistré. Choisis le reste, puis vérifie.", {"Choisis"});
        row("French request of the first group", "fr", "Check your connection",
            "Vérifie la connexion.", {"Vérifie"});
        row("French vous request", "fr", "Please retry", "Réessayez. Veuillez réessayer.", {});
        // vérifie does not open its sentence, so it is not read as a request.
        row("French third person", "fr", "kestrin checks", "kestrin vérifie la connexion.", {});
        row("Italian formal request", "it", "Please retry", "Riprovi più tardi.", {"Riprovi"});
        row("Italian formal request of the second kind", "it", "Enter the code",
            "Inserisca il codice.", {"Inserisca"});
        row("Italian plural request", "it", "Please retry", "Riprovate più tardi.", {"Riprovate"});
        row("Italian request", "it", "Please retry", "Riprova più tardi. Inserisci il codice.", {});
        // riprovi is a tu present here and does not open its sentence, so it is not taken.
        row("Italian informal present", "it", "If you retry", "Se riprovi più tardi, funziona.",
            {});
        row("Italian participle", "it", "Imported sessions", "Sessioni importate", {});
    }
    void theAddressRuleFindsTheOtherForms() {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QCOMPARE(mixedAddress(key, language, text), found);
    }

    // Checks each entry in each language; a missing value checks as empty and finds nothing. The
    // report is sorted so its order is stable.
    void everyLanguageSpeaksInOneForm() {
        const auto catalog = AppLanguage::parseCatalog(catalogFile());
        QStringList mixed;
        for (auto entry = catalog.cbegin(); entry != catalog.cend(); ++entry) {
            for (const auto& language : translatedLanguages) {
                const QStringList words =
                    mixedAddress(entry.key(), language, entry->value(language));
                if (!words.isEmpty())
                    mixed.append(quoted(entry.key()) + u' ' + language + QStringLiteral(": ") +
                                 words.join(QStringLiteral(", ")));
            }
        }
        mixed.sort();
        QVERIFY2(mixed.isEmpty(),
                 qPrintable(QStringLiteral("translations that address the user in another form "
                                           "(German \"Sie\", French \"vous\", Italian \"tu\"):\n") +
                            mixed.join(u'\n')));
    }

    void theScannerFindsLiteralArguments() {
        const QString source =
            QStringLiteral("auto a = L(\"Save\");\n"
                           "auto b = new LText(\"Two words\"\n"
                           "                   \" joined\", parent);\n"
                           "auto c = localizedText( \"Quote \\\"x\\\"\\n\", code, catalog);\n"
                           "const char* d = LKey(\"Caf\\u00e9\");\n"
                           "auto e = URL(\"not this\"); auto f = SomeL(\"nor this\");\n"
                           "auto g = LText(value); auto h = L(QStringLiteral(\"not plain\"));\n");
        QStringList texts;
        for (const auto& literal : translatedLiterals(source, QStringLiteral("x.cpp")))
            texts.append(literal.text + u'@' + literal.where);
        QCOMPARE(texts, (QStringList{QStringLiteral("Save@x.cpp:1"),
                                     QStringLiteral("Two words joined@x.cpp:2"),
                                     QStringLiteral("Quote \"x\"\n@x.cpp:4"),
                                     QStringLiteral("Caf\u00e9@x.cpp:5")}));
    }

    // Walks src recursively and normalises each literal with catalogKey, as lookup does. Each
    // literal needs an entry with a non-blank it, de and fr. Each report line is a stub ready to
    // paste, with its location; removeDuplicates only folds lines with the same key and location.
    void everyTextOfTheCodeHasAnEntry() {
        const auto catalog = AppLanguage::parseCatalog(catalogFile());
        QStringList missing;
        int checked = 0;
        QDirIterator files(sourceDir() + QStringLiteral("/src"),
                           {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString relative = QDir(sourceDir()).relativeFilePath(path);
            for (const auto& literal :
                 translatedLiterals(QString::fromUtf8(file.readAll()), relative)) {
                ++checked;
                const QString key = catalogKey(literal.text);
                const auto entry = catalog.constFind(key);
                bool complete = entry != catalog.constEnd();
                for (const auto& language : translatedLanguages)
                    complete = complete && !entry->value(language).trimmed().isEmpty();
                if (!complete)
                    missing.append(
                        quoted(key) +
                        QStringLiteral(": {\"it\": \"\", \"de\": \"\", \"fr\": \"\"},  <- ") +
                        literal.where);
            }
        }
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("%1 texts of the code have no complete entry in "
                                           "resources/catalog.json (add these, keys sorted, one a "
                                           "line, with Italian, German and French):\n")
                                .arg(missing.size()) +
                            missing.join(u'\n')));
        // Logs the count, so a scan that finds no literals at all shows up in the output.
        qInfo("%d translated literals checked", checked);
    }
};

QTEST_GUILESS_MAIN(CatalogTest)
#include "tst_catalog.moc"
