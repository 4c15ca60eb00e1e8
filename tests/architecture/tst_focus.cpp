// The keyboard's focus: drawn with the kit's ring, and handled by the kit, which holds the one
// Tab-stop rule (design/FocusOrder.cpp), the one ordering, the one Tab trap of a part laid over
// the window (design/FocusTrap.h) and the one way to retire a widget, the focus taken off it
// first (design/FocusKeeping.h: retireWidget, clearLayout, replaceContent).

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
// Outside the kit a focusNextPrevChild that goes round by itself, an index taken modulo the
// count or a list's first control chosen past its last and its last before its first, is a Tab
// trap written again. One that moves within its own list and hands Tab on at the list's ends
// (the race list) traps nothing.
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
    QMap<int, QString> found;
    for (auto it = handler.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        const qsizetype open = match.capturedEnd() - 1;
        const QString body = code.mid(open, pastMatching(code, open) - open);
        if (body.contains(u'%') || (body.contains(first) && body.contains(last)))
            found.insert(lineAt(code, match.capturedStart()),
                         QStringLiteral("a Tab trap written again: go round the controls with "
                                        "the kit's keepTabWithin"));
    }
    return problemsAt(source, found);
}

// The kit holds the one Tab-stop rule (takesTabFocus, takesTabFocusNow), the one ordering
// (orderFocus, orderFocusAs), the one Tab trap (keepTabWithin) and the one way to retire a part
// that hands the focus on (retireWidget, clearLayout, replaceContent). Outside it no screen asks
// a focus policy, calls setTabOrder, has an orderFocus of its own, keeps Tab inside itself by
// hand or takes a widget out by hand (setParent(nullptr), deleteLater, a deleteLater handed to a
// signal or a timer); inside it the Tab-stop rule is written once.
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
// declaration, in the file or its header, through QPointer, smart pointers and containers). What
// the file does not say is a widget (a layout item, a chart's axis, an `auto` from a call) is
// not judged. Files let through while a change elsewhere moves them onto the kit are listed with
// their reason; the test fails on an entry whose file deletes no widget any more.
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
};

QTEST_GUILESS_MAIN(FocusTest)
#include "tst_focus.moc"
