/*
 * Draws one model at a time from a shared archive into a rectangle of the screen, with a camera,
 * lights and draw buffers of its own. prepareModelPreviews comes first in a frame: it loads the
 * shared resources once and clears the depth. drawModelPreview then builds an entry's model on
 * first request, poses it and draws it, and endModelPreviews gives the full-screen viewport back.
 * What is loaded is held in g_preview, which reset() empties when the mod heap goes, so that the
 * next prepare loads again. The view matrix and draw buffers of q3dSys are borrowed for one draw
 * and then returned.
 */
#include "Game/captainPreviews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Game/hooks/modes.h"
#include "Game/pictureTextureSwap.h"
#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DAnmLoader.h"
#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_fixed.h"
#include "pc_port/present/screen_map.h"

namespace {

constexpr const char* kPreviewArchive = "/user/Tervane/zibbi/zibbis.szs";
constexpr const char* kWaitMotion = "motion/wait.bca";
constexpr const char* kLeafModel = "happa_model/leaf.bmd";
constexpr const char* kLeafJoint = "happajnt3";

constexpr std::uint32_t kCaptainLoadFlags = 0x20000030;
constexpr std::uint32_t kCreatureLoadFlags = 0x60010;
constexpr std::uint32_t kSharedListFlags = 0x40000;
constexpr std::uint32_t kCreatureDisplayListFlag = 0x20000;
constexpr std::uint32_t kDrawBufferEntries = 256;
constexpr std::uint32_t kDepthSort = 2;

constexpr float kClassicAspect = 4.0f / 3.0f;
constexpr float kLogicalWidth = 640.0f;
constexpr float kLogicalHeight = 480.0f;
// From this height on a rectangle is a panel, not a grid cell: the camera
// stands back so that the whole body shows.
constexpr int kPanelHeight = 121;

// One entry's preview model, made on its first request.
struct PreviewModel {
    // Set before the load is attempted, so an entry that failed stays without a model, and is
    // reported once rather than on each draw, until reset().
    bool tried = false;
    Q3DModelData* data = nullptr;
    Q3DModel* model = nullptr;
    Q3DMtxCalc* calc = nullptr;
    int leafJoint = -1;
};

struct PreviewState {
    bool resourcesTried = false;
    QKRArchive* archive = nullptr;
    Q3DAnmTransform* wait = nullptr;
    Q3DModelData* leafData = nullptr;
    Q3DModel* leaf = nullptr;
    Q3DDrawBuffer* buffers[2] = {nullptr, nullptr};
    PreviewModel models[captain_preview::kEntries];
};
PreviewState g_preview;

// Null stands for a missing archive, a missing file or an empty one. The length is tested while
// still signed, as a negative size cast to unsigned would become a huge one.
Q3DModelData* loadModelData(QKRArchive* archive, const char* name, std::uint32_t flags) {
    void* file = archive ? archive->getResource(name) : nullptr;
    if (!file) return nullptr;
    const std::int32_t length = archive->getResSize(file);
    return length > 0 ? Q3DModelLoader::load(file, std::uint32_t(length), flags) : nullptr;
}

Q3DDrawBuffer* makeDrawBuffer(std::uint32_t sortType) {
    auto* buffer = new Q3DDrawBuffer();
    buffer->sortType = sortType;
    buffer->allocBuffer(kDrawBufferEntries);
    return buffer;
}

void loadPreviewResources() {
    ModHeapScope heap;
    if (!heap.ready()) return;
    // Registered before the first load, so no pointer can outlive the heap unforgotten.
    // Registering again after a reset is harmless: forgetWithModHeap finds the same function in
    // its slot and takes no second one.
    forgetWithModHeap(captain_preview::reset);
    PreviewState& s = g_preview;
    s.archive = QKRArchive::mount(kPreviewArchive, 1, nullptr, QKRArchive::kMountHead);
    if (!s.archive) {
        std::fprintf(stderr, "[PC Port] captain previews: %s is missing; no previews\n", kPreviewArchive);
        return;
    }
    // The cast gives null for a motion of another kind; the previews are then drawn without the
    // wait animation.
    if (void* motion = s.archive->getResource(kWaitMotion))
        s.wait =
            dynamic_cast<Q3DAnmTransform*>(Q3DAnmLoader::load(motion, std::uint32_t(s.archive->getResSize(motion))));
    s.leafData = loadModelData(s.archive, kLeafModel, kCaptainLoadFlags);
    if (s.leafData) {
        s.leaf = new Q3DModel;
        s.leaf->attachModelData(s.leafData, 0, 1);
    }
    // Made even when the motion or the leaf is absent, because drawThroughOwnBuffers uses both
    // buffers without a null test.
    s.buffers[0] = makeDrawBuffer(0);
    s.buffers[1] = makeDrawBuffer(kDepthSort);
}

// A creature's body shares its materials' display lists and makes its own
// at once; a captain's body is drawn with its texture's edges cut out.
Q3DModel* buildModel(Q3DModelData* data, bool creature) {
    auto* model = new Q3DModel;
    if (creature) {
        data->createSharedDisplayLists(kSharedListFlags);
        model->attachModelData(data, kCreatureDisplayListFlag, 1);
        model->makeDisplayLists();
        return model;
    }
    Q3DMaterialTable& materials = data->materialTable;
    for (std::uint16_t i = 0; i < materials.count; ++i)
        if (Q3DMaterial* material = materials.getMaterial(i)) material->materialMode = Q3DMaterial::kModeTexEdge;
    model->attachModelData(data, 0, 1);
    return model;
}

// The entry must lie in 0 to kEntries - 1, which drawnEntry sees to. The slot returned may have no
// model, so the caller has to test m.model.
PreviewModel& previewModel(int entry) {
    PreviewModel& m = g_preview.models[entry];
    if (m.tried) return m;
    m.tried = true;
    ModHeapScope heap;
    if (!heap.ready()) return m;
    const bool creature = captains_model_is_creature(entry);
    m.data =
        loadModelData(g_preview.archive, captains_model_path(entry), creature ? kCreatureLoadFlags : kCaptainLoadFlags);
    if (!m.data) {
        std::fprintf(stderr, "[PC Port] captain previews: %s is not in %s\n", captains_model_path(entry),
                     kPreviewArchive);
        return m;
    }
    m.model = buildModel(m.data, creature);
    // The calculator is made per entry from that model data's flags, while the wait animation
    // behind it is shared. Without the animation it stays null and poseModel leaves the joints
    // alone.
    if (g_preview.wait) m.calc = Q3DMtxCalcAnimationCreate(m.data->flags & 0xF, g_preview.wait);
    if (m.data->jointTree.jointNames) m.leafJoint = QUTNameTab(m.data->jointTree.jointNames).getIndex(kLeafJoint);
    return m;
}

// The play clock: the OS clock in play, the frames' game time in an unpaced
// run, where the model's turn in a picture must not depend on how fast the
// machine drew the frames before it.
double runningSeconds() { return double(pc_os_play_time()) / (double(kPcOsBusClock) / 4.0); }

// The view, the screen part and the scissor of one rectangle.
void placeViewport(float x, float y, float width, float height, float screenWidth, float screenHeight) {
    using namespace captain_preview;
    // The box is 4:3 and covers the rectangle, reaching past it on two sides where the shapes
    // differ. The picture is drawn for the whole box, and the scissor cuts off what lies outside
    // the rectangle.
    const Box box = classicBox(x, y, width, height);
    const ScreenPart part = screenPart(box, screenWidth, screenHeight, pc_gx_get_display_aspect());
    pc_gx_set_screen_subrect(part.x0, part.y0, part.x1, part.y1);
    // Stays in force after the draw, until endModelPreviews lifts it by passing 0.
    pc_gx_set_aspect_override(kClassicAspect);
    GXSetViewport(0.0f, 0.0f, kLogicalWidth, kLogicalHeight, 0.0f, 1.0f);
    const Scissor cut = scissorInBox(box, x, y, width, height);
    GXSetScissor(cut.x, cut.y, cut.width, cut.height);
}

void setProjection() {
    pc_mtx44 projection;
    pc_mtx44_perspective(projection, 30.0f, kClassicAspect, 5.0f, 2000.0f);
    GXSetProjection(projection, GX_PROJ_PERSPECTIVE);
}

// The camera looks a little down at the body's chest; a creature's stands
// higher.
void lookAtModel(bool creature, float aspect, int height, pc_mtx34 view) {
    // The eye stands 1.5 above the target in both cases (17.4 - 15.9 and 14.4 - 12.9) and shares
    // its x, so creatures and captains are seen with the same tilt at the same distance.
    const float eyeY = creature ? 17.4f : 14.4f;
    const float targetY = creature ? 15.9f : 12.9f;
    const pc_vec3 eye = {1.6f, eyeY, captain_preview::cameraDistance(aspect, height)};
    const pc_vec3 target = {1.6f, targetY, 0.0f};
    const pc_vec3 up = {0.0f, 1.0f, 0.0f};
    pc_mtx_look_at(view, &eye, &up, &target);
}

GXLightObj lightRecord(GXColor colour) {
    GXLightObj light{};
    // With the other coefficients zero, a0 = k0 = 1 gives a light that weakens neither with angle
    // nor with distance. The highlight in setLights replaces both sets.
    light.a0 = 1.0f;
    light.k0 = 1.0f;
    light.dir[2] = -1.0f;
    GXInitLightColor(&light, colour);
    return light;
}

// A warm key light high up, an unlit second slot and a white highlight from
// above the viewer, over a dim ambient; no fog.
void setLights(const pc_mtx34 view) {
    const pc_vec3 keyPlace = {2500.0f, 10000.0f, 6000.0f};
    pc_vec3 keyInView;
    // GX takes light positions in view space, so this must be the same view matrix that the model
    // is drawn with.
    pc_mtx_mult_vec(view, &keyPlace, &keyInView);
    GXLightObj key = lightRecord(GXColor{0x72, 0x76, 0x7D, 0xFF});
    GXInitLightPos(&key, keyInView.x, keyInView.y, keyInView.z);
    GXLoadLightObjImm(&key, GX_LIGHT0);

    GXLightObj unlit = lightRecord(GXColor{0, 0, 0, 0});
    GXInitLightPos(&unlit, 0.0f, 0.0f, 0.0f);
    GXLoadLightObjImm(&unlit, GX_LIGHT0 << 1);

    const pc_vec3 down = {0.0f, -1.0f, 1.0f};
    pc_vec3 downUnit, downInView;
    pc_vec_normalize(&down, &downUnit);
    pc_mtx_mult_dir(view, &downUnit, &downInView);
    GXLightObj highlight = lightRecord(GXColor{0xFF, 0xFF, 0xFF, 0xFF});
    GXInitSpecularDir(&highlight, downInView.x, downInView.y, downInView.z);
    // With these two sets the highlight's strength is c * c / (12.3125 - 11.3125 * c * c), c being
    // the cosine to the half angle. At c = 1 that is 1; at c = 0.9 it is 0.81 / 3.149, about 0.26,
    // so the spot is narrow.
    GXInitLightAttnA(&highlight, 0.0f, 0.0f, 1.0f);
    GXInitLightAttnK(&highlight, 12.3125f, 0.0f, -11.3125f);
    GXLoadLightObjImm(&highlight, GX_LIGHT0 << 2);

    GXSetChannelAmbientColor(GX_CHAN_COLOR0A0, GXColor{0x32, 0x32, 0x32, 0xFF});
    GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0});
}

