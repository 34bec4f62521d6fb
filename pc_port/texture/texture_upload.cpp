// The texture-map load, the uploads and the variant cache.
#include "pc_port/texture/texture_upload.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_submit.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/texture.h"
#include "pc_port/platform/clock.h"
#include "pc_port/texture/hooks/vr_render.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texture_coverage.h"
#include "pc_port/texture/texture_filter.h"
#include "pc_port/texture/texture_format.h"
#include "pc_port/texture/texture_gl.h"
#include "pc_port/texture/texture_hash.h"

namespace {

// Switches read once.
struct Switches {
    bool read = false;
    bool verbose = false;
    bool debug_efb = false;
    bool dump_wanted = false;
    // Width x 10000 + height of the texture to dump: 320x240 is 3200240. Text that is no number
    // gives 0, which no real size matches.
    long dump_id = 0;
};

// Main-thread state of the loads: what each texture map holds, the counters, the switches and the
// budgets that keep the logs short. It is separate from the registry and is not covered by the
// registry lock.
struct UploadState {
    PcTexMaps maps;
    PcTexLoadStats stats;
    Switches sw;
    std::unordered_set<uint64_t>* reuploaded = nullptr; // only grows
    uint32_t verbose_loads = 0;
    uint32_t generation_logs = 0;
    uint64_t upload_logs = 0;
    uint64_t efb_traces = 0;
    bool shadow_logged = false;
    bool dump_done = false;
};

UploadState g_up;

const Switches& switches() {
    if (!g_up.sw.read) {
        // Marked before the lookups, so the environment is read once for the run;
        // pc_tex_reset_upload carries the result over.
        g_up.sw.read = true;
        g_up.sw.verbose = std::getenv("ZIBBET_VERBOSE") != nullptr;
        g_up.sw.debug_efb = std::getenv("BRIMWATER_DEBUG_EFB") != nullptr;
        const char* id = std::getenv("ZIBBET_TEXDUMP_ID");
        g_up.sw.dump_wanted = id != nullptr;
        g_up.sw.dump_id = id ? std::strtol(id, nullptr, 10) : 0;
    }
    return g_up.sw;
}

// The glTexParameteri and glTexImage2D calls that follow act on whatever is bound here. The
// backend's record is updated together with GL, so that the two agree about unit 0.
void bind_unit0(uint32_t texture) {
    if (pc_gl.glActiveTexture) pc_gl.glActiveTexture(GL_TEXTURE0);
    pc_gl.glBindTexture(GL_TEXTURE_2D, texture);
    g_gx_backend.bound_textures[0] = texture;
}

void set_wraps(uint32_t wrap_s, uint32_t wrap_t) {
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, pc_tex_gl_wrap(wrap_s));
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, pc_tex_gl_wrap(wrap_t));
}

// Tells whether a texture is owned by the key's variant list, in which case new content must not
// be written over it.
bool in_variants(uint64_t key, uint32_t texture) {
    PcTexRegistry& r = pc_tex_registry();
    auto it = r.variants.find(key);
    if (it == r.variants.end()) return false;
    for (const PcTexVariant& v : it->second)
        if (v.texture == texture) return true;
    return false;
}

// 0 stands for no texture, a name GL never gives to a texture object.
uint32_t current_texture(uint64_t key) {
    PcTexRegistry& r = pc_tex_registry();
    auto it = r.gl_textures.find(key);
    return it == r.gl_textures.end() ? 0 : it->second;
}

void store_texture(uint64_t key, uint32_t texture) {
    PcHostHeapScope host_heap;
    pc_tex_registry().gl_textures[key] = texture;
}

