// Fuzz harness for the remembered installation ("installation.txt"): the
// input is the file as found in the data folder. What is read must be empty
// or an absolute path; written back, it must read back as the same folder
// with no temporary file left. The version reader of another launcher's
// output gets the same bytes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "launcher/install/installation_record.h"
#include "launcher/platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/fuzz_check.h"
#include "tests/support/fuzz_quiet.h"

using namespace zibbet::launcher;
namespace fs = std::filesystem;

namespace {

const fs::path& scratch() { return zbfuzz::scratch("installation"); }

void checkVersion(const std::string& text) {
    const std::string v = parseLauncherVersion(text);
    if (v.empty()) return;
    zbfuzz::check(v.find('.') != std::string::npos && v.front() != '.' && v.back() != '.');
    zbfuzz::check(v.find_first_not_of("0123456789.") == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path file = scratch() / std::string(kInstallationFileName);
    zbtest::writeFile(file, bytes);
    const fs::path remembered = readInstallationFile(scratch());
    zbfuzz::check(remembered.empty() || remembered.is_absolute());
    if (!remembered.empty() && writeInstallationFile(scratch(), remembered)) {
        const fs::path again = readInstallationFile(scratch());
        zbfuzz::check(!again.empty() && pathKey(again) == pathKey(remembered));
        for (const auto& e : fs::directory_iterator(scratch())) zbfuzz::check(e.path() == file);
    }
    checkVersion(bytes);
    std::error_code ec;
    fs::remove(file, ec);
    return 0;
}
