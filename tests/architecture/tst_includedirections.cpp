// The architecture, checked: which folder's code may include which, which layers stay free of
// widgets, where colours, spacing and radii come from and where failures are caught. The rules
// below are the project's layers (docs/ARCHITECTURE.md); code that runs against them fails here.
// Each check reads one file's text, so the checks are themselves tested on small files written
// below.

#include "TestPaths.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <functional>
#include <optional>

namespace {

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

// Which layers a layer may include, besides its own folder. Everything points down.
const QHash<Layer, QList<Layer>> allowed = {
    {Layer::platform, {}},
    {Layer::client, {Layer::platform}},
    {Layer::model, {Layer::model, Layer::client, Layer::platform}},
    {Layer::state, {Layer::model, Layer::client, Layer::platform}},
    {Layer::controller, {Layer::state, Layer::model, Layer::client, Layer::platform}},
    {Layer::kit, {Layer::state, Layer::model, Layer::client, Layer::platform}},
    {Layer::screen,
     {Layer::kit, Layer::controller, Layer::state, Layer::model, Layer::client, Layer::platform}},
    {Layer::frame,
     {Layer::screen, Layer::kit, Layer::controller, Layer::state, Layer::model, Layer::client,
      Layer::platform}},
    {Layer::app,
     {Layer::frame, Layer::screen, Layer::kit, Layer::controller, Layer::state, Layer::model,
      Layer::client, Layer::platform}},
};

// The layers beneath the screens never use widgets (nor charts): they are built and tested
// without them.
const QList<Layer> widgetFree = {Layer::platform, Layer::client, Layer::model, Layer::state,
                                 Layer::controller};

// A feature's screens may use another feature's widgets, in one direction only: these are the
// uses. Add a line for a new one; the reverse direction then stays closed.
struct Use {
    QString feature;
    QString uses;
};
const QList<Use> featureUses = {
    {"account", "athlete"},      // the account card shows the athlete's portrait
    {"athlete", "calendar"},     // the overview shows the upcoming events
    {"athlete", "federation"},   // the profile embeds the federation results
    {"athlete", "insights"},     // the profile embeds insights, the comparison menu the comparison
    {"athlete", "training"},     // the overview lists the planned sessions with their editor
    {"insights", "federation"},  // the race tab shows the placing chart
    {"membership", "athlete"},   // the team section lists the teammates
    {"membership", "frontdoor"}, // joining a team searches teams as sign-up does
    {"team", "athlete"},         // the dashboard opens an athlete's profile
    {"team", "insights"},        // the dashboard embeds the comparison
    {"team", "membership"},      // a dashboard without a team to manage shows the join screen
    {"team", "training"},        // the dashboard plans sessions
};

// Failures are caught whole (`catch (...)`) and the account's epoch is compared only in the
// client and the store, where StoreFlow and KeyedLoad do it once for every flow. The files below
// did it themselves before those existed; while this switch is on they are let through (and
// named in the test's output) and every other file fails. A listed file is let through in one
// place only: one `catch (...)` in the class named beside it (its body and its members); a
// second one, anywhere in the file, or an epoch check fails. A listed file that is gone or whose
// place no longer does it fails the test too, so the list only shrinks. Turn the switch off once
// the list is empty.
constexpr bool flowRuleAllowsTheListed = true;
struct FlowListed {
    QString path;
    QString place; // the class whose code holds the one catch-all
    const char* reason;
};
const QList<FlowListed> flowRuleListed = {
    {"src/frontdoor/AccountRecoveryView.cpp", "RecoveryRequest",
     "the recovery sheet's own request"},
};

// The one file that writes colours.
const QString paletteFile = QStringLiteral("src/design/Palette.h");

// The folder that a path under the repository belongs to, with its layer: "client",
// "calendar/model", "athlete", "shell"… Nothing for a path outside the code.
struct Unit {
    QString name;
    Layer layer;
};

std::optional<Unit> unitOf(const QString& path) {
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

QString layerName(Layer layer) {
    static const QHash<Layer, QString> names = {
        {Layer::platform, "platform"}, {Layer::client, "client"},         {Layer::model, "model"},
        {Layer::state, "state"},       {Layer::controller, "controller"}, {Layer::kit, "kit"},
        {Layer::screen, "screen"},     {Layer::frame, "frame"},           {Layer::app, "app"}};
    return names.value(layer);
}

bool permitted(const Unit& from, const Unit& to) {
    if (from.name == to.name)
        return true;
    if (from.layer == Layer::screen && to.layer == Layer::screen) {
        return std::any_of(featureUses.cbegin(), featureUses.cend(), [&](const Use& use) {
            return use.feature == from.name && use.uses == to.name;
        });
    }
    return allowed.value(from.layer).contains(to.layer);
}

QString root() {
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

bool identifierCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

Source read(const QString& path, const QString& text) {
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

// ---- The checks ----

// What the checks need to know about the world beyond one file.
struct Context {
    QSet<QString> projectFolders;               // the top folders of src/ ("client", "state", …)
    QSet<QString> widgetHeaders;                // every header of Qt's widget and chart modules
    std::function<bool(const QString&)> exists; // a path relative to the repository
    bool flowRuleAllowsTheListed = true;
    // Qt's button classes and every class of the code that derives from one (the kit's too).
    QSet<QString> buttonClasses;
    // The names of Metrics' tokens.
    QSet<QString> metricsTokens;
    // The code of another file (a .cpp's header, a header's .cpp), if the tree has it.
    std::function<QString(const QString&)> codeOf;
    bool buttonRuleAllowsTheListed = true;
};

QString at(const Source& source, int line) {
    return source.path + u':' + QString::number(line);
}

// Where a project include points, if it is one: "state/AppStore.h" for <state/AppStore.h>.
bool projectInclude(const Include& include, const Context& context) {
    if (!include.angled)
        return true;
    return context.projectFolders.contains(include.target.section(u'/', 0, 0)) &&
           include.target.contains(u'/');
}

bool widgetHeader(const QString& target, const Context& context) {
    static const QStringList modules = {"QtWidgets",      "QtCharts",        "QtSvgWidgets",
                                        "QtPrintSupport", "QtOpenGLWidgets", "QtQuickWidgets"};
    const QString module = target.section(u'/', 0, 0);
    return modules.contains(module) || context.widgetHeaders.contains(target);
}

QStringList includeProblems(const Source& source, const Context& context) {
    QStringList problems;
    const auto from = unitOf(source.path);
    for (const auto& include : source.includes) {
        if (from && widgetFree.contains(from->layer) && include.angled &&
            widgetHeader(include.target, context)) {
            problems.append(QStringLiteral("%1 includes <%2>: %3 (%4) uses no widgets")
                                .arg(at(source, include.line), include.target, from->name,
                                     layerName(from->layer)));
            continue;
        }
        if (!projectInclude(include, context))
            continue;
        if (include.angled) {
            problems.append(QStringLiteral("%1 includes <%2>: a project header is included "
                                           "with quotes, \"%2\"")
                                .arg(at(source, include.line), include.target));
        }
        if (include.target == u"BuildConfig.h") // generated settings of the build
            continue;
        const QString resolved = QStringLiteral("src/") + include.target;
        const auto to = unitOf(resolved);
        if (!from || !to || !context.exists(resolved)) {
            problems.append(QStringLiteral("%1 includes \"%2\", which is not a path under src/")
                                .arg(at(source, include.line), include.target));
            continue;
        }
        if (!permitted(*from, *to))
            problems.append(QStringLiteral("%1 includes %2: %3 (%4) may not include %5 (%6)")
                                .arg(at(source, include.line), include.target, from->name,
                                     layerName(from->layer), to->name, layerName(to->layer)));
    }
    return problems;
}

// Colours written in code: a colour made from numbers or a name written there, a channel set
// to a number (setRed(), setAlpha()…), a QRgb written as a number, or one of Qt's fixed colours
// (Qt::red, QColorConstants). (Pixel arithmetic on a palette colour, qRgba(red * a / 255, …),
// makes none.)
const QRegularExpression colourInCode(QStringLiteral(
    "\\bQColorConstants\\s*::|\\bQRgb\\s+\\w+\\s*(?:=|\\{|\\()\\s*[-+(]*\\s*(?:0[xX]|\\d)|"
    "\\bQRgb\\s*(?:>\\s*)?[({]\\s*[-+(]*\\s*(?:0[xX]|\\d)|"
    "(?:\\bQColor(?:\\s+\\w+)?\\s*[({]|\\bQColor::from\\w+\\s*\\(|\\bqRgba?(?:64)?\\s*\\(|"
    "\\.setNamedColor\\s*\\(|\\bset(?:Rgb|RgbF|Rgba|Rgba64|Hsv|HsvF|Hsl|HslF|Cmyk|CmykF|Red|RedF|"
    "Green|GreenF|Blue|BlueF|Alpha|AlphaF)\\s*\\()"
    "\\s*(?:[-+(]*\\s*\\.?\\d|(?:u8|u|U|L)?\"|(?:QStringLiteral|QLatin1String|QLatin1StringView|"
    "QString|QStringView|QAnyStringView)\\s*\\(\\s*(?:u8|u|U|L)?\")|\\bQt::(?:black|white|red|"
    "green|blue|gray|darkGray|lightGray|cyan|magenta|yellow|darkRed|darkGreen|darkBlue|darkCyan|"
    "darkMagenta|darkYellow|color0|color1)\\b"));

// Colours written in texts (style sheets, colour names): a hex colour, a colour function, or a
// named colour given to a colour property.
const QRegularExpression colourInText(QStringLiteral(
    "(?<![&\\w])#(?:[0-9a-fA-F]{3,4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})\\b|\\b(?:rgba?|hsla?|hsva?)"
    "\\s*\\(|(?:^|[\\s;{])(?:color|background|background-color|border|border-(?:top|bottom|left|"
    "right)|border(?:-(?:top|bottom|left|right))?-color|selection-color|selection-background-"
    "color|alternate-background-color|gridline-color|outline|outline-color)\\s*:[^;}]*\\b(?:"
    "black|white|red|green|blue|gray|grey|silver|maroon|purple|fuchsia|lime|olive|yellow|navy|"
    "teal|aqua|orange|pink|brown|gold|cyan|magenta|violet|indigo|beige|coral|crimson|khaki|"
    "lavender|salmon|tan|tomato|turquoise|wheat|ivory|linen|snow|azure|chocolate|orchid|plum|"
    "sienna|lightgray|lightgrey|darkgray|darkgrey|dimgray|dimgrey|lightblue|darkblue|skyblue|"
    "steelblue|royalblue|midnightblue|darkred|darkgreen|lightgreen|forestgreen|seagreen|"
    "limegreen|firebrick|goldenrod|slategray|slategrey|whitesmoke|gainsboro)\\b|^(?:black|white|"
    "red|green|blue|gray|grey|yellow|orange|purple|pink|cyan|magenta|transparent)$"));

// One problem a line at most.
QStringList colourProblems(const Source& source) {
    if (source.path == paletteFile)
        return {};
    QMap<int, QString> found; // line: the text that holds the colour, if a text does
    for (const auto& literal : source.literals) {
        if (colourInText.match(literal.text).hasMatch())
            found.insert(literal.line, literal.text.simplified().left(60));
    }
    for (int i = 0; i < source.code.size(); ++i) {
        if (!found.contains(i + 1) && colourInCode.match(source.code.at(i)).hasMatch())
            found.insert(i + 1, QString());
    }
    QStringList problems;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        problems.append(
            QStringLiteral("%1: a colour outside the palette").arg(at(source, it.key())) +
            (it.value().isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(it.value())));
    }
    return problems;
}

QList<std::pair<qsizetype, qsizetype>> memberCode(const QString& code, const QString& name);

// A `catch (...)` or an account-epoch check outside the client and the store; a listed file's one
// catch-all in its place is let through while the list is.
QStringList flowProblems(const Source& source, const Context& context) {
    const auto unit = unitOf(source.path);
    if (!unit || unit->name == u"client" || unit->name == u"state")
        return {};
    QList<std::pair<qsizetype, qsizetype>> place; // where the listed catch-all may stand
    bool placeUsed = false;
    for (const auto& listed : flowRuleListed) {
        if (context.flowRuleAllowsTheListed && listed.path == source.path)
            place = memberCode(source.code.join(u'\n'), listed.place);
    }
    qsizetype lineStart = 0; // where line i begins in the code joined by lines
    const auto inPlace = [&](qsizetype at) {
        return std::any_of(place.cbegin(), place.cend(),
                           [&](const auto& span) { return at >= span.first && at < span.second; });
    };
    static const QRegularExpression catchAll(QStringLiteral("\\bcatch\\s*\\(\\s*\\.\\.\\.\\s*\\)"));
    static const QRegularExpression epoch(QStringLiteral("\\baccountEpoch\\s*\\("));
    QStringList problems;
    for (int i = 0; i < source.code.size(); ++i) {
        const auto caught = catchAll.match(source.code.at(i));
        bool letThrough = false; // the place's one catch-all, alone on its line
        if (caught.hasMatch() && !placeUsed && inPlace(lineStart + caught.capturedStart())) {
            placeUsed = true;
            letThrough = !catchAll.match(source.code.at(i), caught.capturedEnd()).hasMatch();
        }
        lineStart += source.code.at(i).size() + 1;
        if (caught.hasMatch() && !letThrough)
            problems.append(QStringLiteral("%1: catch (...) outside the client and the store "
                                           "(settle, KeyedLoad or StoreTicket hand failures on)")
                                .arg(at(source, i + 1)));
        if (epoch.match(source.code.at(i)).hasMatch())
            problems.append(QStringLiteral("%1: an account-epoch check outside the client and the "
                                           "store (StoreTicket and KeyedLoad check the account)")
                                .arg(at(source, i + 1)));
    }
    return problems;
}

// Spacing and radii come from Metrics: outside the kit, a layout's spacing and margins, a rounded
// shape's radius and a constant named for one of them are never written as numbers (0, no gap,
// and a factor after * or / are no sizes). These numbers are fixed by one screen's layout and are
// no step of the scale; each is let through in its file only.
struct AllowedSize {
    QString path;
    double value;
    const char* reason;
};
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

struct SizeFinding {
    int line;
    double value;
    QString what;
};

// The arguments of the call whose "(" is at open, as spans of code, and the index after ")".
QList<std::pair<qsizetype, qsizetype>> argumentsAt(const QString& code, qsizetype open,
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

// Whether a name is one of a spacing or a radius: one of its words ("cardPadding",
// "gapBelowTrigger", "inset") says so ("gapless" does not).
bool namedForASize(const QString& name) {
    static const QRegularExpression word(QStringLiteral("[A-Z]?[a-z0-9]+|[A-Z]+(?![a-z])"));
    static const QStringList sizes = {"spacing", "margin", "margins", "padding", "inset",
                                      "insets",  "gap",    "gaps",    "radius",  "radii"};
    for (auto it = word.globalMatch(name); it.hasNext();) {
        if (sizes.contains(it.next().captured().toLower()))
            return true;
    }
    return false;
}

QList<SizeFinding> sizesWritten(const Source& source) {
    QList<SizeFinding> found;
    const QString code = source.code.join(u'\n');
    const auto lineAt = [&](qsizetype at) {
        return int(code.left(at).count(u'\n')) + 1;
    };
    static const QRegularExpression number(
        QStringLiteral("(?<![\\w.])(\\d+(?:\\.\\d*)?)(?![\\w.])"));
    // Where a spacing, a margin or a radius is given (the arguments, or the radius argument).
    struct Given {
        qsizetype from;
        qsizetype to;
        QString what;
    };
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
        auto spans = argumentsAt(code, call.capturedEnd() - 1, &end);
        if (spans.isEmpty())
            continue;
        const QString what = call.captured(1).startsWith(u"QMargins") ? QStringLiteral("QMargins")
                                                                      : call.captured(1);
        if (what == u"QSpacerItem")
            spans = spans.mid(0, 2);
        const QString arguments =
            code.mid(spans.first().first, spans.last().second - spans.first().first);
        given.append({spans.first().first, spans.last().second, what});
        for (auto numbers = number.globalMatch(arguments); numbers.hasNext();) {
            const auto n = numbers.next();
            const QString before = arguments.left(n.capturedStart()).trimmed();
            const double value = n.captured(1).toDouble();
            if (value == 0 || before.endsWith(u'*') || before.endsWith(u'/'))
                continue;
            found.append({lineAt(spans.first().first + n.capturedStart()), value, what});
        }
    }

    // Margins handed over as four numbers in braces, `HeaderCapsule({20, 14, 20, 14}, ...)`.
    static const QRegularExpression bracedMargins(QStringLiteral(
        "(?<!Margins)[(,]\\s*\\{\\s*(\\d+(?:\\.\\d*)?)\\s*,\\s*(\\d+(?:\\.\\d*)?)\\s*,\\s*"
        "(\\d+(?:\\.\\d*)?)\\s*,\\s*(\\d+(?:\\.\\d*)?)\\s*\\}"));
    for (auto it = bracedMargins.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        for (int side = 1; side <= 4; ++side) {
            if (const double value = match.captured(side).toDouble(); value != 0)
                found.append({lineAt(match.capturedStart(side)), value,
                              QStringLiteral("margins in braces")});
        }
    }

    // Radii: a number given whole as the radius of a rounded shape.
    static const QRegularExpression radiusCall(QStringLiteral(
        "\\b(addRoundedRect|drawRoundedRect|paintPanel|paintRoundedRect|FieldBox)\\s*\\("));
    static const QRegularExpression bareNumber(QStringLiteral("^\\s*(\\d+(?:\\.\\d*)?)\\s*$"));
    for (auto it = radiusCall.globalMatch(code); it.hasNext();) {
        const auto call = it.next();
        qsizetype end = 0;
        const auto spans = argumentsAt(code, call.capturedEnd() - 1, &end);
        const qsizetype count = spans.size();
        QList<qsizetype> radii;
        if (call.captured(1).endsWith(QStringLiteral("RoundedRect")) &&
            call.captured(1) != u"paintRoundedRect")
            radii = count == 3 || count == 4   ? QList<qsizetype>{1, 2}
                    : count == 6 || count == 7 ? QList<qsizetype>{4, 5}
                                               : QList<qsizetype>{};
        else if (call.captured(1) == u"FieldBox")
            radii = count >= 2 ? QList<qsizetype>{1} : QList<qsizetype>{};
        else
            radii = count >= 3 ? QList<qsizetype>{2} : QList<qsizetype>{};
        for (const qsizetype index : radii) {
            const auto [from, to] = spans.at(index);
            given.append({from, to, call.captured(1) + QStringLiteral(" radius")});
            const auto bare = bareNumber.match(code.mid(from, to - from));
            if (bare.hasMatch() && bare.captured(1).toDouble() != 0)
                found.append({lineAt(from), bare.captured(1).toDouble(),
                              call.captured(1) + QStringLiteral(" radius")});
        }
    }

    // Constants named for a spacing or a radius, set with "=", in braces or in parentheses.
    static const QRegularExpression constant(QStringLiteral(
        "\\b(?:constexpr|const)\\s+(?:(?:static|inline)\\s+)*(?:int|qreal|double|float|auto|"
        "unsigned|long|short|qsizetype)\\s+(\\w+)\\s*(?:=\\s*|\\{\\s*|\\(\\s*)(\\d+(?:\\.\\d*)?)"
        "\\s*[;})]"));
    for (auto it = constant.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        if (const double value = match.captured(2).toDouble();
            value != 0 && namedForASize(match.captured(1)))
            found.append({lineAt(match.capturedStart()), value, match.captured(1)});
    }

    // Constants of any other name set to a number and given as a spacing, a margin or a radius
    // (`setSpacing(sideBySide ? headerSideBySide : headerStacked)`): the constant is the size,
    // written as a number where it is set. A name after * or / is a factor, as a number is.
    QHash<QString, std::pair<qsizetype, double>> numbered; // name: where it is set, its value
    for (auto it = constant.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        if (const double value = match.captured(2).toDouble();
            value != 0 && !namedForASize(match.captured(1)))
            numbered.insert(match.captured(1), {match.capturedStart(), value});
    }
    static const QRegularExpression name(
        QStringLiteral("(?<![\\w.:>])([A-Za-z_]\\w*)(?!\\s*(?:\\w|\\(|::))"));
    QSet<QString> reported;
    for (const auto& place : given) {
        const QString arguments = code.mid(place.from, place.to - place.from);
        for (auto names = name.globalMatch(arguments); names.hasNext();) {
            const auto n = names.next();
            const QString before = arguments.left(n.capturedStart()).trimmed();
            if (!numbered.contains(n.captured(1)) || reported.contains(n.captured(1)) ||
                before.endsWith(u'*') || before.endsWith(u'/'))
                continue;
            reported.insert(n.captured(1));
            const auto [at, value] = numbered.value(n.captured(1));
            found.append({lineAt(at), value,
                          QStringLiteral("%1 (given to %2)").arg(n.captured(1), place.what)});
        }
    }

    // A radius in a style sheet.
    static const QRegularExpression styleRadius(
        QStringLiteral("\\bradius\\s*:\\s*(\\d+(?:\\.\\d*)?)"));
    for (const auto& literal : source.literals) {
        for (auto it = styleRadius.globalMatch(literal.text); it.hasNext();) {
            const auto match = it.next();
            if (const double value = match.captured(1).toDouble(); value != 0)
                found.append({literal.line, value, QStringLiteral("a style sheet's radius")});
        }
    }
    return found;
}

// Whether a file lays out and paints with the kit's sizes: the screens, the frame, the entry.
bool drawsWithTheKit(const Source& source) {
    const auto unit = unitOf(source.path);
    return unit && (unit->layer == Layer::screen || unit->layer == Layer::frame ||
                    unit->layer == Layer::app);
}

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
    if (source.path == metricsFile)
        return {};
    const QString code = source.code.join(u'\n');
    const auto lineAt = [&](qsizetype at) {
        return int(code.left(at).count(u'\n')) + 1;
    };
    static const QRegularExpression constant(QStringLiteral(
        "\\b(?:constexpr|const)\\s+(?:(?:static|inline)\\s+)*(?:int|qreal|double|float|auto|"
        "unsigned|long|short|qsizetype)\\s+(\\w+)\\s*(?:=\\s*|\\{\\s*|\\(\\s*)([^;{}()]*?)\\s*[;})"
        "]"));
    static const QRegularExpression bareToken(QStringLiteral("^(?:kestrin::)?Metrics::(\\w+)$"));
    QStringList problems;
    for (auto it = constant.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        const QString name = match.captured(1);
        const auto token = bareToken.match(match.captured(2).trimmed());
        if (tokens.contains(name)) {
            problems.append(QStringLiteral("%1: %2 is a name of Metrics: a second %2 is not kept "
                                           "(use Metrics::%2, or the step of the scale that fits)")
                                .arg(at(source, lineAt(match.capturedStart())), name));
        } else if (drawsWithTheKit(source) && token.hasMatch() && namedForASize(name)) {
            problems.append(
                QStringLiteral("%1: %2 only repeats Metrics::%3: use the token")
                    .arg(at(source, lineAt(match.capturedStart())), name, token.captured(1)));
        }
    }
    return problems;
}

// ---- Button texts ----

// Qt's buttons show their text as Qt writes it: a single "&" marks a keyboard shortcut, so a name
// from the service or a user ("Anna & Marco") becomes Alt+Space on its button. The kit's buttons
// (TextButton and its kinds, CheckBox) take their text as plain text. So outside the kit: no stock
// text button is made (QPushButton, QCheckBox, QRadioButton, QCommandLinkButton), no text is set
// through a Qt button's setText (qualified, in the members of a class that derives from a Qt
// button, or on a name declared as a button of any kind): a screen's own button derives from
// TextButton, and a kit button takes its text with setLabel().
const QStringList qtButtonClasses = {"QAbstractButton", "QPushButton", "QCheckBox",
                                     "QRadioButton",    "QToolButton", "QCommandLinkButton"};

// Files let through while a change elsewhere moves them onto the kit, each with its reason; the
// test fails on an entry whose file keeps the rule.
struct Listed {
    QString path;
    const char* reason;
};
const QList<Listed> buttonRuleListed = {};

bool listedIn(const QList<Listed>& list, const QString& path) {
    return std::any_of(list.cbegin(), list.cend(),
                       [&](const Listed& listed) { return listed.path == path; });
}

// "src/a/B.h" for "src/a/B.cpp" and the other way round.
QString siblingOf(const QString& path) {
    if (path.endsWith(u".cpp"))
        return path.chopped(4) + QStringLiteral(".h");
    if (path.endsWith(u".h"))
        return path.chopped(2) + QStringLiteral(".cpp");
    return {};
}

// Which class derives from which, as the code declares it ("class A : public B" gives A: B).
QHash<QString, QString> basesIn(const QString& code) {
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

// Qt's buttons and the classes that derive from one, through any number of steps.
QSet<QString> buttonClassesIn(const QHash<QString, QString>& bases) {
    QSet<QString> buttons(qtButtonClasses.cbegin(), qtButtonClasses.cend());
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
            if (buttons.contains(it.value()) && !buttons.contains(it.key())) {
                buttons.insert(it.key());
                grew = true;
            }
        }
    }
    return buttons;
}

// The index just after the bracket that closes the one at `open`.
qsizetype pastMatching(const QString& code, qsizetype open) {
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

qsizetype skipSpace(const QString& code, qsizetype at) {
    while (at < code.size() && code.at(at).isSpace())
        ++at;
    return at;
}

// The spans of `code` that are the member code of class `name`: its body, and the bodies of its
// members defined outside it ("Name::member(...) : base(...), field{...} { ... }").
QList<std::pair<qsizetype, qsizetype>> memberCode(const QString& code, const QString& name) {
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

QStringList buttonTextProblems(const Source& source, const Context& context) {
    const auto unit = unitOf(source.path);
    if (!unit || unit->layer == Layer::kit)
        return {};
    if (context.buttonRuleAllowsTheListed && listedIn(buttonRuleListed, source.path))
        return {};
    const QString code = source.code.join(u'\n');
    const QString both =
        code + u'\n' + (context.codeOf ? context.codeOf(siblingOf(source.path)) : QString());
    QMap<int, QString> found; // line: what is wrong there, one problem a line
    const auto note = [&](qsizetype at, const QString& what) {
        const int line = int(code.left(at).count(u'\n')) + 1;
        if (!found.contains(line))
            found.insert(line, what);
    };
    const QString takeTheKit =
        QStringLiteral("Qt takes an \"&\" in its text for a keyboard shortcut (the kit's "
                       "buttons show plain text: LiquidButton, TextLink, Toggle, CheckBox, a "
                       "TextButton of your own, each with setLabel())");

    // Stock text buttons, made or derived from.
    static const QRegularExpression stock(QStringLiteral(
        "(?:\\bnew\\s+|:\\s*(?:(?:public|protected|private)\\s+)?)(QPushButton|QCheckBox|"
        "QRadioButton|QCommandLinkButton)\\b(?!\\s*::)|\\b(QPushButton|QCheckBox|QRadioButton|"
        "QCommandLinkButton)\\s+\\w+\\s*[({]"));
    for (auto it = stock.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        const QString kind = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        note(match.capturedStart(),
             QStringLiteral("a %1 outside the kit: ").arg(kind) + takeTheKit);
    }

    const QString setText =
        QStringLiteral("a button's text set with setText outside the kit: ") + takeTheKit;
    // A Qt button's setText named outright.
    static const QRegularExpression qualified(
        QStringLiteral("\\b(?:QAbstractButton|QPushButton|QCheckBox|QRadioButton|QToolButton|"
                       "QCommandLinkButton)\\s*::\\s*setText\\s*\\("));
    for (auto it = qualified.globalMatch(code); it.hasNext();)
        note(it.next().capturedStart(), setText);

    // setText in the members of a class that derives from a Qt button itself.
    static const QRegularExpression ownSetText(
        QStringLiteral("(?:\\bthis\\s*->\\s*|(?<![\\w.>:~]))setText\\s*\\("));
    const auto bases = basesIn(both);
    for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
        if (!qtButtonClasses.contains(it.value()))
            continue;
        for (const auto& [from, to] : memberCode(code, it.key())) {
            const QString span = code.mid(from, to - from);
            for (auto calls = ownSetText.globalMatch(span); calls.hasNext();)
                note(from + calls.next().capturedStart(), setText);
        }
    }

    // setText on a name declared as a button of any kind (here or in the sibling file), or on a
    // pointer cast to one.
    QStringList kinds(context.buttonClasses.cbegin(), context.buttonClasses.cend());
    for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
        if (context.buttonClasses.contains(it.value()) || qtButtonClasses.contains(it.value()))
            kinds.append(it.key());
    }
    if (kinds.isEmpty())
        return {};
    std::sort(kinds.begin(), kinds.end());
    const QString kind = QStringLiteral("(?:") + kinds.join(u'|') + u')';
    const QRegularExpression declared(
        QStringLiteral("\\b%1\\s*\\*\\s*(?:const\\s+)?(\\w+)\\s*(?=[=;,)\\[{])|\\bauto\\s*\\*?\\s*"
                       "(\\w+)\\s*=\\s*new\\s+%1\\b|\\bQPointer\\s*<\\s*%1\\s*>\\s*(\\w+)")
            .arg(kind));
    QSet<QString> names;
    for (auto it = declared.globalMatch(both); it.hasNext();) {
        const auto match = it.next();
        for (int group = 1; group <= 3; ++group) {
            if (!match.captured(group).isEmpty())
                names.insert(match.captured(group));
        }
    }
    static const QRegularExpression onName(
        QStringLiteral("\\b(\\w+)\\s*(?:->|\\.)\\s*setText\\s*\\("));
    for (auto it = onName.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        if (names.contains(match.captured(1)))
            note(match.capturedStart(), setText);
    }
    const QRegularExpression onCast(
        QStringLiteral("\\b(?:static|dynamic|qobject)_cast\\s*<\\s*%1\\s*\\*\\s*>\\s*\\([^;]*?\\)"
                       "\\s*->\\s*setText\\s*\\(")
            .arg(kind));
    for (auto it = onCast.globalMatch(code); it.hasNext();)
        note(it.next().capturedStart(), setText);

    QStringList problems;
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        problems.append(at(source, it.key()) + QStringLiteral(": ") + it.value());
    return problems;
}

// ---- Charts ----

// A chart is made of the kit's pieces. Every chart view made outside the kit is set up with the
// kit's setUpChartView (its chart style, no frame or background, out of the Tab order), each view
// with a call of its own: a class that derives from QChartView calls it on itself in its members,
// and a view made with new, make_unique or on the stack is named in as many calls as views are
// made under its name (a view handed on without a name cannot be set up).
QStringList chartViewProblems(const Source& source, const Context& context) {
    const auto unit = unitOf(source.path);
    if (!unit || unit->layer == Layer::kit || !source.path.startsWith(u"src/"))
        return {};
    const QString code = source.code.join(u'\n');
    const QString both =
        code + u'\n' + (context.codeOf ? context.codeOf(siblingOf(source.path)) : QString());
    const auto lineOf = [&](qsizetype at) {
        return int(code.left(at).count(u'\n')) + 1;
    };
    const QString byHand =
        QStringLiteral(": a chart view set up by hand: use the kit's setUpChartView");
    QMap<int, QString> found;
    static const QRegularExpression derived(
        QStringLiteral("\\b(?:class|struct)\\s+(\\w+)\\s*(?:final\\s*)?:([^{;]*)\\{"));
    static const QRegularExpression chartViewBase(QStringLiteral("\\bQChartView\\b"));
    static const QRegularExpression onItself(QStringLiteral("\\bsetUpChartView\\s*\\(\\s*this\\b"));
    for (auto it = derived.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        if (!match.captured(2).contains(chartViewBase))
            continue;
        const auto spans = memberCode(both, match.captured(1));
        const bool setUp = std::any_of(spans.cbegin(), spans.cend(), [&](const auto& span) {
            return both.mid(span.first, span.second - span.first).contains(onItself);
        });
        if (!setUp)
            found.insert(lineOf(match.capturedStart()), byHand);
    }
    // A view made under a name: "name = new QChartView(", "name(new QChartView(" (an
    // initializer, or a call that hands it on: then no call names it), "name =
    // std::make_unique<QChartView>(", "QChartView name(".
    static const QRegularExpression made(
        QStringLiteral("(?:\\b(\\w+)\\s*[=({]\\s*)?(?:\\bnew\\s+(?:\\w+::)*QChartView\\b|"
                       "(?:\\w+::)*make_(?:unique|shared)\\s*<\\s*(?:\\w+::)*QChartView\\s*>)|"
                       "\\bQChartView\\s+(\\w+)\\s*[({;]"));
    QHash<QString, QList<int>> madeAs;
    for (auto it = made.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        madeAs[name].append(lineOf(match.capturedStart()));
    }
    for (auto it = madeAs.cbegin(); it != madeAs.cend(); ++it) {
        qsizetype calls = 0;
        if (!it.key().isEmpty()) {
            const QRegularExpression named(
                QStringLiteral("\\bsetUpChartView\\s*\\(\\s*&?\\s*(?:\\w+\\s*(?:->|\\.)\\s*)*%1\\b")
                    .arg(QRegularExpression::escape(it.key())));
            calls = both.count(named);
        }
        for (qsizetype i = calls; i < it.value().size(); ++i)
            found.insert(it.value().at(i), byHand);
    }
    QStringList problems;
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        problems.append(at(source, it.key()) + it.value());
    return problems;
}

// A value axis is the kit's chart::ValueAxis: its range, its round ticks and the one number form
// of every chart (huge values in the short exponent form). Outside the kit no value axis is made
// (new, make_unique, on the stack or as a class of its own) and no axis's ticks or number form
// are set by hand.
QStringList valueAxisProblems(const Source& source) {
    const auto unit = unitOf(source.path);
    if (!unit || unit->layer == Layer::kit || !source.path.startsWith(u"src/"))
        return {};
    const QString code = source.code.join(u'\n');
    const auto lineOf = [&](qsizetype at) {
        return int(code.left(at).count(u'\n')) + 1;
    };
    QMap<int, QString> found;
    static const QRegularExpression made(QStringLiteral(
        "\\bnew\\s+(?:\\w+::)*Q(?:Log)?ValueAxis\\b|"
        "\\bmake_(?:unique|shared)\\s*<\\s*(?:\\w+::)*Q(?:Log)?ValueAxis\\s*>|"
        "\\bQ(?:Log)?ValueAxis\\s+\\w+\\s*[({;]|"
        "\\b(?:class|struct)\\s+\\w+\\s*(?:final\\s*)?:[^{;]*\\bQ(?:Log)?ValueAxis\\b"));
    for (auto it = made.globalMatch(code); it.hasNext();)
        found.insert(lineOf(it.next().capturedStart()),
                     QStringLiteral("a value axis made outside the kit: use the kit's "
                                    "chart::ValueAxis"));
    static const QRegularExpression setUp(QStringLiteral(
        "(?:->|\\.)\\s*(?:setLabelFormat|setTickType|setTickInterval|setTickAnchor)\\s*\\("));
    for (auto it = setUp.globalMatch(code); it.hasNext();)
        found.insert(lineOf(it.next().capturedStart()),
                     QStringLiteral("a value axis's ticks or number form set by hand: use the "
                                    "kit's chart::ValueAxis::fit"));
    QStringList problems;
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        problems.append(at(source, it.key()) + QStringLiteral(": ") + it.value());
    return problems;
}

// ---- The kit's pieces ----

// A chart view is set up by the kit (setUpChartView, each view with a call of its own: see
// chartViewProblems), and a layout's widgets are dropped by the kit's clearLayout, which deletes
// them later rather than inside one of their own signals. Outside the kit, neither is written by
// hand again.
QStringList kitPieceProblems(const Source& source, const Context& context) {
    const auto unit = unitOf(source.path);
    if (!unit || unit->layer == Layer::kit || !source.path.startsWith(u"src/"))
        return {};
    const QString code = source.code.join(u'\n');
    QStringList problems;
    const auto lineOf = [&](qsizetype at) {
        return int(code.left(at).count(u'\n')) + 1;
    };
    problems += chartViewProblems(source, context); // each view set up by the kit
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
                at(source, lineOf(match.capturedStart())) +
                QStringLiteral(": a layout emptied of its widgets by hand: use the kit's "
                               "clearLayout"));
    }
    return problems;
}

