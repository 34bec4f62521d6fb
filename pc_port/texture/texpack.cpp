// Texture pack discovery and index: which pack folders under "Load/Textures"
// are read, what the driver takes directly, and the map from texture hash
// names to the pack files that replace them. Built once at start.
#include "pc_port/texture/texpack.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/hooks/texture.h"
#include "pc_port/texture/texture_gl.h"

namespace fs = std::filesystem;

namespace {

// Scans the candidate folders and keeps one map from base texture name to replacement files, which
// lookups read until pc_texpack_reset deletes it. Callers set the enable flag and the pack name
// first, because pc_texpack_start reads both and then decides whether packs are active. The state
// is made on first use behind g_pack, and the counters and the status text live in it too. A start
// adds to the map it finds, so a rescan goes through a reset, after which the flag and the name
// have to be set again.
constexpr const char* kRoot = "Load/Textures";
// Compared with the whole lowered folder name, so KRWE matches while krwe_old does not.
constexpr const char* kCandidates[] = {"krwe5q", "krwp5q", "krwj5q", "krwe", "krwp", "krwj", "krw", "all"};

struct PackState {
    bool enabled = false;
    std::string active_pack;
    bool active = false;
    char status[160] = "off";
    uint64_t replaced = 0;
    uint64_t not_in_pack = 0;
    uint64_t failed = 0;
    uint64_t dds_files = 0;
    uint64_t png_files = 0;
    std::unordered_map<std::string, std::vector<std::string>> index;
};

PackState* g_pack = nullptr;

PackState& pack() {
    if (!g_pack) {
        // Held over the allocation here as over the delete in pc_texpack_reset.
        PcHostHeapScope host_heap;
        g_pack = new PackState();
    }
    return *g_pack;
}

std::string lower(std::string s) {
    // The cast matters for names outside ASCII: tolower on a negative char is undefined.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool is_candidate(const std::string& lowered) {
    return std::any_of(std::begin(kCandidates), std::end(kCandidates), [&](const char* c) { return lowered == c; });
}

void set_status(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(pack().status, sizeof pack().status, format, args);
    va_end(args);
}

void log_line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

bool is_folder(const fs::directory_entry& e) {
    std::error_code ec;
    return e.is_directory(ec); // follows a link to a folder
}

// The pack folders to read, in the order the root lists them.
std::vector<fs::path> chosen_folders(const std::string& active) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(kRoot, ec), end;
    // A missing root or an error on the way ends the loop instead of throwing, and the folders
    // found so far are kept.
    for (; !ec && it != end; it.increment(ec)) {
        if (!is_folder(*it)) continue;
        const std::string name = lower(it->path().filename().string());
        if (!is_candidate(name)) continue;
        if (!active.empty() && name != lower(active)) continue;
        out.push_back(it->path());
    }
    return out;
}

void index_folder(const fs::path& folder) {
    PackState& p = pack();
    std::error_code ec;
    // Links to folders inside a pack are not followed, unlike the pack folder itself, which
    // is_folder accepts as a link.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (!it->is_regular_file(fe)) continue;
        const std::string path = it->path().string();
        const std::string ext = pc_texpack_lower_extension(path);
        if (ext != ".dds" && ext != ".png") continue;
        const std::string key = pc_texpack_base_name(it->path().filename().string());
        if (key.empty()) continue;
        // One name can hold several files: tex1_a.dds, tex1_a_mip1.dds and tex1_a.png all land
        // under tex1_a, in the unsorted order of the directory walk.
        p.index[key].push_back(path);
        (ext == ".dds" ? p.dds_files : p.png_files) += 1;
    }
}

} // namespace

void pc_texpack_enable() { pack().enabled = true; }

void pc_texpack_disable() {
    // The index stays, so pc_texpack_paths still answers; only pc_texpack_start can set active
    // again.
    pack().enabled = false;
    pack().active = false;
}

void pc_texpack_set_active_pack(const char* name) {
    PcHostHeapScope host_heap;
    pack().active_pack = name ? name : "";
}

const std::string& pc_texpack_active_pack() { return pack().active_pack; }
const char* pc_texpack_status() { return pack().status; }

void pc_texpack_counts(uint64_t* replaced, uint64_t* not_in_pack, uint64_t* failed) {
    if (replaced) *replaced = pack().replaced;
    if (not_in_pack) *not_in_pack = pack().not_in_pack;
    if (failed) *failed = pack().failed;
}

void pc_texpack_count(int which) {
    PackState& p = pack();
    (which == 0 ? p.replaced : which == 1 ? p.not_in_pack : p.failed) += 1;
}

// Reads the pointer itself, so asking does not create the state.
bool pc_texpack_is_active() { return g_pack && g_pack->active; }

std::string pc_texpack_lower_extension(const std::string& path) {
    const std::string ext = fs::path(path).extension().string();
    return lower(ext);
}

