// Texture packs: folders of replacement images (DDS and PNG) named by texture
// hash name under "Load/Textures", indexed once at start; their reading and
// synchronous upload; and the pending swaps of textures still loading in the
// background.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- Discovery and index ----

void pc_texpack_enable();
void pc_texpack_disable();
void pc_texpack_set_active_pack(const char* name);
const std::string& pc_texpack_active_pack();
const char* pc_texpack_status();
void pc_texpack_counts(uint64_t* replaced, uint64_t* not_in_pack, uint64_t* failed);
bool pc_texpack_is_active();
// pc_texpack_start is one of the translator's hooks (pc_port/gx/hooks/texture.h).
std::vector<std::string> pc_texpack_list_packs();
// ".ext" lower-cased, empty without one.
std::string pc_texpack_lower_extension(const std::string& path);
// The index key of a pack file name (without folders), or empty when the file
// is not a texture of a pack.
std::string pc_texpack_base_name(const std::string& file_name);
// The index's paths for a name, in the order they were met; null when absent.
const std::vector<std::string>* pc_texpack_paths(const std::string& name);
// Adds one to a pack count: 0 replaced, 1 not in pack, 2 failed.
void pc_texpack_count(int which);
// Indexed DDS and PNG files.
void pc_texpack_file_counts(uint64_t* dds, uint64_t* png);

// ---- Reading and synchronous upload ----

struct PackImageLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;
};

struct PackImage {
    uint32_t internal_format = 0x8058; // GL_RGBA8
    uint32_t pixel_format = 0x1908;    // GL_RGBA
    bool compressed = false;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<PackImageLevel> levels;
};

// Why a read failed.
enum class PackReadError { none, unreadable, too_large };

// Reads a pack file (".png" exactly: PNG; anything else: DDS) into `image`;
// on false `image` is left as it was. Pack files are outside input: sizes are
// checked against `max_size` (0: the driver's limit, or 16384 before the
// probe) before anything is allocated, and a DDS gives at most the levels a
// full chain of its size has.
bool pc_texpack_read_image(const std::string& path, PackImage& image, int32_t max_size = 0,
                           PackReadError* error = nullptr);
// The same over bytes in memory (`png` picks the reader).
bool pc_texpack_read_image_bytes(const uint8_t* data, size_t size, bool png, PackImage& image, int32_t max_size = 0,
                                 PackReadError* error = nullptr);
// Uploads the pack texture of `name` into the texture bound on GL_TEXTURE_2D.
// True when the caller must not upload the game's own image.
bool pc_texpack_load_sync(const char* name, uint32_t* levels, uint64_t* bytes);
// RGBA8 pixels of the level whose larger side still reaches `wanted` (the
// watch's art; no GL).
bool pc_texpack_read_rgba(const char* name, int32_t wanted, std::vector<uint8_t>& out, uint32_t* width,
                          uint32_t* height);
// The base image and the mip-level images among a name's paths (index order).
struct PackChoice {
    std::string base;                                   // empty without one
    std::vector<std::pair<uint32_t, std::string>> mips; // level and path, by level then path
};
PackChoice pc_texpack_choose_images(const std::vector<std::string>& paths);

// The chain of a name's paths as the synchronous load reads it, without GL
// (the background readers call it); false with the problem text.
bool pc_texpack_build_chain(const std::vector<std::string>& paths, PackImage& out, std::string& error);

// "[PC TexPack] name: message" once per name for the run.
void pc_texpack_log_once(const std::string& name, const std::string& message);

// ---- Background loading (the headset's two reader threads) ----

// A pack is active and BRIMWATER_TEST_TEXPACK_ASYNC does not begin with "0".
bool pc_texpack_async_active();
// The state of a name's job: 1 queued or being read, 2 ready, -1 failed (its
// error logged and counted once, at the first request after the failure), 0
// not in the pack (or no pack, or no name). The first job starts the readers.
int pc_texpack_request(const char* name);
// Forgets the name's job (a partial upload's texture is deleted); a reader
// still on it throws its result away.
void pc_texpack_drop(const char* name);
// Bytes of finished chains waiting for their upload, and jobs being read.
void pc_texpack_read_ahead(uint64_t* bytes, uint64_t* reading);
// The body of each reader thread.
void pc_texpack_worker();
// Stops and joins the readers (an exit handler); queued jobs are never read.
void pc_texpack_stop_workers();
// The read-ahead limit readers wait at (768 MiB; tests make it small).
void pc_texpack_set_read_ahead_limit(uint64_t bytes);
// Completes a chain down to 1 x 1 (RGBA8 or BC7 last level); false leaves it.
bool pc_texpack_complete_chain(PackImage& image);

// ---- Per-frame swap-in ----

// Uploads finished pack textures in slices within `budget_ms` and swaps each
// completed one in for the game's texture.
void pc_texpack_swap_in(double budget_ms);
// One slice of the name's texture within `byte_budget`: 1 complete (the
// caller owns the texture), 0 more slices needed, -1 nothing to upload or
// failed.
int pc_texpack_upload_slice(const char* name, uint64_t byte_budget, uint32_t* texture, uint32_t* levels,
                            uint64_t* bytes);
// The swap-in's clock (ms) and its upload rate estimate (bytes per ms).
void pc_texpack_set_swap_clock(double (*now_ms)());
double pc_texpack_upload_rate();
void pc_texpack_set_upload_rate(double bytes_per_ms);
struct PcTexSwapStats {
    uint64_t swapped = 0, swapped_during_loads = 0, bytes_uploaded = 0, dropped = 0;
    double upload_ms = 0.0, max_frame_ms = 0.0;
};
const PcTexSwapStats& pc_texpack_swap_stats();

// ---- Pending swaps ----

struct PcTexSwapRequest {
    uint64_t key = 0;
    uint32_t texture = 0;
    std::string name;
    uint8_t mipmap = 0;
    uint32_t wrap_s = 0;
    uint32_t wrap_t = 0;
    uint8_t dropped = 0;
    uint8_t first_sight = 0;
};

void pc_texpack_queue_swap(uint64_t key, uint32_t texture, const char* name, uint8_t mipmap, uint32_t wrap_s,
                           uint32_t wrap_t);
void pc_texpack_cancel_swaps(uint32_t texture);
// The HD name a GL texture shows, or null.
const char* pc_texpack_shown_name(uint32_t texture);
// Drops the texture's requests (all with no name; else those of other names).
void pc_texpack_drop_other_swaps(uint32_t texture, const char* name);
// Whether the list exists (it is made by the first request).
bool pc_texpack_swaps_exist();
// The list and the shown-name map, for the swap-in (null before the first
// request).
std::vector<PcTexSwapRequest>* pc_texpack_swap_list();
void pc_texpack_set_shown_name(uint32_t texture, const std::string& name);
// Requests with the first-sight mark that are not dropped.
size_t pc_texpack_first_sight_count();
// Consecutive presented frames with a headset world pass (told by the present).
void pc_texpack_note_headset_frames(uint32_t frames);

// Back to program start (tests).
void pc_texpack_reset();
// A pack unit's own reset, run by pc_texpack_reset (at most 4).
int pc_texpack_add_reset(void (*reset)());
