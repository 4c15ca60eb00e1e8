#pragma once

#include "client/Transport.h"

#include <QUrl>

#include <optional>

namespace kestrin {

// The origin this build talks to (KESTRIN_SERVICE_ORIGIN; the production origin unless a local
// build points elsewhere).
const QUrl& serviceOrigin();

// Whether this build talks to another service than production (the sign-in screen says so).
bool isLocalDevelopmentBuild();

// The session settings of this build: the client's defaults, plus the extra CA of a local build
// against the stand-in (KESTRIN_EXTRA_CA). TLS verification itself is never switched off.
std::optional<SessionConfiguration> buildSessionConfiguration();

} // namespace kestrin
