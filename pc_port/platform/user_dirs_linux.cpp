// The desktop's named user folders (Desktop, Pictures, ...), read from its
// user-dirs file the way the desktop's own tools read it. The launcher and
// the game share this one reader.
#include <fstream>

#include "pc_port/platform/platform.h"

namespace pcplat {

namespace {

std::string userDirsTrim(std::string_view text) {
    size_t b = 0, e = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

} // namespace

std::filesystem::path xdg_user_dir(const std::filesystem::path& user_dirs_file, const std::filesystem::path& home,
                                   std::string_view key) {
    std::ifstream in(user_dirs_file, std::ios::binary);
    if (!in) return {};
    std::string found;
    bool have = false;
    std::string line;
    while (std::getline(in, line)) {
        std::string t = userDirsTrim(line);
        if (t.size() <= key.size() || t.compare(0, key.size(), key) != 0 || t[key.size()] != '=') continue;
        std::string_view raw = std::string_view(t).substr(key.size() + 1);
        if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
        std::string value;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
            value += raw[i];
        }
        // The file is a list of shell assignments: a later line wins.
        found = std::move(value);
        have = true;
    }
    if (!have) return {};
    std::string result;
    if (found == "$HOME" || found.starts_with("$HOME/")) {
        if (home.empty()) return {};
        result = home.native() + found.substr(5);
    } else if (found.starts_with("/")) {
        result = found;
    } else {
        return {};
    }
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

std::filesystem::path pictures_dir() {
    const std::filesystem::path config = roaming_data_dir();
    if (config.empty()) return {};
    const std::filesystem::path home = home_dir();
    std::filesystem::path found = xdg_user_dir(config / "user-dirs.dirs", home, "XDG_PICTURES_DIR");
    // The desktop names the home folder itself for a folder the user turned off.
    if (!home.empty() && found.lexically_normal() == home.lexically_normal()) return {};
    return found;
}

} // namespace pcplat
