// Fuzz harness for the disc search's look at a candidate image: the input is
// the file. The game id read must be empty or the six letters and digits the
// file holds where its format keeps the id (after a WIA, RVZ or CISO magic,
// else at the start).
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "launcher/disc/disc_search.h"
#include "tests/support/files.h"
#include "tests/support/fuzz_check.h"
#include "tests/support/fuzz_quiet.h"

using namespace zibbet::launcher;
namespace fs = std::filesystem;

namespace {

const fs::path& scratch() { return zbfuzz::scratch("peek"); }

size_t idOffset(const std::string& file) {
    if (file.size() < 4) return std::string::npos;
    const std::string magic = file.substr(0, 4);
    if (magic == std::string("WIA\x01", 4) || magic == std::string("RVZ\x01", 4)) return 0x58;
    if (magic == "CISO") return 0x8000;
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    const std::string file(reinterpret_cast<const char*>(data), size);
    const fs::path image = scratch() / "copy.iso";
    zbtest::writeFile(image, file);
    const std::string id = peekGameId(image);
    const size_t at = idOffset(file);
    if (at == std::string::npos || at + 6 > file.size()) {
        zbfuzz::check(id.empty());
    } else {
        const std::string there = file.substr(at, 6);
        bool alnum = true;
        for (char c : there) alnum = alnum && std::isalnum(static_cast<unsigned char>(c));
        zbfuzz::check(id == (alnum ? there : std::string()));
    }
    std::error_code ec;
    fs::remove(image, ec);
    zbfuzz::check(peekGameId(image).empty() && peekGameId(scratch()).empty());
    return 0;
}
