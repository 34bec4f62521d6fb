// Fuzz harness for "launcher.conf": the input's first byte chooses a key and
// a value, the rest is the file as found. The file is read, then the setting
// is written: the write must succeed, the value must read back, and every
// other line must come through unchanged and in its place (a file without
// lines gets the comment header instead). Any breach aborts.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "launcher/update/launcher_conf.h"
#include "tests/support/files.h"
#include "tests/support/fuzz_scratch.h"
#include "tests/support/fuzz_quiet.h"

using namespace zibbet::launcher;
namespace fs = std::filesystem;

namespace {

const fs::path& scratch() {
    static const zbfuzz::ScratchFolder folder("conf");
    return folder.root();
}

// The file's lines split at LF; with `dropCr` one trailing CR goes too, as
// the writer reads them (it writes them back without it).
std::vector<std::string> linesOf(const std::string& text, bool dropCr) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (dropCr && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The line's key when it is a setting line.
std::optional<std::string> keyOf(const std::string& line) {
    std::string t = trimmed(line);
    if (t.empty() || t[0] == '#') return std::nullopt;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return std::nullopt;
    return trimmed(t.substr(0, eq));
}

std::vector<std::string> withoutKey(const std::vector<std::string>& lines, const std::string& key) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (keyOf(l) != key) out.push_back(l);
    return out;
}

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size == 0) return 0;
    static const char* const kKeys[] = {"update_check", "shortcuts", "x"};
    const std::string key = kKeys[data[0] % 3];
    const std::string value = "v" + std::to_string(data[0] / 3);
    const std::string before(reinterpret_cast<const char*>(data + 1), size - 1);
    const fs::path dir = scratch();
    {
        std::ofstream f(dir / "launcher.conf", std::ios::binary | std::ios::trunc);
        f << before;
    }
    (void)updateCheckEnabled(dir);
    (void)readLauncherSetting(dir, key);

    check(writeLauncherSetting(dir, key, value));
    check(!fs::exists(dir / "launcher.conf.part"));
    check(readLauncherSetting(dir, key) == value);
    const std::vector<std::string> old = linesOf(before, true),
                                   now = linesOf(zbtest::readFile(dir / "launcher.conf"), false);
    // Exactly one line holds the key now, written as "key = value".
    size_t settings = 0;
    for (const std::string& l : now)
        if (keyOf(l) == key) check(l == key + " = " + value), ++settings;
    check(settings == 1);
    if (old.empty())
        check(withoutKey(now, key).size() == 4);
    else
        check(withoutKey(now, key) == withoutKey(old, key));
    return 0;
}
