// Layouts: rows that are rebuilt go with the kit's clearLayout, which takes them out at once and
// deletes them later, never inside their own signal. Outside the kit no loop empties a layout and
// deletes its widgets by hand.

#include "SourceTree.h"

using namespace kestrin::architecture;

namespace {

// A layout's widgets are dropped by the kit's clearLayout, which deletes them later rather than
// inside one of their own signals: outside the kit, a `takeAt(0)` loop that deletes the widgets
// it takes is not written by hand again.
QStringList emptiedFromTheTopProblems(const Source& source) {
    if (!inSrcOutsideTheKit(source.path))
        return {};
    const QString code = source.code.join(u'\n');
    QStringList problems;
    static const QRegularExpression emptied(
        QStringLiteral("(?:->|\\.)\\s*takeAt\\s*\\(\\s*0\\s*\\)"));
    // Only a loop that deletes the widgets it takes; a layout whose widgets are placed again
    // (the same buttons on other lines) is emptied by hand rightly.
    for (auto it = emptied.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        const QString loop = code.mid(match.capturedEnd(), 400);
        const qsizetype widget = loop.indexOf(QStringLiteral("widget()"));
        if (widget >= 0 && loop.indexOf(QStringLiteral("delete"), widget) >= 0)
            problems.append(
                at(source, lineAt(code, match.capturedStart())) +
                QStringLiteral(": a layout emptied of its widgets by hand: use the kit's "
                               "clearLayout"));
    }
    return problems;
}

// A layout emptied by hand in any form: a loop that takes or reads a layout's items (takeAt at
// any index, itemAt, `while (layout->count())`) and deletes their widgets, at once or later.
// The kit's clearLayout is the one way. A loop that deletes only the items (its widgets are
// placed again) empties nothing. The innermost such loop is named, once; a `takeAt(0)` loop that
// emptiedFromTheTopProblems names already is left to it.
QStringList layoutClearingProblems(const Source& source) {
    if (!inSrcOutsideTheKit(source.path))
        return {};
    const QString code = source.code.join(u'\n');
    static const QRegularExpression loop(QStringLiteral("\\b(?:for|while)\\s*\\(|\\bdo\\s*\\{"));
    static const QRegularExpression items(QStringLiteral("(?:->|\\.)\\s*(?:takeAt|itemAt)\\s*\\("));
    static const QRegularExpression deletedWhole(
        QStringLiteral("\\bdelete\\s+[^;]*\\bwidget\\s*\\(\\s*\\)|\\bwidget\\s*\\(\\s*\\)\\s*->\\s*"
                       "deleteLater\\s*\\("));
    static const QRegularExpression boundWidget(
        QStringLiteral("(\\w+)\\s*=\\s*[^;=]*\\bwidget\\s*\\(\\s*\\)"));
    const auto deletesWidgets = [](const QString& text) {
        if (deletedWhole.match(text).hasMatch())
            return true;
        for (auto it = boundWidget.globalMatch(text); it.hasNext();) {
            const QString name = QRegularExpression::escape(it.next().captured(1));
            const QRegularExpression deleted(
                QStringLiteral("\\bdelete\\s+%1\\b|\\b%1\\s*->\\s*deleteLater\\s*\\(").arg(name));
            if (deleted.match(text).hasMatch())
                return true;
        }
        return false;
    };
    QList<std::pair<qsizetype, qsizetype>> emptying; // the loops, from their keyword to their end
    for (auto it = loop.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        // A do's block, or the block or the one statement after a for's or a while's brackets.
        const qsizetype past = pastMatching(code, match.capturedEnd() - 1);
        const qsizetype end = match.captured().startsWith(u"do") ? past : statementEnd(code, past);
        const QString text = code.mid(match.capturedStart(), end - match.capturedStart());
        if (items.match(text).hasMatch() && deletesWidgets(text))
            emptying.append({match.capturedStart(), end});
    }
    QSet<int> older; // the lines emptiedFromTheTopProblems names for a layout emptied by hand
    static const QRegularExpression olderLine(QStringLiteral(":(\\d+): a layout emptied"));
    for (const QString& problem : emptiedFromTheTopProblems(source)) {
        if (const auto match = olderLine.match(problem); match.hasMatch())
            older.insert(match.captured(1).toInt());
    }
    QStringList problems;
    for (const auto& [from, to] : emptying) {
        const bool holdsAnother =
            std::any_of(emptying.cbegin(), emptying.cend(), [&](const auto& other) {
                return other != std::pair{from, to} && other.first >= from && other.second <= to;
            });
        const int first = lineAt(code, from);
        const int last = lineAt(code, to);
        const bool named = std::any_of(older.cbegin(), older.cend(),
                                       [&](int line) { return line >= first && line <= last; });
        if (!holdsAnother && !named)
            problems.append(at(source, first) +
                            QStringLiteral(": a layout emptied of its widgets by hand: use the "
                                           "kit's clearLayout"));
    }
    return problems;
}

QStringList layoutProblems(const Source& source) {
    return emptiedFromTheTopProblems(source) + layoutClearingProblems(source);
}

} // namespace

class LayoutsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rule on small files: each layout emptied by hand is found, once, and a layout whose
    // widgets are placed again passes.
    void checksFindEachKind_data() {
        tableColumns();
        row("a layout emptied by hand", "src/team/A.cpp",
            "while (auto* item = layout->takeAt(0)) {\n    delete item->widget();\n"
            "    delete item;\n}\n",
            "a layout emptied of its widgets by hand");
        row("widgets placed again", "src/calendar/A.cpp",
            "while (QLayoutItem* item = actions->takeAt(0))\n    delete item;\n", "");
        row("a layout emptied from its end", "src/team/A.cpp",
            "for (int i = rows->count() - 1; i >= 0; --i) {\n"
            "    QLayoutItem* item = rows->takeAt(i);\n    delete item->widget();\n"
            "    delete item;\n}\n",
            "A.cpp:1: a layout emptied of its widgets by hand");
        row("a layout emptied while it counts", "src/insights/A.cpp",
            "void A::reset() {\n    while (list->count() > 0) {\n"
            "        QWidget* row = list->itemAt(0)->widget();\n        list->removeWidget(row);\n"
            "        delete row;\n    }\n}\n",
            "A.cpp:2: a layout emptied of its widgets by hand");
        row("a layout's widgets deleted in one statement", "src/athlete/A.cpp",
            "while (column->count())\n    delete column->itemAt(0)->widget();\n",
            "A.cpp:1: a layout emptied of its widgets by hand");
        row("the inner loop named once", "src/team/A.cpp",
            "for (QBoxLayout* section : sections) {\n"
            "    for (int i = section->count(); i-- > 0;) {\n"
            "        if (auto* w = section->itemAt(i)->widget())\n"
            "            delete w;\n    }\n}\n",
            "A.cpp:2: a layout emptied of its widgets by hand");
        row("layouts read, and widgets retired by name", "src/insights/A.cpp",
            "for (int i = 0; i < rows->count(); ++i) {\n"
            "    if (auto* row = qobject_cast<Row*>(rows->itemAt(i)->widget()))\n"
            "        row->setChecked(false);\n}\ndelete spare;\n"
            "for (QWidget* old : {coverage, cards}) {\n    area->removeWidget(old);\n"
            "    retireWidget(old);\n}\n"
            "while (QLayoutItem* item = line->takeAt(line->count() - 1))\n    delete item;\n",
            "");
        row("a layout emptied in the kit", "src/design/A.cpp",
            "while (l->count())\n    delete l->itemAt(0)->widget();\n", "");
    }
    void checksFindEachKind() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        expectProblems(layoutProblems(read(path, text)), path, found);
    }

    // Every layout outside the kit is emptied by clearLayout.
    void layoutsAreClearedByTheKit() {
        failWith(QStringLiteral("layouts emptied by hand:"), overTheTree(layoutProblems));
    }
};

QTEST_GUILESS_MAIN(LayoutsTest)
#include "tst_layouts.moc"
