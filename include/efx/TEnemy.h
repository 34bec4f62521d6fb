// The effects of the enemy families built so far: the frog's drip, splash
// and landing drops, the beetles' shot and the fixed beetle's turning and
// waiting glows, the gold beetles' dive and hit and the stink beetle's
// wings and gas, the fire, gas and electric vents, the treasure bugs'
// charges and bursts, the Tanks' streams, the Wealthy's sparkle, the ground breaking
// where a buried beetle or snake comes up or goes down. The effects every
// enemy shares are in efx/TEnemyGeneral.h.
#pragma once

#include "efx/Arg.h"
#include "efx/TCatalogue.h"
#include "efx/TEnemyCatalogue.h"
#include "efx/TEnemyGeneral.h"
#include "efx/TOneEmitter.h"
#include "efx/TSimple.h"
#include "efx/TSync.h"

namespace efx {

// A kept effect, or a group of them, whose create takes an `ArgScale` and,
// once made, gives the scale to its emitters. A second create while they
// live makes nothing and leaves the scale. `kLine` is the check's line, as
// the crash reports name it.
template <class Base, int kLine>
class TScaledKept : public Base {
public:
    using Base::Base;
    bool create(Arg* arg) override {
        checkArg(arg, "ArgScale", "src/plugProjectQuilloryU/efxEnemy", kLine);
        if (!Base::create(arg)) return false;
        const float k = static_cast<ArgScale*>(arg)->scale;
        if constexpr (requires { this->mItems; }) {
            for (auto& item : this->mItems) applyScale(item.mEmitter, k);
        } else {
            applyScale(this->mEmitter, k);
        }
        return true;
    }
};

// The drip under a frog in the air, following the frog.
struct TFrogPota : TChasePos {
    explicit TFrogPota(const Vector3f* position = nullptr) : TChasePos(position, 98) {}
};
// A frog landing in water, and on land.
struct TFrogDive : TSimple4 {
    TFrogDive() : TSimple4(92, 93, 94, 95) {}
};
struct TFrogLanddrop : TSimple2 {
    TFrogLanddrop() : TSimple2(96, 97) {}
};

// A beetle's shot, on its head joint's matrix.
struct TKabutoAttack : TSimpleMtx1 {
    TKabutoAttack() : TSimpleMtx1(194) {}
};
// The fixed beetle's turning and waiting effects, following it.
struct TKkabutoRot : TChasePos {
    explicit TKkabutoRot(const Vector3f* position = nullptr) : TChasePos(position, 647) {}
};
struct TKkabutoWait : TChasePos {
    explicit TKkabutoWait(const Vector3f* position = nullptr) : TChasePos(position, 648) {}
};

// The floaters' group setters: each member's emitter that exists makes
// particles of this lifetime from now on, or stands at the point.
template <class T, int N>
void setGroupParticleLife(TSyncGroupN<T, N>& group, std::int16_t ticks) {
    for (T& member : group.mItems)
        if (QPABaseEmitter* emitter = member.mEmitter) emitter->mLifetime = ticks;
}
template <class T, int N>
void setGroupTranslation(TSyncGroupN<T, N>& group, const Vector3f& at) {
    for (T& member : group.mItems)
        if (QPABaseEmitter* emitter = member.mEmitter) emitter->mGlobalTranslation = pc_vec3{at.x, at.y, at.z};
}

// The floaters: the jellyfish (TNewkurage...) and the captain-eating one
// (TKurage...). The eyes sit on the feelers' joints, the fins on the tail's,
// the glitter follows the body, the suction stands on the ground below.
struct TNewkurageBomb : TSimple2 {
    TNewkurageBomb() : TSimple2(226, 227) {}
};
struct TNewkurageDeadrun : TChaseMtxT {
    explicit TNewkurageDeadrun(const Matrix34f* mtx = nullptr) : TChaseMtxT(mtx, 228) {}
};
struct TNewkurageEye : TChaseMtx {
    explicit TNewkurageEye(const Matrix34f* mtx = nullptr) : TChaseMtx(mtx, 229) {}
};
struct TNewkurageFlick : TSimple1 {
    TNewkurageFlick() : TSimple1(230) {}
};
struct TNewkurageHire : TChaseMtx3 {
    explicit TNewkurageHire(const Matrix34f* mtx = nullptr) : TChaseMtx3(mtx, {231, 232, 233}) {}
    void setParticleLife(std::int16_t ticks) { setGroupParticleLife(*this, ticks); }
};
struct TNewkurageKira : TChasePos {
    explicit TNewkurageKira(const Vector3f* position = nullptr) : TChasePos(position, 234) {}
};
struct TNewkurageSui : TForever2 {
    TNewkurageSui() : TForever2({235, 236}) {}
    void setGlobalTranslation(const Vector3f& at) { setGroupTranslation(*this, at); }
};
struct TKurageBomb : TSimple2 {
    TKurageBomb() : TSimple2(210, 211) {}
};
struct TKurageDeadrun : TChaseMtxT {
    explicit TKurageDeadrun(const Matrix34f* mtx = nullptr) : TChaseMtxT(mtx, 212) {}
};
struct TKurageEye : TChaseMtx {
    explicit TKurageEye(const Matrix34f* mtx = nullptr) : TChaseMtx(mtx, 213) {}
};
struct TKurageFlick : TSimple1 {
    TKurageFlick() : TSimple1(214) {}
};
struct TKurageGepu : TChasePos {
    explicit TKurageGepu(const Vector3f* position = nullptr) : TChasePos(position, 215) {}
};
struct TKurageHire : TChaseMtx3 {
    explicit TKurageHire(const Matrix34f* mtx = nullptr) : TChaseMtx3(mtx, {216, 217, 218}) {}
    void setParticleLife(std::int16_t ticks) { setGroupParticleLife(*this, ticks); }
};
struct TKurageKira : TChasePos {
    explicit TKurageKira(const Vector3f* position = nullptr) : TChasePos(position, 219) {}
};
struct TKurageSui : TForever2 {
    TKurageSui() : TForever2({220, 221}) {}
    void setGlobalTranslation(const Vector3f& at) { setGroupTranslation(*this, at); }
};

// The gold beetles digging in or out, and hit: each emitter at the scale of
// the argument (an ArgScale).
struct TKoganeDive : TSimple2 {
    TKoganeDive() : TSimple2(195, 196) {}
    bool create(Arg* arg) override;
};
struct TKoganeHit : TSimple2 {
    TKoganeHit() : TSimple2(197, 198) {}
    bool create(Arg* arg) override;
};
// The stink beetle's wings, following it at the argument's scale.
struct TBabaFly_ver01 : TChasePos {
    explicit TBabaFly_ver01(const Vector3f* position = nullptr) : TChasePos(position, 0) {}
    bool create(Arg* arg) override;
};
// Its gas, turned to its facing (an ArgRotY); the cloud's emitter stands 35
// behind it.
struct TBabaHe : TSimple2 {
    TBabaHe() : TSimple2(1, 2) {}
    bool create(Arg* arg) override;
};

// The vents' level of detail: 0 near, 1 middle, 2 far (a larger level reads
// as far).
inline constexpr int kRateLevels = 3;

// The fire vent's flames.
struct THibaFire : TForever4 {
    THibaFire() : TForever4({171, 172, 173, 174}) {}
    void setRateLevel(int level);
};
// The gas vent's cloud: outdoors its own pair of emitters (an ArgGasuHiba).
struct TGasuHiba : TForever2 {
    TGasuHiba() : TForever2({116, 117}) {}
    bool create(Arg* arg) override;
    void setRateLevel(int level);
};

// The FireDerede's body aflame, on its joints, by the vents' levels of
// detail.
struct TYakiBody : TChaseMtx4 {
    explicit TYakiBody(const Matrix34f* mtx = nullptr) : TChaseMtx4(mtx, {486, 487, 488, 489}) {}
    void setRateLevel(int level);
};

// The yellow Derede's glow on its joint: its alpha, and its rays (the
// second and third emitters) as its effect curves drive them.
struct TKederedeTest : TChaseMtx3 {
    explicit TKederedeTest(const Matrix34f* mtx = nullptr) : TChaseMtx3(mtx, {643, 644, 645}) {}
    void setAlpha(std::uint8_t alpha);
    void setRayParticleScaleY(float value);
    void setRayOmniSpeed(float value);
    void setRaySpread(float value);
    void setRayScale(const Vector3f& scale);
};

// The MiniHoudai hit, at its size (an `ArgScale`).
struct TChibiHit : TScaledShot<TSimple4, EfxUnit::Enemy, 23> {
    TChibiHit() : TScaledShot(565, 566, 567, 568) {}
};

// The electric vent's wire between its two poles (an ArgDenkiHiba): turned
// from A to B, stretched to their distance over 120, red or blue by kind.
struct TDenkiHiba : TForever3 {
    static constexpr float kBaseLength = 120.0f;
    enum ColorKind : std::int32_t { kRed = 1, kBlue = 2 };
    TDenkiHiba() : TForever3({45, 46, 47}) {}
    bool create(Arg* arg) override;
};
struct TDenkiPole : TForever2 {
    TDenkiPole() : TForever2({48, 49}) {}
};
struct TDenkipoleSign : TForever {
    TDenkipoleSign() : TForever(50) {}
};

// Everything a pair of electric poles shows: the warning sparks at both
// poles first, then the wire and the poles' glow while it discharges.
class TDenkiHibaMgr : public TBase {
public:
    // Keeps the poles' points and starts the sparks; true.
    bool create(Arg* arg) override;
    void forceKill() override;
    void fade() override;
    // The discharge in a colour kind (TDenkiHiba::ColorKind); the sparks go.
    bool createHiba(std::int32_t colorKind);
    void setRateLevel(int level);

