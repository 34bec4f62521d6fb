// BigTreasure's manager and parameter set: the common pattern with its own
// model flags, the species' group of 67 values, and the treasures the boss
// will carry registered as used so that the level loads them.
#include "Game/Fauna/BigTreasure.h"
#include "Game/hooks/modes.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Game::BigTreasure {

namespace {

constexpr uint32_t kModelFlags = 0x40000;

// Per pattern (1-1), (1-2), (2-1), (2-2): tags and names of the nine
// discharge values, in file order, and their defaults.
constexpr char kElecTags[4][9][5] = {{"fe00", "fe01", "fe02", "fe03", "fe04", "fe05", "fe06", "fe08", "fe07"},
                                     {"fe10", "fe11", "fe12", "fe13", "fe14", "fe15", "fe16", "fe18", "fe17"},
                                     {"fe20", "fe21", "fe22", "fe23", "fe24", "fe25", "fe26", "fe28", "fe27"},
                                     {"fe30", "fe31", "fe32", "fe33", "fe34", "fe35", "fe36", "fe38", "fe37"}};
// Names, tags and defaults share one index pair: row for the pattern, column for the value. A
// column moved in one table has to move in all three, or a value is stored under another value's
// tag. The last two columns are the interval and then the count, which is why tag 08 stands before
// 07.
constexpr const char* kElecNames[4][9] = {
    {"跳返係数(1-1)", "摩擦係数(1-1)", "XZ初速Base(1-1)", "XZ初速Rand(1-1)", "Y初速Base(1-1)", "Y初速Rand(1-1)",
     "放電開始(1-1)", "連鎖間隔(1-1)", "放電数(1-1)"},
    {"跳返係数(1-2)", "摩擦係数(1-2)", "XZ初速Base(1-2)", "XZ初速Rand(1-2)", "Y初速Base(1-2)", "Y初速Rand(1-2)",
     "放電開始(1-2)", "連鎖間隔(1-2)", "放電数(1-2)"},
    {"跳返係数(2-1)", "摩擦係数(2-1)", "XZ初速Base(2-1)", "XZ初速Rand(2-1)", "Y初速Base(2-1)", "Y初速Rand(2-1)",
     "放電開始(2-1)", "連鎖間隔(2-1)", "放電数(2-1)"},
    {"跳返係数(2-2)", "摩擦係数(2-2)", "XZ初速Base(2-2)", "XZ初速Rand(2-2)", "Y初速Base(2-2)", "Y初速Rand(2-2)",
     "放電開始(2-2)", "連鎖間隔(2-2)", "放電数(2-2)"}};
// The count sits in a float column only to share the table; the constructor turns it into an int,
// so 12.0f in the second row becomes 12. It has to stay within the 0 to 16 given there.
constexpr float kElecDefaults[4][9] = {{0.75f, 0.65f, 100.0f, 220.0f, 170.0f, 200.0f, 2.7f, 0.02f, 10.0f},
                                       {0.7f, 0.65f, 80.0f, 250.0f, 350.0f, 100.0f, 4.5f, 0.02f, 12.0f},
                                       {0.97f, 0.75f, 60.0f, 70.0f, 350.0f, 100.0f, 0.5f, 0.25f, 8.0f},
                                       {0.2f, 0.985f, 100.0f, 90.0f, 70.0f, 20.0f, 0.2f, 0.15f, 14.0f}};

uint32_t tagOf(const char (&t)[5]) { return makeID32(t); }

int defaultRandom() { return pc_rand(); }

const char* substituteByRandomizer(const char* name, int slot) { return rnd_substitute_name(slot, name); }

} // namespace

// Returns a reference to the one stored function, so assigning through it changes the source for
// every later caller. The static is set up on the first call, which makes it usable from other
// static initialisers.
RandomSource& randomSource() {
    static RandomSource source = defaultRandom;
    return source;
}

// Works like randomSource: a replaceable hook kept in a function-local static, read by
// treasureKindName on each call.
NameSubstitute& nameSubstitute() {
    static NameSubstitute substitute = substituteByRandomizer;
    return substitute;
}

// Gives the pellet name for a slot. Only weapon slots, those below kWeaponCount, go through the
// substitute hook; the plain treasure keeps its table name, and a null from the hook falls back to
// the table as well. The slot is not range checked and must lie in 0 to kTreasureCount - 1. The
// manager's constructor and Obj::createTreasures both ask here, so the hook has to answer the same
// for a slot both times, or a treasure is born under a name that was not marked as used.
const char* treasureKindName(int slot) {
    const char* name = kTreasureKinds[slot];
    if (slot >= kWeaponCount) return name;
    const char* substituted = nameSubstitute()(name, slot);
    return substituted ? substituted : name;
}

