// The enemy families' own effects beyond their bases: the scaled and turned
// one-shots of the gold beetles, the vents' rate levels, the electric wire
// between its poles, the ground breaking of the buried creatures.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "QSystem/QUtility/QUTException.h"
#include "efx/TEnemy.h"
#include "efx/TSwarms.h"

namespace efx {

namespace {

constexpr const char* kEfxEnemySource = "src/plugProjectQuilloryU/efxEnemy";

// The lines the argument checks report, as the crash reports of the game
// have always named them.
constexpr int kGasuHibaArgLine = 714;
constexpr int kHebiAphdArgLine = 358;
constexpr int kDenkiHibaMgrArgLine = 832;
constexpr int kImoEatArgLine = 217;
constexpr int kChouDownArgLine = 43;
constexpr int kDenkiHibaArgLine = 751;

void requireSpeciesArg(const Arg* arg, const char* kind, int line) { checkArg(arg, kind, kEfxEnemySource, line); }

void requireSpeciesPointer(const void* p, int line) {
    if (!p) QUTException::panic(kEfxEnemySource, line, "Z2Assert");
}

// Call it only after the effect's create has returned true, when every entry of mEmitters is set.
template <int N>
void scaleSpeciesShot(TSimpleN<N>& effect, float s) {
    for (QPABaseEmitter* emitter : effect.mEmitters) applyScale(emitter, s);
}

// The rates of each member by level (near, middle, far).
using SpeciesRateRow = float[kRateLevels];

// The classes that have said their rate level was past their table.
struct RateTold {
    bool hibaFire = false;
    bool gasuHiba = false;
    bool denkiHibaMgr = false;
    bool yakiBody = false;
};
// One set for the whole program, not one per effect, so a hundred vents with a bad level print a
// single line between them.
RateTold g_rateTold;

// The flag's two bits allow a level 3 the tables have no column for: it is
// taken as the last, and said once per class.
int clampSpeciesLevel(int level, const char* className, bool& told) {
    // Keeps the index inside the row: a level of -1 reads the first column, and one past the end
    // reads the last.
    const int at = std::clamp(level, 0, kRateLevels - 1);
    if (at != level && !told) {
        told = true;
        std::fprintf(stderr, "[efx] %s: rate level %d has no rates, level %d used\n", className, level, at);
    }
    return at;
}

// N is deduced from both the group and the table, so a table with too few or too many rows does
// not compile. Row i belongs to member i, so the rows must keep the order of the group's members.
template <class T, int N>
void setSpeciesRates(TSyncGroupN<T, N>& group, const SpeciesRateRow (&rows)[N], int level, const char* className,
                     bool& told) {
    const int at = clampSpeciesLevel(level, className, told);
    // Rates are written to live emitters only and are not remembered. A member without an emitter
    // is skipped, and a group made again needs its level set again.
    for (int i = 0; i < N; ++i)
        if (QPABaseEmitter* emitter = group.mItems[i].mEmitter) emitter->mRate = rows[i][at];
}

// One row per emitter, one column per level. Level 1 gives the four emitters 0.5, 0.2, 0.25 and
// 0.15; at level 2 the second and fourth drop to 0.
constexpr SpeciesRateRow kHibaFireRates[4] = {
    {0.85f, 0.5f, 0.35f}, {0.3f, 0.2f, 0.0f}, {0.25f, 0.25f, 0.2f}, {0.25f, 0.15f, 0.0f}};
constexpr SpeciesRateRow kGasuHibaRates[2] = {{0.5f, 0.4f, 0.25f}, {0.35f, 0.2f, 0.1f}};
constexpr SpeciesRateRow kYakiBodyRates[4] = {
    {0.2f, 0.2f, 0.2f}, {1.0f, 1.0f, 1.0f}, {0.082f, 0.05f, 0.0f}, {2.3f, 1.7f, 0.0f}};
constexpr SpeciesRateRow kDenkiHibaRates[3] = {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {0.15f, 0.07f, 0.02f}};

constexpr std::uint16_t kGasuHibaIndoorIds[2] = {116, 117};
constexpr std::uint16_t kGasuHibaOutdoorIds[2] = {692, 693};
constexpr float kBabaHeCloudBehind = 35.0f;

void setSpeciesColor(QPAColor& c, std::uint8_t r, std::uint8_t g, std::uint8_t b) { c.r = r, c.g = g, c.b = b; }

float speciesDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const float len2 = dx * dx + dy * dy + dz * dz;
    return len2 > 0.0f ? std::sqrt(len2) : 0.0f;
}

} // namespace

// --- the gold beetles ------------------------------------------------------------------

bool TKoganeDive::create(Arg* arg) {
    // The check comes first because the cast to ArgScale below is unchecked.
    requireSpeciesArg(arg, "ArgScale", __LINE__);
    if (!TSimpleN<2>::create(arg)) return false;
    scaleSpeciesShot(*this, static_cast<ArgScale*>(arg)->scale);
    return true;
}

