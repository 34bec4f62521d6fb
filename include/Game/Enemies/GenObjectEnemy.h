// Defined in src/plugProjectCorvaleU/enemy.
// The enemy generator object ("teki"): which enemy type a generator makes,
// how many, where round its point, facing which way, the treasure and the
// pellets they carry, and for a few species settings of their own (the
// species data). It reads every older layout of its entry, reserves the
// enemies it will make so their pools can be sized, and makes the group:
// spread, pushed apart and set on the ground.
#pragma once

#include <cstdint>
#include <vector>

#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Generator.h"

namespace Game {

// The pellet plant's settings: three bytes its enemy reads at birth.
namespace Pelplant {
class Generator : public EnemyGeneratorBase {
public:
    Generator() : EnemyGeneratorBase("ペレット草") {}
    void doWrite(Stream& stream) override;
    // "0001": the three bytes; "0000": pellet type and size; any other
    // version nothing.
    void doRead(Stream& stream) override;
    uint32_t getLatestVersion() override { return makeID32("0001"); }
    void* getInitialParam() override { return &pelletType; }

    uint8_t pelletType = 0;
    uint8_t pelletSize = 1;
    uint8_t size = 0;
};
} // namespace Pelplant

// The settings of the species whose generator record is a few floats (the
// Qurione's fly and slide, the falling rock's velocity, offset and scale,
// the electric pole's distance): version "0000", read only under it.
template <int N>
class FloatSpeciesGenerator : public EnemyGeneratorBase {
public:
    FloatSpeciesGenerator(const char* name_, const float (&defaults)[N], const char* const (&comments)[N])
        : EnemyGeneratorBase(name_) {
        for (int i = 0; i < N; ++i) {
            values[i] = defaults[i];
            labels[i] = comments[i];
        }
    }
    void doWrite(Stream& stream) override;
    void doRead(Stream& stream) override;
    uint32_t getLatestVersion() override { return makeID32("0000"); }
    void* getInitialParam() override { return values; }

    float values[N];
    const char* labels[N];
};

// The falling rock's record ("落石ジェネレータ"): fall speed, start height
// and growth rate as the generator file carries them. The rock itself takes
// its three settings from its parameter set at every birth, so the record
// is read and written for the file's sake.
namespace Rock {
class Generator : public FloatSpeciesGenerator<3> {
public:
    Generator();
    float velocity() const { return values[0]; }
    float offset() const { return values[1]; }
    float scale() const { return values[2]; }
};
} // namespace Rock

// The Qurione's record ("クリオネジェネレータ"): how far it flies out and
// how far it slides sideways between its two points.
namespace Qurione {
class Generator : public FloatSpeciesGenerator<2> {
public:
    Generator();
    float fly() const { return values[0]; }
    float slide() const { return values[1]; }
};
} // namespace Qurione

// The species data of an enemy type: the pellet plant's, the falling rock's
// and the Qurione's own records, a plain named one for every other type.
EnemyGeneratorBase* makeSpeciesGenerator(int typeID);

class GenObjectEnemy : public GenObject {
public:
    static constexpr float kDefaultRadius = 100.0f;
    // The push-apart distance of an entry whose enemy size is not above 0.
    static constexpr float kDefaultSpacing = 35.0f;
    static constexpr int kPushRounds = 5;
    static constexpr uint8_t kDrawMarks = 1; // drawFlags bit
    // The placement whose spread circle the debug marks draw.
    static constexpr uint8_t kCirclePlacement = 2;

    // A species whose generator payload its own module reads enters its
    // record's maker here (before any entry is read); the others get the
    // records this module knows.
    using SpeciesGeneratorMaker = EnemyGeneratorBase* (*)();
    static void registerSpeciesGenerator(int typeID, SpeciesGeneratorMaker make);

    GenObjectEnemy();
    ~GenObjectEnemy() override;
    GenObjectEnemy(const GenObjectEnemy&) = delete;
    GenObjectEnemy& operator=(const GenObjectEnemy&) = delete;

    void doWrite(Stream& stream) override;
    // The layout of the version this object was read with; an unknown
    // version reads nothing more, and an entry cut short keeps what it gave
    // (one log line).
    void doRead(Stream& stream) override;
    // Reserves `count` enemies of the type for this generator.
    void reserveResources(Generator*, int) override;
    // Count less the generator's deaths, all of them placed.
    Creature* generate(Generator* generator) override;
    Creature* birth(GenArg& arg) override;
    // Debug marks while the draw flag is set: the generator's arrow along the
    // enemies' facing, the spread circle for placement 2, the type's name and
    // count; then the species data's own.
    void render(Graphics& gfx, Generator* generator);
    // The marks' text: the type's name and the count.
    static constexpr int kLabelBytes = 64;
    void debugLabel(char (&out)[kLabelBytes]);
    // The model data the enemy manager keeps for the type; none without it.
    Q3DModelData* getShape();

    // The group's points round `base`: drawn (or all on the base with
    // placement 1), then pushed apart.
    void placeGroup(const Vector3f& base, int count, std::vector<Vector3f>& out);
    void resetFields();
    void setSpecies(int typeID);

    int enemyType = 0;
    uint8_t placement = 1; // 1: all on the point; any other value spread
    uint8_t birthType = 0;
    int16_t count = 1;
    float appearRadius = kDefaultRadius;
    float faceDirection = 0.0f; // degrees
    float enemySize = 0.0f;
    uint16_t treasure = 0;
    EnemyPelletInfo pelletInfo;
    EnemyGeneratorBase* species = nullptr;
    uint8_t drawFlags = kDrawMarks;

private:
    bool readFields(Stream& stream, int layout);
    void offerToRandomizer();
    void reserveTreasure();
};

} // namespace Game
