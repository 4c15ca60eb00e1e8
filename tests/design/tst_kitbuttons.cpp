// The kit's controls show a name from the service or a user as it is: an "&" in it is a
// character, never a keyboard shortcut. And every button kind of the kit, beneath an open sheet,
// refuses what an assistive technology presses, as it refuses clicks and keys.

#include "TestMain.h"
#include "TestSupport.h"
#include "design/CaptionedControl.h"
#include "design/ChoicePicker.h"
#include "design/Disclosure.h"
#include "design/Field.h"
#include "design/LiquidButton.h"
#include "design/SegmentedPicker.h"
#include "design/Sheet.h"
#include "design/TextArea.h"
#include "design/TextButton.h"
#include "design/TextLink.h"
#include "design/TitledControl.h"
#include "design/Toggle.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kestrin;

namespace {

// A screen's own button kind: it paints its text, as the name buttons of the boards do.
class NameButton : public TextButton {
public:
    using TextButton::TextButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

// One control made for a row: what to lay out, whose accessible name is the text (if any), and
// how often it acted (clicked, toggled, chose, opened or took the focus).
struct Made {
    QWidget* shown = nullptr;
    QWidget* named = nullptr;
    std::function<int()> acted;
};
using Maker = std::function<Made(QWidget* parent, const QString& text)>;

// Counts a signal of `sender`.
template <typename Sender, typename Signal>
std::function<int()> counting(Sender* sender, Signal signal) {
    auto count = std::make_shared<int>(0);
    QObject::connect(sender, signal, sender, [count] { ++*count; });
    return [count] {
        return *count;
    };
}

std::function<int()> focusOf(QWidget* input) {
    return [input] {
        return input->hasFocus() ? 1 : 0;
    };
}

// A button as it is pressed: the button and how often it acted.
struct Pressed {
    QAbstractButton* button = nullptr;
    std::function<int()> acted;
};

QAccessibleInterface* face(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

Q_DECLARE_METATYPE(Maker)

class KitButtonsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // First in the program, before anything turned the event loop or made a sheet: each button's
    // interface is asked for as soon as it exists, as an assistive technology asks while a window
    // is built. Beneath the sheet no kind acts on Press or Toggle; without it each acts once.
    void nothingBeneathASheetTakesAnAccessiblePress() {
        QWidget window;
        window.resize(800, 900);
        auto* column = new QVBoxLayout(&window);
        QList<std::pair<QString, Pressed>> kinds;
        const auto add = [&](const char* kind, QWidget* shown, Pressed pressed) {
            column->addWidget(shown);
            QAccessibleInterface* asked = face(pressed.button);
            QVERIFY2(asked && asked->actionInterface(), kind);
            kinds.append({QString::fromLatin1(kind), std::move(pressed)});
        };
        auto* button = new LiquidButton(QStringLiteral("Refresh"), &window);
        add("LiquidButton", button, {button, counting(button, &QAbstractButton::clicked)});
        auto* destructive = LiquidButton::destructive(QStringLiteral("Delete"), &window);
        add("destructive LiquidButton", destructive,
            {destructive, counting(destructive, &QAbstractButton::clicked)});
        auto* toggle = new Toggle(QStringLiteral("Anna"), &window);
        add("Toggle", toggle, {toggle, counting(toggle, &QAbstractButton::toggled)});
        auto* link = new TextLink(QStringLiteral("Forgot password?"), &window);
        add("TextLink", link, {link, counting(link, &QAbstractButton::clicked)});
        auto* box = new CheckBox(QStringLiteral("Remember me"), &window);
        add("CheckBox", box, {box, counting(box, &QAbstractButton::toggled)});
        auto* section = new Disclosure(QStringLiteral("Notes"), &window);
        add("Disclosure", section,
            {section->header(), counting(section, &Disclosure::openChanged)});
        auto* picker = new SegmentedPicker(&window);
        picker->setTitles({QStringLiteral("Athlete"), QStringLiteral("Coach")});
        add("SegmentedPicker", picker,
            {picker->segment(1), counting(picker, &SegmentedPicker::chosen)});
        auto* field = new Field(QStringLiteral("Password"), true, &window);
        add("Field's reveal button", field,
            {static_cast<QAbstractButton*>(field->revealButton()),
             counting(field, &Field::passwordVisibleChanged)});
        auto* name = new NameButton(QStringLiteral("Giulia Rossi"), &window);
        add("a screen's TextButton", name, {name, counting(name, &QAbstractButton::clicked)});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto* sheet = new Sheet(&window, {400, 300}, QStringLiteral("Sheet"));
        auto* inside = new LiquidButton(QStringLiteral("Done"), sheet->content());
        (new QVBoxLayout(sheet->content()))->addWidget(inside);
        const auto insideClicks = counting(inside, &QAbstractButton::clicked);
        sheet->present();
        for (const auto& [kind, pressed] : kinds) {
            for (const QString& action : {QAccessibleActionInterface::pressAction(),
                                          QAccessibleActionInterface::toggleAction()})
                face(pressed.button)->actionInterface()->doAction(action);
        }
        // The sheet's own button takes a press: its click proves that deferred clicks beneath
        // had their time too.
        face(inside)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(test::waitUntil([&] { return insideClicks() == 1; }));
        for (const auto& [kind, pressed] : kinds)
            QVERIFY2(pressed.acted() == 0, qPrintable(kind + QStringLiteral(" acted")));

        sheet->dismiss();
        for (const auto& [kind, pressed] : kinds) {
            QVERIFY(!Sheet::blocks(pressed.button));
            const QStringList actions = face(pressed.button)->actionInterface()->actionNames();
            QVERIFY2(actions.contains(QAccessibleActionInterface::pressAction()) ||
                         actions.contains(QAccessibleActionInterface::toggleAction()),
                     qPrintable(kind));
            face(pressed.button)->actionInterface()->doAction(actions.first());
        }
        QVERIFY(test::waitUntil([&] {
            return std::all_of(kinds.cbegin(), kinds.cend(),
                               [](const auto& each) { return each.second.acted() > 0; });
        }));
        test::spin(150); // longer than an animated click
        for (const auto& [kind, pressed] : kinds)
            QVERIFY2(pressed.acted() == 1, qPrintable(kind + QStringLiteral(" did not act once")));
    }

    // A name with "&" in every kit control that shows a text: no Alt+key acts on the control
    // (nor moves the focus to it), and it reads as written. A button with a mnemonic of its own
    // in the same window shows that the keys reach the window's shortcuts.
    void namesAreNoShortcuts_data() {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<bool>("named"); // the control's accessible name is the text
        const auto row = [](const char* name, bool named, Maker make) {
            QTest::newRow(name) << std::move(make) << named;
        };
        row("LiquidButton", true, [](QWidget* parent, const QString& text) {
            auto* button = new LiquidButton(text, parent);
            return Made{button, button, counting(button, &QAbstractButton::clicked)};
        });
        row("LiquidButton relabelled", true, [](QWidget* parent, const QString& text) {
            auto* button = new LiquidButton(
                QStringLiteral("Before"), LiquidButton::Prominent | LiquidButton::Compact, parent);
            button->setLabel(text);
            return Made{button, button, counting(button, &QAbstractButton::clicked)};
        });
        row("destructive LiquidButton", true, [](QWidget* parent, const QString& text) {
            auto* button = LiquidButton::destructive(text, parent);
            return Made{button, button, counting(button, &QAbstractButton::clicked)};
        });
        row("Toggle", true, [](QWidget* parent, const QString& text) {
            auto* toggle = new Toggle(text, parent);
            return Made{toggle, toggle, counting(toggle, &QAbstractButton::toggled)};
        });
        row("TextLink", true, [](QWidget* parent, const QString& text) {
            auto* link = new TextLink(text, parent);
            return Made{link, link, counting(link, &QAbstractButton::clicked)};
        });
        row("CheckBox", true, [](QWidget* parent, const QString& text) {
            auto* box = new CheckBox(parent);
            box->setLabel(text);
            return Made{box, box, counting(box, &QAbstractButton::toggled)};
        });
        row("a screen's TextButton", true, [](QWidget* parent, const QString& text) {
            auto* button = new NameButton(parent);
            button->setText(text);
            return Made{button, button, counting(button, &QAbstractButton::clicked)};
        });
        row("a text set past the kit", false, [](QWidget* parent, const QString& text) {
            auto* toggle = new Toggle(QStringLiteral("Before"), parent);
            static_cast<QAbstractButton*>(toggle)->setText(text);
            return Made{toggle, nullptr, counting(toggle, &QAbstractButton::toggled)};
        });
        row("Disclosure", true, [](QWidget* parent, const QString& text) {
            auto* section = new Disclosure(QStringLiteral("Before"), parent);
            section->setTitle(text);
            return Made{section, section->header(), counting(section, &Disclosure::openChanged)};
        });
        row("SegmentedPicker", true, [](QWidget* parent, const QString& text) {
            auto* picker = new SegmentedPicker(parent);
            picker->setTitles({QStringLiteral("Other"), text});
            return Made{picker, picker->segment(1), counting(picker, &SegmentedPicker::chosen)};
        });
        row("ChoicePicker", false, [](QWidget* parent, const QString& text) {
            auto* picker = new ChoicePicker(parent);
            picker->setOptions({QStringLiteral("a"), QStringLiteral("b")},
                               {QStringLiteral("Other"), text});
            return Made{picker, nullptr, counting(picker, &QComboBox::currentIndexChanged)};
        });
        row("CaptionedControl", true, [](QWidget* parent, const QString& text) {
            auto* input = new QLineEdit;
            auto* captioned = new CaptionedControl(QStringLiteral("Before"), input, parent);
            captioned->setCaption(text);
            return Made{captioned, input, focusOf(input)};
        });
        row("TitledControl", true, [](QWidget* parent, const QString& text) {
            auto* input = new QLineEdit;
            return Made{new TitledControl(text, input, parent), input, focusOf(input)};
        });
        row("TextArea", true, [](QWidget* parent, const QString& text) {
            auto* area = new TextArea(text, parent);
            return Made{area, area->input(), focusOf(area->input())};
        });
        row("Field", true, [](QWidget* parent, const QString& text) {
            auto* field = new Field(text, false, parent);
            return Made{field, field->input(), focusOf(field->input())};
        });
    }
    void namesAreNoShortcuts() {
        QFETCH(Maker, make);
        QFETCH(bool, named);
        const QString name = QStringLiteral("Anna & Marco R&D");
        QWidget window;
        window.resize(800, 400);
        auto* column = new QVBoxLayout(&window);
        auto* start = new QLineEdit(&window);
        column->addWidget(start);
        auto* probe = new QPushButton(QStringLiteral("&Probe"), &window);
        column->addWidget(probe);
        const auto probed = counting(probe, &QAbstractButton::clicked);
        const Made made = make(&window, name);
        column->addWidget(made.shown);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        start->setFocus();
        QVERIFY(start->hasFocus());

        QList<int> keys = {Qt::Key_Space};
        for (int key = Qt::Key_0; key <= Qt::Key_9; ++key)
            keys.append(key);
        for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key) {
            if (key != Qt::Key_P)
                keys.append(key);
        }
        for (int key : keys)
            QTest::keyClick(start, Qt::Key(key), Qt::AltModifier);
        test::spin(150); // longer than an animated click
        QCOMPARE(made.acted(), 0);
        QVERIFY(start->hasFocus());
        QTest::keyClick(start, Qt::Key_P, Qt::AltModifier);
        QVERIFY(test::waitUntil([&] { return probed() == 1; }));

        if (named)
            QCOMPARE(face(made.named)->text(QAccessible::Name), name);
        if (auto* button = qobject_cast<TextButton*>(made.named)) {
            QCOMPARE(button->label(), name);
            QVERIFY(button->shortcut().isEmpty());
        }
        if (auto* picker = qobject_cast<ChoicePicker*>(made.shown))
            QCOMPARE(picker->itemText(1), name);
        if (auto* captioned = qobject_cast<CaptionedControl*>(made.shown))
            QCOMPARE(captioned->caption(), name);
        if (auto* titled = qobject_cast<TitledControl*>(made.shown))
            QCOMPARE(titled->title(), name);
    }
};

KESTRIN_TEST_MAIN(KitButtonsTest)
#include "tst_kitbuttons.moc"
