// The frame loop's services table and its stand-ins, apart from the loop:
// the system's steps that ask the table (the frame timing, the boot and the
// game flow) then need none of the sections.
#include "FrameLoopServices.h"

#include "Wipe.h"
#include "hooks/vr.h"
#include "hooks/vr_controls.h"
#include "hooks/sound.h"
#include "hooks/vr_view.h"
#include "pc_port/present/efb_copy.h"

namespace {

// The loop's own answers where no section installs its own: whether VR runs,
// the repeated frames, the headset-off hold, the immersive cutscene and its
// fade are the VR runtime's, the VR pacing's and the VR view's; the frame
// copies are the translator's, so the boot, the title and the menus repeat
// their last frame in the headset instead of drawing it again without an
// update; no movie player, no interpolation, and no automation (a run
// without a test boot). The sound layer answers for itself: at a section's
// end its current scene fades out while the sound system runs.
bool answerNo() { return false; }
bool answerNoFor(float) { return false; }
bool vrPacingRepeats(float deltaTime) { return bw_play_skip_update(deltaTime); }
int noMoviePlayer() { return -1; }
void doNothing() {}

constexpr FrameLoopServices kStandIns = {
    .vrOn = bw_vr_active,
    .movieState = noMoviePlayer,
    .sectionAllowsMovieInterpolation = answerNo,
    .vrRepeatsFrame = vrPacingRepeats,
    .headsetOffHold = bw_view_headset_off_hold,
    .interpolate = answerNoFor,
    .interpolationHeldDraw = doNothing,
    .interpolationTickDraw = doNothing,
    .recordBegin = doNothing,
    .recordEnd = doNothing,
    .plainFrame = doNothing,
    .heldFrame = doNothing,
    .keepFrame = pc_gx_keep_frame,
    .showKeptFrame = pc_gx_show_kept_frame,
    .immersiveCutscene = bw_view_immersive_cutscene,
    .raiseVrFade = wipe_raise_vr_fade,
    .soundReady = zs_sound_system_exists,
    .fadeOutSoundScene = zs_fade_out_current_scene,
    .movieBusy = answerNo,
    .playStateDrivers = doNothing,
};

int noTestBootArea() { return -1; }
int noTestBootKind() { return -1; }
std::uint32_t noCave() { return 0; }
int noFloor() { return 0; }
int noSquad() { return 0; }

constexpr AutomationCalls kNoAutomation = {
    .testBootArea = noTestBootArea,
    .testBootKind = noTestBootKind,
    .testBootCaveId = noCave,
    .testBootFloor = noFloor,
    .testBootForbidsSaving = answerNo,
    .testBootTakeStart = answerNo,
    .testBootApplyPresets = doNothing,
    .testBootFillCaveSquad = doNothing,
    .testBootMakeRoomForSquad = noSquad,
    .timingProbeFrame = doNothing,
};

struct ServicesState {
    const FrameLoopServices* current = &kStandIns;
    const AutomationCalls* automation = &kNoAutomation;
};
constinit ServicesState gServices;

} // namespace

const FrameLoopServices& sectionFrameLoopStandIns() { return kStandIns; }
void sectionSetFrameLoopServices(const FrameLoopServices* services) {
    gServices.current = services ? services : &kStandIns;
}
const FrameLoopServices& sectionFrameLoopServices() { return *gServices.current; }

const AutomationCalls& automationCallStandIns() { return kNoAutomation; }
void setAutomationCalls(const AutomationCalls* calls) { gServices.automation = calls ? calls : &kNoAutomation; }
const AutomationCalls& automationCalls() { return *gServices.automation; }