// The account and user a flow works for are noted by KeyedLoad (its runs) or by
// StoreTicket(store).forShownUser(), never by hand; and a keyed load's bare ticket (renew(),
// ticket(), for progress) is never paired with an account ticket of its own: begin() and run()
// give a KeyedRun whose wanted() checks both. Outside the client and the store; a header and its
// .cpp are read together.
QStringList keyedLoadProblems(const Source& source, const Context& context) {
    const auto unit = unitOf(source.path);
    if (!unit || unit->name == u"client" || unit->name == u"state")
        return {};
    static const QRegularExpression user(QStringLiteral("\\bforUser\\s*\\("));
    static const QRegularExpression bare(
        QStringLiteral("\\bLoadTicket\\b|(?:\\.|->)\\s*(?:renew|ticket)\\s*\\(\\s*\\)"));
    static const QRegularExpression account(QStringLiteral("\\bStoreTicket\\b"));
    QStringList problems;
    int accountLine = 0;
    for (int i = 0; i < source.code.size(); ++i) {
        if (user.match(source.code.at(i)).hasMatch())
            problems.append(QStringLiteral("%1: the account's user noted by hand (KeyedLoad's runs "
                                           "note it, StoreTicket(store).forShownUser() a flow's)")
                                .arg(at(source, i + 1)));
        if (!accountLine && account.match(source.code.at(i)).hasMatch())
            accountLine = i + 1;
    }
    const QString sibling = context.codeOf ? context.codeOf(siblingOf(source.path)) : QString();
    if (accountLine &&
        (bare.match(source.code.join(u'\n')).hasMatch() || bare.match(sibling).hasMatch()))
        problems.append(QStringLiteral("%1: a keyed load's ticket checked with an account "
                                       "ticket of its own (begin() and run() give a KeyedRun, "
                                       "whose wanted() checks both)")
                            .arg(at(source, accountLine)));
    return problems;
}

