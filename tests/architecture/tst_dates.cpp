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
// "mm", "AP"…) and their separators, with one field of two letters or more, or two fields of one
// letter with a separator between them ("d/M", "H:m"; "dh", a discipline's code, is none).
bool datePattern(const QString& text) {
    static const QRegularExpression whole(QStringLiteral(
        "^(?:d{1,4}|M{1,4}|y{2,4}|H{1,2}|h{1,2}|m{1,2}|s{1,2}|z{1,3}|AP|ap|A|a|t|[ .,:/\\-–'])+$"));
    static const QRegularExpression field(QStringLiteral("d{2}|M{2}|y{2}|H{2}|h{2}|m{2}|s{2}"));
    // A day, month, year or hour among them: "m/s" is a speed's unit.
    static const QRegularExpression twoFields(
        QStringLiteral("[dMyH][ .,:/\\-–']+[dMyHhms]|[dMyHhms][ .,:/\\-–']+[dMyH]"));
    return whole.match(text).hasMatch() &&
           (field.match(text).hasMatch() || twoFields.match(text).hasMatch());
}

// Whether an expression is a date, a time or a moment: a name declared so where it is used (or
// set to one), or a call that gives one (a moment's day or clock, now, a date made or moved, a
// moment converted).
bool dateLike(QString expression, const QString& code, qsizetype at, const QString& members) {
    static const QRegularExpression call(QStringLiteral(
        "(?:\\b(?:QDate|QDateTime|QTime)\\s*(?:::\\s*\\w+\\s*)?\\(|(?:\\.|->|::)\\s*(?:date|"
        "time|toLocalTime|toUTC|toTimeZone|toOffsetFromUtc|currentDate|currentDateTime|"
        "currentDateTimeUtc|currentTime|startOfDay|endOfDay|addDays|addMonths|addYears|addSecs|"
        "addMSecs|fromMSecsSinceEpoch|fromSecsSinceEpoch)\\s*\\(|\\bClock\\s*::\\s*now\\s*\\()"));
    static const QRegularExpression dateType(QStringLiteral("\\b(?:QDate|QDateTime|QTime)\\b"));
    static const QRegularExpression name(
        QStringLiteral("^(\\w+)(?:\\s*(?:\\.|->)\\s*value\\s*\\(\\s*\\))?\\)*$"));
    expression = expression.trimmed();
    while (expression.startsWith(u'*') || expression.startsWith(u'('))
        expression = expression.mid(1).trimmed();
    const auto bare = name.match(expression);
    if (!bare.hasMatch())
        return call.match(expression).hasMatch();
    const auto declared = declarationOf(code, bare.captured(1), at, members);
    if (!declared)
        return false;
    if (declared->type == u"auto")
        return call.match(declared->value).hasMatch() || dateType.match(declared->value).hasMatch();
    return dateType.match(declared->type).hasMatch();
}

// The receiver of a member call whose "." or "->" ends at `end` (exclusive), back to where the
// expression starts: "instant.toLocalTime()" of "instant.toLocalTime().toString(".
QString receiverBefore(const QString& code, qsizetype end) {
    qsizetype at = end;
    while (at > 0) {
        const QChar c = code.at(at - 1);
        if (c == u')' || c == u']') {
            at = openingOf(code, at - 1);
        } else if (identifierCharacter(c) || c == u'.' || c == u':' || c == u'>' ||
                   (c == u'-' && at < code.size() && code.at(at) == u'>')) {
            if (c == u'>' && (at < 2 || code.at(at - 2) != u'-'))
                break;
            --at;
        } else {
            break;
        }
    }
    return code.mid(at, end - at);
}

// A date written by Qt's own text forms past the kit: `toString()` of a date (Qt's English text
// date, "Thu Dec 17 2026") or with a format held elsewhere, and a locale's `toString()` of a
// date (its long form). A pattern written out is the literal rule's; the wire's ISO forms, a
// format set to a wire pattern ("const QString format = QStringLiteral(\"yyyy-MM-dd\")") and a
// picker's own display format (the date formats' pattern) pass.
QList<int> dateTexts(const Source& source, const QString& members) {
    static const QRegularExpression toString(QStringLiteral("(\\.|->)\\s*toString\\s*\\("));
    static const QRegularExpression wire(QStringLiteral(
        "\\bQt\\s*::\\s*(?:ISODate|ISODateWithMs)\\b|\"|\\bdisplayFormat\\s*\\(\\s*\\)"));
    // The names set to a wire pattern on their line.
    QSet<QString> wireNames;
    static const QRegularExpression setTo(
        QStringLiteral("\\b(\\w+)\\s*[={]\\s*(?:QStringLiteral|"
                       "QLatin1String|QString)?\\s*[({]?\\s*u?\""));
    for (const auto& literal : source.literals) {
        if (!wirePatterns.contains(literal.text))
            continue;
        const auto match = setTo.match(source.code.value(literal.line - 1));
        if (match.hasMatch())
            wireNames.insert(match.captured(1));
    }
    const QString code = source.code.join(u'\n');
    QList<int> lines;
    for (auto it = toString.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        qsizetype end = 0;
        const auto arguments = argumentsAt(code, match.capturedEnd() - 1, &end);
        const QString written = code.mid(match.capturedEnd(), end - match.capturedEnd());
        if (wire.match(written).hasMatch())
            continue;
        QStringList parts;
        for (const auto& span : arguments)
            parts.append(code.mid(span.first, span.second - span.first).trimmed());
        if (parts.size() == 1 && parts.first().isEmpty())
            parts.clear();
        if (!parts.isEmpty() && wireNames.contains(parts.last()))
            continue;
        const qsizetype at = match.capturedStart();
        if (dateLike(receiverBefore(code, at), code, at, members) ||
            (!parts.isEmpty() && dateLike(parts.first(), code, at, members)))
            lines.append(lineAt(code, at));
    }
    return lines;
}