void poseModel(PreviewModel& m, int entry, PreviewTurn turning, double seconds) {
    pc_mtx34 turn;
    pc_mtx_rotate(turn, 'Y', captain_preview::turnAngle(turning, seconds));
    const float scale = captains_model_scale(entry);
    pc_mtx_scale_apply(turn, m.model->baseMatrix, scale, scale, scale);
    if (m.calc && g_preview.wait && m.data->jointTree.root) {
        // Must be in place before drawThroughOwnBuffers calls calc(), which poses the joints
        // through it.
        m.data->jointTree.root->mtxCalc = m.calc;
        // The floor of 1 keeps the divisor of fmod from being zero, which would give NaN. The
        // motion loops at 30 frames a second: with 60 frames, 3.5 seconds is frame 105, which
        // wraps to 45.
        const float frames = std::max(1.0f, float(g_preview.wait->getFrameMax()));
        g_preview.wait->setFrame(std::fmod(float(seconds * 30.0), frames));
    }
}

// The leaf on a creature's head joint: every joint of the leaf takes that
// joint's matrix.
void enterLeaf(const PreviewModel& m) {
    Q3DModel* leaf = g_preview.leaf;
    if (!leaf || m.leafJoint < 0 || !m.model->mtxBuffer || !leaf->mtxBuffer) return;
    if (std::uint32_t(m.leafJoint) >= m.data->jointTree.jointCount) return;
    // The order matters: calc() would overwrite the copied matrices if it came later, and
    // viewCalc() has to come after the copy to take them up. The body's own calc() must have run
    // before, or the head matrix is an old one.
    leaf->calc();
    const pc_mtx34& head = m.model->mtxBuffer->jointMatrices[m.leafJoint];
    for (std::uint16_t j = 0; j < g_preview.leafData->jointTree.jointCount; ++j)
        std::memcpy(leaf->mtxBuffer->jointMatrices[j], head, sizeof(pc_mtx34));
    leaf->entry();
    leaf->viewCalc();
}

