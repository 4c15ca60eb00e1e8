/*
 * Turns a change's outcome and the store's message into the text of a notice, which is shown only
 * when that text is non-empty.
 */
#include "team/TeamChanges.h"

#include "design/Notice.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

namespace kestrin {

QString unsentChangeText(MutationOutcome outcome) {
    // Only a refused outcome yields text; every other outcome yields an empty string.
    return outcome == MutationOutcome::refused ? L("The change was not sent. Please try again.")
                                               : QString();
}

void showChangeNotice(Notice* notice, const AppStore* store, const QString& refusal) {
    const QString message = store ? store->message() : QString();
    // A message from the store wins over the refusal text, and a null store counts as having no
    // message.
    const QString shown = !message.isEmpty() ? L(message) : refusal;
    notice->setText(shown);
    notice->setVisible(!shown.isEmpty());
}

} // namespace kestrin