QStringList dateProblems(const Source& source, const CodeOf& codeOf) {
    if (source.path == dateFormatsFile || !source.path.startsWith(u"src/"))
        return {};
    QMap<int, QString> found;
    for (int i = 0; i < source.code.size(); ++i) {
        if (localeDates.match(source.code.at(i)).hasMatch())
            found.insert(i + 1, QStringLiteral("the locale's date formats used outside the kit's "
                                               "date formats (client/DateFormats.h)"));
    }
    for (const int line : dateTexts(source, siblingCode(source, codeOf))) {
        if (!found.contains(line))
            found.insert(line, QStringLiteral("a date written by Qt's own text form "
                                              "(toString of a date, or of a locale with a date): "
                                              "use the kit's date formats (client/DateFormats.h)"));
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
        row("a day and month of one-letter fields", "src/calendar/A.cpp",
            "return locale.toString(day, u\"d/M\"_s);\n", "(\"d/M\")");
        row("a clock of one-letter fields", "src/team/A.cpp", "edit->setDisplayFormat(\"H:m\");\n",
            "(\"H:m\")");
        row("a date's own text", "src/athlete/A.cpp",
            "void show(const QDate& day) {\n    label->setText(day.toString());\n}\n",
            "Qt's own text form");
        row("a moment's clock as text", "src/team/controller/A.cpp",
            "return Clock::now().toLocalTime().time().toString();\n", "Qt's own text form");
        row("a day kept for later", "src/calendar/A.cpp",
            "std::optional<QDate> first;\nQString f() { return first->toString(); }\n",
            "Qt's own text form");
        row("the locale's long date", "src/insights/A.cpp",
            "void show(QDate day) {\n    label->setText(QLocale().toString(day));\n}\n",
            "Qt's own text form");
        row("a locale's date in a format held elsewhere", "src/insights/A.cpp",
            "return interfaceLocale().toString(start.date(), format);\n", "Qt's own text form");
        row("a made date's text", "src/athlete/model/A.cpp",
            "auto day = QDate(2026, 12, 17);\nreturn day.toString(Qt::RFC2822Date);\n",
            "the locale's date formats used outside");
        row("texts of values that are no dates", "src/team/A.cpp",
            "label->setText(value.toString());\nurl.toString();\njson[\"a\"].toString();\n"
            "return locale.toString(points, 'f', 2);\nunit(\"m/s\");\n",
            "");
        row("a date on the wire", "src/team/model/A.cpp",
            "QString key(const QDate& day) {\n    return day.toString(Qt::ISODate);\n}\n"
            "QString at(const QDateTime& moment) {\n"
            "    return moment.toString(Qt::ISODateWithMs) + clock.toString(\"HH:mm\");\n}\n",
            "");
        row("a wire pattern held in a name", "src/team/model/A.cpp",
            "const QString format = QStringLiteral(\"yyyy-MM-dd\");\n"
            "const QDate day = QDate::fromString(text, format);\n"
            "return day.toString(format) == text;\n",
            "");
        row("a name that is a date elsewhere in the file", "src/client/A.cpp",
            "void a(QDateTime value) { f(value); }\n"
            "QString b(const QJsonObject& o) {\n    const auto value = o.value(u\"v\");\n"
            "    return value.toString();\n}\n",
            "");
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
        expectProblems(dateProblems(read(path, text), noCode()), path, found);
    }

    // Every date a person reads is written by the kit's date formats.
    void datesGoThroughTheKit() {
        failWith(
            QStringLiteral("dates written past the kit's date formats:"),
            overTheTree([](const Source& source) { return dateProblems(source, treeCode()); }));
    }
};

QTEST_GUILESS_MAIN(DatesTest)
#include "tst_dates.moc"