    TDenkiHiba mHiba;
    TDenkiPole mPoleA;
    TDenkiPole mPoleB;
    TDenkipoleSign mSignA;
    TDenkipoleSign mSignB;
    Vector3f mPointA = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f mPointB = Vector3f(0.0f, 0.0f, 0.0f);
};

// The ground breaking where a buried creature comes up or goes down: four
// emitters that all stop emitting after the kind's frame count.
class THebiAphd_base : public TSimple4 {
public:
    explicit THebiAphd_base(std::int32_t maxFrame) : TSimple4(160, 161, 162, 163), mMaxFrame(maxFrame) {}
    bool create(Arg* arg) override;

    std::int32_t mMaxFrame;
};
struct THebiAphd_appear1 : THebiAphd_base {
    THebiAphd_appear1() : THebiAphd_base(40) {}
};
struct THebiAphd_appear2_first : THebiAphd_base {
    THebiAphd_appear2_first() : THebiAphd_base(65) {}
};
struct THebiAphd_appear2_late : THebiAphd_base {
    THebiAphd_appear2_late() : THebiAphd_base(35) {}
};
struct THebiAphd_dive : THebiAphd_base {
    THebiAphd_dive() : THebiAphd_base(30) {}
};
struct THebiAphd_kkabuto_appear : THebiAphd_base {
    THebiAphd_kkabuto_appear() : THebiAphd_base(30) {}
};
struct THebiAphd_kkabuto_dive : THebiAphd_base {
    THebiAphd_kkabuto_dive() : THebiAphd_base(17) {}
};

// The treasure bugs: each element kind's charge on the "center" joint while
// it shakes Zibbis off, its burst when it discharges, and the treasure
// popping off at the scale of the argument (an ArgScale).
struct TOtaChargeelec : TChaseMtxT2 {
    explicit TOtaChargeelec(const Matrix34f* mtx = nullptr) : TChaseMtxT2(mtx, {300, 301}) {}
};
struct TOtaChargefire : TChaseMtxT2 {
    explicit TOtaChargefire(const Matrix34f* mtx = nullptr) : TChaseMtxT2(mtx, {302, 303}) {}
};
struct TOtaChargegas : TChaseMtxT2 {
    explicit TOtaChargegas(const Matrix34f* mtx = nullptr) : TChaseMtxT2(mtx, {304, 305}) {}
};
struct TOtaChargewat : TChaseMtxT2 {
    explicit TOtaChargewat(const Matrix34f* mtx = nullptr) : TChaseMtxT2(mtx, {306, 307}) {}
};
struct TOtaElec : TSimple3 {
    TOtaElec() : TSimple3(308, 309, 310) {}
};
struct TOtaFire : TSimple5 {
    TOtaFire() : TSimple5(311, 312, 313, 314, 315) {}
};
struct TOtaGas : TSimple2 {
    TOtaGas() : TSimple2(316, 317) {}
};
struct TOtaWat : TSimple4 {
    TOtaWat() : TSimple4(318, 319, 320, 321) {}
};
struct TOtaPartsoff : TSimple1 {
    TOtaPartsoff() : TSimple1(639) {}
    bool create(Arg* arg) override;
};

// The Tanks' streams from the mouth joint: the fire's three jets and its
// glow, the water's four jets, and the drool after a stream. A stream
// particle that has gone farther than the callback's maximum distance from
// its emitter's point ends there and queues one burst of the hit effect at
// that place (at most `kHitCapacity` between two passes of the hit's
// emitter). The creates set the distance back to `kUnbounded` (1000, so
// the particles run out); the beast shortens it as its breath grows.
class TParticleCallBack_TankFire : public QPAParticleCallBack {
public:
    static constexpr float kUnbounded = 1000.0f;
    explicit TParticleCallBack_TankFire(TOneEmitterSimple* hit = nullptr) : mHitEffect(hit) {}
    void execute(QPABaseEmitter* emitter, QPABaseParticle* particle) override;

