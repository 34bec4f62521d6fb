// The base of everything that lives in the world. Only the alive flag and the
// sticking links that the searches over creatures ask are here so far.
#pragma once

#include <cstdint>

#include "Vector3.h"

class CollPart;
class Graphics;
class Stream;

namespace Game {

class Generator;

// The argument of a creature's birth; each derived argument answers its own
// class name.
class CreatureInitArg {
public:
    constexpr CreatureInitArg() = default;
    virtual ~CreatureInitArg() {}
    virtual const char* getName() { return "CreatureInitArg"; }
};

// The argument of a creature's death.
class CreatureKillArg {
public:
    constexpr CreatureKillArg() = default;
    virtual ~CreatureKillArg() {}
    virtual const char* getName() { return "CreatureKillArg"; }
};

class Creature {
public:
    static constexpr int16_t kTypePellet = 0x401;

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

    virtual Vector3f getPosition() { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual int16_t getTypeID() { return typeID; }
    bool isPellet() { return getTypeID() == kTypePellet; }

    // Its saved state between days: flag value 1 puts the position first.
    void save(Stream& stream, uint8_t saveFlags);
    void load(Stream& stream, uint8_t saveFlags);
    virtual void doSave(Stream&) {}
    virtual void doLoad(Stream&) {}
    // Where a loaded state places it.
    virtual void onSetPosition(const Vector3f&) {}

    // Ends its life; the generator that made it is told and forgotten.
    void kill(CreatureKillArg* arg);
    virtual void onKill(CreatureKillArg*) {}

    uint32_t flags = kFlagCollisionActive | kFlagAlive | kFlagPushable;
    Generator* generator = nullptr; // the generator that made it, if any
    int16_t typeID = -2;
    Creature* stickTarget = nullptr; // the creature it sticks to
    CollPart* stickPart = nullptr;   // the target's part it sticks to; none for slot sticking
};

} // namespace Game
