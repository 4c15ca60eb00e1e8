#pragma once

#include <QString>

namespace kestrin {

class AppStore;
class Notice;
enum class MutationOutcome;

// What a team panel shows after the store settled its change: nothing for a published or failed
// change (the store's status line says why it failed), and that nothing was sent for a refused one
// (the store was busy or signed out). The editor sheets end their saves with
// FormSheet::publishChange() instead.
QString unsentChangeText(MutationOutcome outcome);

// Shows the store's status line, translated, or else `refusal`; hidden when both are empty.
void showChangeNotice(Notice* notice, const AppStore* store, const QString& refusal);

} // namespace kestrin
