/*
 * Puts a scripted world behind the quirk driver: the callbacks answer from one global record and
 * log what the driver asks for in the same record, where the tests read it. freshQuirks comes
 * first, since it resets the switches, the record, the animation layer and the driver; Zibbis are
 * added next, and quirkFrame then runs the driver one frame at a time. addQuirkZibbi enters a
 * Zibbi both here and in the animation layer's fake game. The two entries are separate copies, so
 * a later change to one doesn't reach the other.
 */
#include "tests/pc_port/quirks/quirks_fake_world.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "pc_port/vr/hooks/vr_quirks.h"

namespace zbtest {

namespace {

FakeQuirkWorld g_fakeQuirkWorld;
constexpr const char* kQuirkSwitchNames[] = {
    "ZIBBET_VR_QUIRKS",      "ZIBBET_VR_QUIRKS_SEED", "ZIBBET_VR_QUIRKS_RATE", "ZIBBET_VR_QUIRKS_LOG",
    "ZIBBET_VR_QUIRKS_SKIP", "ZIBBET_VR_TEST_QUIRK",  "ZIBBET_VR_QUIRKS_HOUR", "ZIBBET_VR_QUIRKS_TEST_HEALTH0"};

FakeQuirkWorld& w() { return g_fakeQuirkWorld; }

bool fqVrActive() { return w().vrActive; }
bool fqInPlay() { return w().inPlay; }
bool fqFrame(QuirkVrFrame* out) {
    *out = w().frame;
    return true;
}
float fqUnits() { return w().unitsPerMetre; }
bool fqMenuOpen() { return w().menuOpen; }
void fqSettings(QuirkSettings* out) { *out = w().settings; }
void fqFade(float) { ++w().fades; }
// The status is copied even when the answer is false, so the result alone tells whether it counts.
bool fqStatus(Game::BwPlayerStatus* out) {
    *out = w().status;
    return w().statusValid;
}
// Gives Zibbis in the order they were added, not by distance, and stops at maxCount. Height is
// left out of the distance.
int fqNearby(float x, float z, float radius, Game::BwNearbyZibbi* out, int maxCount) {
    int n = 0;
    for (const Game::BwNearbyZibbi& e : w().zibbis) {
        if (n >= maxCount) break;
        if (std::hypot(e.pos[0] - x, e.pos[2] - z) <= radius) out[n++] = e;
    }
    return n;
}
int fqInHand(int hand) { return w().inHand[hand]; }
void fqReleaseHold(int creature) { w().holdsReleased.push_back(creature); }
void fqReleaseAll() { ++w().allHoldsReleased; }
// Accepts each look and records nothing, so tests can't see looks through this record.
bool fqLook(int, float) { return true; }
bool fqSound(int creature, uint32_t sound) {
    w().sounds.emplace_back(creature, sound);
    return true;
}
void fqStopWalkUp(int hand) { w().walkUpsStopped.push_back(hand); }
const char* fqRefusal() { return w().shipRefusal; }
bool fqWarp(QuirkShipResult* out) {
    // A refused warp returns before the counter, so warps counts just the ones that went through.
    if (!out || !w().warpWorks) return false;
    ++w().warps;
    *out = {};
    out->to[2] = 160.0f;
    out->squadMoved = 3;
    out->place = 1;
    out->shipDistance = 31.25f;
    return true;
}
uint64_t fqClock() { return w().clockNs; }
int fqStage() { return w().stage; }
bool fqMalloc(bool) { return false; }
void fqHaptic(int hand, float seconds, float hertz, float amplitude) {
    w().buzzes.push_back({hand, seconds, hertz, amplitude});
}

// Each call replaces the list from the call before. The count is stored as passed: a null list
// with count 3 leaves no creatures but a count of 3.
void fqSkipCollisions(const int* creatures, int count) {
    ++w().collisionSkipCalls;
    w().collisionSkipCount = count;
    w().collisionSkips.clear();
    for (int i = 0; creatures && i < count; ++i) w().collisionSkips.push_back(creatures[i]);
}
int fqActiveCaptain() { return w().activeCaptain; }
bool fqTabletop() { return w().tabletop; }
const char* fqRustle(float x, float y, float z, float radius, bool punch) {
    // Logged before the answer, so a rustle that touches no plant is recorded too.
    w().rustles.push_back({x, y, z, punch ? 1 : 0});
    (void)radius;
    return w().plantName;
}
uint32_t fqCaptainSkips() { return w().captainSkips; }
uint32_t fqPushes() { return w().pushes; }
uint32_t fqPullOutSkips() { return w().pullOutSkips; }
void fqSoundAt(float x, float y, float z, uint32_t sound) { w().soundsAt.push_back({x, y, z, int(sound)}); }
void fqEffectAt(float x, float y, float z, int kind) { w().effectsAt.push_back({x, y, z, kind}); }
int fqDay() { return w().day; }
bool fqCave() { return w().cave; }
// The call is recorded whether or not the creature joins.
bool fqRecruit(int creature) {
    w().recruited.push_back(creature);
    return w().recruitWorks;
}
bool fqGameAnimation(int creature, int animation) {
    // Refused requests are logged as well, so the list shows what was asked and not what was
    // played.
    w().gameAnimations.emplace_back(creature, animation);
    if (!w().gameAnimationTaken) return false;
    // The game now drives it for the quirks.
    for (Game::BwNearbyZibbi& e : w().zibbis)
        if (e.index == creature) {
            // The next nearby query then reports this Zibbi as taken. The fake doesn't free it
            // again by itself; a test that needs that must set the flags back.
            e.quirkFree = 0;
            e.quirkDriven = 1;
        }
    return true;
}
// The scripted answer applies only to a request to go with a real creature; a stop or a negative
// creature gets 0.
int fqWalkUp(int hand, int creature, bool go, float stopX, float stopZ, float, float) {
    w().walkUps.push_back({hand, creature, go, stopX, stopZ});
    return go && creature >= 0 ? w().walkUpAnswer : 0;
}

uint32_t fqStamp() { return w().populationStamp; }
int fqTreasures() { return w().treasures; }
// The vector is written even when the sun doesn't shine.
bool fqSun(pcvr::Vec3& out) {
    out = w().sun;
    return w().sunShines;
}
float fqHour() { return w().hour; }
bool fqSpray() {
    ++w().spraysUsed;
    return w().sprayWorks;
}
// Creatures, sprouts and the captain share one list, which keeps the order of calls across all
// three.
bool fqPlace(int creature, float x, float z, float, float) {
    w().placings.push_back({creature, 0, x, z});
    return true;
}
bool fqSprout(int kind, float x, float z) {
    w().placings.push_back({-2, kind, x, z});
    return true;
}
bool fqWarpCaptain(float x, float z) {
    w().placings.push_back({-1, 0, x, z});
    return true;
}
// Measures to the first three values, the blossom, and unlike the nearby query it counts height.
// On a miss the output stays as it was.
int fqFlower(float x, float y, float z, float radius, float out[6]) {
    const float* f = w().flower;
    const float d = std::sqrt((f[0] - x) * (f[0] - x) + (f[1] - y) * (f[1] - y) + (f[2] - z) * (f[2] - z));
    if (w().flowerKind == 0 || d > radius) return 0;
    for (int i = 0; i < 6; ++i) out[i] = f[i];
    return w().flowerKind;
}

bool fqCameraHeld(float pose[3][4], float* fov, bool* selfie) {
    if (!w().cameraOut) return false;
    // The size comes from the record's array because pose is only a pointer here: its own sizeof
    // would not cover the 12 floats.
    std::memcpy(pose, w().cameraPose, sizeof w().cameraPose);
    *fov = w().cameraLens;
    *selfie = w().cameraSelfie;
    return true;
}
// Photo ids start at 0, and a photo can be read while the camera is put away. It reports the same
// lens value as the held camera.
bool fqLastShot(float pose[3][4], float* fov, float* age, int32_t* id) {
    if (w().shotId < 0) return false;
    std::memcpy(pose, w().shotPose, sizeof w().shotPose);
    *fov = w().cameraLens;
    *age = w().shotAge;
    *id = w().shotId;
    return true;
}

// Matched by position with the members of QuirksGame. Many entries share a signature, such as
// fqTabletop, fqCave and fqSpray, so a misplaced one could compile and answer the wrong question.
// The null entry is the one callback the fake leaves out.
constexpr QuirksGame kFakeQuirksLink = {
    fqVrActive,      fqInPlay,        fqFrame,       fqUnits,       fqMenuOpen,       fqSettings,     fqFade,
    fqStatus,        fqNearby,        fqInHand,      fqReleaseHold, fqReleaseAll,     fqLook,         fqSound,
    fqStopWalkUp,    fqRefusal,       fqWarp,        fqClock,       fqStage,          fqMalloc,       nullptr,
    fqHaptic,        fqActiveCaptain, fqTabletop,    fqRustle,      fqSkipCollisions, fqCaptainSkips, fqPushes,
    fqPullOutSkips,  fqSoundAt,       fqEffectAt,    fqDay,         fqCave,           fqRecruit,      fqWalkUp,
    fqGameAnimation, fqStamp,         fqTreasures,   fqSun,         fqHour,           fqFlower,       fqSpray,
    fqPlace,         fqSprout,        fqWarpCaptain, fqCameraHeld,  fqLastShot};

} // namespace

FakeQuirkWorld& fakeQuirkWorld() { return g_fakeQuirkWorld; }
const QuirksGame* fakeQuirksLink() { return &kFakeQuirksLink; }

// The reference points into the vector, so adding another Zibbi may invalidate it: change the
// fields before the next add.
Game::BwNearbyZibbi& addQuirkZibbi(int index, float metres, float degrees, int role, int colour) {
    // The scale is read now, so a test that changes unitsPerMetre must do so before adding. At
    // 15.625, 2.5 m at 40 degrees is 39.06 units, giving x 25.1 and z 29.9.
    const float a = degrees * 3.14159265f / 180.0f, d = metres * w().unitsPerMetre;
    Game::BwNearbyZibbi e{};
    e.index = index;
    e.pos[0] = d * std::sin(a);
    e.pos[2] = d * std::cos(a);
    std::memcpy(e.head, e.pos, sizeof e.head);
    e.head[1] = 3.0f;
    e.kind = colour;
    e.role = role;
    e.quirkFree = 1;
    e.motion = -1;
    // The same formula as the default identity in addFakeZibbi, so both fakes give a Zibbi the
    // same number: index 1 is 0x1001 in each.
    e.token = 0x1000u + uint32_t(index);
    w().zibbis.push_back(e);
    addFakeZibbi(index, e.pos[0], e.pos[2]);
    // Written after addFakeZibbi, which resets the slot and puts every Zibbi in squad 1.
    fakeAnimGame().zibbis[index].status.squad = role;
    fakeAnimGame().zibbis[index].status.colour = colour;
    return w().zibbis.back();
}

void freshQuirks(std::initializer_list<std::pair<const char*, const char*>> switches) {
    // The animation layer's fresh start clears the switches it reads, the
    // quirk log's among them: it goes first.
    freshAnims();
    for (const char* name : kQuirkSwitchNames) unsetenv(name);
    // Without a seed of its own the driver seeds from the clock: every case
    // has one (its own switches may name another).
    setenv("ZIBBET_VR_QUIRKS_SEED", "1", 1);
    // Applied last so that a caller can replace the seed, or remove it with a null value.
    for (const auto& [name, value] : switches) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    g_fakeQuirkWorld = FakeQuirkWorld{};
    QuirkVrFrame& f = g_fakeQuirkWorld.frame;
    // The step stays 1/90 whatever times quirkFrame is given; a test with another pace sets it
    // itself.
    f.dt = 1.0f / 90.0f;
    f.gameInput = true;
    f.headWorld[1] = 20.0f;
    f.forward[2] = 1.0f;
    f.up[1] = 1.0f;
    // A zeroed status would name creature 0 as held, so the empty hand needs -1.
    g_fakeQuirkWorld.status.heldIndex = -1;
    bw_quirks_reset_for_test(&kFakeQuirksLink);
}

void freshQuirksWithThreeAhead(std::initializer_list<std::pair<const char*, const char*>> switches) {
    freshQuirks(switches);
    addQuirkZibbi(1, 2.0f, 0.0f);
    addQuirkZibbi(2, 2.5f, 40.0f);
    addQuirkZibbi(3, 3.0f, -40.0f);
}

void quirkFrame(double t) {
    w().frame.time = t;
    // The clock moves 11 ms a call regardless of t. Ninety calls add 0.99 s, so it runs slightly
    // behind frame times stepped at 1/90 s.
    w().clockNs += 11000000u;
    bw_quirks_frame();
}

// The search resumes one character after each hit, so overlapping hits count: "aa" stands twice in
// "aaa".
int quirkCountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

} // namespace zbtest

// The quirks' link to the game, in place of the game's own.
const QuirksGame& bw_quirks_game_default() { return *zbtest::fakeQuirksLink(); }