    float mMaxDistance = kUnbounded;
    TOneEmitterSimple* mHitEffect;
};

constexpr std::int32_t kHitCapacity = 10;

// The blaze and the splash the stream's ended particles burst into, over
// the position list the owning stream keeps.
struct TTankFireHit : TOneEmitterSimple {
    explicit TTankFireHit(Vector3f* positions) : TOneEmitterSimple(435, positions, kHitCapacity) {}
};
struct TTankWatHit : TOneEmitterSimple {
    explicit TTankWatHit(Vector3f* positions) : TOneEmitterSimple(442, positions, kHitCapacity) {}
};

// A group of jets whose particles end at the callback's distance. Not to
// be copied: the callback points at the group's own hit effect.
template <class Group, class Hit>
class TTankStream : public Group {
public:
    template <class Ids>
    TTankStream(const Matrix34f* mtx, const Ids& ids) : Group(mtx, ids), mHitEffect(mHitPositions) {}
    TTankStream(const TTankStream&) = delete;
    TTankStream& operator=(const TTankStream&) = delete;
    // Makes the hit effect's kept emitter, sets the distance back and gives
    // the jets the callback once they are all made; true always.
    bool create(Arg* arg) override;
    // The jets' kill or fade, then the hit effect's.
    void forceKill() override;
    void fade() override;
    // The jets' hidden bit, and the hit emitter's no-draw bit.
    void hide() override;
    void show() override;

