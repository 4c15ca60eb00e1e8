// Failures and the account in the flows: where a failure is caught whole and the account's epoch
// compared (the client and the store), how a keyed load's run and its account are checked (by
// KeyedLoad, never by hand), and the one way a change of workspace data is sent (ChangeSender).

#include "SourceTree.h"

using namespace kestrin::architecture;

namespace {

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

// A `catch (...)` or an account-epoch check outside the client and the store; a listed file's one
// catch-all in its place is let through while the list is.
QStringList flowProblems(const Source& source, bool allowTheListed = flowRuleAllowsTheListed) {
    const auto unit = unitOf(source.path);
    if (!unit || unit->name == u"client" || unit->name == u"state")
        return {};
    QList<std::pair<qsizetype, qsizetype>> place; // where the listed catch-all may stand
    bool placeUsed = false;
    for (const auto& listed : flowRuleListed) {
        if (allowTheListed && listed.path == source.path)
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

// The account and user a flow works for are noted by KeyedLoad (its runs) or by
// StoreTicket(store).forShownUser(), never by hand; and a keyed load's bare ticket (renew(),
// ticket(), for progress) is never paired with an account ticket of its own: begin() and run()
// give a KeyedRun whose wanted() checks both. Outside the client and the store; a header and its
// .cpp are read together.
QStringList keyedLoadProblems(const Source& source, const CodeOf& codeOf) {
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
    const QString sibling = siblingCode(source, codeOf);
    if (accountLine &&
        (bare.match(source.code.join(u'\n')).hasMatch() || bare.match(sibling).hasMatch()))
        problems.append(QStringLiteral("%1: a keyed load's ticket checked with an account "
                                       "ticket of its own (begin() and run() give a KeyedRun, "
                                       "whose wanted() checks both)")
                            .arg(at(source, accountLine)));
    return problems;
}

// A change of workspace data goes the one way: the kit's ChangeSender sends it (the parts the user
// acts in wait while the store works, and its notice says what became of the change where the user
// acted). The build holds most of it: the store's mutate() takes a pass (ChangeKey) that only the
// sender can make, and the sender takes its parts as it is made. What the build cannot hold is
// read here: a second class named ChangeSender (the pass's one friend) outside the kit's header,
// and the workspace's endpoint named past the store, where a change posted through api() would
// skip the sender. Outside the client and the store.
QStringList writeProblems(const Source& source) {
    const auto unit = unitOf(source.path);
    if (!unit || unit->name == u"client" || unit->name == u"state")
        return {};
    static const QRegularExpression friendClass(
        QStringLiteral("\\b(?:class|struct)\\s+ChangeSender\\b\\s*(?:final\\b\\s*)?[:{]"));
    static const QRegularExpression endpoint(QStringLiteral("\\bendpoints::workspace\\b"));
    QStringList problems;
    for (int i = 0; i < source.code.size(); ++i) {
        if (source.path != u"src/design/ChangeSender.h" &&
            friendClass.match(source.code.at(i)).hasMatch())
            problems.append(QStringLiteral("%1: a class named ChangeSender outside the kit's "
                                           "header (it would hold the store's pass to a change)")
                                .arg(at(source, i + 1)));
        if (endpoint.match(source.code.at(i)).hasMatch())
            problems.append(QStringLiteral("%1: the workspace's endpoint past the store (a change "
                                           "goes through the kit's ChangeSender)")
                                .arg(at(source, i + 1)));
    }
    for (const Literal& literal : source.literals) {
        if (literal.text.contains(u"/api/workspace"))
            problems.append(QStringLiteral("%1: the workspace's endpoint past the store (a change "
                                           "goes through the kit's ChangeSender)")
                                .arg(at(source, literal.line)));
    }
    return problems;
}

// The pass and the store's write, which the build keeps private, read where it cannot hold
// them: a second friend of ChangeKey or a constructor of it that is not deleted outside its
// private part, a pass-through on the store (its private write() called anywhere but in
// mutate(), the workspace's endpoint named in the store anywhere but in write()), and a keyword
// redefined by a macro (#define private public opens write(), #define class struct the pass).
QStringList passProblems(const Source& source) {
    const QString code = source.code.join(u'\n');
    QMap<int, QString> found;
    static const QRegularExpression keyword(
        QStringLiteral("^\\s*#\\s*define\\s+(?:class|struct|private|protected|public|friend)\\b"));
    for (int i = 0; i < source.code.size(); ++i) {
        if (keyword.match(source.code.at(i)).hasMatch())
            found.insert(i + 1, QStringLiteral("a keyword redefined by a macro (it opens what the "
                                               "build keeps private)"));
    }
    static const QRegularExpression pass(QStringLiteral("\\bclass\\s+ChangeKey\\s*\\{"));
    static const QRegularExpression friendOf(QStringLiteral("\\bfriend\\b([^;]*);"));
    static const QRegularExpression access(QStringLiteral("\\b(public|protected|private)\\s*:"));
    static const QRegularExpression constructor(QStringLiteral("\\bChangeKey\\s*\\("));
    for (auto it = pass.globalMatch(code); it.hasNext();) {
        const qsizetype open = it.next().capturedEnd() - 1;
        const qsizetype close = pastMatching(code, open);
        const QString body = code.mid(open, close - open);
        for (auto friends = friendOf.globalMatch(body); friends.hasNext();) {
            const auto match = friends.next();
            if (match.captured(1).simplified() != u"class ChangeSender")
                found.insert(lineAt(code, open + match.capturedStart()),
                             QStringLiteral("a friend of the store's pass other than the kit's "
                                            "ChangeSender (it could make passes)"));
        }
        for (auto made = constructor.globalMatch(body); made.hasNext();) {
            const auto match = made.next();
            QString part = QStringLiteral("private");
            for (auto specifiers = access.globalMatch(body.left(match.capturedStart()));
                 specifiers.hasNext();)
                part = specifiers.next().captured(1);
            const qsizetype end = body.indexOf(u';', match.capturedStart());
            if (part != u"private" &&
                !body.mid(match.capturedStart(), end - match.capturedStart()).contains(u"delete"))
                found.insert(lineAt(code, open + match.capturedStart()),
                             QStringLiteral("the store's pass made outside its private part"));
        }
    }
    const auto unit = unitOf(source.path);
    if (unit && unit->name == u"state") {
        static const QRegularExpression write(QStringLiteral("(?<![\\w.>:])write\\s*\\("));
        for (auto it = write.globalMatch(code); it.hasNext();) {
            const qsizetype at = it.next().capturedStart();
            const Enclosing function = enclosingFunction(code, at);
            if (function.open >= 0 && function.name != u"mutate")
                found.insert(lineAt(code, at), QStringLiteral("the store's write() past mutate() "
                                                              "(a pass-through past the pass)"));
        }
        static const QRegularExpression endpoint(QStringLiteral("\\bendpoints::workspace\\b"));
        for (auto it = endpoint.globalMatch(code); it.hasNext();) {
            const qsizetype at = it.next().capturedStart();
            if (enclosingFunction(code, at).name != u"write")
                found.insert(lineAt(code, at),
                             QStringLiteral("the workspace's endpoint in the store past write() "
                                            "(a pass-through past the pass)"));
        }
    }
    return problemsAt(source, found);
}

} // namespace

class FailuresTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rules on small files: each wrong line is found, and the right ones pass.
    void checksFindEachKind_data() {
        tableColumns();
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
        // Writes.
        row("a second ChangeSender in a screen", "src/membership/A.cpp",
            "namespace kestrin {\nclass ChangeSender {\npublic:\n",
            "src/membership/A.cpp:2: a class named ChangeSender outside the kit's header");
        row("a final one in a controller", "src/team/controller/A.h",
            "struct ChangeSender final : QObject {\n", "a class named ChangeSender");
        row("the sender's own header", "src/design/ChangeSender.h",
            "class ChangeSender : public QObject {\n", "");
        row("the sender declared", "src/team/A.h", "class ChangeSender;\nChangeSender* changes;\n",
            "");
        row("a change posted through the client", "src/federation/A.cpp",
            "co_await store->api().request<EmptyResponse>(endpoints::workspace, change);\n",
            "src/federation/A.cpp:1: the workspace's endpoint past the store");
        row("the endpoint written out", "src/team/controller/A.cpp",
            "api.request<EmptyResponse>(QStringLiteral(\"/api/workspace\"), body);\n",
            "the workspace's endpoint past the store");
        row("the history in the client", "src/client/A.cpp",
            "return request(endpoints::workspace + u'?');\n", "");
        row("the store's write", "src/state/A.cpp",
            "QCoro::Task<MutationOutcome> AppStore::write(QJsonObject change) {\n"
            "    client->request<EmptyResponse>(endpoints::workspace, change);\n}\n",
            "");
        row("another endpoint", "src/team/A.cpp",
            "api.request<Answer>(endpoints::workspaceHistory);\n", "");
        row("a screen through the sender", "src/team/A.cpp", "changes->send(change, done);\n", "");
        // The pass and the store's write.
        row("the pass as it is", "src/state/AppStore.h",
            "class ChangeKey {\n    friend class ChangeSender;\n    ChangeKey() = default;\n\n"
            "public:\n    ChangeKey(const ChangeKey&) = delete;\n"
            "    ChangeKey& operator=(const ChangeKey&) = delete;\n};\n",
            "");
        row("a second friend of the pass", "src/state/AppStore.h",
            "class ChangeKey {\n    friend class ChangeSender;\n    friend class TeamView;\n"
            "    ChangeKey() = default;\n};\n",
            "src/state/AppStore.h:3: a friend of the store's pass other than");
        row("a friend function of the pass", "src/state/AppStore.h",
            "class ChangeKey {\n    friend ChangeKey forge();\n    ChangeKey() = default;\n};\n",
            "a friend of the store's pass");
        row("the pass made public", "src/state/AppStore.h",
            "class ChangeKey {\n    friend class ChangeSender;\n\npublic:\n"
            "    ChangeKey() = default;\n};\n",
            "src/state/AppStore.h:5: the store's pass made outside its private part");
        row("a pass-through on the store", "src/state/AppStore.h",
            "class AppStore : public QObject {\npublic:\n"
            "    QCoro::Task<MutationOutcome> send(QJsonObject change) {\n"
            "        return write(std::move(change));\n    }\n"
            "private:\n    QCoro::Task<MutationOutcome> write(QJsonObject change);\n};\n",
            "src/state/AppStore.h:4: the store's write() past mutate()");
        row("the store's mutate", "src/state/AppStore.h",
            "class AppStore : public QObject {\npublic:\n"
            "    QCoro::Task<MutationOutcome> mutate(ChangeKey, QJsonObject change) {\n"
            "        return write(std::move(change));\n    }\n};\n",
            "");
        row("a second write in the store", "src/state/A.cpp",
            "QCoro::Task<> AppStore::post(QJsonObject change) {\n"
            "    co_await settle(client->request<EmptyResponse>(endpoints::workspace, "
            "change));\n}\n",
            "src/state/A.cpp:2: the workspace's endpoint in the store past write()");
        row("a file written by the store", "src/state/A.cpp",
            "void AppStore::save() {\n    file.write(bytes);\n}\n", "");
        row("private opened by a macro", "src/team/A.cpp",
            "#define private public\n#include \"state/AppStore.h\"\n",
            "src/team/A.cpp:1: a keyword redefined by a macro");
        row("class made a struct by a macro", "src/team/A.h", "#  define class struct\n",
            "a keyword redefined by a macro");
        row("a macro of another name", "src/team/A.cpp", "#define PRIVATE_PART 1\n", "");
    }
    void checksFindEachKind() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, found);
        const Source source = read(path, text);
        expectProblems(flowProblems(source, false) + keyedLoadProblems(source, noCode()) +
                           writeProblems(source) + passProblems(source),
                       path, found);
    }

    // The listed files are let through while the switch is on, and only they.
    void flowRuleLetsOnlyTheListedThrough() {
        bool allow = true;
        const QString listed = flowRuleListed.first().path;
        const auto catchAll = [&](const QString& path) {
            return flowProblems(read(path, QStringLiteral("struct %1 {\n    void run() {\n"
                                                          "        try {\n        } catch (...) {\n"
                                                          "        }\n    }\n};\n")
                                               .arg(flowRuleListed.first().place)),
                                allow);
        };
        QVERIFY(catchAll(listed).isEmpty());
        QCOMPARE(catchAll(QStringLiteral("src/team/Other.cpp")).size(), 1);
        allow = false;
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
        const QStringList problems = flowProblems(read(path, text), true);
        if (found.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        } else {
            QVERIFY2(problems.size() == 1 && problems.first().startsWith(path + found),
                     qPrintable(QStringLiteral("expected one problem at \"%1\", got:\n%2")
                                    .arg(found, problems.join(u'\n'))));
        }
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
            const QStringList found = flowProblems(source);
            problems += found;
            for (const auto& entry : flowRuleListed) {
                if (entry.path != source.path)
                    continue;
                unseen.removeAll(source.path);
                const QStringList own = flowProblems(source, false);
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

    // Every screen's change goes through the kit's ChangeSender.
    void changesGoTheOneWay() {
        failWith(QStringLiteral("changes that could pass the kit's sender:"),
                 overTheTree([](const Source& source) {
                     return writeProblems(source) + passProblems(source);
                 }));
    }

    // Keyed loads check their run and their account in KeyedLoad.
    void keyedLoadsCheckInOnePlace() {
        failWith(QStringLiteral("keyed loads checked by hand:"),
                 overTheTree(
                     [](const Source& source) { return keyedLoadProblems(source, treeCode()); }));
    }
};

QTEST_GUILESS_MAIN(FailuresTest)
#include "tst_failures.moc"