// The key's texture, or a fresh one. 0 when GL gave none (logged by `kind`).
uint32_t texture_name_for(uint64_t key, const char* kind) {
    uint32_t texture = current_texture(key);
    if (texture) return texture;
    pc_gl.glGenTextures(1, &texture);
    const PcTexGl& gl = pc_tex_gl();
    if (switches().verbose && std::strcmp(kind, "tex") == 0 && g_up.generation_logs < 40) {
        ++g_up.generation_logs;
        std::printf("[PC TexGen] key=%p texId=%u cur=%p isTex=%u err=%u tid=%lu\n", reinterpret_cast<void*>(key),
                    texture, SDL_GL_GetCurrentContext(), gl.glIsTexture ? unsigned(gl.glIsTexture(texture)) : 0u,
                    unsigned(pc_gl.glGetError()), static_cast<unsigned long>(SDL_ThreadID()));
    }
    if (texture == 0) {
        if (std::strcmp(kind, "tex") == 0) {
            std::printf("[PC TexIns] ZERO gen (tex) key=%p ctxErr=%u\n", reinterpret_cast<void*>(key),
                        unsigned(pc_gl.glGetError()));
            if (!SDL_GL_GetCurrentContext()) std::printf("[PC TexIns]   BACKTRACE (no context):\n");
        } else {
            std::printf("[PC TexIns] ZERO gen (ci) key=%p ctxErr=%u texId=%u\n", reinterpret_cast<void*>(key),
                        unsigned(pc_gl.glGetError()), 0u);
        }
        std::fflush(stdout);
        return 0;
    }
    // Stored before any image is uploaded, so later steps and later loads of the key find the same
    // name.
    store_texture(key, texture);
    pc_tex_registry().generated += 1;
    return texture;
}

// The upload log of ZIBBET_TEXLOG (looked up every time) or ZIBBET_VERBOSE.
void log_upload(uint64_t key, uint32_t texture, const PcTexRecord& rec, const uint8_t* rgba) {
    const bool texlog = std::getenv("ZIBBET_TEXLOG") != nullptr;
    if (!texlog && !switches().verbose) return;
    // ZIBBET_TEXLOG raises the budget from 12 lines to 100000. The counter is shared, and past the
    // limit the pixel scan below is skipped as well.
    const uint64_t limit = texlog ? 100000 : 12;
    if (++g_up.upload_logs > limit) return;
    const size_t n = size_t(rec.width) * rec.height;
    unsigned lo = 255, hi = 0, alo = 255, ahi = 0;
    size_t visible = 0;
    for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            lo = std::min<unsigned>(lo, rgba[4 * i + c]);
            hi = std::max<unsigned>(hi, rgba[4 * i + c]);
        }
        alo = std::min<unsigned>(alo, rgba[4 * i + 3]);
        ahi = std::max<unsigned>(ahi, rgba[4 * i + 3]);
        // Counts pixels with any alpha at all, which tells a fully transparent decode from a
        // visible one in the log.
        visible += rgba[4 * i + 3] > 0 ? 1 : 0;
    }
    const PcTexGl& gl = pc_tex_gl();
    std::printf("[PC TexUpload] key=%p id=%u fmt=0x%X size=%ux%u rgb=%u..%u a=%u..%u visible=%zu/%zu isTex=%u err=%u\n",
                reinterpret_cast<void*>(key), texture, rec.format, unsigned(rec.width), unsigned(rec.height), lo, hi,
                alo, ahi, visible, n, gl.glIsTexture ? unsigned(gl.glIsTexture(texture)) : 0u,
                unsigned(pc_gl.glGetError()));
    std::fflush(stdout);
}