    TParticleCallBack_TankFire mCallBack{&mHitEffect};
    Vector3f mHitPositions[kHitCapacity];
    Hit mHitEffect;
};

struct TTankFireABC : TTankStream<TChaseMtx3, TTankFireHit> {
    explicit TTankFireABC(const Matrix34f* mtx = nullptr) : TTankStream(mtx, kIds) {}
    static constexpr std::uint16_t kIds[3] = {432, 433, 434};
};
struct TTankWat : TTankStream<TChaseMtx4, TTankWatHit> {
    explicit TTankWat(const Matrix34f* mtx = nullptr) : TTankStream(mtx, kIds) {}
    static constexpr std::uint16_t kIds[4] = {438, 439, 440, 441};
};

// The fire's glow: its particles end at the distance too, with no burst.
struct TTankFireIND : TChaseMtx {
    explicit TTankFireIND(const Matrix34f* mtx = nullptr) : TChaseMtx(mtx, 436) {}
    TTankFireIND(const TTankFireIND&) = delete;
    TTankFireIND& operator=(const TTankFireIND&) = delete;
    // The kept create; the made emitter gets the callback. True always.
    bool create(Arg* arg) override;

    TParticleCallBack_TankFire mCallBack;
};

// The drool after a stream; its owner creates and fades it itself.
struct TTankFireYodare : TChaseMtx {
    explicit TTankFireYodare(const Matrix34f* mtx = nullptr) : TChaseMtx(mtx, 437) {}
};
struct TTankWatYodare : TChaseMtx {
    explicit TTankWatYodare(const Matrix34f* mtx = nullptr) : TChaseMtx(mtx, 443) {}
};

// The fire tank's whole breath: the jets with their blaze, and the glow.
// Its operations leave the drool to the owner.
class TTankFire : public TBase {
public:
    // The jets' create (the distance back to 1000), then the glow's (which
    // keeps the distance the beast gave it). True always.
    bool create(Arg* arg) override;
    void forceKill() override;
    void fade() override;
    void hide();
    void show();
    void setMtxPtr(const Matrix34f* mtx);

