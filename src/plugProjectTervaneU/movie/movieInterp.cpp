// Cutscene frame interpolation: records the models a cutscene tick entered,
// snapshots their matrices for the last two ticks, and on a display frame
// between ticks blends them and the camera, then restores every byte.
#include "Game/Movie/movieInterp.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Camera.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/CameraMgr.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Z2QST/ObjectCamera.h"
#include "Game/Movie/transformInterp.h"
#include "Graphics.h"
#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/hooks/plugProjectTervaneU.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "Sys/DrawBuffer.h"
#include "SysShape/hooks/plugProjectTervaneU.h"
#include "SysShape/hooks/vr_view.h"
#include "System.h"
#include "Viewport.h"
#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"

namespace {

static_assert(sizeof(Matrix34f) == sizeof(pc_mtx34), "a view matrix is twelve floats");

// Two places further apart than this between ticks are a cut, not a motion.
constexpr float kMaxStepSquared = 1500.0f * 1500.0f;
// A camera turning further than this (radians) between ticks is a cut.
constexpr float kMaxTurn = 1.0f;
constexpr unsigned kReportEvery = 120;
// Model flags: drawn without interpolation.
constexpr std::uint32_t kNoInterpFlags = Q3DModel::kFlag4 | Q3DModel::kFlag8;
// The model data's matrix calculation kind that this blend cannot follow.
constexpr std::uint32_t kUnblendedCalcKind = 1;
// Model data whose shapes are hidden: no view calculation.
constexpr std::uint32_t kHiddenData = 0x10;

constinit PcEnvSwitch gNoInterp("ZIBBET_MOVIE_NO_INTERP", PcEnvRule::Present);
constinit PcEnvSwitch gInterpDebug("ZIBBET_MOVIE_INTERP_DEBUG", PcEnvRule::Present);

struct Mtx {
    pc_mtx34 m;
};

// A model's matrices at one tick.
struct Snapshot {
    std::uint16_t jointCount = 0;
    Mtx base{};
    std::vector<Mtx> joints;
};

// The matrices a blended model had before the blend.
struct RestoreEntry {
    Q3DModel* model = nullptr;
    Snapshot saved;
    Mtx viewMatrix{};
    bool viewRecomputed = false;
};

// What the blended camera replaced.
struct SavedCamera {
    Camera* camera = nullptr;
    Matrix34f* viewMatrix = nullptr;
    Matrix34f previous;
    Matrix34f current;
    float fieldOfView = 0.0f;
    float aspect = 0.0f;
    float projection[4][4] = {};
    float previousProjection[4][4] = {};
    float halfFieldOfView = 0.0f;
    float projectionScale = 0.0f;
    float depthFactor = 0.0f;
    std::vector<Plane> planes;
    Mtx globalView{};
};

// The world a capture was taken in: a new map or an emptied heap makes its
// model pointers worthless.
struct WorldMark {
    const void* map = nullptr;
    std::uint32_t heapResets = 0;
    bool operator==(const WorldMark&) const = default;
};

struct Counters {
    unsigned ok = 0, noFraction = 0, noView = 0, cut = 0;
    unsigned calls = 0;
};

struct InterpState {
    bool recording = false;
    std::vector<Q3DModel*> recorded;
    std::unordered_set<Q3DModel*> recordedSet;
    // Snapshot maps and the capture order of the current one.
    std::unordered_map<Q3DModel*, Snapshot> current;
    std::unordered_map<Q3DModel*, Snapshot> previous;
    std::vector<Q3DModel*> currentOrder;
    WorldMark atRecording;
    WorldMark atCapture;
    bool applied = false;
    bool frameDrawn = false;
    std::vector<RestoreEntry> restoreList;
    std::vector<Q3DModel*> viewOnlyList;
    std::vector<Q3DPacket*> savedDrawLists;
    SavedCamera camera;
    Counters counters;
};

// The module's state on the C heap, made on first use and freed at exit.
struct StateOwner {
    InterpState* state = nullptr;
    InterpState& get() {
        if (!state) state = new InterpState();
        return *state;
    }
    ~StateOwner() {
        PcHostHeapScope host;
        delete state;
        state = nullptr;
    }
};
StateOwner gOwner;

InterpState& state() { return gOwner.get(); }

WorldMark worldNow() { return WorldMark{Game::mapMgr, QKRHeap::getFreeAllCount()}; }

Matrix34f& asMatrix(pc_mtx34 m) { return *reinterpret_cast<Matrix34f*>(m); }
const Matrix34f& asMatrix(const pc_mtx34 m) { return *reinterpret_cast<const Matrix34f*>(m); }

float stepSquared(const pc_mtx34 a, const pc_mtx34 b) {
    const float dx = a[0][3] - b[0][3], dy = a[1][3] - b[1][3], dz = a[2][3] - b[2][3];
    return dx * dx + dy * dy + dz * dz;
}

// ---------------------------------------------------------------- capture

bool canSnapshot(const Q3DModel* model) { return model->modelData && model->mtxBuffer; }

void takeSnapshot(const Q3DModel* model, Snapshot& out) {
    const std::uint16_t joints = model->modelData->jointTree.jointCount;
    out.jointCount = joints;
    pc_mtx_copy(model->baseMatrix, out.base.m);
    out.joints.resize(model->mtxBuffer->jointMatrices ? joints : 0);
    for (std::size_t i = 0; i < out.joints.size(); ++i)
        pc_mtx_copy(model->mtxBuffer->jointMatrices[i], out.joints[i].m);
}

void forgetRecording(InterpState& s) {
    s.recorded.clear();
    s.recordedSet.clear();
}

// ---------------------------------------------------------------- the view

struct View {
    Game::BaseGameSection* section = nullptr;
    Camera* camera = nullptr;
};

// The snapshots' models are still there: no new map and no heap emptied
// since the recording began (the cutscene's own heap empties as it ends).
bool capturedWorldStands(const InterpState& s) {
    return Game::mapMgr && s.atCapture == s.atRecording && s.atCapture == worldNow();
}

// The one active viewport's camera, in the world the snapshots were taken in.
bool findView(const InterpState& s, View& out) {
    if (!Game::gameSystem || !sys || !Game::gameSystem->mSection || !sys->currentGraphics) return false;
    Graphics* graphics = sys->currentGraphics;
    if (!capturedWorldStands(s)) return false;
    if (sys->getPendingLoadCount() != 0) return false;
    if (graphics->viewportCount <= 0 || !graphics->viewports) return false;
    // A split co-op view shows two cameras: no single blend serves both.
    if (graphics->countActiveViewports() > 1) return false;
    Viewport* active = nullptr;
    for (int i = 0; i < graphics->viewportCount && !active; ++i)
        if (graphics->viewports[i] && graphics->viewports[i]->isVisible()) active = graphics->viewports[i];
    if (!active || !active->camera) return false;
    out.section = Game::gameSystem->mSection;
    out.camera = active->camera;
    return true;
}

// The inverse of a view (camera to world), when the view can be inverted.
bool cameraToWorld(const Matrix34f& view, Matrix34f& out) { return pc_mtx_inverse(view.m, out.m) != 0; }

// The blended view between the camera's previous and current views; false
// on a cut (a jump or turn too large, or views that do not come apart).
bool blendCameraView(Camera* camera, float t, Matrix34f& out) {
    if (!camera->mViewMatrix) return false;
    Matrix34f a, b;
    if (!cameraToWorld(camera->mSavedViewMatrix, a) || !cameraToWorld(*camera->mViewMatrix, b)) return false;
    if (stepSquared(a.m, b.m) > kMaxStepSquared) return false;
    float turn = 0.0f;
    if (!transformTurnAngle(a, b, turn) || turn > kMaxTurn) return false;
    Matrix34f blended;
    if (!interpolateTransform(a, b, t, blended)) return false;
    return pc_mtx_inverse(blended.m, out.m) != 0;
}

void saveCamera(SavedCamera& saved, Camera* camera) {
    saved.camera = camera;
    saved.viewMatrix = camera->mViewMatrix;
    saved.previous = camera->mSavedViewMatrix;
    if (camera->mViewMatrix) saved.current = *camera->mViewMatrix;
    saved.fieldOfView = camera->mFieldOfView;
    saved.aspect = camera->mAspect;
    std::memcpy(saved.projection, camera->mProjection, sizeof saved.projection);
    std::memcpy(saved.previousProjection, camera->mPreviousProjection, sizeof saved.previousProjection);
    saved.halfFieldOfView = camera->mHalfFieldOfView;
    saved.projectionScale = camera->mProjectionScale;
    saved.depthFactor = camera->mDepthFactor;
    saved.planes.assign(camera->objects, camera->objects + (camera->objects ? camera->num : 0));
    pc_mtx_copy(q3dSys.viewMatrix, saved.globalView.m);
}

void giveCameraBack(SavedCamera& saved) {
    Camera* camera = saved.camera;
    if (!camera) return;
    camera->mViewMatrix = saved.viewMatrix;
    camera->mSavedViewMatrix = saved.previous;
    if (camera->mViewMatrix) *camera->mViewMatrix = saved.current;
    camera->mFieldOfView = saved.fieldOfView;
    camera->mAspect = saved.aspect;
    std::memcpy(camera->mProjection, saved.projection, sizeof saved.projection);
    std::memcpy(camera->mPreviousProjection, saved.previousProjection, sizeof saved.previousProjection);
    camera->mHalfFieldOfView = saved.halfFieldOfView;
    camera->mProjectionScale = saved.projectionScale;
    camera->mDepthFactor = saved.depthFactor;
    for (std::size_t i = 0; i < saved.planes.size() && int(i) < camera->num; ++i) camera->objects[i] = saved.planes[i];
    pc_mtx_copy(saved.globalView.m, q3dSys.viewMatrix);
    saved.camera = nullptr;
}

// The cutscene camera's view angle follows by the fraction from the one the
// game camera has to the one the cutscene camera applied last.
void blendFieldOfView(Camera* camera, float t) {
    const Game::Z2QST::ObjectCamera* link = camera->getCutsceneCamera();
    if (!link || !link->isBound()) return;
    const float fov = camera->mFieldOfView;
    const float target = Game::Z2QST::movieCameraFovy;
    if (std::isnan(fov) || std::isnan(target)) return;
    camera->mFieldOfView = fov + (target - fov) * t;
}

void applyCamera(InterpState& s, Camera* camera, const Matrix34f& view, float t) {
    saveCamera(s.camera, camera);
    camera->mSavedViewMatrix = view;
    if (camera->mViewMatrix) *camera->mViewMatrix = view;
    blendFieldOfView(camera, t);
    pc_mtx_copy(view.m, q3dSys.viewMatrix);
}

// ---------------------------------------------------------------- models

bool mayBlend(const Q3DModel* model, const Snapshot& now, const Snapshot* before) {
    if (!before || before->jointCount != now.jointCount || before->joints.size() != now.joints.size()) return false;
    if (model->flags & (kNoInterpFlags | Q3DModel::kIdentityWalk)) return false;
    if (!model->modelData || !model->mtxBuffer) return false;
    if ((model->modelData->flags & Q3DModelData::kConventionMask) == kUnblendedCalcKind) return false;
    // Moved after the capture: its own place wins over the blend.
    if (std::memcmp(model->baseMatrix, now.base.m, sizeof(pc_mtx34)) != 0) return false;
    return stepSquared(before->base.m, now.base.m) <= kMaxStepSquared;
}

bool blendOne(const pc_mtx34 a, const pc_mtx34 b, float t, pc_mtx34 out) {
    if (stepSquared(a, b) > kMaxStepSquared) return false;
    return interpolateTransform(asMatrix(a), asMatrix(b), t, asMatrix(out));
}

// Every joint and the base blended into `out`; false when any one cannot be.
bool blendSnapshots(const Snapshot& before, const Snapshot& now, float t, Snapshot& out) {
    out.jointCount = now.jointCount;
    out.joints.resize(now.joints.size());
    for (std::size_t i = 0; i < now.joints.size(); ++i)
        if (!blendOne(before.joints[i].m, now.joints[i].m, t, out.joints[i].m)) return false;
    return blendOne(before.base.m, now.base.m, t, out.base.m);
}

bool hidden(const Q3DModel* model) { return model->modelData && (model->modelData->flags & kHiddenData); }

void writeMatrices(Q3DModel* model, const Snapshot& from) {
    for (std::size_t i = 0; i < from.joints.size(); ++i)
        pc_mtx_copy(from.joints[i].m, model->mtxBuffer->jointMatrices[i]);
    pc_mtx_copy(from.base.m, model->baseMatrix);
    model->calcEnvelopeMatrices();
}

void applyBlend(InterpState& s, Q3DModel* model, const Snapshot& blended) {
    RestoreEntry& entry = s.restoreList.emplace_back();
    entry.model = model;
    takeSnapshot(model, entry.saved);
    pc_mtx_copy(model->viewMatrix, entry.viewMatrix.m);
    writeMatrices(model, blended);
    if (hidden(model)) return;
    model->viewCalc();
    entry.viewRecomputed = true;
}

void blendModels(InterpState& s, float t) {
    s.restoreList.clear();
    s.viewOnlyList.clear();
    Snapshot blended;
    for (Q3DModel* model : s.currentOrder) {
        const Snapshot& now = s.current.at(model);
        const auto before = s.previous.find(model);
        const Snapshot* previous = before == s.previous.end() ? nullptr : &before->second;
        if (mayBlend(model, now, previous) && blendSnapshots(*previous, now, t, blended)) {
            applyBlend(s, model, blended);
            continue;
        }
        if (hidden(model) || !model->mtxBuffer) continue;
        // Drawn where it is, seen from the blended camera.
        model->viewCalc();
        s.viewOnlyList.push_back(model);
    }
}

// A view calculation swaps the draw and normal matrix sets: swapping again
// gives the model the set it had.
void swapViewSets(Q3DModel* model) {
    Q3DMtxBuffer* buffer = model->mtxBuffer;
    const std::uint32_t v = buffer->mCurrentView;
    if (buffer->mDraw[0] && buffer->mDraw[1]) std::swap(buffer->mDraw[0][v], buffer->mDraw[1][v]);
    if (buffer->mNormal[0] && buffer->mNormal[1]) std::swap(buffer->mNormal[0][v], buffer->mNormal[1][v]);
}

// ---------------------------------------------------------------- draw lists

template <class Visit>
void eachDrawBuffer(Game::BaseGameSection* section, Visit visit) {
    for (Sys::DrawBuffers* set : {section->mOpaqueDrawBuffers, section->mTranslucentDrawBuffers}) {
        if (!set || !set->buffers) continue;
        for (int i = 0; i < set->count; ++i)
            if (Q3DDrawBuffer* buffer = set->buffers[i].buffer; buffer && buffer->buckets) visit(*buffer);
    }
}

void saveDrawLists(InterpState& s, Game::BaseGameSection* section) {
    s.savedDrawLists.clear();
    eachDrawBuffer(section, [&](const Q3DDrawBuffer& buffer) {
        s.savedDrawLists.insert(s.savedDrawLists.end(), buffer.buckets, buffer.buckets + buffer.bucketCount);
    });
}

void giveDrawListsBack(const InterpState& s, Game::BaseGameSection* section) {
    std::size_t at = 0;
    eachDrawBuffer(section, [&](Q3DDrawBuffer& buffer) {
        for (std::uint32_t i = 0; i < buffer.bucketCount && at < s.savedDrawLists.size(); ++i)
            buffer.buckets[i] = s.savedDrawLists[at++];
    });
}

Game::BaseGameSection* currentSection() { return Game::gameSystem ? Game::gameSystem->mSection : nullptr; }

void restoreModels(InterpState& s) {
    for (RestoreEntry& entry : s.restoreList) {
        writeMatrices(entry.model, entry.saved);
        pc_mtx_copy(entry.viewMatrix.m, entry.model->viewMatrix);
        if (entry.viewRecomputed) swapViewSets(entry.model);
    }
    s.restoreList.clear();
    if (!s.viewOnlyList.empty()) {
        // Their own view matrices again, for the camera's own view.
        pc_mtx_copy(s.camera.current.m, q3dSys.viewMatrix);
        for (Q3DModel* model : s.viewOnlyList) model->viewCalc();
    }
    s.viewOnlyList.clear();
}

} // namespace

