/*
 * Implements cancellation state that every copy of a CancelToken shares: a cancelled flag and an
 * ordered list of handlers keyed by increasing ids. onCancel appends a handler and returns a
 * CancelRegistration holding a weak pointer and the id, so dropping the registration erases just
 * that handler and does nothing once the state has died. cancel sets the flag once and runs the
 * handlers it detached. A child links to its parent through such a registration, kept in the
 * child's own state.
 */
#include "platform/CancelToken.h"

#include <utility>
#include <vector>

namespace kestrin {

struct CancelToken::State {
    bool cancelled = false;
    // Ids start at 1, so 0 marks a registration that was released, moved from or never registered.
    unsigned long long nextId = 1;
    std::vector<std::pair<unsigned long long, std::function<void()>>> handlers;
    // Keeps the parent's handler that cancels this child alive as long as the child lives.
    CancelRegistration parentLink;
};

CancelToken::CancelToken() : state(std::make_shared<State>()) {}

bool CancelToken::isCancelled() const {
    return state->cancelled;
}

void CancelToken::cancel() const {
    if (state->cancelled)
        return;
    state->cancelled = true;
    // Handlers may resume code that registers or releases handlers: run a detached copy.
    auto handlers = std::exchange(state->handlers, {});
    // Holds the state while the handlers run, in case a handler drops the last token copy.
    auto keepAlive = state;
    for (auto& entry : handlers)
        entry.second();
}

void CancelToken::throwIfCancelled() const {
    if (state->cancelled)
        throw CancellationError();
}

CancelRegistration CancelToken::onCancel(std::function<void()> handler) const {
    if (state->cancelled) {
        // Already cancelled: the handler runs before onCancel returns, and the empty registration
        // has nothing to release.
        handler();
        return {};
    }
    const auto id = state->nextId++;
    state->handlers.emplace_back(id, std::move(handler));
    return CancelRegistration(state, id);
}

CancelToken CancelToken::child() const {
    CancelToken result;
    std::weak_ptr<State> weakChild = result.state;
    // The child is captured weakly so that it can die before the parent, and its parentLink then
    // erases this handler from the parent.
    result.state->parentLink = onCancel([weakChild] {
        if (auto child = weakChild.lock()) {
            CancelToken token;
            token.state = child;
            token.cancel();
        }
    });
    return result;
}

CancelRegistration::CancelRegistration(std::weak_ptr<CancelToken::State> state,
                                       unsigned long long id)
    : state(std::move(state)), id(id) {}

CancelRegistration::CancelRegistration(CancelRegistration&& other) noexcept
    : state(std::move(other.state)), id(std::exchange(other.id, 0)) {}

CancelRegistration& CancelRegistration::operator=(CancelRegistration&& other) noexcept {
    if (this != &other) {
        release();
        state = std::move(other.state);
        id = std::exchange(other.id, 0);
    }
    return *this;
}

CancelRegistration::~CancelRegistration() {
    release();
}

void CancelRegistration::release() {
    if (auto locked = state.lock()) {
        // Only the entry with this id is erased; when the state is already gone there is nothing
        // to erase.
        std::erase_if(locked->handlers, [this](const auto& entry) { return entry.first == id; });
    }
    state.reset();
    id = 0;
}

} // namespace kestrin
