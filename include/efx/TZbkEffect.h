// The effects of every Zibbi and buried sprout: the bundle each creature
// owns, with one create and one kill per effect, most of them contexts on
// the Zibbi effect manager's shared emitters; the few effects of their own
// (throw blur, fire, hip drop, the sprout's glow); and the one-shots played
// at a point.
#pragma once

#include <cstdint>

#include "Matrix34f.h"
#include "Vector3.h"
#include "efx/TSimple.h"
#include "efx/TSync.h"
#include "efx/TZbkEffectMgr.h"

namespace efx {

// The blur behind a thrown Zibbi, on a matrix; its id follows the colour.
class TZbkNageBlur : public TChaseMtx {
public:
    static constexpr std::uint16_t kDefaultId = 372;
    TZbkNageBlur() : TChaseMtx(nullptr, kDefaultId) {}
    // The argument must be an ArgType carrying the colour.
    bool create(Arg* arg) override;
    // Colours 0-4 pick their id; any other keeps the current one.
    void setColour(std::uint16_t colour);
};

struct TZbkMoeA : TChasePos {
    TZbkMoeA() : TChasePos(nullptr, 367) {}
};
struct TZbkBlackDown : TChasePos {
    TZbkBlackDown() : TChasePos(nullptr, 330) {}
};
struct TZbkGlow1 : TChasePos {
    TZbkGlow1() : TChasePos(nullptr, 350) {}
};

// One-shots; those with a create of their own ask for an argument.
struct TZbkAp : TSimple2 {
    TZbkAp() : TSimple2(326, 327) {}
    bool create(Arg* arg) override;
};
struct TZbkBlackDrop : TSimple3 {
    TZbkBlackDrop() : TSimple3(331, 332, 333) {}
};
struct TZbkInstick : TSimple1 {
    TZbkInstick() : TSimple1(356) {}
};
struct TZbkGlow2 : TSimple2 {
    TZbkGlow2() : TSimple2(351, 352) {}
    bool create(Arg* arg) override;
};
struct TGate1Attack : TSimple2 {
    TGate1Attack() : TSimple2(118, 119) {}
    bool create(Arg* arg) override;
};
struct TGate2Attack : TSimple2 {
    TGate2Attack() : TSimple2(122, 123) {}
    bool create(Arg* arg) override;
};
struct TBridgeAttack : TSimple1 {
    TBridgeAttack() : TSimple1(16) {}
};
struct TStoneAttack : TSimple1 {
    TStoneAttack() : TSimple1(431) {}
};
struct TZbkKanden : TSimple3 {
    TZbkKanden() : TSimple3(357, 358, 359) {}
};
struct TZibbuBomb : TSimple1 {
    TZibbuBomb() : TSimple1(629) {}
};
struct TZibbuDead : TSimple1 {
    TZibbuDead() : TSimple1(630) {}
};
struct TZbkDiveB : TSimple1 {
    TZbkDiveB() : TSimple1(346) {}
};

// A Zibbi's effects. The Zibbi sets the pointers and the flag bits; the
// operations read bit 5 (in water) only.
class TZbkEffect {
public:
    static constexpr std::uint32_t kKourin = 0x01;
    static constexpr std::uint32_t kDoping = 0x02;
    static constexpr std::uint32_t kMoe = 0x04;
    static constexpr std::uint32_t kGas = 0x08;
    static constexpr std::uint32_t kBubble = 0x10;
    static constexpr std::uint32_t kWater = 0x20;
    // Kept aside while a cutscene holds the effects.
    static constexpr std::uint32_t kSuspended = 0x80000000u;
    // Game ticks the smoke lasts after a fire is put out.
    static constexpr std::int32_t kSmokeTicks = 60;
    // Depths of the ripples: both below the first, the deep one below the
    // second.
    static constexpr float kShallowDepth = 12.0f;
    static constexpr float kDeepDepth = 22.0f;

