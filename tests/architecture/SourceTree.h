// The code of the tree as the architecture rules read it, and what every family of rules
// shares: the folders and their layers, a reader that drops comments and empties texts (so that
// neither can break a rule), the small parsers of brackets, statements and classes, the
// let-through lists that only shrink, and the table of small files that shows what a rule
// catches and what it lets pass. Each family of rules is one test program beside this file
// (docs/ARCHITECTURE.md names them).

#pragma once

#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <optional>

namespace kestrin::architecture {

// Every folder of the code belongs to one layer.
enum class Layer {
    platform,   // src/platform: our layer over the operating system
    client,     // src/client: the service client, the records, the shared formats
    model,      // src/<feature>/model: a feature's records, rules and request builders
    state,      // src/state: the store, the language, the reminders
    controller, // src/<feature>/controller: a feature's screen state and loads, without widgets
    kit,        // src/design (src/design/chart included): the design kit
    screen,     // src/<feature>: a feature's screens
    frame,      // src/shell: the window frame that hosts the screens
    app,        // app: the entry
};

// The layers beneath the screens never use widgets (nor charts): they are built and tested
// without them.
inline const QList<Layer> widgetFree = {Layer::platform, Layer::client, Layer::model, Layer::state,
                                        Layer::controller};

// The folder that a path under the repository belongs to, with its layer: "client",
// "calendar/model", "athlete", "shell"… Nothing for a path outside the code.
struct Unit {
    QString name;
    Layer layer;
};

inline std::optional<Unit> unitOf(const QString& path) {
    const QStringList parts = path.split(u'/');
    if (parts.value(0) == u"app")
        return Unit{QStringLiteral("app"), Layer::app};
    if (parts.value(0) != u"src" || parts.size() < 3)
        return std::nullopt;
    const QString top = parts.at(1);
    if (top == u"platform")
        return Unit{top, Layer::platform};
    if (top == u"client")
        return Unit{top, Layer::client};
    if (top == u"state")
        return Unit{top, Layer::state};
    if (top == u"design")
        return Unit{top, Layer::kit};
    if (top == u"shell")
        return Unit{top, Layer::frame};
    if (parts.size() > 3 && parts.at(2) == u"model")
        return Unit{top + QStringLiteral("/model"), Layer::model};
    if (parts.size() > 3 && parts.at(2) == u"controller")
        return Unit{top + QStringLiteral("/controller"), Layer::controller};
    return Unit{top, Layer::screen};
}

// A file of src/ that is not the kit's: where the rules that keep a piece in the kit look.
inline bool inSrcOutsideTheKit(const QString& path) {
    const auto unit = unitOf(path);
    return unit && unit->layer != Layer::kit && path.startsWith(u"src/");
}

inline QString layerName(Layer layer) {
    static const QHash<Layer, QString> names = {
        {Layer::platform, "platform"}, {Layer::client, "client"},         {Layer::model, "model"},
        {Layer::state, "state"},       {Layer::controller, "controller"}, {Layer::kit, "kit"},
        {Layer::screen, "screen"},     {Layer::frame, "frame"},           {Layer::app, "app"}};
    return names.value(layer);
}

inline QString root() {
    return kestrin::test::sourceDir();
}

// ---- Reading a file ----

struct Include {
    int line;
    QString target; // as written
    bool angled;    // <...> rather than "..."
};

struct Literal {
    int line;
    QString text; // between the quotes, escapes as written
};

// A file as the checks read it: its includes, its code with comments removed and string
// literals emptied (so that neither a comment nor a text can break a rule), and its literals.
struct Source {
    QString path; // relative to the repository
    QList<Include> includes;
    QStringList code; // one entry a line
    QList<Literal> literals;
};

inline bool identifierCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

inline Source read(const QString& path, const QString& text) {
    Source source{path, {}, {}, {}};
    static const QRegularExpression include(
        QStringLiteral("^\\s*#\\s*include\\s*(?:\"([^\"]+)\"|<([^>]+)>)"));
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const auto match = include.match(lines.at(i));
        if (match.hasMatch()) {
            const bool angled = match.captured(1).isEmpty();
            source.includes.append({i + 1, match.captured(angled ? 2 : 1), angled});
        }
    }

