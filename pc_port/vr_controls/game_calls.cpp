// The game's and the neighbouring subsystems' answers put into the hand
// play's table when the program starts. The game program keeps this unit
// whole; tests, which link the module alone, keep the stand-ins and install
// their own recorders. Each call into the game runs on the game's heaps.
#include "Game/Items/ItemZibbihead.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviHands.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "Game/hooks/settings.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/vr_controls/glove_fit.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_neighbours.h"
#include "SysShape/hooks/vr_controls.h"
#include "pc_port/vr_render/captures.h"
#include "pc_port/vr_render/glove_pose.h"
#include "pc_port/vr_render/view_calls.h"
#include "pc_port/vr_render/world_hooks.h"
#include "pc_port/vr_audio/mic_choice.h"
#include "pc_port/vr_audio/parrot.h"
#include "pc_port/vr_audio/vr_audio.h"
#include "pc_port/vr_render/world_pass.h"

namespace {

int32_t contextAction() {
    GameHeapCall heaps;
    return Game::Navi::getContextAction();
}

bool parrotCaptain(float pos[3]) {
    GameHeapCall heaps;
    Game::BwPlayerStatus status;
    if (!Game::ZibbiMgr::getPlayerStatus(&status)) return false;
    for (int i = 0; i < 3; ++i) pos[i] = status.pos[i];
    return true;
}

// The creature manager's nearby records as the parrot reads them: its colour
// is the kind, and a creature at rest (standing idle, or playing one of its
// idle motions, as a dismissed Zibbi does) or driven by a quirk may squeak.
int parrotNearby(float x, float z, float radius, pcvr::audio::ParrotCreature* out, int capacity) {
    GameHeapCall heaps;
    Game::BwNearbyZibbi found[64];
    const int n = Game::ZibbiMgr::collectNearbyZibbis(x, z, radius, found, capacity < 64 ? capacity : 64);
    for (int i = 0; i < n; ++i) {
        pcvr::audio::ParrotCreature& c = out[i];
        for (int k = 0; k < 3; ++k) {
            c.pos[k] = found[i].pos[k];
            c.head[k] = found[i].head[k];
        }
        c.colour = found[i].kind;
        c.role = found[i].role;
        c.available[0] = found[i].quirkFree != 0 || found[i].idleAnimating != 0;
        c.available[1] = found[i].quirkDriven != 0;
    }
    return n;
}

void holdUpkeep(float frameTime) {
    GameHeapCall heaps;
    bw_hands_frame(frameTime);
}

void throwReach(float* reach, float* gravity) {
    GameHeapCall heaps;
    Game::Navi::getThrowApex(bw_play_state().lastColour, reach, gravity);
}

bool sprayCounts(int32_t counts[2]) {
    GameHeapCall heaps;
    return Game::Navi::getSprayCounts(counts);
}

int32_t squadCounts(int32_t counts[8]) {
    GameHeapCall heaps;
    return Game::Navi::getSquadColourCounts(counts, nullptr);
}

int32_t heldColour(int hand) {
    GameHeapCall heaps;
    return bw_hands_held_colour(hand);
}

void releaseHand(int hand, int gently) {
    GameHeapCall heaps;
    bw_hands_release(hand, gently);
}

bool probeNearHand(int hand, const float point[3], float radius, float thickness, float out[3]) {
    GameHeapCall heaps;
    Vector3f found;
    if (!bw_hands_find_touch_candidate(hand, Vector3f(point[0], point[1], point[2]), radius, thickness, &found))
        return false;
    out[0] = found.x;
    out[1] = found.y;
    out[2] = found.z;
    return true;
}

int32_t takeOrCall(int hand, int mode, const float grab[3], const float*, float radius, float slack, int colour,
                   float maxDistance, float hopSpeed, float hopLimit, float* hopSeconds, float* distance) {
    GameHeapCall heaps;
    // The game measures the take from the grab point itself.
    const Vector3f point(grab[0], grab[1], grab[2]);
    return bw_hands_take(hand, mode, point, point, radius, slack, colour, maxDistance, hopSpeed, hopLimit, hopSeconds,
                         distance);
}

void letGoQuirks(float radius) {
    GameHeapCall heaps;
    Game::ZibbiMgr::releaseQuirksNearHand(radius);
}

int32_t throwFromHand(int hand, float dirX, float dirZ, float distance, const float* target, const float assist[4],
                      float arc, bool preview, HandThrowResult* out) {
    GameHeapCall heaps;
    BwAssistParms parms;
    parms.cone = assist[0];
    parms.along = assist[1];
    parms.pull = assist[2];
    parms.weightScale = assist[3];
    Vector3f aim;
    if (target) aim = Vector3f(target[0], target[1], target[2]);
    BwThrowPlan plan;
    const int thrown = bw_hands_throw(hand, dirX, dirZ, distance, target ? &aim : nullptr, parms, arc, preview, &plan);
    *out = HandThrowResult{};
    out->target[0] = plan.aim.x;
    out->target[1] = plan.aim.y;
    out->target[2] = plan.aim.z;
    out->flightTime = plan.flightTime;
    out->assistTurn = plan.assistTurn;
    out->assisted = plan.assistWeight > 0.0f;
    out->start[0] = plan.start.x;
    out->start[1] = plan.start.y;
    out->start[2] = plan.start.z;
    out->apex = plan.apexOverStart;
    return thrown;
}

float groundY(float x, float y, float z) {
    GameHeapCall heaps;
    return Game::mapMgr ? Game::mapMgr->getMinY(Vector3f(x, y, z)) : 0.0f;
}

// Sprouts go to the hand play as the creatures they are.
Game::Creature* sproutOf(const void* sprout) { return static_cast<Game::Creature*>(const_cast<void*>(sprout)); }

const void* findStem(float x, float y, float z, float radius, float below, float above, float leaf[3]) {
    GameHeapCall heaps;
    Vector3f at;
    Game::Creature* sprout = Game::Navi::findSproutAtHand(x, y, z, radius, below, above, &at);
    if (!sprout) return nullptr;
    leaf[0] = at.x;
    leaf[1] = at.y;
    leaf[2] = at.z;
    return sprout;
}

bool sproutGround(const void* sprout, float out[3]) {
    GameHeapCall heaps;
    Vector3f at;
    if (!Game::Navi::getSproutGroundPoint(sproutOf(sprout), at)) return false;
    out[0] = at.x;
    out[1] = at.y;
    out[2] = at.z;
    return true;
}

bool sproutPluckable(const void* sprout) {
    GameHeapCall heaps;
    return Game::Navi::isSproutPluckable(sproutOf(sprout));
}

void raiseSprout(const void* sprout, float height) {
    GameHeapCall heaps;
    Game::Navi::liftSprout(sproutOf(sprout), height);
}

void pullCue(const void* sprout) {
    GameHeapCall heaps;
    Game::Navi::playSproutGrabSound(sproutOf(sprout));
}

bool pluckByHand(const void* sprout, int hand, float x, float z) {
    GameHeapCall heaps;
    return Game::Navi::pluckByHand(sproutOf(sprout), hand, x, z);
}

const void* nearestSprout(float x, float y, float z, float radius, const void* excluded) {
    GameHeapCall heaps;
    Game::Creature* found = Game::Navi::findNearestSprout(x, y, z, radius, sproutOf(excluded));
    return found;
}

// The Quick Throw's target: the aerial part of a lockable object nearest
// the start along the laser (its fourth value, the part's radius, is not
// needed here).
bool quickThrowLockOn(const float origin[3], const float point[3], float out[3]) {
    GameHeapCall heaps;
    float hit[4];
    if (!Game::Navi::testLaserParts(Vector3f(origin[0], origin[1], origin[2]), Vector3f(point[0], point[1], point[2]),
                                    hit))
        return false;
    out[0] = hit[0];
    out[1] = hit[1];
    out[2] = hit[2];
    return true;
}

bool sproutLeaf(const void* sprout, float out[3]) {
    GameHeapCall heaps;
    Game::ItemZibbihead::Item* s = Game::Navi::asSprout(sproutOf(sprout));
    if (!s) return false;
    const Vector3f at = Game::Navi::getSproutGrabPoint(s);
    out[0] = at.x;
    out[1] = at.y;
    out[2] = at.z;
    return true;
}

int32_t stepUp(int hand, int keep, float handX, float handZ, float headX, float headZ, int kind, float radius) {
    GameHeapCall heaps;
    return bw_stepup_update_hand(hand, keep, handX, handZ, headX, headZ, kind, radius);
}

bool touchCreatures(float x, float y, float z, float radius) {
    GameHeapCall heaps;
    return Game::Navi::touchCreatures(x, y, z, radius);
}

int32_t punch(const float from[3], const float dir[3], float radius, float length, float stemMode, float damage,
              float touch[3]) {
    GameHeapCall heaps;
    Vector3f hit;
    const int32_t r = Game::Navi::punchAlongPath(Vector3f(from[0], from[1], from[2]), Vector3f(dir[0], dir[1], dir[2]),
                                                 radius, length, stemMode, damage, &hit);
    touch[0] = hit.x;
    touch[1] = hit.y;
    touch[2] = hit.z;
    return r;
}

float punchProbe(const float from[3], const float dir[3], float radius, float length, float stemLength, bool* onStem,
                 float touch[3]) {
    GameHeapCall heaps;
    int plant = 0;
    Vector3f at;
    const float d = Game::Navi::probePunchTarget(Vector3f(from[0], from[1], from[2]), Vector3f(dir[0], dir[1], dir[2]),
                                                 radius, length, stemLength, &plant, &at);
    *onStem = plant != 0;
    touch[0] = at.x;
    touch[1] = at.y;
    touch[2] = at.z;
    return d;
}

// The game's side of the hand play's questions about the world: its mode
// (so the title, menus, the opening movie and cutscenes are not play), the
// captain it controls, a cave and the clock.
int32_t gameMode() { return Game::getStoryInputState(); }

int32_t activeCaptain() {
    GameHeapCall heaps;
    return Game::getActiveNaviIndex();
}

bool inCave() { return Game::isInCave(); }

float timeOfDay() { return Game::getTimeOfDay(); }

// The probe swings with the setting's cone and the along share and pull the
// hand play's throws use.
void probeAssist(float cone) {
    ThrowAssist assist;
    bw_play_throw_assist(0.0f, &assist);
    GameHeapCall heaps;
    Game::Navi::probeAssist(cone, assist.fixed, assist.strength);
}

void requestSettingsOpen() {
    GameHeapCall heaps;
    f1menu_request_open();
}

const bool g_installed = [] {
    PlayNeighbours t = bw_play_neighbours(); // keeps what other units put in before
    t.gameMode = gameMode;
    t.activeCaptain = activeCaptain;
    t.inCave = inCave;
    t.timeOfDay = timeOfDay;
    t.probeAssist = probeAssist;
    t.contextAction = contextAction;
    t.holdUpkeep = holdUpkeep;
    t.throwReach = throwReach;
    t.sprayCounts = sprayCounts;
    t.squadCounts = squadCounts;
    t.heldColour = heldColour;
    t.releaseHand = releaseHand;
    t.probeNearHand = probeNearHand;
    t.requestSettingsOpen = requestSettingsOpen;
    t.takeOrCall = takeOrCall;
    t.letGoQuirks = letGoQuirks;
    t.throwFromHand = throwFromHand;
    t.groundY = groundY;
    t.findStem = findStem;
    t.sproutGround = sproutGround;
    t.sproutPluckable = sproutPluckable;
    t.raiseSprout = raiseSprout;
    t.pullCue = pullCue;
    t.pluckByHand = pluckByHand;
    t.nearestSprout = nearestSprout;
    t.sproutLeaf = sproutLeaf;
    t.quickThrowLockOn = quickThrowLockOn;
    t.stepUp = stepUp;
    t.touchCreatures = touchCreatures;
    t.punch = punch;
    t.punchProbe = punchProbe;
    t.drawGlove = bw_play_draw_glove;
    t.beginWorldPass = bw_render_begin_world_pass;
    t.requestCapture = bw_render_request_capture;
    t.addLine = bw_render_add_line;
    t.setEffectFade = bw_render_set_effect_fade;
    t.audioFrame = bw_audio_tick;
    t.micHeard = bw_audio_mic_whistling;
    t.micChoice = bw_audio_mic_choice;
    bw_play_set_neighbours(&t);
    bw_audio_parrot_set_world({parrotCaptain, parrotNearby});
    // The glove fit's calls (its save and its prompt card) are installed by
    // the cards' game calls, which reach both.
    // The headset's culling and shoulder view take "in play" from the hand
    // play, which knows it; the renderer's other answers stay its own.
    VrViewCalls view{};
    view.inPlay = bw_play_in_play;
    bw_render_set_view_calls(&view);
    return true;
}();

} // namespace
