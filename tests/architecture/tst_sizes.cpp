// Spacing and radii: outside the kit a layout's spacing and margins, a rounded shape's radius and
// a constant named for one of them come from Metrics' scale, never written as numbers; a token of
// Metrics is written once.

#include "SourceTree.h"

using namespace kestrin::architecture;

namespace {

// Spacing and radii come from Metrics: outside the kit, a layout's spacing and margins, a rounded
// shape's radius and a constant named for one of them are never written as numbers (0, no gap,
// and a factor after * or / are no sizes). These numbers are fixed by one screen's layout and are
// no step of the scale; each is let through in its file only.
struct AllowedSize {
    // Compared with == against the source's own path, so it must be the exact path under the tree,
    // such as "src/frontdoor/LoginView.cpp".
    QString path;
    // Matched by exact equality with a parsed finding's value, whatever kind of finding it is: 50
    // in LoginView.cpp passes as a margin, a spacing or a constant alike.
    double value;
    // Read only when the entry is reported as no longer used.
    const char* reason;
};
// One file may hold several entries, one per value, as LoginIntro.cpp does with 25 and 40; each
// entry must still be matched by some size in its file, or sizesComeFromMetrics reports it.
const QList<AllowedSize> allowedSizes = {
    {"src/athlete/TeammatesView.cpp", 10, "the focus ring of a teammate row"},
    {"src/athlete/WeeklyTrainingCard.cpp", 13, "the overview's week picker, padded 13 across"},
    {"src/calendar/CalendarImportView.cpp", 26, "the import sheet's margin on every edge"},
    {"src/calendar/UpcomingCalendarView.cpp", 2, "an upcoming event's title over its place"},
    {"src/federation/FederationRaceListPlacing.cpp", 400,
     "no gap: how far past the visible part the "
     "race list builds its cards"},
    {"src/frontdoor/LoginIntro.cpp", 25, "the sign-in page's room under the wordmark"},
    {"src/frontdoor/LoginIntro.cpp", 40, "the sign-in page's room above the emblem"},
    {"src/frontdoor/LoginView.cpp", 50, "the sign-in page's margin on every edge"},
    {"src/frontdoor/LoginView.cpp", 70, "the sign-in page's two columns apart"},
    {"src/report/ReportEditor.cpp", 35, "the questionnaire's inset on every side"},
    {"src/team/CategoryCards.cpp", 26, "the least room between a category's place and its name"},
    {"src/team/PointsBoard.cpp", 16, "the corners of a points board's cell"},
};

// One size written as a number: the line it sits on, its parsed value, and a label naming the
// call, the constant or the kind of place.
struct SizeFinding {
    int line;
    double value;
    QString what;
};

// "gapBelowTrigger", "inset") says so ("gapless" does not).
bool namedForASize(const QString& name) {
    // Splits a name into its words: "gapBelowTrigger" gives gap, Below, Trigger; a run of capitals
    // ends before the capital that starts the next word; underscores are skipped, so
    // "corner_radius" gives corner and radius.
    static const QRegularExpression word(QStringLiteral("[A-Z]?[a-z0-9]+|[A-Z]+(?![a-z])"));
    static const QStringList sizes = {"spacing", "margin", "margins", "padding", "inset",
                                      "insets",  "gap",    "gaps",    "radius",  "radii"};
    for (auto it = word.globalMatch(name); it.hasNext();) {
        // Lowercased so "Radius" in "cardRadius" matches; a whole word must match, so "gapless"
        // stays one word and passes.
        if (sizes.contains(it.next().captured().toLower()))
            return true;
    }
    return false;
}

// Gathers every number given as a spacing, a margin or a radius in five passes, unfiltered by
// layer or by the allowed list; the same number may be found twice on one line, and sizeProblems
// says it once.
QList<SizeFinding> sizesWritten(const Source& source) {
    QList<SizeFinding> found;
    const QString code = source.code.join(u'\n');
    // A number standing alone: digits inside a name ("row2") or after a dot are not taken.
    static const QRegularExpression number(
        QStringLiteral("(?<![\\w.])(\\d+(?:\\.\\d*)?)(?![\\w.])"));
    // Where a spacing, a margin or a radius is given (the arguments, or the radius argument).
    struct Given {
        // Offsets into the joined code, from the first argument's start to the last argument's
        // end.
        qsizetype from;
        qsizetype to;
        // The label used in "(given to ...)" when a named constant turns up in these arguments.
        QString what;
    };
    // Filled by the spacing and radius passes and read only by the pass over named constants;
    // braced margins add nothing here.
    QList<Given> given;

    // Spacing, margins and spacers: every number in the arguments (of a spacer item, in its
    // width and height). Margins are also written in braces, named or not.
    static const QRegularExpression spacingCall(
        QStringLiteral("\\b(setSpacing|setContentsMargins|setHorizontalSpacing|"
                       "setVerticalSpacing|addSpacing|QSpacerItem|QMargins(?:\\s+\\w+)?)"
                       "\\s*=?\\s*[({]"));
    for (auto it = spacingCall.globalMatch(code); it.hasNext();) {
        const auto call = it.next();
        qsizetype end = 0;
        // capturedEnd() - 1 is the opening bracket, "(" or "{", from which argumentsAt splits the
        // arguments.
        auto spans = argumentsAt(code, call.capturedEnd() - 1, &end);
        if (spans.isEmpty())
            continue;
        // Every QMargins form, named or not, braced or not, carries one label: "QMargins
        // padding{...}" is reported as QMargins.
        const QString what = call.captured(1).startsWith(u"QMargins") ? QStringLiteral("QMargins")
                                                                      : call.captured(1);
        // A spacer item's width and height are its first two arguments; the size policies after
        // them are no sizes.
        if (what == u"QSpacerItem")
            spans = spans.mid(0, 2);
        // The text runs across the commas and any nested call, so a number inside a nested call is
        // taken as well.
        const QString arguments =
            code.mid(spans.first().first, spans.last().second - spans.first().first);
        given.append({spans.first().first, spans.last().second, what});
        for (auto numbers = number.globalMatch(arguments); numbers.hasNext();) {
            const auto n = numbers.next();
            const QString before = arguments.left(n.capturedStart()).trimmed();
            const double value = n.captured(1).toDouble();
            // "m / 3" leaves text ending in '/' before 3, so 3 is a factor; "Metrics::rowSpacing :
            // 14" leaves ':', so 14 is found.
            if (value == 0 || before.endsWith(u'*') || before.endsWith(u'/'))
                continue;
            // The line is taken at the number's own offset: "setContentsMargins(0,\n
            // Metrics::rowSpacing, 0, 8)" reports the second line.
            found.append({lineAt(code, spans.first().first + n.capturedStart()), value, what});
        }
    }

    // Margins handed over as four numbers in braces, `HeaderCapsule({20, 14, 20, 14}, ...)`.
    static const QRegularExpression bracedMargins(QStringLiteral(
        "(?<!Margins)[(,]\\s*\\{\\s*(\\d+(?:\\.\\d*)?)\\s*,\\s*(\\d+(?:\\.\\d*)?)\\s*,\\s*"
        "(\\d+(?:\\.\\d*)?)\\s*,\\s*(\\d+(?:\\.\\d*)?)\\s*\\}"));
    // The lookbehind keeps setContentsMargins({...}) and QMargins({...}) to the spacing pass, so
    // one call is named once; any token among the four makes the whole pattern fail.
    for (auto it = bracedMargins.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        for (int side = 1; side <= 4; ++side) {
            // Each nonzero side is found at its own offset; {0, 14, 0, 14} gives 14 twice on one
            // line.
            if (const double value = match.captured(side).toDouble(); value != 0)
                found.append({lineAt(code, match.capturedStart(side)), value,
                              QStringLiteral("margins in braces")});
        }
    }

    // Radii: a number given whole as the radius of a rounded shape.
    static const QRegularExpression radiusCall(QStringLiteral(
        "\\b(addRoundedRect|drawRoundedRect|paintPanel|paintRoundedRect|FieldBox)\\s*\\("));
    // Only a radius written as a plain number is found; "h / 2" and "Metrics::glassRadius - 1"
    // pass.
    static const QRegularExpression bareNumber(QStringLiteral("^\\s*(\\d+(?:\\.\\d*)?)\\s*$"));
    for (auto it = radiusCall.globalMatch(code); it.hasNext();) {
        const auto call = it.next();
        qsizetype end = 0;
        const auto spans = argumentsAt(code, call.capturedEnd() - 1, &end);
        const qsizetype count = spans.size();
        QList<qsizetype> radii;
        // addRoundedRect and drawRoundedRect take rx and ry after a rectangle (3 or 4 arguments,
        // indices 1 and 2) or after x, y, w, h (6 or 7, indices 4 and 5); any other count gives no
        // radius. drawRoundedRect(0, 0, 40, 20, 6.5, Metrics::ringRadius) has 6, so 6.5 is found.
        if (call.captured(1).endsWith(QStringLiteral("RoundedRect")) &&
            call.captured(1) != u"paintRoundedRect")
            radii = count == 3 || count == 4   ? QList<qsizetype>{1, 2}
                    : count == 6 || count == 7 ? QList<qsizetype>{4, 5}
                                               : QList<qsizetype>{};
        else if (call.captured(1) == u"FieldBox")
            radii = count >= 2 ? QList<qsizetype>{1} : QList<qsizetype>{};
        else
            radii = count >= 3 ? QList<qsizetype>{2} : QList<qsizetype>{};
        // paintRoundedRect and paintPanel fall to the last branch, radius at index 2 with 3 or
        // more arguments; FieldBox's is index 1.
        for (const qsizetype index : radii) {
            const auto [from, to] = spans.at(index);
            // Recorded even when not a number, so a constant's name in a radius is checked in the
            // pass below.
            given.append({from, to, call.captured(1) + QStringLiteral(" radius")});
            const auto bare = bareNumber.match(code.mid(from, to - from));
            if (bare.hasMatch() && bare.captured(1).toDouble() != 0)
                found.append({lineAt(code, from), bare.captured(1).toDouble(),
                              call.captured(1) + QStringLiteral(" radius")});
        }
    }

    // Constants named for a spacing or a radius, set with "=", in braces or in parentheses.
    static const QRegularExpression constant(QStringLiteral(
        "\\b(?:constexpr|const)\\s+(?:(?:static|inline)\\s+)*(?:int|qreal|double|float|auto|"
        "unsigned|long|short|qsizetype)\\s+(\\w+)\\s*(?:=\\s*|\\{\\s*|\\(\\s*)(\\d+(?:\\.\\d*)?)"
        "\\s*[;})]"));
    // Only a constant of a plain number type set to one bare number: "Metrics::rowSpacing * 2" and
    // "height() / 2.0" do not match.
    for (auto it = constant.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        // Zero and names without a size word are left: cardPadding = 14 is found, cardWidth = 520
        // is not.
        if (const double value = match.captured(2).toDouble();
            value != 0 && namedForASize(match.captured(1)))
            found.append({lineAt(code, match.capturedStart()), value, match.captured(1)});
    }

    // Constants of any other name set to a number and given as a spacing, a margin or a radius
    // (`setSpacing(sideBySide ? headerSideBySide : headerStacked)`): the constant is the size,
    // written as a number where it is set. A name after * or / is a factor, as a number is.
    QHash<QString, std::pair<qsizetype, double>> numbered; // name: where it is set, its value
    // The same matches again, keeping the names the pass above did not report; a name set twice
    // keeps its last value.
    for (auto it = constant.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        if (const double value = match.captured(2).toDouble();
            value != 0 && !namedForASize(match.captured(1)))
            numbered.insert(match.captured(1), {match.capturedStart(), value});
    }
    // A bare name: not a member or qualified ("item.indent", "style::corner", "p->x") and not a
    // call, a namespace or a type followed by a name.
    static const QRegularExpression name(
        QStringLiteral("(?<![\\w.:>])([A-Za-z_]\\w*)(?!\\s*(?:\\w|\\(|::))"));
    // Each constant is said once per file, at the line where it is set, with the label of the
    // first place met: the spacing calls in text order, then the radii.
    QSet<QString> reported;
    for (const auto& place : given) {
        const QString arguments = code.mid(place.from, place.to - place.from);
        for (auto names = name.globalMatch(arguments); names.hasNext();) {
            const auto n = names.next();
            const QString before = arguments.left(n.capturedStart()).trimmed();
            // In "Metrics::rowSpacing * columns" the text before columns ends in '*', so columns =
            // 3 is a factor, not a size.
            if (!numbered.contains(n.captured(1)) || reported.contains(n.captured(1)) ||
                before.endsWith(u'*') || before.endsWith(u'/'))
                continue;
            reported.insert(n.captured(1));
            const auto [at, value] = numbered.value(n.captured(1));
            found.append({lineAt(code, at), value,
                          QStringLiteral("%1 (given to %2)").arg(n.captured(1), place.what)});
        }
    }

    // A radius in a style sheet.
    static const QRegularExpression styleRadius(
        QStringLiteral("\\bradius\\s*:\\s*(\\d+(?:\\.\\d*)?)"));
    // Only string literals are searched; "border-radius: 12px" gives 12, since \b holds after '-'
    // and nothing is required after the digits.
    for (const auto& literal : source.literals) {
        for (auto it = styleRadius.globalMatch(literal.text); it.hasNext();) {
            const auto match = it.next();
            if (const double value = match.captured(1).toDouble(); value != 0)
                found.append({literal.line, value, QStringLiteral("a style sheet's radius")});
        }
    }
    // Both sizeProblems and the check for unused allowed entries read this raw list.
    return found;
}

// Whether a file lays out and paints with the kit's sizes: the screens, the frame, the entry.
bool drawsWithTheKit(const Source& source) {
    // A path with no unit, or a unit of another layer (the kit, a model), is not checked for
    // sizes.
    const auto unit = unitOf(source.path);
    return unit && (unit->layer == Layer::screen || unit->layer == Layer::frame ||
                    unit->layer == Layer::app);
}

// A match on path and value alone: pageMargin = 50 in LoginView.cpp passes, 51 does not.
bool sizeAllowed(const QString& path, double value) {
    return std::any_of(allowedSizes.cbegin(), allowedSizes.cend(), [&](const AllowedSize& size) {
        return size.path == path && size.value == value;
    });
}

QStringList sizeProblems(const Source& source) {
    if (!drawsWithTheKit(source))
        return {};
    QStringList problems;
    for (const auto& size : sizesWritten(source)) {
        if (sizeAllowed(source.path, size.value))
            continue;
        const QString problem =
            QStringLiteral("%1: %2 written as %3: a spacing or radius comes from Metrics")
                .arg(at(source, size.line), size.what, QString::number(size.value));
        if (!problems.contains(problem)) // rx and ry, or a margin's two sides: said once
            problems.append(problem);
    }
    return problems;
}

// The names of Metrics' tokens, as src/design/Metrics.h writes them.
const QString metricsFile = QStringLiteral("src/design/Metrics.h");
// Only a name declared "inline constexpr Type name =", with a one-word type, counts as a token.
QSet<QString> tokensIn(const QString& metrics) {
    static const QRegularExpression token(
        QStringLiteral("\\binline\\s+constexpr\\s+\\w+\\s+(\\w+)\\s*="));
    QSet<QString> names;
    for (auto it = token.globalMatch(metrics); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

// A token is written once: outside the kit a constant named for a size never only repeats a
// token (use the token), and no file but Metrics.h declares a constant under a token's name
// (a second cardRadius with another value).
QStringList tokenCopyProblems(const Source& source, const QSet<QString>& tokens) {
    // Metrics.h itself declares the tokens and is never checked against them.
    if (source.path == metricsFile)
        return {};
    const QString code = source.code.join(u'\n');
    // Unlike sizesWritten's pattern, the initialiser is captured as text, lazily, up to the first
    // ';', '}' or ')'.
    static const QRegularExpression constant(QStringLiteral(
        "\\b(?:constexpr|const)\\s+(?:(?:static|inline)\\s+)*(?:int|qreal|double|float|auto|"
        "unsigned|long|short|qsizetype)\\s+(\\w+)\\s*(?:=\\s*|\\{\\s*|\\(\\s*)([^;{}()]*?)\\s*[;})"
        "]"));
    // The initialiser must be nothing but one token, optionally namespace-qualified;
    // "Metrics::rowSpacing * 2" is a new size, not a repeat.
    static const QRegularExpression bareToken(QStringLiteral("^(?:kestrin::)?Metrics::(\\w+)$"));
    QStringList problems;
    for (auto it = constant.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        const QString name = match.captured(1);
        const auto token = bareToken.match(match.captured(2).trimmed());
        // A token's name is checked in every file and whatever its value: src/design/chart/A.h
        // declaring cardRadius = 12 is reported, even in the kit.
        if (tokens.contains(name)) {
            problems.append(QStringLiteral("%1: %2 is a name of Metrics: a second %2 is not kept "
                                           "(use Metrics::%2, or the step of the scale that fits)")
                                .arg(at(source, lineAt(code, match.capturedStart())), name));
        } else if (drawsWithTheKit(source) && token.hasMatch() && namedForASize(name)) {
            // Only in files that draw with the kit, and only for a name with a size word:
            // windowMargin in src/design repeats a token and passes.
            problems.append(
                QStringLiteral("%1: %2 only repeats Metrics::%3: use the token")
                    .arg(at(source, lineAt(code, match.capturedStart())), name, token.captured(1)));
        }
    }
    return problems;
}

// Read from the real Metrics.h once, through a function-local static; the data-table rows use
// these tokens too, so the cardRadius row needs cardRadius declared there.
const QSet<QString>& treeTokens() {
    static const QSet<QString> tokens = tokensIn(treeCode()(metricsFile));
    return tokens;
}

} // namespace

class SizesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rules on small files: each size written as a number is found, and the tokens, no gap
    // and factors pass.
    void checksFindEachKind_data() {
        tableColumns();
        row("literal spacing", "src/team/A.cpp", "layout->setSpacing(12);\n",
            "setSpacing written as 12");
        row("literal margins over two lines", "src/shell/A.cpp",
            "column->setContentsMargins(0,\n    Metrics::rowSpacing, 0, 8);\n",
            "setContentsMargins written as 8");
        // 14 follows ':', not '*' or '/', so it is no factor.
        row("literal grid spacing", "src/team/A.cpp",
            "grid->setVerticalSpacing(sideBySide ? "
            "Metrics::rowSpacing : 14);\n",
            "setVerticalSpacing written as 14");
        row("literal QMargins", "app/A.cpp", "auto m = QMargins(0, 3, 0, 3);\n",
            "QMargins written as 3");
        row("literal QMargins in braces", "src/shell/A.cpp", "auto m = QMargins{0, 3, 0, 3};\n",
            "QMargins written as 3");
        row("named literal QMargins", "src/shell/A.cpp",
            "const QMargins padding{Metrics::rowSpacing, 5, 0, 0};\n", "QMargins written as 5");
        row("named literal QMargins in parentheses", "src/shell/A.cpp",
            "QMargins inner(0, 0, 7, 0);\n", "QMargins written as 7");
        row("literal QMargins assigned", "src/shell/A.cpp", "QMargins outer = {0, 9, 0, 9};\n",
            "QMargins written as 9");
        row("margins handed over in braces", "src/shell/A.cpp",
            "menu(new Capsule({0, 14, 0, 14}, Metrics::symbolSpacing, this)),\n",
            "margins in braces written as 14");
        // The lookbehind keeps the braced pass away; the spacing pass finds 14 twice on one line,
        // and one message remains.
        row("braced margins to a spacing call, said once", "src/shell/A.cpp",
            "row->setContentsMargins({0, 14, 0, 14});\n", "setContentsMargins written as 14");
        row("literal spacing added", "src/team/A.cpp", "line->addSpacing(4);\n",
            "addSpacing written as 4");
        row("literal spacer item", "src/team/A.cpp",
            "row->addSpacerItem(new QSpacerItem(12, 0, QSizePolicy::Fixed));\n",
            "QSpacerItem written as 12");
        // The spacer's policies fall outside its first two arguments, "none{}" holds no number,
        // and all four braced margins of list are zero.
        row("spacers and margins from tokens", "src/team/A.cpp",
            "a->addSpacing(Metrics::rowSpacing);\nb->addItem(new QSpacerItem(0, 0, "
            "QSizePolicy::Expanding, QSizePolicy::Minimum));\n"
            "c->setContentsMargins(QMargins{Metrics::rowSpacing, 0, 0, 0});\n"
            "const QMargins none{};\nlist({0, 0, 0, 0});\n",
            "");
        row("tokens, no gap and factors", "src/team/A.cpp",
            "a->setSpacing(Metrics::rowSpacing);\nb->setContentsMargins(0, 0, 0, 0);\n"
            "c->setContentsMargins(0, m, m / 3, m * 2);\nd->setSpacing(0);\n",
            "");
        row("literal radius", "src/team/A.cpp", "path.addRoundedRect(area, 12, 12);\n",
            "addRoundedRect radius written as 12");
        // Six arguments put the radii at indices 4 and 5: 6.5 is found, the token is not.
        row("literal radius by coordinates", "src/team/A.cpp",
            "painter.drawRoundedRect(0, 0, 40, 20, 6.5, Metrics::ringRadius);\n",
            "drawRoundedRect radius written as 6.5");
        row("literal radius of a glass panel", "src/team/A.cpp",
            "Glass::paintPanel(painter, QRectF(rect()), 18, false);\n",
            "paintPanel radius written as 18");
        row("literal radius of a field box", "src/frontdoor/A.cpp",
            "auto* box = new FieldBox(group, 12);\n", "FieldBox radius written as 12");
        row("computed radii and sizes", "src/team/A.cpp",
            "path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), h / 2, h / 2);\n"
            "painter.drawRoundedRect(0, 0, 40, 20, Metrics::tileRadius, Metrics::tileRadius);\n"
            "painter.drawRoundedRect(r, Metrics::glassRadius - 1, Metrics::glassRadius - 1);\n",
            "");
        row("radius in a style sheet", "src/team/A.cpp",
            "w->setStyleSheet(\"QFrame { border-radius: 12px; }\");\n",
            "a style sheet's radius written as 12");
        row("size constant", "src/insights/A.cpp", "constexpr int cardPadding = 14;\n",
            "cardPadding written as 14");
        row("radius constant", "src/insights/A.cpp", "constexpr qreal cornerRadius = 30;\n",
            "cornerRadius written as 30");
        row("size constant in braces", "src/team/A.cpp", "const int gap{12};\n",
            "gap written as 12");
        row("size constant in parentheses", "src/team/A.cpp",
            "static const qreal cornerRadius(9);\n", "cornerRadius written as 9");
        row("size constant named first", "src/shell/A.cpp",
            "constexpr qreal gapBelowTrigger = 10;\n", "gapBelowTrigger written as 10");
        row("constant that repeats a token", "src/insights/A.h",
            "    static constexpr int gap = Metrics::sheetSpacing;\n",
            "gap only repeats Metrics::sheetSpacing: use the token");
        row("a second token under a token's name", "src/design/chart/A.h",
            "inline constexpr qreal cardRadius = 12;\n", "cardRadius is a name of Metrics");
        // cardWidth and gapless have no size word; the two others are not set to a bare number.
        row("constants of other sizes", "src/insights/A.cpp",
            "constexpr int cardWidth = 520;\nstatic constexpr int gapless = 3;\n"
            "const int rows = Metrics::rowSpacing * 2;\nconst qreal radius = height() / 2.0;\n",
            "");
        row("kit sizes named for what they are", "src/design/A.cpp",
            "constexpr int windowMargin = Metrics::controlSpacing;\n", "");
        row("sizes in the kit", "src/design/A.cpp",
            "layout->setSpacing(12);\nconstexpr qreal radius = 9;\n", "");
        row("sizes below the screens", "src/insights/model/A.h",
            "inline constexpr double canvasMargin = 24;\n", "");
        row("sizes in comments and texts", "src/team/A.cpp",
            "// setSpacing(12), addRoundedRect(r, 6, 6)\nlabel(\"setSpacing(12)\");\n", "");
        // headerSideBySide has no size word but stands alone in setSpacing's arguments, so it is
        // reported where it is set.
        row("a spacing constant named for its place", "src/insights/A.cpp",
            "constexpr int headerSideBySide = 16;\nvoid A::arrange(bool sideBySide) {\n"
            "    header->setSpacing(sideBySide ? headerSideBySide : Metrics::tileSpacing);\n}\n",
            "A.cpp:1: headerSideBySide (given to setSpacing) written as 16");
        // Given twice, to setContentsMargins and addSpacing; said once with the first label.
        row("a margin constant, given twice, said once", "src/team/A.cpp",
            "const int indent{12};\nrow->setContentsMargins(indent, 0, 0, 0);\n"
            "column->addSpacing(indent);\n",
            "A.cpp:1: indent (given to setContentsMargins) written as 12");
        row("a constant in named margins", "src/shell/A.cpp",
            "static constexpr int side(6);\nconst QMargins around{side, 0, side, 0};\n",
            "side (given to QMargins) written as 6");
        row("a radius constant", "src/team/A.cpp",
            "constexpr qreal corner = 9;\npainter.drawRoundedRect(r, corner, corner);\n",
            "corner (given to drawRoundedRect radius) written as 9");
        // columns follows '*', item.indent is a member, style::corner is qualified, and
        // headerStacked is set from a token.
        row("constants that are no sizes", "src/insights/A.cpp",
            "constexpr int columns = 3;\nconstexpr int pickerWidth = 230;\n"
            "constexpr int headerStacked = Metrics::tileSpacing;\n"
            "grid->setSpacing(Metrics::rowSpacing * "
            "columns);\npicker->setFixedWidth(pickerWidth);\n"
            "header->setSpacing(headerStacked);\nrow->setContentsMargins(item.indent, 0, 0, 0);\n"
            "path.addRoundedRect(r, style::corner, style::corner);\n",
            "");
        row("a size let through in its file", "src/frontdoor/LoginView.cpp",
            "constexpr int pageMargin = 50;\n", "");
        // The allowance is for 50 alone; 51 in the same file is found.
        row("another size in that file", "src/frontdoor/LoginView.cpp",
            "constexpr int pageMargin = 51;\n", "pageMargin written as 51");
    }
    void checksFindEachKind() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        const Source source = read(path, text);
        // Both checks run on each row, the second against the tree's real tokens.
        expectProblems(sizeProblems(source) + tokenCopyProblems(source, treeTokens()), path, found);
    }

    // is let through (a size that is gone leaves the list); a token is written once.
    void sizesComeFromMetrics() {
        QStringList problems;
        // A copy that loses each entry matched by a size written in its file; what is left is
        // reported as unused.
        QList<AllowedSize> unused = allowedSizes;
        for (const auto& source : sources()) {
            problems += sizeProblems(source);
            problems += tokenCopyProblems(source, treeTokens());
            // Only files that sizeProblems checks can use up an entry.
            if (!drawsWithTheKit(source))
                continue;
            // sizesWritten is unfiltered, so an allowed value still counts as written here.
            for (const auto& size : sizesWritten(source)) {
                unused.removeIf([&](const AllowedSize& allowed) {
                    return allowed.path == source.path && allowed.value == size.value;
                });
            }
        }
        for (const auto& size : unused) {
            problems.append(
                QStringLiteral("%1: %2 is let through but no longer written (%3): "
                               "remove it from the list")
                    .arg(size.path, QString::number(size.value), QString::fromUtf8(size.reason)));
        }
        failWith(QStringLiteral("spacing or radii written as numbers:"), problems);
    }
};

// Builds main for the test class with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(SizesTest)
#include "tst_sizes.moc"
