// The section's frame draw and the 3D draw of each viewport, in the fixed
// order the VR renderer repeats from the head.
#include "Game/Sections/SectionDrawPasses.h"

#include <cmath>
#include <cstdio>

#include "Camera.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/ShadowMgr.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/PlayData/gameStages.h"
#include "Game/hooks/coop.h"
#include "Game/hooks/settings.h"
#include "Game/hooks/vr_render.h"
#include "Game/hooks/vr_controls.h"
#include "Game/hooks/vr_view.h"
#include "Game/Movie/movieInterp.h"
#include "Game/Z2QST/ObjectCamera.h"
#include "Graphics.h"
#include "ParticleMgr.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Sys/DrawBuffer.h"
#include "SysShape/Model.h"
#include "SysShape/hooks/vr_controls.h"
#include "Viewport.h"
#include "hooks/vr.h"
#include "hooks/vr_view.h"
#include "hooks/modes.h"
#include "pc_port/gx/gx.h"
#include "sectionDrawLogs.h"

namespace Game {

namespace {

constexpr uint32_t kCaptureFormat = 4;
constexpr uint8_t kNoCaptureFlags = 0x3;

// The GPU profile marks between the passes, in the frame's order.
enum PassMark : int {
    kMarkCalc = 0,
    kMarkMap = 1,
    kMarkZibbi = 2,
    kMarkNormal = 3,
    kMarkSky = 4,
    kMarkQueued = 5,
    kMarkDirect = 6,
    kMarkShadows = 7,
    kMarkCapture = 8,
    kMarkLast = 9,
    kMarkParticles = 10,
    kMarkPost = 11,
};
// The viewport hooks' stages of a viewport: its 3D, its post draw, and the
// frame's last one after every viewport.
constexpr int kStageWorld = 0;
constexpr int kStageEffects = 1;
constexpr int kStagePost = 2;
constexpr int kStageFinal = 3;
constexpr int kEveryViewport = -1;
// A culling plane no sphere lies behind.
constexpr float kNoCullDistance = -1.0e30f;
// Directions shorter than this give no focus.
constexpr float kShortestLook = 0.0001f;

// What the passes keep between frames, and the camera whose view an
// immersive cutscene replaced for this frame with the view it had.
struct DrawPassState {
    int hiddenBackdropCourse = -1;
    int drawnCourse = -1;
    const MapModel* lastReportedModel = nullptr;
    Camera* overridden = nullptr;
    Matrix34f savedView;
};
DrawPassState g_passes;

// Player 2's view on the monitor claims a viewport's stage first; the
// shoulder view is asked only when co-op lets the stage draw. Nonzero skips
// the stage.
int viewportStage(int viewport, int stage) {
    if (bw_coop_viewport_hook(viewport, stage)) return 1;
    return bw_render_section_viewport_stage(viewport, stage);
}

void drawOpaque(BaseGameSection& section, int index) { section.mOpaqueDrawBuffers->get(index)->draw(); }
void drawTranslucent(BaseGameSection& section, int index) { section.mTranslucentDrawBuffers->get(index)->draw(); }
void drawBoth(BaseGameSection& section, int index) {
    drawOpaque(section, index);
    drawTranslucent(section, index);
}

void fogOff() { GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0}); }

ShapeMapMgr* shapeMap() { return dynamic_cast<ShapeMapMgr*>(mapMgr); }

// The surface area this draw shows, as another copy of the game names it:
// the course record's own index, once the area's backdrop and its Zibbis are
// there (a map of another kind has no backdrop shapes).
int drawnCourseIndex(BaseGameSection& section, int backdropShapes) {
    const auto* course = static_cast<const CourseInfo*>(section.getCurrentCourseInfo());
    if (backdropShapes <= 0 || !course || !zibbiMgr) return -1;
    return course->courseIndex;
}

