// Disclosures: a section that opens and closes is the kit's Disclosure. Outside the kit no chevron
// is chosen by whether something is open and no expanded or collapsed state is set by hand.

#include "SourceTree.h"

using namespace kestrin::architecture;

namespace {

// Where each literal's quotes are in the code (which keeps a literal's quotes and empties it),
// in the order of the literals.
QList<qsizetype> literalStarts(const QString& code) {
    QList<qsizetype> starts;
    bool inside = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code.at(i) != u'"')
            continue;
        if (!inside)
            starts.append(i);
        inside = !inside;
    }
    return starts;
}

// Where the spaces before `at` begin.
qsizetype spaceBefore(const QString& code, qsizetype at) {
    while (at > 0 && code.at(at - 1).isSpace())
        --at;
    return at;
}

// The index of the ternary's '?' that the literal whose quotes open at `quote` is a branch of, if
// it is one: "open ? QStringLiteral("a") : u"b"_s".
std::optional<qsizetype> ternaryOf(const QString& code, qsizetype quote) {
    static const QStringList wrappers = {"QStringLiteral", "QLatin1String", "QLatin1StringView",
                                         "QString",        "QStringView",   "fromUtf8",
                                         "fromLatin1"};
    qsizetype before = quote;
    while (before > 0 && identifierCharacter(code.at(before - 1))) // u"…", u8"…"
        --before;
    before = spaceBefore(code, before);
    bool wrapped = false;
    if (before > 0 && code.at(before - 1) == u'(') {
        qsizetype name = spaceBefore(code, before - 1);
        const qsizetype end = name;
        while (name > 0 && identifierCharacter(code.at(name - 1)))
            --name;
        if (wrappers.contains(code.mid(name, end - name))) {
            wrapped = true;
            before = spaceBefore(code, name);
            if (before > 1 && code.mid(before - 2, 2) == u"::") { // QString::fromUtf8(…)
                before = spaceBefore(code, before - 2);
                while (before > 0 && identifierCharacter(code.at(before - 1)))
                    --before;
                before = spaceBefore(code, before);
            }
        }
    }
    qsizetype after = code.indexOf(u'"', quote + 1) + 1;
    while (after < code.size() && identifierCharacter(code.at(after))) // "…"_s
        ++after;
    after = skipSpace(code, after);
    if (wrapped && after < code.size() && code.at(after) == u')')
        after = skipSpace(code, after + 1);
    const auto lone = [&](qsizetype at) {
        return at >= 0 && at < code.size() && code.at(at) == u':' &&
               (at == 0 || code.at(at - 1) != u':') &&
               (at + 1 >= code.size() || code.at(at + 1) != u':');
    };
    if (before > 0 && code.at(before - 1) == u'?')
        return before - 1;
    if (!lone(before - 1) && !lone(after))
        return std::nullopt;
    // The second branch: the nearest '?' before it in the statement.
    for (qsizetype at = before - 1; at >= 0; --at) {
        const QChar c = code.at(at);
        if (c == u'?')
            return at;
        if (c == u';' || c == u'{' || c == u'}')
            break;
    }
    return std::nullopt;
}

// The condition a ternary's '?' at `mark` asks: back to the bracket, comma, assignment or
// statement start that begins it.
QString conditionOf(const QString& code, qsizetype mark) {
    int depth = 0;
    qsizetype at = mark;
    for (; at > 0; --at) {
        const QChar c = code.at(at - 1);
        if (c == u')' || c == u']') {
            ++depth;
        } else if (c == u'(' || c == u'[') {
            if (depth-- == 0)
                break;
        } else if (depth == 0) {
            if (c == u',' || c == u';' || c == u'{' || c == u'}' || c == u'?')
                break;
            if (c == u':' && code.at(at) != u':' && (at < 2 || code.at(at - 2) != u':'))
                break;
            if (c == u'=' && at < mark && code.at(at) != u'=' &&
                (at < 2 || !QStringLiteral("=!<>").contains(code.at(at - 2))))
                break;
        }
    }
    return code.mid(at, mark - at);
}

