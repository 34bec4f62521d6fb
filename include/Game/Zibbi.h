// The plant creature the captains pluck, lead and throw. Only what the
// searches over Zibbis ask is here so far: the colour kind, the current state
// and the availability switch.
#pragma once

#include <cstdint>

#include "Color4.h"
#include "Game/Creature.h"

namespace Game {

class Zibbi : public Creature {
public:
    // Colour kinds.
    enum Kind : uint8_t { Blue = 0, Red = 1, Yellow = 2, Purple = 3, White = 4, Gloamlet = 5, Carrot = 6 };
    static constexpr int kKindCount = 7;
    // State ids of the Zibbi state machine that these queries test.
    static constexpr int kStateNone = -1;
    static constexpr int kStatePressed = 20;
    static constexpr int kStateSwallowed = 11;
    static constexpr int kStateDenkiDying = 22;
    static constexpr int kStateDying = 24;
    static constexpr int kStateDead = 25;
    // Zibbi flag bit that makes it unavailable while `sUnavailableSwitch` is on.
    static constexpr uint32_t kFlagUnavailable = 0x1;

    // Alive flag set and the current state not one of dying.
    bool isAlive() override;
    // False while swallowed, and false while the switch is on and the flag bit
    // is set.
    bool isAvailable() const;

    uint8_t kind = Blue;
    uint8_t happa = 0;        // head stage: 0 leaf, 1 bud, 2 flower
    int stateId = kStateNone; // current state; none before the first birth
    uint32_t zibbiFlags = 0;

    static bool sUnavailableSwitch;
};

// The two colour tables of the kinds, in kind order; they differ only in the
// purple kind. The body colours are what changeShape gives a Zibbi.
extern const Color4 zibbiCodeColors[Zibbi::kKindCount];
extern const Color4 zibbiBodyColors[Zibbi::kKindCount];

} // namespace Game
