/*
 * Keeps the screen manager's display state, finds which module builds a scene, and paints the
 * backdrop fill. A colour is requested through setColorBG, and each drawBG call moves the shown
 * alpha one step nearer to the request before filling. A reset zeroes both alphas, so an earlier
 * backdrop does not fade on afterwards.
 */
#include "newScreen/Mgr.h"

#include "Graphics.h"
#include "ParticleMgr.h"
#include "System.h"
#include "dr/newScreen.h"
#include "pc_port/gx/gx.h"
#include "pc_port/host/pc_vi.h"

namespace newScreen {

namespace {
// The 2D effect groups a scene's own effects play in.
constexpr std::uint8_t kSceneEffectGroups[] = {0, 1};
} // namespace

// Moves a quarter of the gap plus one: 0 towards 160 gives 41, then 71, and 159 gives 160. The
// added one keeps gaps below 4 moving, and the step never overshoots.
std::uint8_t stepBgAlpha(std::uint8_t current, std::uint8_t wanted) {
    if (current < wanted) return static_cast<std::uint8_t>(current + (wanted - current) / 4 + 1);
    if (current > wanted) return static_cast<std::uint8_t>(current - (current - wanted) / 4 - 1);
    return current;
}

bool Mgr::reset() {
    // If the base refuses, the fields below keep their values.
    if (!::Screen::Mgr::reset()) return false;
    gameFlag = 0;
    inCave = 0;
    courseIndex = 0;
    bgColor.a = 0;
    bgCurrent.a = 0;
    bgMode = 0;
    return true;
}

void Mgr::setColorBG(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) { bgColor = {r, g, b, a}; }

::Screen::SceneBase* Mgr::createScene(int id) {
    if (::Screen::SceneBase* scene = dr::newScreen::createScene(id)) return scene;
    if (::Screen::SceneBase* scene = Halvick::createScene(id)) return scene;
    return wn::Screen::createScene(id);
}

// The scenes' own 2D effects (groups 0 and 1) go with the scene; the other
// groups' effects belong to who made them and play on.
void Mgr::clearSceneEffects() {
    if (!particle2dMgr) return;
    for (std::uint8_t group : kSceneEffectGroups) particle2dMgr->killGroup(group);
}

void Mgr::drawBG(Graphics& gfx) {
    // Stepped before the zero test; otherwise a fade from 0 could never start.
    bgCurrent.a = stepBgAlpha(bgCurrent.a, bgColor.a);
    if (bgCurrent.a == 0) return;
    const pc_render_mode* mode = System::getRenderMode();
    const float width = mode ? mode->fb_width : 640.0f;
    const float height = mode ? mode->efb_height : 480.0f;
    Q2DBox box{0.0f, 0.0f, width, height};
    switch (static_cast<BgMode>(bgMode)) {
    case BgMode::UpperHalf: box.y1 = height / 2; break;
    case BgMode::LowerHalf:
        box.y0 = height / 2;
        box.y1 = height / 2 + height;
        break;
    case BgMode::Whole: break;
    }
    gfx.perspGraph.setPort();
    gfx.perspGraph.setColor(GXColor{bgCurrent.r, bgCurrent.g, bgCurrent.b, bgCurrent.a});
    GXSetAlphaUpdate(0);
    gfx.perspGraph.fillBox(box);
    ++fillsDrawn;
}

} // namespace newScreen
