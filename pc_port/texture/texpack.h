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

// "[PC TexPack] name: message" once per name for the run.
void pc_texpack_log_once(const std::string& name, const std::string& message);

// Background loading (the headset's reader threads; not built yet): whether it
// may run, and the state of a name's request (0 none, 1 queued or reading,
// 2 ready).
bool pc_texpack_async_active();
int pc_texpack_request(const char* name);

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
