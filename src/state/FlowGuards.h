#pragma once

#include "platform/CancelToken.h"
#include "state/AppStore.h"

#include <QPointer>

#include <functional>

// Shared by the store's flows: each one runs as a coroutine that may outlive the store.
namespace kestrin::flows {

// Clears one of the store's flags on every way out of a flow, unless the store is gone.
struct FlagGuard {
    QPointer<AppStore> store;
    std::function<void()> clear;
    ~FlagGuard() {
        if (store)
            clear();
    }
};

// Ends the flow when the store was destroyed during a wait.
inline void ensure(const QPointer<AppStore>& self) {
    if (!self)
        throw CancellationError();
}

} // namespace kestrin::flows
