// The keyboard's focus: drawn with the kit's ring, and handled by the kit, which holds the one
// Tab-stop rule (design/FocusOrder.cpp), the one ordering, the one Tab trap of a part laid over
// the window (design/FocusTrap.h), the one way to retire a widget, the focus taken off it first
// (design/FocusKeeping.h: retireWidget, clearLayout, replaceContent), the one keeper of the
// keyboard's place and the one busy rule (setPartBusy).

#include "SourceTree.h"

#include <QLibraryInfo>

using namespace kestrin::architecture;

namespace {

// ---- The focus ring ----

// Every control draws its focus through the kit's FocusRing: one pen, shown only while the
// keyboard drives the window. Outside the kit, no drawing follows hasFocus() (or a style's
// State_HasFocus) with a pen of its own: not in the branch it guards, not after an early return
// on it, not in the statement that asks it (a pen chosen by it, a font underlined by it).
QStringList focusPenProblems(const Source& source) {
    if (!inSrcOutsideTheKit(source.path))
        return {};
    const QString code = source.code.join(u'\n');
    // With what it is asked of ("!rows()->hasFocus()"), so that a negation is seen.
    static const QRegularExpression asked(
        QStringLiteral("(!\\s*)?(?:\\w+(?:\\s*\\(\\s*\\))?\\s*(?:->|\\.)\\s*)*"
                       "(?:\\bhasFocus\\s*\\(\\s*\\)|\\bState_HasFocus\\b)"));
    static const QRegularExpression drawn(QStringLiteral(
        "\\b(?:setPen|setUnderline|drawLine|drawLines|drawRect|drawRects|drawRoundedRect|"
        "drawPath|strokePath|drawEllipse|drawPolyline|drawPolygon|drawArc)\\s*\\(|\\bQPen\\b"));
    static const QRegularExpression guard(QStringLiteral("^(?:else\\s+)?if\\s*\\("));
    QMap<int, QString> found;
    for (auto it = asked.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        // The statement that asks.
        const qsizetype start = statementStart(code, match.capturedStart());
        QString span;
        const auto condition = guard.match(code.mid(start, 40));
        if (condition.hasMatch()) {
            const qsizetype open = start + condition.capturedEnd() - 1;
            const qsizetype body = pastMatching(code, open);
            const qsizetype end = statementEnd(code, body);
            span = code.mid(body, end - body);
            // "if (!hasFocus()) return;": what follows in the block is drawn on the focus.
            if (!match.captured(1).isEmpty() && span.trimmed().startsWith(u"return")) {
                const qsizetype opening = blockOpening(code, start);
                const qsizetype closing =
                    opening < 0 ? code.size() : pastMatching(code, opening) - 1;
                span = code.mid(end, closing - end);
            }
        } else {
            span = code.mid(start, statementEnd(code, start) - start);
        }
        if (span.contains(drawn))
            found.insert(lineAt(code, match.capturedStart()),
                         QStringLiteral("a focus drawn with a pen of its own: draw it with the "
                                        "kit's FocusRing (shown while the keyboard drives the "
                                        "window)"));
    }
    return problemsAt(source, found);
}

// ---- The keyboard's focus ----

// The kit's own Tab-stop rule is written once, in FocusOrder.cpp (takesTabFocus,
// takesTabFocusNow): elsewhere in the kit no statement asks a focus policy for Tab focus (a
// read for the wheel's focus is no Tab stop).
const QString tabStopFile = QStringLiteral("src/design/FocusOrder.cpp");

QStringList kitTabStopProblems(const Source& source) {
    if (source.path == tabStopFile)
        return {};
    const QString code = source.code.join(u'\n');
    static const QRegularExpression policy(QStringLiteral("\\bfocusPolicy\\s*\\(\\s*\\)"));
    static const QRegularExpression tab(QStringLiteral("\\bQt::(?:TabFocus|StrongFocus)\\b"));
    static const QRegularExpression guard(
        QStringLiteral("^(?:else\\s+)?(?:if|while|for|switch)\\s*\\("));
    QMap<int, QString> found;
    for (auto it = policy.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        // The statement that reads it: a condition alone, not the branch it guards.
        qsizetype from = statementStart(code, match.capturedStart());
        qsizetype to = -1;
        if (const auto condition = guard.match(code.mid(from, 40)); condition.hasMatch()) {
            const qsizetype close = pastMatching(code, from + condition.capturedEnd() - 1);
            if (match.capturedStart() < close)
                to = close;
            else
                from = close;
        }
        if (to < 0)
            to = code.indexOf(u';', match.capturedEnd());
        if (to < 0)
            to = code.size();
        if (code.mid(from, to - from).contains(tab))
            found.insert(lineAt(code, match.capturedStart()),
                         QStringLiteral("a Tab-stop check written again in the kit: ask "
                                        "takesTabFocus or takesTabFocusNow (design/FocusOrder.h)"));
    }
    return problemsAt(source, found);
}

// A part laid over the window that keeps Tab inside itself while it is open (a sheet, the
// navigation menu) goes round its controls with the kit's keepTabWithin (design/FocusTrap.h).
// Outside the kit a focusNextPrevChild that goes round by itself is a Tab trap written again: an
// index taken modulo the count, a list's first control chosen past its last and its last before
// its first, a conditional that falls back to the index 0 past the end ("i + 1 < n ? i + 1 : 0")
// or to the count less one before the start ("i > 0 ? i - 1 : n - 1"), an index set back to
// either end by an if. One that never hands Tab on (neither to its base's focusNextPrevChild nor,
// returning false, to its parent, nor to keepTabWithin) keeps it by hand, and one that returns
// true without moving the focus (the return alone in its branch or first in its block) swallows
// it. One that moves within its own list and hands Tab on at the list's ends (the race list)
// traps nothing.
QStringList tabTrapProblems(const Source& source) {
    const QString code = source.code.join(u'\n');
    static const QRegularExpression handler(
        QStringLiteral("\\bfocusNextPrevChild\\s*\\(\\s*bool\\b[^)]*\\)\\s*"
                       "(?:(?:const|override|final|noexcept)\\s*)*\\{"));
    static const QRegularExpression first(QStringLiteral(
        "\\b(?:first|constFirst|front)\\s*\\(\\s*\\)|\\bat\\s*\\(\\s*0\\s*\\)|\\[\\s*0\\s*\\]"));
    static const QRegularExpression last(
        QStringLiteral("\\b(?:last|constLast|back)\\s*\\(\\s*\\)|"
                       "\\b(?:count|size|length)\\b(?:\\s*\\(\\s*\\))?\\s*-\\s*1\\b"));
    // A count: "n", "count", "stops.size()", "controls->count()".
    static const QString count =
        QStringLiteral("(?:\\w+\\s*(?:->|\\.)\\s*)*\\w+(?:\\s*\\(\\s*\\))?");
    static const QRegularExpression wraps(
        QStringLiteral(
            "\\?[^?:;]*\\+\\s*1\\s*:\\s*0\\b(?!\\s*[.\\w])|\\?\\s*0\\s*:[^?:;]*\\+\\s*1\\b|"
            "\\?\\s*(%1)\\s*-\\s*1\\s*:\\s*(?!\\1\\s*-)%1\\s*-\\s*1\\b|"
            "\\bif\\s*\\(\\s*(\\w+)\\s*(?:>=|>|==)[^;{}]*\\)\\s*\\{?\\s*\\2\\s*=\\s*0\\s*;|"
            "\\bif\\s*\\(\\s*(\\w+)\\s*(?:<\\s*0|<=\\s*0|==\\s*-\\s*1)\\s*\\)\\s*\\{?\\s*"
            "\\3\\s*=\\s*[^;]*-\\s*1\\s*;")
            .arg(count));
    static const QRegularExpression handedOn(
        QStringLiteral("\\b\\w+\\s*::\\s*focusNextPrevChild\\s*\\(|\\bkeepTabWithin\\s*\\(|"
                       "\\breturn\\s+false\\s*;"));
    static const QRegularExpression kept(QStringLiteral("\\breturn\\s+true\\s*;"));
    QMap<int, QString> found;
    for (auto it = handler.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        const qsizetype open = match.capturedEnd() - 1;
        const qsizetype close = pastMatching(code, open);
        const QString body = code.mid(open, close - open);
        const int line = lineAt(code, match.capturedStart());
        if (body.contains(u'%') || (body.contains(first) && body.contains(last)) ||
            body.contains(wraps)) {
            found.insert(line, QStringLiteral("a Tab trap written again: go round the controls "
                                              "with the kit's keepTabWithin"));
            continue;
        }
        if (!body.contains(handedOn)) {
            found.insert(line, QStringLiteral("Tab kept by hand, never handed on: go round the "
                                              "controls with the kit's keepTabWithin, or hand "
                                              "Tab on with the base's focusNextPrevChild"));
            continue;
        }
        for (auto each = kept.globalMatch(body); each.hasNext();) {
            const qsizetype at = open + each.next().capturedStart();
            const qsizetype start = statementStart(code, at);
            qsizetype previous = at;
            while (previous > open && code.at(previous - 1).isSpace())
                --previous;
            if (start < at || code.at(previous - 1) == u'{') {
                found.insert(line, QStringLiteral("Tab swallowed: a focusNextPrevChild that "
                                                  "returns true without moving the focus; hand "
                                                  "it on, or use the kit's keepTabWithin"));
                break;
            }
        }
    }
    return problemsAt(source, found);
}

// The kit holds the one Tab-stop rule (takesTabFocus, takesTabFocusNow), the one ordering
// (orderFocus, orderFocusAs), the one Tab trap (keepTabWithin) and the one way to retire a part
// that hands the focus on (retireWidget, clearLayout, replaceContent). Outside it no screen asks
// a focus policy, calls setTabOrder, has an orderFocus of its own, handles the Tab key
// (Qt::Key_Tab, Qt::Key_Backtab: in a key press, an event filter or a shortcut), keeps Tab inside
// itself by hand or takes a widget out by hand (setParent(nullptr), deleteLater, a deleteLater
// handed to a signal or a timer); inside it the Tab-stop rule is written once.
QStringList focusHandlingProblems(const Source& source) {
    const auto unit = unitOf(source.path);
    if (unit && unit->layer == Layer::kit)
        return kitTabStopProblems(source);
    if (!unit || widgetFree.contains(unit->layer) || !source.path.startsWith(u"src/"))
        return {};
    const QString code = source.code.join(u'\n');
    static const QList<std::pair<QRegularExpression, QString>> kinds = {
        {QRegularExpression(QStringLiteral("\\bfocusPolicy\\s*\\(\\s*\\)")),
         QStringLiteral("a Tab-stop check of its own: ask the kit's takesTabFocus or "
                        "takesTabFocusNow")},
        {QRegularExpression(QStringLiteral("\\bsetTabOrder\\s*\\(")),
         QStringLiteral("a Tab order of its own: use the kit's orderFocus or orderFocusAs")},
        {QRegularExpression(QStringLiteral("\\b\\w+::orderFocus\\s*\\([^)]*\\)\\s*\\{|"
                                           "^\\s*void\\s+orderFocus\\s*\\(\\s*\\)\\s*;"),
                            QRegularExpression::MultilineOption),
         QStringLiteral("an orderFocus of its own: use the kit's orderFocus or orderFocusAs")},
        {QRegularExpression(
             QStringLiteral("\\bsetParent\\s*\\(\\s*nullptr\\s*\\)|\\bdeleteLater\\s*\\(")),
         QStringLiteral("a widget retired by hand: use the kit's retireWidget, clearLayout or "
                        "replaceContent (the focus handed on first)")},
        {QRegularExpression(QStringLiteral("\\bKey_(?:Tab|Backtab)\\b")),
         QStringLiteral("Tab handled by hand (in a key press or an event filter): Tab goes by "
                        "the focus chain, kept inside a part laid over the window by the kit's "
                        "keepTabWithin")},
        {QRegularExpression(QStringLiteral("&\\s*(?:\\w+\\s*::\\s*)+deleteLater\\b")),
         QStringLiteral("a deleteLater handed to a signal or a timer: retire the widget with the "
                        "kit's retireWidget, clearLayout or replaceContent (the focus handed on "
                        "first)")},
    };
    QMap<int, QString> found;
    for (const auto& [pattern, text] : kinds)
        for (auto it = pattern.globalMatch(code); it.hasNext();)
            found.insert(lineAt(code, it.next().capturedStart()), text);
    return problemsAt(source, found) + tabTrapProblems(source);
}

// ---- Widgets deleted ----

// A widget goes with the kit's retireWidget (or clearLayout, replaceContent): the focus is taken
// off it first, and it is deleted later, never inside its own signal. Outside the kit no widget
// is deleted at once: `delete` or qDeleteAll of what the file declares as a widget (Qt's widgets
// and every class of the code that derives from one; a name's class read from its nearest
// declaration, in the file or its header, through QPointer, smart pointers and containers, or
// from the findChild or findChildren that found it), `delete this` in the members of a widget
// class, WA_DeleteOnClose set on a widget that is no window of its own (a dialog may close so),
// and a widget owned by a smart pointer (QScopedPointer, QSharedPointer, unique_ptr, shared_ptr,
// make_unique, make_shared; in a container too), which deletes it at once when it lets it go.
// What the file does not say is a widget (a layout item, a chart's axis, an `auto` from a call)
// is not judged. Files let through while a change elsewhere moves them onto the kit are listed
// with their reason; the test fails on an entry whose file deletes no widget any more.
const QList<Listed> deleteRuleListed = {};

// Which class derives from which, every base of each ("class A : public B, public C"), in Qt's
// headers too ("class Q_WIDGETS_EXPORT QLabel : public QFrame").
QList<std::pair<QString, QString>> derivationsIn(const QString& code) {
    static const QRegularExpression declared(
        QStringLiteral("\\b(?:class|struct)\\s+(?:[A-Z][A-Z0-9_]*_EXPORT\\s+)?(\\w+)\\s*"
                       "(?:final\\s*)?:(?!:)([^{;]*)\\{"));
    static const QRegularExpression base(QStringLiteral(
        "^\\s*(?:(?:public|protected|private|virtual)\\s+)*(?:\\w+::)*(\\w+)\\s*(?:<.*)?$"));
    QList<std::pair<QString, QString>> pairs;
    for (auto it = declared.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        for (const QString& each : match.captured(2).split(u',')) {
            if (const auto named = base.match(each); named.hasMatch())
                pairs.append({match.captured(1), named.captured(1)});
        }
    }
    return pairs;
}

// `classes` and every class that derives from one of them, through any number of steps.
QSet<QString> withDescendants(QSet<QString> classes,
                              const QList<std::pair<QString, QString>>& derivations) {
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [derived, base] : derivations) {
            if (classes.contains(base) && !classes.contains(derived)) {
                classes.insert(derived);
                grew = true;
            }
        }
    }
    return classes;
}

