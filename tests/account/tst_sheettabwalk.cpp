// A full Tab walk through the password, export, deletion and recovery sheets: every control once,
// in reading order, Shift+Tab the other way round, and each one visibly marked by the focus ring
// while the keyboard is on it.
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StandIn.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "account/AccountExportView.h"
#include "account/DeleteAccountView.h"
#include "account/PasswordEditor.h"
#include "design/Field.h"
#include "design/FieldBox.h"
#include "design/Sheet.h"
#include "design/Theme.h"
#include "frontdoor/AccountRecoveryView.h"

#include <QLineEdit>
#include <QPointer>
#include <QtTest>

using namespace kestrin;

namespace {

// The picture that shows whether `control` carries the ring: an input's ring is drawn by its
// field box (one column at its edge, which a caret never reaches); another control draws its own.
QImage ringArea(QWidget* control) {
    if (qobject_cast<QLineEdit*>(control)) {
        for (QWidget* up = control->parentWidget(); up; up = up->parentWidget()) {
            if (auto* box = qobject_cast<FieldBox*>(up))
                return box->grab(QRect(0, 0, 2, box->height())).toImage();
        }
    }
    return control->grab().toImage();
}

// The input of the field named `name` and its reveal button.
QList<QWidget*> secretField(QWidget* window, const QString& name) {
    auto* field = window->findChild<QLineEdit*>(name);
    Field* owner = field ? nullptr : window->findChild<Field*>(name);
    if (!owner) {
        for (QWidget* up = field; up && !owner; up = up->parentWidget())
            owner = qobject_cast<Field*>(up);
    }
    return {owner->input(), owner->revealButton()};
}

} // namespace

class SheetTabWalkTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::StoreFixture> fixture;
    std::unique_ptr<test::StandIn> website;

private Q_SLOTS:
    void initTestCase() {
        applyTheme(*qApp);
        fixture = std::make_unique<test::StoreFixture>();
        website = std::make_unique<test::StandIn>();
    }
    void cleanupTestCase() {
        website.reset();
        fixture.reset();
    }

    void walk_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("password") << QStringLiteral("password");
        QTest::newRow("export") << QStringLiteral("export");
        QTest::newRow("deletion") << QStringLiteral("deletion");
        QTest::newRow("recovery") << QStringLiteral("recovery");
    }
    void walk() {
        QFETCH(QString, kind);
        QWidget window;
        window.resize(900, 760);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        AppStore* store = fixture->store.get();

        QPointer<Sheet> sheet;
        QList<QWidget*> expected;
        if (kind == u"password") {
            sheet = PasswordEditor::present(store, &window);
            expected = secretField(&window, QStringLiteral("password-current")) +
                       secretField(&window, QStringLiteral("password-new"));
            expected << test::find<QWidget>(&window, QStringLiteral("password-cancel"))
                     << test::find<QWidget>(&window, QStringLiteral("password-save"));
            // The action takes part once it may act.
            test::typeInto(expected.at(0), QStringLiteral("current"));
            test::typeInto(expected.at(2), QStringLiteral("a new password, long enough"));
        } else if (kind == u"export") {
            sheet = AccountExportView::present(store, &window);
            expected = secretField(&window, QStringLiteral("export-password"));
            expected << test::find<QWidget>(&window, QStringLiteral("export-cancel"))
                     << test::find<QWidget>(&window, QStringLiteral("export-save"));
            test::typeInto(expected.at(0), QStringLiteral("secret"));
        } else if (kind == u"deletion") {
            sheet = DeleteAccountView::present(store, &window);
            expected = secretField(&window, QStringLiteral("delete-password"));
            expected << test::find<QWidget>(&window, QStringLiteral("delete-cancel"))
                     << test::find<QWidget>(&window, QStringLiteral("delete-account"));
            test::typeInto(expected.at(0), QStringLiteral("secret"));
        } else {
            auto* client = new AccountRecoveryClient(website->origin().resolved(QUrl("/")),
                                                     test::StandIn::sessionConfiguration());
            sheet = AccountRecoveryView::present(&window, QString(), QStringLiteral("en"), client);
            for (const char* name :
                 {"recovery-email", "recovery-send", "recovery-back", "recovery-website"})
                expected << test::find<QWidget>(&window, QString::fromLatin1(name));
        }
        QVERIFY(sheet);
        for (QWidget* control : std::as_const(expected))
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));

        // Forward from the first control, which Tab brought the focus to, round to it again.
        expected.last()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(expected.last(), Qt::Key_Tab);
        QList<QWidget*> visited;
        QList<QImage> marked;
        for (int step = 0; step < expected.size(); ++step) {
            QWidget* focused = QApplication::focusWidget();
            visited << focused;
            marked << ringArea(focused);
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
        QCOMPARE(QApplication::focusWidget(), expected.first());

        QList<QWidget*> back;
        for (int step = 0; step < expected.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            back.prepend(QApplication::focusWidget());
        }
        QCOMPARE(back, expected);

        // Without the keyboard's focus each control looks otherwise: the ring was visible.
        sheet->setFocus(Qt::OtherFocusReason);
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(
                ringArea(expected.at(i)) != marked.at(i),
                qPrintable(QStringLiteral("no focus ring on %1 %2")
                               .arg(QString::fromLatin1(expected.at(i)->metaObject()->className()),
                                    expected.at(i)->objectName())));
        sheet->dismiss();
        QVERIFY(test::waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return sheet.isNull();
        }));
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(SheetTabWalkTest)
#include "tst_sheettabwalk.moc"