void beginMovieRecording() {
    PcHostHeapScope host;
    InterpState& s = state();
    s.recording = true;
    s.atRecording = worldNow();
    forgetRecording(s);
}

void recordMovieModel(Q3DModel* model) {
    PcHostHeapScope host;
    InterpState& s = state();
    if (!s.recording || !model) return;
    if (s.recordedSet.insert(model).second) s.recorded.push_back(model);
}

void dropMovieRecording() {
    PcHostHeapScope host;
    InterpState& s = state();
    if (s.recording) forgetRecording(s);
}

void captureMovieTick() {
    PcHostHeapScope host;
    InterpState& s = state();
    s.recording = false;
    std::swap(s.previous, s.current);
    s.current.clear();
    s.currentOrder.clear();
    for (Q3DModel* model : s.recorded) {
        if (!canSnapshot(model)) continue;
        takeSnapshot(model, s.current[model]);
        s.currentOrder.push_back(model);
    }
    s.atCapture = worldNow();
}

void resetMovieInterpolation() {
    PcHostHeapScope host;
    InterpState& s = state();
    s.recording = false;
    forgetRecording(s);
    s.current.clear();
    s.previous.clear();
    s.currentOrder.clear();
}

bool interpolateMovieFrame(float t) {
    PcHostHeapScope host;
    InterpState& s = state();
    if (gNoInterp.on() || s.applied) return false;
    if (!(t >= 0.0f && t < 1.0f)) {
        reportMovieInterp(MovieInterpResult::NoFraction, 0, 0);
        return false;
    }
    View view;
    if (!findView(s, view)) {
        reportMovieInterp(MovieInterpResult::NoView, 0, 0);
        return false;
    }
    Matrix34f blendedView;
    if (!blendCameraView(view.camera, t, blendedView)) {
        // An immersive cutscene keeps the headset's own view and still
        // blends the models under it; a flat one shows a cut as it is.
        if (!bw_view_immersive_cutscene() || !view.camera->mViewMatrix) {
            reportMovieInterp(MovieInterpResult::Cut, 0, 0);
            return false;
        }
        blendedView = *view.camera->mViewMatrix;
    }
    applyCamera(s, view.camera, blendedView, t);
    blendModels(s, t);
    saveDrawLists(s, view.section);
    s.applied = true;
    s.frameDrawn = true;
    reportMovieInterp(MovieInterpResult::Ok, s.restoreList.size(), s.viewOnlyList.size());
    return true;
}

