// Numbers: a number with a fraction that a person reads is written by the number formats
// (src/client/NumberFormats.cpp), in the interface language's form ("23,58" in German, French and
// Italian), so that no screen writes one figure two ways. Anywhere else in src/, a double written
// with a format of its own fails here: printf's float conversions ("%.1f") and a format letter
// given to QString::number, QString::arg or a locale's toString; in a screen or the frame, also a
// double handed whole to QString::number or QString::arg and std::to_chars's forms (a model may
// write a key with them). A value's exact text for a key (QString::number(x, 'g', 17)), whole
// numbers and the kit's own number writers pass.

#include "SourceTree.h"

using namespace kestrin::architecture;

namespace {

// The one file that writes numbers for reading.
const QString numberFormatsFile = QStringLiteral("src/client/NumberFormats.cpp");
// printf's conversions of a double: "%f", "%.2f", "%+.1e", "%g" ("5% faster" is none).
const QRegularExpression floatConversion(QStringLiteral("%[-+#0]*\\d*(?:\\.\\d+)?L?[fFeEgG]"));

QString spanOf(const QString& code, const std::pair<qsizetype, qsizetype>& span) {
    return code.mid(span.first, span.second - span.first).trimmed();
}

// The calls of `call` ("QString::number", ".arg", ".toString") in `code`, each with its
// arguments and line.
struct Call {
    QStringList arguments;
    int line;
    qsizetype at;
};
QList<Call> callsOf(const QString& code, const QRegularExpression& call) {
    QList<Call> calls;
    for (auto it = call.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        qsizetype end = 0;
        QStringList arguments;
        for (const auto& span : argumentsAt(code, match.capturedEnd() - 1, &end))
            arguments.append(spanOf(code, span));
        if (arguments.size() == 1 && arguments.first().isEmpty())
            arguments.clear();
        calls.append({arguments, lineAt(code, match.capturedStart()), match.capturedStart()});
    }
    return calls;
}

QStringList numberProblems(const Source& source, const CodeOf& codeOf) {
    if (source.path == numberFormatsFile || !source.path.startsWith(u"src/"))
        return {};
    const auto unit = unitOf(source.path);
    const bool screen = unit && (unit->layer == Layer::screen || unit->layer == Layer::frame);
    const QString code = source.code.join(u'\n');
    QMap<int, QString> found;
    const auto note = [&](int line, const QString& what) {
        if (!found.contains(line))
            found.insert(line, what + QStringLiteral(": write it with the kit's number formats "
                                                     "(client/NumberFormats.h)"));
    };
    for (const auto& literal : source.literals) {
        const auto match = floatConversion.match(literal.text);
        if (match.hasMatch())
            note(
                literal.line,
                QStringLiteral("a number written in printf's form (\"%1\")").arg(match.captured()));
    }
    // A character literal reads '' here: a format letter ('f', 'e', 'g').
    static const QRegularExpression number(QStringLiteral("\\bQString\\s*::\\s*number\\s*\\("));
    static const QRegularExpression arg(QStringLiteral("(?:\\.|->)\\s*arg\\s*\\("));
    static const QRegularExpression toString(QStringLiteral("(?:\\.|->)\\s*toString\\s*\\("));
    static const QRegularExpression chars(
        QStringLiteral("\\bchars_format\\s*::\\s*(?:fixed|scientific|general)\\b"));
    const QString letter = QStringLiteral("''");
    const QString members = siblingCode(source, codeOf);
    // A name declared a double where it is used: "double average", "std::optional<double> gap".
    const auto wholeDouble = [&](const QString& expression, qsizetype at) {
        static const QRegularExpression name(
            QStringLiteral("^\\*?(\\w+)(?:\\s*->\\s*value\\(\\))?$"));
        static const QRegularExpression doubleType(QStringLiteral(
            "^(?:double|float|qreal|std::optional<\\s*(?:double|float|qreal)\\s*>)$"));
        const auto bare = name.match(expression);
        if (!screen || !bare.hasMatch())
            return false;
        const auto declared = declarationOf(code, bare.captured(1), at, members);
        return declared && doubleType.match(declared->type).hasMatch();
    };
    for (const auto& call : callsOf(code, number)) {
        // The exact round trip of a double is a key, not a figure to read.
        const bool exact = call.arguments.value(2) == u"17";
        if (call.arguments.value(1) == letter && !exact)
            note(call.line, QStringLiteral("a number written by QString::number with a format"));
        else if (call.arguments.size() == 1 && wholeDouble(call.arguments.first(), call.at))
            note(call.line, QStringLiteral("a double written by QString::number"));
    }
    for (const auto& call : callsOf(code, arg)) {
        if (call.arguments.value(2) == letter)
            note(call.line, QStringLiteral("a number written by QString::arg with a format"));
        else if (call.arguments.size() <= 2 && wholeDouble(call.arguments.value(0), call.at))
            note(call.line, QStringLiteral("a double written by QString::arg"));
    }
    for (const auto& call : callsOf(code, toString)) {
        if (call.arguments.value(1) == letter)
            note(call.line, QStringLiteral("a number written by a locale's toString"));
    }
    for (auto it = chars.globalMatch(code); screen && it.hasNext();)
        note(lineAt(code, it.next().capturedStart()),
             QStringLiteral("a number written by std::to_chars"));
    return problemsAt(source, found);
}

} // namespace

class NumbersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rule on small files: each number written past the kit is found; whole numbers, keys,
    // texts that only look like formats and the kit itself pass.
    void checksFindEachKind_data() {
        tableColumns();
        row("printf's form", "src/team/model/A.cpp",
            "return QString::asprintf(\"%.1f\", sum / double(count));\n",
            "printf's form (\"%.1f\")");
        row("printf's form with a unit", "src/team/A.cpp",
            "label->setText(QString::asprintf(\"%.1f s\", value / 100));\n", "(\"%.1f\")");
        row("a format letter", "src/insights/A.cpp",
            "label->setText(QString::number(kmh, 'f', 1) + u\" km/h\"_s);\n",
            "QString::number with a format");
        row("a format letter to arg", "src/federation/A.cpp",
            "text = u\"%1 points\"_s.arg(points, 0, 'f', 2);\n", "QString::arg with a format");
        row("the default locale's form", "src/athlete/A.cpp",
            "return QLocale().toString(minutes, 'f', 1);\n", "a locale's toString");
        row("to_chars", "src/insights/A.cpp",
            "std::to_chars(first, last, value, std::chars_format::fixed, 2);\n", "std::to_chars");
        row("a double handed whole", "src/team/A.cpp",
            "void show(double average) {\n    label->setText(QString::number(average));\n}\n",
            "a double written by QString::number");
        row("a double handed whole to arg", "src/insights/A.cpp",
            "std::optional<double> gap;\nvoid f() { text = L(\"Gap %1\").arg(*gap); }\n",
            "a double written by QString::arg");
        row("whole numbers and keys", "src/team/A.cpp",
            "void f(int count, double at) {\n"
            "    label->setText(QString::number(count) + u\" of \"_s + QString::number(total));\n"
            "    key = QString::number(at, 'g', 17);\n"
            "    name = u\"calendar-cell-%1\"_s.arg(index);\n"
            "    pad = u\"%1\"_s.arg(position, 2, 10, QLatin1Char('0'));\n"
            "    text = L(\"%1 % done, 5% faster\").arg(count);\n"
            "}\n",
            "");
        row("a double in a model's key", "src/team/model/A.cpp",
            "QString key(double ratio) { return QString::number(ratio); }\n"
            "std::to_chars(first, last, seconds, std::chars_format::fixed);\n",
            "");
        row("a name that is a double elsewhere in the file", "src/insights/A.cpp",
            "void a(double value) { f(value); }\n"
            "QString b(qint64 value) { return QString::number(value); }\n",
            "");
        row("the kit's number formats", "src/client/NumberFormats.cpp",
            "return locale.toString(value, 'f', digits) + QString::asprintf(\"%02lld\", n);\n", "");
    }
    void checksFindEachKind() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        expectProblems(numberProblems(read(path, text), noCode()), path, found);
    }

    // Every number with a fraction a person reads is written by the kit's number formats.
    void numbersGoThroughTheKit() {
        failWith(
            QStringLiteral("numbers written past the kit's number formats:"),
            overTheTree([](const Source& source) { return numberProblems(source, treeCode()); }));
    }
};

QTEST_GUILESS_MAIN(NumbersTest)
#include "tst_numbers.moc"
