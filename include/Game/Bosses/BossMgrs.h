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
        : fp01(this, makeID32("fp01"), "ベース係数", base, 0.0f, 10.0f),
          fp02(this, makeID32("fp02"), "上げ減速係数", raise, -5.0f, 5.0f),
          fp03(this, makeID32("fp03"), "下げ加速係数", lower, -5.0f, 5.0f),
          fp04(this, makeID32("fp04"), "最低減加速係数", lowest, -10.0f, 10.0f),
          fp05(this, makeID32("fp05"), "最高減加速係数", highest, -10.0f, 10.0f),
          fp06(this, makeID32("fp06"), "足の振り上げ", swing, 0.0f, 200.0f) {}
    Parm<float> fp01;
    Parm<float> fp02;
    Parm<float> fp03;
    Parm<float> fp04;
    Parm<float> fp05;
    Parm<float> fp06;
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
          fp11(this, makeID32("fp11"), "ベース係数(s)", 3.0f, 0.0f, 10.0f),
          fp12(this, makeID32("fp12"), "上げ減速係数(s)", -0.2f, -5.0f, 5.0f),
          fp13(this, makeID32("fp13"), "下げ加速係数(s)", 0.5f, -5.0f, 5.0f),
          fp14(this, makeID32("fp14"), "最低減加速係数(s)", -2.0f, -10.0f, 10.0f),
          fp15(this, makeID32("fp15"), "最高減加速係数(s)", 10.0f, -10.0f, 10.0f),
          fp16(this, makeID32("fp16"), "足の振り上げ(s)", 120.0f, 0.0f, 200.0f),
          fp17(this, makeID32("fp17"), "移動オフセット(s)", 50.0f, 0.0f, 200.0f),
          fp20(this, makeID32("fp20"), "通常移動時間", 10.0f, 0.0f, 100.0f),
          fp21(this, makeID32("fp21"), "振払後移動時間", 3.0f, 0.0f, 100.0f) {}
    Parm<float> fp11;
    Parm<float> fp12;
    Parm<float> fp13;
    Parm<float> fp14;
    Parm<float> fp15;
    Parm<float> fp16;
    Parm<float> fp17;
    Parm<float> fp20;
    Parm<float> fp21;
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
        : fp01(this, makeID32("fp01"), "ローリング移動速度", 200.0f, 0.0f, 500.0f),
          fp02(this, makeID32("fp02"), "ローリング回転速度率", 0.1f, 0.0f, 1.0f),
          fp03(this, makeID32("fp03"), "ローリング回転最大速度", 10.0f, 0.0f, 360.0f),
          fp10(this, makeID32("fp10"), "ひっくり返り時間", 7.5f, 0.0f, 30.0f) {}
    Parm<float> fp01;
    Parm<float> fp02;
    Parm<float> fp03;
    Parm<float> fp10;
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
          fp10(this, makeID32("fp10"), "射撃On:Max", 2.0f, 0.0f, 10.0f),
          fp11(this, makeID32("fp11"), "射撃On:Min", 1.0f, 0.0f, 10.0f),
          fp12(this, makeID32("fp12"), "射撃Off:Max", 1.0f, 0.0f, 10.0f),
          fp13(this, makeID32("fp13"), "射撃Off:Min", 0.5f, 0.0f, 10.0f),
          fp20(this, makeID32("fp20"), "Last 2 Territory", 380.0f, 0.0f, 500.0f) {}
    Parm<float> fp10;
    Parm<float> fp11;
    Parm<float> fp12;
    Parm<float> fp13;
    Parm<float> fp20;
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
          fp01(this, makeID32("fp01"), "ローリング時間", 10.0f, 0.0f, 100.0f),
          fp02(this, makeID32("fp02"), "出産間隔 ( sec )", 0.0f, 0.0f, 10.0f),
          fp11(this, makeID32("fp11"), "Forest 1 Life", 2500.0f, 0.0f, 10000.0f),
          ip01(this, makeID32("ip01"), "出産数 ( Max )", 50, 0, 50),
          ip02(this, makeID32("ip02"), "出産数 ( Min )", 25, 0, 50) {}
    Parm<float> fp01;
    Parm<float> fp02;
    Parm<float> fp11;
    Parm<int> ip01;
    Parm<int> ip02;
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
        : fp01(this, makeID32("fp01"), "通常出現率", 0.8f, 0.0f, 1.0f),
          fp11(this, makeID32("fp11"), "潜る迄の時間", 2.0f, 0.0f, 10.0f),
          fp12(this, makeID32("fp12"), "地中での時間", 1.0f, 0.0f, 10.0f),
          fp21(this, makeID32("fp21"), "白ジベット", 300.0f, 0.0f, 10000.0f) {}
    Parm<float> fp01;
    Parm<float> fp11;
    Parm<float> fp12;
    Parm<float> fp21;
};

namespace SnakeCrow {
struct ProperParms : SnakeProperParms {
    ProperParms() : fp31(this, makeID32("fp31"), "Forest 2 Life", 7500.0f, 0.0f, 99999.0f) {}
    Parm<float> fp31;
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