// Step 4 and 5 of an upload: the pending swaps and the pack. `name` is the
// hash name (empty when none could be made). True when a synchronous pack
// texture now fills the texture.
bool pack_steps(uint64_t key, uint32_t& texture, const PcTexRecord& rec, const char* name, uint8_t swap_mipmap,
                bool indexed, bool& done) {
    done = false;
    // Pack pictures come in the background only when all three hold; otherwise an active pack is
    // loaded synchronously further down.
    const bool background = pc_texpack_is_active() && pc_texpack_async_active() && bw_render_eye_targets_ready();
    if (pc_texpack_swaps_exist()) {
        if (background && name[0]) {
            const char* shown = pc_texpack_shown_name(texture);
            // The texture already shows the pack picture for this very content, so it is left
            // untouched and the upload counts as done without a decode.
            if (shown && std::strcmp(shown, name) == 0) {
                g_up.stats.kept_through_reupload += 1;
                done = true;
                return true;
            }
        }
        // Swaps queued for earlier content would put the wrong picture into this texture. Only one
        // for the current name may stay, and without a name or background loading none does.
        pc_texpack_drop_other_swaps(texture, background && name[0] ? name : nullptr);
        // A texture that shows a pack picture is replaced by a fresh name. A new GL texture has
        // default parameters and is not bound, so the binding and wraps are set again, and
        // `texture` is passed back by reference for the steps after this.
        const uint32_t renewed = pc_gx_renew_texture_name(key, texture);
        if (renewed != texture) {
            texture = renewed;
            bind_unit0(texture);
            set_wraps(rec.wrap_s, rec.wrap_t);
        }
    }
    PcTexRegistry& r = pc_tex_registry();
    auto pack = r.pack_textures.find(texture);
    // 1000 is GL's default for this parameter. It lifts any level limit left from the earlier pack
    // picture before new content goes in.
    if (pack != r.pack_textures.end()) pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    if (!pc_texpack_is_active() || !name[0]) return false;
    if (!background) {
        uint32_t levels = 0;
        uint64_t bytes = 0;
        if (!pc_texpack_load_sync(name, &levels, &bytes)) return false;
        {
            PcHostHeapScope host_heap;
            // Remembers whether the pack picture came with its own mip levels. A single level is
            // stored as false, but the entry still marks the texture as a pack one.
            r.pack_textures[texture] = levels > 1;
        }
        // When the loader reports no size, the account falls back to 4 bytes per pixel of the
        // game's own size.
        pc_gx_account_texture_bytes(key, bytes ? bytes : uint64_t(4) * rec.width * rec.height);
        pc_gx_apply_texture_filtering(indexed ? false : rec.mipmap != 0);
        r.uploads += 1;
        done = true;
        return true;
    }
    const int state = pc_texpack_request(name);
    // False is returned even with a swap queued, so the caller uploads the decoded image now and
    // the texture has content until the pack picture takes its place.
    if (state == 1 || state == 2) pc_texpack_queue_swap(key, texture, name, swap_mipmap, rec.wrap_s, rec.wrap_t);
    return false;
}

// The decoded image into level 0, then the byte account, coverage mips,
// filtering and the upload count.
void finish_upload(uint64_t key, uint32_t texture, const PcTexRecord& rec, const uint8_t* rgba, bool mipmap) {
    // Level 0 goes in first. The account, the coverage mips and the filtering that follow all
    // describe this image and the texture still bound to unit 0.
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rec.width, rec.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    log_upload(key, texture, rec, rgba);
    // Counts the decoded RGBA size, not the console size: 64x32 is 8192 bytes, which the account
    // raises to 10922.
    pc_gx_account_texture_bytes(key, uint64_t(4) * rec.width * rec.height);
    pc_gx_build_coverage_mips(key, texture, rgba, rec.width, rec.height, mipmap);
    pc_gx_apply_texture_filtering(mipmap);
    pc_tex_registry().uploads += 1;
    g_up.stats.direct_uploads += 1;
}

bool upload_indexed(uint64_t key, const PcTexRecord& rec) {
    PcTexRegistry& r = pc_tex_registry();
    std::vector<uint8_t> rgba_pal, raw_pal;
    {
        PcHostHeapScope host_heap;
        std::lock_guard<std::mutex> hold(r.lock);
        auto it = r.slots.find(rec.palette_slot);
        // An empty slot fails the upload. The caller then leaves the generation unmarked, so the
        // next load tries again, by which time the palette may be there.
        if (it == r.slots.end() || it->second.rgba.empty()) return false;
        // Both palette forms are copied out under the lock, so the decode below runs without
        // holding up threads that describe textures.
        rgba_pal = it->second.rgba;
        raw_pal = it->second.raw;
    }
    // Raw entries are 16-bit, two bytes each, while the decoded palette has four bytes an entry.
    const uint64_t raw_entries = raw_pal.size() / 2;
    if (pc_gx_dump_texture_names_on()) {
        pc_gx_dump_texture_name(rec.image.data(), rec.width, rec.height, rec.format, rec.mipmap, raw_pal.data(),
                                raw_entries);
    }
    PcHostHeapScope host_heap;
    std::vector<uint8_t> rgba(size_t(4) * rec.width * rec.height);
    pc_tex_decode_indexed(rec.image.data(), rec.image.size(), rec.width, rec.height, rec.format, rgba_pal.data(),
                          rgba_pal.size() / 4, rgba.data());
    uint32_t texture = texture_name_for(key, "ci");
    if (texture == 0) return false;
    pc_gx_flush_batch();
    bind_unit0(texture);
    set_wraps(rec.wrap_s, rec.wrap_t);
    char name[PC_TEX_NAME_SIZE] = "";
    if (!raw_pal.empty() && !pc_gx_texture_hash_name(rec.image.data(), rec.width, rec.height, rec.format, rec.mipmap,
                                                     raw_pal.data(), raw_entries, name)) {
        name[0] = 0;
    }
    bool done = false;
    // Indexed textures pass 0 as the swap's mip flag and true for indexed, and finish below
    // without mipmaps, whatever the record's mip flag says.
    if (pack_steps(key, texture, rec, name, 0, true, done) || done) return true;
    finish_upload(key, texture, rec, rgba.data(), false);
    return true;
}

