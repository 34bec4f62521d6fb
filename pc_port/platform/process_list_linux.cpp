// The running processes by program name, from /proc: each numeric entry's
// "comm" file holds the name the system keeps for it.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "pc_port/platform/process.h"
#include "pc_port/platform/text.h"

namespace pcplat {

namespace {

// The process id an entry of /proc names; 0 for any other entry.
int pidOfEntry(const std::string& entry) {
    if (entry.empty() || !std::all_of(entry.begin(), entry.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    if (entry.size() > 9) return 0;
    return std::atoi(entry.c_str());
}

} // namespace

std::vector<int> processes_named(std::string_view name) { return processes_named_in("/proc", name); }

std::vector<int> processes_named_in(const std::filesystem::path& proc, std::string_view name) {
    std::vector<int> pids;
    std::error_code error;
    std::filesystem::directory_iterator it(proc, error);
    // Stepped with an error code: a ranged loop would throw when the listing
    // fails half way.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const int pid = pidOfEntry(it->path().filename().string());
        if (pid <= 0) continue;
        std::ifstream comm(it->path() / "comm");
        std::string program;
        if (!comm || !std::getline(comm, program)) continue; // it ended meanwhile
        if (ascii_lower(program) == ascii_lower(name)) pids.push_back(pid);
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

} // namespace pcplat