bool TKoganeHit::create(Arg* arg) {
    requireSpeciesArg(arg, "ArgScale", __LINE__);
    if (!TSimpleN<2>::create(arg)) return false;
    scaleSpeciesShot(*this, static_cast<ArgScale*>(arg)->scale);
    return true;
}

bool TOtaPartsoff::create(Arg* arg) {
    requireSpeciesArg(arg, "ArgScale", __LINE__);
    if (!TSimple1::create(arg)) return false;
    scaleSpeciesShot(*this, static_cast<ArgScale*>(arg)->scale);
    return true;
}

bool TBabaFly_ver01::create(Arg* arg) {
    requireSpeciesArg(arg, "ArgScale", __LINE__);
    // Fails when an emitter is already running, in which case that one keeps its earlier scale.
    if (!TSync::create(arg)) return false;
    applyScale(mEmitter, static_cast<ArgScale*>(arg)->scale);
    return true;
}

bool TBabaHe::create(Arg* arg) {
    requireSpeciesArg(arg, "ArgRotY", __LINE__);
    const auto* turned = static_cast<ArgRotY*>(arg);
    Matrix34f m;
    pc_mtx_rotate(m.m, 'y', turned->angle);
    m.m[0][3] = arg->position.x;
    m.m[1][3] = arg->position.y;
    m.m[2][3] = arg->position.z;
    if (!TSimpleN<2>::create(arg)) return false;
    // Has to come before the second emitter is moved, because setEmitterMatrix writes the
    // translation too and would undo the shift.
    for (QPABaseEmitter* emitter : mEmitters) setEmitterMatrix(emitter, m);
    const Vector3f& at = arg->position;
    // Sets the second emitter back along the turned z axis, the matrix's third column. With an
    // angle of 0 and a position of (100, 0, 50) it lands at (100, 0, 15).
    mEmitters[1]->mGlobalTranslation =
        pc_vec3{at.x - kBabaHeCloudBehind * m.m[0][2], at.y - kBabaHeCloudBehind * m.m[1][2],
                at.z - kBabaHeCloudBehind * m.m[2][2]};
    return true;
}

// --- the vents ------------------------------------------------------------------------

void THibaFire::setRateLevel(int level) {
    setSpeciesRates(*this, kHibaFireRates, level, "THibaFire", g_rateTold.hibaFire);
}

void TYakiBody::setRateLevel(int level) {
    setSpeciesRates(*this, kYakiBodyRates, level, "TYakiBody", g_rateTold.yakiBody);
}

// The glow's rays are its second and third emitters.
template <class Fn>
void forEachRay(TKederedeTest& glow, Fn fn) {
    // Starts at 1 to leave out the first emitter, and skips a ray that has no emitter, so the ray
    // setters do nothing before create.
    for (int i = 1; i < 3; ++i)
        if (QPABaseEmitter* emitter = glow.mItems[i].mEmitter) fn(emitter);
}

// Unlike the ray setters, this goes to the group's kept emitters and not just to the rays.
void TKederedeTest::setAlpha(std::uint8_t alpha) {
    forEachKeptEmitter(*this, [alpha](QPABaseEmitter* e) { e->mGlobalPrimary.a = alpha; });
}
void TKederedeTest::setRayParticleScaleY(float value) {
    forEachRay(*this, [value](QPABaseEmitter* e) { e->mGlobalParticleScale[1] = value; });
}
void TKederedeTest::setRayOmniSpeed(float value) {
    forEachRay(*this, [value](QPABaseEmitter* e) { e->mSpeedFromCentre = value; });
}
void TKederedeTest::setRaySpread(float value) {
    forEachRay(*this, [value](QPABaseEmitter* e) { e->mSpread = value; });
}
void TKederedeTest::setRayScale(const Vector3f& scale) {
    forEachRay(*this, [&scale](QPABaseEmitter* e) { e->mGlobalScale = pc_vec3{scale.x, scale.y, scale.z}; });
}

bool TGasuHiba::create(Arg* arg) {
    requireSpeciesArg(arg, "ArgGasuHiba", kGasuHibaArgLine);
    // The ids must be in place before the base's create, which is where the emitters are made.
    setIds(static_cast<ArgGasuHiba*>(arg)->outdoor ? kGasuHibaOutdoorIds : kGasuHibaIndoorIds);
    return TForever2::create(arg);
}

void TGasuHiba::setRateLevel(int level) {
    setSpeciesRates(*this, kGasuHibaRates, level, "TGasuHiba", g_rateTold.gasuHiba);
}

