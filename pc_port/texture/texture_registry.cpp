// Texture objects, palettes and filter pairs as the game describes them, and
// the main thread's map from texture keys to GL textures.
#include "pc_port/texture/texture_registry.h"

#include <cstdlib>
#include <cstring>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_submit.h"
#include "pc_port/gx/hooks/texture.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texture_format.h"
#include "pc_port/texture/texture_hash.h"
#include "pc_port/texture/texture_upload.h"

namespace {

// Keeps what was described about textures, palettes and filters, and which GL textures stand for
// each key. The describing calls copy their input into records under the registry lock and touch
// no GL; the upload side later compares a record's generation with the uploaded one to see whether
// work is pending. The deleting calls work on the GL maps without the lock and keep the byte
// totals in step with what remains. Insertions run inside a PcHostHeapScope, since the containers
// outlive any single call.
PcTexRegistry* g_registry = nullptr;

// Registers a texture object; `slot` < 0 for a direct one.
void init_object(const void* obj, const void* image, uint16_t width, uint16_t height, uint32_t format, uint32_t wrap_s,
                 uint32_t wrap_t, uint8_t mipmap, int64_t slot) {
    if (!obj || !image || width == 0 || height == 0) return;
    const uint64_t size = pc_tex_level_size(format, width, height);
    if (size == 0) return;
    PcTexRegistry& r = pc_tex_registry();
    PcHostHeapScope host_heap;
    std::lock_guard<std::mutex> hold(r.lock);
    PcTexRecord& rec = r.objects[pc_tex_key(obj)];
    const auto* bytes = static_cast<const uint8_t*>(image);
    // The copy is taken at once, so later decoding reads this and not the caller's memory. `image`
    // must have `size` readable bytes during this call.
    rec.image.assign(bytes, bytes + size);
    rec.width = width;
    rec.height = height;
    rec.format = format;
    rec.wrap_s = wrap_s;
    rec.wrap_t = wrap_t;
    rec.mipmap = mipmap ? 1 : 0;
    // Kept as an address to match against framebuffer copies, in addition to the copied bytes.
    rec.source = image;
    // Raised even when the bytes are the same. Two descriptions before a load leave generation 2
    // against uploaded 0, and one upload of the latest image settles both.
    rec.generation += 1;
    rec.indexed = slot >= 0 ? 1 : 0;
    rec.palette_slot = slot >= 0 ? uint32_t(slot) : 0;
}

} // namespace

PcTexRegistry& pc_tex_registry() {
    if (!g_registry) {
        // Lives for the whole run, on the C heap like everything it holds.
        PcHostHeapScope host_heap;
        g_registry = new PcTexRegistry();
    }
    return *g_registry;
}

void pc_gx_init_tex_obj(const void* obj, const void* image, uint16_t width, uint16_t height, uint32_t format,
                        uint32_t wrap_s, uint32_t wrap_t, uint8_t mipmap) {
    init_object(obj, image, width, height, format, wrap_s, wrap_t, mipmap, -1);
}

void pc_gx_init_tex_obj_ci(const void* obj, const void* image, uint16_t width, uint16_t height, uint32_t format,
                           uint32_t wrap_s, uint32_t wrap_t, uint8_t mipmap, uint32_t palette_slot) {
    // The unsigned slot widens to int64_t, so no slot value can turn into the negative mark of a
    // direct texture.
    init_object(obj, image, width, height, format, wrap_s, wrap_t, mipmap, palette_slot);
}

void pc_gx_init_tex_obj_filter(const void* obj, uint32_t min_filter, uint32_t mag_filter) {
    if (!obj) return;
    PcTexRegistry& r = pc_tex_registry();
    PcHostHeapScope host_heap;
    std::lock_guard<std::mutex> hold(r.lock);
    PcFilterRecord& f = r.filters[pc_tex_key(obj)];
    // Clearing applied_to marks a changed pair as not yet applied to any GL texture; repeating the
    // same pair leaves the mark alone.
    if (f.min_filter != min_filter || f.mag_filter != mag_filter) f.applied_to = 0;
    f.min_filter = min_filter;
    f.mag_filter = mag_filter;
}

void pc_gx_init_tlut_obj(const void* obj, const void* data, uint32_t format, uint16_t count) {
    if (!obj || !data || count == 0) return;
    PcHostHeapScope host_heap;
    // The palette is decoded into a local record before the lock is taken, so other threads wait
    // only for the final move. 256 entries make 1024 RGBA bytes, and 512 raw bytes when those are
    // kept.
    PcPaletteRecord fresh;
    fresh.rgba.resize(size_t(count) * 4);
    const auto* raw = static_cast<const uint8_t*>(data);
    pc_tex_decode_palette(raw, count, format, fresh.rgba.data());
    if (pc_gx_dump_texture_names_on()) fresh.raw.assign(raw, raw + size_t(count) * 2);
    PcTexRegistry& r = pc_tex_registry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.palettes[pc_tex_key(obj)] = std::move(fresh);
}