// Up to 16 variants a key: the least recently used one other than the
// current texture makes room.
void add_variant(uint64_t key, uint64_t hash) {
    PcTexRegistry& r = pc_tex_registry();
    PcHostHeapScope host_heap;
    std::vector<PcTexVariant>& list = r.variants[key];
    const uint32_t current = current_texture(key);
    if (list.size() > 15) {
        size_t oldest = 0;
        // Stamps come from one rising counter, so the smallest is the variant unused for longest.
        // A linear scan is enough for 16 entries.
        for (size_t i = 1; i < list.size(); ++i)
            if (list[i].stamp < list[oldest].stamp) oldest = i;
        // The current texture is about to be stored again under the new hash, so only its old
        // entry is dropped and the GL texture stays.
        if (list[oldest].texture != current) {
            pc_gx_flush_batch();
            pc_tex_forget_gl_texture(list[oldest].texture);
        }
        list.erase(list.begin() + long(oldest));
    }
    // Called after a successful upload, so `current` is the texture that holds the content of
    // `hash`.
    list.push_back({hash, current, ++r.variant_stamp});
}

void mark_uploaded(uint64_t key, uint64_t generation) {
    PcTexRegistry& r = pc_tex_registry();
    std::lock_guard<std::mutex> hold(r.lock);
    auto it = r.objects.find(key);
    // Another thread may describe the object again during the upload. If generation 4 was uploaded
    // and the record is now at 5, nothing is marked and the next load uploads 5.
    if (it != r.objects.end() && it->second.generation == generation) it->second.uploaded_generation = generation;
}

// The variant lookup of a small direct record. True when a stored variant
// matched (nothing decoded); else `uploaded` and `hash` tell what happened.
bool variant_upload(uint64_t key, const PcTexRecord& rec, bool& uploaded, uint64_t& hash) {
    PcTexRegistry& r = pc_tex_registry();
    // The seed separates equal bytes with different shapes. Format 6 at 64x32 without mips gives
    // 0x0006004000200000, and 32x64 gives another seed and so another hash.
    const uint64_t seed = (uint64_t(rec.format) << 48) ^ (uint64_t(rec.width) << 32) ^ (uint64_t(rec.height) << 16) ^
                          uint64_t(rec.mipmap);
    hash = XXH64(rec.image.data(), rec.image.size(), seed);
    std::vector<PcTexVariant>* list = nullptr;
    {
        PcHostHeapScope host_heap;
        // Creates an empty list for a new key. References into an unordered_map stay valid when
        // other keys are added.
        list = &r.variants[key];
    }
    for (PcTexVariant& v : *list) {
        if (v.hash != hash) continue;
        v.stamp = ++r.variant_stamp;
        // A match only switches the key's current texture. The new stamp keeps this variant from
        // being the next to go, and the generation is marked because nothing is left to upload.
        store_texture(key, v.texture);
        mark_uploaded(key, rec.generation);
        return true;
    }
    // When the current texture is a stored variant, the key lets go of it so that the upload
    // generates a new name. Writing into the old one would destroy the content its hash stands
    // for. The texture itself stays alive in the list.
    if (in_variants(key, current_texture(key))) r.gl_textures.erase(key);
    uploaded = pc_gx_upload_texture(key, rec);
    return false;
}

// A copy of the record under the lock, or false without one.
bool copy_record(uint64_t key, PcTexRecord& out) {
    PcTexRegistry& r = pc_tex_registry();
    PcHostHeapScope host_heap;
    std::lock_guard<std::mutex> hold(r.lock);
    auto it = r.objects.find(key);
    if (it == r.objects.end()) return false;
    // A full copy, image included, so the upload can run after the lock is released.
    out = it->second;
    return true;
}

