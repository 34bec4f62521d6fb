// The captain taking over control: he stands still through the take-over
// motion, then walks.
#pragma once

#include "Game/Navi/NaviState.h"

namespace Game {

class NaviChangeState : public NaviState {
public:
    NaviChangeState() : NaviState(NSID_Change) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    // Only the motion's end lets him go.
    void onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) override;

    Navi* otherNavi = nullptr; // kept for readers of the state
    bool motionDone = false;
};

} // namespace Game
