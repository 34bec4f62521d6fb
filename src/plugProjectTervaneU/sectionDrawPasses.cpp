// The section's frame draw and the 3D draw of each viewport, in the fixed
// order the VR renderer repeats from the head.
#include "Game/SectionDrawPasses.h"

#include <cstdio>

#include "Camera.h"
#include "Game/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/MapMgr.h"
#include "Game/PlayData.h"
#include "Game/ShadowMgr.h"
#include "Game/hooks/settings.h"
#include "Game/hooks/vr_render.h"
#include "Graphics.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Sys/DrawBuffer.h"
#include "SysShape/hooks/vr_controls.h"
#include "Viewport.h"
#include "hooks/vr.h"
#include "hooks/vr_view.h"
#include "pc_port/gx/gx.h"

namespace Game {

namespace {

constexpr uint32_t kCaptureFormat = 4;
constexpr uint8_t kNoCaptureFlags = 0x3;

// What the passes keep between frames.
struct DrawPassState {
    int hiddenBackdropCourse = -1;
    const MapModel* lastReportedModel = nullptr;
};
DrawPassState g_passes;

void drawOpaque(BaseGameSection& section, int index) { section.mOpaqueDrawBuffers->get(index)->draw(); }
void drawTranslucent(BaseGameSection& section, int index) { section.mTranslucentDrawBuffers->get(index)->draw(); }
void drawBoth(BaseGameSection& section, int index) {
    drawOpaque(section, index);
    drawTranslucent(section, index);
}

void fogOff() { GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0}); }

ShapeMapMgr* shapeMap() { return dynamic_cast<ShapeMapMgr*>(mapMgr); }

// The course's painted backdrop stays out of the headset and out of an
// immersive cutscene; flat play shows it.
void placeBackdrop(BaseGameSection& section) {
    ShapeMapMgr* map = shapeMap();
    if (!gameSystem || !gameSystem->isStoryMode() || gameSystemInCave() || !map || !map->model) {
        g_passes.hiddenBackdropCourse = -1;
        return;
    }
    const bool hide = bw_play_in_play() || bw_view_immersive_cutscene();
    const int shapes = map->model->showBackdrop(!hide);
    if (map->model != g_passes.lastReportedModel) {
        std::printf("[VR] course backdrop: %d shape(s), left out in the headset\n", shapes);
        g_passes.lastReportedModel = map->model;
    }
    const bool course = section.getCurrentCourseInfo() && PlayData::hasGlobal();
    g_passes.hiddenBackdropCourse = hide && shapes > 0 && course ? playData().getCurrentCourse() : -1;
}

void setCurrentView(BaseGameSection& section, Viewport* viewport) {
    const int view = section.mPlayerMode == BaseGameSection::kSplitView || gameSystemMode() != GAME_MODE_STORY
                         ? int(viewport->vpNo)
                         : 0;
    section.doSetView(view);
    viewport->setViewMatrix(true);
}

// The world's buffers before the direct draws: the opaque ones, the game
// system's own per-viewport draw, the translucent ones, and those drawn
// without fog.
// The headset's ground shading covers the map's opaque bucket only; its sky
// comes after the opaque draws and before the see-through ones. The marks
// time each part for the section profile.
void drawQueued(BaseGameSection& section, Viewport* viewport) {
    Q3DSys::initDrawState();
    drawOpaque(section, BaseGameSection::kFirstBuffer);
    bw_render_set_vr_shading(true);
    drawOpaque(section, BaseGameSection::kMapBuffer);
    bw_render_set_vr_shading(false);
    bw_render_profile_mark(1);
    drawOpaque(section, BaseGameSection::kFarmBuffer);
    drawOpaque(section, BaseGameSection::kZibbiBuffer);
    bw_render_profile_mark(2);
    drawOpaque(section, BaseGameSection::kNormalBuffer);
    if (gameSystem) gameSystem->doViewportDraw(viewport);
    bw_render_profile_mark(3);
    bw_render_draw_sky();
    bw_render_profile_mark(4);
    drawTranslucent(section, BaseGameSection::kZibbiBuffer);
    drawTranslucent(section, BaseGameSection::kNormalBuffer);
    fogOff();
    drawOpaque(section, BaseGameSection::kNormalFogOffBuffer);
    drawTranslucent(section, BaseGameSection::kNormalFogOffBuffer);
    bw_render_profile_mark(5);
}