    enum class Mode { code, lineComment, blockComment, string, character, raw };
    Mode mode = Mode::code;
    QString line;
    QString literal;
    QString rawEnd;
    int literalLine = 1;
    int number = 1;
    const auto endLine = [&] {
        source.code.append(line);
        line.clear();
        ++number;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        switch (mode) {
        case Mode::code:
            if (c == u'/' && next == u'/') {
                mode = Mode::lineComment;
                ++i;
            } else if (c == u'/' && next == u'*') {
                mode = Mode::blockComment;
                ++i;
            } else if (c == u'"') {
                line += u'"';
                literal.clear();
                literalLine = number;
                // R"delimiter( ... )delimiter", with or without an encoding prefix.
                qsizetype start = i;
                while (start > 0 && identifierCharacter(text.at(start - 1)))
                    --start;
                static const QStringList rawPrefixes = {"R", "u8R", "uR", "UR", "LR"};
                if (rawPrefixes.contains(text.mid(start, i - start))) {
                    const qsizetype open = text.indexOf(u'(', i + 1);
                    if (open < 0)
                        break;
                    rawEnd = u')' + text.mid(i + 1, open - i - 1) + u'"';
                    i = open;
                    mode = Mode::raw;
                } else {
                    mode = Mode::string;
                }
            } else if (c == u'\'') {
                // A digit separator (60'000) or a character literal.
                qsizetype start = i;
                while (start > 0 && (identifierCharacter(text.at(start - 1)) ||
                                     text.at(start - 1) == u'\'' || text.at(start - 1) == u'.'))
                    --start;
                if (start < i && text.at(start).isDigit()) {
                    line += c;
                } else {
                    line += u'\'';
                    mode = Mode::character;
                }
            } else if (c == u'\n') {
                endLine();
            } else {
                line += c;
            }
            break;
        case Mode::lineComment:
            if (c == u'\n') {
                mode = Mode::code;
                endLine();
            }
            break;
        case Mode::blockComment:
            if (c == u'*' && next == u'/') {
                mode = Mode::code;
                ++i;
            } else if (c == u'\n') {
                endLine();
            }
            break;
        case Mode::string:
        case Mode::character:
            if (c == u'\\') {
                literal += c;
                if (i + 1 < text.size())
                    literal += text.at(++i);
            } else if ((mode == Mode::string && c == u'"') ||
                       (mode == Mode::character && c == u'\'')) {
                line += c;
                if (mode == Mode::string)
                    source.literals.append({literalLine, literal});
                mode = Mode::code;
            } else if (c == u'\n') { // not valid C++; end it here rather than lose the file
                mode = Mode::code;
                endLine();
            } else {
                literal += c;
            }
            break;
        case Mode::raw:
            if (text.mid(i, rawEnd.size()) == rawEnd) {
                source.literals.append({literalLine, literal});
                line += u'"';
                i += rawEnd.size() - 1;
                mode = Mode::code;
            } else if (c == u'\n') {
                literal += c;
                endLine();
            } else {
                literal += c;
            }
            break;
        }
    }
    source.code.append(line);
    return source;
}

// Where a problem is: "src/team/A.cpp:12".
inline QString at(const Source& source, int line) {
    return source.path + u':' + QString::number(line);
}

// The line of the index `at` in a file's code joined by lines.
inline int lineAt(const QString& code, qsizetype at) {
    return int(code.left(at).count(u'\n')) + 1;
}

// The problems found, one a line, in the order of the lines.
inline QStringList problemsAt(const Source& source, const QMap<int, QString>& found) {
    QStringList problems;
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        problems.append(at(source, it.key()) + QStringLiteral(": ") + it.value());
    return problems;
}

// ---- Reading code ----

// The arguments of the call whose "(" is at open, as spans of code, and the index after ")".
inline QList<std::pair<qsizetype, qsizetype>> argumentsAt(const QString& code, qsizetype open,
                                                          qsizetype* end) {
    QList<std::pair<qsizetype, qsizetype>> spans;
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (--depth == 0) {
                spans.append({start, i});
                *end = i + 1;
                return spans;
            }
        } else if (c == u',' && depth == 1) {
            spans.append({start, i});
            start = i + 1;
        }
    }
    *end = code.size();
    return {};
}

// "src/a/B.h" for "src/a/B.cpp" and the other way round.
inline QString siblingOf(const QString& path) {
    if (path.endsWith(u".cpp"))
        return path.chopped(4) + QStringLiteral(".h");
    if (path.endsWith(u".h"))
        return path.chopped(2) + QStringLiteral(".cpp");
    return {};
}

