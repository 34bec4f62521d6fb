// Buried Zibbi sprouts. Only what the generator cache asks of them is here so
// far: a pool of sprouts with a colour and a position, their keep test, and
// the save record of one sprout.
#pragma once

#include <cstdint>

#include "Game/Creature.h"
#include "Game/itemMgr.h"
#include "Vector3.h"

class Stream;

namespace Game {
namespace ItemZibbihead {

struct InitArg : public CreatureInitArg {
    InitArg(int colour_, const Vector3f& position_, float facing_ = -1.0f)
        : colour(colour_), position(position_), facing(facing_) {}
    const char* getName() override { return "ItemZibbihead::InitArg"; }

    int colour;
    Vector3f position;
    float facing;
};

class Item : public Creature {
public:
    Vector3f getPosition() override { return position; }
    // Whether it stays buried over the day's end.
    bool keepsOverNight() const { return keep; }
    // One byte with the colour in its low four bits, then the position.
    void saveRecord(Stream& stream);
    void loadRecord(Stream& stream);

    static constexpr int kRecordSize = 13;

    uint8_t colour = 0;
    int16_t headStage = 0; // the Zibbi plucked from it wears this head
    Vector3f position;
    bool keep = true;
    bool used = false;
    // A sprout the captain may pluck: buried and waiting.
    bool isPluckable() { return used && isAlive(); }
    // The battle's side it belongs to (0 or 1).
    int side = 0;
    // The world position of its leaf's joint, once its leaf glow follows
    // one; none before.
    const Vector3f* leafJoint = nullptr;
};

// The least manager yet: a pool of plain creatures of its own, no models,
// nothing made for a generator.
class Mgr : public BaseItemMgr {
public:
    static constexpr int kCapacity = 100;

    Mgr() { mName = "ZibbiHead"; }
    void setupDependencies() override {}
    uint32_t getItemID() override { return makeID32("zbhd"); }
    BaseItem* birthFromGenerator(Vector3f&, Vector3f&, GenItemParm*) override { return nullptr; }

    // The first free sprout, or none when all are used.
    Item* birth(InitArg& arg);
    // The sprout at a pool index while it is used, else none.
    Item* getUsed(int index);
    void clear();

    Item items[kCapacity];
};

// None until a section makes one; no sprouts are saved then.
extern Mgr* mgr;

} // namespace ItemZibbihead
} // namespace Game
