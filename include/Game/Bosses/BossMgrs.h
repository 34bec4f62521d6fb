// Read most in src/plugProjectBrasselU/bosses.
// The boss species' managers and parameter sets on the boss frame: BigFoot's
// and those of six further bosses whose objects come with their behaviour.
// Each manager loads the species' colour and texture animations beside the
// common files, marks its shapes for the library and makes its models with
// its own flags; each parameter set adds the species' own group.
#pragma once

#include <cstdint>

#include "Game/Bosses/BossFrame.h"
#include "Game/ModelSetUp.h"
#include "Sys/MatAnimation.h"

namespace SysShape {
class Model;
}

namespace Game {

// Every shape of the model data gets 2 in the four-bit field of bits 12-15
// of its flag word.
void setBossShapeField(Q3DModelData* data);
// Gives every material an animation record, loads the file and binds the
// animation to the model data. A missing file or one holding no animation of
// that kind stops with the file's path, for the source and line given.
void loadBossMatAnimation(Q3DModelData* data, const char* path, Sys::MatBaseAnimation& animation, const char* source,
                          int line);
// A model over the data with these flags and no further set-up.
SysShape::Model* createPlainBossModel(Q3DModelData* data, uint32_t flags, uint8_t viewCount);

// Whether a treasure code is empty or names a treasure already collected.
bool isBossTreasureCollected(uint16_t code);

// Each species enters its manager's creator by its type id.
void registerBossMgrCreators();

// The leg-controller values shared by the long-legged species' groups: base
// coefficient, raise deceleration, lowering acceleration, lowest and highest
// de/acceleration, leg swing-up.
struct BossLegParms : BossProperParms {
    BossLegParms(float base, float raise, float lower, float lowest, float highest, float swing)
        : legBaseRate(this, makeID32("fp01"), "ベース係数", base, 0.0f, 10.0f),
          legRaiseRateChange(this, makeID32("fp02"), "上げ減速係数", raise, -5.0f, 5.0f),
          legLowerRateChange(this, makeID32("fp03"), "下げ加速係数", lower, -5.0f, 5.0f),
          legRateOffsetMin(this, makeID32("fp04"), "最低減加速係数", lowest, -10.0f, 10.0f),
          legRateOffsetMax(this, makeID32("fp05"), "最高減加速係数", highest, -10.0f, 10.0f),
          legLiftHeight(this, makeID32("fp06"), "足の振り上げ", swing, 0.0f, 200.0f) {}
    Parm<float> legBaseRate;        // fp01: leg step base rate
    Parm<float> legRaiseRateChange; // fp02: step rate change while a foot rises
    Parm<float> legLowerRateChange; // fp03: step rate change while a foot comes down
    Parm<float> legRateOffsetMin;   // fp04: lower clamp of the step rate offset
    Parm<float> legRateOffsetMax;   // fp05: upper clamp of the step rate offset
    Parm<float> legLiftHeight;      // fp06: height a foot is lifted
};

// The managers of the boss species: the frame's, loading the model data
// with the shape field set.
template <class Obj, class SpeciesParms>
class BossKindMgr : public BossMgr<Obj, SpeciesParms> {
public:
    using BossMgr<Obj, SpeciesParms>::BossMgr;
    void loadModelData() override {
        EnemyMgrBase::loadModelData();
        setBossShapeField(this->modelData);
    }
};

namespace BigFoot {
class Obj;

struct ProperParms : BossLegParms {
    ProperParms()
        : BossLegParms(3.0f, -0.2f, 0.5f, -2.5f, 10.0f, 120.0f),
          fastLegBaseRate(this, makeID32("fp11"), "ベース係数(s)", 3.0f, 0.0f, 10.0f),
          fastLegRaiseRateChange(this, makeID32("fp12"), "上げ減速係数(s)", -0.2f, -5.0f, 5.0f),
          fastLegLowerRateChange(this, makeID32("fp13"), "下げ加速係数(s)", 0.5f, -5.0f, 5.0f),
          fastLegRateOffsetMin(this, makeID32("fp14"), "最低減加速係数(s)", -2.0f, -10.0f, 10.0f),
          fastLegRateOffsetMax(this, makeID32("fp15"), "最高減加速係数(s)", 10.0f, -10.0f, 10.0f),
          fastLegLiftHeight(this, makeID32("fp16"), "足の振り上げ(s)", 120.0f, 0.0f, 200.0f),
          fastMoveOffset(this, makeID32("fp17"), "移動オフセット(s)", 50.0f, 0.0f, 200.0f),
          walkTimeNormal(this, makeID32("fp20"), "通常移動時間", 10.0f, 0.0f, 100.0f),
          walkTimeAfterShake(this, makeID32("fp21"), "振払後移動時間", 3.0f, 0.0f, 100.0f) {}
    Parm<float> fastLegBaseRate;        // fp11: leg step base rate of the fast walk after a shake-off
    Parm<float> fastLegRaiseRateChange; // fp12: fast walk: step rate change while a foot rises
    Parm<float> fastLegLowerRateChange; // fp13: fast walk: step rate change while a foot comes down
    Parm<float> fastLegRateOffsetMin;   // fp14: fast walk: lower clamp of the step rate offset
    Parm<float> fastLegRateOffsetMax;   // fp15: fast walk: upper clamp of the step rate offset
    Parm<float> fastLegLiftHeight;      // fp16: fast walk: height a foot is lifted
    Parm<float> fastMoveOffset;         // fp17: fast walk: distance of each new target point ahead of the boss
    Parm<float> walkTimeNormal;         // fp20: mean length of a walk (seconds)
    Parm<float> walkTimeAfterShake;     // fp21: mean length of the fast walk that follows a shake-off (seconds)
};
using Parms = BossParms<ProperParms>;

class Mgr : public BossKindMgr<Obj, Parms> {
public:
    Mgr(int count, uint8_t viewCount_);
    ~Mgr() override;
    SysShape::Model* createModel() override;
    void loadTexData() override;

