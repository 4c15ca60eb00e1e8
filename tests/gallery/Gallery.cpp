#include "Gallery.h"
#include "design/Atmosphere.h"

#include "TestPaths.h"
#include "design/ActivityIndicator.h"
#include "design/Decorative.h"
#include "design/Theme.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"

#include "GalleryStore.h"
#include "PrivateBus.h"
#include "SessionMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QHash>
#include <QHashFunctions>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextDocumentFragment>
#include <QThreadPool>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace kestrin::gallery {

namespace {

std::vector<Screen>& registry() {
    static std::vector<Screen> all;
    return all;
}

std::unique_ptr<QWidget> open(const Screen& screen, bool quick);
void settleEvents();

// The stand-in listens on a port of its own choosing, different on every run: a text that shows
// its origin shows one fixed port instead, so that the picture is the same on every run.
void fixStandInOrigin(QWidget* window) {
    static const QRegularExpression port(QStringLiteral("(127\\.0\\.0\\.1):\\d+"));
    bool changed = false;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->text().contains(port))
            continue;
        label->setText(QString(label->text()).replace(port, QStringLiteral("\\1:8443")));
        changed = true;
    }
    if (changed)
        settleEvents();
}

// Renders one screen, and hands it to `inspect` (if any) while it is still shown; false when it
// could not be saved.
bool render(const Screen& screen, const QDir& out, bool quick, std::optional<bool> motion,
            std::optional<bool> transparency, const std::function<void(QWidget*)>& inspect) {
    auto& settings = AccessibilitySettings::instance();
    settings.setOverrides(screen.reduceMotion ? screen.reduceMotion : motion,
                          screen.reduceTransparency ? screen.reduceTransparency : transparency);
    std::unique_ptr<QWidget> widget = open(screen, quick);
    fixStandInOrigin(widget.get());
    const QImage picture = widget->grab().toImage();
    const QString path = out.filePath(screen.name + QStringLiteral(".png"));
    const bool saved = picture.save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    if (inspect)
        inspect(widget.get());
    widget.reset();
    settings.setOverrides(motion, transparency);
    return saved;
}

// Builds and shows a screen as render() does, ready for its picture or its check.
std::unique_ptr<QWidget> open(const Screen& screen, bool quick) {
    // Every picture is taken at one fixed time unless its screen fixes another: the defaults a
    // form takes from now (a new session's day and hour, a visibility's start) stay the same.
    Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0)); });
    std::unique_ptr<QWidget> widget(screen.build());
    widget->setWindowTitle(screen.name);
    widget->resize(screen.size);
    widget->show();
    widget->activateWindow();
    if (!QTest::qWaitForWindowExposed(widget.get(), 5000))
        std::fprintf(stderr, "%s: the window was not exposed\n", qPrintable(screen.name));
    if (!QTest::qWaitForWindowActive(widget.get(), 1000))
        std::fprintf(stderr, "%s: the window did not become active\n", qPrintable(screen.name));
    if (screen.prepare)
        screen.prepare(widget.get());
    QTest::qWait(quick ? 20 : qMax(60, screen.settleMs));
    return widget;
}

// "&&" is an ampersand on a button; a single "&" marks a mnemonic.
QString buttonText(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        shown.append(text.at(i));
    }
    return shown;
}

// The texts a widget shows itself (not those of its children).
QStringList shownTexts(const QWidget* widget) {
    QStringList texts;
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        const bool rich =
            label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        texts << (rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                       : label->text());
    } else if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        // Kit buttons draw their title, which is also their accessible name.
        texts << buttonText(button->text()) << button->accessibleName();
    } else if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        if (edit->text().isEmpty())
            texts << edit->placeholderText();
    } else if (auto* area = qobject_cast<const QPlainTextEdit*>(widget)) {
        if (area->toPlainText().isEmpty())
            texts << area->placeholderText();
    } else if (auto* picker = qobject_cast<const QComboBox*>(widget)) {
        texts << (picker->currentIndex() < 0 ? picker->placeholderText() : picker->currentText());
    }
    return texts;
}

