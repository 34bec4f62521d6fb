// Taking a Zibbi of the squad into the right hand and throwing it: the
// throw-wait state holds it while A stays down (swapping colour or head
// stage on the D-pad or the wheel, charging with each loop of the hold
// motion), the throw state launches it at the release key.
#pragma once

#include <cstdint>

#include "Delegate.h"
#include "Game/Navi/NaviState.h"
#include "SysShape/Animator.h"

namespace Game {

class Zibbi;

class NaviThrowWaitState : public NaviState, public SysShape::MotionListener {
public:
    // The squad is searched this far (and this little up or down) for the
    // Zibbi to take; a Zibbi in front of him counts this much farther.
    static constexpr float kPickRange = 80.0f;
    static constexpr float kPickHeight = 15.0f;
    static constexpr float kFrontPenalty = 10.0f;
    static constexpr float kSwapRange = 140.0f;
    static constexpr float kHandReach = 32.5f;
    static constexpr float kCallWait = 3.0f;
    static constexpr float kRegroupDelay = 0.1f;
    static constexpr float kRegroupSlotDistance = 30.0f;
    static constexpr int kMaxChargeLevel = 3;

    NaviThrowWaitState() : NaviState(NSID_ThrowWait), handHook(this, &NaviThrowWaitState::onHandHook) {}
    void init(Navi* captain, StateArg* arg) override;
    void exec(Navi* captain) override;
    void cleanup(Navi* captain) override;
    void resume(Navi* captain) override { cleanup(captain); }
    void restart(Navi* captain) override;
    // Each loop end of the hold motion charges the throw once more.
    void onKeyEvent(const SysShape::KeyEvent& event) override;
    using NaviState::onKeyEvent;
    // Run by the captain after each animation step: the held Zibbi sits in
    // his right hand.
    void onHandHook();
    // The wait to throw, as his squad sees it: the plate is put behind him
    // and every Zibbi of it in the formation action re-forms.
    void placePlate(Navi* captain);

    // The nearest squad Zibbi of the colour (and `headStageChoice`) within
    // the swap range that may be thrown; none when there is none.
    Zibbi* findSwapZibbi(int colour);
    // The plate sorted around the held colour and laid out behind him.
    void regroup();

    Zibbi* held = nullptr;
    Zibbi* called = nullptr;
    int chargeLevel = 0;
    bool holding = false;
    float callWait = 0.0f;
    float regroupDelay = 0.0f;
    Delegate<NaviThrowWaitState> handHook;
    Navi* mNavi = nullptr; // the captain, kept at entry
    int headStageChoice = -1;

private:
    // The candidate of the squad to take: its distance counted with the
    // front penalty, or none.
    Zibbi* pickCandidate(float& score);
    void takeIntoHand(Zibbi* zibbi);
    void updateThrowReach();
    // True when the frame ends in another state.
    bool waitForCalled();
    bool swapColour();
    bool swapHeadStage();
    void swapTo(Zibbi* zibbi);
    void charge();
};

class NaviThrowState : public NaviState, public SysShape::MotionListener {
public:
    NaviThrowState() : NaviState(NSID_Throw) {}
    void init(Navi* captain, StateArg* arg) override;
    void exec(Navi* captain) override;
    // The release key launches, the end of the motion walks on.
    void onKeyEvent(const SysShape::KeyEvent& event) override;
    using NaviState::onKeyEvent;

    bool thrown = false;
    Zibbi* zibbi = nullptr;
    Navi* mNavi = nullptr; // the captain, kept at entry
};

// The throw state's argument: the Zibbi in the hand.
struct NaviThrowInitArg : StateArg {
    explicit NaviThrowInitArg(Zibbi* zibbi_) : zibbi(zibbi_) {}
    Zibbi* zibbi;
};

} // namespace Game