// The previews draw through buffers of their own, so the frame's own
// buffers keep what the game entered.
void drawThroughOwnBuffers(PreviewModel& m, bool creature, const float* tint) {
    Q3DDrawBuffer* saved[2] = {q3dSys.drawBuffers[0], q3dSys.drawBuffers[1]};
    for (int i = 0; i < 2; ++i) {
        q3dSys.drawBuffers[i] = g_preview.buffers[i];
        // Emptied before use and again after the draw, so nothing entered for one preview is drawn
        // with the next.
        g_preview.buffers[i]->frameInit();
    }
    m.model->calc();
    m.model->entry();
    m.model->viewCalc();
    if (creature) enterLeaf(m);
    if (tint) GXSetOutTint(tint[0], tint[1], tint[2]);
    for (Q3DDrawBuffer* buffer : g_preview.buffers) buffer->draw();
    if (tint) GXResetOutTint();
    for (int i = 0; i < 2; ++i) {
        g_preview.buffers[i]->frameInit();
        q3dSys.drawBuffers[i] = saved[i];
    }
}

} // namespace

namespace captain_preview {

int drawnEntry(int entry) {
    if (entry < 0) return 1;
    return entry < kEntries ? entry : kNoEntry;
}

Box classicBox(float x, float y, float width, float height) {
    // The height must not be zero. A rectangle of 100 by 200 is tall (0.5), so its box is 266.67
    // by 200 and starts 83.33 to the left of it.
    const bool tall = width / height < kClassicAspect;
    const float boxWidth = tall ? 4.0f * height / 3.0f : width;
    const float boxHeight = tall ? height : 3.0f * width / 4.0f;
    return Box{x + (width - boxWidth) / 2.0f, y + (height - boxHeight) / 2.0f, boxWidth, boxHeight};
}

ScreenPart screenPart(const Box& box, float screenWidth, float screenHeight, float displayAspect) {
    // The screen part's heights count from the bottom, as the drawing
    // surface's do; the rectangles' from the top.
    ScreenPart part{box.x / screenWidth, 1.0f - (box.y + box.height) / screenHeight, (box.x + box.width) / screenWidth,
                    1.0f - box.y / screenHeight};
    // Wider displays keep the rectangles in a centred 4:3 part. At 16:9 the factor is 0.75 and the
    // shift 0.125, so 0 to 1 becomes 0.125 to 0.875.
    if (displayAspect > kClassicAspect) {
        const float factor = kClassicAspect / displayAspect;
        const float shift = 0.5f - factor / 2.0f;
        part.x0 = part.x0 * factor + shift;
        part.x1 = part.x1 * factor + shift;
    }
    return part;
}

Scissor scissorInBox(const Box& box, float x, float y, float width, float height) {
    // From box to logical units: for the 100 by 200 rectangle both scales are 2.4, giving a
    // scissor 240 wide that starts at 200, in the middle of 640. The clamp at zero keeps a
    // slightly negative rounding result from wrapping in the unsigned cast.
    const float sx = kLogicalWidth / box.width, sy = kLogicalHeight / box.height;
    const auto at = [](float v) { return std::uint32_t(std::lround(std::max(0.0f, v))); };
    return Scissor{at((x - box.x) * sx), at((y - box.y) * sy), at(width * sx), at(height * sy)};
}

float cameraDistance(float aspect, int height) {
    // The second term takes over below an aspect of 12 / 14, so narrow rectangles still show the
    // body's width: at 0.5 the distance is about 89.6. Above 4:3 the box grows with the width, and
    // the camera steps back in proportion, to about 78.4 at an aspect of 2.
    float distance = std::max(52.238804f, 12.0f / (0.268f * aspect));
    if (aspect > kClassicAspect) distance = std::max(distance, 14.0f * aspect / 0.35733333f);
    return height >= kPanelHeight ? distance * 1.4f : distance;
}

float turnAngle(PreviewTurn turning, double seconds) {
    if (turning == PreviewTurn::Still) return 0.35f;
    // 1.2 radians a second. The wrap is done in double, so a long running time costs no precision
    // in the float result.
    return float(1.2 * std::fmod(seconds, 100.0));
}

// Drops the pointers without freeing anything; the memory belongs to the mod heap. Both kinds of
// tried flag are cleared with them.
void reset() { g_preview = PreviewState{}; }

} // namespace captain_preview