// QWidget and every class of Qt's widget and chart modules that derives from it.
QList<std::pair<QString, QString>> qtDerivations() {
    QList<std::pair<QString, QString>> pairs;
    const QDir headers(QLibraryInfo::path(QLibraryInfo::HeadersPath));
    for (const char* module : {"QtWidgets", "QtCharts", "QtSvgWidgets", "QtPrintSupport",
                               "QtOpenGLWidgets", "QtQuickWidgets"}) {
        const QDir folder(headers.filePath(QString::fromLatin1(module)));
        for (const QString& name : folder.entryList({QStringLiteral("*.h")}, QDir::Files)) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly | QIODevice::Text))
                pairs += derivationsIn(QString::fromUtf8(file.readAll()));
        }
    }
    return pairs;
}

// What the widget rule knows beyond one file.
struct Context {
    QSet<QString> widgetClasses; // Qt's and the code's
    QSet<QString> windowClasses; // the widgets that are windows of their own: dialogs
    CodeOf codeOf;
    bool deleteRuleAllowsTheListed = true;
};

const Context& treeContext() {
    static const Context context = [] {
        Context made;
        auto derivations = qtDerivations();
        for (const auto& source : sources())
            derivations += derivationsIn(source.code.join(u'\n'));
        made.widgetClasses = withDescendants({QStringLiteral("QWidget")}, derivations);
        made.windowClasses = withDescendants(
            {QStringLiteral("QDialog"), QStringLiteral("QMainWindow")}, derivations);
        made.codeOf = treeCode();
        return made;
    }();
    return context;
}

// The class a pointer of `type` points to: "Row" for "Row*", "QPointer<Row>",
// "std::unique_ptr<ns::Row>".
QString pointee(const QString& type) {
    static const QRegularExpression smart(
        QStringLiteral("^(?:const\\s+)?(?:std::)?(?:QPointer|QScopedPointer|QSharedPointer|"
                       "QWeakPointer|unique_ptr|shared_ptr|weak_ptr)\\s*<(.*)>[\\s*&]*$"));
    static const QRegularExpression plain(
        QStringLiteral("^(?:const\\s+)?(?:\\w+::)*(\\w+)(?:\\s*<.*>)?[\\s*&]*(?:const)?[\\s*&]*$"));
    if (const auto inner = smart.match(type.trimmed()); inner.hasMatch())
        return pointee(inner.captured(1));
    const auto named = plain.match(type.trimmed());
    return named.hasMatch() ? named.captured(1) : QString();
}

