// The keyboard's focus: drawn with the kit's ring, and handled by the kit, which holds the one
// Tab-stop rule (design/FocusOrder.cpp), the one ordering, the one Tab trap of a part laid over
// the window (design/FocusTrap.h) and the one way to retire a widget, the focus taken off it
// first (design/FocusKeeping.h: retireWidget, clearLayout, replaceContent).

#include "SourceTree.h"

using namespace kestrin::architecture;

namespace {

// ---- The focus ring ----

// Every control draws its focus through the kit's FocusRing: one pen, shown only while the
// keyboard drives the window. Outside the kit, no drawing follows hasFocus() (or a style's
// State_HasFocus) with a pen of its own: not in the branch it guards, not after an early return
// on it, not in the statement that asks it (a pen chosen by it, a font underlined by it).
QStringList focusPenProblems(const Source& source) {
    const auto unit = unitOf(source.path);
    if (!unit || unit->layer == Layer::kit || !source.path.startsWith(u"src/"))
        return {};
    const QString code = source.code.join(u'\n');
    const auto lineOf = [&](qsizetype at) {
        return int(code.left(at).count(u'\n')) + 1;
    };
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
        // Back to the start of the statement that asks.
        qsizetype start = match.capturedStart();
        for (int depth = 0; start > 0; --start) {
            const QChar c = code.at(start - 1);
            if (c == u')' || c == u']')
                ++depth;
            else if ((c == u'(' || c == u'[') && depth > 0)
                --depth;
            else if (depth == 0 && (c == u';' || c == u'{' || c == u'}'))
                break;
        }
        start = skipSpace(code, start);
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
            found.insert(lineOf(match.capturedStart()),
                         QStringLiteral("a focus drawn with a pen of its own: draw it with the "
                                        "kit's FocusRing (shown while the keyboard drives the "
                                        "window)"));
    }
    QStringList problems;
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        problems.append(at(source, it.key()) + QStringLiteral(": ") + it.value());
    return problems;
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
// hand or takes a widget out by hand (setParent(nullptr), deleteLater); inside it the Tab-stop
// rule is written once.
QStringList focusHandlingProblems(const Source& source) {
    const auto unit = unitOf(source.path);
    if (unit && unit->layer == Layer::kit)
        return kitTabStopProblems(source);
    if (!unit || widgetFree.contains(unit->layer) || !source.path.startsWith(u"src/"))
        return {};
    const QString code = source.code.join(u'\n');
    const auto lineOf = [&](qsizetype at) {
        return int(code.left(at).count(u'\n')) + 1;
    };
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
    };
    QMap<int, QString> found;
    for (const auto& [pattern, text] : kinds)
        for (auto it = pattern.globalMatch(code); it.hasNext();)
            found.insert(lineOf(it.next().capturedStart()), text);
    return problemsAt(source, found) + tabTrapProblems(source);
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
    }
    void checksFindEachKind() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        const Source source = read(path, text);
        expectProblems(focusPenProblems(source) + focusHandlingProblems(source), path, found);
    }

    // Every control draws its focus with the kit's ring.
    void focusIsDrawnByTheKit() {
        QStringList problems;
        for (const auto& source : sources())
            problems += focusPenProblems(source);
        failWith(QStringLiteral("focus drawn outside the kit's ring:"), problems);
    }

    // The keyboard's focus is handled by the kit's pieces.
    void focusIsHandledByTheKit() {
        QStringList problems;
        for (const auto& source : sources())
            problems += focusHandlingProblems(source);
        failWith(QStringLiteral("focus handled outside the kit:"), problems);
    }
};

QTEST_GUILESS_MAIN(FocusTest)
#include "tst_focus.moc"
