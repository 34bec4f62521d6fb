// The brain's Free action: a Zibbi outside any squad. It may first gather at
// a point, then stands, now and then plays an idle routine, keeps asking the
// work search, and joins a captain who walks into it.
#pragma once

#include <cstdint>

#include "Game/ZibbiAI/ActBore.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Primitives.h"
#include "SysShape/Animator.h"

namespace ZibbiAI {

class ActFree : public Action, public virtual SysShape::MotionListener {
public:
    enum State : uint16_t { kIdle = 0, kGathering = 1, kBoring = 2 };
    // Standing motion of a free Zibbi.
    static constexpr int kStandMotion = 31;
    // Game ticks before the first idle routine after gathering: this plus a
    // draw below kGatherPauseSpread.
    static constexpr int kGatherPause = 150;
    static constexpr float kGatherPauseSpread = 30.0f;
    // Game ticks between two idle routines.
    static constexpr int kBorePause = 90;
    // A captain's touch shakes his pad with this rumble.
    static constexpr int kTouchRumble = 2;

    // The work search the free Zibbi asks on its update frames: with
    // onlyCheck whether work is near, else whether it started some.
    using WorkSearch = bool (*)(Game::Zibbi& zibbi, bool onlyCheck);
    static WorkSearch sWorkSearch;
    // The Zibbi's own search again. Tests only.
    static void resetWorkSearchForTest();

    explicit ActFree(Game::Zibbi* parent);

    void init(ActionArg* arg) override;
    int exec() override;
    void cleanup() override;
    int startResult() override { return ACTEXEC_Success; }
    // Idling on its own; stays current when it ends with nothing else to do.
    int getFollowUp() override { return FOLLOWUP_Stay; }
    void onCreatureHit(Game::Zibbi* zibbi, Game::CollEvent& event) override;
    void onKeyEvent(const SysShape::KeyEvent&) override {}

    uint16_t mState = kIdle;
    ActGather mGather;
    ActBore mBore;
    uint16_t mIdleCountdown = 0;

private:
    void execGather();
    void execBore();
    int execIdle();
};

} // namespace ZibbiAI
