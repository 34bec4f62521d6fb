// The captain using a spray: spicy (kind 0) on his squad, bitter (kind 1)
// blown towards the cursor. He may walk meanwhile and nothing hurts him.
#pragma once

#include "Game/Navi/NaviState.h"

namespace Game {

// The spray kind the state is entered with: 0 the spicy spray, 1 the bitter
// one.
struct NaviDopeArg : StateArg {
    explicit NaviDopeArg(int kind_) : kind(kind_) {}
    int kind;
};

class NaviDopeState : public NaviState {
public:
    NaviDopeState() : NaviState(NSID_Dope) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) override;
    bool invincible(Navi*) override { return true; }

    int kind = 0;
    bool sprayed = false; // the spray was really used in this state
};

} // namespace Game
