// A path from the service (UTF-8) through the workspace continuation check and the admission of
// request paths.

#include "FuzzInput.h"

#include "client/API.h"
#include "client/Text.h"

#include <QCoreApplication>

using namespace kestrin;

namespace {
API* api = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Held until the process ends.
    new QCoreApplication(*argc, *argv);
    api = new API(QUrl(QStringLiteral("https://app.kestrin.example")), false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = text::fromUtf8(fuzz::bytes(data, size));
    validWorkspaceHistoryContinuation(path);
    api->admit(path);
    return 0;
}
