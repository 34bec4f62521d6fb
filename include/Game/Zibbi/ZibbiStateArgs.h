// Read most in src/plugProjectTervaneU/zibbi/states.
// The arguments that the brain and the interactions hand to the Zibbi's
// states when they change them.
#pragma once

#include <cstdint>

#include "Game/StateMachine.h"
#include "Vector3.h"

class CollPart;

namespace Game {

class Creature;
class Navi;
class Zibbi;
namespace ItemHoney {
class Item;
}

struct EmotionStateArg : StateArg {
    explicit EmotionStateArg(int16_t kind_) : kind(kind_) {}
    int16_t kind; // 1 success cheer, 2 released by the enemy it followed
};

struct PanicStateArg : StateArg {
    explicit PanicStateArg(int kind_) : kind(kind_) {}
    int kind; // 0 fire, 1 water, 2 gas, 3 astonished
};

struct DyingStateArg : StateArg {
    DyingStateArg(int first_, int second_) : first(first_), second(second_) {}
    int first;  // the dying motion; -1 the usual one
    int second; // not 0: killed in battle, the Onyon of its colour counts it; {-1, 1} the battle's loser
};

struct BlowStateArg : StateArg {
    BlowStateArg(const Vector3f& velocity_, float value_, int kind_, Creature* sender_, bool flag_ = false)
        : velocity(velocity_), value(value_), kind(kind_), sender(sender_), flag(flag_) {}
    Vector3f velocity;
    float value; // the chance to lose the flower or bud on landing
    int kind;    // flag word: 0x4 the head is lost at once, 0x2 free and 0x8 an emotion after getting up
    Creature* sender;
    bool flag; // the Zibbi dies on landing
};

// KOKEDAMAGE: the lying state's flag word (as ZibbiKokeDamageState names
// its bits) and how long the Zibbi lies, in seconds.
struct KokeDamageStateArg : StateArg {
    KokeDamageStateArg(int16_t flags_, float lyingTime_) : flags(flags_), lyingTime(lyingTime_) {}
    int16_t flags;
    float lyingTime;
};

struct IntStateArg : StateArg {
    explicit IntStateArg(int value_) : value(value_) {}
    int value; // DOPE the spray kind; SWALLOWED and FALLMECK their integer
};

// HOLEIN: the hole the Zibbi jumps into.
struct HoleInStateArg : StateArg {
    explicit HoleInStateArg(const Vector3f& position_) : position(position_) {}
    Vector3f position;
};

// SUIKOMI: the creature that sucks, the tube the Zibbi slides along (none:
// it flies straight in) and the part that holds it inside.
struct SuikomiStateArg : StateArg {
    SuikomiStateArg(Creature* sender_, CollPart* tube_, CollPart* suction_)
        : sender(sender_), tube(tube_), suction(suction_) {}
    Creature* sender;
    CollPart* tube;
    CollPart* suction;
};

// ABSORB: the honey drop the Zibbi drinks.
struct AbsorbStateArg : StateArg {
    explicit AbsorbStateArg(ItemHoney::Item* drop_) : drop(drop_) {}
    ItemHoney::Item* drop;
};

struct FountainOnStateArg : StateArg {
    explicit FountainOnStateArg(const Vector3f& target_) : target(target_) {}
    Vector3f target; // the geyser's target point
};

// NUKARE: the captain who plucks the Zibbi out of the ground; `chain` is 1
// while he plucks one sprout after another, and picks the pull motion.
struct NukareStateArg : StateArg {
    NukareStateArg(uint8_t chain_, Navi* captain_) : chain(chain_), captain(captain_) {}
    uint8_t chain;
    Navi* captain;
};

// WATERHANGED: the Zibbi that carries the drowning one out; may be none.
struct WaterHangedStateArg : StateArg {
    explicit WaterHangedStateArg(Zibbi* rescuer_) : rescuer(rescuer_) {}
    Zibbi* rescuer;
};

} // namespace Game
