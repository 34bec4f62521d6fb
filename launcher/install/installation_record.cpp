#include "launcher/install/installation_record.h"

#include "launcher/platform/files.h"
#include "launcher/platform/platform.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace zibbet::launcher {
namespace fs = std::filesystem;
namespace {

constexpr const char* kComment1 =
    "# Project Brimwater 2: the folder the launcher last installed, updated or opened the game in.\n";
constexpr const char* kComment2 =
    "# The launcher of a download opens the installation there (offering first to update it when the\n";
constexpr const char* kComment3 = "# download differs). Without this file it looks in the usual install folder only.\n";

// Absolute and lexically normal, without a trailing separator (a root keeps
// its own).
bool normalised(const fs::path& p, fs::path& out) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    if (ec) return false;
    out = abs.lexically_normal();
    if (!out.has_filename() && out.has_relative_path()) out = out.parent_path();
    return true;
}

} // namespace

bool writeInstallationFile(const fs::path& dataFolder, const fs::path& folder) {
    if (dataFolder.empty() || folder.empty()) return false;
    fs::path remembered;
    if (!normalised(folder, remembered)) return false;
    std::string line = toUtf8(remembered);
    // The file is UTF-8 text: a folder whose name is not cannot be kept in it.
    if (!isValidUtf8(line)) return false;
    // Nor can one with a line end in its name or blanks at either end of it:
    // the line is cut and trimmed when read, which would name another folder.
    if (line.find('\n') != std::string::npos || trimLine(line) != line) return false;
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    return replaceFileContents(dataFolder / kInstallationFileName,
                               std::string(kComment1) + kComment2 + kComment3 + line + '\n');
}

fs::path readInstallationFile(const fs::path& dataFolder) {
    if (dataFolder.empty()) return {};
    std::ifstream in(dataFolder / kInstallationFileName, std::ios::binary);
    if (!in) return {};
    std::string raw;
    bool first = true;
    while (std::getline(in, raw)) {
        std::string_view view(raw);
        if (first && view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
        first = false;
        std::string line = trimLine(view);
        if (line.empty() || line.front() == '#') continue;
        if (!isValidUtf8(line)) {
            // A hand-edited file in another encoding must not stop the
            // launcher: it simply has no remembered folder.
            std::printf("installation: %s in %s is not UTF-8 text; no installation is remembered\n",
                        std::string(kInstallationFileName).c_str(), toUtf8(dataFolder).c_str());
            std::fflush(stdout);
            return {};
        }
        fs::path p = pathFromUtf8(line);
        return p.is_absolute() ? p : fs::path{};
    }
    return {};
}

std::string pathKey(const fs::path& path) {
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    if (ec) abs = path;
    // Linux file names are case-sensitive and "\" is an ordinary character in
    // them: the key keeps both, and only drops trailing separators.
    std::string key = toUtf8(abs.lexically_normal());
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

bool samePath(const fs::path& a, const fs::path& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    if (fs::equivalent(a, b, ec) && !ec) return true;
    return pathKey(a) == pathKey(b);
}

std::vector<fs::path> installationCandidates(const fs::path& remembered, const fs::path& defaultFolder,
                                             const fs::path& leaveOut) {
    std::vector<fs::path> result;
    for (const fs::path* p : {&remembered, &defaultFolder}) {
        if (p->empty() || samePath(*p, leaveOut)) continue;
        bool seen = false;
        for (const auto& r : result) seen = seen || samePath(*p, r);
        if (!seen) result.push_back(*p);
    }
    return result;
}

bool sameFileContents(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (!fs::is_regular_file(a, ec) || !fs::is_regular_file(b, ec)) return false;
    auto sizeA = fs::file_size(a, ec);
    if (ec) return false;
    auto sizeB = fs::file_size(b, ec);
    if (ec || sizeA != sizeB) return false;
    if (fs::equivalent(a, b, ec) && !ec) return true;
    std::ifstream ia(a, std::ios::binary), ib(b, std::ios::binary);
    if (!ia || !ib) return false;
    constexpr std::streamsize kChunk = 65536;
    std::vector<char> ba(kChunk), bb(kChunk);
    for (;;) {
        ia.read(ba.data(), kChunk);
        ib.read(bb.data(), kChunk);
        std::streamsize na = ia.gcount(), nb = ib.gcount();
        if (na != nb || std::memcmp(ba.data(), bb.data(), size_t(na)) != 0) return false;
        if (na == 0 || na < kChunk) break;
    }
    return !ia.bad() && !ib.bad();
}

std::string parseLauncherVersion(std::string_view text) {
    static const std::string kName = "Project Brimwater 2 ";
    size_t at = text.find(kName);
    if (at == std::string_view::npos) return {};
    std::string_view rest = text.substr(at + kName.size());
    size_t n = 0;
    while (n < rest.size() && ((rest[n] >= '0' && rest[n] <= '9') || rest[n] == '.')) ++n;
    std::string run(rest.substr(0, n));
    while (!run.empty() && run.back() == '.') run.pop_back();
    size_t dot = run.find('.');
    if (dot == std::string::npos || dot == 0) return {};
    return run;
}

} // namespace zibbet::launcher
