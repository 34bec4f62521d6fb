#include "pc_port/vr_controls/play_neighbours.h"

#include <cstdlib>

#include "pc_port/vr_controls/glove_fit.h"

namespace {

// The least each neighbour answers until its subsystem does (docs/stand-ins.md).
int32_t playNeighboursPlayMode() { return 2; }
int32_t none() { return -1; }
// Shared by contextAction and skipState, where 0 means that no skip is possible now.
int32_t zero() { return 0; }
float noTime() { return -1.0f; }
// Answers many unrelated yes-or-no entries, so changing it would change all of them at once.
bool no() { return false; }
void nothing() {}
void noUpkeep(float) {}
void defaultReach(float* reach, float* gravity) {
    if (reach) *reach = 100.0f;
    if (gravity) *gravity = 1000.0f;
}
// Clears both counts as well as answering false, so a caller that reads them anyway finds zeros.
bool noSprays(int32_t counts[2]) {
    counts[0] = counts[1] = 0;
    return false;
}
// The caller's array must have room for eight counts, all of which are cleared.
int32_t noSquad(int32_t counts[8]) {
    for (int i = 0; i < 8; ++i) counts[i] = 0;
    return -1;
}
int32_t noneHeld(int) { return -1; }
void noRelease(int, int) {}
// Takes nothing, but still zeroes the hop's time and distance, so a caller that reads them before
// checking the colour doesn't get leftovers.
int32_t noTake(int, int, const float*, const float*, float, float, int, float, float, float, float* hop, float* d) {
    if (hop) *hop = 0.0f;
    if (d) *d = 0.0f;
    return -1;
}
void noQuirks(float) {}
// The whole result is zeroed, as the header promises for a refused throw.
int32_t noThrow(int, float, float, float, const float*, const float*, float, bool, HandThrowResult* out) {
    if (out) *out = HandThrowResult{};
    return 0;
}
bool noLockOn(const float*, const float*, float*) { return false; }
const void* noStem(float, float, float, float, float, float, float*) { return nullptr; }
bool noSproutGround(const void*, float*) { return false; }
bool notPluckable(const void*) { return false; }
void noRaise(const void*, float) {}
void noCue(const void*) {}
bool noPluck(const void*, int, float, float) { return false; }
const void* noNearestSprout(float, float, float, float, const void*) { return nullptr; }
bool noSproutLeaf(const void*, float*) { return false; }
int32_t noStepUp(int, int, float, float, float, float, int, float) { return 0; }
bool noHandPose(int) { return false; }
int32_t noPunch(const float*, const float*, float, float, float, float, float*) { return 0; }
// -1 says the sweep touches nothing; a 0 would read as a touch at the very start. The touch point
// stays unwritten.
float noPunchProbe(const float*, const float*, float, float, float, bool* onStem, float*) {
    if (onStem) *onStem = false;
    return -1.0f;
}
// No microphone here: the test ranges (ZIBBET_VR_TEST_MIC) stand in for it,
// and setting them is the use decided.
int32_t micChoiceOfTestRanges() {
    // Read once, on the first call, and kept for the life of the process; setting the variable
    // later has no effect. A variable that is set but empty counts as not set.
    static const int32_t choice = [] {
        const char* v = std::getenv("ZIBBET_VR_TEST_MIC");
        return v && *v ? 1 : -1;
    }();
    return choice;
}
// Flat ground at height 0 everywhere, so a point at y = 12 stands 12 units above it.
float groundZero(float, float, float) { return 0.0f; }
void noProbe(float) {}
bool noNearHand(int, const float*, float, float, float*) { return false; }
bool noTouch(float, float, float, float) { return false; }
bool noGlove(uint32_t, int, const pcvr::Mat34&, float, const GlovePose&, GloveMesh*) { return false; }
// Serves both presenceMode and spectatorMode: the mode passes through unchanged.
int32_t sameMode(int32_t mode) { return mode; }
// Until the headset settings page filters the mode, its glove fit step runs
// here, so a fit started by its test switch goes on frame by frame.
int32_t fitModeFilter(int32_t mode) { return bw_play_glove_fit_mode_filter(mode, bw_play_neighbours().settingsOpen()); }
bool noTabletopFrame(int32_t, bool) { return false; }
// The buttons are left as they were, not cleared.
void noTabletopPad(uint16_t*) {}
// The target is the given point itself, with its height dropped.
void tabletopHere(float x, float, float z, float* outX, float* outZ) {
    *outX = x;
    *outZ = z;
}
bool noCaveLook(int32_t, bool) { return false; }
void noNote(int32_t) {}
// 0 lies below any later frame number, so in play mode bw_play_head_camera counts such frames as
// drawn with an older head.
uint64_t noPoseFrame() { return 0; }
bool noCardHand(int) { return false; }
bool noRefusal(bool) { return false; }
void noAudio(int32_t) {}
bool noPhotoHand(int, int, bool, const float*) { return false; }
bool noCamera(int) { return false; }
// Purple feels heavier and slower, white lighter and quicker.
void colourFeel(int colour, float* amplitude, float* frequency, float* duration, float* holdTime) {
    // Colours other than 3 and 4 keep 1 for all four values. Colour 3 gets amplitude 1.5 and
    // frequency 0.7, with duration 1.4 and hold time 1.45.
    float a = 1.0f, f = 1.0f, d = 1.0f, h = 1.0f;
    if (colour == 3) a = 1.5f, f = 0.7f, d = 1.4f, h = 1.45f;
    if (colour == 4) a = 0.7f, f = 1.25f, d = 0.8f, h = 0.8f;
    if (amplitude) *amplitude = a;
    if (frequency) *frequency = f;
    if (duration) *duration = d;
    if (holdTime) *holdTime = h;
}
void noCapture(const char*) {}
void noLine(pcvr::Vec3, pcvr::Vec3, uint32_t, float) {}
void noFade(bool) {}

// The initialiser fills the table as the state is built, so it has no null entries even before
// anyone sets neighbours.
struct NeighbourState {
    PlayNeighbours table = bw_play_standin_neighbours();
};
NeighbourState& playNeighboursState() {
    // Built on first use, so code that runs during static initialisation in another source file
    // can already ask for the table.
    static NeighbourState s;
    return s;
}

template <typename F>
void keep(F& entry, F given) {
    if (given) entry = given;
}

} // namespace

