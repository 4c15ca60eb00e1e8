#pragma once

#include "client/Role.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The season-report questionnaire: three steps per role, with fixed choices and length limits.
namespace kestrin {

struct Question {
    QString key;         // the answer's key in the report; also the question's identity
    QString label;       // English; screens translate it when they show it
    QStringList options; // the fixed choices in display order; empty: a free-text answer
    bool required = false;
    int max = 0; // the most user-perceived characters an answer may have

    const QString& id() const { return key; }
    bool operator==(const Question&) const = default;
};

// The three steps of `role`'s questionnaire, each a list of questions in display order.
QList<QList<Question>> questions(Role role);

// Whether the answers are acceptable for every question of the list (answers are trimmed;
// keys without a question are ignored).
bool validAnswers(const QList<Question>& questions, const QMap<QString, QString>& answers);

} // namespace kestrin