void efb_trace(const PcTexRecord& rec, uint32_t map) {
    if (!switches().debug_efb) return;
    if (!((rec.width == 16 && rec.height == 16) || (rec.width == 320 && rec.height == 240))) return;
    // Prints the first matching bind and then one in 300; binds of other sizes are not counted.
    if (g_up.efb_traces++ % 300 != 0) return;
    std::printf("[EFB] 16x16 tex bound: src=%p fmt=%u map=%d stereo=%d copies:", rec.source, rec.format, int(map),
                bw_render_stereo_rendering() ? 1 : 0);
    for (const auto& [address, copy] : pc_tex_registry().efb_copies) {
        std::printf(" %p(%dx%d tex %u hits %u)", reinterpret_cast<void*>(address), int(copy.width), int(copy.height),
                    copy.texture, copy.hits);
    }
    std::printf("\n");
    std::fflush(stdout);
}

// The only place that marks a map as bound. The key is stored for substitutes too, although their
// texture belongs to the copy or the mask and not to the key.
void bind_map(uint32_t map, uint32_t texture, uint64_t key) {
    g_up.maps.texture[map] = texture;
    g_up.maps.bound[map] = 1;
    g_up.maps.key[map] = key;
}

// Steps 4 and 5 of the load, under the lock: the round-shadow mask or a
// framebuffer copy standing where the record's image lies. True when bound.
bool substitute_copy(uint64_t key, const PcTexRecord& rec, uint32_t map) {
    PcTexRegistry& r = pc_tex_registry();
    const uint64_t source = pc_tex_key(rec.source);
    const PcRoundShadowMask& mask = r.round_shadow;
    // The mask counts only in the frame it was made in, so a stale one falls through to the
    // ordinary copies.
    if (bw_render_stereo_rendering() && mask.texture && mask.frame == pc_gx_frame_number() &&
        (mask.address ^ source) < 32) {
        bind_map(map, mask.texture, key);
        if (!g_up.shadow_logged) {
            g_up.shadow_logged = true;
            std::printf("[VR shadow] round shadows: their filter reads the mask (not the game's copy)\n");
            std::fflush(stdout);
        }
        return true;
    }
    if (r.efb_copies.empty()) return false;
    auto it = r.efb_copies.find(source);
    // The exact address wins; only without one is the table scanned for a copy in the same 32-byte
    // block.
    if (it == r.efb_copies.end()) {
        for (it = r.efb_copies.begin(); it != r.efb_copies.end(); ++it)
            if ((it->first ^ source) < 32) break;
    }
    if (it == r.efb_copies.end() || it->second.texture == 0) return false;
    // An unchanged check value means the copied-to bytes are as the copy left them, so the GL copy
    // stands in for the image. The bytes are read at the copy's own address, not at the record's.
    if (pc_gx_efb_check_value(reinterpret_cast<const void*>(it->first)) == it->second.check) {
        it->second.hits += 1;
        bind_map(map, it->second.texture, key);
        return true;
    }
    // The game has written over the bytes, so the copy is dropped for good and the load goes on
    // with the record's own image.
    pc_gx_flush_batch();
    pc_tex_forget_gl_texture(it->second.texture);
    r.efb_copies.erase(it);
    return false;
}

