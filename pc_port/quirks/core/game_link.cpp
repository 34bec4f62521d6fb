// The quirks' links to the game and the headset: the VR frame and world
// mapping, the settings, the F1 menu's open flag, the comfort fade, the
// Zibbi manager's player status, nearby list, holds, looks, voices, walk-ups
// and warp to the ship, and the stage's stamp, treasure count, sun and hour. Tests link a fake of bw_quirks_game_default instead
// of this file.
#include <chrono>
#include <cstring>

#include "Game/GameSystem.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "pc_port/photo/hand_camera.h"
#include "SysShape/hooks/vr_controls.h"
#include "pc_port/quirks/core/quirk_state.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_input.h"
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_cards/comfort.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "pc_port/vr_controls/play_neighbours.h"

using pcvr::VrMode;

namespace {

bool vrActive() { return bw_vr_active(); }

// The section's play runs too (not the boot, a load or a pause).
bool inPlay() {
    // The mapping pointer is tested before its mapped flag is read, as there may be no mapping at
    // all.
    const pcvr::WorldMapping* m = bw_vr_world_mapping();
    return bw_play_in_play() && bw_vr_mode() == VrMode::Play && m && m->mapped && Game::gameSystemInPlay();
}

// Fills only what the controller itself tells, in room space. The world fields stay zero until
// gloveInWorld sets them.
QuirkVrHand handOf(const pcvr::HandState& h, int index) {
    QuirkVrHand out{};
    // A connected controller whose grip pose is lost counts as untracked.
    out.tracked = h.connected && h.grip.tracked;
    out.trigger = h.trigger;
    // One physical button feeds both fields, and the pad click likewise feeds buttonB and
    // padClicked, so a quirk that reads both of a pair sees a single press twice.
    out.buttonA = out.gripDown = h.gripButton.down != 0;
    out.buttonB = h.padClick.down != 0;
    out.holdsCamera = bw_play_neighbours().photoHoldsCamera(index);
    out.stick[0] = h.stick[0];
    out.stick[1] = h.stick[1];
    out.padTouched = h.padTouch.down != 0;
    out.padClicked = h.padClick.down != 0;
    for (int i = 0; i < 3; ++i) {
        // The fourth column of the pose matrix is its position.
        out.roomPosition[i] = h.grip.pose.m[i][3];
        out.velocity[i] = h.grip.velocity[i];
    }
    return out;
}

// The palm frame's origin, the way it faces (its -y) and its pointing (its
// -z), carried through the controller's pose into the world.
void gloveInWorld(const pcvr::HandState& h, int index, QuirkVrHand& out) {
    const pcvr::Vec3 palm = bw_play_hand_point(h, index, {0.0f, 0.0f, 0.0f});
    // A second point one unit along -y. Taking the palm from it cancels the controller's position
    // and leaves a pure direction, which is why it goes through the direction mapping and not the
    // point mapping.
    const pcvr::Vec3 below = bw_play_hand_point(h, index, {0.0f, -1.0f, 0.0f});
    out.palmWorld = bw_play_room_to_world(palm);
    out.palmNormalWorld = bw_play_room_dir_to_world(below - palm);
    // The fingertip lies 0.08 ahead of the palm's origin for an open hand and 0.04 for a closed
    // one. Both are worked out here whatever the hand is doing, and the reader picks one.
    out.fingertipOpenWorld = bw_play_room_to_world(bw_play_hand_point(h, index, {0.0f, 0.0f, -0.08f}));
    out.fingertipClosedWorld = bw_play_room_to_world(bw_play_hand_point(h, index, {0.0f, 0.0f, -0.04f}));
}

// Returns false and leaves the output untouched when there is no headset frame; otherwise every
// field is reset before it is filled.
bool frame(QuirkVrFrame* out) {
    const pcvr::FrameState* f = bw_vr_frame();
    if (!f) return false;
    *out = {};
    out->time = f->time;
    out->dt = f->dt;
    out->gameInput = f->focus;
    const float(*m)[4] = f->head.pose.m;
    out->headWorld = bw_play_head_world();
    // The columns of the head pose are right, up, back and position, so forward is the third
    // column negated: an unturned head gives (0, 0, -1).
    out->forward = bw_play_room_dir_to_world({-m[0][2], -m[1][2], -m[2][2]});
    out->up = bw_play_room_dir_to_world({m[0][1], m[1][1], m[2][1]});
    // Without a mapping the origin and yaw keep their reset values, yet the call still succeeds.
    if (const pcvr::WorldMapping* mapping = bw_vr_world_mapping()) {
        out->mappingOrigin = mapping->origin;
        out->mappingYaw = mapping->yaw;
    }
    // From here the head is given again in room space, with no world mapping applied, so these
    // vectors must not be mixed with headWorld, forward and up.
    out->headRoom.x = m[0][3];
    out->headRoom.y = m[1][3];
    out->headRoom.z = m[2][3];
    out->roomForward.x = -m[0][2];
    out->roomForward.y = -m[1][2];
    out->roomForward.z = -m[2][2];
    out->roomRight.x = m[0][0];
    out->roomRight.y = m[1][0];
    out->roomRight.z = m[2][0];
    for (int h = 0; h < 2; ++h) {
        out->hands[h] = handOf(f->hands[h], h);
        // An untracked hand's world palm and fingertips are left at zero, so tracked has to be
        // tested before they are used.
        if (out->hands[h].tracked) gloveInWorld(f->hands[h], h, out->hands[h]);
    }
    return true;
}

// Zero stands for no mapping. Rule it out before dividing by the scale.
float unitsPerMetre() {
    const pcvr::WorldMapping* m = bw_vr_world_mapping();
    return m ? m->unitsPerMetre : 0.0f;
}

bool menuOpen() { return bw_play_neighbours().settingsOpen(); }

// The values are filled by position, so their order must follow the order of the fields in
// QuirkSettings. With no settings to read, the output is left at its reset state.
void settings(QuirkSettings* out) {
    const pcvr::VrSettings* s = bw_vr_settings();
    *out = {};
    if (!s) return;
    *out = {s->zibbetNotice, s->zibbetQuirks,  s->easterEggs,      s->waveRecruit,
            s->petUpClose,   s->zibbetHearYou, s->punchSensitivity};
}

void fadeIn(float seconds) { bw_comfort_start_fade(seconds); }

bool playerStatus(Game::BwPlayerStatus* out) { return Game::ZibbiMgr::getPlayerStatus(out); }

int nearby(float x, float z, float radius, Game::BwNearbyZibbi* out, int maxCount) {
    return Game::ZibbiMgr::collectNearbyZibbis(x, z, radius, out, maxCount);
}

int zibbiInHand(int hand) { return bw_stepup_hand_zibbi(hand); }
void releaseHold(int creature) { Game::ZibbiMgr::endQuirkMotion(creature, 1); }
void releaseAllHolds() { Game::ZibbiMgr::releaseAllQuirks(); }
bool lookAtCaptain(int creature, float seconds) { return Game::ZibbiMgr::lookAtPlayer(creature, seconds); }
bool playSound(int creature, uint32_t sound) { return Game::ZibbiMgr::playZibbiSound(creature, sound); }
// The same game call as walkUpToHand, with creature -1, go off and the places zeroed.
void stopWalkUp(int hand) { Game::ZibbiMgr::setHighFiveWalkUp(hand, -1, 0, 0.0f, 0.0f, 0.0f, 0.0f); }
const char* shipRefusal() { return bw_quirks_back_to_ship_blocker(); }
bool warpToShip(QuirkShipResult* out) { return Game::ZibbiMgr::backToShip(out); }

// A steady clock does not jump when the system time is changed, but its starting point is
// arbitrary: only differences between two readings mean anything.
uint64_t clockNs() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Asks a different manager function from populationStamp further down, so do not compare a stamp
// from one with a stamp from the other.
int stageGeneration() { return Game::ZibbiMgr::getStageGeneration(); }

// Returns the flag as it was, so a caller can put it back afterwards. Restoring that value,
// instead of assuming false, keeps nested uses right.
bool setMallocFlag(bool usesMalloc) {
    const bool before = QKRHeap::getThreadUsesMalloc();
    QKRHeap::setThreadUsesMalloc(usesMalloc);
    return before;
}

bool highFivePose(int hand) { return bw_quirks_hand_in_high_five(hand) != 0; }

// The hand play passes the held Zibbi's colour: purple (3) feels like the
// heavy wand family, white (4) like the light one.
void colourFeel(int colour, float* amplitude, float* frequency, float* duration, float* holdTime) {
    bw_quirks_family_motion_scales(colour, amplitude, frequency, duration, holdTime);
}

void offerHandQueries() {
    // The first pointer stands for all three, which are set together, so repeated calls cost one
    // comparison. If another table has taken its place, the next call puts the three back.
    if (bw_play_neighbours().highFivePose == highFivePose) return;
    // Starts from a copy of the present table so that the entries other modules have set are
    // carried over.
    PlayNeighbours t = bw_play_neighbours();
    t.highFivePose = highFivePose;
    t.recentWave = bw_quirks_hand_waved_recently;
    t.colourFeel = colourFeel;
    bw_play_set_neighbours(&t);
}

void haptic(int hand, float seconds, float hertz, float amplitude) {
    bw_vr_haptic_pulse(hand, seconds, hertz, amplitude);
}

void skipCaptainCollisions(const int* creatures, int count) {
    Game::ZibbiMgr::setCaptainCollisionSkips(creatures, count);
}
uint32_t captainSkipCount() { return uint32_t(Game::ZibbiMgr::getCaptainCollisionSkipCount()); }
uint32_t pushCount() { return uint32_t(Game::ZibbiMgr::getPushLimitCount()); }
uint32_t pullOutSkipCount() { return uint32_t(Game::ZibbiMgr::getPluckCollisionSkipCount()); }
void playSoundAt(float x, float y, float z, uint32_t sound) { bw_zibbi_play_sound_at(x, y, z, sound); }
void playEffectAt(float x, float y, float z, int kind) { bw_zibbi_spawn_effect(x, y, z, kind); }
// The game counts days from zero, so its day 0 becomes 1 here and 0 is left to mean that there is
// no game system yet.
int dayNumber() { return Game::gameSystem ? int(Game::Play::day()) + 1 : 0; }
bool inCave() { return Game::gameSystemInCave(); }

int activeCaptain() { return Game::getActiveNaviIndex(); }
bool tabletopOn() { return bw_play_neighbours().tabletopOn(); }
const char* rustlePlantAt(float x, float y, float z, float radius, bool punch) {
    return bw_zibbi_touch_plant(x, y, z, radius, punch ? 1 : 0);
}

bool recruit(int creature) { return Game::ZibbiMgr::recruitZibbi(creature); }
// The last four floats are two ground points, where to stop and where the head is, each as x then
// z. The integer comes straight from the manager.
int walkUpToHand(int hand, int creature, bool go, float stopX, float stopZ, float headX, float headZ) {
    return Game::ZibbiMgr::setHighFiveWalkUp(hand, creature, go ? 1 : 0, stopX, stopZ, headX, headZ);
}

bool playGameAnimation(int creature, int animation) {
    return Game::ZibbiMgr::startQuirkMotion(creature, animation, -1, 0);
}

uint32_t populationStamp() { return Game::ZibbiMgr::stageSerial(); }
int treasuresCollected() { return bw_zibbi_crop_memory_total(); }
// The game writes the light's place into its own three floats.
bool sunLightPosition(pcvr::Vec3& out) {
    float at[3] = {};
    // On failure the output keeps what it held, since the position goes through a local array
    // first.
    if (!bw_zibbi_main_light_position(at)) return false;
    out = pcvr::Vec3::of(at);
    return true;
}
float timeOfDay() { return Game::getTimeOfDay(); }
// The caller must supply room for six floats.
int nearestFlower(float x, float y, float z, float radius, float out[6]) {
    return bw_zibbi_find_plant(x, y, z, radius, out);
}

constexpr int kSpicySpray = 0;
bool useSpicySpray() { return bw_play_use_spray(kSpicySpray); }

// This and the two calls below take only x and z; no height is handed to the game.
bool placeZibbi(int creature, float x, float z, float lookX, float lookZ) {
    return bw_zibbi_place_zibbi(creature, x, z, lookX, lookZ);
}
bool plantSprout(int kind, float x, float z) { return bw_zibbi_test_sprout(kind, x, z); }
bool warpCaptainTo(float x, float z) { return bw_zibbi_place_navi(x, z); }

// The size is taken from the source because the target, being a parameter, is only a pointer:
// sizeof on it would copy 8 bytes on a 64-bit build instead of the matrix's 48.
void copyPose(const pcvr::Mat34& from, float to[3][4]) { std::memcpy(to, from.m, sizeof from.m); }

// The hand camera out in the hand, for the creatures that pose for it.
bool cameraHeld(float pose[3][4], float* fovDegrees, bool* selfie) {
    pcvr::Mat34 world;
    uint8_t turned = 0;
    // The pose and the selfie flag are written only on success. The field of view pointer goes
    // straight to the camera call, so do not count on its value after a false.
    if (!bw_photo_camera_in_world(&world, fovDegrees, &turned)) return false;
    copyPose(world, pose);
    // The selfie pointer may be null; the pose may not.
    if (selfie) *selfie = turned != 0;
    return true;
}

bool lastShot(float pose[3][4], float* fovDegrees, float* age, int32_t* id) {
    pcvr::Mat34 world;
    // As with cameraHeld, a false return leaves the pose alone but says nothing about the other
    // three outputs.
    if (!bw_photo_last_shot(&world, fovDegrees, age, id)) return false;
    copyPose(world, pose);
    return true;
}

// Filled by position, so the order must be that of the members of QuirksGame. The compiler catches
// a slip only where the types differ: captainSkipCount, pushCount and pullOutSkipCount share one
// signature and could be swapped without a word.
constexpr QuirksGame kQuirksGameLink = {vrActive,
                                        inPlay,
                                        frame,
                                        unitsPerMetre,
                                        menuOpen,
                                        settings,
                                        fadeIn,
                                        playerStatus,
                                        nearby,
                                        zibbiInHand,
                                        releaseHold,
                                        releaseAllHolds,
                                        lookAtCaptain,
                                        playSound,
                                        stopWalkUp,
                                        shipRefusal,
                                        warpToShip,
                                        clockNs,
                                        stageGeneration,
                                        setMallocFlag,
                                        offerHandQueries,
                                        haptic,
                                        activeCaptain,
                                        tabletopOn,
                                        rustlePlantAt,
                                        skipCaptainCollisions,
                                        captainSkipCount,
                                        pushCount,
                                        pullOutSkipCount,
                                        playSoundAt,
                                        playEffectAt,
                                        dayNumber,
                                        inCave,
                                        recruit,
                                        walkUpToHand,
                                        playGameAnimation,
                                        populationStamp,
                                        treasuresCollected,
                                        sunLightPosition,
                                        timeOfDay,
                                        nearestFlower,
                                        useSpicySpray,
                                        placeZibbi,
                                        plantSprout,
                                        warpCaptainTo,
                                        cameraHeld,
                                        lastShot};

} // namespace

// The table is a constant with static storage, so the reference stays good for the whole run.
const QuirksGame& bw_quirks_game_default() { return kQuirksGameLink; }
