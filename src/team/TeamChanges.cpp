#include "team/TeamChanges.h"

#include "state/AppLanguage.h"
#include "state/AppStore.h"

namespace kestrin {

QString unsentChangeText(MutationOutcome outcome) {
    return outcome == MutationOutcome::refused ? L("The change was not sent. Please try again.")
                                               : QString();
}

} // namespace kestrin
