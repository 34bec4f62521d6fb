// Co-op play's side of the section: either pad may serve the pause menu,
// the view splits by itself once both captains live, and the two cameras
// merge into one shared view while the captains stand close.
#include <cmath>

#include "Camera.h"
#include "Controller.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/CameraMgr.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Viewport.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "System.h"
#include "hooks/modes.h"

namespace Game {

namespace {

constexpr uint32_t kBaseGameSectionCoopStartButton = 0x1000;
// The blend heads for one shared view below 0.4 of the cameras' mean
// distance and back to two views above 0.6; between, it keeps its way.
constexpr float kMergeBelow = 0.4f;
constexpr float kSplitAbove = 0.6f;
constexpr float kBlendSeconds = 0.45f;

Navi* livingCaptain(int index) {
    if (!naviMgr || !naviMgr->objects || index >= naviMgr->capacity || naviMgr->freeFlags[index]) return nullptr;
    Navi* navi = &naviMgr->objects[index];
    return navi->isAlive() ? navi : nullptr;
}

bool noCutsceneLoaded() { return moviePlayer && !moviePlayer->isPlaying(); }

// The captains' focus is moved only when they stand this far apart along
// the shared view's axis.
constexpr float kFocusMargin = 12.0f;
constexpr float kApartWeight = 0.7f;

// The player view 0 showed at the last merge, so a change re-lays the
// split once.
struct CoopViewMemory {
    int viewPlayer = -1;
};
CoopViewMemory g_coopView;

Navi* poolCaptain(int index) {
    if (!naviMgr || !naviMgr->objects || index >= naviMgr->capacity || naviMgr->freeFlags[index]) return nullptr;
    return &naviMgr->objects[index];
}

float safeLength(const Vector3f& v) {
    const float square = v.dot(v);
    return square > 0.0f ? std::sqrt(square) : 0.0f;
}

// One camera's eye, target and the way back from the target to the eye.
struct CameraPlace {
    Vector3f eye, target, offset, direction;
    float distance;