// The course's painted backdrop stays out of the headset and out of an
// immersive cutscene; flat play shows it.
void placeBackdrop(BaseGameSection& section) {
    ShapeMapMgr* map = shapeMap();
    if (!gameSystem || !gameSystem->isStoryMode() || gameSystemInCave() || !map || !map->model) {
        g_passes.hiddenBackdropCourse = -1;
        g_passes.drawnCourse = -1;
        return;
    }
    // Player 2's flat view on the monitor shows it even in VR play.
    const bool monitor = bw_coop_drawing_monitor_view();
    const bool hide = (bw_play_in_play() && !monitor) || bw_view_immersive_cutscene();
    const int shapes = map->model->showBackdrop(!hide);
    if (map->model != g_passes.lastReportedModel) {
        std::printf("[VR] course backdrop: %d shape(s), left out in the headset\n", shapes);
        g_passes.lastReportedModel = map->model;
    }
    // The course left out is the headset's: player 2's view keeps it.
    if (monitor) return;
    const bool course = section.getCurrentCourseInfo() && PlayData::hasGlobal();
    g_passes.hiddenBackdropCourse = hide && shapes > 0 && course ? playData().getCurrentCourse() : -1;
    g_passes.drawnCourse = drawnCourseIndex(section, shapes);
}

// The view set up is the drawn viewport's own: the creatures' level of
// detail marks each as seen in the viewports whose cameras see it, and their
// packets show for the view set up only when it is one of those. In one-player
// play the second captain's view fills the screen from viewport 1 (viewport 0
// is split away to nothing), so a fixed view 0 there would hide every Zibbi,
// enemy and effect whenever the second captain is in control.
// Models whose matrices are made at the draw (and in the headset every
// model) then calculate their view for it: the immediate pass.
void setCurrentView(BaseGameSection& section, Viewport* viewport) {
    section.doSetView(int(viewport->vpNo));
    viewport->setViewMatrix(true);
    SysShape::Model::setViewCalcPassImmediate();
    section.doViewCalc();
}

// The world's buffers before the direct draws, lit and fogged by the
// section's lights: the opaque ones, the game system's own per-viewport
// draw, the translucent ones, and those drawn without fog, after which the
// fog comes back on.
// The headset's ground shading covers the map's opaque bucket only; its sky
// comes after the opaque draws and before the see-through ones (the lights
// are set again after it). The marks time each part for the section profile.
void drawQueued(BaseGameSection& section, Graphics& g, Viewport* viewport) {
    Q3DSys::initDrawState();
    section.setLights(g);
    drawOpaque(section, BaseGameSection::kFirstBuffer);
    // The map alone takes the headset's world shading.
    bw_render_section_shading(true);
    drawOpaque(section, BaseGameSection::kMapBuffer);
    bw_render_section_shading(false);
    bw_render_section_mark(kMarkMap);
    drawOpaque(section, BaseGameSection::kFarmBuffer);
    drawOpaque(section, BaseGameSection::kZibbiBuffer);
    bw_render_section_mark(kMarkZibbi);
    drawOpaque(section, BaseGameSection::kNormalBuffer);
    if (gameSystem) gameSystem->doViewportDraw(viewport);
    bw_render_section_mark(kMarkNormal);
    bw_render_section_sky();
    bw_render_section_mark(kMarkSky);
    section.setLights(g);
    drawTranslucent(section, BaseGameSection::kZibbiBuffer);
    drawTranslucent(section, BaseGameSection::kNormalBuffer);
    fogOff();
    drawOpaque(section, BaseGameSection::kNormalFogOffBuffer);
    drawTranslucent(section, BaseGameSection::kNormalFogOffBuffer);
    section.fogOn(g);
    bw_render_section_mark(kMarkQueued);
}

void drawDirect(BaseGameSection& section, Graphics& g, Viewport* viewport) {
    g.setToken("direct");
    Q3DSys::initDrawState();
    section.directDraw(g, viewport);
    bw_render_section_mark(kMarkDirect);
}

// Flat play (and player 2's flat view in co-op) draws the game's shadows
// below shadow setting 1; the headset draws them in its own world pass.
void drawShadows(Graphics& g, Viewport* viewport) {
    if (!shadowMgr || settings_get_shadows() >= 1) return;
    if (bw_vr_active() && !bw_coop_drawing_monitor_view()) return;
    shadowMgr->draw(g, viewport->vpNo);
}

