// Fuzz harness for the programs list (vr/programs.list) as a download's
// programs are copied into an installation: the input holds the download's
// list and the installation's old one. After the copy the list must start
// with the download's lines, in order, and still hold every line only the
// installation had (nothing lost), each at most once more than before; with
// no list in the download the old file is left as it was.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "launcher/platform/platform.h"
#include "launcher/ui/download_programs.h"
#include "launcher/ui/install_flow.h"
#include "tests/support/files.h"
#include "tests/support/fuzz_parts.h"
#include "tests/support/fuzz_check.h"
#include "tests/support/fuzz_quiet.h"

using namespace zibbet::launcher;
namespace fs = std::filesystem;

namespace {

const fs::path& scratch() { return zbfuzz::scratch("programs"); }

// A line as it reads back once appended with a line end: the reader drops
// one trailing CR again (a line of a lone CR reads as no line at all).
std::string settled(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void layOutDownload(const fs::path& download) {
    for (const std::string& name : {gameProgramFileName(), launcherProgramFileName(), openVrLibraryFileName()})
        zbtest::writeFile(download / name, name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 17)) return 0;
    zbfuzz::PartsReader in(data, size);
    const uint8_t flags = in.byte();
    const std::string downloadList = in.part(), oldList = in.rest();
    const fs::path download = scratch() / "download", install = scratch() / "install";
    const fs::path list = install / "vr" / "programs.list";
    layOutDownload(download);
    if (!(flags & 1)) zbtest::writeFile(download / "vr" / "programs.list", downloadList);
    if (!(flags & 2)) zbtest::writeFile(list, oldList);
    const std::vector<std::string> before = readTextLines(list);
    const std::vector<std::string> fresh = readTextLines(download / "vr" / "programs.list");

    std::string error;
    if (!installDownloadPrograms(download, install, error)) {
        // Said on standard error (standard output is quiet): a refusal of the
        // file system (the memory folder full) reads apart from a fault.
        std::fprintf(stderr, "programs_merge: the install failed: %s\n", error.c_str());
        std::abort();
    }
    const std::vector<std::string> after = readTextLines(list);
    if (flags & 1) {
        zbfuzz::check(!(flags & 2) ? zbtest::readFile(list) == oldList : !fs::exists(list));
    } else {
        zbfuzz::check(after.size() >= fresh.size() && std::equal(fresh.begin(), fresh.end(), after.begin()));
        // A line the download has stays as the download has it; any other is
        // appended once.
        const std::set<std::string> downloaded(fresh.begin(), fresh.end());
        std::set<std::string> added;
        for (const std::string& line : before) {
            if (downloaded.count(line)) continue;
            if (settled(line).empty()) continue;
            zbfuzz::check(std::find(after.begin(), after.end(), settled(line)) != after.end());
            added.insert(line);
        }
        zbfuzz::check(after.size() <= fresh.size() + added.size());
    }
    std::error_code ec;
    fs::remove_all(download, ec);
    fs::remove_all(install, ec);
    return 0;
}
