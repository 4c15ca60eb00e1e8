#include "federation/FederationFocus.h"

#include "design/FocusOrder.h"
#include "federation/FederationRaceList.h"

namespace kestrin {

void orderFederationFocus(QWidget* root) {
    // A race list orders its own cards.
    orderFocus(root, [](const QWidget* widget) {
        return qobject_cast<const FederationRaceList*>(widget) != nullptr;
    });
}

} // namespace kestrin
