// Fuzz harness for the names of texture-pack files: the input is a list of
// paths, one a line, as a pack folder's walk finds them. Each name's index
// key must be empty or a "tex1_" name the file name itself starts with; the
// base and mip images chosen from the list must come from it, be pack images,
// and the mips be in level order with levels of at least 1.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texpack_codecs.h"
#include "tests/support/fuzz_check.h"
#include "tests/support/fuzz_quiet.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size() && lines.size() < 256) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool isPackImage(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    return ext == ".dds" || ext == ".png";
}

void checkName(const std::string& path) {
    const std::string file = std::filesystem::path(path).filename().string();
    const std::string key = pc_texpack_base_name(file);
    if (!key.empty()) zbfuzz::check(key.rfind("tex1_", 0) == 0 && key.size() <= file.size());
    const std::string ext = pc_texpack_lower_extension(path);
    zbfuzz::check(ext.empty() || ext[0] == '.');
    for (char c : ext) zbfuzz::check(!(c >= 'A' && c <= 'Z'));
    (void)pc_texpack_mip_level_of(std::filesystem::path(path).stem().string());
}

void checkChoice(const std::vector<std::string>& paths) {
    const PackChoice c = pc_texpack_choose_images(paths);
    if (!c.base.empty()) {
        zbfuzz::check(std::find(paths.begin(), paths.end(), c.base) != paths.end() && isPackImage(c.base));
        zbfuzz::check(pc_texpack_mip_level_of(std::filesystem::path(c.base).stem().string()) == 0);
    }
    zbfuzz::check(std::is_sorted(c.mips.begin(), c.mips.end()));
    for (const auto& [level, path] : c.mips) {
        zbfuzz::check(level >= 1 && isPackImage(path));
        zbfuzz::check(std::find(paths.begin(), paths.end(), path) != paths.end());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    const std::vector<std::string> paths = linesOf(std::string(reinterpret_cast<const char*>(data), size));
    for (const std::string& p : paths) checkName(p);
    checkChoice(paths);
    return 0;
}