// The `if` whose branch (or whose else) holds the statement at `at`, braced or not: where its
// statement begins and its condition.
std::optional<std::pair<qsizetype, QString>> branchOf(const QString& code, qsizetype at) {
    static const QRegularExpression opening(QStringLiteral("^(?:else\\s+)?if\\s*\\("));
    static const QRegularExpression elseAlone(QStringLiteral("^else\\b(?!\\s+if\\b)"));
    static const QRegularExpression endsInElse(QStringLiteral("\\belse$"));
    const auto condition = [&](qsizetype start) -> std::optional<std::pair<qsizetype, QString>> {
        const auto match = opening.match(code.mid(start, 200));
        if (!match.hasMatch())
            return std::nullopt;
        const qsizetype open = start + match.capturedEnd() - 1;
        const qsizetype close = pastMatching(code, open);
        if (close > at) // the text is in the condition, not in a branch
            return std::nullopt;
        return std::pair{start, code.mid(open + 1, close - open - 2)};
    };
    // A block's brace at `brace`: the if (or the else) that it is the branch of.
    std::function<std::optional<std::pair<qsizetype, QString>>(qsizetype)> blockOf;
    // The if of an else at `keyword`: the statement or the block before it is its branch.
    const auto ifBefore = [&](qsizetype keyword) -> std::optional<std::pair<qsizetype, QString>> {
        const qsizetype end = spaceBefore(code, keyword);
        if (end == 0)
            return std::nullopt;
        if (code.at(end - 1) == u'}')
            return blockOf(openingOf(code, end - 1));
        return condition(statementStart(code, end - 1));
    };
    blockOf = [&](qsizetype brace) -> std::optional<std::pair<qsizetype, QString>> {
        const qsizetype before = spaceBefore(code, brace);
        if (before > 0 && code.at(before - 1) == u')')
            return condition(statementStart(code, openingOf(code, before - 1)));
        if (endsInElse.match(code.left(before)).hasMatch())
            return ifBefore(before - 4);
        return std::nullopt;
    };
    const qsizetype start = statementStart(code, at);
    const QString statement = code.mid(start, 200);
    if (opening.match(statement).hasMatch())
        return condition(start);
    if (elseAlone.match(statement).hasMatch())
        return ifBefore(start);
    // A statement in a block: the block's brace, past the blocks and brackets closed before it.
    int depth = 0;
    for (qsizetype i = at - 1; i >= 0; --i) {
        const QChar c = code.at(i);
        if (c == u')' || c == u']' || c == u'}')
            ++depth;
        else if (c == u'(' || c == u'[')
            depth = std::max(0, depth - 1);
        else if (c == u'{' && depth-- == 0)
            return blockOf(i);
    }
    return std::nullopt;
}

