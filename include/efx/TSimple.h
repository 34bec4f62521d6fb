// The one-shot effects the Zibbis' fights start at a point: a damage spark,
// the doped attack's spark, the hits on gates, bridges and stones, and the
// captain's punch landing. No
// particle is made yet: each start is written into the effect log, which the
// callers' tests read.
#pragma once

#include "Vector3.h"
#include "efx/Arg.h"

namespace efx {

// The last effect started and how many have been.
struct EffectLog {
    const char* last = nullptr; // the effect's class name
    Vector3f position;
    int count = 0;
    float scale = 1.0f; // of the last scaled effect
};
EffectLog& effectLog();
void noteEffect(const char* name, const Vector3f& position);
// An empty log. Tests only.
void resetEffectLogForTest();

// A one-shot effect of one emitter.
class TSimple1 {
public:
    TSimple1(const char* name, int effectId) : mName(name), mEffectId(effectId) {}
    bool create(Arg* arg) {
        noteEffect(mName, arg->position);
        return true;
    }

    const char* mName;
    int mEffectId; // -1 where the resource's number does not matter here
};

struct ZibbiDamage : TSimple1 {
    ZibbiDamage() : TSimple1("ZibbiDamage", 328) {}
};
struct TZbkAttackDP : TSimple1 {
    TZbkAttackDP() : TSimple1("TZbkAttackDP", 329) {}
};
struct TGate1Attack : TSimple1 {
    TGate1Attack() : TSimple1("TGate1Attack", -1) {}
};
struct TGate2Attack : TSimple1 {
    TGate2Attack() : TSimple1("TGate2Attack", -1) {}
};
struct TBridgeAttack : TSimple1 {
    TBridgeAttack() : TSimple1("TBridgeAttack", -1) {}
};
struct TStoneAttack : TSimple1 {
    TStoneAttack() : TSimple1("TStoneAttack", -1) {}
};
// The captain's punch landing.
struct TKestopunch : TSimple1 {
    TKestopunch() : TSimple1("TKestopunch", 621) {}
};
// The glow on a Zibbi's head that the battle's all-flower card lights.
struct TPkGlow2 : TSimple1 {
    TPkGlow2() : TSimple1("TPkGlow2", -1) {}
};

} // namespace efx
