// What a section's frame loop asks of the subsystems around it: the VR
// runtime and its pacing, the movie player, the cutscene interpolation, the
// game section, the frame copies, the sound system and the developer
// automation. Where no section installs its own the loop runs on
// sectionFrameLoopStandIns(): the VR runtime's and the VR view's answers (VR
// on, the headset-off hold, the immersive cutscene and its fade), the
// translator's frame copies and the sound system's own answers; no movie
// player, nothing to interpolate, no automation; tests script their own. An
// installer copies the services current before it and changes only its own
// entries, so what an earlier one put in stays.
#pragma once

#include <cstdint>

struct FrameLoopServices {
    bool (*vrOn)();
    // The movie player's state (5 playing), or -1 when no movie player exists.
    int (*movieState)();
    // Whether the running game section lets movie frames be interpolated.
    bool (*sectionAllowsMovieInterpolation)();
    // VR pacing: whether this display frame repeats the last one for the
    // given game frame time.
    bool (*vrRepeatsFrame)(float deltaTime);
    // The hold while the headset is off.
    bool (*headsetOffHold)();
    // Cutscene interpolation: prepares an in-between scene for the fraction
    // of the way to the next tick; false when it has none.
    bool (*interpolate)(float tickFraction);
    void (*interpolationHeldDraw)();
    void (*interpolationTickDraw)();
    // Around a recorded update, and before an update that is not recorded.
    void (*recordBegin)();
    void (*recordEnd)();
    void (*plainFrame)();
    // The game section's hook for a held frame that was drawn plainly.
    void (*heldFrame)();
    // Takes a copy of the frame just drawn (false when none could be made),
    // and shows the copy again.
    bool (*keepFrame)();
    bool (*showKeptFrame)();
    // An immersive VR cutscene, and its fade (raised to hide the picture).
    bool (*immersiveCutscene)();
    void (*raiseVrFade)(float level);
    bool (*soundReady)();
    // Tells the sound system's current scene to fade out; false when there
    // is no scene.
    bool (*fadeOutSoundScene)(std::uint16_t frames);
    // The host movie player's busy byte.
    bool (*movieBusy)();
    // The developer automation's steps at the end of a story play state's
    // update, once the state is still current: the test boot's, then the
    // story test's.
    void (*playStateDrivers)();
};

const FrameLoopServices& sectionFrameLoopStandIns();
// The services the loop uses from now on; null goes back to the stand-ins.
void sectionSetFrameLoopServices(const FrameLoopServices* services);
// The services the loop uses now.
const FrameLoopServices& sectionFrameLoopServices();

// What the game asks of the developer automation beside the frame loop: the
// test boot chosen at start-up and the timing probe's frame. The automation
// installs its own while the program starts; until then (and in a build
// without it) the stand-ins answer as a run without a test boot.
struct AutomationCalls {
    // The test boot's area (-1 without a test boot), its kind (0 an area,
    // 1 the area select, 2 a cave; -1 none), and for a cave boot the cave's
    // id as a tag (first character in the top byte) and its 0-based floor
    // (0 otherwise).
    int (*testBootArea)();
    int (*testBootKind)();
    std::uint32_t (*testBootCaveId)();
    int (*testBootFloor)();
    // True while a test boot runs and saving is not allowed.
    bool (*testBootForbidsSaving)();
    // True exactly once, at the first ask while a test boot is selected.
    bool (*testBootTakeStart)();
    // The file select's steps when a test boot starts a new game: the
    // save-data presets (after the new game was prepared, before the stage is
    // chosen), and for a cave boot the cave squad (after the cave and floor
    // were set).
    void (*testBootApplyPresets)();
    void (*testBootFillCaveSquad)();
    // Asked by the captain's update once the test boot's play settled: the
    // number of Zibbis to birth beside him (non-zero once at most).
    int (*testBootMakeRoomForSquad)();
    // The timing probe's frame: first of all in the frame timing step, so it
    // accounts the frame that just ended.
    void (*timingProbeFrame)();
};

const AutomationCalls& automationCallStandIns();
// The calls the game uses from now on; null goes back to the stand-ins.
void setAutomationCalls(const AutomationCalls* calls);
const AutomationCalls& automationCalls();