// A section that opens and closes is the kit's Disclosure: its header's symbol follows the state
// and it reads as expanded or collapsed. Outside the kit, neither mark of one is made by hand: a
// chevron chosen by whether something is open, or an accessible expanded, collapsed or
// expandable state. A chevron that is always the same (a menu's, a picker's, a back or a next
// button's), or one turned by the writing direction, opens nothing.
QStringList disclosureProblems(const Source& source) {
    if (!inSrcOutsideTheKit(source.path))
        return {};
    const QString code = source.code.join(u'\n');
    QMap<int, QString> found;
    // Whether something is open, shown or visible (a body's isVisible(), isHidden()).
    static const QRegularExpression openWord(
        QStringLiteral("open|expand|collaps|fold|closed|shown|checked|visib|hidden|showing"),
        QRegularExpression::CaseInsensitiveOption);
    // A condition asks it outright, or through a name set from such a question
    // (`const bool up = body->isVisible();`).
    const auto asksWhetherOpen = [&](const QString& condition) {
        if (condition.contains(openWord))
            return true;
        static const QRegularExpression name(QStringLiteral("\\b[A-Za-z_]\\w*\\b"));
        for (auto it = name.globalMatch(condition); it.hasNext();) {
            const QRegularExpression set(
                QStringLiteral("\\b%1\\s*(?:=(?!=)|\\{)([^;]*)")
                    .arg(QRegularExpression::escape(it.next().captured())));
            for (auto sets = set.globalMatch(code); sets.hasNext();) {
                if (sets.next().captured(1).contains(openWord))
                    return true;
            }
        }
        return false;
    };
    const QString chosen = QStringLiteral("a chevron chosen by whether something is open: a "
                                          "disclosure made by hand, use the kit's Disclosure");
    const QList<qsizetype> starts = literalStarts(code);
    for (qsizetype i = 0; i < starts.size() && i < source.literals.size(); ++i) {
        if (!source.literals.at(i).text.startsWith(u"chevron."))
            continue;
        const auto mark = ternaryOf(code, starts.at(i));
        if (mark && asksWhetherOpen(conditionOf(code, *mark))) {
            found.insert(lineAt(code, *mark), chosen);
            continue;
        }
        // Or set in a branch of an if (or its else) that asks it.
        if (const auto branch = branchOf(code, starts.at(i));
            branch && asksWhetherOpen(branch->second))
            found.insert(lineAt(code, branch->first), chosen);
    }
    static const QRegularExpression accessibleState(
        QStringLiteral("(?:\\.|->)\\s*(?:expanded|collapsed|expandable)\\s*=(?!=)|"
                       "\\bmarkExpandable\\s*\\("));
    for (auto it = accessibleState.globalMatch(code); it.hasNext();)
        found.insert(lineAt(code, it.next().capturedStart()),
                     QStringLiteral("an expanded or collapsed state set by hand: a disclosure "
                                    "made by hand, use the kit's Disclosure"));
    return problemsAt(source, found);
}

} // namespace

class DisclosuresTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rule on small files: each disclosure made by hand is found, and chevrons that open
    // nothing pass.
    void checksFindEachKind_data() {
        tableColumns();
        row("a symbol flipped to a chevron while open", "src/team/A.cpp",
            "void A::refresh() {\n    toggle->setSymbol(expanded ? QStringLiteral(\"chevron.up\")\n"
            "                                       : QStringLiteral(\"plus\"));\n}\n",
            "src/team/A.cpp:2: a chevron chosen by whether something is open");
        row("a chevron in the second branch", "src/insights/A.cpp",
            "icon->setPixmap(SymbolIcon::pixmap(state->isCollapsed(id) == Qt::Checked ? "
            "u\"plus\"_s\n    : QString::fromUtf8(\"chevron.right\"), ink, 14));\n",
            "src/insights/A.cpp:1: a chevron chosen by whether something is open");
        row("a chevron chosen apart from its call", "src/athlete/A.cpp",
            "const auto name = open ? QLatin1String(\"chevron.down\") : "
            "QLatin1String(\"chevron.right\");\nbutton->setSymbol(name);\n",
            "a chevron chosen by whether something is open");
        row("an expanded state set by hand", "src/team/A.cpp",
            "QAccessible::State state;\nstate.expanded = isChecked();\n",
            "src/team/A.cpp:2: an expanded or collapsed state set by hand");
        row("a header marked expandable by hand", "src/team/A.cpp",
            "auto* header = new TextButton(this);\nmarkExpandable(header);\n",
            "src/team/A.cpp:2: an expanded or collapsed state set by hand");
        row("a chevron chosen on the body's visibility", "src/team/A.cpp",
            "toggle->setSymbol(body->isVisible() ? QStringLiteral(\"chevron.up\")\n"
            "                                    : QStringLiteral(\"chevron.down\"));\n",
            "src/team/A.cpp:1: a chevron chosen by whether something is open");
        row("a chevron chosen on a hidden body", "src/insights/A.cpp",
            "arrow->setPixmap(SymbolIcon::pixmap(\n    details->isHidden() ? u\"chevron.down\"_s : "
            "u\"chevron.up\"_s, ink, 12));\n",
            "src/insights/A.cpp:2: a chevron chosen by whether something is open");
        row("a chevron chosen through a name", "src/athlete/A.cpp",
            "const bool up = panel->isVisibleTo(this);\n"
            "header->setSymbol(up ? QStringLiteral(\"chevron.up\") : "
            "QStringLiteral(\"chevron.down\"));\n",
            "src/athlete/A.cpp:2: a chevron chosen by whether something is open");
        row("a chevron set in the branches of an if", "src/team/A.cpp",
            "if (rows->isVisible())\n    toggle->setSymbol(QStringLiteral(\"chevron.up\"));\n"
            "else\n    toggle->setSymbol(QStringLiteral(\"chevron.down\"));\n",
            "src/team/A.cpp:1: a chevron chosen by whether something is open");
        row("a chevron set in a braced else", "src/team/A.cpp",
            "void A::sync() {\n    if (!panel->isVisible()) {\n        label->setText(more);\n"
            "        icon->clear();\n    } else {\n        label->setText(less);\n"
            "        icon->setSymbol(u\"chevron.up\"_s);\n    }\n}\n",
            "src/team/A.cpp:2: a chevron chosen by whether something is open");
        row("fixed chevrons beside visibility", "src/shell/A.cpp",
            "if (isRightToLeft())\n    next->setSymbol(QStringLiteral(\"chevron.left\"));\n"
            "if (menu->isVisible())\n    "
            "menu->hide();\nback->setSymbol(QStringLiteral(\"chevron.left\"));\n"
            "if (popup->isVisible()) {\n    popup->hide();\n}\n"
            "arrow->setSymbol(QStringLiteral(\"chevron.down\"));\n"
            "connect(picker, &Picker::shown, this, [this](bool visible) {\n"
            "    arrow->setSymbol(QStringLiteral(\"chevron.down\"));\n});\n"
            "if (symbol == QStringLiteral(\"chevron.up\") && isVisible())\n    flip();\n"
            "const bool rtl = isRightToLeft();\n"
            "month->setSymbol(rtl ? QStringLiteral(\"chevron.right\") : "
            "QStringLiteral(\"chevron.left\"));\n",
            "");
        row("chevrons that open nothing", "src/shell/A.cpp",
            "back->setSymbol(QStringLiteral(\"chevron.left\"));\n"
            "menu->setPixmap(SymbolIcon::pixmap(QStringLiteral(\"chevron.down\"), ink, 12));\n"
            "next->setSymbol(isRightToLeft() ? QStringLiteral(\"chevron.left\")\n"
            "                                : QStringLiteral(\"chevron.right\"));\n"
            "rail->setSymbol(open ? QStringLiteral(\"xmark\") : QStringLiteral(\"line.3\"));\n"
            "A::A(bool open) : symbol(QStringLiteral(\"chevron.right\")), shown(open) {}\n"
            "label(open ? tr(\"Close\") : tr(\"Open\"), QStringLiteral(\"chevron.up\"));\n"
            "// toggle->setSymbol(open ? QStringLiteral(\"chevron.up\") : u\"plus\"_s);\n"
            "if (state.expanded == wanted.expanded) { hint(\"open ? chevron.up\"); }\n",
            "");
        row("a disclosure in the kit", "src/design/A.cpp",
            "setSymbol(isChecked() ? QStringLiteral(\"chevron.down\") : "
            "QStringLiteral(\"chevron.right\"));\nstate.expandable = true;\n",
            "");
    }
    void checksFindEachKind() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        expectProblems(disclosureProblems(read(path, text)), path, found);
    }

    // Every section outside the kit that opens and closes is a Disclosure.
    void disclosuresAreTheKits() {
        failWith(QStringLiteral("disclosures made by hand:"), overTheTree(disclosureProblems));
    }
};

QTEST_GUILESS_MAIN(DisclosuresTest)
#include "tst_disclosures.moc"