// Which class derives from which, as the code declares it ("class A : public B" gives A: B).
inline QHash<QString, QString> basesIn(const QString& code) {
    static const QRegularExpression declared(
        QStringLiteral("\\b(?:class|struct)\\s+(\\w+)\\s*(?:final\\s*)?:\\s*(?:public|protected|"
                       "private)?\\s*(?:\\w+::)*(\\w+)"));
    QHash<QString, QString> bases;
    for (auto it = declared.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        bases.insert(match.captured(1), match.captured(2));
    }
    return bases;
}

// The index just after the bracket that closes the one at `open`.
inline qsizetype pastMatching(const QString& code, qsizetype open) {
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if ((c == u')' || c == u']' || c == u'}') && --depth == 0)
            return i + 1;
    }
    return code.size();
}

inline qsizetype skipSpace(const QString& code, qsizetype at) {
    while (at < code.size() && code.at(at).isSpace())
        ++at;
    return at;
}

// The spans of `code` that are the member code of class `name`: its body, and the bodies of its
// members defined outside it ("Name::member(...) : base(...), field{...} { ... }").
inline QList<std::pair<qsizetype, qsizetype>> memberCode(const QString& code, const QString& name) {
    QList<std::pair<qsizetype, qsizetype>> spans;
    const QRegularExpression body(QStringLiteral("\\b(?:class|struct)\\s+%1\\b[^;{]*\\{")
                                      .arg(QRegularExpression::escape(name)));
    for (auto it = body.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        spans.append({match.capturedEnd() - 1, pastMatching(code, match.capturedEnd() - 1)});
    }
    const QRegularExpression member(
        QStringLiteral("\\b%1::~?\\w+\\s*\\(").arg(QRegularExpression::escape(name)));
    static const QRegularExpression qualifier(
        QStringLiteral("^(?:const|override|noexcept|final)\\b"));
    for (auto it = member.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        qsizetype at = skipSpace(code, pastMatching(code, match.capturedEnd() - 1));
        for (auto word = qualifier.match(code.mid(at, 10)); word.hasMatch();
             word = qualifier.match(code.mid(at, 10)))
            at = skipSpace(code, at + word.capturedLength());
        if (at < code.size() && code.at(at) == u':') {
            // The initializers: a name, then its value in parentheses or braces, comma-separated.
            at = skipSpace(code, at + 1);
            while (at < code.size()) {
                while (at < code.size() &&
                       (identifierCharacter(code.at(at)) || code.at(at) == u':'))
                    ++at;
                at = skipSpace(code, at);
                if (at >= code.size() || (code.at(at) != u'(' && code.at(at) != u'{'))
                    break;
                at = skipSpace(code, pastMatching(code, at));
                if (at >= code.size() || code.at(at) != u',')
                    break;
                at = skipSpace(code, at + 1);
            }
        }
        if (at < code.size() && code.at(at) == u'{')
            spans.append({at, pastMatching(code, at)});
    }
    return spans;
}

// The index of the bracket that opens the one that closes at `close`.
inline qsizetype openingOf(const QString& code, qsizetype close) {
    int depth = 0;
    for (qsizetype i = close; i >= 0; --i) {
        const QChar c = code.at(i);
        if (c == u')' || c == u']' || c == u'}')
            ++depth;
        else if ((c == u'(' || c == u'[' || c == u'{') && --depth == 0)
            return i;
    }
    return 0;
}

// Where the statement that holds `at` begins: after the semicolon or brace before it, brackets
// of calls and lambdas skipped.
inline qsizetype statementStart(const QString& code, qsizetype at) {
    int depth = 0;
    for (; at > 0; --at) {
        const QChar c = code.at(at - 1);
        if (c == u')' || c == u']')
            ++depth;
        else if ((c == u'(' || c == u'[') && depth > 0)
            --depth;
        else if (depth == 0 && (c == u';' || c == u'{' || c == u'}'))
            break;
    }
    return skipSpace(code, at);
}

// The index of the bracket that opens the block holding `at`, or -1 at the file's level.
inline qsizetype blockOpening(const QString& code, qsizetype at) {
    int depth = 0;
    for (qsizetype i = at - 1; i >= 0; --i) {
        if (code.at(i) == u'}')
            ++depth;
        else if (code.at(i) == u'{' && depth-- == 0)
            return i;
    }
    return -1;
}