void drawDirect(BaseGameSection& section, Graphics& g, Viewport* viewport) {
    g.setToken("direct");
    Q3DSys::initDrawState();
    section.directDraw(g, viewport);
}

// Flat play draws the game's shadows below shadow setting 1; the headset
// draws them in its own world pass.
void drawShadows(Graphics& g, Viewport* viewport) {
    if (!shadowMgr || bw_vr_active() || settings_get_shadows() >= 1) return;
    shadowMgr->draw(g, viewport->vpNo);
}

void drawAfterShadows(BaseGameSection& section, Viewport* viewport) {
    viewport->setViewport();
    viewport->setProjection();
    bw_render_profile_mark(7);
    drawBoth(section, BaseGameSection::kPostShadowBuffer);
    if (!section.mExtraCaptureTexture && !(section.mFbCaptureFlags & kNoCaptureFlags) && section.mFbTexture)
        section.mFbTexture->capture(section.mFbCaptureX, section.mFbCaptureY, kCaptureFormat, false, false);
    bw_render_profile_mark(8);
    fogOff();
    drawBoth(section, BaseGameSection::kObjectLastBuffer);
    viewport->setViewMatrix(true);
    fogOff();
    drawBoth(section, BaseGameSection::kPostBuffer);
    viewport->setViewMatrix(true);
    drawTranslucent(section, BaseGameSection::kMapBuffer);
    viewport->setViewMatrix(false);
    bw_render_profile_mark(9);
}

struct ViewportPass final : IDelegate1<Viewport*> {
    explicit ViewportPass(BaseGameSection& section_) : section(section_) {}
    void invoke(Viewport* viewport) override { drawViewport(section, viewport); }
    BaseGameSection& section;
};

} // namespace

void drawViewport(BaseGameSection& section, Viewport* viewport) {
    if (!viewport || !section.mOpaqueDrawBuffers || !section.mTranslucentDrawBuffers || !section.graphics) return;
    Graphics& g = *section.graphics;
    placeBackdrop(section);
    setCurrentView(section, viewport);
    viewport->setViewport();
    viewport->setProjection();
    bw_render_profile_mark(0);
    drawQueued(section, viewport);
    drawDirect(section, g, viewport);
    bw_render_profile_mark(6);
    drawShadows(g, viewport);
    drawAfterShadows(section, viewport);
}

void drawFrame(BaseGameSection& section, Graphics& g) {
    if (!section.mOpaqueDrawBuffers || !section.mTranslucentDrawBuffers) return;
    ViewportPass pass(section);
    g.mapViewport(pass);
    section.mOpaqueDrawBuffers->frameInitAll();
    section.mTranslucentDrawBuffers->frameInitAll();
    BaseGameSection::countDrawPass();
    for (int i = 0; i < 2 && i < g.viewportCount; i++) section.drawParticles(g, i);
    bw_render_profile_mark(10);
    for (int i = 0; i < 2 && i < g.viewportCount; i++) {
        Viewport* viewport = g.getViewport(i);
        if (!viewport || !viewport->isVisible()) continue;
        g.currentViewport = viewport;
        section.drawViewportPost(g, viewport);
    }
    bw_render_profile_mark(11);
}

int getHiddenBackdropCourse() { return g_passes.hiddenBackdropCourse; }

void resetDrawPassesForTest() { g_passes = DrawPassState{}; }

} // namespace Game
