/*
 * Scripts the headset view's answers for walking, captain and cutscene cameras, scene skipping and
 * left-out actors. A test sets the answers in file-local records, and many of the hooks log their
 * questions there before answering. Camera hooks fill the caller's outputs only when they answer
 * true. The three immersive views share one helper and one stored matrix, differing in the flag
 * they check and the name they log.
 */
#include "tests/support/fakes/include/Game/hooks/vr_view.h"

#include "Game/hooks/vr_view.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
VrWalk g_vrWalk;
CaptainHeadView g_headView;
ImmersiveViews g_immersive;
CutsceneSkipRules g_skipRules;
LeaveOutShots g_leaveOut;
const ResetRegistration g_reset([] {
    g_skipRules = CutsceneSkipRules{};
    g_leaveOut = LeaveOutShots{};
    g_vrWalk = VrWalk{};
    g_headView = CaptainHeadView{};
    g_immersive = ImmersiveViews{};
});
} // namespace
VrWalk& vrWalk() { return g_vrWalk; }
CaptainHeadView& captainHeadView() { return g_headView; }
ImmersiveViews& immersiveViews() { return g_immersive; }
CutsceneSkipRules& cutsceneSkipRules() { return g_skipRules; }
LeaveOutShots& leaveOutShots() { return g_leaveOut; }
} // namespace zbtest::fake::game

int vr_walk_velocity_hook(Game::FakeZibbi*, Vector3f& velocity, const Vector3f&, const Vector3f&, const Vector3f&,
                          float, float) {
    auto& f = zbtest::fake::game::vrWalk();
    f.walkCalls++;
    // The caller's velocity is replaced only on a non-zero answer; at 0 it keeps the value it came
    // in with.
    if (f.walkAnswer) velocity = f.walkVelocity;
    return f.walkAnswer;
}

int bw_view_room_step(float, float* x, float* z) {
    auto& f = zbtest::fake::game::vrWalk();
    // A zero answer leaves x and z unwritten, so the caller must check the result before using
    // them.
    if (f.roomAnswer) {
        *x = f.roomX;
        *z = f.roomZ;
    }
    return f.roomAnswer;
}

bool bw_view_tabletop_on() { return zbtest::fake::game::vrWalk().tabletopOn; }
void bw_view_captain_switch() { ++zbtest::fake::game::vrWalk().captainSwitches; }

bool bw_view_captain_head_view(float x, float y, float z, float view[3][4], float* fieldOfView, float* aspect,
                               float* nearZ) {
    auto& f = zbtest::fake::game::captainHeadView();
    f.calls++;
    // The captain's place is kept even while the view is inactive.
    f.lastCaptain = Vector3f(x, y, z);
    if (!f.active) return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) view[r][c] = f.view[r][c];
    *fieldOfView = f.fieldOfView;
    *aspect = f.aspect;
    *nearZ = f.nearZ;
    return true;
}

namespace {
bool answerImmersive(const char* kind, bool answers, float view[3][4]) {
    auto& f = zbtest::fake::game::immersiveViews();
    // Logged before the flag is checked, so asked lists refused views as well and shows the order
    // in which they were tried.
    f.asked.push_back(kind);
    if (!answers) return false;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) view[r][c] = f.view[r][c];
    return true;
}
} // namespace

bool bw_view_immersive_head_view(const float[3][4], float view[3][4]) {
    return answerImmersive("head", zbtest::fake::game::immersiveViews().head, view);
}
bool bw_view_immersive_lead_in_view(float view[3][4]) {
    return answerImmersive("lead-in", zbtest::fake::game::immersiveViews().leadIn, view);
}
bool bw_view_immersive_tail_view(float, float, float, float, float view[3][4]) {
    return answerImmersive("tail", zbtest::fake::game::immersiveViews().tail, view);
}

bool bw_view_refuse_skip(const char*) { return zbtest::fake::game::cutsceneSkipRules().refuse; }
bool bw_view_skip_all_applies(const char* scene) { return scene && zbtest::fake::game::cutsceneSkipRules().skipAll; }
bool bw_view_skip_all_at_start(const char* scene, uint32_t frame) {
    // Frame 0 is refused even with skipAll set; from frame 1 on the answer is that of
    // bw_view_skip_all_applies, which is false for a null scene.
    return frame != 0 && bw_view_skip_all_applies(scene);
}
void bw_view_log_cutscene(int kind, const char* scene, uint32_t frame) {
    // A null scene becomes an empty middle part: kind 2 at frame 15 is logged as "2::15".
    zbtest::fake::game::cutsceneSkipRules().events.push_back(std::to_string(kind) + ":" + (scene ? scene : "") + ":" +
                                                             std::to_string(frame));
}

bool bw_view_leave_out_shot(const char* scene, const char* actor, const char* shape, bool actorFlag) {
    auto& f = zbtest::fake::game::leaveOutShots();
    const std::string part = shape ? shape : "";
    // Scene and shape may be null, but actor must not be. Null scene, actor "a", null shape and a
    // set flag give ":a::1".
    f.asked.push_back(std::string(scene ? scene : "") + ":" + actor + ":" + part + ":" + (actorFlag ? "1" : "0"));
    for (const std::string& s : f.leftOut)
        if (s == part) return true;
    return false;
}
void bw_view_note_left_out_creature(const void* creature) {
    zbtest::fake::game::leaveOutShots().creatures.push_back(creature);
}
bool bw_view_creature_left_out(const void* creature) {
    // Reads offShot, which the test fills, not the creatures list that the note hook above appends
    // to. Noting a creature therefore does not change this answer.
    for (const void* c : zbtest::fake::game::leaveOutShots().offShot)
        if (c == creature) return true;
    return false;
}
