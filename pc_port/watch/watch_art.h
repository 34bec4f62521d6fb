// The watch's art: 71 pictures of the game's own 2D HUD (digits, portraits,
// Zibbi icons, the sun, coins, sprays, the detector), read once from the
// player's 2D layout archives under "assets/new_screen/" or taken from the
// active texture pack, decoded to RGBA8, shrunk toward the size the watch
// draws them at, premultiplied and published for the painter thread.
//
// The loader runs on a detached thread of its own. Its results live in an
// object that is never destroyed, so a loader or painter still running at exit
// never reads freed memory. Slots are written only before the done flag is
// stored (last, atomically) and never changed after; readers look at the done
// flag first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// One picture: RGBA8 rows from the top, colour premultiplied by alpha.
struct WatchPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    // The box of texels that are not clear, once measured (the drawer skips
    // the face pixels whose samples fall wholly outside it).
    bool inkMeasured = false;
    int32_t inkLeft = 0, inkTop = 0, inkRight = -1, inkBottom = -1;
};
// Measures the picture's ink box (after its pixels are final).
void bw_watch_measure_ink(WatchPicture& picture);

inline constexpr int kWatchArtSlots = 71;
// More pictures than this make the art face worth drawing.
inline constexpr int kWatchArtFaceMinimum = 59;
// A layout archive never comes near this once expanded; a damaged size word
// asking for more is refused instead of allocated.
inline constexpr uint32_t kWatchArtMaxExpanded = 64u << 20;

// The three layout archives the pictures come from.
enum class WatchArchive : uint8_t { ground = 0, cave = 1, menuItem = 2 };
inline constexpr int kWatchArchiveCount = 3;
const char* bw_watch_archive_name(WatchArchive archive);

// A wanted picture: its texture name, archive and the size it is shrunk toward.
struct WatchArtWant {
    std::string name;
    WatchArchive archive;
    int32_t limit;
};
// The 71 wanted pictures in slot order.
const std::vector<WatchArtWant>& bw_watch_art_wants();

// One archive in memory: its (expanded) bytes and where each file lies.
struct WatchArtArchive {
    std::vector<uint8_t> bytes;
    std::unordered_map<std::string, std::pair<size_t, size_t>> files; // name -> (start, size)
    bool usable() const { return !files.empty(); }
};

// Turns a file's bytes into a usable archive: expands Yaz0 data (at most
// kWatchArtMaxExpanded bytes), then walks the RARC file table. False when the
// data cannot be expanded or walked, or name no file; `archive` is then empty.
bool bw_watch_art_open_archive(std::vector<uint8_t> file, WatchArtArchive& archive);

// Why a texture was not taken.
enum class WatchTextureRead : uint8_t { decoded, fromPack, notFound };
// How the texture pack takes part in a read.
enum class WatchPackUse : uint8_t { ignore, ask };

// Reads one texture entry (header, level-0 image) into a premultiplied
// picture shrunk toward `limit`; with the pack asked, its replacement of the
// texture is taken instead when it has one.
WatchTextureRead bw_watch_art_read_texture(const uint8_t* entry, size_t size, int32_t limit, WatchPackUse pack,
                                           WatchPicture& out);

// Halves a straight-alpha RGBA8 picture while its larger side is at least
// 2 x limit and neither side is 1 (alpha-weighted 2 x 2 means).
void bw_watch_art_shrink(WatchPicture& picture, int32_t limit);

// What one load found: every slot, its read flag, and the counts.
struct WatchArtResult {
    WatchPicture pictures[kWatchArtSlots];
    bool read[kWatchArtSlots] = {};
    int32_t count = 0;    // pictures read
    int32_t fromPack = 0; // of them the texture pack's
    int32_t missing = 0;
};

// Loads every picture from the archives below `root` ("<root><folder>/<archive>",
// the language folders tried in order), logging as the player sees it.
void bw_watch_art_load_from(const std::string& root, WatchArtResult& result);

// The loader thread's body: loads from "assets/new_screen/" and publishes.
void bw_watch_load_art();
// Starts the loader on a detached thread the first time; later calls do nothing.
void bw_watch_start_art_loader();
// The published results: done, a slot's picture (none above 70, before done,
// or when that slot could not be read), the count read (0 before done).
bool bw_watch_art_loaded();
const WatchPicture* bw_watch_art_picture(int index);
int bw_watch_art_count();
