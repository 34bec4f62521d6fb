// The desktop's named user folders (Pictures and the like), read from its
// user-dirs file the way the desktop's own tools read it.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "pc_port/platform/platform.h"

namespace pcplat {

namespace {

std::string_view userDirsTrim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The quoted value of one line, backslash escapes undone; false when the
// line's value is not a complete quoted string.
bool userDirsUnquote(std::string_view value, std::string& out) {
    if (value.size() < 2 || value.front() != '"') return false;
    out.clear();
    for (size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') return userDirsTrim(value.substr(i + 1)).empty();
        if (c == '\\') {
            if (++i == value.size()) return false;
            out.push_back(value[i]);
            continue;
        }
        out.push_back(c);
    }
    return false;
}

// "$HOME/sub" or "/absolute" as a path; empty for any other form.
std::filesystem::path userDirsResolve(const std::string& raw, const std::filesystem::path& home) {
    constexpr std::string_view kHome = "$HOME";
    if (raw.compare(0, kHome.size(), kHome) == 0) {
        if (home.empty()) return {};
        std::string_view rest = std::string_view(raw).substr(kHome.size());
        if (!rest.empty() && rest.front() != '/') return {};
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
        if (rest.empty()) return {};
        return home / std::filesystem::path(std::string(rest));
    }
    if (raw.empty() || raw.front() != '/') return {};
    std::filesystem::path p(raw);
    if (!home.empty() && p.lexically_normal() == home.lexically_normal()) return {};
    return p;
}

} // namespace

std::filesystem::path parse_user_dir(std::string_view text, std::string_view key, const std::filesystem::path& home) {
    std::filesystem::path found;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = userDirsTrim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || userDirsTrim(line.substr(0, eq)) != key) continue;
        std::string raw;
        if (!userDirsUnquote(userDirsTrim(line.substr(eq + 1)), raw)) {
            found.clear();
            continue;
        }
        found = userDirsResolve(raw, home);
    }
    return found;
}

std::filesystem::path pictures_dir() {
    const std::filesystem::path config = roaming_data_dir();
    if (config.empty()) return {};
    std::ifstream in(config / "user-dirs.dirs", std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return parse_user_dir(text.str(), "XDG_PICTURES_DIR", home_dir());
}

} // namespace pcplat
