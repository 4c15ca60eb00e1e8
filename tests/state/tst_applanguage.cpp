/*
 * Tests AppLanguage from the outside: the process-wide catalog and selection, language-code
 * normalisation, catalog parsing, text lookup and the choice of a starting language. initTestCase
 * points QSettings at a temporary directory and saves a default language before anything touches
 * AppLanguage. QtTest runs the slots in declaration order, so the first-use test sees that
 * default, and textsFollowTheProcessSelection inherits the selection that test leaves behind. The
 * lookup rows run against the small fixture catalog. L works through the process catalog and
 * selection instead.
 */
#include "TestSupport.h"
#include "state/AppLanguage.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

using namespace kestrin;

namespace {

const QByteArray fixture = R"({
  "Save changes": {"it": "Salva modifiche", "de": "Änderungen speichern", "fr": "  Enregistrer  "},
  "Only English": {"en": "Replaced wording"},
  "Blank Italian": {"it": " \n\u2003", "en": "English wording"},
  "All blank": {"it": " ", "en": "\t"},
  "Welcome back,": {"it": "Bentornato,"},
  "Updated": {"it": "Aggiornato"},
  "Lap": {"it": "Manche"},
  "Line\u000bbreak": {"it": "VT kept"},
  " Not normalised": {"it": "never found"}
})";

} // namespace

