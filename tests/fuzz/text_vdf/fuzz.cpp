// Fuzz harness of the text key-value reader: any bytes, read whole; a
// successful read holds no node deeper than the block limit. Any breach aborts.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "launcher/steam/vdf_text.h"

using zibbet::launcher::TextVdfNode;

namespace {

int deepest(const std::vector<TextVdfNode>& nodes) {
    int depth = 0;
    for (const TextVdfNode& n : nodes) {
        if (!n.isMap && !n.children.empty()) std::abort();
        if (n.isMap) depth = std::max(depth, 1 + deepest(n.children));
    }
    return depth;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<TextVdfNode> nodes;
    const bool ok = zibbet::launcher::parseTextVdf(std::string_view(reinterpret_cast<const char*>(data), size), nodes);
    if (ok && deepest(nodes) > 16) std::abort();
    return 0;
}