// The element of a container `type` ("QPointer<Row>" for "QList<QPointer<Row>>", a map's
// value), or nothing for a type that holds no elements.
QString elementOf(const QString& type) {
    static const QRegularExpression container(
        QStringLiteral("^(?:const\\s+)?(?:std::)?(QList|QVector|QVarLengthArray|QSet|QHash|QMap|"
                       "QMultiHash|QMultiMap|vector|deque|list|array|set|map|unordered_map|"
                       "unordered_set)\\s*<(.*)>[\\s*&]*$"));
    const auto match = container.match(type.trimmed());
    if (!match.hasMatch())
        return {};
    QStringList arguments; // at the top level of the brackets
    int depth = 0;
    QString argument;
    for (const QChar c : match.captured(2)) {
        if (c == u'<')
            ++depth;
        else if (c == u'>')
            --depth;
        if (c == u',' && depth == 0) {
            arguments.append(argument);
            argument.clear();
        } else {
            argument += c;
        }
    }
    arguments.append(argument);
    static const QStringList keyed = {"QHash",     "QMap", "QMultiHash",
                                      "QMultiMap", "map",  "unordered_map"};
    return (keyed.contains(match.captured(1)) ? arguments.last() : arguments.first()).trimmed();
}

// The type `name` is declared with, as `code` writes it: its nearest declaration before `before`,
// else any in `code`, else any in `other` (the file's header or .cpp). An `auto` is read from
// its initializer: a `new`, a cast or findChild gives the class, a range-for the element of its
// container. Empty when the code does not say.
QString declaredType(const QString& code, qsizetype before, const QString& other,
                     const QString& name, int depth = 0) {
    if (depth > 3 || name.isEmpty())
        return {};
    static const QStringList keywords = {"return",   "delete",   "new",    "else",      "case",
                                         "throw",    "goto",     "sizeof", "co_return", "co_yield",
                                         "co_await", "typename", "using",  "emit",      "Q_EMIT"};
    const QRegularExpression declaration(
        QStringLiteral("(?<![\\w.>:])((?:\\w+::)*\\w+(?:\\s*<[^;{}()=]*>)?)\\s*(?:[*&]\\s*)*"
                       "(?:const\\s+)?\\b%1\\b\\s*(?=[;={(,)\\[]|:(?!:))")
            .arg(QRegularExpression::escape(name)));
    static const QRegularExpression made(QStringLiteral(
        "^\\s*(?:=\\s*|\\(\\s*|\\{\\s*)(?:new\\s+(?:\\w+::)*(\\w+)|(?:qobject_cast|static_cast|"
        "dynamic_cast|reinterpret_cast)\\s*<\\s*(?:const\\s+)?(?:\\w+::)*(\\w+)\\s*\\*|"
        "[^;]*?\\bfindChild\\s*<\\s*(?:\\w+::)*(\\w+)\\s*\\*)"));
    static const QRegularExpression ranged(
        QStringLiteral("^\\s*:\\s*(?:std::as_const\\s*\\(\\s*|qAsConst\\s*\\(\\s*)?(\\w+)\\s*\\)"));
    static const QRegularExpression children(
        QStringLiteral("^\\s*:\\s*(?:\\w+\\s*(?:->|\\.)\\s*)*findChildren\\s*<\\s*(?:const\\s+)?"
                       "(?:\\w+::)*(\\w+)\\s*\\*"));
    const auto typeOf = [&](const QString& text, const QRegularExpressionMatch& match,
                            bool inOther) -> QString {
        const QString type = match.captured(1);
        if (keywords.contains(type))
            return {};
        if (type != u"auto")
            return type;
        const QString after = text.mid(match.capturedEnd(), 300);
        if (const auto initial = made.match(after); initial.hasMatch()) {
            for (int group = 1; group <= 3; ++group) {
                if (!initial.captured(group).isEmpty())
                    return initial.captured(group);
            }
        }
        if (const auto over = children.match(after); over.hasMatch())
            return over.captured(1);
        if (const auto over = ranged.match(after); over.hasMatch()) {
            const QString container =
                inOther
                    ? declaredType(other, other.size(), QString(), over.captured(1), depth + 1)
                    : declaredType(code, match.capturedStart(), other, over.captured(1), depth + 1);
            return elementOf(container);
        }
        return {};
    };
    std::optional<QRegularExpressionMatch> nearest;
    std::optional<QRegularExpressionMatch> any;
    for (auto it = declaration.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        if (keywords.contains(match.captured(1)))
            continue;
        if (match.capturedStart() < before)
            nearest = match;
        else if (!any)
            any = match;
    }
    if (nearest)
        return typeOf(code, *nearest, false);
    if (any)
        return typeOf(code, *any, false);
    for (auto it = declaration.globalMatch(other); it.hasNext();) {
        const auto match = it.next();
        if (!keywords.contains(match.captured(1)))
            return typeOf(other, match, true);
    }
    return {};
}

// The class of what `expression` points to, as the file says: a name ("row", "d->row"), a
// smart pointer's pointer ("row.data()"), a container's element ("rows.takeLast()",
// "rows[i]"), a cast, a layout item's widget(). Empty when the code does not say.
QString classOf(const QString& expression, const QString& code, qsizetype at,
                const QString& other) {
    QString text = expression.trimmed();
    while (text.startsWith(u'(') && pastMatching(text, 0) == text.size())
        text = text.mid(1, text.size() - 2).trimmed();
    static const QRegularExpression cast(
        QStringLiteral("^(?:qobject_cast|static_cast|dynamic_cast|reinterpret_cast)\\s*<\\s*"
                       "(?:const\\s+)?(?:\\w+::)*(\\w+)\\s*\\*\\s*>"));
    if (const auto match = cast.match(text); match.hasMatch())
        return match.captured(1);
    // A child found by name or kind: "panel->findChild<QLabel*>(name)",
    // "findChildren<Row*>().first()".
    static const QRegularExpression found(
        QStringLiteral("^(?:\\w+\\s*(?:->|\\.)\\s*)*findChild(ren)?\\s*<\\s*(?:const\\s+)?"
                       "(?:\\w+::)*(\\w+)\\s*\\*\\s*>\\s*\\("));
    if (const auto child = found.match(text); child.hasMatch()) {
        static const QRegularExpression element(
            QStringLiteral("^(?:(?:\\.|->)\\s*(?:takeFirst|takeLast|takeAt|first|last|constFirst|"
                           "constLast|front|back|at|value)\\s*\\([^()]*\\)|\\[[^\\]]*\\])$"));
        const QString rest = text.mid(pastMatching(text, child.capturedEnd() - 1)).trimmed();
        const bool one =
            child.captured(1).isEmpty() ? rest.isEmpty() : element.match(rest).hasMatch();
        return one ? child.captured(2) : QString();
    }
    static const QRegularExpression widgetOf(
        QStringLiteral("(?:->|\\.)\\s*(?:widget|parentWidget)\\s*\\(\\s*\\)$"));
    if (widgetOf.match(text).hasMatch())
        return QStringLiteral("QWidget");
    static const QRegularExpression chain(
        QStringLiteral("^(?:this\\s*->\\s*)?(?:\\w+\\s*(?:->|\\.)\\s*)*(\\w+)\\s*"
                       "(?:(?:->|\\.)\\s*(\\w+)\\s*\\([^()]*\\)|(\\[)[^\\]]*\\])?$"));
    const auto match = chain.match(text);
    if (!match.hasMatch())
        return {};
    const QString type = declaredType(code, at, other, match.captured(1));
    const QString accessor = match.captured(3).isEmpty() ? match.captured(2) : match.captured(3);
    if (accessor.isEmpty())
        return pointee(type);
    static const QStringList ofPointers = {"data", "get", "release", "take"};
    static const QStringList ofContainers = {"takeAt",     "takeFirst", "takeLast", "take",  "at",
                                             "first",      "last",      "value",    "front", "back",
                                             "constFirst", "constLast", "["};
    if (const QString element = elementOf(type); !element.isEmpty())
        return ofContainers.contains(accessor) ? pointee(element) : QString();
    return ofPointers.contains(accessor) ? pointee(type) : QString();
}

// The class whose members hold `at` (its body, or a member defined outside it) as the file
// writes it, the innermost; empty where none does.
QString memberClassAt(const QString& code, qsizetype at) {
    static const QRegularExpression named(QStringLiteral(
        "\\b(?:class|struct)\\s+(\\w+)\\b[^;{]*\\{|\\b(\\w+)\\s*::\\s*~?\\w+\\s*\\("));
    QSet<QString> names;
    for (auto it = named.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        names.insert(match.captured(1).isEmpty() ? match.captured(2) : match.captured(1));
    }
    QString innermost;
    qsizetype size = code.size() + 1;
    for (const QString& name : names) {
        for (const auto& [from, to] : memberCode(code, name)) {
            if (from < at && at < to && to - from < size) {
                innermost = name;
                size = to - from;
            }
        }
    }
    return innermost;
}

