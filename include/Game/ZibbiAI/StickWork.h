// What the gate, rock and bridge actions share: walk along the object's
// direction field until the Zibbi touches it, then hit it through the
// stick-attack primitive, starting that again whenever it ends, until the
// object dies. The Zibbi counts in the work table from `init` to `cleanup`.
#pragma once

#include <cstdint>

#include "Game/Creature.h"
#include "Game/ZibbiAI/Action.h"
#include "SysShape/Animator.h"

namespace ZibbiAI {

class StickWorkAction : public Action, public virtual SysShape::MotionListener {
public:
    enum State : uint16_t { kFollowField = 1, kAttacking = 2 };

    explicit StickWorkAction(Game::Zibbi* parent);
    ~StickWorkAction() override;

    void cleanup() override;
    // The work actions' motions carry no cue they act on.
    void onKeyEvent(const SysShape::KeyEvent&) override {}

    Game::Creature* mTarget = nullptr;
    uint16_t mState = kFollowField;
    // Built with the action; tests may put scripted ones in their place.
    Action* mStickAttack;
    Action* mFollowField;

protected:
    // A work started on nothing is over at once, as if its object had gone.
    bool targetAlive() const { return mTarget && mTarget->isAlive(); }
    // Counts the Zibbi in and sets out along the target's field.
    void startWork(Game::Creature* target);
    void startAttack(int motionID, uint8_t effectType);
};

} // namespace ZibbiAI
