// Fuzz harness for the program-binary cache's file reader, up to the driver
// call: each input is written as a cache file and read back. What the reader
// keeps must be exactly the binary its header announces; a file it refuses
// keeps nothing. Any breach aborts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pc_port/gx/gx_binary_cache.h"
#include "pc_port/platform/bytes.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/fuzz_scratch.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const std::filesystem::path& scratch() {
    static const zbfuzz::ScratchFolder folder("npb");
    return folder.root();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    const std::filesystem::path file = scratch() / "0123456789abcdef.bin";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    PcGxCachedBinary binary;
    binary.format = 7;
    binary.bytes.assign(3, 1);
    const bool read = pc_gx_read_binary_cache_file(file.string(), &binary);
    if (!read) {
        check(binary.bytes.empty() && binary.format == 0);
        return 0;
    }
    check(size >= 12 && pcplat::read_le32(data) == kPcGxBinaryMagic);
    const uint32_t length = pcplat::read_le32(data + 8);
    check(length >= 1 && length <= kPcGxBinaryMaxBytes && size - 12 >= length);
    check(binary.format == pcplat::read_le32(data + 4));
    check(binary.bytes.size() == length && std::memcmp(binary.bytes.data(), data + 12, length) == 0);
    return 0;
}
