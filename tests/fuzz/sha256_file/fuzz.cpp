// Fuzz harness for the ".sha256" beside a package: the input is that file.
// The reader must take at most a digest from it, and only a well-formed
// lower-case one; the digest check on disk must agree with it. Any breach
// aborts.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "launcher/update/update_package.h"
#include "tests/support/fuzz_scratch.h"
#include "tests/support/fuzz_quiet.h"

using namespace zibbet::launcher;
namespace fs = std::filesystem;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const fs::path& scratch() {
    static const zbfuzz::ScratchFolder folder("sha");
    return folder.root();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    const std::string word = readShaFileDigest(in);
    check(word.empty() || word.size() == 64);
    for (char c : word) check((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));

    const fs::path package = scratch() / "p.zip";
    { std::ofstream(package, std::ios::binary).write("x", 1); }
    { std::ofstream(scratch() / "p.zip.sha256", std::ios::binary).write(bytes.data(), std::streamsize(size)); }
    const DigestMatch match = checkPackageDigest(package, std::string(64, 'a'), nullptr);
    if (word.empty())
        check(match == DigestMatch::NothingToCompare);
    else
        check(match == (word == std::string(64, 'a') ? DigestMatch::MatchesShaFile : DigestMatch::DiffersFromShaFile));
    return 0;
}
