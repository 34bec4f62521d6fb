// The two players' cameras of a game section: one play camera per captain,
// each bound to its viewport, with the camera parameter sets of the one- and
// the two-captain views and the shake parameters. The manager switches
// between the captains' views, shakes the cameras by distance, lets the
// section take the pad's control of them away, and updates them once a
// frame (in the headset, while an Onion's menu freezes the game, they still
// follow the head).
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Delegate.h"
#include "Vector3.h"

class LookAtCamera;
class Stream;
class Viewport;

namespace Game {

class BaseGameSection;
class CameraParms;
class PlayCamera;
class VibrationParms;

// What the finished hand-over tells the section: the mode now shown.
struct CameraArg {
    int mode = 0;
};

class CameraMgr : public CNode {
public:
    enum Mode : int { kNone = -1, kFirst = 0, kSecond = 1, kBoth = 2 };
    static constexpr int kCameras = 2;

    // The last shake asked for and their count, whichever manager (if any)
    // took it: the callers' tests read them.
    struct Shake {
        int type = -1;
        int player = -1; // 0, 1, or 2 for both
    };

    CameraMgr();
    ~CameraMgr() override;
    CameraMgr(const CameraMgr&) = delete;
    CameraMgr& operator=(const CameraMgr&) = delete;

    // The parameter sets with their defaults, then the file of the cave or
    // the surface by the game system's in-cave flag; a missing file stops.
    void init();
    // Reads the one-captain, the both-captain and the shake sets in that
    // order; false when the text ends early (what came before stays).
    bool read(Stream& stream);
    // Viewport 0 or 1 and the camera it shows; either missing stops.
    void setViewport(Viewport* viewport, int index);
    void setMode(int mode);
    // The section's start: its cameras in that mode.
    void startCameras(int mode) { setMode(mode); }
    // The view moves to mode's captain (or both); `callback` hears of it
    // once both cameras have settled.
    void changePlayerMode(int mode, IDelegate1<CameraArg*>* callback);
    bool changing();
    // A shake of `type` for the selected cameras: scaled by the distance of
    // `position` from each camera's target within "Vib Max Distance"; a
    // camera already shaking with a higher type keeps its shake.
    void vibrateAt(int type, const Vector3f& position, int selector);
    void vibrate(int type, int selector);
    void controlOff(int selector);
    void controlOn(int selector);
    void setCameraAngle(float angle, int selector);
    // The selected cameras take parameter set 0 or the fixed set 1 for a
    // while (a captain's close work); restoreParms gives them back the goals
    // of their current zoom.
    void setParmSet(int selector, int set);
    void restoreParms(int selector);
    // The stage's first view: both cameras face the map's rotation plus the
    // game's camera angle (degrees), normalised, and take the pads again.
    void setStartAngle(float mapRotation, float cameraAngleDegrees);
    // Both cameras as a day starts: behind their captains, settled at once.
    void resetCameras();
    // Both cameras' near and far planes fixed (on) or their own again (off).
    void setFixNearFar(bool on, float nearZ, float farZ);
    // The encyclopedia's own camera takes every shake; only in its mode.
    void setZukanCamera(LookAtCamera* camera);
    // Once a frame.
    void update();

    // The game's requests, for the current manager (nothing without one).
    static void startVibration(int type, int selector);
    static void startVibration(int type, const Vector3f& position, int selector);
    // A hand-over is under way.
    static bool isCameraChanging();
    static bool isWorldRunning();
    // No shake kept; the logs' "once" marks cleared. Tests only.
    static void resetForTest();

    int mMode = kNone;
    int mShakePriority[kCameras] = {};
    Viewport* mViewports[kCameras] = {};
    PlayCamera* mCameraObjList[kCameras] = {};
    CameraParms* mSingleParms = nullptr;
    CameraParms* mBothParms = nullptr;
    VibrationParms* mVibrationParms = nullptr;
    IDelegate1<CameraArg*>* mChangeCallback = nullptr;
    LookAtCamera* mZukanCamera = nullptr;

    inline static bool sChanging = false; // a test's hand-over
    inline static Shake sLast{-1, -1};
    inline static int sCount = 0;

private:
    // The selector's [first, end) cameras; false for a selector other than
    // 0, 1 or 2.
    static bool selected(int selector, int& first, int& end);
    // Records `type` on camera i unless a higher shake still runs there.
    bool takesShake(int type, int index);
    void shake(int index, int type, float strength);
    bool shown(int index);
    // f(i) for each camera the selector names that exists.
    template <typename F>
    void forSelected(int selector, F&& f);
    void startChange(PlayCamera* camera, CameraParms* parms);
    void updateFrozen();
    // False (with its log line) when a camera the step needs is missing.
    bool present(int index, const char* reason);
    void updateCamera(int index);
    void follow(int from, int to);
    bool anyChanging();
    void finishChange();
};

// The running section's camera manager; null outside game sections.
extern CameraMgr* cameraMgr;

} // namespace Game