    explicit CameraPlace(Camera& camera) : eye(camera.getPosition()), target(camera.getLookAtTarget()) {
        offset = eye - target;
        distance = safeLength(offset);
        direction = distance > 0.001f ? offset * (1.0f / distance) : offset;
    }
};

void lookAt(Camera& camera, const Vector3f& eye, const Vector3f& target) {
    const pc_vec3 e{eye.x, eye.y, eye.z};
    const pc_vec3 t{target.x, target.y, target.z};
    const pc_vec3 up{0.0f, 1.0f, 0.0f};
    pc_mtx_look_at(camera.getViewMatrix(false)->m, &e, &up, &t);
    camera.updatePlanes();
}

// The side the shared view's focus leans to: -1 player 0, 1 player 1, 0
// neither.
int focusLean(const Vector3f& p0, const Vector3f& p1, const Vector3f& eye, const Vector3f& direction) {
    const Vector3f facing = direction * -1.0f;
    Vector3f side = facing.cross(Vector3f(0.0f, 1.0f, 0.0f));
    side.normalise();
    const bool shared = rules_coop_shared_screen();
    const Vector3f axis = shared ? side : side.cross(facing);
    const float s0 = (p0 - eye).dot(axis);
    const float s1 = (p1 - eye).dot(axis);
    const float q = shared ? s0 - s1 : s1 - s0;
    return q < -kFocusMargin ? -1 : q > kFocusMargin ? 1 : 0;
}

} // namespace

float coopBlendStep(float blend, float apart, float meanDistance, float frameTime) {
    float goal = blend > 0.5f ? 1.0f : 0.0f;
    if (apart > kSplitAbove * meanDistance) goal = 1.0f;
    if (apart < kMergeBelow * meanDistance) goal = 0.0f;
    const float step = frameTime / kBlendSeconds;
    const float next = goal > blend ? blend + step : blend - step;
    return goal > blend ? (next < goal ? next : goal) : (next > goal ? next : goal);
}

// The acting player is the co-op rules' own: the pause menu's pages ask it
// whose map and squad to show.
bool BaseGameSection::updateActingPlayer() {
    if (mControllers[0] && (mControllers[0]->getTrigger() & kBaseGameSectionCoopStartButton)) {
        rules_coop_set_acting_player(0);
        return true;
    }
    if (rules_coop_two_captains() && mControllers[1] &&
        (mControllers[1]->getTrigger() & kBaseGameSectionCoopStartButton)) {
        rules_coop_set_acting_player(1);
        return true;
    }
    return false;
}

Controller* BaseGameSection::getActingController() {
    return rules_coop_two_captains() && rules_coop_acting_player() == 1 ? mControllers[1] : mControllers[0];
}

void BaseGameSection::checkCoopSplit() {
    if (!rules_coop_two_captains() || !naviMgr || !noCutsceneLoaded()) return;
    // In co-op no captain with a pad trails the other.
    for (int index = 0; index < 2; index++) {
        Navi* navi = livingCaptain(index);
        if (navi && navi->mController && navi->getStateID() == Navi::kStateFollow)
            navi->transit(Navi::kStateWalk, nullptr);
    }
    if (rules_coop_cutscene() || mPlayerMode == kSplitView || (moviePlayer->mFlags & MoviePlayer::kCutscene)) return;
    if (!livingCaptain(0) || !livingCaptain(1)) return;
    setPlayerMode(kSplitView);
    setCamController();
}

// The blend and the focus are the co-op rules' own: the viewports lay the
// split out by the blend, and each view shows the player the focus names.
void BaseGameSection::updateCoopMergedCamera() {
    if (!rules_coop_merged_camera())
        rules_coop_set_merge_blend(1.0f);
    else
        mergeCoopCameras();
    const int viewPlayer = rules_coop_view_player(0);
    if (viewPlayer == g_coopView.viewPlayer) return;
    g_coopView.viewPlayer = viewPlayer;
    if (mPlayerMode == kSplitView && mSplitSpeed == 0.0f && mSplitter) mSplitter->split(shownSplitRatio());
}

// Both cameras slide towards one shared eye and target while the captains
// stand close; at a blend of 0 they show the same picture.
void BaseGameSection::mergeCoopCameras() {
    if (!cameraMgr || !naviMgr) {
        rules_coop_set_merge_blend(1.0f);
        return;
    }
    PlayCamera* cameras[2] = {cameraMgr->mCameraObjList[0], cameraMgr->mCameraObjList[1]};
    Navi* first = poolCaptain(0);
    if (!cameras[0] || !cameras[1] || !first) return;
    Camera* views[2] = {game_play_camera_view(cameras[0]), game_play_camera_view(cameras[1])};
    if (views[0]->getCutsceneCamera() || views[1]->getCutsceneCamera()) return;
    const CameraPlace c0(*views[0]);
    const CameraPlace c1(*views[1]);
    const Vector3f p0 = first->getPosition();
    Navi* second = poolCaptain(1);
    const Vector3f p1 = second ? second->getPosition() : p0;
    const float apart = safeLength(p0 - p1);
    const float meanDistance = (c0.distance + c1.distance) * 0.5f;
    const Vector3f meanTarget = (c0.target + c1.target) * 0.5f;
    const Vector3f sharedEye = meanTarget + c0.direction * (meanDistance + kApartWeight * apart);
    const float blend = coopBlendStep(rules_coop_merge_blend(), apart, meanDistance, sys ? sys->deltaTime : 0.0f);
    rules_coop_set_merge_blend(blend);
    if (blend <= 0.0f) {
        const int lean = focusLean(p0, p1, sharedEye, c0.direction);
        if (lean != 0) rules_coop_set_merge_focus(lean < 0 ? 0 : 1);
    }
    if (blend >= 1.0f) return;
    const CameraPlace* places[2] = {&c0, &c1};
    for (int i = 0; i < 2; i++) {
        const Vector3f eye = sharedEye + (places[i]->eye - sharedEye) * blend;
        const Vector3f target = meanTarget + (places[i]->target - meanTarget) * blend;
        lookAt(*views[i], eye, target);
    }
}

void BaseGameSection::resetCoopViewForTest() { g_coopView = CoopViewMemory{}; }

} // namespace Game
