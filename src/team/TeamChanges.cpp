#include "team/TeamChanges.h"

#include "design/Notice.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

namespace kestrin {

QString unsentChangeSource(MutationOutcome outcome) {
    return outcome == MutationOutcome::refused
               ? QStringLiteral("The change was not sent. Please try again.")
               : QString();
}

QString unsentChangeText(MutationOutcome outcome) {
    return L(unsentChangeSource(outcome));
}

QString changeNoticeSource(const AppStore* store, const QString& refusal) {
    const QString message = store ? store->message() : QString();
    return !message.isEmpty() ? message : refusal;
}

void showChangeNotice(Notice* notice, const AppStore* store, const QString& refusal) {
    const QString message = store ? store->message() : QString();
    const QString shown = !message.isEmpty() ? L(message) : refusal;
    notice->setText(shown);
    notice->setVisible(!shown.isEmpty());
}

} // namespace kestrin