// Spins the event loop until nothing more is posted (rebuilds that run later, deleted rows),
// without waiting for any time to pass.
void settleEvents() {
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Switches the interface language as the application does: the selection, and the locale of
// every widget that was given one (the root view's stack, the sheets, the staged screens).
void switchLanguage(QWidget* window, const QString& code) {
    AppLanguage::selection().setCode(code);
    const QLocale locale(code);
    if (window->testAttribute(Qt::WA_SetLocale) || window->locale().language() != locale.language())
        window->setLocale(locale);
    for (QWidget* each : window->findChildren<QWidget*>()) {
        if (each->testAttribute(Qt::WA_SetLocale))
            each->setLocale(locale);
    }
    settleEvents();
}

// Checks one screen; prints every offender; false when there is one.
bool checkLanguage(const Screen& screen, bool quick) {
    std::unique_ptr<QWidget> widget = open(screen, quick);
    switchLanguage(widget.get(), QStringLiteral("de"));
    const auto offenders = untranslatedTexts(widget.get());
    for (const auto& offender : offenders)
        std::printf("%s: \"%s\" stays English (%s)\n", qPrintable(screen.name),
                    qPrintable(offender.text), qPrintable(offender.widget));
    const auto dates = foreignDates(widget.get());
    for (const auto& offender : dates)
        std::printf("%s: \"%s\" writes a date or time zone past the kit's date formats (%s)\n",
                    qPrintable(screen.name), qPrintable(offender.text),
                    qPrintable(offender.widget));
    std::fflush(stdout); // seen even when the program ends abruptly later
    widget.reset();
    AppLanguage::selection().setCode(QStringLiteral("en"));
    settleEvents();
    return offenders.empty() && dates.empty();
}

// Checks what assistive technologies announce on a screen that is shown: prints every fault
// (marked when the known list holds it, which `known` then notes) and every step of the Tab
// order that goes back: up a column as a fault (listed ones too), back along a line as a
// warning; returns the number of faults not on the known list.
int checkNames(const Screen& screen, QWidget* window, QSet<QString>& known) {
    // The loads the screen started come to their end first (the answers, the rows they bring,
    // the pages that follow), so that every run checks the same screen.
    for (int calm = 0; calm < 2;) {
        test::waitUntil([] {
            settleEvents();
            return storesIdle() && QThreadPool::globalInstance()->activeThreadCount() == 0;
        });
        // A load may wait for a short timer (a pause between pages) before it asks.
        test::passTimers(50);
        calm = storesIdle() ? calm + 1 : 0;
    }
    int unknown = 0;
    for (const QString& fault : namingFaults(window)) {
        const bool listed = std::any_of(
            knownNamingFaults().cbegin(), knownNamingFaults().cend(), [&](const KnownFault& each) {
                return each.screen == screen.name && each.fault == withoutCounts(fault);
            });
        if (listed)
            known.insert(screen.name + u'\n' + withoutCounts(fault));
        else
            ++unknown;
        std::printf("%s: %s%s\n", qPrintable(screen.name), listed ? "known: " : "",
                    qPrintable(fault));
    }
    for (const FocusStep& jump : focusOrderJumps(window)) {
        const bool listed =
            jump.fails && std::any_of(knownNamingFaults().cbegin(), knownNamingFaults().cend(),
                                      [&](const KnownFault& each) {
                                          return each.screen == screen.name &&
                                                 each.fault == withoutCounts(jump.text);
                                      });
        if (listed)
            known.insert(screen.name + u'\n' + withoutCounts(jump.text));
        else if (jump.fails)
            ++unknown;
        std::printf("%s: %s%s\n", qPrintable(screen.name),
                    listed ? "known: " : (jump.fails ? "" : "warning: "), qPrintable(jump.text));
    }
    std::fflush(stdout);
    return unknown;
}

// Controls whose text is shown as written in every language, by object name: the workspace
// window's "Retry" is handed to the platform as it is, not looked up in the catalog.
const QSet<QString>& shownAsWritten() {
    static const QSet<QString> names{QStringLiteral("workspace-retry")};
    return names;
}

} // namespace

namespace {

// Hands every text `window` shows to `take` with the widget that shows it: the visible widgets
// that assistive technologies read, except those shown as written.
void eachShownText(QWidget* window,
                   const std::function<void(const QWidget*, const QString&)>& take) {
    const auto look = [&](const QWidget* widget) {
        if (!widget->isVisibleTo(window) || isHiddenFromAccessibility(widget) ||
            shownAsWritten().contains(widget->objectName()))
            return;
        for (const QString& text : shownTexts(widget))
            take(widget, text);
    };
    look(window);
    for (const QWidget* each : window->findChildren<QWidget*>())
        look(each);
}

QString widgetName(const QWidget* widget) {
    return QString::fromLatin1(widget->metaObject()->className()) +
           (widget->objectName().isEmpty() ? QString()
                                           : QStringLiteral(" ") + widget->objectName());
}

} // namespace

std::vector<Untranslated> untranslatedTexts(QWidget* window) {
    std::vector<Untranslated> found;
    const Catalog& catalog = AppLanguage::catalog();
    QSet<QString> seen;
    eachShownText(window, [&](const QWidget* widget, const QString& text) {
        const QString key = catalogKey(text);
        if (key.isEmpty())
            return;
        const auto entry = catalog.constFind(key);
        if (entry == catalog.constEnd())
            return;
        const QString german = entry->value(QStringLiteral("de"));
        if (german.isEmpty() || german == key)
            return;
        const QString where = widgetName(widget);
        if (seen.contains(key + where))
            return;
        seen.insert(key + where);
        found.push_back({text, where});
    });
    return found;
}

