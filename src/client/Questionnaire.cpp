/*
 * Builds the sign-up questionnaire for each role and checks the answers given to one of its steps.
 * questions() returns an ordered list of steps, each a list of Question values, made by the
 * freeText and choice helpers from shared option lists. A free-text question has no options, while
 * a choice question has a fixed list. validAnswers() takes one step's questions together with the
 * answers keyed by Question::key.
 */
#include "client/Questionnaire.h"

#include "client/Text.h"

namespace kestrin {

namespace {

// The choices shared between roles; the dashes are en dashes.
QStringList experienceChoices() {
    return {QStringLiteral("Less than 1 year"), QStringLiteral("1–3 years"),
            QStringLiteral("4–7 years"), QStringLiteral("8+ years")};
}

QStringList disciplineChoices() {
    return {QStringLiteral("Slalom"), QStringLiteral("Giant slalom"), QStringLiteral("Super-G"),
            QStringLiteral("Downhill"), QStringLiteral("Multiple disciplines")};
}

QStringList weeklyChoices() {
    return {QStringLiteral("1–2 sessions a week"), QStringLiteral("3–4 sessions a week"),
            QStringLiteral("5+ sessions a week"), QStringLiteral("Varies by training block")};
}

// The empty options list is what makes validAnswers accept any text here, limited only by `max`.
Question freeText(const char* key, const char* label, bool required, int max) {
    return {QString::fromUtf8(key), QString::fromUtf8(label), {}, required, max};
}

// Every choice question gets a limit of 100 characters, so only its option list decides which
// answers are accepted.
Question choice(const char* key, const char* label, QStringList options, bool required) {
    return {QString::fromUtf8(key), QString::fromUtf8(label), std::move(options), required, 100};
}

// Every role starts with this same step.
QList<Question> firstStep() {
    return {freeText("nation", "Which country are you based in?", true, 60),
            freeText("trainingBase", "Where do you usually train?", true, 100)};
}

} // namespace

// Each role gets three steps: the shared first step, then choices, then the season goal with one
// more question.
QList<QList<Question>> questions(Role role) {
    switch (role.value) {
    case Role::athlete:
        return {
            firstStep(),
            {choice("experience", "How long have you trained in alpine skiing?",
                    experienceChoices(), true),
             choice("discipline", "Which discipline is your main focus?", disciplineChoices(),
                    true),
             choice("weeklyTraining", "How often do you plan to train?", weeklyChoices(), false),
             choice("trainingFocus", "What would you like to work on?",
                    {QStringLiteral("Technique"), QStringLiteral("Consistency"),
                     QStringLiteral("Race preparation"), QStringLiteral("Speed")},
                    false)},
            {freeText("seasonGoal", "What is your main goal this season?", true, 240),
             freeText("support", "What training support would help?", false, 240)}};
    case Role::coach:
        return {
            firstStep(),
            {choice("experience", "How long have you been coaching?", experienceChoices(), true),
             choice("discipline", "Which discipline is your main focus?", disciplineChoices(),
                    true),
             choice("groupSize", "How many athletes do you usually coach?",
                    {QStringLiteral("1–5"), QStringLiteral("6–12"), QStringLiteral("13–20"),
                     QStringLiteral("21+")},
                    false),
             choice("weeklyTraining", "How often do you plan group sessions?", weeklyChoices(),
                    false)},
            {freeText("seasonGoal", "What is your main coaching goal?", true, 240),
             choice("reviewFocus", "What matters most when reviewing training?",
                    {QStringLiteral("Technical progression"), QStringLiteral("Lap consistency"),
                     QStringLiteral("Race readiness"),
                     QStringLiteral("Participation and training volume")},
                    false)}};
    case Role::team:
        return {
            firstStep(),
            {choice("teamSize", "How many athletes are in your team?",
                    {QStringLiteral("1–10"), QStringLiteral("11–30"), QStringLiteral("31–60"),
                     QStringLiteral("61–100"), QStringLiteral("100+")},
                    true),
             choice("coachCount", "How many coaches support the team?",
                    {QStringLiteral("1"), QStringLiteral("2–3"), QStringLiteral("4–6"),
                     QStringLiteral("7+")},
                    false),
             choice("discipline", "Which discipline is your main focus?", disciplineChoices(),
                    true),
             choice("programme", "What is your programme’s focus?",
                    {QStringLiteral("Youth development"), QStringLiteral("Competitive racing"),
                     QStringLiteral("Mixed ages and levels"), QStringLiteral("Senior performance")},
                    false)},
            {freeText("seasonGoal", "What does a successful season look like?", true, 240),
             choice("coordination", "What would you most like to improve?",
                    {QStringLiteral("Planning sessions"),
                     QStringLiteral("Following athlete progress"),
                     QStringLiteral("Coach coordination"),
                     QStringLiteral("Keeping race records together")},
                    false)}};
    }
    // Reached only by a role value that none of the cases match; it gives no steps.
    return {};
}

// Keys in `answers` that match no question are ignored, and any one failed check rejects the whole
// step.
bool validAnswers(const QList<Question>& questions, const QMap<QString, QString>& answers) {
    for (const auto& question : questions) {
        // A missing key gives an empty string. Trimming makes an answer of only spaces count as
        // empty, so it fails when required.
        const QString answer = answers.value(question.key).trimmed();
        if (question.required && answer.isEmpty())
            return false;
        // The limit counts characters as text::characterCount counts them, applied to the trimmed
        // answer.
        if (text::characterCount(answer) > question.max)
            return false;
        // An empty optional answer skips this check. Otherwise the answer must equal an option
        // exactly and case-sensitively: "3–4 sessions a week" passes, while "3-4 sessions a week"
        // with a hyphen fails because the options use en dashes.
        if (!answer.isEmpty() && !question.options.isEmpty() && !question.options.contains(answer))
            return false;
    }
    return true;
}

} // namespace kestrin
