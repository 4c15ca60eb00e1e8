/*
 * Tests the questionnaire that questions(role) builds for each Role and how validAnswers judges
 * the answers to one step. Every role gets three steps of two, four and two questions. The data
 * rows fix the judging rules: answers are trimmed, required questions must be answered, length
 * limits count visible characters, and choices must match an option exactly, including case and
 * dash.
 */
#include "client/Questionnaire.h"

#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

using Answers = QMap<QString, QString>;

class QuestionnaireTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ids are collected across all steps. Eight distinct ids for the eight questions means no id
    // repeats within a role.
    void threeStepsPerRole() {
        for (const Role role : Role::allCases()) {
            const auto steps = questions(role);
            QCOMPARE(steps.size(), 3);
            QCOMPARE(steps[0].size(), 2);
            QCOMPARE(steps[1].size(), 4);
            QCOMPARE(steps[2].size(), 2);
            QCOMPARE(steps[0][0].key, u"nation"_s);
            QCOMPARE(steps[2][0].key, u"seasonGoal"_s);
            QSet<QString> keys;
            for (const auto& step : steps)
                for (const auto& question : step)
                    keys.insert(question.id());
            QCOMPARE(keys.size(), 8);
        }
        const auto team = questions(Role::team);
        // The expected texts use an en dash and a typographic apostrophe; a plain hyphen or
        // apostrophe would not compare equal.
        QCOMPARE(team[1][0].options.first(), u"1–10"_s);
        QCOMPARE(team[1][3].label, u"What is your programme’s focus?"_s);
        QCOMPARE(questions(Role::coach)[2][0].label, u"What is your main coaching goal?"_s);
        // This is the optional second question of the athlete's third step, limited to 240; the
        // support rows test that limit.
        QCOMPARE(questions(Role::athlete)[2][1].max, 240);
        QCOMPARE(questions(Role::athlete)[2][1].required, false);
    }

    void steps_data() {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("step");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<bool>("valid");
        // Roles are stored in the table as int and rebuilt in steps() with
        // Role(Role::Value(role)).
        const int athlete = Role::athlete, team = Role::team, coach = Role::coach;
        // trainingBase is required, so the step fails even though the nation is valid once
        // trimmed.
        QTest::newRow("trimmed nation, no base")
            << athlete << 0 << Answers{{u"nation"_s, u"  Italy \n"_s}} << false;
        QTest::newRow("both") << athlete << 0
                              << Answers{{u"nation"_s, u"  Italy \n"_s},
                                         {u"trainingBase"_s, u"Bormio"_s}}
                              << true;
        // A no-break space, an em space and a tab all count as blank, so the trimmed nation is
        // empty.
        QTest::newRow("only blanks")
            << athlete << 0
            << Answers{{u"nation"_s, u"\u00a0\u2003\t"_s}, {u"trainingBase"_s, u"x"_s}} << false;
        QTest::newRow("nation of 60")
            << athlete << 0
            << Answers{{u"nation"_s, QString(60, u'a')}, {u"trainingBase"_s, u"x"_s}} << true;
        QTest::newRow("nation of 61")
            << athlete << 0
            << Answers{{u"nation"_s, QString(61, u'a')}, {u"trainingBase"_s, u"x"_s}} << false;
        QString accented;
        for (int i = 0; i < 60; ++i)
            accented += u"e\u0301"_s;
        QTest::newRow("60 accented letters")
            << athlete << 0 << Answers{{u"nation"_s, accented}, {u"trainingBase"_s, u"x"_s}}
            << true;
        // Each family emoji joins several code points with zero-width joiners. 60 of them are far
        // more than 60 code units and must still count as 60 characters.
        QString emoji;
        for (int i = 0; i < 60; ++i)
            emoji += u"👩‍👩‍👧"_s;
        QTest::newRow("60 family emoji")
            << athlete << 0 << Answers{{u"nation"_s, emoji}, {u"trainingBase"_s, u"x"_s}} << true;
        QTest::newRow("support of 240")
            << athlete << 2
            << Answers{{u"seasonGoal"_s, u"Win"_s}, {u"support"_s, QString(240, u's')}} << true;
        QTest::newRow("support of 241")
            << athlete << 2
            << Answers{{u"seasonGoal"_s, u"Win"_s}, {u"support"_s, QString(241, u's')}} << false;
        // The trailing blank is trimmed before matching, so "Slalom " matches the option.
        QTest::newRow("option with trailing blank")
            << athlete << 1
            << Answers{{u"experience"_s, u"1–3 years"_s}, {u"discipline"_s, u"Slalom "_s}} << true;
        // Matching is case-sensitive: "slalom" is not an option.
        QTest::newRow("option in lower case")
            << athlete << 1
            << Answers{{u"experience"_s, u"1–3 years"_s}, {u"discipline"_s, u"slalom"_s}} << false;
        QTest::newRow("multiple disciplines")
            << athlete << 1
            << Answers{{u"experience"_s, u"8+ years"_s},
                       {u"discipline"_s, u"Multiple disciplines"_s},
                       {u"weeklyTraining"_s, u"Varies by training block"_s}}
            << true;
        // An optional question, when answered, must still hold one of its options.
        QTest::newRow("optional choice not an option") << athlete << 1
                                                       << Answers{{u"experience"_s, u"8+ years"_s},
                                                                  {u"discipline"_s, u"Downhill"_s},
                                                                  {u"trainingFocus"_s, u"Fun"_s}}
                                                       << false;
        // A hyphen does not match the en dash in "1–10".
        QTest::newRow("hyphen for en dash")
            << team << 1 << Answers{{u"teamSize"_s, u"1-10"_s}, {u"discipline"_s, u"Super-G"_s}}
            << false;
        QTest::newRow("en dash") << team << 1
                                 << Answers{{u"teamSize"_s, u"1–10"_s},
                                            {u"discipline"_s, u"Super-G"_s}}
                                 << true;
        // Keys that belong to no question of this step are ignored.
        QTest::newRow("another role's keys are ignored")
            << athlete << 1
            << Answers{{u"experience"_s, u"4–7 years"_s},
                       {u"discipline"_s, u"Giant slalom"_s},
                       {u"groupSize"_s, u"?"_s}}
            << true;
        QTest::newRow("coach step 3")
            << coach << 2
            << Answers{{u"seasonGoal"_s, u"Podiums"_s}, {u"reviewFocus"_s, u"Lap consistency"_s}}
            << true;
        QTest::newRow("empty answers to required") << coach << 1 << Answers{} << false;
    }

    void steps() {
        QFETCH(int, role);
        QFETCH(int, step);
        QFETCH(Answers, answers);
        QFETCH(bool, valid);
        // The role's question list is indexed by step and checked against the answers.
        QCOMPARE(validAnswers(questions(Role(Role::Value(role)))[step], answers), valid);
    }

    // With no questions there is nothing to fail, whatever the answers hold.
    void emptyListPasses() { QVERIFY(validAnswers({}, Answers{{u"x"_s, u"y"_s}})); }
};

QTEST_GUILESS_MAIN(QuestionnaireTest)
#include "tst_questionnaire.moc"