bool prepareModelPreviews() {
    if (!g_preview.resourcesTried) {
        g_preview.resourcesTried = true;
        loadPreviewResources();
    }
    if (!g_preview.archive) return false;
    pc_gx_clear_depth();
    return true;
}

void drawModelPreview(int entry, int x, int y, int width, int height, int screenWidth, int screenHeight,
                      PreviewTurn turning, const float* tint) {
    // The size tests also protect the divisions in classicBox, screenPart and lookAtModel.
    if (!g_preview.archive || width <= 0 || height <= 0 || screenWidth <= 0 || screenHeight <= 0) return;
    const int drawn = captain_preview::drawnEntry(entry);
    if (drawn == captain_preview::kNoEntry) return;
    PreviewModel& m = previewModel(drawn);
    if (!m.model) return;
    const bool creature = captains_model_is_creature(drawn);
    placeViewport(float(x), float(y), float(width), float(height), float(screenWidth), float(screenHeight));
    setProjection();
    pc_mtx34 view;
    lookAtModel(creature, float(width) / float(height), height, view);
    setLights(view);
    pc_mtx34 savedView;
    // viewCalc() works from the shared view matrix, so the preview's view is put there for the
    // draw. No return may be added between here and the copy back.
    pc_mtx_copy(q3dSys.viewMatrix, savedView);
    pc_mtx_copy(view, q3dSys.viewMatrix);
    poseModel(m, drawn, turning, runningSeconds());
    drawThroughOwnBuffers(m, creature, tint);
    pc_mtx_copy(savedView, q3dSys.viewMatrix);
}

void endModelPreviews() {
    pc_gx_clear_screen_subrect();
    pc_gx_set_aspect_override(0.0f);
    GXSetViewport(0.0f, 0.0f, kLogicalWidth, kLogicalHeight, 0.0f, 1.0f);
    GXSetScissor(0, 0, std::uint32_t(kLogicalWidth), std::uint32_t(kLogicalHeight));
}
