// A workspace page through the strict JSON reader, both ways a record is decoded (from the text
// and from a parsed value), then the rules that read a decoded workspace.

#include "FuzzInput.h"

#include "client/Workspace.h"

using namespace kestrin;

namespace {
void derive(const Workspace& workspace) {
    workspace.canManage();
    workspace.allRecords();
    workspace.restrictingExpiredVisibility(1.8e12);
    if (workspace.history && workspace.history->next)
        validWorkspaceHistoryContinuation(*workspace.history->next);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytes(data, size);
    if (const auto workspace = json::decodeOrNothing<Workspace>(bytes))
        derive(*workspace);
    if (const auto value = json::parseDocument(bytes)) {
        try {
            derive(json::decode<Workspace>(*value));
        } catch (const json::DecodeError&) {
        }
    }
    return 0;
}
