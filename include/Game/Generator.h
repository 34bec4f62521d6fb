// Generators place the world's creatures: each holds a position, day rules and
// one payload (`GenObject`) that says what to create. Managers group them in
// trees and read them from the generator files of a course or a floor; the
// generator cache keeps them between days in a compact form of the same
// record.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Game/Creature.h"
#include "ID32.h"
#include "Matrix34f.h"
#include "Parameters.h"
#include "Vector3.h"

class Stream;

namespace SysShape {
class Model;
} // namespace SysShape

namespace Game {

class Creature;
class Generator;
class GeneratorMgr;

// Where a payload's creature is born; births see it as a creature's birth
// argument.
struct GenArg : CreatureInitArg {
    const char* getName() override { return "GenArg"; }
    Vector3f position{0.0f, 0.0f, 0.0f};
};

// The base of every payload: its settings are a parameter list, written and
// read after the payload's own extra fields.
class GenBase : public Parameters {
public:
    GenBase(uint32_t kind, const char* name_, const char* description_);
    virtual ~GenBase() {}

    virtual void writeExtra(Stream&) {}
    virtual void doWrite(Stream& stream) { Parameters::write(stream); }
    virtual void doRead(Stream& stream) { Parameters::read(stream); }
    virtual void readExtra(Stream&) {}
    virtual uint32_t getLatestVersion() { return makeID32("udef"); }

    ID32 kindID;
    ID32 version; // "____" until read
    const char* genName;
    const char* description;
    SysShape::Model* markerModel = nullptr;
};

class GenObject : public GenBase {
public:
    GenObject(uint32_t kind, const char* name_, const char* description_);

    // The registered latest version of the kind, or the kind id itself.
    uint32_t getLatestVersion() override;
    virtual void reserveResources(Generator*, int) {}
    virtual Creature* generate(Generator*) { return nullptr; }
    virtual Creature* birth(GenArg& arg) = 0;
    virtual void makeMatrix(Matrix34f& out, GenArg& arg);
    // Writes a short name of what it creates; leaves `out` as it is by default.
    virtual void getName(char (&out)[64]) { (void)out; }
};

// The payload kinds, by their four-character id. Payload families register
// themselves once per section; adds beyond the capacity are ignored.
class GenObjectFactory {
public:
    static constexpr int kCapacity = 12;

    struct Entry {
        uint32_t kind = 0;
        GenObject* (*make)() = nullptr;
        const char* description = nullptr;
        uint32_t version = 0;
    };

    // The first manager constructor makes the registry on the current heap;
    // the section drops it before it rebuilds its managers and when its
    // stage's heap goes, so that no registry outlives the heap it lies in.
    static void createInstance();
    static void clear();
    static GenObjectFactory* factory;

    void add(uint32_t kind, GenObject* (*make)(), const char* description_, uint32_t version);
    const Entry* find(uint32_t kind) const;

    int count = 0;
    int capacity = kCapacity;
    Entry entries[kCapacity];
};

// On while the generator cache reads or writes its compact records; it also
// changes how generators generate (a reload revives).
extern bool ramMode;

class Generator : public CNode {
public:
    // `reserved` bits.
    static constexpr uint32_t kSaveGenerator = 0x1;
    static constexpr uint32_t kSaveCreature = 0x2; // with kSaveGenerator
    static constexpr uint32_t kRevive = 0x4;
    static constexpr uint32_t kSavePosition = 0x8;

    static constexpr uint32_t kCurrentVersion = makeID32("v0.3");

    Generator();
    ~Generator() override;

    // One record in the current mode (file form or, in RAM mode, compact).
    // False when its payload kind is unknown or has no factory: the rest of
    // the record is then unread and whatever follows it cannot be read.
    bool read(Stream& stream);
    // The compact record (the game writes no other form).
    void write(Stream& stream);

    bool isExpired();
    void reserveResources();
    void generate();
    void informDeath(Creature* dead);
    bool needsSave();
    bool loadCreature(Stream& stream);
    void saveCreature(Stream& stream);

    Vector3f getBirthPosition() const { return position + offset; }
    // The day count of the day clock, which day limits are compared with.
    static uint32_t currentDay();

    GenObject* payload = nullptr;
    ID32 kindID;
    char genName[33]; // 32 bytes of the record and a terminator
    ID32 reservedID;
    ID32 version;
    uint32_t reserved = 0;
    Generator* prevGen = nullptr;
    Generator* nextGen = nullptr;
    GeneratorMgr* owner = nullptr;
    Creature* creature = nullptr;
    int revivalDays = 0;
    int deathCount = 0;
    int generationDay = 0;
    int spare = 0;
    int dayLimit = -1; // none
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f offset{0.0f, 0.0f, 0.0f};
    uint8_t cacheFlag = 1; // 0: loaded from the generator cache
    int cacheIndex = 0;

private:
    void readFileRecord(Stream& stream);
    void readCompactRecord(Stream& stream);
    bool readPayload(Stream& stream);
};

class GeneratorMgr : public CNode {
public:
    GeneratorMgr();
    ~GeneratorMgr() override;

    // Reads a generator file; `fileName` names it in the log line of a
    // record whose kind is unknown, after which the file is read no further.
    void read(Stream& stream, const char* fileName = nullptr);
    void addChild(GeneratorMgr* mgr);
    void setDayLimit(int limit);
    void reserveResources();
    void generate();
    void setViewPosition(const Vector3f& position);
    // Deletes the generators it holds.
    void clearGenerators();

    GeneratorMgr* nextMgr = nullptr;
    GeneratorMgr* childMgr = nullptr;
    GeneratorMgr* parentMgr = nullptr;
    Vector3f viewPosition{0.0f, 0.0f, 0.0f};
    Generator* firstGen = nullptr;
    int genCount = 0;
    ID32 currentVersion;
    ID32 storedVersion;
    ID32 thirdID;
    Vector3f startPosition{0.0f, 0.0f, 0.0f};
    float startDirection = 0.0f;
    uint8_t mgrFlags[2] = {0, 0};
};

} // namespace Game
