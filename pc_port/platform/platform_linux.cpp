#include "pc_port/platform/platform.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace pcplat {
namespace {

// An XDG variable counts only when it holds an absolute path.
std::filesystem::path xdg_or(const char* var, const char* fallback_below_home) {
    const char* v = std::getenv(var);
    if (v && v[0] == '/') return v;
    std::filesystem::path home = home_dir();
    if (home.empty()) return {};
    return home / fallback_below_home;
}

} // namespace

std::filesystem::path home_dir() {
    const char* h = std::getenv("HOME");
    if (h && *h) return h;
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

std::filesystem::path local_data_dir() { return xdg_or("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path roaming_data_dir() { return xdg_or("XDG_CONFIG_HOME", ".config"); }
std::filesystem::path cache_dir() { return xdg_or("XDG_CACHE_HOME", ".cache"); }

std::filesystem::path temp_dir() {
    const char* t = std::getenv("TMPDIR");
    if (t && t[0] == '/') return t;
    return "/tmp";
}

std::filesystem::path executable_path() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : p;
}

} // namespace pcplat