std::vector<Untranslated> foreignDates(QWidget* window) {
    // A day key or a timestamp as the service sends it; an English month before its day
    // ("Dec 14"); a numeric date with slashes (German writes dots); a clock with AM or PM; a time
    // zone's identifier.
    static const QRegularExpression foreign(QStringLiteral(
        "\\b\\d{4}-\\d{2}-\\d{2}\\b"
        "|\\b(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]*\\.? \\d{1,2}\\b"
        "|\\b\\d{1,2}/\\d{1,2}/\\d{2,4}\\b"
        "|\\b\\d{1,2}:\\d{2} ?[AP]M\\b"
        "|\\b(?:Etc|Europe|America|Africa|Asia|Atlantic|Australia|Indian|Pacific|Antarctica)/"
        "[A-Za-z_]+"));
    std::vector<Untranslated> found;
    QSet<QString> seen;
    eachShownText(window, [&](const QWidget* widget, const QString& text) {
        const auto match = foreign.match(text);
        if (!match.hasMatch())
            return;
        const QString where = widgetName(widget);
        if (seen.contains(text + where))
            return;
        seen.insert(text + where);
        found.push_back({text, where});
    });
    return found;
}

bool add(std::vector<Screen> screens) {
    for (auto& screen : screens)
        registry().push_back(std::move(screen));
    return true;
}

const std::vector<Screen>& screens() {
    return registry();
}

} // namespace kestrin::gallery

