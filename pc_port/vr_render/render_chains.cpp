// The later-layer and world-pass chains: a slot per named place; after each
// entry the slots are linked in place order and the first becomes the
// table's entry, so no unit ever reads what another put there before it.
#include "pc_port/vr_render/render_chains.h"

#include "pc_port/vr_render/neighbours.h"

namespace {

template <class Fn, int kPlaces>
struct Chain {
    Fn fns[kPlaces] = {};
    Fn* nexts[kPlaces] = {};

    // Each entered place's `next` is the entered place after it.
    Fn link() {
        Fn after = nullptr;
        for (int i = kPlaces - 1; i >= 0; --i) {
            if (!fns[i]) continue;
            if (nexts[i]) *nexts[i] = after;
            after = fns[i];
        }
        return after;
    }
    void enter(int place, Fn fn, Fn* next) {
        fns[place] = fn;
        nexts[place] = next;
    }
};

struct RenderChains {
    Chain<VrLayerDraw, int(VrLayerPlace::Count)> layers;
    Chain<VrPassHook, int(VrPassPlace::Count)> passes;
};

RenderChains& renderChains() {
    static RenderChains chains;
    return chains;
}

// The table takes the chains' first entries when it is set (the renderer's
// own do-nothing entries while a chain is empty).
void putHeads() {
    const VrRenderNeighbours n = bw_render_neighbours();
    bw_render_set_neighbours(&n);
}

} // namespace

void bw_render_chain_layer(VrLayerPlace place, VrLayerDraw draw, VrLayerDraw* next) {
    renderChains().layers.enter(int(place), draw, next);
    putHeads();
}

void bw_render_chain_pass_hook(VrPassPlace place, VrPassHook hook, VrPassHook* next) {
    renderChains().passes.enter(int(place), hook, next);
    putHeads();
}

VrLayerDraw bw_render_layer_at(VrLayerPlace place) { return renderChains().layers.fns[int(place)]; }
VrPassHook bw_render_pass_hook_at(VrPassPlace place) { return renderChains().passes.fns[int(place)]; }
VrLayerDraw bw_render_first_layer() { return renderChains().layers.link(); }
VrPassHook bw_render_first_pass_hook() { return renderChains().passes.link(); }

void bw_render_reset_chains_for_tests() {
    renderChains() = RenderChains{};
    putHeads();
}