// The last buffers: the post-shadow plants, the frame's copy, then without
// fog what is drawn last and the water surfaces, and with the fog on again
// the map's see-through parts.
void drawAfterShadows(BaseGameSection& section, Graphics& g, Viewport* viewport) {
    viewport->setViewport();
    viewport->setProjection();
    bw_render_section_mark(kMarkShadows);
    drawBoth(section, BaseGameSection::kPostShadowBuffer);
    if (!section.mExtraCaptureTexture && !(section.mFbCaptureFlags & kNoCaptureFlags) && section.mFbTexture)
        section.mFbTexture->capture(section.mFbCaptureX, section.mFbCaptureY, kCaptureFormat, false, false);
    bw_render_section_mark(kMarkCapture);
    section.setLights(g);
    fogOff();
    drawBoth(section, BaseGameSection::kObjectLastBuffer);
    viewport->setViewMatrix(true);
    fogOff();
    drawBoth(section, BaseGameSection::kPostBuffer);
    section.fogOn(g);
    viewport->setViewMatrix(true);
    drawTranslucent(section, BaseGameSection::kMapBuffer);
    viewport->setViewMatrix(false);
    bw_render_section_mark(kMarkLast);
}

// The depth of field keeps the active captain sharp in story play: his
// distance along the camera's look, never below 0; 0 elsewhere.
float focusDistance(Viewport* viewport) {
    const bool story = gameSystem && gameSystem->isStoryMode() && !rules_coop_two_captains();
    Navi* active = story && naviMgr ? naviMgr->getActiveNavi() : nullptr;
    auto* camera = dynamic_cast<LookAtCamera*>(viewport->camera);
    if (!active || !camera) return 0.0f;
    const Vector3f look = camera->mTarget - camera->mPosition;
    const float length = std::sqrt(look.x * look.x + look.y * look.y + look.z * look.z);
    if (length <= kShortestLook) return 0.0f;
    const Vector3f toCaptain = active->getPosition() - camera->mPosition;
    const float along = (toCaptain.x * look.x + toCaptain.y * look.y + toCaptain.z * look.z) / length;
    return along > 0.0f ? along : 0.0f;
}

// ---- the immersive cutscene's view ----

int visibleViewports(Graphics& g) {
    int shown = 0;
    for (int i = 0; i < g.viewportCount; i++)
        if (g.getViewport(i) && g.getViewport(i)->isVisible()) ++shown;
    return shown;
}

Viewport* firstVisible(Graphics& g) {
    for (int i = 0; i < g.viewportCount; i++)
        if (g.getViewport(i) && g.getViewport(i)->isVisible()) return g.getViewport(i);
    return nullptr;
}

// The view a playing immersive cutscene gives the camera: from the head at
// its scene camera while that drives the camera, else from the active
// captain's eyes, and the lead-in view when neither answers.
bool immersiveView(Camera& camera, float view[3][4]) {
    Z2QST::ObjectCamera* scene = camera.getCutsceneCamera();
    if (scene && scene->isBound())
        return bw_view_immersive_head_view(camera.getViewMatrix(false)->m, view) ||
               bw_view_immersive_lead_in_view(view);
    Navi* active = naviMgr ? naviMgr->getActiveNavi() : nullptr;
    if (active) {
        const Vector3f eye = active->getPosition();
        if (bw_view_immersive_tail_view(eye.x, eye.y, eye.z, active->getFaceDir(), view)) return true;
    }
    return bw_view_immersive_lead_in_view(view);
}

// Nothing is culled from the replaced view: every plane faces up with no
// sphere behind it.
void cullNothing(Camera& camera) {
    for (int i = 0; i < camera.num; i++) camera.objects[i] = Plane(Vector3f(0.0f, 1.0f, 0.0f), kNoCullDistance);
}

void overrideImmersive(Graphics& g) {
    g_passes.overridden = nullptr;
    if (!bw_view_immersive_cutscene() || visibleViewports(g) != 1) return;
    Viewport* viewport = firstVisible(g);
    Camera* camera = viewport ? viewport->camera : nullptr;
    if (!camera) return;
    float view[3][4];
    if (!immersiveView(*camera, view)) return;
    Matrix34f* matrix = camera->getViewMatrix(false);
    g_passes.savedView = *matrix;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) matrix->m[r][c] = view[r][c];
    pc_mtx_copy(matrix->m, q3dSys.viewMatrix);
    cullNothing(*camera);
    g_passes.overridden = camera;
    // The models the cutscene's tick captured take the lent view too: among
    // them its own actors, which made their view from the game camera in the
    // update and which no manager's view calculation reaches in the draw.
    viewCalcMovieModels();
}

