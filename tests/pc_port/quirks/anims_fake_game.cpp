/*
 * Stands in for the game behind the animation layer: one global record holds the scripted Zibbis,
 * the settings and the counters, and a constant table of free functions lets the layer read that
 * record and report back into it. A test calls freshAnims first, then addFakeZibbi, then
 * animsFrame for each frame it wants. The callbacks read the record at the moment of the call, so
 * a test may edit it between frames. Zibbis added before freshAnims are lost, because it replaces
 * the whole record.
 */
#include "tests/pc_port/quirks/anims_fake_game.h"

namespace zbtest {

namespace {

FakeAnimGame g_fakeAnimGame;
// Unset at each fresh start, so a value left by an earlier test or by the shell can't reach the
// next one.
constexpr const char* kAnimSwitchNames[] = {"ZIBBET_VR_ANIMS",
                                            "ZIBBET_VR_ANIMS_LOG",
                                            "ZIBBET_VR_QUIRKS_LOG",
                                            "ZIBBET_VR_TEST_ANIMS",
                                            "ZIBBET_VR_TEST_ANIMS_AT",
                                            "ZIBBET_VR_TEST_ANIMS_EACH",
                                            "ZIBBET_VR_TEST_ANIMS_GAP",
                                            "ZIBBET_VR_TEST_ANIMS_MAX",
                                            "ZIBBET_VR_TEST_ANIMS_CAPTURE",
                                            "ZIBBET_VR_TEST_ANIMS_MIRROR",
                                            "ZIBBET_VR_TEST_ANIMS_RETRY",
                                            "ZIBBET_VR_TEST_ANIMS_SEQ",
                                            "ZIBBET_VR_TEST_ANIMS_VIEWS",
                                            "ZIBBET_VR_TEST_ANIMS_SHOWCASE",
                                            "ZIBBET_VR_TEST_ANIMS_DEBUG",
                                            "ZIBBET_VR_TEST_ANIMS_TRACE",
                                            "ZIBBET_VR_TEST_ANIMS_RADIUS"};

// An index out of range or an empty slot answers false and leaves the output untouched.
bool fakeStatus(int index, BwAnimStatus* out) {
    if (index < 0 || index >= kBwAnimIndexes || !g_fakeAnimGame.zibbis[index].exists) return false;
    *out = g_fakeAnimGame.zibbis[index].status;
    return true;
}

bool fakeRig(int index, BwAnimRig* out) {
    if (index < 0 || index >= kBwAnimIndexes || !g_fakeAnimGame.zibbis[index].exists) return false;
    FakeAnimZibbi& z = g_fakeAnimGame.zibbis[index];
    *out = {};
    // Joints, envelopes and base are handed out as pointers into the fake's own arrays, so a pose
    // written through them shows up in the Zibbi that the tests inspect. Roles and parents are
    // copies.
    out->joints = z.joints;
    out->jointCount = z.jointCount;
    out->envelopes = z.envelopeCount > 0 ? z.envelopes : nullptr;
    out->envelopeCount = z.envelopeCount;
    out->base = z.base;
    std::memcpy(out->roles, z.roles, sizeof out->roles);
    std::memcpy(out->parents, z.parents, sizeof out->parents);
    out->identity = z.status.identity;
    return true;
}

// The index isn't checked here: it must be one of the fake's slots.
void fakeEnvelopes(int index) { ++g_fakeAnimGame.zibbis[index].envelopeUpdates; }

// Distance is measured on the ground, with height left out, and a Zibbi exactly on the radius
// counts. Results come in index order, not by distance, so a full list drops the higher indexes
// even if they are nearer.
int fakeNearby(float x, float z, float radius, BwAnimNearby* out, int maxCount) {
    int n = 0;
    for (int i = 0; i < kBwAnimIndexes && n < maxCount; ++i) {
        const FakeAnimZibbi& zb = g_fakeAnimGame.zibbis[i];
        if (!zb.exists) continue;
        const float dx = zb.status.position[0] - x, dz = zb.status.position[2] - z;
        if (dx * dx + dz * dz > radius * radius) continue;
        out[n].index = i;
        out[n].position = zb.status.position;
        out[n].role = zb.status.squad;
        ++n;
    }
    return n;
}

bool fakeQuirks() { return g_fakeAnimGame.quirksOn; }
bool fakeNotice() { return g_fakeAnimGame.noticeOn; }
void fakeCapture(const char* name) { g_fakeAnimGame.captures.emplace_back(name); }
// The ground follows the asked height: a query at y 20 gets -30, one at 0 gets -50.
float fakeGround(float, float y, float) { return y - 50.0f; }
bool fakeGaze(pcvr::Vec3& out) {
    out = g_fakeAnimGame.gaze;
    return true;
}
void fakePluck() { ++g_fakeAnimGame.pluckTraces; }

// Filled by position, so the order must match the members of BwAnimsGame. fakeQuirks and
// fakeNotice share a signature: swapping them would still compile.
constexpr BwAnimsGame kFakeLink = {fakeStatus, fakeRig,     fakeEnvelopes, fakeNearby, fakeQuirks,
                                   fakeNotice, fakeCapture, fakeGround,    fakeGaze,   fakePluck};

} // namespace

FakeAnimGame& fakeAnimGame() { return g_fakeAnimGame; }
const BwAnimsGame* fakeAnimGameLink() { return &kFakeLink; }

void addFakeZibbi(int index, float x, float z, uint32_t identity) {
    FakeAnimZibbi& zb = g_fakeAnimGame.zibbis[index];
    // Clears the slot first, so a reused index keeps no counters or rig edits.
    zb = FakeAnimZibbi{};
    zb.exists = true;
    zb.status.reason = "";
    zb.status.position[0] = x;
    zb.status.position[2] = z;
    zb.status.scale = 1.0f;
    zb.status.squad = 1;
    zb.status.shown = 1;
    // Zero asks for an identity made from the index: Zibbi 11 gets 0x100B.
    zb.status.identity = identity ? identity : 0x1000u + uint32_t(index);
    for (auto& m : zb.base) std::memset(m, 0, sizeof m);
    zb.base[0][0] = zb.base[1][1] = zb.base[2][2] = 1.0f;
    zb.base[0][3] = x;
    zb.base[2][3] = z;
    // Fills all 17 joints although the default count is 16, so a test that raises the count still
    // finds proper matrices. Joint 4 lands at x + 0.1 and height 5.
    for (int j = 0; j < 17; ++j) {
        std::memset(zb.joints[j], 0, sizeof zb.joints[j]);
        zb.joints[j][0][0] = zb.joints[j][1][1] = zb.joints[j][2][2] = 1.0f;
        zb.joints[j][0][3] = x + 0.1f * float(j % 3);
        zb.joints[j][1][3] = 1.0f + float(j);
        zb.joints[j][2][3] = z;
    }
    for (auto& e : zb.envelopes) {
        std::memset(e, 0, sizeof e);
        e[0][0] = e[1][1] = e[2][2] = 1.0f;
    }
}

void freshAnims(std::initializer_list<std::pair<const char*, const char*>> switches) {
    for (const char* name : kAnimSwitchNames) unsetenv(name);
    for (const auto& [name, value] : switches) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // The switches are set and the record is emptied before the layer is reset, so its first reads
    // meet the new state.
    g_fakeAnimGame = FakeAnimGame{};
    bw_anims_reset_for_test(&kFakeLink);
}

// The time and the step are passed on separately; a caller that wants them to agree must advance
// both.
void animsFrame(double t, float dt, const pcvr::Vec3* eyes, bool inPlay) {
    static constexpr pcvr::Vec3 kEyes = {0.0f, 20.0f, -40.0f};
    bw_anims_begin_frame(inPlay ? 1 : 0, t, eyes ? *eyes : kEyes, 15.625f);
    bw_anims_update(dt);
}

} // namespace zbtest

// The layer's link to the game, in place of the game's own.
const BwAnimsGame& bw_anims_game_default() { return *zbtest::fakeAnimGameLink(); }