    TTankFireABC mTankFireABC;
    TTankFireIND mTankFireIND;
    TTankFireYodare mTankFireYodare;
};

// The Wealthy's sparkle, following its "body" joint.
struct TOoganeKira : TChaseMtx {
    explicit TOoganeKira(const Matrix34f* mtx = nullptr) : TChaseMtx(mtx, 602) {}
};

// The rocks and stones: a falling rock's glow and a stone's roll on the
// ground follow it; its roll in water follows a point on the surface; the
// break stands where it broke.
struct TRockRun : TChasePos {
    explicit TRockRun(const Vector3f* at = nullptr) : TChasePos(at, 426) {}
};
struct TRockGrRun : TChasePos {
    explicit TRockGrRun(const Vector3f* at = nullptr) : TChasePos(at, 425) {}
};
struct TRockWRun : TChasePos3 {
    explicit TRockWRun(const Vector3f* at = nullptr) : TChasePos3(at, {654, 655, 656}) {}
};
struct TRockDead : TSimple3 {
    TRockDead() : TSimple3(422, 423, 424) {}
};

// The electric beetles: a glow on each of the pair and the charge glow
// follow a position; the two arcs run between the pair.
struct TDnkmsHoudenA : TChasePos {
    explicit TDnkmsHoudenA(const Vector3f* at = nullptr) : TChasePos(at, 51) {}
};
struct TDnkmsHoudenB : TChasePos {
    explicit TDnkmsHoudenB(const Vector3f* at = nullptr) : TChasePos(at, 52) {}
};
struct TDnkmsThunderA : TChasePosPos {
    TDnkmsThunderA(const Vector3f* a = nullptr, const Vector3f* b = nullptr) : TChasePosPos(a, b, 53) {}
};
struct TDnkmsThunderB : TChasePosPos {
    TDnkmsThunderB(const Vector3f* a = nullptr, const Vector3f* b = nullptr) : TChasePosPos(a, b, 54) {}
};

// The Qurione's glow, appearing and fading, on its body joint; the glow's
// size follows the creature's brightness. Its hit stands where it was hit.
struct TQuriGlow : TChaseMtxT {
    explicit TQuriGlow(const Matrix34f* mtx = nullptr) : TChaseMtxT(mtx, 419) {}
    void setGlobalScale(float s) {
        if (QPABaseEmitter* e = mEmitter.get()) {
            e->mGlobalScale = pc_vec3{s, s, s};
            e->mGlobalParticleScale[0] = e->mGlobalParticleScale[1] = s;
        }
    }
};
struct TQuriApp : TChaseMtxT {
    explicit TQuriApp(const Matrix34f* mtx = nullptr) : TChaseMtxT(mtx, 417) {}
};
struct TQuriDisap : TChaseMtxT {
    explicit TQuriDisap(const Matrix34f* mtx = nullptr) : TChaseMtxT(mtx, 418) {}
};
struct TQuriHit : TSimple2 {
    TQuriHit() : TSimple2(420, 421) {}
};

// The Queen's young: its hatching follows it; its crush stands where it
// was crushed.
struct TBabyBorn : TChasePos {
    explicit TBabyBorn(const Vector3f* at = nullptr) : TChasePos(at, 4) {}
};
struct TBabyBecha : TSimple1 {
    TBabyBecha() : TSimple1(3) {}
};

// The bomb-dropping flyer: fetching a bomb follows its mouth joint; a
// balloon bursting stands where the balloon was.
struct TBsaraiSupli : TChaseMtx {
    explicit TBsaraiSupli(const Matrix34f* mtx = nullptr) : TChaseMtx(mtx, 20) {}
};
struct TBsaraiDead : TSimple2 {
    TBsaraiDead() : TSimple2(18, 19) {}
};

// The burrowing pair: coming up and digging in on the body joint's matrix,
// chewing and the male's eating where its mouth joint is.
struct TUjinkoAp : TSimpleMtx2 {
    TUjinkoAp() : TSimpleMtx2(462, 463) {}
};
struct TUjinkoHd : TSimpleMtx2 {
    TUjinkoHd() : TSimpleMtx2(465, 466) {}
};
struct TUjinkoEat : TSimple1 {
    TUjinkoEat() : TSimple1(464) {}
};
struct TUjinkoZbkate : TSimple1 {
    TUjinkoZbkate() : TSimple1(606) {}
};

// The bomb rock: its fuse light on the joint that carries it, and its blast,
// whose second half is made only when the first could be.
struct TBombrockLight : TChaseMtx {
    TBombrockLight() : TChaseMtx(nullptr, 608) {}
};
struct TBombrockABCD : TSimple4 {
    TBombrockABCD() : TSimple4(8, 9, 10, 11) {}
};
struct TBombrockEFGH : TSimple4 {
    TBombrockEFGH() : TSimple4(12, 13, 14, 15) {}
};
class TBombrock : public TBase {
public:
    bool create(Arg* arg) override { return first.create(arg) && second.create(arg); }
    void forceKill() override {}
    void fade() override {}