// A new table entry needs a line here and another in bw_play_set_neighbours. Without the first it
// stays null from the empty initialiser and a call through it crashes; without the second a given
// function is silently ignored.
PlayNeighbours bw_play_standin_neighbours() {
    PlayNeighbours t{};
    t.gameMode = playNeighboursPlayMode;
    t.activeCaptain = none;
    t.inCave = no;
    t.timeOfDay = noTime;
    t.contextAction = zero;
    t.holdUpkeep = noUpkeep;
    t.throwReach = defaultReach;
    t.sprayCounts = noSprays;
    t.squadCounts = noSquad;
    t.heldColour = noneHeld;
    t.groundY = groundZero;
    t.probeAssist = noProbe;
    t.probeNearHand = noNearHand;
    t.touchCreatures = noTouch;
    t.releaseHand = noRelease;
    t.takeOrCall = noTake;
    t.letGoQuirks = noQuirks;
    t.throwFromHand = noThrow;
    t.quickThrowLockOn = noLockOn;
    t.findStem = noStem;
    t.sproutGround = noSproutGround;
    t.sproutPluckable = notPluckable;
    t.raiseSprout = noRaise;
    t.pullCue = noCue;
    t.pluckByHand = noPluck;
    t.nearestSprout = noNearestSprout;
    t.sproutLeaf = noSproutLeaf;
    t.stepUp = noStepUp;
    t.highFivePose = noHandPose;
    t.recentWave = noHandPose;
    t.punch = noPunch;
    t.punchProbe = noPunchProbe;
    t.drawGlove = noGlove;
    t.micHeard = no;
    t.micChoice = micChoiceOfTestRanges;
    t.skipState = zero;
    t.presenceMode = sameMode;
    t.enterPlay = nothing;
    t.viewFrame = nothing;
    t.tabletopFrame = noTabletopFrame;
    t.tabletopOn = no;
    t.tabletopSwarming = no;
    t.tabletopPad = noTabletopPad;
    t.tabletopTarget = tabletopHere;
    t.caveLook = noCaveLook;
    t.napping = no;
    t.hasDozebag = no;
    t.peekActive = no;
    t.requestRecenter = nothing;
    t.showSkipNote = noNote;
    t.moving = no;
    t.lookAround = no;
    t.poseFrame = noPoseFrame;
    t.immersiveCutscene = no;
    t.modeFilter = fitModeFilter;
    t.settingsOpen = no;
    t.requestSettingsOpen = nothing;
    t.overlayTookInput = no;
    t.captainsScreenOpen = no;
    t.cardShowing = no;
    t.cardUsesHand = noCardHand;
    t.skipHold = no;
    t.spectatorMode = sameMode;
    t.refuseSwitch = noRefusal;
    t.audioFrame = noAudio;
    t.photoHandFrame = noPhotoHand;
    t.photoHoldsCamera = noCamera;
    t.photoThisFrame = no;
    t.photoCameraStep = nothing;
    t.colourFeel = colourFeel;
    t.beginWorldPass = nothing;
    t.requestCapture = noCapture;
    t.addLine = noLine;
    t.setEffectFade = noFade;
    return t;
}

