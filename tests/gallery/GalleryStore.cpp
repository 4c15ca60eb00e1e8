#include "GalleryStore.h"

#include <QNetworkReply>

#include <vector>

namespace kestrin::gallery {

namespace {

std::vector<test::StoreFixture*>& fixtures() {
    static std::vector<test::StoreFixture*> all;
    return all;
}

} // namespace

test::StoreFixture& demo(const test::DemoAccount* account) {
    // Kept until the process ends, never destroyed after the application object.
    auto* fixture = new test::StoreFixture();
    fixtures().push_back(fixture);
    if (account)
        fixture->signIn(*account);
    return *fixture;
}

bool storesIdle() {
    for (const test::StoreFixture* fixture : fixtures()) {
        // The client's replies are children of its network access.
        for (const QNetworkReply* reply : fixture->api->findChildren<QNetworkReply*>()) {
            if (reply->isRunning())
                return false;
        }
    }
    return true;
}

} // namespace kestrin::gallery