bool TDenkiHiba::create(Arg* arg) {
    requireSpeciesArg(arg, "ArgDenkiHiba", kDenkiHibaArgLine);
    const auto* wire = static_cast<ArgDenkiHiba*>(arg);
    if (!TForever3::create(arg)) return false;
    Matrix34f frame;
    makeMtxPosToPos(frame, wire->pointA, wire->pointB);
    // The pole distance in units of kBaseLength: poles two base lengths apart give 2.
    const float d = speciesDistance(wire->pointA, wire->pointB) / kBaseLength;
    for (TForever& member : mItems) {
        QPABaseEmitter* emitter = member.mEmitter;
        if (!emitter) continue;
        setEmitterMatrix(emitter, frame);
        // Any kind other than red or blue leaves the colours as the resource has them. The alphas
        // are kept in every case.
        if (wire->kind == kRed) {
            setSpeciesColor(emitter->mGlobalPrimary, 255, 0, 0);
            setSpeciesColor(emitter->mGlobalEnv, 255, 0, 0);
        } else if (wire->kind == kBlue) {
            setSpeciesColor(emitter->mGlobalPrimary, 0, 0, 255);
            setSpeciesColor(emitter->mGlobalEnv, 0, 0, 255);
        }
    }
    // Each member is stretched along its own long axis: for d = 2 the first gets (1, 1, 2) and the
    // second (1, 2, 1). The third has its y multiplied instead, so it keeps the proportions it was
    // made with.
    if (QPABaseEmitter* e = mItems[0].mEmitter) e->mLocalScale = pc_vec3{1.0f, 1.0f, d};
    if (QPABaseEmitter* e = mItems[1].mEmitter) e->mLocalScale = pc_vec3{1.0f, d, 1.0f};
    if (QPABaseEmitter* e = mItems[2].mEmitter) e->mLocalScale.y *= d;
    return true;
}

// Starts only the two signs and stores the end points. The wire and the poles wait for createHiba,
// which reads those points, so this has to run first.
bool TDenkiHibaMgr::create(Arg* arg) {
    requireSpeciesArg(arg, "ArgDenkiHiba", kDenkiHibaMgrArgLine);
    const auto* poles = static_cast<ArgDenkiHiba*>(arg);
    mPointA = poles->pointA;
    mPointB = poles->pointB;
    Arg atA(mPointA);
    Arg atB(mPointB);
    mSignA.create(&atA);
    mSignB.create(&atB);
    return true;
}

void TDenkiHibaMgr::forceKill() {
    mHiba.forceKill();
    mPoleA.forceKill();
    mPoleB.forceKill();
    mSignA.forceKill();
    mSignB.forceKill();
}

void TDenkiHibaMgr::fade() {
    mHiba.fade();
    mPoleA.fade();
    mPoleB.fade();
    mSignA.fade();
    mSignB.fade();
}

bool TDenkiHibaMgr::createHiba(std::int32_t colorKind) {
    // The wire is laid out from its two end points, so the argument's own position is left at
    // zero.
    ArgDenkiHiba wire(Vector3f(0.0f, 0.0f, 0.0f), mPointA, mPointB, colorKind);
    mHiba.create(&wire);
    Arg atA(mPointA);
    Arg atB(mPointB);
    mPoleA.create(&atA);
    mPoleB.create(&atB);
    // The signs give way once the wire and poles have been started; fade lets them die away
    // instead of cutting them off.
    mSignA.fade();
    mSignB.fade();
    return true;
}

void TDenkiHibaMgr::setRateLevel(int level) {
    // Reaches the wire's three emitters, not the poles or signs. The first two rows of the table
    // are 1.0 throughout, so only the third emitter thins out, from 0.15 to 0.07 to 0.02.
    setSpeciesRates(mHiba, kDenkiHibaRates, level, "TDenkiHibaMgr", g_rateTold.denkiHibaMgr);
}

// --- the buried creatures --------------------------------------------------------------

bool THebiAphd_base::create(Arg* arg) {
    requireSpeciesPointer(arg, kHebiAphdArgLine);
    if (!TSimpleN<4>::create(arg)) return false;
    // Gives all four emitters this effect's own mMaxFrame in place of the value they were made
    // with.
    for (QPABaseEmitter* emitter : mEmitters) emitter->mMaxFrame = mMaxFrame;
    return true;
}

// --- the caterpillar and the butterflies ----------------------------------------------

bool TImoEat::create(Arg* arg) {
    static constexpr std::uint16_t kByRipeness[2] = {183, 182};
    requireSpeciesArg(arg, "ArgImoEat", kImoEatArgLine);
    const std::int32_t kind = static_cast<ArgImoEat*>(arg)->kind;
    // Kind 0 picks 183 and kind 1 picks 182. Any other kind keeps the id already held, which may
    // be the one an earlier create chose.
    if (kind == 0 || kind == 1) mEffectID = kByRipeness[kind];
    return TSync::create(arg);
}