// ZIBBET_TEXDUMP_ID: the first bound texture of w x 10000 + h equal to the
// value, once, as a PPM in a private folder of our own under the temporary
// folder (made with mkdtemp, so nobody else can plant a link there).
void maybe_dump() {
    if (!switches().dump_wanted || g_up.dump_done) return;
    const PcTexGl& gl = pc_tex_gl();
    if (!gl.glGetTexLevelParameteriv || !gl.glGetTexImage) return;
    GLint w = 0, h = 0;
    // Asks GL about the texture bound to the active unit, so bind_step binds it to unit 0 first.
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    if (long(w) * 10000 + h != switches().dump_id || w <= 0 || h <= 0) return;
    // Set before any file work, so a failure to create the folder or file is not tried again on
    // later binds.
    g_up.dump_done = true;
    PcHostHeapScope host_heap;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    gl.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::error_code ec;
    std::string folder = (std::filesystem::temp_directory_path(ec) / "zibbet_texdump.XXXXXX").string();
    // mkdtemp replaces the six X characters inside the string itself, so `folder` holds the real
    // path afterwards.
    if (ec || !mkdtemp(folder.data())) return;
    const std::string path = folder + "/texdump.ppm";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
        // After a successful fdopen the stream owns the descriptor and fclose closes both. Only
        // when fdopen fails must it be closed here.
        close(fd);
        return;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", int(w), int(h));
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        const unsigned a = px[4 * i + 3];
        // PPM has no alpha channel, so the colour is scaled by it: 200 at alpha 128 is written as
        // 100, and transparent pixels become black.
        const uint8_t rgb[3] = {uint8_t(px[4 * i] * a / 255), uint8_t(px[4 * i + 1] * a / 255),
                                uint8_t(px[4 * i + 2] * a / 255)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
    std::printf("[PC Port] texture dump: %s\n", path.c_str());
    std::fflush(stdout);
}

// Strong enough anisotropy counts as a wish for mipmaps even when the record has none.
bool mipmaps_wanted(const PcTexRecord& rec) { return rec.mipmap || pc_gx_texture_anisotropy() >= 2; }

// Step 9: one more upload of a key whose alpha-test threshold was learnt
// after its first upload, for its coverage-kept chain.
bool coverage_reupload(uint64_t key, PcTexRecord& rec) {
    auto& table = pc_gx_alpha_test_table();
    // The cheap lookups come first, because this runs on every load of a described key that no
    // copy or mask has replaced.
    if (table.empty() || !table.count(key)) return false;
    const uint32_t texture = current_texture(key);
    if (!texture || pc_gx_in_coverage_chain_set(texture)) return false;
    // Pack pictures are left alone; an upload of the game's image would replace them.
    if (pc_tex_registry().pack_textures.count(texture) || pc_texpack_shown_name(texture)) return false;
    if (g_up.reuploaded && g_up.reuploaded->count(key)) return false;
    // A fresh copy is needed because the caller's record is filled only when an upload was
    // pending, which is usually not the case here.
    if (!copy_record(key, rec) || rec.image.empty() || !mipmaps_wanted(rec)) return false;
    {
        PcHostHeapScope host_heap;
        if (!g_up.reuploaded) g_up.reuploaded = new std::unordered_set<uint64_t>();
        // Entered before the upload, so each key gets a single attempt even if that upload fails.
        g_up.reuploaded->insert(key);
    }
    return rec.indexed ? upload_indexed(key, rec) : pc_gx_upload_texture(key, rec);
}

void bind_step(uint64_t key, uint32_t map) {
    const uint32_t texture = current_texture(key);
    if (texture) {
        if (switches().dump_wanted && !g_up.dump_done) {
            pc_gx_flush_batch();
            // The dump reads the texture bound to unit 0, and the flush comes before that binding
            // changes.
            bind_unit0(texture);
            maybe_dump();
        }
        // Done on every bind, because the game can change an object's filter pair without
        // describing its image again.
        pc_gx_apply_game_filter(key, texture);
        bind_map(map, texture, key);
        if (switches().verbose && g_up.verbose_loads < 20) {
            ++g_up.verbose_loads;
            std::printf("[PC TexLoad] key=%p map=%d GLid=%u firstLoad=%d\n", reinterpret_cast<void*>(key), int(map),
                        texture, 0);
            std::fflush(stdout);
        }
        return;
    }
    if (switches().verbose && g_up.stats.never_uploaded_warnings < 8) {
        ++g_up.stats.never_uploaded_warnings;
        std::printf(
            "[PC GX Warning] Se pidió la textura %p para el mapa %d, pero nunca se subió; se dibujará "
            "transparente.\n",
            reinterpret_cast<void*>(key), int(map));
        std::fflush(stdout);
    }
    // A map without a texture reports as not loaded, and its key stays 0 from the start of the
    // load.
    g_up.maps.texture[map] = 0;
    g_up.maps.bound[map] = 0;
}

} // namespace

PcTexMaps& pc_tex_maps() { return g_up.maps; }
PcTexLoadStats& pc_tex_load_stats() { return g_up.stats; }

// Map numbers from 8 up are answered here as not loaded, so callers need no range check.
bool pc_gx_texture_map_loaded(uint32_t map) { return map < 8 && g_up.maps.bound[map] != 0; }
uint32_t pc_gx_texture_map_gl_name(uint32_t map) { return map < 8 ? g_up.maps.texture[map] : 0; }

// Any value other than 1 and 2 clamps to the edge, unknown ones included.
int pc_tex_gl_wrap(uint32_t wrap) {
    if (wrap == 1) return GL_REPEAT;
    if (wrap == 2) return GL_MIRRORED_REPEAT;
    return GL_CLAMP_TO_EDGE;
}

