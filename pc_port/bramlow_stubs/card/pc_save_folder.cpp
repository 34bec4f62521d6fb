#include "pc_port/bramlow_stubs/card/pc_save_folder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/platform/platform.h"

namespace fs = std::filesystem;

namespace {

// A variable counts only when it is set and not empty.
const char* env_value(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

// Any kind of entry, links not followed.
bool entry_exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

fs::path executable_folder() {
    if (const char* p = env_value("SAPPHEL_EXECUTABLE_PATH")) return fs::path(p).parent_path();
    if (const char* p = env_value("ZIBBET_EXECUTABLE_PATH")) return fs::path(p).parent_path();
    return pcplat::executable_path().parent_path();
}

bool same_folder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    bool same = fs::equivalent(a, b, ec);
    return !ec && same;
}

// Copies the card holder `from` into the game save folder `game`. The copy is
// made in a temporary sibling of `game` first; `card0`, whose presence makes a
// folder the save folder on the next start, is moved into place last with one
// rename, so an interrupted or failed copy never leaves a `card0` in `game`.
bool migrate_into(const fs::path& from, const fs::path& game) {
    std::error_code ec;
    fs::path parent = game.parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec); // a failure shows below
    fs::path staging = game;
    staging += ".migrating";
    fs::remove_all(staging, ec); // left over from an interrupted start

    auto give_up = [&] {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        return false;
    };

    ec.clear();
    fs::copy(from, staging, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec || !entry_exists(staging / "card0")) return give_up();

    if (!entry_exists(game)) {
        fs::rename(staging, game, ec);
        return ec ? give_up() : true;
    }
    // The game folder exists without a card (it may hold the speedrun folder):
    // merge the other entries first, overwriting, then commit with card0.
    for (fs::directory_iterator it(staging, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path name = it->path().filename();
        if (name == "card0") continue;
        fs::copy(it->path(), game / name, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        if (ec) break;
    }
    if (ec) return give_up();
    fs::rename(staging / "card0", game / "card0", ec);
    if (ec) return give_up();
    fs::remove_all(staging, ec); // only the copies already merged remain in it
    return true;
}

} // namespace

std::string pc_card_path_to_utf8(const fs::path& path) {
    PcHostHeapScope heap;
    return path.string();
}

bool pc_card_folder_is_writable(const fs::path& folder) {
    PcHostHeapScope heap;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return false;
    const fs::path probe = folder / ".write_test";
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    out << '1';
    out.flush();
    if (!out.good()) return false;
    out.close();
    fs::remove(probe, ec);
    return true;
}

fs::path pc_card_resolve_save_folder() {
    PcHostHeapScope heap;
    if (const char* dir = env_value("SAPPHEL_SAVE_DIR")) return fs::path(dir);

    const fs::path exe_folder = executable_folder();
    const fs::path game = exe_folder.empty() ? fs::path("save") : exe_folder / "save";
    if (entry_exists(game / "card0")) return game;

    const fs::path local = pcplat::local_data_dir();
    const fs::path roaming = pcplat::roaming_data_dir();
    std::vector<fs::path> older{fs::path("save")};
    if (!local.empty()) older.push_back(local / "Sapphel" / "save");
    if (!roaming.empty()) older.push_back(roaming / "DuviDudadiz" / "save");

    for (const fs::path& candidate : older) {
        if (same_folder(candidate, game)) continue;
        if (!entry_exists(candidate / "card0")) continue;
        if (migrate_into(candidate, game) && entry_exists(game / "card0")) {
            std::printf("[PC Port] Moved your memory card into the game folder:\n  from %s\n  to   %s\n",
                        pc_card_path_to_utf8(candidate).c_str(), pc_card_path_to_utf8(game).c_str());
            std::fflush(stdout);
            return game;
        }
        return candidate;
    }

    if (pc_card_folder_is_writable(game)) return game;

    const fs::path fallback = local.empty() ? fs::path() : local / "Sapphel" / "save";
    if (!fallback.empty() && pc_card_folder_is_writable(fallback)) {
        std::printf("[PC Port] Game folder is not writable; memory card lives in %s\n",
                    pc_card_path_to_utf8(fallback).c_str());
        std::fflush(stdout);
        return fallback;
    }
    return game;
}

fs::path pc_card_get_save_folder() {
    PcHostHeapScope heap;
    // Thread-safe one-time initialisation: concurrent first callers wait for
    // the single resolution. Released at exit.
    static const fs::path folder = pc_card_resolve_save_folder();
    return folder;
}

std::string pc_card_save_folder_utf8() {
    PcHostHeapScope heap;
    std::error_code ec;
    fs::path abs = fs::absolute(pc_card_get_save_folder(), ec);
    if (ec) return {};
    return pc_card_path_to_utf8(abs);
}

std::string pc_card_speedrun_folder() {
    PcHostHeapScope heap;
    fs::path folder = pc_card_get_save_folder() / "speedrun";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return pc_card_path_to_utf8(folder);
}
