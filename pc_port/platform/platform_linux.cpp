#include "pc_port/platform/platform.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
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

bool write_file_synced(const std::filesystem::path& file, const void* data, std::size_t size) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    auto* p = static_cast<const char*>(data);
    bool ok = true;
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) { ok = false; break; }
        p += n;
        size -= std::size_t(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    return ok;
}

bool sync_folder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool make_private_dir(const std::filesystem::path& folder, std::error_code& error) {
    // The mode goes to mkdir itself, so the folder is never open to others.
    if (::mkdir(folder.c_str(), S_IRWXU) == 0) {
        error.clear();
        return true;
    }
    error = std::error_code(errno, std::generic_category());
    return false;
}

} // namespace pcplat
