// Fuzz harness for the archive mount: the input is an archive image. A
// checked image is converted, must check again in host order, and every
// table it holds is walked: node and entry names, directory links and each
// file's bytes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "QSystem/QKernel/QKRArcFormat.h"

using namespace QKRArcFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Refused inputs log a line each; keep them off the run's output.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    if (size > (1u << 20)) return 0;
    // A 4-byte aligned copy; the sanitizer sees reads past its size.
    std::vector<uint32_t> words((size + 3) / 4);
    if (size) std::memcpy(words.data(), data, size);
    auto* image = reinterpret_cast<uint8_t*>(words.data());
    const uint32_t n = uint32_t(size);
    if (!check(size ? image : nullptr, n, "fuzz")) return 0;
    if (!convert(image) || !check(image, n, "fuzz converted")) __builtin_trap();

    const auto* header = reinterpret_cast<const Header*>(image);
    const auto* info = reinterpret_cast<const InfoBlock*>(image + header->headerSize);
    const uint8_t* base = image + header->headerSize;
    const auto* nodes = reinterpret_cast<const Node*>(base + info->nodeOffset);
    const auto* entries = reinterpret_cast<const FileEntry*>(base + info->entryOffset);
    const char* strings = reinterpret_cast<const char*>(base + info->stringOffset);
    const uint8_t* fileData = base + header->dataOffset;
    volatile uint32_t sink = 0;
    for (uint32_t i = 0; i < info->numNodes; ++i) {
        sink = sink + uint32_t(std::strlen(strings + nodes[i].nameOffset));
        for (uint32_t k = 0; k < nodes[i].numEntries; ++k) {
            const FileEntry& e = entries[nodes[i].firstEntry + k];
            sink = sink + uint32_t(std::strlen(strings + entryNameOffset(e)));
            if (entryFlags(e) & kFlagDirectory) {
                if (e.dataOffset != kNoNode) sink = sink + nodes[e.dataOffset].numEntries;
            } else if (e.dataSize) {
                sink = sink + fileData[e.dataOffset] + fileData[e.dataOffset + e.dataSize - 1];
            }
        }
    }
    return 0;
}