    void init();
    void createKourin(const Vector3f* position);
    void killKourin();
    void createDoping(const Vector3f* position);
    void killDoping();
    void createNage(const Vector3f* position, const Matrix34f* mtx);
    void killNage();
    void createMoe(const Vector3f* position);
    void killMoe();
    void createGas(const Vector3f* position);
    void killGas();
    void createSmoke(const Vector3f* position);
    void killSmoke();
    void createBlackDown(const Vector3f* position);
    void killBlackDown();
    void createBubble(const Vector3f* position);
    void killBubble();
    void createHamonA(const Vector3f* position);
    void createHamonB(const Vector3f* position);
    void killHamonA();
    void killHamonB();
    void updateSmoke();
    void updateHamon();
    void update();

    // The ends of the panic effects: each effect whose bit is set is
    // killed, its bit cleared and its end played (the fire leaves its
    // smoke for kSmokeTicks).
    void endPanicEffects();
    // Every effect the bundle shows goes (death, leaving the field); the
    // flags stay.
    void killAll();

    // A cutscene's hold of every effect: the flags are kept aside once and
    // every effect is killed; resuming gives them back and makes again the
    // effects of bits 0-5.
    bool isSuspended() const { return (mFlags & kSuspended) != 0; }
    void suspend();
    void resume();

    std::uint32_t mFlags = 0;
    std::int32_t mColour = -1;
    // The glow, spray glow, fire, gas and smoke follow the first; the
    // ripples and death puff use the second; the bubble the third; the
    // sixth is the surface height of the water the Zibbi is in.
    const Vector3f* mHeadPos = nullptr;
    const Vector3f* mPosition = nullptr;
    const Vector3f* mBubblePos = nullptr;
    const Vector3f* mPos4 = nullptr;
    const Vector3f* mPos5 = nullptr;
    const float* mWaterHeight = nullptr;
    std::int32_t mSmokeCounter = 0;
    Vector3f mHamonPos;
    TZbkNageBlur mNageBlur;
    TZbkMoeA mMoe;
    TZbkBlackDown mBlackDown;
    ContextKourin mKourinContext;
    ContextChasePos mDopingContext;
    ContextChasePos mNageContext;
    ContextChasePos mFireContexts[2];
    ContextChasePos mGasContext;
    ContextChasePos mBubbleContexts[2];
    ContextChasePos mHamonAContext;
    ContextChasePos mHamonBContext;
    ContextChasePos mSmokeContext;
    std::uint32_t mKeptFlags = 0;
};

// A buried sprout's effects.
class TZibbiheadEffect {
public:
    void init();
    void createHeadFall(const Vector3f* position);
    void killHeadFall();
    void createKourin(const Vector3f* position);
    void killKourin();
    void createGlow(const Vector3f* position);
    void killGlow();

    std::int32_t mColour = -1;
    // Not read by the effects: the sprout's leaf, body and joint places.
    const Vector3f* mLeafPosition = nullptr;
    const Vector3f* mPosition = nullptr;
    const Matrix34f* mBaseMatrix = nullptr;
    const Matrix34f* mLeafJointMatrix = nullptr;
    TZbkGlow1 mGlow;
    ContextChasePos mHeadFallContext;
    ContextKourin mKourinContext;
};

// One-shots at a point. Those through the Zibbi effect manager stop the
// game ("Z2Assert") when there is no manager.
void createZbkDead(const Vector3f& position, int colour);
void createFireOut(const Vector3f& position);
void createGasOut(const Vector3f& position);
void createBubbleOut(const Vector3f& position);
void createWaterIn(const Vector3f& position);
// Head kinds 0-2 and 3-4 scatter different petals; others none.
void createHanaChirashi(const Vector3f& position, int headKind);
void createAttackHit(const Vector3f& position);
void createAttackHit3(const Vector3f& position);
void createAttackHit6(const Vector3f& position);
void createWalk(const Vector3f& position);
void createWalkPair(const Vector3f& position);
bool createSimpleZbkAp(const Vector3f& position);
bool createSimpleZbkBlackDrop(const Vector3f& position);
bool createSimpleZbkInstick(const Vector3f& position);
bool createSimpleZbkGlow2(const Vector3f& position);
bool createSimpleGate1Attack(const Vector3f& position);
bool createSimpleGate2Attack(const Vector3f& position);
bool createSimpleBridgeAttack(const Vector3f& position);
bool createSimpleStoneAttack(const Vector3f& position);

} // namespace efx
