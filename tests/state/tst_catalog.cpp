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

const QStringList translatedLanguages = {QStringLiteral("it"), QStringLiteral("de"),
                                         QStringLiteral("fr")};

QString sourceDir() {
    return kestrin::test::sourceDir();
}

QByteArray catalogFile() {
    QFile file(sourceDir() + QStringLiteral("/resources/catalog.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("resources/catalog.json cannot be read");
    return file.readAll();
}

struct Literal {
    QString text;
    QString where;
};

// Reads the C++ string literal at `at` (and the literals that directly follow it, which C++
// joins into one); nothing when the argument is not a plain literal.
std::optional<QString> readLiteral(const QString& source, qsizetype& at) {
    QString text;
    bool any = false;
    while (at < source.size() && source.at(at) == u'"') {
        any = true;
        for (++at; at < source.size() && source.at(at) != u'"'; ++at) {
            QChar c = source.at(at);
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
        if (at >= source.size())
            return std::nullopt;
        ++at;
        while (at < source.size() && source.at(at).isSpace())
            ++at;
    }
    return any ? std::optional<QString>(text) : std::nullopt;
}

// Every English literal that a source hands to L, LText, localizedText or LKey.
QList<Literal> translatedLiterals(const QString& source, const QString& file) {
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
    const auto words = [](const char* pattern, bool anyCase) {
        QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
        if (anyCase)
            options |= QRegularExpression::CaseInsensitiveOption;
        return QRegularExpression(QString::fromUtf8(pattern), options);
    };
    if (language == u"de")
        return words("\\b(?:du|dich|dir|dein|deine|deinen|deinem|deiner|deines|euch|euer|eure|"
                     "euren|eurem|eurer|eures)\\b|(?<!ich )\\b(?:wähle|füge|importiere|öffne|"
                     "trage|verbinde|verwende|halte|prüfe|gib|melde|deaktiviere|aktiviere|"
                     "erhalte|speichere|entsperre|sieh|lies|nimm|klicke|tippe|gehe|lege|"
                     "bestätige|sende|schreibe|aktualisiere|lade)\\b",
                     true);
    if (language == u"fr")
        return words("\\b(?:tu|te|toi|ton|ta|tes)\\b|\\bt['’](?=\\w)", true);
    if (language == u"it")
        return words("\\b(?:Lei|Suo|Sua|Suoi|Sue|La preghiamo|Le chiediamo|[Vv]oi|[Vv]ostr[aeio]|"
                     "vorreste|volete|potete|avete|siete)\\b",
                     false);
    return {};
}

// The words of `text` (the `language` translation of the English `key`) that address the user
// in another form than the language's one; a word the English key holds as well is a name
// carried over, not an address.
QStringList mixedAddress(const QString& key, const QString& language, const QString& text) {
    const QRegularExpression other = addressWords(language);
    QStringList found;
    if (!other.isValid())
        qFatal("the address words of %s are no pattern", qPrintable(language));
    if (other.pattern().isEmpty())
        return found;
    for (auto it = other.globalMatch(text); it.hasNext();) {
        const QString word = it.next().captured();
        const QRegularExpression inKey(QStringLiteral("\\b") + QRegularExpression::escape(word) +
                                           QStringLiteral("\\b"),
                                       QRegularExpression::UseUnicodePropertiesOption);
        if (!inKey.match(key).hasMatch())
            found.append(word);
    }
    return found;
}

} // namespace

class CatalogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theShippedCatalogIsTheFile() {
        const auto parsed = AppLanguage::parseCatalog(catalogFile());
        QVERIFY2(!parsed.isEmpty(),
                 "resources/catalog.json is not an object of objects of strings");
        QCOMPARE(AppLanguage::catalog(), parsed);
    }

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

    void oneEntryPerLineInKeyOrder() {
        const auto lines = QString::fromUtf8(catalogFile()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines.first(), QStringLiteral("{"));
        QCOMPARE(lines.last(), QStringLiteral("}"));
        QString previous;
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
            QString line = lines.at(i);
            const bool last = i + 2 == lines.size();
            QVERIFY2(
                line.endsWith(u',') != last,
                qPrintable(QStringLiteral("line %1: every entry but the last ends with a comma")
                               .arg(i + 1)));
            if (!last)
                line.chop(1);
            const auto entry = QJsonDocument::fromJson((u'{' + line + u'}').toUtf8()).object();
            QVERIFY2(entry.size() == 1,
                     qPrintable(QStringLiteral("line %1 is not one whole entry").arg(i + 1)));
            const QString key = entry.begin().key();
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
        QCOMPARE(localizedText(line, QStringLiteral("en"), catalog), line);
    }

    // The rule that keeps one form of address per language, on small cases: the other forms are
    // found, and what only looks like them passes.
    void theAddressRuleFindsTheOtherForms_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        const auto row = [](const char* name, const char* language, const char* key,
                            const char* text, QStringList found) {
            QTest::newRow(name) << QString::fromUtf8(language) << QString::fromUtf8(key)
                                << QString::fromUtf8(text) << found;
        };
        row("German possessive", "de", "Your FIS results", "Deine FIS-Ergebnisse", {"Deine"});
        row("German imperative", "de", "Get reminders", "Erhalte Erinnerungen an Ihre Termine.",
            {"Erhalte"});
        row("German imperative inside", "de", "athlete · select a profile",
            "Athlet · wähle ein Profil", {"wähle"});
        row("German formal", "de", "Choose a file", "Wählen Sie eine Datei.", {});
        row("German noun, not a verb", "de", "Searching…", "Suche läuft…", {});
        row("German first person", "de", "I checked", "Ich wähle die Termine.", {});
        row("a name carried over", "de", "Du Lac resort", "Skigebiet Du Lac", {});
        row("French possessive", "fr", "Your FIS results", "Tes résultats FIS", {"Tes"});
        row("French elision", "fr", "Let us help you", "Laisse-nous t’aider", {"t’"});
        row("French inside words", "fr", "Head of the race",
            "La tête de la course, attente et tarte", {});
        row("French vous", "fr", "Your progress", "Vos progrès", {});
        row("Italian formal", "it", "Please retry", "La preghiamo di riprovare.", {"La preghiamo"});
        row("Italian plural", "it", "What would you like", "Che cosa vorreste migliorare?",
            {"vorreste"});
        row("Italian informal", "it", "You", "Tu", {});
        row("Italian article", "it", "Sessions", "Le sessioni della tua squadra", {});
    }
    void theAddressRuleFindsTheOtherForms() {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QCOMPARE(mixedAddress(key, language, text), found);
    }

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
        qInfo("%d translated literals checked", checked);
    }
};

QTEST_GUILESS_MAIN(CatalogTest)
#include "tst_catalog.moc"
