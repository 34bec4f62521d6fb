// Fuzz harness for the look at the VR runtime's app configuration
// ("config/appconfig.json" in Steam's folder): the input is the file. The
// answer must be whether the manifest's name occurs in it in any letter case,
// and false once the file is gone.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "launcher/steam/vr_manifest.h"
#include "tests/support/files.h"
#include "tests/support/fuzz_check.h"
#include "tests/support/fuzz_quiet.h"

using namespace zibbet::launcher;
namespace fs = std::filesystem;

namespace {

const fs::path& steam() { return zbfuzz::scratch("vrconfig"); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 18)) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    const fs::path file = steam() / "config" / "appconfig.json";
    zbtest::writeFile(file, text);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
    zbfuzz::check(isVrManifestRegistered(steam()) == (text.find("brimwater2.vrmanifest") != std::string::npos));
    std::error_code ec;
    fs::remove(file, ec);
    zbfuzz::check(!isVrManifestRegistered(steam()));
    return 0;
}
