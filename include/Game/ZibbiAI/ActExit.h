// The brain's Exit action: a Zibbi leaving an onion climbs down one of its
// legs, growing from nothing, and pops out at the bottom.
#pragma once

#include "Game/ZibbiAI/ActClimb.h"
#include "Game/ZibbiAI/Action.h"

class CollPart;

namespace Game {
class Onyon;
}

namespace ZibbiAI {

class ActExit : public Action {
public:
    static constexpr int kStandMotion = 30;
    static constexpr float kClimbSpeed = 100.0f;
    static constexpr uint32_t kOutSound = 10270;
    // The pop out of the leg: straight up, this plus a draw below the spread,
    // times how far down the leg it came.
    static constexpr float kPopSpeed = 240.0f;
    static constexpr float kPopSpread = 60.0f;

    explicit ActExit(Game::Zibbi* parent);

    void init(ActionArg* arg) override;
    int exec() override;
    void cleanup() override;

    ActClimb mClimb;
    CollPart* mLeg = nullptr;
    Game::Onyon* mOnyon = nullptr;
};

} // namespace ZibbiAI