// A layout emptied by hand in any form: a loop that takes or reads a layout's items (takeAt at
// any index, itemAt, `while (layout->count())`) and deletes their widgets, at once or later.
// The kit's clearLayout is the one way. A loop that deletes only the items (its widgets are
// placed again) empties nothing. The innermost such loop is named, once; a `takeAt(0)` loop that
// kitPieceProblems names already is left to it.
QStringList layoutClearingProblems(const Source& source, const Context& context) {
    const auto unit = unitOf(source.path);
    if (!unit || unit->layer == Layer::kit || !source.path.startsWith(u"src/"))
        return {};
    const QString code = source.code.join(u'\n');
    const auto lineOf = [&](qsizetype at) {
        return int(code.left(at).count(u'\n')) + 1;
    };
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
        qsizetype end = code.size();
        if (match.captured().startsWith(u"do")) {
            end = pastMatching(code, match.capturedEnd() - 1);
        } else {
            const qsizetype body = skipSpace(code, pastMatching(code, match.capturedEnd() - 1));
            if (body < code.size() && code.at(body) == u'{') {
                end = pastMatching(code, body);
            } else { // one statement, to its semicolon
                int depth = 0;
                for (end = body; end < code.size(); ++end) {
                    const QChar c = code.at(end);
                    if (c == u'(' || c == u'[' || c == u'{')
                        ++depth;
                    else if (c == u')' || c == u']' || c == u'}')
                        --depth;
                    else if (c == u';' && depth <= 0)
                        break;
                }
            }
        }
        const QString text = code.mid(match.capturedStart(), end - match.capturedStart());
        if (items.match(text).hasMatch() && deletesWidgets(text))
            emptying.append({match.capturedStart(), end});
    }
    QSet<int> older; // the lines kitPieceProblems names for a layout emptied by hand
    static const QRegularExpression olderLine(QStringLiteral(":(\\d+): a layout emptied"));
    for (const QString& problem : kitPieceProblems(source, context)) {
        if (const auto match = olderLine.match(problem); match.hasMatch())
            older.insert(match.captured(1).toInt());
    }
    QStringList problems;
    for (const auto& [from, to] : emptying) {
        const bool holdsAnother =
            std::any_of(emptying.cbegin(), emptying.cend(), [&](const auto& other) {
                return other != std::pair{from, to} && other.first >= from && other.second <= to;
            });
        const int first = lineOf(from);
        const int last = lineOf(to);
        const bool named = std::any_of(older.cbegin(), older.cend(),
                                       [&](int line) { return line >= first && line <= last; });
        if (!holdsAnother && !named)
            problems.append(at(source, first) +
                            QStringLiteral(": a layout emptied of its widgets by hand: use the "
                                           "kit's clearLayout"));
    }
    return problems;
}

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

