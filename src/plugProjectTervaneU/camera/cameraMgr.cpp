// The camera manager: the captains' play cameras, their parameter sets,
// shakes by distance and the hand-over between the captains' views.
#include "Game/CameraMgr.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Camera.h"
#include "Game/CameraParms.h"
#include "Game/GameSystem.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "SysShape/hooks/vr_controls.h"
#include "Viewport.h"
#include "sysMath.h"

namespace Game {

// Holds one play camera and viewport for each of two captains and decides every frame which of
// them to update. init must come first, since it empties both slots and reads the parameter sets;
// setViewport then fills the slots, and setMode stops the game if either is still empty.
// changePlayerMode starts an eased change, which update carries on until finishChange reports its
// end through the callback. The static requests at the end reach whichever manager the global
// pointer names, and are still counted when there is none.
CameraMgr* cameraMgr = nullptr;

namespace {

constexpr const char* kCameraMgrSource = "plugProjectTervaneU/cameraMgr";
constexpr float kListenerAngle = kPi * 0.25f;

// The logs written once, or not twice in a row.
struct CameraLogs {
    bool beforeViewports = false;
    bool frozenHead = false;
    int lastOutOfRange = -1;
    const char* lastSkipped = nullptr;
};
// Shared by the whole process and not by one manager, so a new stage's manager does not repeat the
// lines already written.
CameraLogs g_logs;

// BRIMWATER_TEST_FROZEN_HEAD beginning with "0" keeps the frozen game's
// cameras still in the headset; read once.
bool frozenHeadFollows() {
    static const bool follows = [] {
        const char* value = std::getenv("BRIMWATER_TEST_FROZEN_HEAD");
        return !(value && value[0] == '0');
    }();
    return follows;
}

// A missing game system counts as frozen, so update then leaves the normal camera path alone.
bool worldFrozen() { return !gameSystem || gameSystem->mIsFrozen; }

// Gives -1 when there is no manager or no active captain; callers must test for it before using
// the result as an index.
int activeCaptainIndex() {
    Navi* active = naviMgr ? naviMgr->getActiveNavi() : nullptr;
    return active ? int(active->mIndex) : -1;
}

LookAtCamera* viewOf(PlayCamera* camera) { return camera ? game_play_camera_view(camera) : nullptr; }

float distance(const Vector3f& a, const Vector3f& b) {
    const Vector3f d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

} // namespace

CameraMgr::CameraMgr() { name = "CameraMgr"; }

// Only the three parameter sets belong to the manager; cameras and viewports are left to their
// owners. The global pointer is cleared only if it still names this object, so deleting an older
// manager does not drop its successor.
CameraMgr::~CameraMgr() {
    delete mSingleParms;
    delete mBothParms;
    delete mVibrationParms;
    if (cameraMgr == this) cameraMgr = nullptr;
}

void CameraMgr::init() {
    mMode = kNone;
    for (int i = 0; i < kCameras; ++i) {
        mViewports[i] = nullptr;
        mCameraObjList[i] = nullptr;
        mShakePriority[i] = 0;
    }
    mSingleParms = new CameraParms();
    mBothParms = new CameraParms();
    mVibrationParms = new VibrationParms();
    mChangeCallback = nullptr;
    mZukanCamera = nullptr;
    // The cave has a parameter file of its own, so the game system must already know where play
    // takes place when init runs.
    const char* path = gameSystemInCave() ? CameraParms::kCavePath : CameraParms::kGroundPath;
    uint32_t size = 0;
    void* file = QKRDvdRipper::loadToMainRAM(path, nullptr, 0, 0, nullptr, 2, 0, nullptr, &size);
    if (!file) QUTException::panic(kCameraMgrSource, __LINE__, "camera parameter none\n");
    RamStream stream(file, int(size));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    // A file that ends early is reported and play goes on, whereas a missing one stops the game
    // above.
    if (!read(stream)) std::printf("[CameraMgr] \"%s\" ends early: the rest keeps its values\n", path);
    // The stream reads straight from this buffer, so it is freed only after the last read.
    QKRHeap::free(file, nullptr);
}

// The order is that of the file. The first set that fails ends the reading, so the sets after it
// are not touched.
bool CameraMgr::read(Stream& stream) {
    return mSingleParms->readChecked(stream) && mBothParms->readChecked(stream) && mVibrationParms->readChecked(stream);
}

// Both the viewport and the play camera behind its view must exist, and nothing is stored until
// both are known.
void CameraMgr::setViewport(Viewport* viewport, int index) {
    if (index < 0 || index >= kCameras || !viewport || !viewport->camera)
        QUTException::panic(kCameraMgrSource, __LINE__, "Z2Assert");
    PlayCamera* camera = game_play_camera_of(viewport->camera);
    if (!camera) QUTException::panic(kCameraMgrSource, __LINE__, "Z2Assert");
    mViewports[index] = viewport;
    mCameraObjList[index] = camera;
}

// Switches at once, without easing. A callback still waiting from changePlayerMode is dropped
// without being called, and both cameras forget the rank of their last shake.
void CameraMgr::setMode(int mode) {
    if (!mSingleParms || !mBothParms || !mVibrationParms) QUTException::panic(kCameraMgrSource, __LINE__, "Z2Assert");
    mMode = mode;
    mChangeCallback = nullptr;
    for (int i = 0; i < kCameras; ++i) {
        mShakePriority[i] = 0;
        if (!mCameraObjList[i]) QUTException::panic(kCameraMgrSource, __LINE__, "camera is none\n");
        game_play_camera_set_parms(mCameraObjList[i], mode != kFirst ? mBothParms : mSingleParms, mVibrationParms);
    }
}

// A camera starts easing to its new setting with that parameter set.
void CameraMgr::startChange(PlayCamera* camera, CameraParms* parms) {
    if (!camera) return;
    game_play_camera_set_parms(camera, parms, mVibrationParms);
    game_play_camera_start_change(camera);
}

// The camera taking over starts from the place of the one shown until now;
// from the split view there is no one place to start from.
void CameraMgr::changePlayerMode(int mode, IDelegate1<CameraArg*>* callback) {
    if (mode == kFirst || mode == kSecond) {
        PlayCamera* taking = mCameraObjList[mode];
        PlayCamera* shown = mCameraObjList[1 - mode];
        // Modes kFirst and kSecond double as slot numbers, so 1 - mode is the other captain's
        // slot. The place is copied before startChange, so that the easing sets out from it.
        if (mMode == 1 - mode && taking && shown) game_play_camera_copy_place(shown, taking);
        startChange(taking, mSingleParms);
    } else if (mode == kBoth) {
        for (PlayCamera* camera : mCameraObjList) startChange(camera, mBothParms);
    }
    mMode = mode;
    // Replaces a callback that is still waiting, which then never runs. With null the change ends
    // without a report.
    mChangeCallback = callback;
}

bool CameraMgr::anyChanging() {
    for (PlayCamera* camera : mCameraObjList)
        if (camera && game_play_camera_changing(camera)) return true;
    return false;
}

// A waiting callback counts as a change even when both cameras have come to rest, so the answer
// stays true until finishChange has taken it.
bool CameraMgr::changing() { return mChangeCallback || anyChanging(); }

// Turns a selector into a half-open range of slots: 1 gives first 1 and end 2, kBoth gives 0 and
// kCameras. When it returns false, both outputs are left as they were.
bool CameraMgr::selected(int selector, int& first, int& end) {
    if (selector < 0 || selector > kBoth) return false;
    first = selector == kBoth ? 0 : selector;
    end = selector == kBoth ? kCameras : selector + 1;
    return true;
}

bool CameraMgr::takesShake(int type, int index) {
    PlayCamera* camera = mCameraObjList[index];
    // The type doubles as a rank, but only while the camera still shakes: during a shake of type
    // 5, a 3 is refused and another 5 takes over. Once the camera is still, any type is accepted.
    if (game_play_camera_shaking(camera) && type < mShakePriority[index]) return false;
    mShakePriority[index] = type;
    return true;
}

void CameraMgr::shake(int index, int type, float strength) {
    game_play_camera_shake(mCameraObjList[index], type, strength);
}

// Empty slots and selectors out of range are passed over silently, so the functions handed in may
// use their camera without a check.
template <typename F>
void CameraMgr::forSelected(int selector, F&& f) {
    int first = 0;
    int end = 0;
    if (!selected(selector, first, end)) return;
    for (int i = first; i < end; ++i)
        if (mCameraObjList[i]) f(i);
}

// Only a camera whose viewport shows takes a shake.
bool CameraMgr::shown(int index) { return mViewports[index] && mViewports[index]->isVisible(); }

void CameraMgr::vibrateAt(int type, const Vector3f& position, int selector) {
    // While an encyclopedia camera is set it takes every shake at full request, and the position
    // and selector play no part.
    if (mZukanCamera) {
        mZukanCamera->startVibration(type);
        return;
    }
    // Without parameters the range is 0. No distance is below that, so nothing shakes and the
    // division below is never reached.
    const float range = mVibrationParms ? mVibrationParms->maxDistance.value : 0.0f;
    forSelected(selector, [&](int i) {
        if (!shown(i) || !takesShake(type, i)) return;
        // Measured to the point the camera looks at, not to the camera itself. With a range of
        // 1000, a shake 250 away has strength 0.75, and one at 1000 or beyond has no effect.
        const float d = distance(position, viewOf(mCameraObjList[i])->mTarget);
        if (d < range) shake(i, type, (range - d) / range);
    });
}

void CameraMgr::vibrate(int type, int selector) {
    if (mZukanCamera) {
        mZukanCamera->startVibration(type);
        return;
    }
    forSelected(selector, [&](int i) {
        if (shown(i) && takesShake(type, i)) shake(i, type, 1.0f);
    });
}

void CameraMgr::controlOff(int selector) {
    forSelected(selector, [this](int i) { game_play_camera_set_control(mCameraObjList[i], false); });
}

void CameraMgr::controlOn(int selector) {
    forSelected(selector, [this](int i) { game_play_camera_set_control(mCameraObjList[i], true); });
}

void CameraMgr::setCameraAngle(float angle, int selector) {
    forSelected(selector, [this, angle](int i) { game_play_camera_set_angle(mCameraObjList[i], angle); });
}

void CameraMgr::setParmSet(int selector, int set) {
    forSelected(selector, [this, set](int i) { game_play_camera_set_parm_set(mCameraObjList[i], set); });
}

void CameraMgr::restoreParms(int selector) {
    forSelected(selector, [this](int i) { game_play_camera_restore_parms(mCameraObjList[i]); });
}

// The map's rotation is in radians and the camera's angle in degrees. A rotation of 0 with 90
// degrees gives half of pi, and the sum is brought back into the normal range before it is set.
void CameraMgr::setStartAngle(float mapRotation, float cameraAngleDegrees) {
    setCameraAngle(normalizeAngle(mapRotation + cameraAngleDegrees * kPi / 180.0f), kBoth);
    controlOn(kBoth);
}

void CameraMgr::resetCameras() {
    for (PlayCamera* camera : mCameraObjList)
        if (camera) game_play_camera_reset(camera);
}

void CameraMgr::setFixNearFar(bool on, float nearZ, float farZ) {
    for (PlayCamera* camera : mCameraObjList)
        if (camera) viewOf(camera)->setProjectionOverride(on, nearZ, farZ);
}

// The mode is checked for null as well, so the camera must be taken away again before the
// encyclopedia mode ends.
void CameraMgr::setZukanCamera(LookAtCamera* camera) {
    if (gameSystemMode() != GAME_MODE_ENCYCLOPEDIA) QUTException::panic(kCameraMgrSource, __LINE__, "not zukan mode\n");
    mZukanCamera = camera;
}

// ---- the frame ----

bool CameraMgr::present(int index, const char* reason) {
    if (mCameraObjList[index]) return true;
    // Compares the addresses of the reason texts, not their letters, so callers pass literals. The
    // same reason in a row is written once.
    if (g_logs.lastSkipped != reason) {
        std::printf("[CameraMgr] %s: list=%p idx=%d ptr=%p - skipped\n", reason, static_cast<void*>(mCameraObjList),
                    index, static_cast<void*>(mCameraObjList[index]));
        g_logs.lastSkipped = reason;
    }
    return false;
}

void CameraMgr::updateCamera(int index) { viewOf(mCameraObjList[index])->update(); }

// The camera not shown takes the shown one's view and place, so a later
// hand-over starts from the picture on screen.
void CameraMgr::follow(int from, int to) {
    // The copied place serves the play camera's own later movement, the matrix serves this frame's
    // picture. The planes come last because they must fit the new matrix.
    game_play_camera_copy_place(mCameraObjList[from], mCameraObjList[to]);
    LookAtCamera* source = viewOf(mCameraObjList[from]);
    LookAtCamera* target = viewOf(mCameraObjList[to]);
    *target->getViewMatrix(false) = *source->getViewMatrix(false);
    target->updatePlanes();
}

// The frozen game's cameras follow the head in the headset: the player may
// still look around the Onion's menu.
void CameraMgr::updateFrozen() {
    // Outside the headset a frozen game leaves both cameras exactly as they are.
    if (!frozenHeadFollows() || !bw_play_in_play() || !mCameraObjList[0] || !mCameraObjList[1]) return;
    if (!g_logs.frozenHead) {
        std::printf("[VR] frozen game (the Onion's menu): the camera still follows your head\n");
        g_logs.frozenHead = true;
    }
    const int active = activeCaptainIndex();
    // Without an active captain there is no one camera to pick.
    const bool both = mMode == kBoth || active > 1 || active < 0;
    for (int i = 0; i < kCameras; ++i) {
        // An index above 1 has already been turned into the case of both cameras, so below this
        // loop the active index is 0 or 1 and 1 - active is a valid slot.
        if (!both && i != active) continue;
        LookAtCamera* view = viewOf(mCameraObjList[i]);
        view->doUpdate();
        view->updateMatrix();
        view->updatePlanes();
        view->updateListener(kListenerAngle);
    }
    if (both) return;
    LookAtCamera* shown = viewOf(mCameraObjList[active]);
    // Only the view is copied here, not the place as in follow, so the hidden camera goes on from
    // its old place when the game runs again.
    LookAtCamera* other = viewOf(mCameraObjList[1 - active]);
    *other->getViewMatrix(false) = *shown->getViewMatrix(false);
    other->updatePlanes();
}

void CameraMgr::finishChange() {
    if (!mChangeCallback || anyChanging()) return;
    CameraArg arg;
    arg.mode = mMode;
    IDelegate1<CameraArg*>* callback = mChangeCallback;
    // Cleared before the call, so the callback may start another change and set its own callback
    // without losing it. The argument lives on this stack frame and is valid only during the call.
    mChangeCallback = nullptr;
    callback->invoke(&arg);
}

void CameraMgr::update() {
    // A frozen world returns before finishChange, so a waiting callback is held back until the
    // game runs again.
    if (worldFrozen()) {
        updateFrozen();
        return;
    }
    if (!mCameraObjList[0] || !mCameraObjList[1]) {
        if (!g_logs.beforeViewports) {
            std::printf("[CameraMgr] update() before initViewports(): list=%p kestor=%p wemmet=%p - skipping\n",
                        static_cast<void*>(mCameraObjList), static_cast<void*>(mCameraObjList[0]),
                        static_cast<void*>(mCameraObjList[1]));
            g_logs.beforeViewports = true;
        }
        return;
    }
    const int active = activeCaptainIndex();
    if (mMode == kBoth) {
        for (int i = 0; i < kCameras; ++i)
            if (present(i, "both-mode")) updateCamera(i);
    } else if (active < 0) {
        for (int i = 0; i < kCameras; ++i)
            if (present(i, "no-navi")) updateCamera(i);
    } else if (active >= kCameras) {
        if (g_logs.lastOutOfRange != active) {
            std::printf("[CameraMgr] active navi has mNaviIndex=%d, outside mCameraObjList[2] - using both cameras\n",
                        active);
            g_logs.lastOutOfRange = active;
        }
        // This branch also leaves before finishChange, so a waiting callback stays waiting for as
        // long as the index is out of range.
        for (int i = 0; i < kCameras; ++i)
            if (present(i, "oob-fallback")) updateCamera(i);
        return;
    } else if (present(active, "active-navi")) {
        // In the single view the active captain decides which camera moves, not mMode.
        updateCamera(active);
        if (mCameraObjList[1 - active]) follow(active, 1 - active);
    }
    // Comes after the cameras' updates, so a change that ends in this frame is reported in this
    // frame.
    finishChange();
}

// ---- the game's requests ----

void CameraMgr::startVibration(int type, int selector) {
    // Noted before the manager is looked for, so the last request and the count are right even
    // when no camera exists to shake.
    sLast = Shake{type, selector};
    ++sCount;
    if (cameraMgr) cameraMgr->vibrate(type, selector);
}

void CameraMgr::startVibration(int type, const Vector3f& position, int selector) {
    sLast = Shake{type, selector};
    ++sCount;
    if (cameraMgr) cameraMgr->vibrateAt(type, position, selector);
}

bool CameraMgr::isCameraChanging() { return sChanging || (cameraMgr && cameraMgr->changing()); }

bool CameraMgr::isWorldRunning() { return !worldFrozen(); }

// Lets the one-time log lines appear again, but not the headset switch: its environment variable
// is read once per process.
void CameraMgr::resetForTest() {
    sLast = Shake();
    sCount = 0;
    sChanging = false;
    g_logs = CameraLogs{};
}

} // namespace Game