bool TChouDown::create(Arg* arg) {
    static constexpr std::uint16_t kByKind[3] = {23, 22, 21};
    requireSpeciesArg(arg, "ArgChou", kChouDownArgLine);
    const std::int32_t kind = static_cast<ArgChou*>(arg)->kind;
    // Kinds 0, 1 and 2 pick 23, 22 and 21. The range test keeps the index inside the table, and
    // other kinds keep the current id.
    if (kind >= 0 && kind < 3) mEffectID = kByKind[kind];
    return TSync::create(arg);
}

// --- the Tanks' streams --------------------------------------------------------------

void TParticleCallBack_TankFire::execute(QPABaseEmitter* emitter, QPABaseParticle* particle) {
    const pc_vec3 w = particle->getWorldPos(emitter);
    const Vector3f at(w.x, w.y, w.z);
    const pc_vec3& origin = emitter->mGlobalTranslation;
    // Measured from the emitter's present place, not from where the particle was born. With a
    // limit of 100, a particle at exactly 100 lives on and one at 101 is ended and leaves a hit
    // there.
    if (speciesDistance(Vector3f(origin.x, origin.y, origin.z), at) <= mMaxDistance) return;
    particle->mStatus |= QPABaseParticle::kDeleteNext;
    // A full list drops the burst; the particle ends all the same.
    if (mHitEffect) mHitEffect->push(at);
}

namespace {

// Gives every made member of a group the callback.
template <class Group>
void giveTankCallBack(Group& group, QPAParticleCallBack* callBack) {
    for (auto& item : group.mItems)
        if (QPABaseEmitter* emitter = item.mEmitter) emitter->mParticleCallBack = callBack;
}

void setHitDrawn(TOneEmitterSimple& hit, bool drawn) {
    if (drawn)
        hit.show();
    else
        hit.hide();
}

} // namespace

template <class Group, class Hit>
bool TTankStream<Group, Hit>::create(Arg* arg) {
    // The hit effect is linked and created before the stream's emitters get the callback, so the
    // first particle to pass the limit already has a queue to go to.
    mCallBack.mHitEffect = &mHitEffect;
    mHitEffect.create(arg);
    // Every create lifts the limit, so a distance has to be set after it, not before.
    mCallBack.mMaxDistance = TParticleCallBack_TankFire::kUnbounded;
    // The emitters keep a plain pointer to mCallBack, a member of this object, so the stream must
    // outlive them. The result is true even when the group could not be made.
    if (Group::create(arg)) giveTankCallBack(*this, &mCallBack);
    return true;
}

template <class Group, class Hit>
void TTankStream<Group, Hit>::forceKill() {
    Group::forceKill();
    // Goes through the pointer that create sets, so a stream without one leaves the hit effect
    // alone.
    if (mCallBack.mHitEffect) mCallBack.mHitEffect->forceKill();
}

template <class Group, class Hit>
void TTankStream<Group, Hit>::fade() {
    Group::fade();
    if (mCallBack.mHitEffect) mCallBack.mHitEffect->fade();
}

template <class Group, class Hit>
void TTankStream<Group, Hit>::hide() {
    Group::hide();
    setHitDrawn(mHitEffect, false);
}

template <class Group, class Hit>
void TTankStream<Group, Hit>::show() {
    Group::show();
    setHitDrawn(mHitEffect, true);
}

// The member bodies are in this source file, so any other pairing of group and hit effect needs
// its own line here.
template class TTankStream<TChaseMtx3, TTankFireHit>;
template class TTankStream<TChaseMtx4, TTankWatHit>;

bool TTankFireIND::create(Arg* arg) {
    // TSync::create refuses when an emitter is running, and that one then keeps the particle
    // callback it has.
    if (TSync::create(arg) && mEmitter) mEmitter->mParticleCallBack = &mCallBack;
    return true;
}

bool TTankFire::create(Arg* arg) {
    // Both parts are tried and their results dropped, so the true returned here does not tell the
    // caller that any emitter was made.
    mTankFireABC.create(arg);
    mTankFireIND.create(arg);
    return true;
}

void TTankFire::forceKill() {
    mTankFireABC.forceKill();
    mTankFireIND.forceKill();
}

void TTankFire::fade() {
    mTankFireABC.fade();
    mTankFireIND.fade();
}

void TTankFire::hide() {
    mTankFireABC.hide();
    mTankFireIND.hide();
}

void TTankFire::show() {
    mTankFireABC.show();
    mTankFireIND.show();
}

void TTankFire::setMtxPtr(const Matrix34f* mtx) {
    mTankFireABC.setMtxPtr(mtx);
    mTankFireIND.setMtxPtr(mtx);
    mTankFireYodare.setMtxPtr(mtx);
}

} // namespace efx
