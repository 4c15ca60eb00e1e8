// Buttons and their texts: text from the service or a user is never a keyboard shortcut (no stock
// text button, no Qt button's setText outside the kit), and a LiquidButton names its look with
// styles, never a bare boolean.

#include "SourceTree.h"

using namespace kestrin::architecture;

namespace {

// Qt's buttons show their text as Qt writes it: a single "&" marks a keyboard shortcut, so a name
// from the service or a user ("Anna & Marco") becomes Alt+Space on its button. The kit's buttons
// (TextButton and its kinds, CheckBox) take their text as plain text. So outside the kit: no stock
// text button is made (QPushButton, QCheckBox, QRadioButton, QCommandLinkButton), no text is set
// through a Qt button's setText (qualified, in the members of a class that derives from a Qt
// button, or on a name declared as a button of any kind): a screen's own button derives from
// TextButton, and a kit button takes its text with setLabel().
const QStringList qtButtonClasses = {"QAbstractButton", "QPushButton", "QCheckBox",
                                     "QRadioButton",    "QToolButton", "QCommandLinkButton"};

// Files let through the button rule while a change elsewhere moves them onto the kit, each with
// its reason; the test fails on an entry whose file keeps the rule.
const QList<Listed> buttonRuleListed = {};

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

// What the button rule knows beyond one file.
struct Context {
    // Qt's button classes and every class of the code that derives from one (the kit's too).
    QSet<QString> buttonClasses;
    // The code of another file (a .cpp's header, a header's .cpp), if the tree has it.
    CodeOf codeOf;
    bool buttonRuleAllowsTheListed = true;
};

const Context& treeContext() {
    static const Context context = [] {
        Context made;
        QString everything;
        for (const auto& source : sources())
            everything += source.code.join(u'\n') + u'\n';
        made.buttonClasses = buttonClassesIn(basesIn(everything));
        made.codeOf = treeCode();
        return made;
    }();
    return context;
}

QStringList buttonTextProblems(const Source& source, const Context& context) {
    const auto unit = unitOf(source.path);
    if (!unit || unit->layer == Layer::kit)
        return {};
    if (context.buttonRuleAllowsTheListed && listedIn(buttonRuleListed, source.path))
        return {};
    const QString code = source.code.join(u'\n');
    const QString both = withSibling(source, context.codeOf);
    QMap<int, QString> found; // line: what is wrong there, one problem a line
    const auto note = [&](qsizetype at, const QString& what) {
        const int line = lineAt(code, at);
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

    return problemsAt(source, found);
}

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
                problems.append(at(source, lineAt(code, match.capturedStart())) +
                                QStringLiteral(": a LiquidButton given a bare %1: name its style "
                                               "(LiquidButton::Prominent, LiquidButton::Compact)")
                                    .arg(argument));
                break;
            }
        }
    }
    return problems;
}

} // namespace

class ButtonsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rules on small files: each wrong line is found, and the right ones pass.
    void checksFindEachKind_data() {
        tableColumns();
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
    }
    void checksFindEachKind() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        Context context = treeContext();
        context.buttonRuleAllowsTheListed = false;
        context.codeOf = noCode();
        const Source source = read(path, text);
        expectProblems(buttonTextProblems(source, context) + buttonStyleProblems(source), path,
                       found);
    }

    // Buttons show names as plain text: outside the kit no text reaches a Qt button's setText.
    // A listed file still needs its place on the list.
    void buttonTextsArePlainText() {
        Context strict = treeContext();
        strict.buttonRuleAllowsTheListed = false;
        const QStringList problems =
            overTheTree(
                [](const Source& source) { return buttonTextProblems(source, treeContext()); }) +
            listProblems(
                buttonRuleListed,
                [&](const Source& source) { return buttonTextProblems(source, strict); },
                QStringLiteral("sets no button's text"));
        failWith(QStringLiteral("button texts that may become keyboard shortcuts:"), problems);
    }

    // Every LiquidButton outside the kit names its style.
    void buttonStylesAreNamed() {
        failWith(QStringLiteral("LiquidButtons given a bare boolean:"),
                 overTheTree([](const Source& source) { return buttonStyleProblems(source); }));
    }
};

QTEST_GUILESS_MAIN(ButtonsTest)
#include "tst_buttons.moc"