QStringList widgetDeleteProblems(const Source& source, const Context& context) {
    if (!inSrcOutsideTheKit(source.path) || widgetFree.contains(unitOf(source.path)->layer))
        return {};
    if (context.deleteRuleAllowsTheListed && listedIn(deleteRuleListed, source.path))
        return {};
    const QString code = source.code.join(u'\n');
    const QString other = siblingCode(source, context.codeOf);
    const QSet<QString> widgets =
        withDescendants(context.widgetClasses, derivationsIn(code + u'\n' + other));
    const QString retire = QStringLiteral("a widget deleted at once: retire it with the kit's "
                                          "retireWidget or clearLayout (the focus handed on "
                                          "first, deleted later)");
    QMap<int, QString> found;
    static const QRegularExpression deleted(
        QStringLiteral("\\bdelete\\b(?:\\s*\\[\\s*\\])?([^;]*);"));
    for (auto it = deleted.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        if (widgets.contains(classOf(match.captured(1), code, match.capturedStart(), other)))
            found.insert(lineAt(code, match.capturedStart()), retire);
    }
    static const QRegularExpression all(QStringLiteral("\\bqDeleteAll\\s*\\("));
    static const QRegularExpression children(
        QStringLiteral("\\bfindChildren\\s*<\\s*(?:\\w+::)*(\\w+)\\s*\\*"));
    static const QRegularExpression range(
        QStringLiteral("^\\s*(?:\\w+\\s*(?:->|\\.)\\s*)*(\\w+)\\s*(?:(?:->|\\.)\\s*c?begin\\s*"
                       "\\(\\s*\\))?\\s*$"));
    for (auto it = all.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        qsizetype end = 0;
        const auto spans = argumentsAt(code, match.capturedEnd() - 1, &end);
        if (spans.isEmpty())
            continue;
        const QString first =
            code.mid(spans.first().first, spans.first().second - spans.first().first);
        QString kind;
        if (const auto listed = children.match(first); listed.hasMatch())
            kind = listed.captured(1);
        else if (const auto named = range.match(first); named.hasMatch())
            kind = pointee(
                elementOf(declaredType(code, match.capturedStart(), other, named.captured(1))));
        if (widgets.contains(kind))
            found.insert(lineAt(code, match.capturedStart()), retire);
    }
    // A widget that deletes itself.
    static const QRegularExpression itself(QStringLiteral("\\bdelete\\s+this\\s*;"));
    for (auto it = itself.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        if (widgets.contains(memberClassAt(code, match.capturedStart())))
            found.insert(lineAt(code, match.capturedStart()), retire);
    }
    // A widget deleted when it closes: only a window of its own (a dialog) may be.
    const QSet<QString> windows =
        withDescendants(context.windowClasses, derivationsIn(code + u'\n' + other));
    static const QRegularExpression onClose(
        QStringLiteral("\\bsetAttribute\\s*(\\()\\s*(?:Qt\\s*::\\s*)?WA_DeleteOnClose\\b"));
    static const QRegularExpression receiver(
        QStringLiteral("((?:\\w+\\s*(?:->|\\.)\\s*)*\\w+)\\s*(?:->|\\.)$"));
    for (auto it = onClose.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        qsizetype end = 0;
        const auto spans = argumentsAt(code, match.capturedStart(1), &end);
        if (spans.size() > 1 &&
            code.mid(spans.at(1).first, spans.at(1).second - spans.at(1).first).trimmed() ==
                u"false")
            continue;
        const qsizetype start = statementStart(code, match.capturedStart());
        const QString before = code.mid(start, match.capturedStart() - start).trimmed();
        QString kind;
        if (!before.endsWith(u'.') && !before.endsWith(QStringLiteral("->")))
            kind = memberClassAt(code, match.capturedStart()); // its own
        else if (const auto named = receiver.match(before); named.hasMatch())
            kind = named.captured(1) == u"this"
                       ? memberClassAt(code, match.capturedStart())
                       : classOf(named.captured(1), code, match.capturedStart(), other);
        if (!windows.contains(kind))
            found.insert(lineAt(code, match.capturedStart()),
                         QStringLiteral("a widget deleted when it closes (WA_DeleteOnClose): "
                                        "retire it with the kit's retireWidget (only a window of "
                                        "its own, a dialog, closes so)"));
    }
    // A widget owned by a smart pointer is deleted at once when the pointer lets it go (reset,
    // a container's clear() or erase, the owner's end).
    static const QRegularExpression owning(
        QStringLiteral("\\b(?:QScopedPointer|QSharedPointer|unique_ptr|shared_ptr|make_unique|"
                       "make_shared)\\s*<\\s*(?:const\\s+)?(?:\\w+::)*(\\w+)\\s*[,>\\[]"));
    for (auto it = owning.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        if (widgets.contains(match.captured(1)))
            found.insert(lineAt(code, match.capturedStart()),
                         QStringLiteral("a widget owned by a smart pointer, deleted at once when "
                                        "it lets the widget go: give the widget a parent and "
                                        "retire it with the kit's retireWidget"));
    }
    return problemsAt(source, found);
}

// ---- The keyboard kept by hand ----

// Where the keyboard goes is the kit's: the keeper gives it back by its one rule when its control
// goes (deleted, hidden, disabled, rebuilt), a sheet gives it back to its opener, a busy part
// keeps it beside itself. Outside the kit no screen moves the keyboard by hand: no setFocus
// (called, or handed to a signal or a timer), no grabKeyboard, no walk of the focus chain
// (nextInFocusChain, previousInFocusChain, focusNextChild, focusPreviousChild, a
// focusNextPrevChild called outside its own override). Two moves keep nothing: a control of a
// sheet focused as the sheet opens (after the kit's present, presentOver or presentContent in
// the same function: the field to fill, a confirmation's "Cancel"), and the focus asked through the
// accessibility interface (in an action's doAction). A control found by its object name (findChild,
// findChildren) and focused is never let through. Files that move the keyboard for a reason the
// keeper cannot know are listed with it; the test fails on an entry whose file moves it no more.
const QList<Listed> keyboardRuleListed = {
    {QStringLiteral("src/federation/FederationRaceListKeyboard.cpp"),
     "the race list builds its cards only near the visible part: Tab goes race by race and the "
     "focus of a race that goes moves on over cards that may not be built yet"},
    {QStringLiteral("src/shell/RootView.cpp"),
     "the root view reads the ends of the window's focus chain to keep the language picker last"},
    {QStringLiteral("src/shell/WorkspaceMenuLayer.cpp"),
     "the navigation menu, laid over the window, takes the keyboard at its first row as it opens "
     "and gives it back to its button as it closes, or on into the section chosen in it"},
    {QStringLiteral("src/frontdoor/AccountRecoveryView.cpp"),
     "the recovery sheet's stage for another link, asked for after the last one was accepted, "
     "starts at its address field"},
    {QStringLiteral("src/report/ReportEditor.cpp"),
     "a page of the questionnaire turned from a field it leaves behind starts at its first "
     "control"},
};