// The end of the statement or block that starts at `at` ("{ … }" or up to its ";").
inline qsizetype statementEnd(const QString& code, qsizetype at) {
    at = skipSpace(code, at);
    if (at < code.size() && code.at(at) == u'{')
        return pastMatching(code, at);
    int depth = 0;
    for (qsizetype i = at; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if (c == u')' || c == u']' || c == u'}')
            --depth;
        else if (c == u';' && depth <= 0)
            return i + 1;
    }
    return code.size();
}

// The body of the function or lambda that holds `at`: the index of its "{" (-1 at the level of
// the file, a namespace or a class), the name it is defined under (empty for a lambda) and the
// index just after its "}". The blocks of if, for, while, switch, else, do and try are looked
// through.
struct Enclosing {
    qsizetype open = -1;
    QString name;
    qsizetype close = -1;
};

inline Enclosing enclosingFunction(const QString& code, qsizetype at) {
    static const QRegularExpression signature(
        QStringLiteral("([)\\]])\\s*(?:(?:const|override|noexcept|final|mutable)\\s*)*"
                       "(?:->\\s*[\\w:<>,\\s*&]+?\\s*)?$"));
    static const QRegularExpression named(QStringLiteral("(~?\\w+)\\s*$"));
    static const QRegularExpression scope(
        QStringLiteral("\\b(?:class|struct|union|enum|namespace)\\b|^\\s*extern\\b"));
    static const QStringList controls = {"if", "for", "while", "switch", "catch"};
    for (qsizetype open = blockOpening(code, at); open >= 0; open = blockOpening(code, open)) {
        const qsizetype from = std::max<qsizetype>(0, open - 200);
        const auto head = signature.match(code.mid(from, open - from));
        if (!head.hasMatch()) {
            const qsizetype start = statementStart(code, open);
            if (code.mid(start, open - start).contains(scope))
                return {};
            continue; // else, do, try, a brace initializer
        }
        qsizetype before = from + head.capturedStart(1);
        bool lambda = code.at(before) == u']';
        if (!lambda) {
            before = openingOf(code, before);
            while (before > 0 && code.at(before - 1).isSpace())
                --before;
            lambda = before > 0 && code.at(before - 1) == u']';
        }
        if (lambda)
            return {open, QString(), pastMatching(code, open)};
        const qsizetype nameFrom = std::max<qsizetype>(0, before - 80);
        const auto name = named.match(code.mid(nameFrom, before - nameFrom));
        const QString function = name.hasMatch() ? name.captured(1) : QString();
        if (controls.contains(function))
            continue;
        return {open, function, pastMatching(code, open)};
    }
    return {};
}

// The declaration a name was last given before `at`: in the function that holds `at` (its
// parameters included), else earlier in the file, else anywhere in `members` (the class's
// header, its members). The type
// as written ("QDate", "const QDateTime&", "std::optional<double>", "auto") and, for "auto",
// what it is set to; nothing where neither declares it.
struct Declaration {
    QString type;
    QString value;
};
inline std::optional<Declaration> declarationOf(const QString& code, const QString& name,
                                                qsizetype at, const QString& members) {
    static const QStringList statements = {"return",   "else",  "case", "co_return", "co_await",
                                           "co_yield", "throw", "new",  "delete",    "sizeof",
                                           "typename", "using", "goto", "const"};
    const QRegularExpression declared(
        QStringLiteral("([\\w:]+(?:\\s*<[^;(){}]*>)?)(?:\\s+const)?[\\s&*]+%1\\s*([=;,)({\\[])")
            .arg(QRegularExpression::escape(name)));
    const auto lastIn = [&](const QString& text) -> std::optional<Declaration> {
        std::optional<Declaration> last;
        for (auto it = declared.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            if (statements.contains(match.captured(1)))
                continue;
            QString value;
            if (match.captured(2) == u"=") {
                const qsizetype end = statementEnd(text, match.capturedEnd());
                value = text.mid(match.capturedEnd(), end - match.capturedEnd());
            }
            last = Declaration{match.captured(1), value};
        }
        return last;
    };
    const Enclosing function = enclosingFunction(code, at);
    const qsizetype from = function.open < 0 ? 0 : statementStart(code, function.open);
    if (const auto local = lastIn(code.mid(from, at - from)))
        return local;
    // A lambda's capture, a name of the file: its last declaration before the use.
    if (const auto earlier = lastIn(code.left(at)))
        return earlier;
    return lastIn(members);
}

// ---- The tree ----