// The reference stays valid for good and shows later replacements, since the table is assigned in
// place. Copy the table to keep an earlier set of entries.
const PlayNeighbours& bw_play_neighbours() { return playNeighboursState().table; }

// Entries are copied, so the caller's table may go away after the call; whatever the functions
// themselves use must live on.
void bw_play_set_neighbours(const PlayNeighbours* given) {
    PlayNeighbours& t = playNeighboursState().table;
    t = bw_play_standin_neighbours();
    if (!given) return;
    keep(t.gameMode, given->gameMode);
    keep(t.activeCaptain, given->activeCaptain);
    keep(t.inCave, given->inCave);
    keep(t.timeOfDay, given->timeOfDay);
    keep(t.contextAction, given->contextAction);
    keep(t.holdUpkeep, given->holdUpkeep);
    keep(t.throwReach, given->throwReach);
    keep(t.sprayCounts, given->sprayCounts);
    keep(t.squadCounts, given->squadCounts);
    keep(t.heldColour, given->heldColour);
    keep(t.groundY, given->groundY);
    keep(t.probeAssist, given->probeAssist);
    keep(t.probeNearHand, given->probeNearHand);
    keep(t.touchCreatures, given->touchCreatures);
    keep(t.releaseHand, given->releaseHand);
    keep(t.takeOrCall, given->takeOrCall);
    keep(t.letGoQuirks, given->letGoQuirks);
    keep(t.throwFromHand, given->throwFromHand);
    keep(t.quickThrowLockOn, given->quickThrowLockOn);
    keep(t.findStem, given->findStem);
    keep(t.sproutGround, given->sproutGround);
    keep(t.sproutPluckable, given->sproutPluckable);
    keep(t.raiseSprout, given->raiseSprout);
    keep(t.pullCue, given->pullCue);
    keep(t.pluckByHand, given->pluckByHand);
    keep(t.nearestSprout, given->nearestSprout);
    keep(t.sproutLeaf, given->sproutLeaf);
    keep(t.stepUp, given->stepUp);
    keep(t.highFivePose, given->highFivePose);
    keep(t.recentWave, given->recentWave);
    keep(t.punch, given->punch);
    keep(t.punchProbe, given->punchProbe);
    keep(t.drawGlove, given->drawGlove);
    keep(t.micHeard, given->micHeard);
    keep(t.micChoice, given->micChoice);
    keep(t.skipState, given->skipState);
    keep(t.presenceMode, given->presenceMode);
    keep(t.enterPlay, given->enterPlay);
    keep(t.viewFrame, given->viewFrame);
    keep(t.tabletopFrame, given->tabletopFrame);
    keep(t.tabletopOn, given->tabletopOn);
    keep(t.tabletopSwarming, given->tabletopSwarming);
    keep(t.tabletopPad, given->tabletopPad);
    keep(t.tabletopTarget, given->tabletopTarget);
    keep(t.caveLook, given->caveLook);
    keep(t.napping, given->napping);
    keep(t.hasDozebag, given->hasDozebag);
    keep(t.peekActive, given->peekActive);
    keep(t.requestRecenter, given->requestRecenter);
    keep(t.showSkipNote, given->showSkipNote);
    keep(t.moving, given->moving);
    keep(t.lookAround, given->lookAround);
    keep(t.poseFrame, given->poseFrame);
    keep(t.immersiveCutscene, given->immersiveCutscene);
    keep(t.modeFilter, given->modeFilter);
    keep(t.settingsOpen, given->settingsOpen);
    keep(t.requestSettingsOpen, given->requestSettingsOpen);
    keep(t.overlayTookInput, given->overlayTookInput);
    keep(t.captainsScreenOpen, given->captainsScreenOpen);
    keep(t.cardShowing, given->cardShowing);
    keep(t.cardUsesHand, given->cardUsesHand);
    keep(t.skipHold, given->skipHold);
    keep(t.spectatorMode, given->spectatorMode);
    keep(t.refuseSwitch, given->refuseSwitch);
    keep(t.audioFrame, given->audioFrame);
    keep(t.photoHandFrame, given->photoHandFrame);
    keep(t.photoHoldsCamera, given->photoHoldsCamera);
    keep(t.photoThisFrame, given->photoThisFrame);
    keep(t.photoCameraStep, given->photoCameraStep);
    keep(t.colourFeel, given->colourFeel);
    keep(t.beginWorldPass, given->beginWorldPass);
    keep(t.requestCapture, given->requestCapture);
    keep(t.addLine, given->addLine);
    keep(t.setEffectFade, given->setEffectFade);
}
