#include "GalleryStore.h"

namespace kestrin::gallery {

test::StoreFixture& demo(const test::DemoAccount* account) {
    // Kept until the process ends, never destroyed after the application object.
    auto* fixture = new test::StoreFixture();
    if (account)
        fixture->signIn(*account);
    return *fixture;
}

} // namespace kestrin::gallery
