// The following captain (state 1): the captain nobody steers keeps near the
// other one, greets him, stands aside while he throws, idles while he stands
// and walks up to punch what he has just punched.
#pragma once

#include <cstdint>

namespace Game {

class NaviFollowState : public NaviState {
public:
    enum Mode : uint8_t { kGreeting = 0, kFollowing = 1, kIdling = 2, kToPunch = 3 };
    static constexpr int kMotionGreet = 32;
    static constexpr int kMotionIdleEnd = 31;

    NaviFollowState() : NaviState(NSID_Follow) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void cleanup(Navi*) override {}
    void onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) override;
    bool changeable() override { return true; }
    // The punch state's hit on `hit` brings a following or idling follower
    // along; true when he took it up.
    bool recruitForPunch(Navi* navi, Creature* hit);

    Navi* leader = nullptr;
    uint8_t followMode = kFollowing;
    Creature* punchTarget = nullptr;
    uint8_t idleCounter = 0; // game ticks the leader has stood still
    uint8_t idleMotion = 0;
    uint8_t punchTicks = 0;

private:
    void execToPunch(Navi* navi);
    // Modes 1 and 2; false when the frame ends here.
    bool execBesideLeader(Navi* navi, bool& leaderMoving);
    void followLeader(Navi* navi, bool leaderMoving);
};

} // namespace Game