void pc_gx_load_tex_obj(const void* obj, uint32_t map) { pc_gx_load_tex_obj_key(pc_tex_key(obj), map); }

// Loads in a fixed order: a mask or framebuffer copy first, then a pending upload, then the
// coverage re-upload, and the bind last. Uploads may change the key's GL name, so bind_step looks
// it up only at the end.
void pc_gx_load_tex_obj_key(uint64_t key, uint32_t map) {
    pc_gx_state_touched();
    g_up.stats.loads += 1;
    if (map >= 8) return;
    // Cleared up front and set again only by bind_map, so a load that ends early leaves no old key
    // behind.
    g_up.maps.key[map] = 0;
    if (key == 0) {
        g_up.maps.bound[map] = 0;
        return;
    }
    // Before a context exists there is nothing to upload into or bind; the
    // record stays and uploads on the first load once GL is there.
    if (!pc_gl_loaded()) return;
    PcTexRegistry& r = pc_tex_registry();
    PcTexRecord rec;
    bool have = false;
    {
        // Held through the substitution and the copy of the record. std::mutex is not recursive,
        // so nothing called in this block may take the registry lock again.
        std::unique_lock<std::mutex> hold(r.lock);
        auto it = r.objects.find(key);
        if (it != r.objects.end()) {
            have = true;
            {
                PcHostHeapScope host_heap;
                if (substitute_copy(key, it->second, map)) return;
                efb_trace(it->second, map);
                // Copied only when an upload is pending. Registered records start at generation 1,
                // so the 0 of an untouched `rec` later means there is nothing to do.
                if (it->second.generation != it->second.uploaded_generation) rec = it->second;
            }
        }
    }
    bool reuploaded_now = false;
    if (have && rec.generation != 0) {
        const double start = pcplat::steady_ms();
        bool uploaded = false, new_variant = false, matched = false;
        uint64_t hash = 0;
        if (rec.indexed) {
            uploaded = upload_indexed(key, rec);
        } else if (!rec.image.empty() && rec.width <= 256 && rec.height <= 256) {
            matched = variant_upload(key, rec, uploaded, hash);
            new_variant = uploaded;
        } else if (!rec.image.empty()) {
            uploaded = pc_gx_upload_texture(key, rec);
        }
        // A variant match has already marked its generation and decoded nothing, so it stays out
        // of the decode count and time.
        if (!matched) {
            g_up.stats.decodes += 1;
            g_up.stats.decode_ms += pcplat::steady_ms() - start;
            if (uploaded) mark_uploaded(key, rec.generation);
            // Only a real upload joins the list; a failed one would tie its hash to a texture
            // without that content.
            if (new_variant) add_variant(key, hash);
        }
    }
    if (have) {
        PcTexRecord again;
        const double start = pcplat::steady_ms();
        reuploaded_now = coverage_reupload(key, again);
        if (reuploaded_now) {
            g_up.stats.decodes += 1;
            g_up.stats.decode_ms += pcplat::steady_ms() - start;
            // Marks the generation of the copy that was uploaded here, which can be newer than the
            // one handled above.
            mark_uploaded(key, again.generation);
        }
    }
    bind_step(key, map);
}

bool pc_gx_upload_texture(uint64_t key, const PcTexRecord& rec) {
    if (key == 0 || rec.indexed || rec.image.empty()) return false;
    if (pc_gx_dump_texture_names_on()) {
        pc_gx_dump_texture_name(rec.image.data(), rec.width, rec.height, rec.format, rec.mipmap, nullptr, 0);
    }
    uint32_t texture = texture_name_for(key, "tex");
    if (texture == 0) return false;
    pc_gx_flush_batch();
    bind_unit0(texture);
    set_wraps(rec.wrap_s, rec.wrap_t);
    char name[PC_TEX_NAME_SIZE] = "";
    // Hashing the whole image is worth it only when a pack could answer to the name. Otherwise the
    // empty name makes pack_steps skip the pack.
    if (pc_texpack_is_active() &&
        !pc_gx_texture_hash_name(rec.image.data(), rec.width, rec.height, rec.format, rec.mipmap, nullptr, 0, name)) {
        name[0] = 0;
    }
    bool done = false;
    // The pack is asked before decoding, so a pack picture that fills the texture saves the
    // decode. The texture is passed by reference because its name may be renewed.
    if (pack_steps(key, texture, rec, name, rec.mipmap, false, done) || done) return true;
    PcHostHeapScope host_heap;
    // Starts as opaque white, which is what pixels the decoder does not write keep.
    std::vector<uint8_t> rgba(size_t(4) * rec.width * rec.height, 255);
    pc_tex_decode_direct(rec.image.data(), rec.image.size(), rec.width, rec.height, rec.format, rgba.data());
    finish_upload(key, texture, rec, rgba.data(), rec.mipmap != 0);
    return true;
}