// The index of the ternary's '?' that the literal whose quotes open at `quote` is a branch of, if
// it is one: "open ? QStringLiteral("a") : u"b"_s".
std::optional<qsizetype> ternaryOf(const QString& code, qsizetype quote) {
    static const QStringList wrappers = {"QStringLiteral", "QLatin1String", "QLatin1StringView",
                                         "QString",        "QStringView",   "fromUtf8",
                                         "fromLatin1"};
    qsizetype before = quote;
    while (before > 0 && identifierCharacter(code.at(before - 1))) // u"…", u8"…"
        --before;
    const auto back = [&](qsizetype at) {
        while (at > 0 && code.at(at - 1).isSpace())
            --at;
        return at;
    };
    before = back(before);
    bool wrapped = false;
    if (before > 0 && code.at(before - 1) == u'(') {
        qsizetype name = back(before - 1);
        const qsizetype end = name;
        while (name > 0 && identifierCharacter(code.at(name - 1)))
            --name;
        if (wrappers.contains(code.mid(name, end - name))) {
            wrapped = true;
            before = back(name);
            if (before > 1 && code.mid(before - 2, 2) == u"::") { // QString::fromUtf8(…)
                before = back(before - 2);
                while (before > 0 && identifierCharacter(code.at(before - 1)))
                    --before;
                before = back(before);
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

// The index of the bracket that opens the one that closes at `close`.
qsizetype openingOf(const QString& code, qsizetype close) {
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
qsizetype statementStart(const QString& code, qsizetype at) {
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

// The `if` whose branch (or whose else) holds the statement at `at`, braced or not: where its
// statement begins and its condition.
std::optional<std::pair<qsizetype, QString>> branchOf(const QString& code, qsizetype at) {
    static const QRegularExpression opening(QStringLiteral("^(?:else\\s+)?if\\s*\\("));
    static const QRegularExpression elseAlone(QStringLiteral("^else\\b(?!\\s+if\\b)"));
    static const QRegularExpression endsInElse(QStringLiteral("\\belse$"));
    const auto back = [&](qsizetype from) {
        while (from > 0 && code.at(from - 1).isSpace())
            --from;
        return from;
    };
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
        const qsizetype end = back(keyword);
        if (end == 0)
            return std::nullopt;
        if (code.at(end - 1) == u'}')
            return blockOf(openingOf(code, end - 1));
        return condition(statementStart(code, end - 1));
    };
    blockOf = [&](qsizetype brace) -> std::optional<std::pair<qsizetype, QString>> {
        const qsizetype before = back(brace);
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
    const auto unit = unitOf(source.path);
    if (!unit || unit->layer == Layer::kit || !source.path.startsWith(u"src/"))
        return {};
    const QString code = source.code.join(u'\n');
    const auto lineOf = [&](qsizetype at) {
        return int(code.left(at).count(u'\n')) + 1;
    };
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
            found.insert(lineOf(*mark), chosen);
            continue;
        }
        // Or set in a branch of an if (or its else) that asks it.
        if (const auto branch = branchOf(code, starts.at(i));
            branch && asksWhetherOpen(branch->second))
            found.insert(lineOf(branch->first), chosen);
    }
    static const QRegularExpression accessibleState(
        QStringLiteral("(?:\\.|->)\\s*(?:expanded|collapsed|expandable)\\s*=(?!=)|"
                       "\\bmarkExpandable\\s*\\("));
    for (auto it = accessibleState.globalMatch(code); it.hasNext();)
        found.insert(lineOf(it.next().capturedStart()),
                     QStringLiteral("an expanded or collapsed state set by hand: a disclosure "
                                    "made by hand, use the kit's Disclosure"));
    QStringList problems;
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        problems.append(at(source, it.key()) + QStringLiteral(": ") + it.value());
    return problems;
}

// ---- The focus ring ----

// The index of the bracket that opens the block holding `at`, or -1 at the file's level.
qsizetype blockOpening(const QString& code, qsizetype at) {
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
qsizetype statementEnd(const QString& code, qsizetype at) {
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

// ---- The wheel ----

// A wheel over a value control scrolls the page (design/PageWheel.h): outside the kit, a stock
// value control that Qt turns on the wheel (a slider, a spin box, a combo box, a date or time
// edit) is made or derived only in a file that hands it to the kit's leaveWheelToPage.
QStringList wheelProblems(const Source& source, const Context& context) {
    const auto unit = unitOf(source.path);
    if (!unit || unit->layer == Layer::kit || !source.path.startsWith(u"src/"))
        return {};
    const QString code = source.code.join(u'\n');
    static const QRegularExpression made(
        QStringLiteral(
            "(?:\\bnew\\s+|:\\s*(?:(?:public|protected|private)\\s+)?|[,(]\\s*|^\\s*)"
            "(QSlider|QDial|QAbstractSlider|QSpinBox|QDoubleSpinBox|QAbstractSpinBox|QComboBox|"
            "QFontComboBox|QDateEdit|QTimeEdit|QDateTimeEdit)\\s*(?:[({]|\\w+\\s*[({;])"),
        QRegularExpression::MultilineOption);
    const auto control = made.match(code);
    if (!control.hasMatch())
        return {};
    const QString both =
        code + u'\n' + (context.codeOf ? context.codeOf(siblingOf(source.path)) : QString());
    if (both.contains(QStringLiteral("leaveWheelToPage(")))
        return {};
    return {at(source, int(code.left(control.capturedStart()).count(u'\n')) + 1) +
            QStringLiteral(": a %1 that turns on the wheel: hand it to the kit's "
                           "leaveWheelToPage, or use the kit's picker")
                .arg(control.captured(1))};
}

// ---- The keyboard's focus ----

// The kit holds the one Tab-stop rule (takesTabFocus, takesTabFocusNow), the one ordering
// (orderFocus, orderFocusAs) and the one way to retire a part that hands the focus on
// (retireWidget, clearLayout, replaceContent). Outside it no screen asks a focus policy, calls
// setTabOrder, has an orderFocus of its own or takes a widget out by hand (setParent(nullptr),
// deleteLater).
QStringList focusHandlingProblems(const Source& source) {
    const auto unit = unitOf(source.path);
    if (!unit || unit->layer == Layer::kit || widgetFree.contains(unit->layer) ||
        !source.path.startsWith(u"src/"))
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
    QStringList problems;
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        problems.append(at(source, it.key()) + QStringLiteral(": ") + it.value());
    return problems;
}

// ---- The kit's button styles ----

// A LiquidButton says how it looks by name (LiquidButton::Prominent, LiquidButton::Compact): a
// call outside the kit that hands it a bare true or false, the constructor or destructive, over
// one line or several, is the former boolean form.
QStringList buttonStyleProblems(const Source& source) {
    const auto unit = unitOf(source.path);
    if (unit && unit->layer == Layer::kit)
        return {};
    const QString code = source.code.join(u'\n');
    static const QRegularExpression call(
        QStringLiteral("\\b(?:make_(?:unique|shared)\\s*<\\s*(?:kestrin::)?LiquidButton\\s*>|"
                       "LiquidButton(?:\\s*::\\s*destructive|\\s+\\w+)?)\\s*(?=[({])"));
    static const QRegularExpression base(
        QStringLiteral("\\b(?:public|protected|private|class|struct)\\s*$"));
    QStringList problems;
    for (auto it = call.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        if (base.match(code.left(match.capturedStart())).hasMatch())
            continue;
        qsizetype end = 0;
        const auto spans = argumentsAt(code, match.capturedEnd(), &end);
        for (qsizetype i = 1; i < spans.size(); ++i) {
            const QString argument =
                code.mid(spans[i].first, spans[i].second - spans[i].first).trimmed();
            if (argument == u"true" || argument == u"false") {
                problems.append(at(source, int(code.left(match.capturedStart()).count(u'\n')) + 1) +
                                QStringLiteral(": a LiquidButton given a bare %1: name its style "
                                               "(LiquidButton::Prominent, LiquidButton::Compact)")
                                    .arg(argument));
                break;
            }
        }
    }
    return problems;
}

QStringList problemsOf(const Source& source, const Context& context) {
    return includeProblems(source, context) + colourProblems(source) +
           flowProblems(source, context) + sizeProblems(source) +
           tokenCopyProblems(source, context.metricsTokens) + buttonTextProblems(source, context) +
           kitPieceProblems(source, context) + disclosureProblems(source) +
           keyedLoadProblems(source, context) + focusPenProblems(source) +
           wheelProblems(source, context) + layoutClearingProblems(source, context) +
           valueAxisProblems(source) + focusHandlingProblems(source) + buttonStyleProblems(source);
}

// ---- The tree ----

QSet<QString> widgetHeaders() {
    QSet<QString> names;
    QSet<QString> others; // a name that a module of its own has too stays allowed
    const QDir headers(QLibraryInfo::path(QLibraryInfo::HeadersPath));
    for (const QString& module : headers.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const bool widgets = module == u"QtWidgets" || module == u"QtCharts" ||
                             module == u"QtSvgWidgets" || module == u"QtPrintSupport" ||
                             module == u"QtOpenGLWidgets" || module == u"QtQuickWidgets";
        for (const QString& file : QDir(headers.filePath(module)).entryList(QDir::Files))
            (widgets ? names : others).insert(file);
    }
    return names - others;
}

QList<Source> sources();

const Context& treeContext() {
    static const Context context = [] {
        Context made;
        for (const QString& folder :
             QDir(root() + QStringLiteral("/src")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            made.projectFolders.insert(folder);
        made.widgetHeaders = widgetHeaders();
        made.exists = [](const QString& path) {
            return QFile::exists(root() + u'/' + path);
        };
        made.flowRuleAllowsTheListed = flowRuleAllowsTheListed;
        QString everything;
        QHash<QString, QString> code;
        for (const auto& source : sources()) {
            code.insert(source.path, source.code.join(u'\n'));
            everything += code.value(source.path) + u'\n';
        }
        made.buttonClasses = buttonClassesIn(basesIn(everything));
        made.metricsTokens = tokensIn(code.value(metricsFile));
        made.codeOf = [code](const QString& path) {
            return code.value(path);
        };
        return made;
    }();
    return context;
}

QList<Source> sources() {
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

// The unit graph as the code has it: which folders include which.
QHash<QString, QSet<QString>> graphOf(const QList<Source>& files) {
    QHash<QString, QSet<QString>> graph;
    for (const auto& source : files) {
        const auto from = unitOf(source.path);
        for (const auto& include : source.includes) {
            if (!projectInclude(include, treeContext()))
                continue;
            const auto to = unitOf(QStringLiteral("src/") + include.target);
            if (from && to && from->name != to->name)
                graph[from->name].insert(to->name);
        }
    }
    return graph;
}

// A cycle through the graph as "a -> b -> a", or nothing.
QString cycleIn(const QHash<QString, QSet<QString>>& graph) {
    QHash<QString, int> state; // 1 on the path, 2 done
    QStringList path;
    std::function<QString(const QString&)> visit = [&](const QString& node) -> QString {
        state[node] = 1;
        path.append(node);
        QStringList next(graph.value(node).cbegin(), graph.value(node).cend());
        next.sort();
        for (const auto& to : next) {
            if (state.value(to) == 1)
                return (path.mid(path.indexOf(to)) << to).join(QStringLiteral(" -> "));
            if (state.value(to) == 0) {
                if (auto cycle = visit(to); !cycle.isEmpty())
                    return cycle;
            }
        }
        path.removeLast();
        state[node] = 2;
        return {};
    };
    QStringList nodes = graph.keys();
    nodes.sort();
    for (const auto& node : nodes) {
        if (state.value(node) == 0) {
            if (auto cycle = visit(node); !cycle.isEmpty())
                return cycle;
        }
    }
    return {};
}

void failWith(const QString& heading, const QStringList& problems) {
    if (!problems.isEmpty())
        QFAIL(qPrintable(heading + u'\n' + problems.join(u'\n')));
}

} // namespace

class IncludeDirectionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rules themselves, on examples a reader can check against the architecture.
    void rules_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("allowedInclude");
        const auto row = [](const char* name, const char* from, const char* to, bool ok) {
            QTest::newRow(name) << QString::fromLatin1(from) << QString::fromLatin1(to) << ok;
        };
        row("frame hosts screens", "src/shell/A.cpp", "src/account/AccountView.h", true);
        row("screen uses the kit", "src/account/A.cpp", "src/design/Field.h", true);
        row("screen reads the store", "src/account/A.cpp", "src/state/AppStore.h", true);
        row("screen uses its controller", "src/calendar/A.cpp", "src/calendar/controller/C.h",
            true);
        row("screen into the frame", "src/account/A.cpp", "src/shell/RootView.h", false);
        row("kit into a screen", "src/design/A.cpp", "src/account/AccountView.h", false);
        row("kit into the frame", "src/design/chart/A.cpp", "src/shell/RootView.h", false);
        row("kit reads the language", "src/design/A.cpp", "src/state/AppLanguage.h", true);
        row("state into the kit", "src/state/A.cpp", "src/design/Field.h", false);
        row("state reads a model", "src/state/A.cpp", "src/calendar/model/PersonalEvent.h", true);
        row("client into the state", "src/client/A.cpp", "src/state/AppStore.h", false);
        row("client into a model", "src/client/A.cpp", "src/calendar/model/PersonalEvent.h", false);
        row("model into another model", "src/athlete/model/A.cpp", "src/calendar/model/B.h", true);
        row("model into the store", "src/athlete/model/A.cpp", "src/state/AppStore.h", false);
        row("controller into the kit", "src/team/controller/A.cpp", "src/design/Glass.h", false);
        row("listed feature use", "src/athlete/A.cpp", "src/training/GroupedTrainingCard.h", true);
        row("its reverse", "src/training/A.cpp", "src/athlete/AthleteHome.h", false);
        row("unlisted feature use", "src/federation/A.cpp", "src/team/TeamDashboard.h", false);
    }
    void rules() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, allowedInclude);
        QCOMPARE(permitted(*unitOf(from), *unitOf(to)), allowedInclude);
    }

    // The checks on small files: each wrong line is found, and the right ones pass.
    void checksFindEachKind_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found"); // a part of the one problem expected; empty: none
        const auto row = [](const char* name, const char* path, const char* text,
                            const char* found) {
            QTest::newRow(name) << QString::fromLatin1(path) << QString::fromUtf8(text)
                                << QString::fromUtf8(found);
        };
        // Includes.
        row("quoted include up", "src/client/A.cpp", "#include \"state/AppStore.h\"\n",
            "client (client) may not include state (state)");
        row("quoted include down", "src/state/A.cpp", "#include \"client/API.h\"\n", "");
        row("include of no project path", "src/state/A.cpp", "#include \"nowhere/Thing.h\"\n",
            "not a path under src/");
        row("angle-bracket project include", "src/state/A.cpp", "#  include <client/API.h>\n",
            "is included with quotes");
        row("system and Qt headers", "src/client/A.cpp",
            "#include <vector>\n#include <QtCore/QString>\n#include <QJsonObject>\n", "");
        row("widgets module in the store", "src/state/A.cpp", "#include <QtWidgets/QWidget>\n",
            "state (state) uses no widgets");
        row("widgets module whole", "src/platform/A.cpp", "#include <QtWidgets>\n",
            "uses no widgets");
        row("widget class header in a controller", "src/team/controller/A.h",
            "#include <QComboBox>\n", "team/controller (controller) uses no widgets");
        row("widget header by file name in the client", "src/client/A.cpp", "#include <qlabel.h>\n",
            "uses no widgets");
        row("chart header in a model", "src/insights/model/A.cpp", "#include <QChartView>\n",
            "uses no widgets");
        row("widgets in a screen", "src/team/A.cpp", "#include <QComboBox>\n", "");
        row("QtGui in the store", "src/state/A.cpp", "#include <QGuiApplication>\n", "");
        // Colours.
        row("QColor from numbers", "src/team/A.cpp", "auto c = QColor(12, 34, 56);\n",
            "a colour outside the palette");
        row("QColor braced", "src/team/A.cpp", "const QColor c{0x20, 0x30, 0x40};\n",
            "a colour outside the palette");
        row("QColor::fromRgb", "src/design/A.cpp", "auto c = QColor::fromRgb(1, 2, 3);\n",
            "a colour outside the palette");
        row("qRgb", "src/insights/A.cpp", "const QRgb c = qRgb(1, 2, 3);\n",
            "a colour outside the palette");
        row("qRgba", "src/insights/A.cpp", "image.fill(qRgba(0, 0, 0, 0));\n",
            "a colour outside the palette");
        row("setRgb", "src/insights/A.cpp", "color.setRgb(10, 20, 30);\n",
            "a colour outside the palette");
        row("pixel arithmetic on a palette colour", "src/design/A.cpp",
            "to[x] = qRgba(red * a / 255, green * a / 255, blue * a / 255, a);\n", "");
        row("a Qt colour", "src/shell/A.cpp", "painter.setPen(Qt::red);\n",
            "a colour outside the palette");
        row("QColor from a name", "src/team/A.cpp", "QColor c(\"red\");\n",
            "a colour outside the palette");
        row("QColor from a wrapped name", "src/team/A.cpp",
            "QColor c(QStringLiteral(\"#336699\"));\n", "a colour outside the palette");
        row("hex in a style sheet", "src/team/A.cpp",
            "w->setStyleSheet(\"QLabel { background: #a1b2c3; }\");\n", "background: #a1b2c3");
        row("named colour in a style sheet", "src/team/A.cpp",
            "w->setStyleSheet(QStringLiteral(\"QFrame{border: 1px solid gray}\"));\n",
            "a colour outside the palette");
        row("rgba() in a raw style sheet", "src/team/A.cpp",
            "w->setStyleSheet(R\"css(\nQFrame { color: rgba(0, 0, 0, 40%); }\n)css\");\n",
            "a colour outside the palette");
        row("a colour name given whole", "src/team/A.cpp", "setColor(u\"white\"_s);\n",
            "a colour outside the palette");
        row("the palette itself", "src/design/Palette.h",
            "inline const QColor ink = QColor(12, 34, 56);\n", "");
        row("a colour in a comment", "src/team/A.cpp",
            "// not QColor(1, 2, 3) nor \"#fff\"\n/* Qt::red\n qRgb(1, 2, 3) */\nint a = 1;\n", "");
        row("texts that are no colours", "src/team/A.cpp",
            "label(\"Race #12 · Red team\");\nlabel(\"border: 1px solid\");\n"
            "text(\"&#123; entity\");\nint n = 60'000;\nchar c = '\"';\n",
            "");
        row("a palette colour", "src/team/A.cpp", "painter.setPen(palette::ink);\n", "");
        row("Qt's colour constants", "src/team/A.cpp",
            "painter.setPen(QColorConstants::Svg::navy);\n", "a colour outside the palette");
        row("a channel set to a number", "src/design/A.cpp", "shade.setAlpha(120);\n",
            "a colour outside the palette");
        row("a channel set to a fraction", "src/team/A.cpp", "ink.setRedF(0.4);\n",
            "a colour outside the palette");
        row("a QRgb written as a number", "src/insights/A.cpp", "const QRgb shade = 0xff336699;\n",
            "a colour outside the palette");
        row("a QRgb cast from a number", "src/insights/A.cpp",
            "fill(static_cast<QRgb>(4278190080u));\n", "a colour outside the palette");
        row("channels and pixels from variables", "src/design/A.cpp",
            "shade.setAlpha(alpha);\nconst QRgb pixel = from[x];\n"
            "auto* to = reinterpret_cast<QRgb*>(line);\nstd::memset(line, 0, sizeof(QRgb) * n);\n",
            "");
        // Keyed loads.
        row("the account's user noted by hand", "src/calendar/controller/A.cpp",
            "StoreTicket account(store);\nif (store->workspace())\n"
            "    account.forUser(store->workspace()->userId);\n",
            "src/calendar/controller/A.cpp:3: the account's user noted by hand");
        row("a keyed load's ticket with an account of its own", "src/insights/controller/A.cpp",
            "load(pages.renew());\nconst StoreTicket ticket(store);\n"
            "if (run.current() && ticket.current())\n",
            "src/insights/controller/A.cpp:2: a keyed load's ticket checked with an account");
        row("a run's ticket kept beside an account", "src/team/controller/A.cpp",
            "struct Run {\n    std::optional<StoreTicket> account;\n    LoadTicket ticket;\n};\n",
            "a keyed load's ticket checked with an account");
        row("a keyed run and a flow of its own", "src/calendar/controller/A.cpp",
            "const KeyedRun run = loads.begin(store);\nif (!run.wanted())\n"
            "const StoreTicket account = StoreTicket(self->owner).forShownUser();\n",
            "");
        row("progress under a keyed load's ticket", "src/federation/controller/A.cpp",
            "const LoadTicket run = resultsLoad.ticket();\nif (!run.current())\n", "");
        row("the store's own tickets", "src/state/A.cpp",
            "StoreTicket(this).forUser(userId);\nconst LoadTicket run = load.renew();\n", "");
        // Failures and the account epoch.
        row("catch-all in a screen", "src/team/A.cpp", "try { f(); } catch ( ... ) { }\n",
            "catch (...) outside the client and the store");
        row("catch-all in a controller", "src/team/controller/A.cpp", "} catch (...) {\n",
            "catch (...) outside the client and the store");
        row("epoch check in a controller", "src/calendar/controller/A.cpp",
            "if (store->accountEpoch() != epoch)\n", "account-epoch check");
        row("catch-all in the store", "src/state/A.cpp", "} catch (...) {\n", "");
        row("epoch in the client", "src/client/A.cpp", "return accountEpoch();\n", "");
        row("a typed catch in a screen", "src/team/A.cpp", "} catch (const APIError& error) {\n",
            "");
        row("catch-all in a comment", "src/team/A.cpp", "// no catch (...) here\n", "");
        // Spacing and radii.
        row("literal spacing", "src/team/A.cpp", "layout->setSpacing(12);\n",
            "setSpacing written as 12");
        row("literal margins over two lines", "src/shell/A.cpp",
            "column->setContentsMargins(0,\n    Metrics::rowSpacing, 0, 8);\n",
            "setContentsMargins written as 8");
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
        row("braced margins to a spacing call, said once", "src/shell/A.cpp",
            "row->setContentsMargins({0, 14, 0, 14});\n", "setContentsMargins written as 14");
        row("literal spacing added", "src/team/A.cpp", "line->addSpacing(4);\n",
            "addSpacing written as 4");
        row("literal spacer item", "src/team/A.cpp",
            "row->addSpacerItem(new QSpacerItem(12, 0, QSizePolicy::Fixed));\n",
            "QSpacerItem written as 12");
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
        row("a spacing constant named for its place", "src/insights/A.cpp",
            "constexpr int headerSideBySide = 16;\nvoid A::arrange(bool sideBySide) {\n"
            "    header->setSpacing(sideBySide ? headerSideBySide : Metrics::tileSpacing);\n}\n",
            "A.cpp:1: headerSideBySide (given to setSpacing) written as 16");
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
        row("constants that are no sizes", "src/insights/A.cpp",
            "constexpr int columns = 3;\nconstexpr int pickerWidth = 230;\n"
            "constexpr int headerStacked = Metrics::tileSpacing;\n"
            "grid->setSpacing(Metrics::rowSpacing * "
            "columns);\npicker->setFixedWidth(pickerWidth);\n"
            "header->setSpacing(headerStacked);\nrow->setContentsMargins(item.indent, 0, 0, 0);\n"
            "path.addRoundedRect(r, style::corner, style::corner);\n",
            "");
        // Button texts.
        row("stock check box in a screen", "src/team/A.cpp",
            "auto* box = new QCheckBox(athlete.name, row);\n", "a QCheckBox outside the kit");
        row("stock button object", "src/shell/A.cpp", "QPushButton ok(\"OK\");\n",
            "a QPushButton outside the kit");
        row("derived from a stock button", "src/team/A.h", "class A : public QRadioButton {\n};\n",
            "a QRadioButton outside the kit");
        row("Qt's setText named", "src/team/A.cpp", "button->QAbstractButton::setText(name);\n",
            "setText outside the kit");
        row("setText in a hand-made button", "src/team/A.cpp",
            "class A : public QAbstractButton {\npublic:\n    A(const QString& n, QWidget* p) : "
            "QAbstractButton(p) { setText(n); }\n};\n",
            "setText outside the kit");
        row("setText in a member defined outside", "src/team/A.cpp",
            "class A : public QToolButton {\n    void rename(const QString& n);\n};\n"
            "A::A(QWidget* p) : QToolButton(p), names{1, 2} {\n    update();\n}\n"
            "void A::rename(const QString& n) {\n    this->setText(n);\n}\n",
            "src/team/A.cpp:8: a button's text set with setText");
        row("setText on a declared button", "src/team/A.cpp",
            "QAbstractButton* toggle = make();\nlabel->setText(n);\ntoggle->setText(name);\n",
            "src/team/A.cpp:3: a button's text set with setText");
        row("setText on a kit button", "src/team/A.cpp",
            "auto* toggle = new Toggle(name, this);\ntoggle->setText(other);\n",
            "setText outside the kit");
        row("setText on a cast button", "src/team/A.cpp",
            "static_cast<QCheckBox*>(boxes.at(i))->setText(name);\n", "setText outside the kit");
        row("the kit's buttons and labels", "src/team/A.cpp",
            "auto* name = new TextLink(n, this);\nname->setLabel(n);\nlabel->setText(n);\n"
            "class B : public TextButton {\n    B() { setText(n); }\n};\n"
            "auto* box = new CheckBox(n, this);\nconnect(box, &QCheckBox::toggled, f);\n"
            "class C : public QAbstractButton {\n};\nclass L : public QLabel {\n"
            "    L() { setText(n); }\n};\nQCheckBox* find(QWidget* w);\n",
            "");
        row("stock buttons in the kit", "src/design/A.cpp",
            "class CheckBox : public QCheckBox {\n};\nauto* b = new QPushButton(n);\n"
            "b->setText(n);\n",
            "");
        // The kit's pieces.
        row("a chart view set up by hand", "src/insights/A.cpp",
            "class A : public QChartView {\n};\n", "a chart view set up by hand");
        row("a chart view the kit sets up", "src/insights/A.cpp",
            "auto* view = new QChartView(chart, this);\nsetUpChartView(view, name);\n", "");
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
        row("the kit's pieces in the kit", "src/design/A.cpp",
            "class A : public QChartView {\n};\nwhile (auto* i = l->takeAt(0))\n    delete i;\n",
            "");
        // Charts: each chart view set up by the kit, no value axis but the kit's.
        row("a second chart view in a file that sets one up", "src/insights/A.cpp",
            "auto* first = new QChartView(a, this);\nsetUpChartView(first);\n"
            "auto* second = new QChartView(b, this);\n",
            "src/insights/A.cpp:3: a chart view set up by hand");
        row("a second chart view class in the file", "src/athlete/A.cpp",
            "class A : public QChartView {\n    A() : QChartView(new QChart) { "
            "setUpChartView(this); "
            "}\n};\nclass B final : public QObject, public QChartView {\n"
            "    B() : QChartView(new QChart) { setUpChartView(other); }\n};\n",
            "src/athlete/A.cpp:4: a chart view set up by hand");
        row("one name made twice, set up once", "src/federation/A.cpp",
            "view = new QChartView(a);\nsetUpChartView(view);\nview = new QChartView(b);\n",
            "src/federation/A.cpp:3: a chart view set up by hand");
        row("a chart view handed on unnamed", "src/team/A.cpp",
            "layout->addWidget(new QChartView(chart));\n", "a chart view set up by hand");
        row("every chart view set up", "src/insights/A.cpp",
            "class A : public QChartView {\n    A(QWidget* p);\n};\n"
            "A::A(QWidget* p) : QChartView(new QChart, p), view(new QChartView(this)) {\n"
            "    setUpChartView(this, ChartPointer::tracked);\n    setUpChartView(view);\n}\n"
            "QChartView plain(chart);\nsetUpChartView(&plain);\n"
            "auto owned = std::make_unique<QChartView>(chart);\nsetUpChartView(owned.get());\n"
            "QChartView::resizeEvent(event);\n",
            "");
        row("a value axis made in a screen", "src/athlete/A.cpp",
            "A::A() : hours(new QValueAxis(this)) {}\n", "a value axis made outside the kit");
        row("a value axis class of a screen", "src/insights/A.h",
            "class Speeds : public QLogValueAxis {\n};\n", "a value axis made outside the kit");
        row("a value axis owned elsewhere", "src/federation/A.cpp",
            "auto axis = std::make_unique<QValueAxis>();\n", "a value axis made outside the kit");
        row("a value axis on the stack", "src/team/A.cpp", "QValueAxis axis;\n",
            "a value axis made outside the kit");
        row("a number form set by hand", "src/insights/A.cpp",
            "static_cast<QValueAxis*>(axes.first())->setLabelFormat(QStringLiteral(\"%.0f\"));\n",
            "src/insights/A.cpp:1: a value axis's ticks or number form set by hand");
        row("the kit's value axis in a screen", "src/athlete/A.cpp",
            "class QValueAxis;\nauto* hours = new chart::ValueAxis(this);\n"
            "hours->fit(0, top, 4, chart::ValueAxis::Reach::values);\nhours->setRange(0, top);\n"
            "hours->setGridLinePen(grid);\nQValueAxis* axis = hours;\n"
            "auto* days = new QCategoryAxis(this);\ndays->setStartValue(0);\n",
            "");
        row("value axes in the kit", "src/design/chart/A.cpp",
            "auto* axis = new QValueAxis(this);\naxis->setTickInterval(step);\n"
            "class ValueAxis : public QValueAxis {\n};\n",
            "");
        // Disclosures.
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
        // The kit's button styles.
        row("a LiquidButton given booleans over two lines", "src/team/A.cpp",
            "auto* save = new LiquidButton(L(\"Save\"),\n    true, false, this);\n",
            "src/team/A.cpp:1: a LiquidButton given a bare true");
        row("a destructive button made compact with a boolean", "src/account/A.cpp",
            "forget = LiquidButton::destructive(L(\"Forget\"), content, true);\n",
            "a LiquidButton given a bare true");
        row("a LiquidButton of a screen's own given booleans", "src/team/A.cpp",
            "Refresh::Refresh(QWidget* parent)\n    : LiquidButton(QString(), false, false, "
            "parent) {}\n",
            "src/team/A.cpp:2: a LiquidButton given a bare false");
        row("named styles, and booleans elsewhere", "src/team/A.cpp",
            "auto* b = new LiquidButton(text, LiquidButton::Prominent | LiquidButton::Compact, "
            "this);\nb->setEnabled(false);\nauto* d = LiquidButton::destructive(text, "
            "LiquidButton::Compact, this);\nclass R : public LiquidButton {\n    bool a = "
            "true;\n};\n"
            "auto* e = find<LiquidButton>(view, true);\n",
            "");
        // The wheel.
        row("a slider that turns on the wheel", "src/insights/A.cpp",
            "slider = new QSlider(Qt::Horizontal, this);\n",
            "src/insights/A.cpp:1: a QSlider that turns on the wheel");
        row("a spin box of a screen's own", "src/team/A.h", "class A : public QSpinBox {\n};\n",
            "a QSpinBox that turns on the wheel");
        row("a combo box on the stack", "src/shell/A.cpp", "QComboBox box(this);\n",
            "a QComboBox that turns on the wheel");
        row("value controls left to the page, and a scroll bar", "src/insights/A.cpp",
            "auto* slider = new QSlider(this);\nleaveWheelToPage(slider);\n"
            "auto* bar = new QScrollBar(this);\nQComboBox* picker() const;\n",
            "");
        row("value controls in the kit", "src/design/A.cpp",
            "class ChoicePicker : public QComboBox {\n};\nauto* s = new QSlider(this);\n", "");
        row("a size let through in its file", "src/frontdoor/LoginView.cpp",
            "constexpr int pageMargin = 50;\n", "");
        row("another size in that file", "src/frontdoor/LoginView.cpp",
            "constexpr int pageMargin = 51;\n", "pageMargin written as 51");
    }
    void checksFindEachKind() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        Context context = treeContext();
        context.exists = [](const QString& file) {
            return file == u"src/client/API.h" || file == u"src/state/AppStore.h";
        };
        context.flowRuleAllowsTheListed = false;
        context.buttonRuleAllowsTheListed = false;
        context.codeOf = [](const QString&) {
            return QString();
        };
        const QStringList problems = problemsOf(read(path, text), context);
        if (found.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        } else {
            QVERIFY2(problems.size() == 1 && problems.first().contains(found),
                     qPrintable(QStringLiteral("expected one problem with \"%1\", got:\n%2")
                                    .arg(found, problems.join(u'\n'))));
            QVERIFY2(problems.first().startsWith(path + u':'), qPrintable(problems.first()));
        }
    }

    // The reader keeps line numbers through comments and raw strings.
    void problemsNameTheirLine() {
        const auto source = read(QStringLiteral("src/team/A.cpp"),
                                 QStringLiteral("/* a\n comment */\nauto s = R\"(one\ntwo)\";\n"
                                                "auto c = QColor(1, 2, 3);\n"));
        QCOMPARE(colourProblems(source),
                 QStringList{QStringLiteral("src/team/A.cpp:5: a colour outside the palette")});
    }

    // The listed files are let through while the switch is on, and only they.
    void flowRuleLetsOnlyTheListedThrough() {
        Context context = treeContext();
        const QString listed = flowRuleListed.first().path;
        const auto catchAll = [&](const QString& path) {
            return flowProblems(read(path, QStringLiteral("struct %1 {\n    void run() {\n"
                                                          "        try {\n        } catch (...) {\n"
                                                          "        }\n    }\n};\n")
                                               .arg(flowRuleListed.first().place)),
                                context);
        };
        context.flowRuleAllowsTheListed = true;
        QVERIFY(catchAll(listed).isEmpty());
        QCOMPARE(catchAll(QStringLiteral("src/team/Other.cpp")).size(), 1);
        context.flowRuleAllowsTheListed = false;
        QCOMPARE(catchAll(listed).size(), 1);
    }

    // A listed file is let through in its one place: one catch-all in the class named beside it
    // ("%1" in the texts below), and nothing else.
    void flowRuleLetsOnePlaceThrough_data() {
        QTest::addColumn<QString>("path"); // empty: the listed file
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found"); // a part of the one problem expected; empty: none
        const auto row = [](const char* name, const char* path, const char* text,
                            const char* found) {
            QTest::newRow(name) << QString::fromLatin1(path)
                                << QString::fromUtf8(text).arg(flowRuleListed.first().place)
                                << QString::fromUtf8(found);
        };
        const QByteArray place = "struct %1 {\n    static void run() {\n        try {\n"
                                 "        } catch (const Error&) {\n        } catch (...) {\n"
                                 "        }\n    }\n};\n";
        row("the one catch-all in its place", "", place.constData(), "");
        row("a member of the place defined outside it", "",
            "struct %1 {\n    static void run();\n};\nvoid %1::run() {\n"
            "    try { send(); } catch (...) { fail(); }\n}\n",
            "");
        row("a second catch-all elsewhere in the file", "",
            (place + "void View::submit() {\n    try {\n    } catch (...) {\n    }\n}\n")
                .constData(),
            ":11: catch (...)");
        row("a catch-all before the place", "",
            ("void send() {\n    try { go(); } catch (...) {}\n}\n" + place).constData(),
            ":2: catch (...)");
        row("a second catch-all in the place", "",
            "struct %1 {\n    static void run() {\n        try { a(); } catch (...) {}\n"
            "        try { b(); } catch (...) {}\n    }\n};\n",
            ":4: catch (...)");
        row("two catch-alls on one line of the place", "",
            "struct %1 {\n    void run() { try { a(); } catch (...) {} try { b(); } catch (...) {} "
            "}"
            "\n};\n",
            ":2: catch (...)");
        row("an epoch check in the listed file", "",
            (place + "bool View::current() { return store->accountEpoch() == epoch; }\n")
                .constData(),
            ":9: an account-epoch check");
        row("the place's name in another file", "src/frontdoor/Other.cpp", place.constData(),
            ":5: catch (...)");
    }
    void flowRuleLetsOnePlaceThrough() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        if (path.isEmpty())
            path = flowRuleListed.first().path;
        Context context = treeContext();
        context.flowRuleAllowsTheListed = true;
        const QStringList problems = flowProblems(read(path, text), context);
        if (found.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        } else {
            QVERIFY2(problems.size() == 1 && problems.first().startsWith(path + found),
                     qPrintable(QStringLiteral("expected one problem at \"%1\", got:\n%2")
                                    .arg(found, problems.join(u'\n'))));
        }
    }

    // The feature uses point one way: no feature reaches itself through them.
    void featureUsesHaveNoCycle() {
        QHash<QString, QSet<QString>> graph;
        for (const auto& use : featureUses)
            graph[use.feature].insert(use.uses);
        QCOMPARE(cycleIn(graph), QString());
    }

    // Every include of the code keeps to the rules.
    void includesKeepTheDirections() {
        QStringList problems;
        int includes = 0;
        for (const auto& source : sources()) {
            includes += int(source.includes.size());
            problems += includeProblems(source, treeContext());
        }
        QVERIFY(includes > 100);
        failWith(QStringLiteral("includes against the layers:"), problems);
    }

    // Nor do the folders reach themselves in a circle (models may include models, and a screen
    // may use a listed feature: these must not close a loop).
    void foldersHaveNoCycle() { QCOMPARE(cycleIn(graphOf(sources())), QString()); }

    // The colours come from the kit's palette only.
    void coloursComeFromThePalette() {
        QStringList problems;
        for (const auto& source : sources())
            problems += colourProblems(source);
        failWith(QStringLiteral("colours outside the palette:"), problems);
    }

    // Spacing and radii come from Metrics, but for the listed sizes, each still written where it
    // is let through (a size that is gone leaves the list); a token is written once.
    void sizesComeFromMetrics() {
        QStringList problems;
        QList<AllowedSize> unused = allowedSizes;
        for (const auto& source : sources()) {
            problems += sizeProblems(source);
            problems += tokenCopyProblems(source, treeContext().metricsTokens);
            if (!drawsWithTheKit(source))
                continue;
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

    // Failures are caught and the account checked in the client and the store only; each listed
    // file still needs its place on the list.
    void failuresAndTheAccountStayInTheStore() {
        QStringList problems;
        QStringList listed;
        QStringList unseen;
        for (const auto& entry : flowRuleListed)
            unseen.append(entry.path);
        for (const auto& source : sources()) {
            const QStringList found = flowProblems(source, treeContext());
            problems += found;
            for (const auto& entry : flowRuleListed) {
                if (entry.path != source.path)
                    continue;
                unseen.removeAll(source.path);
                Context strict = treeContext();
                strict.flowRuleAllowsTheListed = false;
                const QStringList own = flowProblems(source, strict);
                if (own.size() == found.size())
                    problems.append(source.path + QStringLiteral(": listed, but %1 catches "
                                                                 "nothing whole: remove it from "
                                                                 "the list")
                                                      .arg(entry.place));
                for (const QString& problem : own) {
                    if (!found.contains(problem))
                        listed += problem;
                }
            }
        }
        for (const auto& path : unseen)
            problems.append(path + QStringLiteral(": listed, but there is no such file: remove "
                                                  "it from the list"));
        if (flowRuleAllowsTheListed && !listed.isEmpty())
            qInfo("let through while the list is allowed:\n%s", qPrintable(listed.join(u'\n')));
        failWith(QStringLiteral("failures or the account checked outside the store:"), problems);
    }

    // Keyed loads check their run and their account in KeyedLoad.
    void keyedLoadsCheckInOnePlace() {
        QStringList problems;
        for (const auto& source : sources())
            problems += keyedLoadProblems(source, treeContext());
        failWith(QStringLiteral("keyed loads checked by hand:"), problems);
    }

    // Every listed feature use is one the code makes: a use that is gone leaves the list.
    void everyListedUseIsMade() {
        const auto graph = graphOf(sources());
        QStringList unused;
        for (const auto& use : featureUses) {
            if (!graph.value(use.feature).contains(use.uses))
                unused.append(use.feature + QStringLiteral(" uses ") + use.uses +
                              QStringLiteral(": listed, but no file includes it: remove it from "
                                             "the list"));
        }
        failWith(QStringLiteral("feature uses that are listed but not made:"), unused);
    }

    // Buttons show names as plain text: outside the kit no text reaches a Qt button's setText.
    // A listed file still needs its place on the list.
    void kitPiecesCarryTheScreens() {
        QStringList problems;
        for (const auto& source : sources())
            problems += kitPieceProblems(source, treeContext()) + disclosureProblems(source) +
                        layoutClearingProblems(source, treeContext());
        failWith(QStringLiteral("pieces made again outside the kit:"), problems);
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

    // Every value control leaves the wheel to the page.
    void valueControlsLeaveTheWheel() {
        QStringList problems;
        for (const auto& source : sources())
            problems += wheelProblems(source, treeContext());
        failWith(QStringLiteral("value controls that turn on the wheel:"), problems);
    }

    // Charts are the kit's: every value axis is its ValueAxis (chart views: see
    // kitPiecesCarryTheScreens).
    void valueAxesAreTheKits() {
        QStringList problems;
        for (const auto& source : sources())
            problems += valueAxisProblems(source);
        failWith(QStringLiteral("value axes made or set up outside the kit:"), problems);
    }

    void buttonTextsArePlainText() {
        QStringList problems;
        QStringList unseen;
        for (const auto& listed : buttonRuleListed)
            unseen.append(listed.path);
        for (const auto& source : sources()) {
            problems += buttonTextProblems(source, treeContext());
            if (listedIn(buttonRuleListed, source.path)) {
                unseen.removeAll(source.path);
                Context strict = treeContext();
                strict.buttonRuleAllowsTheListed = false;
                const QStringList own = buttonTextProblems(source, strict);
                if (own.isEmpty())
                    problems.append(source.path + QStringLiteral(": listed, but sets no button's "
                                                                 "text: remove it from the list"));
                else
                    qInfo("let through while listed:\n%s", qPrintable(own.join(u'\n')));
            }
        }
        for (const auto& path : unseen)
            problems.append(path + QStringLiteral(": listed, but there is no such file: remove "
                                                  "it from the list"));
        failWith(QStringLiteral("button texts that may become keyboard shortcuts:"), problems);
    }
};

QTEST_GUILESS_MAIN(IncludeDirectionsTest)
#include "tst_includedirections.moc"
