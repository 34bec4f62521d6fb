// The captain's effects: the whistle (a circle of particles running from
// the whistle to its point, and two sparks along it), the turning ring of
// dots at the whistle's radius, the antenna light and its whistling form,
// the hurt effect, the water ripples and the spray's smoke. In VR the
// headset can be inside a captain: his lights and whistle are then not
// made, and his light comes back when the head leaves him.
#pragma once

#include <cstdint>

#include "Matrix34f.h"
#include "efx/TOneEmitter.h"
#include "efx/TSimple.h"
#include "efx/TSync.h"
#include "efx/TZbkEffectMgr.h"

namespace efx {

// Beyond this distance the whistle's particles and sparks stop short.
inline constexpr float kWhistleReach = 175.0f;

class TFueactCircle : public TBase, public QPAEmitterCallBack, public QPAParticleCallBack {
public:
    static constexpr std::uint16_t kId = 105;
    // Made once at the origin, kept alive, emitting; false without one.
    bool create(Arg* arg) override;
    void forceKill() override;
    void fade() override;
    void executeAfter(QPABaseEmitter* emitter) override;
    using QPAEmitterCallBack::execute;
    void execute(QPABaseEmitter* emitter, QPABaseParticle* particle) override;
    // The point its particles end at: the whistle point, or the point the
    // reach away from the whistle towards it.
    Vector3f target() const;

    const Matrix34f* mMtx = nullptr;
    const Vector3f* mPoint = nullptr;
    QPAEmitterHold mEmitter;
};

// A spark from the whistle towards its point, scaled by the distance.
class TFueactBiriBase : public TSync {
public:
    explicit TFueactBiriBase(std::uint16_t id) : TSync(id) {}
    void placeEmitter(QPABaseEmitter* emitter) override;

    const Matrix34f* mMtx = nullptr;
    const Vector3f* mPoint = nullptr;
};
struct TFueactBiri1 : TFueactBiriBase {
    TFueactBiri1() : TFueactBiriBase(103) {}
};
struct TFueactBiri2 : TFueactBiriBase {
    TFueactBiri2() : TFueactBiriBase(104) {}
};

class TFueact : public TBase {
public:
    bool create(Arg* arg) override;
    void forceKill() override;
    void fade() override;
    void setPointers(const Matrix34f* mtx, const Vector3f* point);

    TFueactCircle mCircle;
    TFueactBiri1 mBiri1;
    TFueactBiri2 mBiri2;
};

// The turning ring of dots on the ground.
class TCursor : public TBase {
public:
    static constexpr int kMaxDots = 16;
    static constexpr float kAngleStep = 0.05235988f; // pi / 60

    // Counts outside 1-16 become 16; kinds 0-3 pick the ring's id.
    void init(int kind, int count);
    // An ArgCursor: the centre and the radius.
    bool create(Arg* arg) override;
    // A new centre and radius; the ring turns by its step.
    void update(Arg* arg);
    void forceKill() override { mOneEmitter.forceKill(); }
    void fade() override { mOneEmitter.fade(); }
    Vector3f getDotPos(int index) const;
    void placeDots();
    void attachDots();
    // One step of the turn: the angle decreases, wrapping below 0.
    void turn();

    TOneEmitter mOneEmitter{25};
    std::int32_t mDotCount = kMaxDots;
    Context mDots[kMaxDots];
    Vector3f mCentre;
    float mRadius = 0.0f;
    float mAngle = 0.0f;
    float mAngleStep = kAngleStep;
};

// An antenna light: two emitters on a matrix, ids by light set.
class TKestoLight : public TChaseMtx2 {
public:
    TKestoLight() : TChaseMtx2(nullptr, {291, 291}) {}
    void setLightSet(std::int32_t set);
    std::int32_t mLightSet = 0;
};
class TKestoLightAct : public TChaseMtx2 {
public:
    TKestoLightAct() : TChaseMtx2(nullptr, {292, 293}) {}
    void setLightSet(std::int32_t set);
    std::int32_t mLightSet = 0;
};
class TKestodamage : public TChaseMtxT2 {
public:
    TKestodamage() : TChaseMtxT2(nullptr, {289, 290}) {}
};

// The spray's cloud; spray kind 0 also blows a second emitter.
class TDopingSmoke : public TSimple1 {
public:
    TDopingSmoke() : TSimple1(690) {}
    bool create(Arg* arg) override;
};

class TNaviEffect {
public:
    static constexpr std::uint32_t kWater = 0x1;
    static constexpr std::uint32_t kLight = 0x2;
    static constexpr std::uint32_t kHidden = 0x80000000u;

    TNaviEffect() = default;
    // A captain that goes leaves the headset's records.
    ~TNaviEffect();
    TNaviEffect(const TNaviEffect&) = delete;
    TNaviEffect& operator=(const TNaviEffect&) = delete;

    void init(const Vector3f* position, const Matrix34f* antenna, const void* third, int kind);
    void setNaviType(int kind);
    void createLight(const Matrix34f* mtx);
    void createLightAct(const Matrix34f* mtx);
    void killLight();
    void killLightAct();
    void createFueact(const Matrix34f* whistle, const Vector3f* point);
    void killFueact();
    void createCursor(const Vector3f& centre, float radius);
    void updateCursor(const Vector3f& centre, float radius);
    void killCursor();
    void createDamage(const Matrix34f* mtx);
    void killDamage();
    void createHamonA(const Vector3f* position);
    void createHamonB(const Vector3f* position);
    void killHamonA();
    void killHamonB();
    void updateHamon();
    // The VR light restore, then the ripple step.
    void update();
    // The headset entered this captain: his lights and whistle go.
    void enterHeadset();
    // The headset leaves this captain out of a cutscene's shot: the four
    // emitters of his two antenna lights run on undrawn, from this frame.
    void hideAntennaLights();
    // Back in shot: drawn again, each of the four still running begun anew
    // (those that went meanwhile stay gone).
    void restartAntennaLights();

    // The captain's hiding of his effects (a cutscene) and their return.
    void hide();
    void show();
    // Every effect he shows goes at once; the flags stay (he is still in
    // his water, his light still his to have).
    void killAll();
    bool isHidden() const { return (mFlags & kHidden) != 0; }
    bool isHeadsetNavi() const { return sHeadsetNavi == this; }

    // The bundle of the captain the first player's headset view is in.
    static TNaviEffect* sHeadsetNavi;
    // Captains whose light the headset put out.
    static TNaviEffect* sLightOffNavi[2];
    // The headset moves to `navi` (null: to none); a captain it enters
    // loses his lights and whistle.
    static void setHeadsetNavi(TNaviEffect* navi);
    // No headset captain and no light held off (a new pool of captains).
    static void resetHeadset();

    std::uint32_t mFlags = 0;
    std::uint32_t mSavedFlags = 0;
    const Vector3f* mPosition = nullptr;
    const void* mThird = nullptr;
    const Matrix34f* mAntennaMtx = nullptr;
    const Matrix34f* mHeadMtx = nullptr;
    const float* mWaterHeight = nullptr;
    Vector3f mHamonPos;
    ContextChasePos mHamonAContext;
    ContextChasePos mHamonBContext;
    TFueact mFueact;
    TCursor mCursor;
    TKestoLight mLight;
    TKestoLightAct mLightAct;
    TKestodamage mDamage;
};

} // namespace efx
