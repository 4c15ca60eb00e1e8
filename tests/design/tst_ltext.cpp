#include "TestMain.h"
#include "design/LText.h"

#include <QWidget>
#include <QtTest>

using namespace kestrin;

class LTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void followsTheLocaleItIsShownUnder() {
        QWidget root;
        root.setLocale(QLocale(QLocale::Italian, QLocale::Switzerland));
        QWidget panel(&root);
        auto* label = new LText(QStringLiteral("  Language "), &panel);
        QCOMPARE(label->text(), QStringLiteral("Lingua"));
        QCOMPARE(label->accessibleName(), QStringLiteral("Lingua"));
        QCOMPARE(label->value(), QStringLiteral("  Language "));

        root.setLocale(QLocale(QLocale::German));
        QCOMPARE(label->text(), QStringLiteral("Sprache"));
        label->setValue(QStringLiteral("Lap 12"));
        QCOMPARE(label->text(), QStringLiteral("Lauf 12"));

        // A language outside the four, and the C locale, show English.
        root.setLocale(QLocale(QLocale::Spanish));
        QCOMPARE(label->text(), QStringLiteral("Lap 12"));
        root.setLocale(QLocale::c());
        label->setValue(QStringLiteral("Language"));
        QCOMPARE(label->text(), QStringLiteral("Language"));
    }

    void takesTheLocaleOfANewParent() {
        LText label(QStringLiteral("Language"));
        QCOMPARE(label.text(), QStringLiteral("Language"));
        QWidget french;
        french.setLocale(QLocale(QLocale::French, QLocale::Canada));
        label.setParent(&french);
        QCOMPARE(label.text(), QStringLiteral("Langue"));
        label.setParent(nullptr);
    }

    void showsTextAsWritten() {
        LText label(QStringLiteral("<b>Pista</b> &amp; Co"));
        QCOMPARE(label.textFormat(), Qt::PlainText);
        QCOMPARE(label.text(), QStringLiteral("<b>Pista</b> &amp; Co"));
    }
};

KESTRIN_TEST_MAIN(LTextTest)
#include "tst_ltext.moc"
