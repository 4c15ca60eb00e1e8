#pragma once

#include "StoreFixture.h"

namespace kestrin::gallery {

// A store on the stand-in in demo mode, signed in as `account` (signed out with nullptr). The
// fixture lives until the gallery ends, so screens may keep the store.
test::StoreFixture& demo(const test::DemoAccount* account = nullptr);

// Whether no store of the gallery waits for an answer of the stand-in.
bool storesIdle();

} // namespace kestrin::gallery
