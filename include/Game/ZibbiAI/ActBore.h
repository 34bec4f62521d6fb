// The idle routine a free Zibbi plays now and then. Until the Zibbi's own
// routines exist it stands for a fixed while; asked to finish it ends on its
// next frame.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

class ActBore : public Action {
public:
    // Seconds the routine lasts when nothing hurries it.
    static constexpr float kLength = 3.0f;

    explicit ActBore(Game::Zibbi* parent) : Action(parent) { mName = "Bore"; }

    void init(ActionArg* arg) override;
    // 0 once the routine is over; 1 while it plays.
    int exec() override;
    // Ends the routine quickly: work is waiting.
    void finish() { mFinishing = true; }

    float mTimer = 0.0f;
    bool mFinishing = false;
};

} // namespace ZibbiAI