    Sys::MatTevRegAnimation colourAnimation;
};
} // namespace BigFoot

namespace Damagumo {
struct ProperParms : BossLegParms {
    ProperParms() : BossLegParms(3.0f, -0.2f, 0.5f, -2.0f, 10.0f, 120.0f) {}
};
using Parms = BossParms<ProperParms>;
class Obj;
class Mgr : public BossKindMgr<Obj, Parms> {
public:
    Mgr(int count, uint8_t viewCount_);
    SysShape::Model* createModel() override;
    void loadTexData() override;

    Sys::MatTexAnimation texAnimation;
    Sys::MatTevRegAnimation tevAnimation;
};
} // namespace Damagumo

namespace DangoMushi {
struct ProperParms : BossProperParms {
    ProperParms()
        : rollSpeed(this, makeID32("fp01"), "ローリング移動速度", 200.0f, 0.0f, 500.0f),
          rollTurnRate(this, makeID32("fp02"), "ローリング回転速度率", 0.1f, 0.0f, 1.0f),
          rollTurnMax(this, makeID32("fp03"), "ローリング回転最大速度", 10.0f, 0.0f, 360.0f),
          overturnedTime(this, makeID32("fp10"), "ひっくり返り時間", 7.5f, 0.0f, 30.0f) {}
    Parm<float> rollSpeed;      // fp01: rolling speed
    Parm<float> rollTurnRate;   // fp02: share of the angle to the target turned each frame while rolling
    Parm<float> rollTurnMax;    // fp03: largest turn each frame while rolling (degrees)
    Parm<float> overturnedTime; // fp10: time lying overturned
};
using Parms = BossParms<ProperParms>;
class Obj;
class Mgr : public BossKindMgr<Obj, Parms> {
public:
    Mgr(int count, uint8_t viewCount_);
    SysShape::Model* createModel() override;
    void loadTexData() override;

