// The whistle (state 4): while B is held the cursor's circle grows and every
// creature in it is called each frame.
#pragma once

namespace Game {

class NaviGatherState : public NaviState {
public:
    // The whistle's motion on both animators, and its rumble.
    static constexpr int kMotionWhistle = 10;
    static constexpr int kRumbleWhistle = 3;

    NaviGatherState() : NaviState(NSID_Gather) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void cleanup(Navi* navi) override;
};

} // namespace Game
