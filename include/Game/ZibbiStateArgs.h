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
    int first;
    int second; // {-1, 1}: the battle's defeated opponent
};

struct BlowStateArg : StateArg {
    BlowStateArg(const Vector3f& velocity_, float value_, int kind_, Creature* sender_, bool flag_ = false)
        : velocity(velocity_), value(value_), kind(kind_), sender(sender_), flag(flag_) {}
    Vector3f velocity;
    float value;
    int kind; // 1 flick, 2 wind or blast, 6 petal scatter
    Creature* sender;
    bool flag;
};

struct IntStateArg : StateArg {
    explicit IntStateArg(int value_) : value(value_) {}
    int value; // DOPE the spray kind; SWALLOWED and FALLMECK their integer
};

struct HoleInStateArg : StateArg {
    HoleInStateArg(const Vector3f& position_, float height_) : position(position_), height(height_) {}
    Vector3f position;
    float height;
};

struct SuikomiStateArg : StateArg {
    SuikomiStateArg(Creature* sender_, int data_, CollPart* part_) : sender(sender_), data(data_), part(part_) {}
    Creature* sender;
    int data;
    CollPart* part;
};

// ABSORB: the honey drop the Zibbi drinks.
struct AbsorbStateArg : StateArg {
    explicit AbsorbStateArg(ItemHoney::Item* drop_) : drop(drop_) {}
    ItemHoney::Item* drop;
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
