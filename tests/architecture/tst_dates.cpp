// Dates: a date, a time or a time zone a person reads is written by the kit's date formats
// (src/client/DateFormats.cpp), in the interface language, so that no screen writes one date two
// ways. Anywhere else, the locale's date and time machinery (its formats, month and day names)
// and a date pattern written out fail here; the wire's day key "yyyy-MM-dd" and clock "HH:mm",
// which the service exchanges and the models read, pass.

#include "SourceTree.h"

using namespace kestrin::architecture;

namespace {

// The one file that writes dates for reading.
const QString dateFormatsFile = QStringLiteral("src/client/DateFormats.cpp");

// The patterns of the service's own day and time, read and written on the wire.
const QStringList wirePatterns = {QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm"),
                                  QStringLiteral("yyyy-MM-dd HH:mm")};

// The locale's date and time machinery: its formats, the names of months and days, the text
// forms of Qt's own dates.
const QRegularExpression localeDates(QStringLiteral(
    "(?:\\.|->|::)\\s*(?:dateFormat|timeFormat|dateTimeFormat|monthName|standaloneMonthName|"
    "dayName|standaloneDayName|amText|pmText)\\s*\\(|\\bQLocale\\s*::\\s*(?:ShortFormat|"
    "LongFormat|NarrowFormat)\\b|\\bQt\\s*::\\s*(?:TextDate|RFC2822Date|LocaleDate|"
    "SystemLocale\\w*Date|DefaultLocale\\w*Date)\\b"));

// A text that is a date or time pattern: made only of pattern fields ("d", "MMM", "yyyy", "HH",
// "mm", "AP"…) and their separators, with one field of two letters or more ("dh", a discipline's
// code, is none).
bool datePattern(const QString& text) {
    static const QRegularExpression whole(QStringLiteral(
        "^(?:d{1,4}|M{1,4}|y{2,4}|H{1,2}|h{1,2}|m{1,2}|s{1,2}|z{1,3}|AP|ap|A|a|t|[ .,:/\\-–'])+$"));
    static const QRegularExpression field(QStringLiteral("d{2}|M{2}|y{2}|H{2}|h{2}|m{2}|s{2}"));
    return whole.match(text).hasMatch() && field.match(text).hasMatch();
}

QStringList dateProblems(const Source& source) {
    if (source.path == dateFormatsFile || !source.path.startsWith(u"src/"))
        return {};
    QMap<int, QString> found;
    for (int i = 0; i < source.code.size(); ++i) {
        if (localeDates.match(source.code.at(i)).hasMatch())
            found.insert(i + 1, QStringLiteral("the locale's date formats used outside the kit's "
                                               "date formats (client/DateFormats.h)"));
    }
    for (const auto& literal : source.literals) {
        if (!found.contains(literal.line) && datePattern(literal.text) &&
            !wirePatterns.contains(literal.text))
            found.insert(literal.line,
                         QStringLiteral("a date written in a pattern of its own (\"%1\"): use the "
                                        "kit's date formats (client/DateFormats.h)")
                             .arg(literal.text));
    }
    return problemsAt(source, found);
}

} // namespace

class DatesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rule on small files: each date written past the kit is found, and the wire's forms,
    // texts that only look like patterns and the kit itself pass.
    void checksFindEachKind_data() {
        tableColumns();
        row("a pattern of its own", "src/athlete/controller/A.cpp",
            "return locale.toString(day, QStringLiteral(\"d MMM\"));\n",
            "a date written in a pattern of its own (\"d MMM\")");
        row("a weekday pattern", "src/athlete/A.cpp",
            "axis->append(locale.toString(date, u\"ddd d\"_s), x);\n", "(\"ddd d\")");
        row("a clock pattern", "src/team/A.cpp", "edit->setDisplayFormat(\"h:mm AP\");\n",
            "(\"h:mm AP\")");
        row("the locale's short date", "src/calendar/A.cpp",
            "return locale.toString(day, QLocale::ShortFormat);\n",
            "the locale's date formats used outside the kit's date formats");
        row("the locale's time format", "src/team/A.cpp",
            "const QString clock = locale.timeFormat(QLocale::ShortFormat);\n",
            "the locale's date formats used outside the kit's date formats");
        row("a month's name", "src/calendar/A.cpp",
            "title->setText(shownIn.standaloneMonthName(month, format));\n",
            "the locale's date formats used outside the kit's date formats");
        row("Qt's English text date", "src/insights/A.cpp",
            "label->setText(day.toString(Qt::TextDate));\n",
            "the locale's date formats used outside the kit's date formats");
        row("the wire's day key and clock", "src/team/model/A.cpp",
            "const QString format = QStringLiteral(\"yyyy-MM-dd\");\n"
            "QDateTime::fromString(text, QStringLiteral(\"yyyy-MM-dd HH:mm\"));\n"
            "QTime::fromString(clock, \"HH:mm\");\n",
            "");
        row("texts that only look like patterns", "src/team/A.cpp",
            "label(\"Start date (YYYY-MM-DD)\");\npath(\"/app\");\nkey(\"map\");\nmark(\"m\");\n"
            "code(\"dh\");\n"
            "day.toString(Qt::ISODate);\n",
            "");
        row("a pattern in a comment", "src/team/A.cpp",
            "// written like \"d MMM yyyy\" with locale.dateFormat()\nint a = 1;\n", "");
        row("the kit's date formats", "src/client/DateFormats.cpp",
            "QString pattern = locale.dateFormat(QLocale::LongFormat);\n"
            "return locale.toString(day, QStringLiteral(\"ddd d\"));\n",
            "");
    }
    void checksFindEachKind() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        expectProblems(dateProblems(read(path, text)), path, found);
    }

    // Every date a person reads is written by the kit's date formats.
    void datesGoThroughTheKit() {
        failWith(QStringLiteral("dates written past the kit's date formats:"),
                 overTheTree(dateProblems));
    }
};

QTEST_GUILESS_MAIN(DatesTest)
#include "tst_dates.moc"
