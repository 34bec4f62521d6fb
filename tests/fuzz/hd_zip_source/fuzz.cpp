// Fuzz harness for the installer's zip source: the input is the whole zip
// file. Opening ends true or false; every entry reads its bytes (never more
// than it declares) or fails with one of the source's sentences.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "pc_port/hdmodel/installer_source.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/fuzz_scratch.h"

using namespace hdmodels;

namespace {

void hdZipCheck(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    static const zbfuzz::ScratchFolder scratch("hd-zip");
    const std::filesystem::path file = scratch.root() / "in.zip";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    ZipSource zip;
    if (!zip.open(file)) return 0;
    std::size_t tried = 0;
    for (const ZipEntry& e : zip.entries()) {
        if (++tried > 64) break;
        try {
            const std::vector<std::uint8_t> bytes = zip.readEntry(e);
            hdZipCheck(bytes.size() == e.uncompressedSize);
        } catch (const Error& error) {
            hdZipCheck(!error.message.empty());
        }
        hdZipCheck(zip.contains(e.name));
    }
    try {
        zip.read("model.dae");
    } catch (const Error& error) {
        hdZipCheck(!error.message.empty());
    }
    return 0;
}