void restoreMovieFrame(MovieDrawLists drawLists) {
    PcHostHeapScope host;
    InterpState& s = state();
    if (!s.applied) return;
    s.applied = false;
    s.frameDrawn = false;
    Game::BaseGameSection* section = currentSection();
    if (drawLists == MovieDrawLists::Restore && section) giveDrawListsBack(s, section);
    restoreModels(s);
    giveCameraBack(s.camera);
}

void restoreMovieFrameAll() { restoreMovieFrame(MovieDrawLists::Restore); }

void finishMovieFrame() {
    restoreMovieFrame(MovieDrawLists::Keep);
    if (!Game::gameSystem || !Game::cameraMgr) return;
    if (!Game::gameSystem->isFullyPaused()) {
        Game::cameraMgr->update();
        return;
    }
    // Fully paused, the player cameras must not move with this update.
    Game::cameraMgr->controlOff(Game::CameraMgr::kBoth);
    Game::cameraMgr->update();
    Game::cameraMgr->controlOn(Game::CameraMgr::kBoth);
}

void viewCalcMovieModels() {
    PcHostHeapScope host;
    InterpState& s = state();
    // A further view can come in the frame after the cutscene's last tick,
    // whose end emptied the heap the captured actors lived on.
    if (!capturedWorldStands(s)) return;
    for (Q3DModel* model : s.currentOrder) model->viewCalc();
}

void reportMovieInterp(MovieInterpResult result, std::size_t blended, std::size_t viewOnly) {
    if (!gInterpDebug.on()) return;
    Counters& c = state().counters;
    switch (result) {
    case MovieInterpResult::Ok: ++c.ok; break;
    case MovieInterpResult::NoFraction: ++c.noFraction; break;
    case MovieInterpResult::NoView: ++c.noView; break;
    case MovieInterpResult::Cut: ++c.cut; break;
    }
    if (++c.calls % kReportEvery != 0) return;
    std::fprintf(stderr,
                 "[MOVIEINTERP] ok=%u sin_fraccion=%u sin_vista=%u corte=%u | ultimo: modelos=%zu solo_vista=%zu\n",
                 c.ok, c.noFraction, c.noView, c.cut, blended, viewOnly);
    c.ok = c.noFraction = c.noView = c.cut = 0;
}

bool movieFrameApplied() { return gOwner.state && gOwner.state->applied; }
