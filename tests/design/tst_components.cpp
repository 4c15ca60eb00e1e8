/*
 * Qt widget tests for the design components: Eyebrow casing, Field masking and the reveal button,
 * Notice width, the hover spring of Glass, the press scale and styles of LiquidButton, literal
 * button text, and how KestrinSymbol scales its path. The theme is applied once before any test
 * runs. Two tests switch on the first accessibility override, called Reduce Motion in the Glass
 * test, to check that animations then jump at once. Cleanup switches the overrides off after each
 * test, so animated tests that run later still see springs.
 */
#include "TestMain.h"
#include "TestSupport.h"
#include "design/Eyebrow.h"
#include "design/Field.h"
#include "design/Glass.h"
#include "design/KestrinSymbol.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/Palette.h"
#include "design/Theme.h"
#include "platform/AccessibilitySettings.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace kestrin;

class ComponentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { applyTheme(*qApp); }
    // Without this reset, the override would leak into later tests and make their animated values
    // jump.
    void cleanup() { AccessibilitySettings::instance().setOverrides(false, false); }

    // Text is upper-cased except the lowercase product word, which keeps its case. The capitalised
    // form of the word is upper-cased like any other word. Full case mapping turns "ß" into "SS",
    // so the text gets longer and cannot be mapped one character at a time.
    void eyebrowCase_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("upper-cased")
            << QStringLiteral("Account recovery") << QStringLiteral("ACCOUNT RECOVERY");
        QTest::newRow("product word keeps the case")
            << QStringLiteral("Welcome to kestrin") << QStringLiteral("Welcome to kestrin");
        QTest::newRow("capitalised product word does not count")
            << QStringLiteral("Kestrin season") << QStringLiteral("KESTRIN SEASON");
        QTest::newRow("full case mapping") << QStringLiteral("Straße") << QStringLiteral("STRASSE");
    }
    void eyebrowCase() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Eyebrow eyebrow(text);
        QCOMPARE(eyebrow.text(), shown);
        // Screen readers get the same text that is shown.
        QCOMPARE(eyebrow.accessibleName(), shown);
    }

    void plainFieldNeverMasks() {
        Field field(QStringLiteral("Email"));
        // A Field made with only a label has no reveal button and never masks its input; the label
        // becomes both the placeholder and the accessible name.
        QVERIFY(field.revealButton() == nullptr);
        QCOMPARE(field.input()->echoMode(), QLineEdit::Normal);
        QCOMPARE(field.input()->placeholderText(), QStringLiteral("Email"));
        QCOMPARE(field.input()->accessibleName(), QStringLiteral("Email"));
    }

    void revealKeepsTypingInTheField() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new Field(QStringLiteral("Password"), true);
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        // The window must be active before focus and typed keys reach the input.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(field->input()->echoMode(), QLineEdit::Password);
        field->input()->setFocus();
        QTest::keyClicks(field->input(), QStringLiteral("abc"));
        auto* reveal = qobject_cast<QAbstractButton*>(field->revealButton());
        QVERIFY(reveal);
        QCOMPARE(reveal->accessibleName(), QStringLiteral("Show password"));
        // Revealing switches the echo mode and the button's accessible name while keeping focus,
        // so typing continues in the same input and "d" is added after "abc".
        QTest::mouseClick(reveal, Qt::LeftButton);
        QVERIFY(field->isPasswordVisible());
        QCOMPARE(field->input()->echoMode(), QLineEdit::Normal);
        QCOMPARE(reveal->accessibleName(), QStringLiteral("Hide password"));
        QVERIFY(field->input()->hasFocus());
        QTest::keyClicks(field->input(), QStringLiteral("d"));
        QCOMPARE(field->value(), QStringLiteral("abcd"));
        QTest::mouseClick(reveal, Qt::LeftButton);
        QCOMPARE(field->input()->echoMode(), QLineEdit::Password);
        QVERIFY(field->input()->hasFocus());
        QCOMPARE(field->value(), QStringLiteral("abcd"));
    }

    // A revealed password is masked again when another window becomes active and when the field is
    // hidden and shown. The typed value is kept each time.
    void revealedPasswordIsMaskedAgain() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new Field(QStringLiteral("Password"), true);
        layout->addWidget(field);
        field->setValue(QStringLiteral("secret"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Another window becomes active.
        field->setPasswordVisible(true);
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!field->isPasswordVisible());
        QCOMPARE(field->input()->echoMode(), QLineEdit::Password);

        // The field is hidden and shown again.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setPasswordVisible(true);
        field->hide();
        field->show();
        QVERIFY(!field->isPasswordVisible());
        QCOMPARE(field->value(), QStringLiteral("secret"));
    }

    void noticeSpansTheWidthOffered() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // With zero margins the notice is given the window's full width of 500, and it must take
        // all of it.
        layout->setContentsMargins(0, 0, 0, 0);
        auto* notice = new Notice(QStringLiteral("Saved."));
        layout->addWidget(notice);
        window.resize(500, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(notice->width(), 500);
        QCOMPARE(notice->accessibleName(), QStringLiteral("Saved."));
    }

    void glassHoverLiftsAndDeepensTheShadow() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* panel = new Glass;
        panel->column()->addWidget(new QWidget);
        layout->addWidget(panel);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Enter and leave events are sent straight to the panel, so the test does not depend on
        // where the real cursor is.
        const auto hover = [panel] {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(panel, &enter);
        };
        const auto leave = [panel] {
            QEvent event(QEvent::Leave);
            QApplication::sendEvent(panel, &event);
        };
        hover();
        QVERIFY(panel->isHovering());
        // Right after entering, the progress has only begun, because it springs towards 1 over
        // time; the wait allows up to 3000 ms for the lift to settle at 2.
        QVERIFY(panel->hoverProgress() < 1); // springs towards it
        QVERIFY(test::waitUntil([panel] { return qAbs(panel->lift() - 2) < 0.01; }, 3000));
        QVERIFY(qAbs(panel->hoverProgress() - 1) < 0.01);
        leave();
        QVERIFY(test::waitUntil([panel] { return panel->lift() < 0.01; }, 3000));

        // Reduce Motion: the shadow deepens at once and the panel stays in place.
        AccessibilitySettings::instance().setOverrides(true, false);
        hover();
        QCOMPARE(panel->hoverProgress(), 1.0);
        QCOMPARE(panel->lift(), 0.0);
        leave();
        QCOMPARE(panel->hoverProgress(), 0.0);
    }

    void buttonShrinksWhilePressed() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* button = new LiquidButton(QStringLiteral("Save"), LiquidButton::Prominent);
        layout->addWidget(button);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(button->accessibleName(), QStringLiteral("Save"));
        QTest::mousePress(button, Qt::LeftButton);
        // While held, the button eases down to a scale of 0.975; after release it eases back to 1.
        // Each wait allows up to 3000 ms.
        QVERIFY(test::waitUntil([button] { return qAbs(button->currentScale() - 0.975) < 0.001; },
                                3000));
        QTest::mouseRelease(button, Qt::LeftButton);
        QVERIFY(
            test::waitUntil([button] { return qAbs(button->currentScale() - 1) < 0.001; }, 3000));

        AccessibilitySettings::instance().setOverrides(true, false);
        QTest::mousePress(button, Qt::LeftButton);
        // With the override on, a press leaves the scale at 1 at once.
        QCOMPARE(button->currentScale(), 1.0);
        QTest::mouseRelease(button, Qt::LeftButton);
    }

    // Each style reaches the look it names, alone or together, and a destructive button keeps
    // the plain capsule unless it is told to be compact.
    void buttonStylesSetTheLook_data() {
        // Rows cover each style flag alone and both together, with the prominent and compact state
        // that each should give.
        QTest::addColumn<LiquidButton::Styles>("style");
        QTest::addColumn<bool>("prominent");
        QTest::addColumn<bool>("compact");
        QTest::newRow("plain") << LiquidButton::Styles(LiquidButton::Plain) << false << false;
        QTest::newRow("prominent")
            << LiquidButton::Styles(LiquidButton::Prominent) << true << false;
        QTest::newRow("compact") << LiquidButton::Styles(LiquidButton::Compact) << false << true;
        QTest::newRow("both") << (LiquidButton::Prominent | LiquidButton::Compact) << true << true;
    }
    void buttonStylesSetTheLook() {
        QFETCH(LiquidButton::Styles, style);
        QFETCH(bool, prominent);
        QFETCH(bool, compact);
        QWidget parent;
        auto* button = new LiquidButton(QStringLiteral("Save"), style, &parent);
        QCOMPARE(button->parentWidget(), &parent);
        QCOMPARE(button->isProminent(), prominent);
        QCOMPARE(button->isCompact(), compact);
        // A destructive button receives only whether it is compact. It is never prominent,
        // whatever style the row uses.
        auto* destructive = LiquidButton::destructive(QStringLiteral("Delete"),
                                                      style & LiquidButton::Compact, &parent);
        QCOMPARE(destructive->parentWidget(), &parent);
        QCOMPARE(destructive->isProminent(), false);
        QCOMPARE(destructive->isCompact(), compact);
        QCOMPARE(destructive->label(), QStringLiteral("Delete"));
    }

    void buttonTextIsNoMnemonic() {
        // Qt buttons usually treat "&" as a mnemonic marker and drop it from the text; here both
        // the label and the accessible name must keep it.
        LiquidButton button(QStringLiteral("Terms & privacy"));
        QCOMPARE(button.label(), QStringLiteral("Terms & privacy"));
        QCOMPARE(button.accessibleName(), QStringLiteral("Terms & privacy"));
    }

    void symbolStretchesToItsRectangle() {
        // In a 90 × 90 square the mark is squeezed horizontally and stretched vertically.
        const QPainterPath path = KestrinSymbol::path(QSizeF(90, 90));
        const QRectF bounds = path.boundingRect();
        // The mark is laid out in a 98 by 88 space, and each axis is scaled on its own. In a 90 by
        // 90 square, x is multiplied by 90/98 and y by 90/88.
        QCOMPARE(bounds.left(), 10 * 90 / 98.0);
        QCOMPARE(bounds.right(), 88 * 90 / 98.0);
        QCOMPARE(bounds.top(), 12 * 90 / 88.0);
        QCOMPARE(bounds.bottom(), 76 * 90 / 88.0);
        // The bar and the band are separate: the gap between them is empty.
        QVERIFY(path.contains(QPointF(18 * 90 / 98.0, 40 * 90 / 88.0)));
        QVERIFY(path.contains(QPointF(75 * 90 / 98.0, 52 * 90 / 88.0)));
        QVERIFY(!path.contains(QPointF(50 * 90 / 98.0, 60 * 90 / 88.0)));
        // Only the size counts: the same mark at any size has the same shape.
        const QRectF wide = KestrinSymbol::path(QSizeF(196, 88)).boundingRect();
        QCOMPARE(wide.left(), 20.0);
        QCOMPARE(wide.top(), 12.0);
    }
};

KESTRIN_TEST_MAIN(ComponentsTest)
#include "tst_components.moc"