// Builds the nine values of one pattern; p picks the table row and must be 0 to 3. The three
// numbers that end each entry are the default, the lower and the upper bound: for p = 2 the bounce
// is 0.97 within 0 to 1 and the count 8 within 0 to 16.
ElecPatternParms::ElecPatternParms(Parameters* owner, int p)
    : bounce(owner, tagOf(kElecTags[p][0]), kElecNames[p][0], kElecDefaults[p][0], 0.0f, 1.0f),
      friction(owner, tagOf(kElecTags[p][1]), kElecNames[p][1], kElecDefaults[p][1], 0.0f, 1.0f),
      xzBase(owner, tagOf(kElecTags[p][2]), kElecNames[p][2], kElecDefaults[p][2], 0.0f, 500.0f),
      xzRand(owner, tagOf(kElecTags[p][3]), kElecNames[p][3], kElecDefaults[p][3], 0.0f, 500.0f),
      yBase(owner, tagOf(kElecTags[p][4]), kElecNames[p][4], kElecDefaults[p][4], 0.0f, 500.0f),
      yRand(owner, tagOf(kElecTags[p][5]), kElecNames[p][5], kElecDefaults[p][5], 0.0f, 500.0f),
      start(owner, tagOf(kElecTags[p][6]), kElecNames[p][6], kElecDefaults[p][6], 0.0f, 5.0f),
      interval(owner, tagOf(kElecTags[p][7]), kElecNames[p][7], kElecDefaults[p][7], 0.0f, 1.0f),
      count(owner, tagOf(kElecTags[p][8]), kElecNames[p][8], int(kElecDefaults[p][8]), 0, 16) {}

// The leg values of the base are built first, so this can already serve as owner for the members.
// The second number given to each elec entry is its table row. Fire has two preparation times but
// a single attack time. A default has to lie within the bounds after it, as flameScale2 does with
// 1.25 in 0.5 to 5.
ProperParms::ProperParms()
    : BossLegParms(3.0f, -0.2f, 0.5f, -2.0f, 10.0f, 120.0f),
      prepElec(this, makeID32("fp10"), "予備時間(電気)", 2.5f, 0.0f, 10.0f),
      prepFire1(this, makeID32("fp11"), "予備時間(火:1)", 2.8f, 0.0f, 10.0f),
      prepFire2(this, makeID32("fp31"), "予備時間(火:2)", 2.5f, 0.0f, 10.0f),
      prepGas(this, makeID32("fp12"), "予備時間(ガス)", 2.5f, 0.0f, 10.0f),
      prepWater(this, makeID32("fp13"), "予備時間(水)", 2.5f, 0.0f, 10.0f),
      attackTimeElec(this, makeID32("fp20"), "攻撃時間(電気)", 5.0f, 0.0f, 10.0f),
      attackTimeFire(this, makeID32("fp21"), "攻撃時間(火)", 5.0f, 0.0f, 10.0f),
      attackTimeGas(this, makeID32("fp22"), "攻撃時間(ガス)", 5.0f, 0.0f, 10.0f),
      attackTimeWater(this, makeID32("fp23"), "攻撃時間(水)", 5.0f, 0.0f, 10.0f),
      elec{{this, 0}, {this, 1}, {this, 2}, {this, 3}},
      elecPatternCheck(this, makeID32("fe99"), "パターンチェック", 0, 0, 4),
      flameScale1(this, makeID32("ff00"), "火炎スケール(1)", 1.0f, 0.5f, 5.0f),
      flameScale2(this, makeID32("ff10"), "火炎スケール(2)", 1.25f, 0.5f, 5.0f),
      firePatternCheck(this, makeID32("fg99"), "パターンチェック", 0, 0, 2),
      gasTurn1(this, makeID32("fg00"), "回転スピード(1)", 0.015f, 0.01f, 0.03f),
      gasTurn2(this, makeID32("fg10"), "回転スピード(2)", 0.02f, 0.01f, 0.03f),
      gasReverse2a(this, makeID32("fg30"), "反転時間(2-1)", 30.0f, 0.0f, 30.0f),
      gasReverse2b(this, makeID32("fg40"), "反転時間(2-2)", 2.0f, 0.0f, 30.0f),
      gasPatternCheck(this, makeID32("fg99"), "パターンチェック", 0, 0, 3),
      waterInterval1(this, makeID32("fw00"), "放水間隔(1)", 0.5f, 0.1f, 1.0f),
      waterAimScatter1(this, makeID32("fw01"), "ランダム角度(1)", 0.5f, 0.0f, 1.0f),
      waterRangeScatter1(this, makeID32("fw02"), "ランダム距離(1)", 100.0f, 0.0f, 500.0f),
      waterInterval2(this, makeID32("fw10"), "放水間隔(2)", 0.25f, 0.1f, 1.0f),
      waterAimScatter2(this, makeID32("fw11"), "ランダム角度(2)", 0.4f, 0.0f, 1.0f),
      waterRangeScatter2(this, makeID32("fw12"), "ランダム距離(2)", 50.0f, 0.0f, 500.0f),
      waterPatternCheck(this, makeID32("fw99"), "パターンチェック", 0, 0, 2) {}

// The result of findBossKind is dereferenced unchecked, so the kind must be known before a manager
// is built. Names are marked after substitution, and one that the pellet lists do not hold is
// skipped with a message rather than stopping the loop.
Mgr::Mgr(int count, uint8_t viewCount_) : BossKindMgr(*findBossKind(kTypeID), count, viewCount_) {
    name = "オオオタカラマネージャ";
    for (int slot = 0; slot < kTreasureCount; ++slot) markBossTreasureUsed(treasureKindName(slot));
}

Mgr::~Mgr() {}

SysShape::Model* Mgr::createModel() { return createPlainBossModel(modelData, kModelFlags, viewCount); }

} // namespace Game::BigTreasure
