// The brain's BreakRock action: a Zibbi that hits a rock, a geyser, a barrel
// or digs a buried treasure until it is gone.
#pragma once

#include "Game/ZibbiAI/StickWork.h"

namespace ZibbiAI {

class ActBreakRock : public StickWorkAction {
public:
    static constexpr int kDigMotion = 58;
    static constexpr uint32_t kDigSound = 10319;

    explicit ActBreakRock(Game::Zibbi* parent) : StickWorkAction(parent) { mName = "BreakRock"; }
    void init(ActionArg* arg) override;
    int exec() override;
    void onCreatureHit(Game::Zibbi*, Game::CollEvent& event) override;
    void onPlatformHit(Game::Zibbi*, Game::PlatEvent& event) override;

    // The stick attack's effect for the target's kind.
    static uint8_t effectTypeOf(int typeID);

private:
    void attackRock();
    bool isTreasure() const;
};

} // namespace ZibbiAI
