// The two entries of the headset frame's table that several units fill at
// start-up: the later layers' draw and the world pass's hook. Each unit
// enters its own at a named place and hands on what it does not draw to the
// next place; the chain runs in the places' order whatever order the units'
// start-up ran in (static initialisation follows the link), and a unit that
// enters again keeps its one place. Main thread only.
#pragma once

struct VrWorldPass;

// Where a later-layer draw sits in the chain, first reached first. Each
// draws layers of its own, so the order only has to be fixed.
enum class VrLayerPlace : int {
    ViewNotes,  // the VR view's skip note and late comfort
    Watch,      // the wrist radar
    HandCamera, // the hand camera's eye overlays
    CoopNotice, // the co-op notice
    NetFriend,  // the net friend's marker
    Count,
};

// Where a world-pass hook sits, first reached first: the tabletop's clip
// cylinder comes before the hand camera's photo views, which see the world
// it clipped.
enum class VrPassPlace : int {
    TableClip,
    HandCamera,
    Count,
};

using VrLayerDraw = void (*)(int layer, int eye, const float* viewProjection);
using VrPassHook = void (*)(VrWorldPass* pass);

// Enters `draw` at its place (a place entered again takes the new draw) and
// keeps `*next` pointing at the draw after it, null for none, as the chain
// grows. The table's own entry becomes the first place's draw.
void bw_render_chain_layer(VrLayerPlace place, VrLayerDraw draw, VrLayerDraw* next);
void bw_render_chain_pass_hook(VrPassPlace place, VrPassHook hook, VrPassHook* next);

// What the chain holds at a place: null when nothing was entered there.
VrLayerDraw bw_render_layer_at(VrLayerPlace place);
VrPassHook bw_render_pass_hook_at(VrPassPlace place);
// The first draw and hook of the chains (the table's entries), null when
// empty.
VrLayerDraw bw_render_first_layer();
VrPassHook bw_render_first_pass_hook();

// Test-only: both chains empty (the units' `next` pointers are not touched).
void bw_render_reset_chains_for_tests();