std::string pc_texpack_base_name(const std::string& file_name) {
    const std::string stem = fs::path(file_name).stem().string();
    std::string name = stem;
    // Only a _mip followed by digits up to the end is cut, and it goes before _arb:
    // tex1_8x8_ab_arb_mip2.dds becomes tex1_8x8_ab, while tex1_8x8_ab_mipx keeps its ending.
    const size_t mip = name.rfind("_mip");
    if (mip != std::string::npos && mip + 4 < name.size() &&
        std::all_of(name.begin() + long(mip + 4), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        name.resize(mip);
    }
    const size_t arb = name.rfind("_arb");
    if (arb != std::string::npos) name.erase(arb, 4);
    // The name has to begin with tex1_, in lower case; the empty result tells index_folder to skip
    // the file.
    if (name.rfind("tex1_", 0) != 0) return "";
    return name;
}

// The pointer leads into the index and is dead after pc_texpack_reset; null means no pack state or
// no such name.
const std::vector<std::string>* pc_texpack_paths(const std::string& name) {
    if (!g_pack) return nullptr;
    auto it = g_pack->index.find(name);
    return it == g_pack->index.end() ? nullptr : &it->second;
}

void pc_texpack_file_counts(uint64_t* dds, uint64_t* png) {
    if (dds) *dds = pack().dds_files;
    if (png) *png = pack().png_files;
}

void pc_texpack_start() {
    PcHostHeapScope host_heap;
    PackState& p = pack();
    // Cleared first, so that each early return below leaves the packs inactive.
    p.active = false;
    if (!p.enabled) {
        log_line("[PC TexPack] off\n");
        set_status("off");
        return;
    }
    const PcTexCaps& caps = pc_tex_caps();
    log_line("[PC TexPack] driver: BPTC %s, S3TC %s, max texture %d\n", caps.bptc ? "yes" : "no (CPU decode)",
             caps.s3tc ? "yes" : "no (CPU decode)", int(caps.max_texture_size));
    std::error_code ec;
    if (!fs::is_directory(kRoot, ec) || ec) {
        const std::string cwd = fs::current_path(ec).string();
        log_line("[PC TexPack] Load/Textures not found under %s\n", cwd.c_str());
        set_status("Load/Textures not found");
        return;
    }
    const std::vector<fs::path> folders = chosen_folders(p.active_pack);
    if (folders.empty()) {
        set_status("pack folder %s not found", p.active_pack.empty() ? "KRW*" : p.active_pack.c_str());
        return;
    }
    for (const fs::path& f : folders) index_folder(f);
    p.active = !p.index.empty();
    const std::string pack_text = ", pack " + p.active_pack;
    log_line("[PC TexPack] %zu folder(s)%s, %zu base names indexed\n", folders.size(),
             p.active_pack.empty() ? "" : pack_text.c_str(), p.index.size());
    if (!p.index.empty() && !p.active_pack.empty()) log_line("[PC TexPack] active pack: %s\n", p.active_pack.c_str());
    if (!caps.bptc && !caps.s3tc) {
        log_line(
            "[PC TexPack] WARNING: no BC7/S3TC on this GPU; compressed DDS will be decoded on the CPU (RGBA8, 4x "
            "the VRAM)\n");
    }
    if (p.index.empty()) {
        set_status("no tex1_* files in %s", p.active_pack.empty() ? kRoot : p.active_pack.c_str());
        return;
    }
    // Only a warning: a small pack is still used.
    if (p.index.size() < 5) {
        log_line("[PC TexPack] WARNING: only %zu textures indexed; is this a complete pack?\n", p.index.size());
    }
    const char* suffix = p.dds_files == 0           ? ""
                         : (caps.bptc && caps.s3tc) ? ", DDS on GPU"
                                                    : ", DDS decoded on CPU (no BC7 on GPU)";
    set_status("%zu textures indexed (%zu dds, %zu png)%s", p.index.size(), size_t(p.dds_files), size_t(p.png_files),
               suffix);
}

std::vector<std::string> pc_texpack_list_packs() {
    PcHostHeapScope host_heap;
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator it(kRoot, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (!is_folder(*it)) continue;
        const std::string name = it->path().filename().string();
        // The name keeps its own case and can be handed to pc_texpack_set_active_pack as it is,
        // since the folder match ignores case.
        if (is_candidate(lower(name))) out.push_back(name);
    }
    return out;
}

void pc_texpack_reset_swaps();
void pc_texpack_reset_problems();
void pc_texpack_reset_async();

namespace {
// Resets of the pack units that register themselves (only when linked: the
// swap-in draws through the translator, which some programs replace with a
// recording fake).
struct ResetList {
    void (*resets[4])() = {};
    int count = 0;
};
ResetList& reset_list() {
    static ResetList list;
    return list;
}
} // namespace

int pc_texpack_add_reset(void (*reset)()) {
    ResetList& l = reset_list();
    // A fifth reset is dropped and the count stays 4. The list outlives pc_texpack_reset, so a
    // unit registers once.
    if (l.count < 4) l.resets[l.count++] = reset;
    return l.count;
}

void pc_texpack_reset() {
    // Runs while the pack state still exists; the delete below also ends the enable flag, the pack
    // name and the counters.
    pc_texpack_reset_async();
    PcHostHeapScope host_heap;
    delete g_pack;
    g_pack = nullptr;
    pc_texpack_reset_swaps();
    pc_texpack_reset_problems();
    // These run last, in the order they registered; one that reaches pack() by then gets a new,
    // empty state.
    for (int i = 0; i < reset_list().count; ++i) reset_list().resets[i]();
}
