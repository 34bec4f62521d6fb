// Fuzz harness of the binary key-value reader and writer: any bytes are read;
// whatever is accepted must be written back byte for byte, and a refusal must
// say why. Any breach aborts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/steam/vdf_binary.h"

using namespace zibbet::launcher;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<BinaryVdfEntry> entries;
    std::string error;
    if (parseBinaryVdf(bytes, entries, error)) {
        if (binaryVdfBytes(entries) != bytes) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
