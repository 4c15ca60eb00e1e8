#pragma once

#include "client/Workspace.h"

#include <QJsonObject>

namespace kestrin {

// What a workspace shows of a change of workspace data (a change as the screens send it to
// AppStore::mutate), read from the items the change names:
// - shown: the change is there (a deleted session gone, a decided request no longer pending, a
//   request to join or a new session present, an edit's fields as sent);
// - overtaken: the item went on without it (gone, or another version or other values than both
//   the ones it was sent from and the ones sent): the workspace is past the change, which nothing
//   can still show;
// - notYet: the item is as it was when the change was sent.
// `before` is the workspace on screen when the change was sent: a change that makes an item
// (which the service names) is shown by an item that `before` did not hold. A kind the client does
// not know is shown by any workspace.
enum class ChangeShown { notYet, shown, overtaken };

ChangeShown changeShown(const QJsonObject& change, const Workspace& before, const Workspace& now);

} // namespace kestrin