void pc_gx_load_tlut(const void* obj, uint32_t slot) {
    PcTexRegistry& r = pc_tex_registry();
    PcHostHeapScope host_heap;
    std::lock_guard<std::mutex> hold(r.lock);
    auto it = r.palettes.find(pc_tex_key(obj));
    if (it == r.palettes.end()) return;
    // The slot gets its own copy, so describing the palette object again changes nothing here
    // until it is loaded again. An unknown object leaves the slot as it was.
    r.slots[slot] = it->second;
}

uint64_t pc_gx_efb_check_value(const void* address) {
    const auto* p = static_cast<const uint8_t*>(address);
    uint64_t h = 0xcbf29ce484222325ull;
    // Always reads 32 bytes, so the whole block at `address` must be readable.
    for (int i = 0; i < 32; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

int pc_gx_find_efb_copy(uint64_t address, uint32_t* hits) {
    PcTexRegistry& r = pc_tex_registry();
    std::lock_guard<std::mutex> hold(r.lock);
    // Only the exact address counts here, whereas the texture load also accepts another address in
    // the same 32-byte block.
    auto it = r.efb_copies.find(address);
    const bool found = it != r.efb_copies.end() && it->second.texture != 0;
    if (hits) *hits = found ? it->second.hits : 0;
    return found ? 1 : 0;
}

uint64_t pc_gx_account_texture_bytes(uint64_t key, uint64_t bytes) {
    PcTexRegistry& r = pc_tex_registry();
    PcHostHeapScope host_heap;
    // A full mip chain adds about a third: a 64x64 RGBA image of 16384 bytes is counted as 21845.
    const uint64_t value = bytes + bytes / 3;
    uint64_t& stored = r.bytes[key];
    // The key's old share leaves the total before the new one enters, so accounting a key again
    // replaces its share. A new key starts at 0.
    r.bytes_total = r.bytes_total - stored + value;
    stored = value;
    if (r.bytes_total > r.bytes_peak) r.bytes_peak = r.bytes_total;
    return r.bytes_total;
}

void pc_tex_forget_gl_texture(uint32_t texture) {
    if (texture == 0) return;
    PcTexRegistry& r = pc_tex_registry();
    // GL may hand out a deleted name again, so a remembered binding to it must not survive. The
    // entries in gl_textures and variants are the caller's to remove or replace.
    for (uint32_t& unit : g_gx_backend.bound_textures)
        if (unit == texture) unit = 0;
    if (pc_gl.glDeleteTextures) pc_gl.glDeleteTextures(1, &texture);
    r.pack_textures.erase(texture);
    pc_texpack_cancel_swaps(texture);
}

void pc_gx_delete_texture(uint64_t key) {
    PcTexRegistry& r = pc_tex_registry();
    auto it = key ? r.gl_textures.find(key) : r.gl_textures.end();
    if (it == r.gl_textures.end()) return;
    pc_gx_flush_batch();
    const uint32_t current = it->second;
    pc_tex_forget_gl_texture(current);
    r.gl_textures.erase(it);
    auto list = r.variants.find(key);
    if (list != r.variants.end()) {
        // The current texture is often also in the variant list and has already been deleted
        // above, so it is skipped here.
        for (const PcTexVariant& v : list->second)
            if (v.texture != current) pc_tex_forget_gl_texture(v.texture);
        r.variants.erase(list);
    }
    auto account = r.bytes.find(key);
    if (account != r.bytes.end()) {
        r.bytes_total -= account->second;
        r.bytes.erase(account);
    }
    // Counts keys, not GL textures: a key with five variants adds 1.
    r.deleted += 1;
}

void pc_gx_texture_cache_counters(uint64_t out[5]) {
    PcTexRegistry& r = pc_tex_registry();
    out[0] = r.gl_textures.size();
    out[1] = r.bytes_total;
    out[2] = r.bytes_peak;
    out[3] = r.generated;
    out[4] = r.deleted;
}

void pc_tex_reset_registry() {
    PcTexRegistry& r = pc_tex_registry();
    if (pc_gl_loaded()) {
        for (auto& [key, tex] : r.gl_textures) pc_gl.glDeleteTextures(1, &tex);
        // A texture can be in both maps and be deleted twice; GL ignores names that no longer
        // exist.
        for (auto& [key, list] : r.variants)
            for (PcTexVariant& v : list) pc_gl.glDeleteTextures(1, &v.texture);
    }
    PcHostHeapScope host_heap;
    std::lock_guard<std::mutex> hold(r.lock);
    r.objects.clear();
    r.palettes.clear();
    r.slots.clear();
    r.filters.clear();
    r.efb_copies.clear();
    r.round_shadow = PcRoundShadowMask{};
    r.gl_textures.clear();
    r.variants.clear();
    r.variant_stamp = 0;
    r.bytes.clear();
    r.bytes_total = r.bytes_peak = 0;
    r.pack_textures.clear();
    r.generated = r.deleted = r.uploads = 0;
}