// Every header and source of src/ and app/, read once.
inline QList<Source> sources() {
    static const QList<Source> all = [] {
        QList<Source> found;
        for (const QString& folder : {QStringLiteral("src"), QStringLiteral("app")}) {
            QDirIterator files(root() + u'/' + folder,
                               {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                               QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                    qFatal("cannot read %s", qPrintable(path));
                found.append(read(path.mid(root().size() + 1), QString::fromUtf8(file.readAll())));
            }
        }
        return found;
    }();
    return all;
}

// What a rule may read beyond its file: the code of another file (a .cpp's header, a header's
// .cpp), empty where there is none. A table's small files are read alone.
using CodeOf = std::function<QString(const QString&)>;

inline const CodeOf& treeCode() {
    static const CodeOf codeOf = [] {
        QHash<QString, QString> code;
        for (const auto& source : sources())
            code.insert(source.path, source.code.join(u'\n'));
        return CodeOf([code](const QString& path) { return code.value(path); });
    }();
    return codeOf;
}

inline const CodeOf& noCode() {
    static const CodeOf none = [](const QString&) {
        return QString();
    };
    return none;
}

// The code of a file's sibling (a .cpp's header, a header's .cpp), empty where there is none.
inline QString siblingCode(const Source& source, const CodeOf& codeOf) {
    return codeOf ? codeOf(siblingOf(source.path)) : QString();
}

// The code of a file with its sibling's after it (a header and its .cpp read together).
inline QString withSibling(const Source& source, const CodeOf& codeOf) {
    return source.code.join(u'\n') + u'\n' + siblingCode(source, codeOf);
}

// Every file of the tree run through a rule.
inline QStringList overTheTree(const std::function<QStringList(const Source&)>& rule) {
    QStringList problems;
    for (const auto& source : sources())
        problems += rule(source);
    return problems;
}

inline void failWith(const QString& heading, const QStringList& problems) {
    if (!problems.isEmpty())
        QFAIL(qPrintable(heading + u'\n' + problems.join(u'\n')));
}

// ---- Let-through lists ----

// Files a rule lets through while a change elsewhere moves them onto the kit, each with its
// reason.
struct Listed {
    QString path;
    const char* reason;
};

inline bool listedIn(const QList<Listed>& list, const QString& path) {
    return std::any_of(list.cbegin(), list.cend(),
                       [&](const Listed& listed) { return listed.path == path; });
}

// A rule's let-through list against the tree: an entry whose file is gone, or whose file keeps
// the rule without the list (`strict` finds nothing there), fails, so the list only shrinks.
// What the list lets through is written to the output.
inline QStringList listProblems(const QList<Listed>& list,
                                const std::function<QStringList(const Source&)>& strict,
                                const QString& doesNothing) {
    QStringList problems;
    QStringList unseen;
    for (const auto& listed : list)
        unseen.append(listed.path);
    for (const auto& source : sources()) {
        if (!listedIn(list, source.path))
            continue;
        unseen.removeAll(source.path);
        const QStringList own = strict(source);
        if (own.isEmpty())
            problems.append(source.path + QStringLiteral(": listed, but ") + doesNothing +
                            QStringLiteral(": remove it from the list"));
        else
            qInfo("let through while listed:\n%s", qPrintable(own.join(u'\n')));
    }
    for (const auto& path : unseen)
        problems.append(path + QStringLiteral(": listed, but there is no such file: remove "
                                              "it from the list"));
    return problems;
}

// ---- Tables of small files ----

// The columns of a rule's table: a small file and a part of the one problem expected in it
// (empty: none).
inline void tableColumns() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found"); // a part of the one problem expected; empty: none
}

inline void row(const char* name, const char* path, const char* text, const char* found) {
    QTest::newRow(name) << QString::fromLatin1(path) << QString::fromUtf8(text)
                        << QString::fromUtf8(found);
}

// A row's problems: exactly one, holding `found` and naming the file, or none.
inline void expectProblems(const QStringList& problems, const QString& path, const QString& found) {
    if (found.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    } else {
        QVERIFY2(problems.size() == 1 && problems.first().contains(found),
                 qPrintable(QStringLiteral("expected one problem with \"%1\", got:\n%2")
                                .arg(found, problems.join(u'\n'))));
        QVERIFY2(problems.first().startsWith(path + u':'), qPrintable(problems.first()));
    }
}

} // namespace kestrin::architecture
