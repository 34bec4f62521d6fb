// The captain's fists: a punch motion whose hit key attacks every part of
// the creatures in a sphere ahead of him; A during a punch chains up to two
// follow-ups once the first captain owns the glove.
#pragma once

#include <cstdint>

#include "Delegate.h"
#include "Game/Navi/NaviState.h"

class CollPart;

namespace Game {

class NaviPunchState : public NaviState {
public:
    static constexpr int kMotionPunch = 64;
    static constexpr int kMotionFollowUp = 65;
    static constexpr int kMotionLastPunch = 66;
    static constexpr int kMaxCombo = 2;
    static constexpr uint8_t kEndTicks = 4;

    NaviPunchState() : NaviState(NSID_Punch) {}
    void init(Navi* captain, StateArg* arg) override;
    void exec(Navi* captain) override;
    void onKeyEvent(Navi* captain, const SysShape::KeyEvent& event) override;
    // Each touched part of `target` is attacked once.
    void onHitPart(CollPart* part);

    Creature* target = nullptr;
    Navi* mNavi = nullptr; // the captain, kept at entry
    bool comboRequested = false;
    uint8_t comboCount = 0;
    uint8_t endDelay = 0;
    bool fromFollow = false;
    NaviStateID nextState = NSID_Walk;

private:
    void startPunchMotion(Navi* captain, int motion);
    void hitKey(Navi* captain);
    void endKey(Navi* captain);
    void callFollower(Creature* enemy);
};

} // namespace Game