void pc_gx_insert_rgba_texture(uint64_t key, const uint8_t* pixels, uint16_t width, uint16_t height, uint32_t wrap_s,
                               uint32_t wrap_t) {
    if (key == 0 || !pixels || width == 0 || height == 0 || !pc_gl_loaded()) return;
    uint32_t texture = current_texture(key);
    if (!texture) {
        pc_gl.glGenTextures(1, &texture);
        // A name fresh from glGenTextures is no texture until first bound, so
        // only a zero name is worth the warning.
        if (texture == 0) {
            std::printf("[PC TexIns] ZERO gen (rgba) key=%p ctxErr=%u texId=%u cur=%p\n", reinterpret_cast<void*>(key),
                        unsigned(pc_gl.glGetError()), texture, SDL_GL_GetCurrentContext());
            std::fflush(stdout);
        }
        store_texture(key, texture);
        pc_tex_registry().generated += 1;
    }
    pc_gx_flush_batch();
    if (pc_texpack_swaps_exist()) {
        // With nullptr no queued swap is kept, so no pack picture can later cover the pixels given
        // here.
        pc_texpack_drop_other_swaps(texture, nullptr);
        texture = pc_gx_renew_texture_name(key, texture);
    }
    bind_unit0(texture);
    set_wraps(wrap_s, wrap_t);
    // GL's default minifying filter needs mip levels, and a texture with level 0 alone would be
    // incomplete under it.
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    pc_gl.glBindTexture(GL_TEXTURE_2D, 0);
    // Unit 0 is left empty and recorded as such, so the backend does not take the earlier texture
    // for still bound.
    g_gx_backend.bound_textures[0] = 0;
}

uint32_t pc_gx_renew_texture_name(uint64_t key, uint32_t texture) {
    // Without a pack picture in it the texture keeps its name, so callers can call this freely and
    // compare the result.
    if (!pc_texpack_shown_name(texture)) return texture;
    pc_gx_flush_batch();
    // Maps that still show the old name are set to 0 before it is deleted, since a deleted name
    // can come back for another texture.
    for (uint32_t m = 0; m < 8; ++m)
        if (g_up.maps.texture[m] == texture) g_up.maps.texture[m] = 0;
    pc_tex_forget_gl_texture(texture);
    uint32_t fresh = 0;
    pc_gl.glGenTextures(1, &fresh);
    store_texture(key, fresh);
    PcTexRegistry& r = pc_tex_registry();
    auto it = r.variants.find(key);
    if (it != r.variants.end())
        for (PcTexVariant& v : it->second)
            if (v.texture == texture) v.texture = fresh;
    return fresh;
}

// The texture is entered in no registry map and no byte account, so the caller owns it and has to
// delete it.
uint32_t pc_gx_create_rgba_texture(int width, int height, const uint8_t* pixels) {
    uint32_t texture = 0;
    pc_gl.glGenTextures(1, &texture);
    bind_unit0(texture);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (pc_gl.glGenerateMipmap) pc_gl.glGenerateMipmap(GL_TEXTURE_2D);
    pc_gl.glBindTexture(GL_TEXTURE_2D, 0);
    g_gx_backend.bound_textures[0] = 0;
    return texture;
}

// Deletes the GL object and nothing else; 0 is ignored. Registry maps and the backend's bindings
// are not looked at, unlike in pc_tex_forget_gl_texture.
void pc_gx_delete_gl_texture(uint32_t texture) {
    if (texture) pc_gl.glDeleteTextures(1, &texture);
}

void pc_tex_reset_upload() {
    PcHostHeapScope host_heap;
    // The set is the only member held by a raw pointer, so it is freed before the state is
    // overwritten.
    delete g_up.reuploaded;
    const Switches sw = g_up.sw;
    g_up = UploadState{};
    g_up.sw = sw;
}