int main(int argc, char** argv) {
    using namespace kestrin;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Screens signed in to the stand-in need a session bus with a keyring: the gallery brings
    // its own, so it renders the same wherever it runs.
    test::PrivateBus bus;
    if (!bus.isRunning() || !bus.startKeyring()) {
        std::fprintf(stderr, "cannot start a private D-Bus session with a keyring\n");
        return 1;
    }
    test::sessionBusAddress() = bus.address();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    // Two runs draw the same pixels: QHash and QSet keep one order (not a new seed per process),
    // and a text cursor and a spinner stand still rather than moving with the time taken.
    QHashSeed::setDeterministicGlobalSeed();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestrin-gallery"));
    QApplication::setCursorFlashTime(0);
    ActivityIndicator::drawStill(true);
    applyTheme(application);
    // The background's lights hold still, so that a picture does not depend on when it was taken.
    Atmosphere::freezeDrift(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders the screens of kestrin with fixture data to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption outOption(
        QStringLiteral("out"), QStringLiteral("Folder for the pictures."), QStringLiteral("folder"),
        kestrin::test::buildDir() + QStringLiteral("/screens"));
    const QCommandLineOption quickOption(QStringLiteral("quick"),
                                         QStringLiteral("Do not wait for animations to settle."));
    const QCommandLineOption listOption(QStringLiteral("list"),
                                        QStringLiteral("List the screens and render nothing."));
    const QCommandLineOption shardOption(
        QStringLiteral("shard"),
        QStringLiteral("Render only every n-th screen, from the i-th on (0-based), so that the "
                       "test suite renders the gallery in parallel parts."),
        QStringLiteral("i/n"));
    const QCommandLineOption languageOption(
        QStringLiteral("check-language"),
        QStringLiteral("Render nothing: switch each screen (not the kit's own pictures) to German "
                       "and fail on every visible text that stays English although the catalog "
                       "translates it."));
    const QCommandLineOption namesOption(
        QStringLiteral("check-names"),
        QStringLiteral("Also check each screen rendered (not the kit's own pictures): fail on "
                       "each control that assistive technologies announce without a name, with "
                       "the name of another control of its card, or as a button though it is "
                       "none; warn where the Tab order goes back against the reading order."));
    const QCommandLineOption inLanguageOption(
        QStringLiteral("language"),
        QStringLiteral("Render each screen switched to this interface language once it is "
                       "shown, as the language picker switches it, with the code after its "
                       "name (\"it\": <name>-it.png)."),
        QStringLiteral("code"));
    parser.addOptions({outOption, quickOption, listOption, shardOption, languageOption, namesOption,
                       inLanguageOption});
    parser.addPositionalArgument(QStringLiteral("pattern"),
                                 QStringLiteral("Render only screens whose names match."),
                                 QStringLiteral("[pattern…]"));
    parser.process(application);

    std::vector<QRegularExpression> patterns;
    for (const QString& pattern : parser.positionalArguments())
        patterns.emplace_back(QRegularExpression::wildcardToRegularExpression(
            pattern.contains(u'*') ? pattern : u'*' + pattern + u'*'));
    const auto wanted = [&patterns](const QString& name) {
        if (patterns.empty())
            return true;
        for (const auto& pattern : patterns) {
            if (pattern.match(name).hasMatch())
                return true;
        }
        return false;
    };

    if (parser.isSet(listOption)) {
        for (const auto& screen : gallery::screens()) {
            if (wanted(screen.name))
                std::printf("%s\n", qPrintable(screen.name));
        }
        return 0;
    }

    QDir out(parser.value(outOption));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    const auto motion =
        AccessibilitySettings::parseSwitch(qEnvironmentVariable("KESTRIN_REDUCE_MOTION"));
    const auto transparency =
        AccessibilitySettings::parseSwitch(qEnvironmentVariable("KESTRIN_REDUCE_TRANSPARENCY"));
    int shard = 0;
    int shards = 1;
    if (parser.isSet(shardOption)) {
        const QStringList parts = parser.value(shardOption).split(u'/');
        bool shardOk = false;
        bool shardsOk = false;
        if (parts.size() == 2) {
            shard = parts[0].toInt(&shardOk);
            shards = parts[1].toInt(&shardsOk);
        }
        if (!shardOk || !shardsOk || shards < 1 || shard < 0 || shard >= shards) {
            std::fprintf(stderr, "--shard takes i/n with 0 <= i < n\n");
            return 1;
        }
    }
    // The kit's own pictures show components with the gallery's words, not a screen's.
    const auto demo = [](const QString& name) {
        return name.startsWith(u"kit-") || name.startsWith(u"atmosphere-") ||
               name.startsWith(u"reduce-transparency-");
    };
    if (parser.isSet(languageOption)) {
        int checked = 0;
        int offending = 0;
        int index = -1;
        // Screens not checked yet, each with its reason; empty the list as they follow.
        const QHash<QString, QString> excepted{};
        for (const auto& screen : gallery::screens()) {
            if (!wanted(screen.name) || demo(screen.name) || ++index % shards != shard)
                continue;
            if (const auto reason = excepted.constFind(screen.name); reason != excepted.cend()) {
                std::printf("%s: not checked (%s)\n", qPrintable(screen.name), qPrintable(*reason));
                continue;
            }
            ++checked;
            if (!gallery::checkLanguage(screen, parser.isSet(quickOption)))
                ++offending;
        }
        std::printf("%d screens checked in German, %d with English texts\n", checked, offending);
        return checked > 0 && offending == 0 ? 0 : 1;
    }

    int rendered = 0;
    int failed = 0;
    int index = -1;
    int faults = 0;
    QSet<QString> known;
    QSet<QString> named;
    const QString inLanguage = parser.value(inLanguageOption);
    for (gallery::Screen screen : gallery::screens()) {
        if (!wanted(screen.name) || ++index % shards != shard)
            continue;
        ++rendered;
        if (!inLanguage.isEmpty()) {
            screen.name += u'-' + inLanguage;
            screen.prepare = [prepare = screen.prepare, inLanguage](QWidget* window) {
                if (prepare)
                    prepare(window);
                gallery::switchLanguage(window, inLanguage);
            };
        }
        std::function<void(QWidget*)> inspect;
        if (parser.isSet(namesOption) && !demo(screen.name)) {
            named.insert(screen.name);
            inspect = [&](QWidget* window) {
                faults += gallery::checkNames(screen, window, known);
            };
        }
        if (!gallery::render(screen, out, parser.isSet(quickOption), motion, transparency, inspect))
            ++failed;
        if (!inLanguage.isEmpty())
            AppLanguage::selection().setCode(QStringLiteral("en"));
    }
    if (rendered == 0) {
        std::fprintf(stderr, "no screen matches\n");
        return 1;
    }
    std::printf("%d rendered, %d failed\n", rendered - failed, failed);
    if (!parser.isSet(namesOption))
        return failed == 0 ? 0 : 1;
    // A known fault that is gone comes off the list, so that the list only shrinks.
    int gone = 0;
    for (const auto& each : gallery::knownNamingFaults()) {
        if (!named.contains(each.screen) || known.contains(each.screen + u'\n' + each.fault))
            continue;
        ++gone;
        std::printf("%s: known fault no longer found, take it off the list: %s\n",
                    qPrintable(each.screen), qPrintable(each.fault));
    }
    std::printf("%d screens checked for names: %d faults, %d known ones\n", int(named.size()),
                faults, int(known.size()));
    return failed == 0 && faults == 0 && gone == 0 ? 0 : 1;
}
