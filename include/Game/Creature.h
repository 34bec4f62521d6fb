// The base of everything that lives in the world. Only the alive flag and the
// sticking links that the searches over creatures ask are here so far.
#pragma once

#include <cstdint>

class CollPart;
class Graphics;

namespace Game {

// The argument of a creature's birth; each derived argument answers its own
// class name.
class CreatureInitArg {
public:
    constexpr CreatureInitArg() = default;
    virtual ~CreatureInitArg() {}
    virtual const char* getName() { return "CreatureInitArg"; }
};

class Creature {
public:
    static constexpr uint32_t kFlagCollisionActive = 0x1;
    static constexpr uint32_t kFlagAlive = 0x2;
    static constexpr uint32_t kFlagPushable = 0x4;

    Creature() = default;
    virtual ~Creature() {}

    // The per-frame operations the managers call for every live creature,
    // in this order each frame; a creature kind fills those it needs.
    virtual void doAnimation() {}
    virtual void doEntry() {}
    virtual void doSetView(int) {}
    virtual void doViewCalc() {}
    virtual void doSimulation(float) {}
    virtual void doDirectDraw(Graphics&) {}

    // The alive flag; a creature kind may add conditions of its own.
    virtual bool isAlive() { return (flags & kFlagAlive) != 0; }
    void setAlive(bool alive) { flags = alive ? (flags | kFlagAlive) : (flags & ~kFlagAlive); }

    // Whether it sticks to a creature at all, and whether the part it sticks
    // to is that creature's mouth.
    bool isStickTo() const { return stickTarget != nullptr; }
    bool isStickToMouth() const;

    uint32_t flags = kFlagCollisionActive | kFlagAlive | kFlagPushable;
    Creature* stickTarget = nullptr; // the creature it sticks to
    CollPart* stickPart = nullptr;   // the target's part it sticks to; none for slot sticking
};

} // namespace Game