QStringList keyboardProblems(const Source& source, bool allowTheListed = true) {
    const auto unit = unitOf(source.path);
    if (!inSrcOutsideTheKit(source.path) || widgetFree.contains(unit->layer))
        return {};
    if (allowTheListed && listedIn(keyboardRuleListed, source.path))
        return {};
    const QString code = source.code.join(u'\n');
    QMap<int, QString> found;
    static const QRegularExpression moved(
        QStringLiteral("\\bsetFocus\\s*\\(|&\\s*(?:\\w+\\s*::\\s*)+setFocus\\b|"
                       "\\bgrabKeyboard\\s*\\("));
    // The kit's sheet opening: Sheet::present, presentOver, presentContent.
    static const QRegularExpression opened(QStringLiteral("\\bpresent(?:Over|Content)?\\s*\\("));
    static const QRegularExpression byName(QStringLiteral("\\bfindChild(?:ren)?\\s*<"));
    static const QRegularExpression receiver(QStringLiteral("(\\w+)\\s*(?:->|\\.)$"));
    for (auto it = moved.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        const qsizetype at = match.capturedStart();
        const int line = lineAt(code, at);
        if (match.captured().startsWith(u"grabKeyboard")) {
            found.insert(line, QStringLiteral("the keyboard grabbed by hand: the kit's keeper "
                                              "decides where it goes"));
            continue;
        }
        const Enclosing function = enclosingFunction(code, at);
        const QString earlier =
            function.open < 0 ? QString() : code.mid(function.open, at - function.open);
        const qsizetype start = statementStart(code, at);
        const QString before = code.mid(start, at - start).trimmed();
        bool named = before.contains(byName);
        if (const auto name = receiver.match(before); name.hasMatch() && !named) {
            const QRegularExpression fromChild(
                QStringLiteral("\\b%1\\s*[=({][^;]*\\bfindChild(?:ren)?\\s*<")
                    .arg(QRegularExpression::escape(name.captured(1))));
            named = earlier.contains(fromChild);
        }
        if (named) {
            found.insert(line, QStringLiteral("a control found by its object name and focused: "
                                              "the kit's keeper finds the keyboard's place"));
        } else if (function.name != u"doAction" && !earlier.contains(opened)) {
            found.insert(line, QStringLiteral("the keyboard moved by hand (after a rebuild, an "
                                              "answer or a change): the kit's keeper gives it "
                                              "back by its rule; a sheet's field is focused "
                                              "right after the sheet is presented"));
        }
    }
    static const QRegularExpression walked(QStringLiteral(
        "\\b(?:nextInFocusChain|previousInFocusChain|focusNextChild|focusPreviousChild)\\s*\\("));
    const QString walk = QStringLiteral("a walk of the focus chain by hand: Tab goes by the "
                                        "chain, and the kit's keeper moves the keyboard");
    for (auto it = walked.globalMatch(code); it.hasNext();)
        found.insert(lineAt(code, it.next().capturedStart()), walk);
    // focusNextPrevChild called: in its own override it hands Tab on; elsewhere it walks.
    static const QRegularExpression handler(QStringLiteral("\\bfocusNextPrevChild\\s*\\("));
    static const QRegularExpression declared(QStringLiteral("\\bbool\\s+(?:\\w+\\s*::\\s*)*$"));
    for (auto it = handler.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        const qsizetype from = std::max<qsizetype>(0, match.capturedStart() - 80);
        if (code.mid(from, match.capturedStart() - from).contains(declared))
            continue;
        if (enclosingFunction(code, match.capturedStart()).name != u"focusNextPrevChild")
            found.insert(lineAt(code, match.capturedStart()), walk);
    }
    return problemsAt(source, found);
}

// ---- Busy parts ----

// Whether `text` reads a busy state: busy(), isBusy, a name of work under way.
bool readsBusy(const QString& text) {
    static const QSet<QString> words = {
        "busy",      "saving",    "sending",   "loading",   "running",  "refreshing", "waiting",
        "searching", "exporting", "importing", "uploading", "fetching", "deleting",   "submitting"};
    static const QRegularExpression identifier(QStringLiteral("[A-Za-z_]\\w*"));
    static const QRegularExpression part(QStringLiteral("[A-Z]?[a-z]+|[A-Z]+(?![a-z])"));
    for (auto it = identifier.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured();
        for (auto each = part.globalMatch(name); each.hasNext();) {
            if (words.contains(each.next().captured().toLower()))
                return true;
        }
    }
    return false;
}

// A part that waits for the store's work is disabled with the kit's setPartBusy (the keyboard
// waits beside it and comes back), never by hand. Outside the kit no setEnabled or setDisabled
// follows a busy state: its argument (or a local it reads, or the if that guards it) reads the
// store's or a flow's busy state (busy(), isBusy, a name of busy, saving, sending, loading,
// running, refreshing, waiting, searching, exporting, importing, uploading, fetching, deleting
// or submitting); no part is disabled in a function that then waits (co_await); no setEnabled
// or setDisabled is handed to a busy signal. What the file declares as no widget (a layout held
// while rows are placed, an action) is not judged.
QStringList busyProblems(const Source& source, const Context& context) {
    const auto unit = unitOf(source.path);
    if (!inSrcOutsideTheKit(source.path) || widgetFree.contains(unit->layer))
        return {};
    const QString code = source.code.join(u'\n');
    const QString other = siblingCode(source, context.codeOf);
    const QSet<QString> widgets =
        withDescendants(context.widgetClasses, derivationsIn(code + u'\n' + other));
    const QString byHand = QStringLiteral("a part disabled by hand while the store works: use "
                                          "the kit's setPartBusy(part, busy, usable)");
    QMap<int, QString> found;
    static const QRegularExpression enabled(QStringLiteral("\\b(setEnabled|setDisabled)\\s*(\\()"));
    static const QRegularExpression receiver(
        QStringLiteral("((?:\\w+\\s*(?:->|\\.)\\s*)*\\w+)\\s*(?:->|\\.)$"));
    static const QRegularExpression identifier(QStringLiteral("\\b[A-Za-z_]\\w*\\b"));
    static const QRegularExpression branch(QStringLiteral("^(?:else\\s+)?if\\s*\\("));
    static const QRegularExpression waits(QStringLiteral("\\bco_await\\b"));
    for (auto it = enabled.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        const qsizetype at = match.capturedStart();
        qsizetype end = 0;
        const auto spans = argumentsAt(code, match.capturedStart(2), &end);
        if (spans.size() != 1)
            continue;
        const QString argument =
            code.mid(spans.first().first, spans.first().second - spans.first().first).trimmed();
        const qsizetype start = statementStart(code, at);
        const QString before = code.mid(start, at - start).trimmed();
        if (before.endsWith(u'.') || before.endsWith(QStringLiteral("->"))) {
            const auto name = receiver.match(before);
            const QString kind =
                name.hasMatch() ? classOf(name.captured(1), code, at, other) : QString();
            if (!kind.isEmpty() && !widgets.contains(kind))
                continue;
        }
        const Enclosing function = enclosingFunction(code, at);
        QString read = argument;
        // The locals the argument reads, with what they were set from.
        if (function.open >= 0) {
            const QString earlier = code.mid(function.open, at - function.open);
            for (auto each = identifier.globalMatch(argument); each.hasNext();) {
                const QRegularExpression local(
                    QStringLiteral("\\b(?:bool|auto)\\s+%1\\s*[={]([^;]*);")
                        .arg(QRegularExpression::escape(each.next().captured())));
                for (auto set = local.globalMatch(earlier); set.hasNext();)
                    read += u' ' + set.next().captured(1);
            }
        }
        // The if that guards it, braced or not.
        for (qsizetype from :
             {start, statementStart(code, std::max<qsizetype>(0, blockOpening(code, at)))}) {
            if (const auto guard = branch.match(code.mid(from, 20)); guard.hasMatch()) {
                const qsizetype open = from + guard.capturedEnd() - 1;
                const qsizetype close = pastMatching(code, open);
                if (close <= at)
                    read += u' ' + code.mid(open, close - open);
            }
        }
        const bool disables = (match.captured(1) == u"setEnabled" && argument == u"false") ||
                              (match.captured(1) == u"setDisabled" && argument == u"true");
        if (readsBusy(read))
            found.insert(lineAt(code, at), byHand);
        else if (disables && function.open >= 0 &&
                 code.mid(end, function.close - end).contains(waits))
            found.insert(lineAt(code, at),
                         QStringLiteral("a part disabled by hand while it waits (co_await): use "
                                        "the kit's setPartBusy(part, busy, usable)"));
    }
    static const QRegularExpression handed(
        QStringLiteral("&\\s*(?:\\w+\\s*::\\s*)+(?:setEnabled|setDisabled)\\b"));
    for (auto it = handed.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        const qsizetype start = statementStart(code, match.capturedStart());
        const QString statement = code.mid(start, statementEnd(code, start) - start);
        if (readsBusy(statement))
            found.insert(lineAt(code, match.capturedStart()), byHand);
    }
    return problemsAt(source, found);
}

} // namespace

class FocusTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rules on small files: each wrong line is found, and the kit's pieces pass.
    void checksFindEachKind_data() {
        tableColumns();
        // The focus ring.
        row("a focus pen in the branch", "src/insights/A.cpp",
            "void A::paintEvent(QPaintEvent*) {\n    QPainter painter(this);\n"
            "    if (hasFocus()) {\n        painter.setPen(QPen(ink, 1));\n"
            "        painter.drawLine(0, 1, 2, 1);\n    }\n}\n",
            "src/insights/A.cpp:3: a focus drawn with a pen of its own");
        row("a focus pen after an early return", "src/team/A.cpp",
            "void A::paint(QPainter& p) {\n    if (!button->hasFocus())\n        return;\n"
            "    p.drawRoundedRect(area, r, r);\n}\nvoid A::other() { p.drawRect(area); }\n",
            "src/team/A.cpp:2: a focus drawn with a pen of its own");
        row("a pen chosen by the focus", "src/team/A.cpp",
            "painter.setPen(option.state & QStyle::State_HasFocus ? ring : plain);\n",
            "a focus drawn with a pen of its own");
        row("a font underlined on the focus", "src/team/A.cpp",
            "QFont face = font();\nface.setUnderline(underMouse() || hasFocus());\n",
            "src/team/A.cpp:2: a focus drawn with a pen of its own");
        row("the kit's ring, and the focus asked for other things", "src/athlete/A.cpp",
            "if (FocusRing::shows(this)) {\n    painter.setPen(FocusRing::pen());\n}\n"
            "FocusRing::paint(painter, shape, this);\nif (hasFocus())\n    announce();\n"
            "void A::f() {\n    if (!QAccessible::isActive() || !rows()->hasFocus())\n"
            "        return;\n    update();\n}\nvoid A::g() { p.drawRect(area); }\n"
            "result.focused = hasFocus() && current == row;\n",
            "");
        row("a focus pen in the kit", "src/design/A.cpp",
            "if (hasFocus())\n    painter.setPen(pen);\n", "");
        // Focus handling.
        row("a Tab-stop check of its own", "src/calendar/A.cpp",
            "return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled();\n",
            "src/calendar/A.cpp:1: a Tab-stop check of its own");
        row("a Tab order of its own", "src/report/A.cpp",
            "QWidget::setTabOrder(order[i - 1], order[i]);\n",
            "src/report/A.cpp:1: a Tab order of its own");
        row("an orderFocus of its own", "src/shell/A.cpp",
            "void A::orderFocus() {\n    update();\n}\n",
            "src/shell/A.cpp:1: an orderFocus of its own");
        row("an orderFocus declared", "src/frontdoor/A.h",
            "class A {\n    void orderFocus();\n};\n",
            "src/frontdoor/A.h:2: an orderFocus of its own");
        row("a widget taken out by hand", "src/insights/A.cpp", "old->setParent(nullptr);\n",
            "src/insights/A.cpp:1: a widget retired by hand");
        row("a widget deleted later by hand", "src/athlete/A.cpp", "opened->deleteLater();\n",
            "src/athlete/A.cpp:1: a widget retired by hand");
        row("the kit's focus pieces", "src/team/A.cpp",
            "orderFocus(this);\nif (takesTabFocusNow(button))\n    retireWidget(old);\n"
            "setFocusPolicy(Qt::TabFocus);\norderFocusAs({a, b});\n",
            "");
        row("focus handling in the kit", "src/design/A.cpp",
            "QWidget::setTabOrder(a, b);\nwidget->deleteLater();\n", "");
        row("a load's reply in a controller", "src/team/controller/A.cpp",
            "reply->deleteLater();\n", "");
        row("a deleteLater handed to a signal", "src/team/A.cpp",
            "connect(sheet, &Sheet::dismissed, row, &QObject::deleteLater);\n",
            "src/team/A.cpp:1: a deleteLater handed to a signal or a timer");
        row("a deleteLater handed to a timer", "src/insights/A.cpp",
            "QTimer::singleShot(0, old,\n                   &QWidget::deleteLater);\n",
            "src/insights/A.cpp:2: a deleteLater handed to a signal or a timer");
        row("deleteLater handed on in the kit", "src/design/A.cpp",
            "connect(this, &Sheet::dismissed, this, &QObject::deleteLater);\n", "");
        // The kit's one Tab-stop rule.
        row("a Tab-stop check written again in the kit", "src/design/A.cpp",
            "for (QWidget* next = panel->nextInFocusChain(); next;\n"
            "     next = next->nextInFocusChain()) {\n"
            "    if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&\n"
            "        next->isVisibleTo(panel))\n        return next;\n}\n",
            "src/design/A.cpp:3: a Tab-stop check written again in the kit");
        row("a strong focus asked in the kit", "src/design/chart/A.cpp",
            "const bool stop = widget->isEnabled() &&\n"
            "                  widget->focusPolicy() == Qt::StrongFocus;\n",
            "src/design/chart/A.cpp:2: a Tab-stop check written again in the kit");
        row("the kit's one Tab-stop rule", "src/design/FocusOrder.cpp",
            "return widget && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;\n", "");
        row("other focus reads in the kit, and the rule asked", "src/design/A.cpp",
            "if (control->focusPolicy() == Qt::WheelFocus)\n"
            "    control->setFocusPolicy(Qt::StrongFocus);\n"
            "if (takesTabFocusNow(next))\n    first = next;\nsetFocusPolicy(Qt::TabFocus);\n",
            "");
        // The Tab trap.
        row("a Tab trap that goes round by its index", "src/shell/A.cpp",
            "bool A::focusNextPrevChild(bool next) {\n    if (!open)\n"
            "        return QWidget::focusNextPrevChild(next);\n"
            "    const qsizetype at = controls.indexOf(QApplication::focusWidget());\n"
            "    const qsizetype count = controls.size();\n"
            "    controls.at((at + (next ? 1 : count - 1)) % count)->setFocus();\n"
            "    return true;\n}\n",
            "src/shell/A.cpp:1: a Tab trap written again");
        row("a Tab trap that goes round by its ends", "src/team/A.h",
            "class A : public QWidget {\n    bool focusNextPrevChild(bool next) override {\n"
            "        const qsizetype at = stops.indexOf(focusWidget());\n"
            "        QWidget* target = next ? (at + 1 < stops.size() ? stops.at(at + 1)\n"
            "                                                        : stops.first())\n"
            "                               : (at > 0 ? stops.at(at - 1) : stops.last());\n"
            "        target->setFocus();\n        return true;\n    }\n};\n",
            "src/team/A.h:2: a Tab trap written again");
        row("Tab handed on at a list's ends, and the kit's trap", "src/federation/A.cpp",
            "bool List::focusNextPrevChild(bool next) {\n"
            "    const int index = indexOfRow(QApplication::focusWidget());\n"
            "    for (int i = index + (next ? 1 : -1); i >= 0 && i < shown.size(); "
            "i += next ? 1 : -1) {\n"
            "        if (hasLink(shown.at(i))) {\n            focusRow(i, next);\n"
            "            return true;\n        }\n    }\n"
            "    return QWidget::focusNextPrevChild(next);\n}\n"
            "bool Layer::focusNextPrevChild(bool next) {\n    if (!open)\n"
            "        return QWidget::focusNextPrevChild(next);\n"
            "    keepTabWithin(this, menu->controls(), next);\n    return true;\n}\n"
            "bool focusNextPrevChild(bool next) override;\n"
            "int page = (first() + count - 1) % count;\n",
            "");
        row("a Tab trap in the kit", "src/design/A.cpp",
            "bool A::focusNextPrevChild(bool next) {\n"
            "    stops.at((at + 1) % stops.size())->setFocus();\n    return true;\n}\n",
            "");
        row("a Tab trap that wraps by a conditional", "src/shell/A.cpp",
            "bool A::focusNextPrevChild(bool next) {\n    if (!open)\n"
            "        return QWidget::focusNextPrevChild(next);\n"
            "    const int i = stops.indexOf(focusWidget());\n    const int n = stops.size();\n"
            "    stops.at(next ? (i + 1 < n ? i + 1 : 0) : (i > 0 ? i - 1 : n - 1))->setFocus();\n"
            "    return true;\n}\n",
            "src/shell/A.cpp:1: a Tab trap written again");
        row("a Tab trap that wraps backwards by a conditional", "src/team/A.cpp",
            "bool A::focusNextPrevChild(bool next) {\n    if (!open || next)\n"
            "        return QWidget::focusNextPrevChild(next);\n"
            "    focusAt(at > 0 ? at - 1 : stops.size() - 1);\n    return true;\n}\n",
            "src/team/A.cpp:1: a Tab trap written again");
        row("a Tab trap that sets its index back to an end", "src/insights/A.cpp",
            "bool A::focusNextPrevChild(bool next) {\n    if (!open)\n"
            "        return QWidget::focusNextPrevChild(next);\n    at += next ? 1 : -1;\n"
            "    if (at >= stops.size())\n        at = 0;\n    focusAt(at);\n    return true;\n}\n",
            "src/insights/A.cpp:1: a Tab trap written again");
        row("Tab kept by a handler that never hands it on", "src/team/A.h",
            "class A : public QWidget {\n    bool focusNextPrevChild(bool next) override {\n"
            "        moveWithin(next);\n        return true;\n    }\n};\n",
            "src/team/A.h:2: Tab kept by hand, never handed on");
        row("Tab swallowed while open", "src/shell/A.cpp",
            "bool A::focusNextPrevChild(bool next) {\n    if (open)\n        return true;\n"
            "    return QWidget::focusNextPrevChild(next);\n}\n",
            "src/shell/A.cpp:1: Tab swallowed");
        row("Tab swallowed in a braced branch", "src/athlete/A.cpp",
            "bool A::focusNextPrevChild(bool next) {\n    if (sheet) {\n        return true;\n"
            "    }\n    return QWidget::focusNextPrevChild(next);\n}\n",
            "src/athlete/A.cpp:1: Tab swallowed");
        row("Tab handled in a key press", "src/calendar/A.cpp",
            "void A::keyPressEvent(QKeyEvent* event) {\n    if (event->key() == Qt::Key_Tab) {\n"
            "        focusFirst();\n        return;\n    }\n    "
            "QWidget::keyPressEvent(event);\n}\n",
            "src/calendar/A.cpp:2: Tab handled by hand");
        row("Shift+Tab caught in an event filter", "src/frontdoor/A.cpp",
            "bool A::eventFilter(QObject* watched, QEvent* event) {\n"
            "    if (event->type() == QEvent::KeyPress &&\n"
            "        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backtab)\n"
            "        return true;\n    return QWidget::eventFilter(watched, event);\n}\n",
            "src/frontdoor/A.cpp:3: Tab handled by hand");
        row("Tab handed to the parent, and other keys", "src/federation/A.cpp",
            "bool A::focusNextPrevChild(bool next) {\n    if (editing)\n        return false;\n"
            "    return QWidget::focusNextPrevChild(next);\n}\n"
            "if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return)\n"
            "    close();\nconst int last = i > 0 ? i - 1 : 0;\n",
            "");
        // Widgets deleted at once.
        row("a widget of the file's class deleted", "src/insights/A.cpp",
            "class Route : public QWidget {\n};\nRoute* route = nullptr;\n"
            "void A::rebuild() {\n    delete route;\n    route = new Route(this);\n}\n",
            "src/insights/A.cpp:5: a widget deleted at once");
        row("a list's rows deleted through their pointers", "src/training/A.cpp",
            "QList<QPointer<QWidget>> rows;\nvoid A::clear() {\n    for (auto& row : rows)\n"
            "        delete row.data();\n}\n",
            "src/training/A.cpp:4: a widget deleted at once");
        row("a chart view deleted", "src/federation/A.cpp",
            "class Trend : public QChartView {\n};\nstruct A {\n    Trend* trend;\n};\n"
            "void A::swap(Trend* fresh) {\n    delete trend;\n    trend = fresh;\n}\n",
            "src/federation/A.cpp:7: a widget deleted at once");
        row("a widget cast and deleted", "src/team/A.cpp",
            "delete qobject_cast<QLabel*>(children.first());\n",
            "src/team/A.cpp:1: a widget deleted at once");
        row("a layout item's widget deleted", "src/athlete/A.cpp",
            "delete column->itemAt(2)->widget();\n",
            "src/athlete/A.cpp:1: a widget deleted at once");
        row("a widget taken from a list and deleted", "src/calendar/A.cpp",
            "std::vector<QPointer<QFrame>> cards;\nvoid A::drop() {\n"
            "    delete cards.back();\n    cards.pop_back();\n}\n",
            "src/calendar/A.cpp:3: a widget deleted at once");
        row("widgets deleted all at once", "src/team/A.cpp",
            "QList<QFrame*> cards;\nvoid A::clear() {\n    qDeleteAll(cards);\n}\n",
            "src/team/A.cpp:3: a widget deleted at once");
        row("a widget's children deleted all at once", "src/shell/A.cpp",
            "qDeleteAll(panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly));\n",
            "src/shell/A.cpp:1: a widget deleted at once");
        row("what is no widget, deleted", "src/team/A.cpp",
            "QList<QLayoutItem*> items;\nQList<QGraphicsSimpleTextItem*> figures;\n"
            "std::unique_ptr<Model> model;\nA(const A&) = delete;\n"
            "void A::f() {\n    delete column->replaceWidget(trend, fresh);\n"
            "    while (QLayoutItem* inner = line->takeAt(0))\n        delete inner;\n"
            "    for (auto* axis : plot->axes())\n        plot->removeAxis(axis), delete axis;\n"
            "    delete items.takeLast();\n    qDeleteAll(figures);\n    delete model.release();\n"
            "    auto* deleteButton = new LiquidButton(text, this);\n}\n",
            "");
        row("the nearest declaration names the class", "src/team/A.cpp",
            "void A::a() {\n    QWidget* item = make();\n    show(item);\n}\n"
            "void A::b() {\n    QLayoutItem* item = rows->takeAt(3);\n    delete item;\n}\n",
            "");
        row("a child found by name and deleted", "src/team/A.cpp",
            "delete panel->findChild<QWidget*>(QStringLiteral(\"old\"));\n",
            "src/team/A.cpp:1: a widget deleted at once");
        row("children found and deleted one by one", "src/athlete/A.cpp",
            "for (auto* line : findChildren<QLabel*>())\n    delete line;\n",
            "src/athlete/A.cpp:2: a widget deleted at once");
        row("a widget that deletes itself", "src/shell/A.cpp",
            "class Card : public QFrame {\n    void dismiss();\n};\n"
            "void Card::dismiss() {\n    Q_EMIT gone();\n    delete this;\n}\n",
            "src/shell/A.cpp:6: a widget deleted at once");
        row("a widget deleted when it closes", "src/insights/A.cpp",
            "auto* tip = new QLabel(this);\ntip->setAttribute(Qt::WA_DeleteOnClose);\n"
            "tip->close();\n",
            "src/insights/A.cpp:2: a widget deleted when it closes");
        row("a panel of its own deleted when it closes", "src/team/A.cpp",
            "class Panel : public QWidget {\n};\nPanel::Panel(QWidget* parent) : QWidget(parent) "
            "{\n"
            "    setAttribute(Qt::WA_DeleteOnClose);\n}\n",
            "src/team/A.cpp:4: a widget deleted when it closes");
        row("a widget held by a scoped pointer", "src/calendar/A.h",
            "class A : public QWidget {\n    QScopedPointer<QLabel> hint;\n};\n",
            "src/calendar/A.h:2: a widget owned by a smart pointer");
        row("widgets held in a vector of owning pointers", "src/team/A.cpp",
            "std::vector<std::unique_ptr<QWidget>> rows;\nvoid A::clear() {\n    "
            "rows.clear();\n}\n",
            "src/team/A.cpp:1: a widget owned by a smart pointer");
        row("dialogs deleted when they close, and what owns no widget", "src/account/A.cpp",
            "auto* dialog = new QFileDialog(this);\ndialog->setAttribute(Qt::WA_DeleteOnClose);\n"
            "class Help : public QDialog {\n    Help() { setAttribute(Qt::WA_DeleteOnClose); "
            "}\n};\n"
            "label->setAttribute(Qt::WA_DeleteOnClose, false);\n"
            "std::unique_ptr<athlete::LabelledPicker> picker;\nQScopedPointer<Model> model;\n"
            "auto job = std::make_shared<Job>();\nQPointer<QLabel> hint;\n"
            "class Task : public QObject {\n    void done() { delete this; }\n};\n"
            "QLabel* found = panel->findChild<QLabel*>(name);\n",
            "");
        row("widgets retired by the kit", "src/insights/A.cpp",
            "LapRouteView* route = nullptr;\nretireWidget(route);\nclearLayout(rows);\n"
            "replaceContent(this, old, [this] { return build(); });\n",
            "");
        row("a widget deleted in the kit", "src/design/A.cpp",
            "QLabel* label = new QLabel(this);\ndelete "
            "label;\nqDeleteAll(findChildren<QLabel*>());\n",
            "");
    }
    void checksFindEachKind() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        const Source source = read(path, text);
        Context context = treeContext();
        context.deleteRuleAllowsTheListed = false;
        context.codeOf = noCode();
        expectProblems(focusPenProblems(source) + focusHandlingProblems(source) +
                           widgetDeleteProblems(source, context),
                       path, found);
    }

    // The keyboard kept by hand, on small files: each move is found, and the moves that keep
    // nothing pass.
    void keyboardCheckFindsEachKind_data() {
        tableColumns();
        row("a control focused after a rebuild", "src/team/A.cpp",
            "void A::reload() {\n    clearLayout(rows);\n    build();\n    if (first)\n"
            "        first->setFocus();\n}\n",
            "src/team/A.cpp:5: the keyboard moved by hand");
        row("a field focused after an answer", "src/frontdoor/A.cpp",
            "void A::finish(bool success) {\n    busy = false;\n    render();\n"
            "    if (!success)\n        input->setFocus(Qt::OtherFocusReason);\n}\n",
            "src/frontdoor/A.cpp:5: the keyboard moved by hand");
        row("a control found by its object name and focused", "src/account/A.cpp",
            "void A::refresh() {\n    render();\n"
            "    findChild<QWidget*>(QStringLiteral(\"account-save\"))->setFocus();\n}\n",
            "src/account/A.cpp:3: a control found by its object name and focused");
        row("a control found by name, kept and focused as a sheet opens", "src/team/A.cpp",
            "Sheet* A::present(QWidget* host) {\n    auto* sheet = presentOver(host, size);\n"
            "    auto* save = sheet->findChild<LiquidButton*>(name);\n    if (save)\n"
            "        save->setFocus(Qt::OtherFocusReason);\n    return sheet;\n}\n",
            "src/team/A.cpp:5: a control found by its object name and focused");
        row("a focus handed to a timer", "src/insights/A.cpp",
            "QTimer::singleShot(0, field, qOverload<>(&QWidget::setFocus));\n",
            "src/insights/A.cpp:1: the keyboard moved by hand");
        row("the keyboard grabbed", "src/shell/A.cpp", "void A::open() {\n    grabKeyboard();\n}\n",
            "src/shell/A.cpp:2: the keyboard grabbed by hand");
        row("a walk of the focus chain", "src/calendar/A.cpp",
            "for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain())\n"
            "    if (takesTabFocusNow(w))\n        return w;\n",
            "src/calendar/A.cpp:1: a walk of the focus chain by hand");
        row("the focus moved on from a key press", "src/athlete/A.cpp",
            "void A::keyPressEvent(QKeyEvent* event) {\n    if (event->key() == Qt::Key_Down)\n"
            "        focusNextChild();\n}\n",
            "src/athlete/A.cpp:3: a walk of the focus chain by hand");
        row("Tab's move asked outside its override", "src/federation/A.cpp",
            "void A::focusInEvent(QFocusEvent* event) {\n    QWidget::focusInEvent(event);\n"
            "    QWidget::focusNextPrevChild(true);\n}\n",
            "src/federation/A.cpp:3: a walk of the focus chain by hand");
        row("focus given as a sheet opens or asked by assistive technology, Tab handed on",
            "src/team/A.cpp",
            "Sheet* A::present(QWidget* host, AppStore* store) {\n    auto* editor = new "
            "A(store);\n"
            "    auto* sheet = editor->presentOver(host, QSize(550, 560));\n"
            "    editor->body->input()->setFocus(Qt::OtherFocusReason);\n    return sheet;\n}\n"
            "void A::confirm() {\n    sheet = Sheet::presentContent(this, content, width, title);\n"
            "    cancel->setFocus();\n}\n"
            "void doAction(const QString& action) override {\n"
            "    if (action == setFocusAction())\n"
            "        button->setFocus(Qt::OtherFocusReason);\n}\n"
            "bool A::focusNextPrevChild(bool next) {\n"
            "    return QWidget::focusNextPrevChild(next);\n}\n"
            "bool focusNextPrevChild(bool next) override;\nsetFocusPolicy(Qt::StrongFocus);\n"
            "setFocusProxy(field);\nsetFocusItem(row, key);\n",
            "");
        row("the keyboard moved in the kit", "src/design/A.cpp",
            "first->setFocus();\nQWidget* next = widget->nextInFocusChain();\n", "");
    }
    void keyboardCheckFindsEachKind() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        expectProblems(keyboardProblems(read(path, text), false), path, found);
    }

    // Busy parts by hand, on small files: each part disabled for the store's work is found, and
    // parts enabled for other reasons pass.
    void busyCheckFindsEachKind_data() {
        tableColumns();
        row("a button that follows the store's busy state", "src/account/A.cpp",
            "deleteButton->setEnabled(store && !store->busy() && !password->value().isEmpty());\n",
            "src/account/A.cpp:1: a part disabled by hand while the store works");
        row("a flow's flag handed through a helper", "src/account/A.cpp",
            "void A::refresh() {\n"
            "    saveButton->setEnabled(canSave(current->value(), next->value(), busy));\n}\n",
            "src/account/A.cpp:2: a part disabled by hand while the store works");
        row("a local set from the store", "src/shell/A.cpp",
            "void A::update() {\n    const bool ready = !store->busy() && !store->refreshing();\n"
            "    refreshButton->setEnabled(ready);\n}\n",
            "src/shell/A.cpp:3: a part disabled by hand while the store works");
        row("a field disabled while a request is sent", "src/frontdoor/A.cpp",
            "input->setDisabled(isSending);\n",
            "src/frontdoor/A.cpp:1: a part disabled by hand while the store works");
        row("a list disabled under a busy guard", "src/team/A.cpp",
            "void A::apply() {\n    if (store->isBusy()) {\n        list->setEnabled(false);\n"
            "    }\n}\n",
            "src/team/A.cpp:3: a part disabled by hand while the store works");
        row("a button disabled while the function waits", "src/calendar/A.cpp",
            "QCoro::Task<> A::save() {\n    saveButton->setEnabled(false);\n"
            "    const auto answer = co_await store->save(draft);\n"
            "    saveButton->setEnabled(true);\n}\n",
            "src/calendar/A.cpp:2: a part disabled by hand while it waits");
        row("a lambda that disables and waits", "src/team/A.cpp",
            "connect(send, &QAbstractButton::clicked, this, [this]() -> QCoro::Task<> {\n"
            "    setEnabled(false);\n    co_await store->send(draft);\n});\n",
            "src/team/A.cpp:2: a part disabled by hand while it waits");
        row("setDisabled handed to a busy signal", "src/insights/A.cpp",
            "connect(store, &AppStore::busyChanged, form, &QWidget::setDisabled);\n",
            "src/insights/A.cpp:1: a part disabled by hand while the store works");
        row("the kit's busy rule, and parts enabled for other reasons", "src/training/A.cpp",
            "void A::refreshBusy() {\n"
            "    setPartBusy(this, store && store->busy(), !chosen.isEmpty());\n"
            "    for (auto* button : findChildren<QAbstractButton*>()) {\n"
            "        if (button->property(\"confirmed\").toBool())\n"
            "            button->setEnabled(false);\n    }\n}\n"
            "edit->setEnabled(!readOnly);\nnextWeek->setEnabled(laterAllowed);\n"
            "void A::place() {\n    auto* list = static_cast<QBoxLayout*>(host->layout());\n"
            "    list->setEnabled(!loading);\n}\n"
            "QAction* refresh = nullptr;\nrefresh->setEnabled(!store->busy());\n"
            "void A::clear() {\n    clearButton->setEnabled(false);\n}\n"
            "QCoro::Task<> A::load() {\n    co_await store->load();\n}\n"
            "connect(toggle, &Toggle::toggled, field, &QWidget::setEnabled);\n",
            "");
        row("a part disabled in the kit", "src/design/A.cpp", "part->setEnabled(!busy);\n", "");
    }
    void busyCheckFindsEachKind() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        Context context = treeContext();
        context.codeOf = noCode();
        expectProblems(busyProblems(read(path, text), context), path, found);
    }

    // Every control draws its focus with the kit's ring.
    void focusIsDrawnByTheKit() {
        failWith(QStringLiteral("focus drawn outside the kit's ring:"),
                 overTheTree(focusPenProblems));
    }

    // The keyboard's focus is handled by the kit's pieces.
    void focusIsHandledByTheKit() {
        failWith(QStringLiteral("focus handled outside the kit:"),
                 overTheTree(focusHandlingProblems));
    }

    // Widgets go with the kit's retireWidget: none is deleted at once outside the kit. A listed
    // file still needs its place on the list.
    void widgetsAreRetiredByTheKit() {
        Context strict = treeContext();
        strict.deleteRuleAllowsTheListed = false;
        const QStringList problems =
            overTheTree(
                [](const Source& source) { return widgetDeleteProblems(source, treeContext()); }) +
            listProblems(
                deleteRuleListed,
                [&](const Source& source) { return widgetDeleteProblems(source, strict); },
                QStringLiteral("deletes no widget"));
        failWith(QStringLiteral("widgets deleted at once outside the kit:"), problems);
    }

    // No screen moves the keyboard by hand. A listed file still needs its place on the list.
    void keyboardIsKeptByTheKit() {
        const QStringList problems =
            overTheTree([](const Source& source) { return keyboardProblems(source); }) +
            listProblems(
                keyboardRuleListed,
                [](const Source& source) { return keyboardProblems(source, false); },
                QStringLiteral("moves the keyboard by hand no more"));
        failWith(QStringLiteral("the keyboard moved by hand outside the kit:"), problems);
    }

    // A part that waits for the store's work is disabled with the kit's setPartBusy.
    void busyPartsWaitWithTheKit() {
        failWith(
            QStringLiteral("parts disabled by hand while the store works:"),
            overTheTree([](const Source& source) { return busyProblems(source, treeContext()); }));
    }
};

QTEST_GUILESS_MAIN(FocusTest)
#include "tst_focus.moc"
