// Pending swaps of console textures for their HD pack versions, in order of
// arrival, and which HD texture each GL texture shows now.
#include <memory>
#include <unordered_map>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/texture/hooks/vr_render.h"
#include "pc_port/texture/texpack.h"

namespace {

// Keeps one list of pending swap requests and one map from a GL texture to the pack name it shows,
// both made by the first queued request. Queuing a live request again for the same texture and
// name updates it in place. Cancelling only marks entries as dropped; the swap-in walk, which gets
// the list through pc_texpack_swap_list, erases them. Until the first request both pointers are
// null, so a caller of that function must expect null.
struct SwapState {
    // Made together by the first request, on the C heap, for the run.
    std::vector<PcTexSwapRequest>* list = nullptr;
    std::unordered_map<uint32_t, std::string>* shown = nullptr;
    uint32_t headset_frames = 0;
};

SwapState g_swaps;

} // namespace

void pc_texpack_queue_swap(uint64_t key, uint32_t texture, const char* name, uint8_t mipmap, uint32_t wrap_s,
                           uint32_t wrap_t) {
    PcHostHeapScope host_heap;
    if (!g_swaps.list) {
        g_swaps.list = new std::vector<PcTexSwapRequest>();
        g_swaps.shown = new std::unordered_map<uint32_t, std::string>();
    }
    const std::string wanted = name ? name : "";
    // Marked only in the world pass and while the last noted headset frame count is 0, 1 or 2.
    const uint8_t first_sight = bw_render_in_world_pass() && g_swaps.headset_frames < 3 ? 1 : 0;
    for (PcTexSwapRequest& r : *g_swaps.list) {
        // A dropped entry is never revived: the same texture and name queued after a cancel get a
        // new entry at the end.
        if (r.dropped || r.texture != texture || r.name != wanted) continue;
        r.key = key;
        r.mipmap = mipmap;
        r.wrap_s = wrap_s;
        r.wrap_t = wrap_t;
        // Once set, the mark survives later repeats outside the world pass.
        r.first_sight = r.first_sight | first_sight;
        return;
    }
    PcTexSwapRequest fresh;
    fresh.key = key;
    fresh.texture = texture;
    fresh.name = wanted;
    fresh.mipmap = mipmap;
    fresh.wrap_s = wrap_s;
    fresh.wrap_t = wrap_t;
    fresh.first_sight = first_sight;
    g_swaps.list->push_back(std::move(fresh));
}

void pc_texpack_cancel_swaps(uint32_t texture) {
    if (!g_swaps.list) return;
    // Marked rather than erased, because swap_texture calls this while pc_texpack_swap_in still
    // holds an index into the list.
    for (PcTexSwapRequest& r : *g_swaps.list)
        if (r.texture == texture) r.dropped = 1;
    g_swaps.shown->erase(texture);
}

const char* pc_texpack_shown_name(uint32_t texture) {
    if (!g_swaps.shown) return nullptr;
    auto it = g_swaps.shown->find(texture);
    return it == g_swaps.shown->end() ? nullptr : it->second.c_str();
}

void pc_texpack_drop_other_swaps(uint32_t texture, const char* name) {
    if (!g_swaps.list) return;
    for (PcTexSwapRequest& r : *g_swaps.list) {
        if (r.texture != texture || r.dropped) continue;
        // A null name drops all of the texture's requests.
        if (!name || r.name != name) r.dropped = 1;
    }
}

bool pc_texpack_swaps_exist() { return g_swaps.list != nullptr; }

std::vector<PcTexSwapRequest>* pc_texpack_swap_list() { return g_swaps.list; }

void pc_texpack_set_shown_name(uint32_t texture, const std::string& name) {
    if (!g_swaps.shown) return;
    PcHostHeapScope host_heap;
    (*g_swaps.shown)[texture] = name;
}

size_t pc_texpack_first_sight_count() {
    size_t n = 0;
    if (g_swaps.list)
        for (const PcTexSwapRequest& r : *g_swaps.list) n += (r.first_sight && !r.dropped) ? 1 : 0;
    return n;
}

void pc_texpack_note_headset_frames(uint32_t frames) { g_swaps.headset_frames = frames; }

void pc_texpack_reset_swaps() {
    PcHostHeapScope host_heap;
    delete g_swaps.list;
    delete g_swaps.shown;
    g_swaps = SwapState{};
}
