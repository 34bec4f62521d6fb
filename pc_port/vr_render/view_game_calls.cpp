// The game's answers put into the culling's and the shoulder view's table
// when the program starts. The game program keeps this unit whole; tests,
// which link the module alone, keep the defaults and install their own. Each
// call into the game runs on the game's heaps.
#include <cmath>

#include "Camera.h"
#include "Game/GameLightMgr.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Z2QST/ObjectCamera.h"
#include "Graphics.h"
#include "System.h"
#include "Viewport.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr_render/view_calls.h"

namespace {

// Read afresh on each call because the current graphics object belongs to the running section;
// null before the system exists.
Graphics* graphics() { return sys ? sys->currentGraphics : nullptr; }

// A missing viewport array counts as zero, so a loop over the count never asks for an entry.
int32_t viewport_count() {
    const Graphics* g = graphics();
    return g && g->viewports ? g->viewportCount : 0;
}

// The index is checked before the game sees it: with two viewports, 0 and 1 are looked up, while
// -1 and 2 give null.
Viewport* viewport_at(int32_t index) {
    Graphics* g = graphics();
    if (!g || !g->viewports || index < 0 || index >= g->viewportCount) return nullptr;
    return g->getViewport(index);
}

bool viewport_visible(const Viewport* v) { return v && v->isVisible(); }

void update_bounds(Viewport* v) {
    PcGameHeapScope heaps;
    if (v) v->updateBounds();
}

// Having a cutscene camera object is not enough; it must also be bound for the cutscene to count
// as driving.
bool cutscene_drives(Camera* camera) {
    Game::Z2QST::ObjectCamera* object = camera ? camera->getCutsceneCamera() : nullptr;
    return object && object->isBound();
}

// The outputs are written only when a captain exists, so a caller must not read them after false.
bool active_captain(float feet[3], float* facing) {
    PcGameHeapScope heaps;
    Game::Navi* navi = Game::naviMgr ? Game::naviMgr->getActiveNavi() : nullptr;
    if (!navi) return false;
    const Vector3f p = navi->getPosition();
    feet[0] = p.x;
    feet[1] = p.y;
    feet[2] = p.z;
    *facing = navi->getFaceDir();
    return true;
}

// Without a map the answer is NaN, the same as the default table's, so callers need one test for
// both.
float ground_height(float x, float y, float z) {
    PcGameHeapScope heaps;
    return Game::mapMgr ? Game::mapMgr->getMinY(Vector3f(x, y, z)) : NAN;
}

// `hit` is written only when the map reports an intersection and keeps its old contents on false.
bool segment_hit(const float from[3], const float to[3], float hit[3]) {
    PcGameHeapScope heaps;
    if (!Game::mapMgr) return false;
    Game::RayIntersectInfo info;
    info.start = Vector3f(from[0], from[1], from[2]);
    info.end = Vector3f(to[0], to[1], to[2]);
    info.thickness = 1.0f;
    info.wallsOnly = 1;
    if (!Game::mapMgr->findRayIntersection(info)) return false;
    hit[0] = info.hitPoint.x;
    hit[1] = info.hitPoint.y;
    hit[2] = info.hitPoint.z;
    return true;
}

// The fog of the running section's lights, which the camera line reports.
bool fog_range(float* start, float* end) {
    // Each link may be absent, between sections for example, so the chain is tested step by step
    // before the fog is read.
    const Game::BaseGameSection* section = Game::gameSystem ? Game::gameSystem->mSection : nullptr;
    if (!section || !section->mLightMgr) return false;
    *start = section->mLightMgr->mFog.start;
    *end = section->mLightMgr->mFog.end;
    return true;
}

// The width comes from the frame buffer field and the height from the embedded one. Without a
// render mode the size is 640 x 480, as in the defaults.
void frame_size(float* width, float* height) {
    const auto* mode = System::getRenderMode();
    *width = mode ? static_cast<float>(mode->fb_width) : 640.0f;
    *height = mode ? static_cast<float>(mode->efb_height) : 480.0f;
}

// The initialiser runs the lambda for its side effect while the program starts; the bool only
// gives it something to initialise.
const bool g_installed = [] {
    // The braces null every entry. inPlay and coopTwoPlayers are not set below, so they stay null
    // and the setter keeps what the table already holds for them.
    VrViewCalls calls{};
    calls.viewportCount = viewport_count;
    calls.viewport = viewport_at;
    calls.viewportVisible = viewport_visible;
    calls.updateViewportBounds = update_bounds;
    calls.cutsceneDrives = cutscene_drives;
    calls.activeCaptain = active_captain;
    calls.groundHeight = ground_height;
    calls.segmentHit = segment_hit;
    calls.fogRange = fog_range;
    calls.frameSize = frame_size;
    bw_render_set_view_calls(&calls);
    return true;
}();

} // namespace
