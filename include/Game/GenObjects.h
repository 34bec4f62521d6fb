// The generator objects of items, pellets, captains and Zibbi groups: what a
// generator entry of each kind keeps, reads and writes, and what it makes.
// The file form reads the entry's own fields, then its named parameters; the
// cache's compact form the same fields and only what the kind keeps there
// (nothing, or a Zibbi group's colour).
#pragma once

#include <cstdint>

#include "Game/Generator.h"
#include "Parameters.h"
#include "Vector3.h"

class Q3DModelData;
class Stream;

namespace Game {

class BaseItemMgr;
class BasePelletMgr;
class GenItemParm;
struct GenPelletParm;

// The four kinds' registry entries, added to a new registry.
void registerGenObjectKinds(GenObjectFactory& factory);
// An entry as a generator writes it: the object id, in the file form the
// kind's latest version, then the object's fields and parameters.
void writeGenObject(Stream& stream, GenObject& object);
// The item and pellet entries' shared lines: the rotation and the kind's
// local version, each with its comment in the text form.
void writeRotationAndVersion(Stream& stream, const Vector3f& rotation, uint32_t localVersion,
                             const char* versionComment);

class GenItem final : public GenObject {
public:
    GenItem();
    ~GenItem() override;
    GenItem(const GenItem&) = delete;
    GenItem& operator=(const GenItem&) = delete;

    // The item id, the rotation and (from version "0002") the kind's local
    // version, then the kind's own fields. An id no kind of the section
    // answers stops the game ("no baseItemMgr for %s\n").
    void readExtra(Stream& stream) override;
    // Nothing without a kind manager.
    void writeExtra(Stream& stream) override;
    // The compact form carries no parameters.
    void doRead(Stream& stream) override;
    void doWrite(Stream& stream) override;
    void reserveResources(Generator*, int) override;
    Creature* generate(Generator* generator) override;
    Creature* birth(GenArg& arg) override;
    void makeMatrix(Matrix34f& out, GenArg& arg) override;
    Q3DModelData* getShape();

    int mKindIndex = -1;                  // the kind manager's place in the item registry
    Vector3f mRotation{0.0f, 0.0f, 0.0f}; // degrees
    BaseItemMgr* mMgr = nullptr;
    GenItemParm* mParm = nullptr;
};

class GenPellet final : public GenObject {
public:
    static constexpr uint8_t kNoMgr = 255;

    GenPellet();
    ~GenPellet() override;
    GenPellet(const GenPellet&) = delete;
    GenPellet& operator=(const GenPellet&) = delete;

    // The manager id, the rotation and the local version, then the kind's
    // own fields; the randomizer may then name another pair. An id no
    // pellet manager answers stops the game ("no basePelletMgr for %d\n").
    void readExtra(Stream& stream) override;
    void writeExtra(Stream& stream) override;
    void doRead(Stream& stream) override;
    void doWrite(Stream& stream) override;
    void reserveResources(Generator*, int) override;
    Creature* generate(Generator* generator) override;
    // A pellet the manager cannot make stops the game ("GENERATOR ERR\n").
    Creature* birth(GenArg& arg) override;
    void getName(char (&out)[64]) override;
    Q3DModelData* getShape();

    uint8_t mMgrId = kNoMgr;
    Vector3f mRotation{0.0f, 0.0f, 0.0f}; // degrees
    BasePelletMgr* mMgr = nullptr;
    GenPelletParm* mParm = nullptr;
};

class GenObjectNavi final : public GenObject {
public:
    GenObjectNavi();
    void doRead(Stream& stream) override;
    void doWrite(Stream& stream) override;
    Creature* generate(Generator* generator) override;
    // None when the captain manager has no captain free.
    Creature* birth(GenArg& arg) override;

    Parm<float> mFacing; // p000, degrees
};

class GenObjectZibbi final : public GenObject {
public:
    // Wild groups of these colours have no onion to ask.
    static constexpr int kFirstOnionlessColour = 5;
    static constexpr float kSpread = 10.0f;

    GenObjectZibbi();
    // The compact form keeps only the colour, as one byte.
    void doRead(Stream& stream) override;
    void doWrite(Stream& stream) override;
    // The group around the generator's point: every Zibbi draws an angle,
    // then a distance within the spread (none for a wild yellow group).
    // None is returned: a group is not one creature.
    Creature* generate(Generator* generator) override;
    Creature* birth(GenArg& arg) override;

    Parm<int> mColour; // p000
    Parm<int> mCount;  // p001
    Parm<int> mWild;   // p002, 1: wild
};

} // namespace Game