    Sys::MatTevRegAnimation tevAnimation;
};
} // namespace DangoMushi

namespace Houdai {
struct ProperParms : BossLegParms {
    ProperParms()
        : BossLegParms(5.0f, -0.4f, 0.5f, -3.0f, 10.0f, 90.0f),
          shootOnMax(this, makeID32("fp10"), "射撃On:Max", 2.0f, 0.0f, 10.0f),
          shootOnMin(this, makeID32("fp11"), "射撃On:Min", 1.0f, 0.0f, 10.0f),
          shootOffMax(this, makeID32("fp12"), "射撃Off:Max", 1.0f, 0.0f, 10.0f),
          shootOffMin(this, makeID32("fp13"), "射撃Off:Min", 0.5f, 0.0f, 10.0f),
          lastTwoTerritory(this, makeID32("fp20"), "Last 2 Territory", 380.0f, 0.0f, 500.0f) {}
    Parm<float> shootOnMax;       // fp10: longest time shooting
    Parm<float> shootOnMin;       // fp11: shortest time shooting
    Parm<float> shootOffMax;      // fp12: longest pause between shots
    Parm<float> shootOffMin;      // fp13: shortest pause between shots
    Parm<float> lastTwoTerritory; // fp20: territory radius in the "Last 2" setting
};
using Parms = BossParms<ProperParms>;
class Obj;
class Mgr : public BossKindMgr<Obj, Parms> {
public:
    Mgr(int count, uint8_t viewCount_);
};
} // namespace Houdai

namespace Queen {
struct ProperParms : Parameters {
    ProperParms()
        : Parameters("QueenParms"),
          rollTime(this, makeID32("fp01"), "ローリング時間", 10.0f, 0.0f, 100.0f),
          birthInterval(this, makeID32("fp02"), "出産間隔 ( sec )", 0.0f, 0.0f, 10.0f),
          forestOneLife(this, makeID32("fp11"), "Forest 1 Life", 2500.0f, 0.0f, 10000.0f),
          birthCountMax(this, makeID32("ip01"), "出産数 ( Max )", 50, 0, 50),
          birthCountMin(this, makeID32("ip02"), "出産数 ( Min )", 25, 0, 50) {}
    Parm<float> rollTime;      // fp01: rolling time
    Parm<float> birthInterval; // fp02: interval between births (seconds)
    Parm<float> forestOneLife; // fp11: life in the "Forest 1" setting
    Parm<int> birthCountMax;   // ip01: number born (maximum)
    Parm<int> birthCountMin;   // ip02: number born (minimum)
};
using Parms = BossParms<ProperParms>;
class Obj;
class Mgr : public BossKindMgr<Obj, Parms> {
public:
    Mgr(int count, uint8_t viewCount_);
    SysShape::Model* createModel() override;
    void loadTexData() override;

    Sys::MatTexAnimation texAnimation;
};
} // namespace Queen

// The snake-crow's four values; the whole-body manager's group has only these.
struct SnakeProperParms : BossProperParms {
    SnakeProperParms()
        : appearRate(this, makeID32("fp01"), "通常出現率", 0.8f, 0.0f, 1.0f),
          burrowTime(this, makeID32("fp11"), "潜る迄の時間", 2.0f, 0.0f, 10.0f),
          undergroundTime(this, makeID32("fp12"), "地中での時間", 1.0f, 0.0f, 10.0f),
          whiteDamage(this, makeID32("fp21"), "白ジベット", 300.0f, 0.0f, 10000.0f) {}
    Parm<float> appearRate;      // fp01: normal appearance rate
    Parm<float> burrowTime;      // fp11: time until burrowing
    Parm<float> undergroundTime; // fp12: time underground
    Parm<float> whiteDamage;     // fp21: damage from eating a white Zibbi
};

namespace SnakeCrow {
struct ProperParms : SnakeProperParms {
    ProperParms() : forestTwoLife(this, makeID32("fp31"), "Forest 2 Life", 7500.0f, 0.0f, 99999.0f) {}
    Parm<float> forestTwoLife; // fp31: life in the "Forest 2" setting
};
using Parms = BossParms<ProperParms>;
class Obj;
class Mgr : public BossKindMgr<Obj, Parms> {
public:
    Mgr(int count, uint8_t viewCount_);
    ~Mgr() override;
};
} // namespace SnakeCrow

namespace SnakeWhole {
using ProperParms = SnakeProperParms;
using Parms = BossParms<ProperParms>;
class Obj;
class Mgr : public BossKindMgr<Obj, Parms> {
public:
    Mgr(int count, uint8_t viewCount_);
    ~Mgr() override;
};
} // namespace SnakeWhole

} // namespace Game
