// Fuzz target of the readers of the system's process folder: the input's
// first byte chooses one. 0: a process's status text, from which the VR
// start reads whether that process runs with full rights. 1: a folder laid
// out as /proc (entries and their "comm" files from the input's parts), in
// which the processes of a name are looked up: every id found must be an
// entry of digits whose program name matches, in ascending order.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "pc_port/platform/process.h"
#include "pc_port/vr/vr_handover.h"
#include "tests/support/fuzz_parts.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/fuzz_scratch.h"

namespace fs = std::filesystem;

namespace {

void statusText(const std::string& text) {
    std::istringstream in(text);
    const int answer = bw_vr_elevated_from_status(in);
    if (answer < -1 || answer > 1) __builtin_trap();
}

// A file name made of the part: no separators, not empty, not a dot entry.
std::string entryName(std::string name) {
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\0', '_');
    if (name.size() > 40) name.resize(40);
    if (name.empty() || name == "." || name == "..") name = "x";
    return name;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Whether an entry the input made names that process: digits only (leading
// zeros read as the same number), with a "comm" whose first line is the name.
bool madeEntryFor(const fs::path& proc, int pid, const std::string& query) {
    std::error_code ec;
    for (fs::directory_iterator it(proc, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.size() > 18 || name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (std::stoll(name) != pid) continue;
        std::ifstream comm(it->path() / "comm");
        std::string program;
        if (std::getline(comm, program) && lower(program) == lower(query)) return true;
    }
    return false;
}

void listing(zbfuzz::PartsReader& in) {
    static const zbfuzz::ScratchFolder scratch("proc");
    const fs::path proc = scratch.root() / "proc";
    std::error_code ec;
    fs::remove_all(proc, ec);
    fs::create_directories(proc);
    const std::string query = in.part();
    for (int i = 0; i < 16 && !in.empty(); ++i) {
        const fs::path entry = proc / entryName(in.part());
        const std::string comm = in.part();
        fs::create_directories(entry, ec);
        if (!comm.empty()) std::ofstream(entry / "comm", std::ios::binary) << comm;
    }
    const std::vector<int> pids = pcplat::processes_named_in(proc, query);
    if (!std::is_sorted(pids.begin(), pids.end())) __builtin_trap();
    for (int pid : pids)
        if (pid <= 0 || !madeEntryFor(proc, pid, query)) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > 16384) return 0;
    zbfuzz::PartsReader in(data, size);
    if (in.byte() % 2 == 0) {
        statusText(in.rest());
    } else {
        listing(in);
    }
    return 0;
}