    TBombrockABCD first;
    TBombrockEFGH second;
};

// The armoured bridge-eater: coming up and digging in on its body joint's
// matrix, the bite's flash chasing its mouth joint, each bitten Zibbi's hit
// where the Zibbi is, and chewing a bridge where its mouth joint is.
struct TYoroiAp : TSimpleMtx2 {
    TYoroiAp() : TSimpleMtx2(490, 491) {}
};
struct TYoroiHd : TSimpleMtx2 {
    TYoroiHd() : TSimpleMtx2(494, 495) {}
};
struct TYoroiAttack : TChaseMtx {
    explicit TYoroiAttack(const Matrix34f* mtx = nullptr) : TChaseMtx(mtx, 492) {}
};
struct TYoroiAttackhit : TSimple1 {
    TYoroiAttackhit() : TSimple1(493) {}
};
struct TYoroiEat : TSimple1 {
    TYoroiEat() : TSimple1(607) {}
};

// The whistling insect's notes, following where it stands.
struct TFuebugOnpa : TChasePos {
    explicit TFuebugOnpa(const Vector3f* at = nullptr) : TChasePos(at, 107) {}
};

// A bubble rising where something dives under the water.
struct TJgmBubble : TSimple1 {
    TJgmBubble() : TSimple1(193) {}
};

// The caterpillar: eating on its head joint's matrix, the crawl's smoke
// following where it is, and coming up and digging in on its body joint's
// matrix with the burrowers' emitters.
// The eating by the fruit's ripeness: an unripe one (kind 0) 183, a ripe
// one (1) 182, another kind keeps the id.
struct TImoEat : TChaseMtx {
    explicit TImoEat(const Matrix34f* mtx = nullptr) : TChaseMtx(mtx, 182) {}
    bool create(Arg* arg) override;
};
struct TImoSmoke : TScaledKept<TChasePos, 263> {
    explicit TImoSmoke(const Vector3f* at = nullptr) : TScaledKept(at, 184) {}
};

// The spider: the lunge's dust on land and its spray in water, the trail
// while it drags prey home on land and in water. The smoke of the walk home
// is the caterpillar's.
struct TJgmAttack : TScaledKept<TChasePos2, 153> {
    TJgmAttack() : TScaledKept(nullptr, {185, 186}) {}
};
struct TJgmAttackW : TScaledKept<TChasePosYRot3, 169> {
    TJgmAttackW() : TScaledKept(nullptr, nullptr, {187, 188, 189}) {}
};
struct TJgmBack : TScaledKept<TChasePos, 185> {
    TJgmBack() : TScaledKept(nullptr, 190) {}
};
struct TJgmBackW : TScaledKept<TChasePosYRot2, 199> {
    TJgmBackW() : TScaledKept(nullptr, nullptr, {191, 192}) {}
};
struct TUjinkoAp_Imo : TSimpleMtx2 {
    TUjinkoAp_Imo() : TSimpleMtx2(462, 463) {}
};
struct TUjinkoHd_Imo : TSimpleMtx2 {
    TUjinkoHd_Imo() : TSimpleMtx2(465, 466) {}
};

} // namespace efx
