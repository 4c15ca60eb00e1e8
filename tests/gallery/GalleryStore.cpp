#include "GalleryStore.h"

#include <memory>
#include <vector>

namespace kestrin::gallery {

test::StoreFixture& demo(const test::DemoAccount* account) {
    static std::vector<std::unique_ptr<test::StoreFixture>> fixtures;
    fixtures.push_back(std::make_unique<test::StoreFixture>());
    auto& fixture = *fixtures.back();
    if (account)
        fixture.signIn(*account);
    return fixture;
}

} // namespace kestrin::gallery