class AppLanguageTest : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(settingsDir.isValid());
        QCoreApplication::setOrganizationName(QStringLiteral("kestrin-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("applanguage"));
        // Every default-constructed QSettings in the process now uses INI files under the
        // temporary directory, which keeps the user's own settings out of the run. The default
        // language must be written here, before the first call to AppLanguage::selection reads it.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        QSettings defaults;
        // fr_CA normalises to fr, which the first-use test expects as the starting code.
        defaults.setValue(AppLanguage::defaultsKey, QStringLiteral("fr_CA"));
        defaults.sync();
    }

    // Eight workers and one more task race to create the catalog and the selection. Each result
    // must be the same address the main thread gets later, so each object is created once. This
    // slot must stay first after initTestCase: any earlier slot would create both on the main
    // thread and hide the race.
    void firstUseFromManyThreadsMakesOneCatalogAndOneSelection() {
        QList<QFuture<const Catalog*>> catalogs;
        for (int i = 0; i < 8; ++i)
            catalogs.append(QtConcurrent::run([] { return &AppLanguage::catalog(); }));
        auto selection = QtConcurrent::run([] { return &AppLanguage::selection(); });
        // future.result() blocks until that worker is done, so every worker has finished before
        // the checks below.
        for (auto& future : catalogs)
            QCOMPARE(future.result(), &AppLanguage::catalog());
        QVERIFY(!AppLanguage::catalog().isEmpty());
        QCOMPARE(selection.result(), &AppLanguage::selection());
        // Made on a worker, it still lives on the main thread, where observers connect.
        QCOMPARE(AppLanguage::selection().thread(), QCoreApplication::instance()->thread());
        // Made from the saved default.
        QCOMPARE(AppLanguage::selection().code(), QStringLiteral("fr"));
    }

    // Starts from the fr left by the previous slot. L normalises its argument before lookup, as "
    // Language " shows, and reads the current selection on each call, so setCode takes effect on
    // the next call. "Lap 4" goes through the numbered form.
    void textsFollowTheProcessSelection() {
        auto& selection = AppLanguage::selection();
        QCOMPARE(L("  Language "), QStringLiteral("Langue"));
        selection.setCode(QStringLiteral("de"));
        QCOMPARE(L("Language"), QStringLiteral("Sprache"));
        QCOMPARE(L("Lap 4"), QStringLiteral("Lauf 4"));
        // Leaves the process selection on en for any slot that runs after this one.
        selection.setCode(QStringLiteral("en"));
        QCOMPARE(L("Language"), QStringLiteral("Language"));
    }

    // A local Selection, not the process one, so the spy sees only these calls. Setting the code
    // it already holds emits nothing, whether done directly or through the code property. Each
    // real change emits once, with the new code as its argument.
    void selectionNotifiesOnlyOnChange() {
        AppLanguage::Selection selection(QStringLiteral("en"));
        QSignalSpy changed(&selection, &AppLanguage::Selection::codeChanged);
        selection.setCode(QStringLiteral("en"));
        QCOMPARE(changed.size(), 0);
        selection.setCode(QStringLiteral("it"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toString(), QStringLiteral("it"));
        selection.setProperty("code", QStringLiteral("it"));
        QCOMPARE(changed.size(), 1);
        selection.setProperty("code", QStringLiteral("de"));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(selection.code(), QStringLiteral("de"));
    }

    // The rows show the rule: take the first run of characters between '-' or '_' separators and
    // lower-case it, with no check that the language is supported. Input made only of separators
    // gives an empty code.
    void normalizedLanguageCode_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::newRow("region") << "it_IT"
                                << "it";
        QTest::newRow("leading dash") << "-de"
                                      << "de";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only separators") << "-_-"
                                         << "";
        QTest::newRow("upper case") << "EN-us"
                                    << "en";
        QTest::newRow("script and region") << "zh-Hant-TW"
                                           << "zh";
        QTest::newRow("doubled underscores") << "__fr__CA"
                                             << "fr";
        QTest::newRow("unsupported stays") << "pt-BR"
                                           << "pt";
    }
    void normalizedLanguageCode() {
        QFETCH(QString, language);
        QFETCH(QString, code);
        QCOMPARE(kestrin::normalizedLanguageCode(language), code);
    }

    // Each row gives the input, a language code that the call normalises (so it_IT works) and the
    // result. The key is the input with its ends trimmed and each inner run of blanks made one
    // space. Blanks include tab, line break, no-break space and line separator, plus vertical tab
    // and NEL at the ends; a vertical tab inside stays part of the key.
    void localizedText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("key from white space") << "  Save   changes "
                                              << "it_IT"
                                              << "Salva modifiche";
        QTest::newRow("tabs and line breaks") << "Save\tchanges\n"
                                              << "it"
                                              << "Salva modifiche";
        QTest::newRow("unicode separators") << QStringLiteral("Save\u00a0\u2028changes") << "it"
                                            << "Salva modifiche";
        QTest::newRow("trimmed VT and NEL") << QStringLiteral("\u0085Save changes\u000b") << "it"
                                            << "Salva modifiche";
        QTest::newRow("inner VT is part of the key") << QStringLiteral("Line\u000bbreak") << "it"
                                                     << "VT kept";
        QTest::newRow("VT is not a blank") << "Line break"
                                           << "it"
                                           << "Line break";
        // Translated values come back exactly as stored, leading and trailing spaces included.
        QTest::newRow("value untrimmed") << "Save changes"
                                         << "fr"
                                         << "  Enregistrer  ";
        QTest::newRow("unsupported: English") << "Save changes"
                                              << "pt-BR"
                                              << "Save changes";
        QTest::newRow("empty language: English") << "Save changes"
                                                 << ""
                                                 << "Save changes";
        // An en value overrides the English key, both for en itself and for any language whose
        // value is missing or blank. Only when every candidate is blank does the caller's text
        // come back untouched.
        QTest::newRow("en replaces English") << "Only English"
                                             << "en"
                                             << "Replaced wording";
        QTest::newRow("en is the fallback") << "Only English"
                                            << "de"
                                            << "Replaced wording";
        QTest::newRow("blank value: en") << "Blank Italian"
                                         << "it"
                                         << "English wording";
        QTest::newRow("all blank: as given") << " All  blank"
                                             << "it"
                                             << " All  blank";
        // Lookup uses the normalised input, so a catalog key with a leading blank can never match.
        QTest::newRow("name not normalised") << " Not normalised"
                                             << "it"
                                             << " Not normalised";
        // A catalog key may open a longer text. When the input starts with the key and then a
        // blank, the translation replaces that opening and the normalised rest follows: " Welcome
        // back,   Anna" becomes "Bentornato, Anna". Without the blank, or without a translation,
        // the text comes back as given.
        QTest::newRow("welcome") << "Welcome back, Anna"
                                 << "it"
                                 << "Bentornato, Anna";
        QTest::newRow("welcome from the key") << " Welcome back,   Anna"
                                              << "it"
                                              << "Bentornato, Anna";
        QTest::newRow("welcome without translation") << "Welcome back, Anna"
                                                     << "de"
                                                     << "Welcome back, Anna";
        QTest::newRow("welcome without blank") << "Welcome back,Anna"
                                               << "it"
                                               << "Welcome back,Anna";
        QTest::newRow("updated") << "Updated 2 min ago"
                                 << "it"
                                 << "Aggiornato 2 min ago";
        QTest::newRow("prefix without translation") << "Recorded data through 2026-03-01"
                                                    << "it"
                                                    << "Recorded data through 2026-03-01";
        // A key followed by one signed decimal integer that fits in 64 bits keeps the number after
        // the translation; leading zeros and a + sign are allowed. Some inputs leave the text
        // unchanged: a value one past either 64-bit end, a lone sign, trailing letters, more words
        // or a non-ASCII digit.
        QTest::newRow("lap") << "Lap 3"
                             << "it"
                             << "Manche 3";
        QTest::newRow("lap minus") << "Lap -2"
                                   << "it"
                                   << "Manche -2";
        QTest::newRow("lap plus") << "Lap +2"
                                  << "it"
                                  << "Manche +2";
        QTest::newRow("lap leading zero") << "Lap 07"
                                          << "it"
                                          << "Manche 07";
        QTest::newRow("lap 64-bit top") << "Lap 9223372036854775807"
                                        << "it"
                                        << "Manche 9223372036854775807";
        QTest::newRow("lap 64-bit bottom") << "Lap -9223372036854775808"
                                           << "it"
                                           << "Manche -9223372036854775808";
        QTest::newRow("lap beyond 64 bits") << "Lap 9223372036854775808"
                                            << "it"
                                            << "Lap 9223372036854775808";
        QTest::newRow("lap below 64 bits") << "Lap -9223372036854775809"
                                           << "it"
                                           << "Lap -9223372036854775809";
        QTest::newRow("lap sign only") << "Lap +"
                                       << "it"
                                       << "Lap +";
        QTest::newRow("lap letters") << "Lap 3a"
                                     << "it"
                                     << "Lap 3a";
        QTest::newRow("lap of laps") << "Lap 3 of 5"
                                     << "it"
                                     << "Lap 3 of 5";
        QTest::newRow("lap arabic-indic digit")
            << QStringLiteral("Lap \u0663") << "it" << QStringLiteral("Lap \u0663");
        QTest::newRow("lap alone") << "Lap"
                                   << "it"
                                   << "Manche";
        // Unlike the rows above, a numbered text whose key has no translation comes back
        // normalised, not as given.
        QTest::newRow("lap untranslated keeps the key") << "  Lap   3 "
                                                        << "de"
                                                        << "Lap 3";
        // Text missing from the catalog comes back exactly as given, blanks included.
        QTest::newRow("found nowhere") << "  Hello "
                                       << "it"
                                       << "  Hello ";
    }
    void localizedText() {
        QFETCH(QString, text);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // Parsed afresh for every row. The count confirms that all nine fixture entries survive,
        // the unnormalised key included.
        const auto catalog = AppLanguage::parseCatalog(fixture);
        QCOMPARE(catalog.size(), 9);
        QCOMPARE(kestrin::localizedText(text, language, catalog), expected);
    }

    // Any value that is not a string, or any entry that is not an object, empties the whole
    // catalog rather than dropping only that entry. So do a top level that is not an object, no
    // bytes at all, and cut-short JSON. Unknown language codes and an entry with no languages are
    // still kept.
    void malformedCatalogsAreEmpty_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("entries");
        QTest::newRow("a number") << QByteArray(R"({"A": {"it": "a"}, "B": {"it": 1}})") << 0;
        QTest::newRow("a null") << QByteArray(R"({"A": {"it": null}})") << 0;
        QTest::newRow("an entry that is text")
            << QByteArray(R"({"A": {"it": "a"}, "B": "b"})") << 0;
        QTest::newRow("an entry that is a list") << QByteArray(R"({"A": ["a"]})") << 0;
        QTest::newRow("a list") << QByteArray("[]") << 0;
        QTest::newRow("a bare text") << QByteArray(R"("text")") << 0;
        QTest::newRow("nothing") << QByteArray() << 0;
        QTest::newRow("cut short") << QByteArray(R"({"A": {"it": "a"})") << 0;
        QTest::newRow("well formed")
            << QByteArray(R"({"A": {"it": "a", "xx": "b"}, "B": {}})") << 2;
    }
    void malformedCatalogsAreEmpty() {
        QFETCH(QByteArray, document);
        QFETCH(int, entries);
        const auto catalog = AppLanguage::parseCatalog(document);
        QCOMPARE(catalog.size(), entries);
        // With an empty catalog, lookup still answers: plain text comes back as given, and the
        // numbered form comes back normalised.
        if (entries == 0) {
            QCOMPARE(kestrin::localizedText(QStringLiteral("A"), QStringLiteral("it"), catalog),
                     QStringLiteral("A"));
            QCOMPARE(
                kestrin::localizedText(QStringLiteral(" Lap  3"), QStringLiteral("it"), catalog),
                QStringLiteral("Lap 3"));
        }
    }

    // The saved value wins when it normalises to a supported code; otherwise the first preferred
    // language that does, and en when none does. By these rows, it, de, fr and en are supported
    // and es and pt are not. A saved number or an empty string counts as nothing saved.
    void initialLanguage_data() {
        QTest::addColumn<QVariant>("saved");
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("expected");
        QTest::newRow("saved with region") << QVariant("it_CH") << QStringList{"de"} << "it";
        QTest::newRow("saved unsupported")
            << QVariant("es") << QStringList{"de-AT", "en-US"} << "de";
        QTest::newRow("saved upper case") << QVariant("EN") << QStringList{"de"} << "en";
        QTest::newRow("saved empty") << QVariant("") << QStringList{"pt", "fr-CA"} << "fr";
        QTest::newRow("saved number") << QVariant(5) << QStringList{"it"} << "it";
        QTest::newRow("nothing saved") << QVariant() << QStringList{"de_CH"} << "de";
        QTest::newRow("nothing supported") << QVariant() << QStringList{"pt-BR", "es", "C"} << "en";
        QTest::newRow("no languages at all") << QVariant() << QStringList{} << "en";
    }
    void initialLanguage() {
        QFETCH(QVariant, saved);
        QFETCH(QStringList, preferred);
        QFETCH(QString, expected);
        // Each row gets a fresh INI file. The unrelated key gives the file content even when no
        // language is saved, so the byte comparison below has something to compare.
        QTemporaryDir scope;
        const QString path = scope.filePath(QStringLiteral("defaults.ini"));
        {
            QSettings writer(path, QSettings::IniFormat);
            writer.setValue(QStringLiteral("other"), QStringLiteral("kept"));
            if (saved.isValid())
                writer.setValue(AppLanguage::defaultsKey, saved);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        {
            // Opened as a const QSettings on the same file. The file must be byte-for-byte
            // unchanged afterwards, so initialLanguage only reads.
            const QSettings defaults(path, QSettings::IniFormat);
            QCOMPARE(AppLanguage::initialLanguage(defaults, preferred), expected);
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
};

QTEST_GUILESS_MAIN(AppLanguageTest)
#include "tst_applanguage.moc"