void restoreImmersive() {
    if (!g_passes.overridden) return;
    *g_passes.overridden->getViewMatrix(false) = g_passes.savedView;
    g_passes.overridden = nullptr;
}

struct ViewportPass final : IDelegate1<Viewport*> {
    explicit ViewportPass(BaseGameSection& section_) : section(section_) {}
    void invoke(Viewport* viewport) override { drawViewport(section, viewport); }
    BaseGameSection& section;
};

} // namespace

void drawViewport(BaseGameSection& section, Viewport* viewport) {
    if (!viewport || !section.mOpaqueDrawBuffers || !section.mTranslucentDrawBuffers || !section.graphics) return;
    if (viewportStage(viewport->vpNo, kStageWorld)) return;
    // The section's view hook: the headset's culling of this view's camera,
    // then the head camera's step, which opens the world pass in VR play.
    // Player 2's flat view on the monitor is no headset view: its draws stay
    // in the monitor target.
    bw_render_popin_camera(viewport->camera);
    if (!bw_coop_drawing_monitor_view()) bw_play_head_camera();
    Graphics& g = *section.graphics;
    placeBackdrop(section);
    setCurrentView(section, viewport);
    logOnyonsForFrame(BaseGameSection::drawPassCount());
    logNaviMatrices(*viewport);
    viewport->setViewport();
    bw_render_section_focus(focusDistance(viewport));
    viewport->setProjection();
    bw_render_section_mark(kMarkCalc);
    drawQueued(section, g, viewport);
    drawDirect(section, g, viewport);
    bw_render_profile_mark(6);
    drawShadows(g, viewport);
    drawAfterShadows(section, g, viewport);
}

void drawFrame(BaseGameSection& section, Graphics& g) {
    if (!section.mOpaqueDrawBuffers || !section.mTranslucentDrawBuffers) return;
    // The shoulder view may borrow the viewport one captain's view leaves
    // switched off (the second, or the first while the second captain's
    // view shows).
    const int freeViewport = section.mPlayerMode == BaseGameSection::kSecondView ? 0 : 1;
    bw_render_section_monitor_view(&section, section.mSplitter, section.mSplitRatio, int(section.mPlayerMode),
                                   freeViewport);
    overrideImmersive(g);
    ViewportPass pass(section);
    g.mapViewport(pass);
    section.mOpaqueDrawBuffers->frameInitAll();
    section.mTranslucentDrawBuffers->frameInitAll();
    BaseGameSection::countDrawPass();
    // Resources that sample the screen behind them read the frame copy, but
    // for two players, whose views share it.
    if (particleMgr && section.mFbTexture && !BaseGameSection::twoPlayers())
        particleMgr->setDummyTexture(section.mFbTexture->getHeader());
    // Each viewport's particles go into the target its hooks bind (the
    // monitor target for a view drawn there), or are skipped with its world.
    for (int i = 0; i < 2 && i < g.viewportCount; i++)
        if (!viewportStage(i, kStageEffects)) section.drawParticles(g, i);
    bw_render_section_mark(kMarkParticles);
    // Post-processing comes before the post draws, which the section's
    // lights light.
    bw_render_section_post();
    section.setLights(g);
    for (int i = 0; i < 2 && i < g.viewportCount; i++) {
        Viewport* viewport = g.getViewport(i);
        if (!viewport || !viewport->isVisible()) continue;
        if (viewportStage(viewport->vpNo, kStagePost)) continue;
        g.currentViewport = viewport;
        section.drawViewportPost(g, viewport);
    }
    bw_render_section_mark(kMarkPost);
    viewportStage(kEveryViewport, kStageFinal);
    restoreImmersive();
}

int getHiddenBackdropCourse() { return g_passes.hiddenBackdropCourse; }

void resetDrawPassesForTest() {
    g_passes = DrawPassState{};
    resetDrawLogsForTest();
}

} // namespace Game

int bw_view_course_index() { return Game::g_passes.drawnCourse; }
