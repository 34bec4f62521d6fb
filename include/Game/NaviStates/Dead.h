// The captain gone down: he tells the section, leaves the living, holds still
// and lets nothing act on him.
#pragma once

#include "Game/Navi/NaviState.h"

namespace Game {

class NaviDeadState : public NaviState {
public:
    NaviDeadState() : NaviState(NSID_Dead) {}
    void init(Navi* navi, StateArg* arg) override;
    // Nothing moves him, not even a push.
    void exec(Navi* navi) override;
    void onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) override;
    bool invincible(Navi*) override { return true; }
    bool pressable() override { return false; }
    bool vsCardUsable() override { return false; }
};

} // namespace Game
