// The kit's ChangeSender, the one way a change of workspace data reaches the store, against the
// stand-in.
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "design/ChangeSender.h"
#include "design/Notice.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QtTest>

#include <type_traits>

using namespace kestrin;

namespace {

// The store's change takes a pass that only the sender makes: nothing else can make, copy or keep
// one, and the change cannot be asked for without it.
static_assert(!std::is_default_constructible_v<ChangeKey>);
static_assert(!std::is_copy_constructible_v<ChangeKey>);
static_assert(!std::is_move_constructible_v<ChangeKey>);
template <class Store>
concept ChangesWithoutAPass = requires(Store& store) {
    store.mutate(QJsonObject());
};
static_assert(!ChangesWithoutAPass<AppStore>);

} // namespace

class ChangeSenderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AppLanguage::selection().setCode(QStringLiteral("en")); }

    // A sender sends only while a part it waits with stands: without one, a key pressed while
    // the store works would send the change again. Nothing goes, and its notice says so.
    void aSenderWhosePartsWentSendsNothing() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        QWidget owner;
        auto* part = new QWidget(&owner);
        auto* sender = new ChangeSender(fixture.store.get(), &owner, part);
        delete part;
        std::optional<MutationOutcome> outcome;
        sender->send({{"action", "applySession"}, {"id", "plan-gs-1"}},
                     [&outcome](MutationOutcome result) { outcome = result; });
        QCOMPARE(outcome, std::optional(MutationOutcome::refused));
        QVERIFY(!fixture.store->busy());
        QVERIFY(fixture.service.requests("POST", "/api/workspace").isEmpty());
        QVERIFY(sender->notice()->isVisibleTo(&owner));
        QCOMPARE(sender->notice()->text(),
                 QStringLiteral("The change was not sent. Please try again."));

        // A part that stands again (rows that came later) lets it send.
        sender->waitWith(new QWidget(&owner));
        sender->send({{"action", "applySession"}, {"id", "plan-gs-1"}},
                     [&outcome](MutationOutcome result) { outcome = result; });
        QVERIFY(test::waitUntil([&] { return outcome != MutationOutcome::refused; }));
        QCOMPARE(outcome, std::optional(MutationOutcome::published));
        QCOMPARE(fixture.service.requests("POST", "/api/workspace").size(), 1);
        QVERIFY(sender->notice()->isHidden());
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(ChangeSenderTest)
#include "tst_changesender.moc"
