#pragma once

#include <QString>

namespace kestrin {

class AppStore;
class Notice;
enum class MutationOutcome;

// What a team form shows after the store settled its change: nothing for a published or failed
// change (the store's status line says why it failed), and that nothing was sent for a refused one
// (the store was busy or signed out).
QString unsentChangeText(MutationOutcome outcome);
// The same in English, for a form that translates it itself (and again after a language change).
QString unsentChangeSource(MutationOutcome outcome);
// The store's status line, or else `refusal`: English, for a form sheet's notice.
QString changeNoticeSource(const AppStore* store, const QString& refusal);

// Shows the store's status line, translated, or else `refusal`; hidden when both are empty.
void showChangeNotice(Notice* notice, const AppStore* store, const QString& refusal);

} // namespace kestrin
