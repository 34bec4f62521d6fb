// Particles: birth of parents and children, and their tick.
#include <cmath>
#include <cstdint>

#include "QSystem/QKernel/QKRLog.h"
#include "QSystem/QParticle/QPAField.h"

namespace {

// Fills in a particle's state at birth, either from the emitter's volume or from a parent, and
// then advances it tick by tick until its node goes back to the pool. The list walk calls
// calcParticle or calcChild, two forms of one templated tick, and a true result means that the
// node is finished. Position is kept in two parts, a local one that velocity moves and a world
// base, which positionOf joins. Births draw from the emitter's one random generator, so adding,
// dropping or reordering a draw changes what later draws yield. The work record must already
// describe the current emitter, resource and volume point.
pc_vec3 qPAParticleAdd(const pc_vec3& a, const pc_vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
pc_vec3 qPAParticleMul(const pc_vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
pc_vec3 mulEach(const pc_vec3& a, const pc_vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// A value the field steps have just written, read back one float at a time:
// a field adds to a velocity with stores of its own width, and a wider load
// across two of them waits until both stores have left (no forwarding).
float readBack(const float& v) { return *static_cast<const volatile float*>(&v); }
pc_vec3 readBack(const pc_vec3& v) { return {readBack(v.x), readBack(v.y), readBack(v.z)}; }

// `direction` normalised times `speed`; zero for a speed of 0 or a tiny direction.
pc_vec3 speedAlong(pc_vec3 direction, float speed) {
    // The vector is a copy, so normalising it leaves the work record's own direction as it was.
    if (speed == 0.0f || !qpaNormalize(direction)) return {0.0f, 0.0f, 0.0f};
    return qPAParticleMul(direction, speed);
}

pc_vec3 positionOf(const QPABaseParticle* p, const pc_vec3& globalScale) {
    // The scale touches the local part alone: local (1, 2, 3), scale 2 and base (10, 0, 0) give
    // (12, 4, 6).
    return qPAParticleAdd(mulEach(p->mLocalPosition, globalScale), p->mBasePosition);
}

// A direction inside the emitter's spread cone around its direction.
pc_vec3 spreadDirection(QPAWorkRecord* w) {
    QPABaseEmitter* e = w->mEmitter;
    const auto around = std::uint16_t(e->mRandom.angle());
    const float s = e->mRandom.signedUnit();
    // The product is a signed 16-bit style angle: s = 0.5 with a spread of 0.5 gives 8192, and s =
    // -0.5 gives -8192, which wraps to 57344, the same angle modulo 65536.
    const auto tilt = std::uint16_t(qpaTrunc(s * 32768.0f * e->mSpread));
    // Third column of Rz(around) x Ry(tilt).
    const pc_vec3 local = {qpaCos(around) * qpaSin(tilt), qpaSin(around) * qpaSin(tilt), qpaCos(tilt)};
    pc_vec3 out;
    pc_mtx_mult_dir(w->mDirectionMatrix, &local, &out);
    return out;
}

} // namespace

void QPABaseParticle::initParticle(QPAWorkRecord* w) {
    QPABaseEmitter* e = w->mEmitter;
    const QPAResource* res = w->mResource;
    const QPAEmitterBlock* bem = res->mEmitter;
    QPARandom& rnd = e->mRandom;
    mStatus = 0;
    mPrevValid = 0;
    // Age -1 marks a particle that has not ticked: tick raises it to 0 before using it, and
    // keepPreviousState finds no earlier state to keep.
    mAge = -1;
    mLifeRatio = 0.0f;
    // The random part can only shorten the life: a ratio of 0.5, a draw of 0.5 and a lifetime of
    // 40 give 30 ticks.
    mLifetime = std::int16_t(qpaTrunc((1.0f - rnd.unit() * bem->lifetimeRandomRatio()) * float(e->mLifetime)));

    pc_mtx_mult_dir(w->mEmitterTransform, &w->mVolumePosition, &mLocalPosition);
    // A following particle gets its base replaced by the emitter's position in tick; without the
    // flag the base set below stays for life.
    if (bem->flags() & QPAEmitterBlock::kParentsFollow) mStatus |= kFollows;
    mBasePosition = w->mGlobalPosition;
    mPosition = positionOf(this, w->mGlobalScale);
    mPositionBeforeTick = mPosition;

    pc_vec3 velocity = qPAParticleAdd(speedAlong(w->mVolumeCentreDir, e->mSpeedFromCentre),
                                      speedAlong(w->mVolumeAxisDir, e->mSpeedFromAxis));
    // With a speed of 0 the two draws of spreadDirection are not made, and likewise the three
    // below, so these tests also decide how far the generator advances.
    if (e->mSpeedAlongDirection != 0.0f)
        velocity = qPAParticleAdd(velocity, qPAParticleMul(spreadDirection(w), e->mSpeedAlongDirection));
    if (e->mRandomSpeed != 0.0f) {
        // Declarators run left to right, which fixes the draw order as z, y, x; as arguments of
        // one call the order would be open.
        const float z = rnd.centred(), y = rnd.centred(), x = rnd.centred();
        velocity = qPAParticleAdd(velocity, qPAParticleMul({x, y, z}, e->mRandomSpeed));
    }
    velocity = qPAParticleMul(velocity, 1.0f + rnd.signedUnit() * bem->speedRandomRatio());
    // Scaled before the rotation below, so the factors act along the emitter's own axes.
    if (bem->flags() & QPAEmitterBlock::kScaleVelocity) velocity = mulEach(velocity, e->mLocalScale);
    pc_mtx_mult_dir(w->mEmitterRotation, &velocity, &mBaseVelocity);

    // The total velocity can start at zero because a parent's first tick computes it before
    // moving.
    mFieldVelocity = mTickFieldVelocity = mVelocity = {0.0f, 0.0f, 0.0f};
    mMoment = 1.0f - rnd.unit() * bem->momentRandomRatio();
    mDrag = 1.0f;
    mUserValue = 0;
    mPrimary = e->mPrimary;
    mEnv = e->mEnv;
    // The second column of the rotation, which is the emitter's Y axis after turning.
    mAxis = {w->mEmitterRotation[0][1], w->mEmitterRotation[1][1], w->mEmitterRotation[2][1]};
    mAnimRandom = std::uint8_t(qpaTrunc(float(res->mBaseShape->animRandomRange()) * rnd.unit()));
    mTextureIndex = res->mBaseShape->textureIndex();

    const QPAExtraShapeBlock* esp = res->mExtraShape;
    const std::uint32_t espFlags = esp ? esp->flags() : 0;
    float scale = e->mInitialParticleScale;
    if (espFlags & QPAExtraShapeBlock::kScaleAnim) scale *= 1.0f + rnd.signedUnit() * esp->scaleRandomRatio();
    mBaseScale = mScaleX = mScaleY = scale;
    mAlpha = 255;
    mFlickerFactor = 1.0f;
    if (espFlags & QPAExtraShapeBlock::kAlphaFlicker)
        mFlickerFactor = 1.0f + rnd.signedUnit() * esp->flickerRandomRatio();

    mRotation = 0;
    mRotationSpeed = 0;
    if (espFlags & QPAExtraShapeBlock::kRotation) {
        mRotation = std::uint16_t(qpaTrunc(rnd.centred() * esp->angleRandom() + esp->initialAngle()));
        mRotationSpeed =
            std::int16_t(qpaTrunc((1.0f + rnd.signedUnit() * esp->rotationSpeedRandomRatio()) * esp->rotationSpeed()));
        // A threshold of 0 keeps the sign for negative draws and reverses it for the rest.
        if (!(esp->directionThreshold() > rnd.signedUnit())) mRotationSpeed = std::int16_t(-mRotationSpeed);
    }
}

void QPABaseParticle::initChild(QPAWorkRecord* w, QPABaseParticle* parent) {
    QPABaseEmitter* e = w->mEmitter;
    const QPAResource* res = w->mResource;
    const QPAChildBlock* ssp = res->mChild;
    const std::uint32_t flags = ssp->flags();
    QPARandom& rnd = e->mRandom;
    mPrevValid = 0;
    mStatus = kChild;
    // Following is decided by the emitter block's flag here, not by the child block's flags.
    if (res->mEmitter->flags() & QPAEmitterBlock::kChildrenFollow) mStatus |= kFollows;
    mAge = -1;
    mLifeRatio = 0.0f;
    mLifetime = ssp->lifetime();

    mLocalPosition = parent->mLocalPosition;
    if (ssp->positionRandom() != 0.0f) {
        const float z = rnd.centred(), y = rnd.centred(), x = rnd.centred();
        const float u = rnd.unit();
        pc_vec3 offset = {x, y, z};
        // The draw u sets the distance: u = 0.25 with a positionRandom of 8 puts the child 2 units
        // from its parent.
        if (qpaNormalize(offset)) offset = qPAParticleMul(offset, u * ssp->positionRandom());
        mLocalPosition = qPAParticleAdd(mLocalPosition, offset);
    }
    mBasePosition = parent->mBasePosition;

    const float r = rnd.signedUnit();
    const float z = rnd.signedUnit(), y = rnd.signedUnit(), x = rnd.signedUnit();
    pc_vec3 random = {x, y, z};
    if (qpaNormalize(random)) random = qPAParticleMul(random, (1.0f + r * ssp->speedRandomRatio()) * ssp->baseSpeed());
    const float inherit = ssp->velocityInherit();
    mBaseVelocity = qPAParticleAdd(qPAParticleMul(parent->mBaseVelocity, inherit), random);
    // tick adds mFieldVelocity to the field sum it rebuilds, so the inherited share keeps acting
    // after the first tick.
    mFieldVelocity = mTickFieldVelocity = qPAParticleMul(parent->mTickFieldVelocity, inherit);

    mMoment = parent->mMoment;
    if (flags & QPAChildBlock::kFieldsApply) {
        mDrag = parent->mDrag;
        mMoment *= mDrag;
    } else {
        // tick then skips calcFields for this child, but still adds the inherited mFieldVelocity.
        mStatus |= kNoFields;
        mDrag = 1.0f;
    }
    mUserValue = parent->mUserValue;
    // Needed at birth, since a child's first tick skips the velocity step and moves by this value.
    mVelocity = qPAParticleMul(qPAParticleAdd(mBaseVelocity, mTickFieldVelocity), mMoment);
    mPositionBeforeTick = parent->mPosition;
    mPosition = positionOf(this, w->mGlobalScale);
    mAxis = parent->mAxis;

    if (flags & QPAChildBlock::kInheritScale) {
        mBaseScale = mScaleX = parent->mScaleX * ssp->scaleInherit();
        // In a child mFlickerFactor holds the starting Y scale, beside the X scale in mBaseScale,
        // and not the random factor that initParticle stores.
        mFlickerFactor = mScaleY = parent->mScaleY * ssp->scaleInherit();
    } else {
        mBaseScale = mScaleX = mFlickerFactor = mScaleY = 1.0f;
    }

    if (flags & QPAChildBlock::kInheritColor) {
        const float c = ssp->colorInherit();
        auto tint = [c](QPAColor from) {
            return QPAColor{std::uint8_t(qpaTrunc(float(from.r) * c)), std::uint8_t(qpaTrunc(float(from.g) * c)),
                            std::uint8_t(qpaTrunc(float(from.b) * c)), 255};
        };
        mPrimary = tint(parent->mPrimary);
        // The environment alpha is shown by no colour preset; opaque keeps it defined.
        mEnv = tint(parent->mEnv);
    } else {
        mPrimary = ssp->primaryColor();
        mEnv = ssp->envColor();
    }
    mAlpha = 255;
    if (flags & QPAChildBlock::kInheritAlpha) {
        // The +1 lets an alpha of 255 pass the other through unchanged; an mAlpha of 127 with a
        // primary alpha of 200 gives 128 * 200 >> 8 = 100.
        const int carried = ((parent->mAlpha + 1) * parent->mPrimary.a) >> 8;
        mPrimary.a = std::uint8_t(qpaTrunc(float(carried) * ssp->alphaInherit()));
    } else {
        mPrimary.a = ssp->primaryColor().a;
    }
    mTextureIndex = ssp->textureIndex();
    mAnimRandom = 0;
    mRotation = parent->mRotation;
    mRotationSpeed = (flags & QPAChildBlock::kRotation) ? ssp->rotationSpeed() : std::int16_t(0);
}

// Must run before the age is raised, because a negative age is how it knows that there is no
// earlier state to blend from.
void QPABaseParticle::keepPreviousState() {
    if (mAge >= 0) {
        mPrevPosition = mPosition;
        mPrevScale[0] = mScaleX;
        mPrevScale[1] = mScaleY;
        mPrevRotation = std::int16_t(mRotation);
        mPrevPrimary = mPrimary;
        mPrevEnv = mEnv;
        mPrevAlpha = mAlpha;
        mPrevValid = 1;
    } else {
        mPrevValid = 0;
    }
    mPositionBeforeTick = mPosition;
}

bool QPABaseParticle::canCreateChild(QPAWorkRecord* w) const {
    const QPAChildBlock* ssp = w->mResource->mChild;
    // In 64 bits: an archive's timing may put the start at either end of the
    // int range.
    const std::int64_t u = std::int64_t(mAge) - qpaTrunc(float(mLifetime - 1) * ssp->timing());
    // A lifetime of 41, a timing of 0.5 and a step of 4 start at age 20 and give births at 20, 25,
    // 30, 35 and 40. The sign test is needed because a negative multiple also leaves a remainder
    // of 0.
    return u >= 0 && u % (ssp->step() + 1) == 0;
}

template <bool Child>
bool QPABaseParticle::tick(QPAWorkRecord* w) {
    QPABaseEmitter* e = w->mEmitter;
    QPAResource* res = w->mResource;
    const bool firstTick = mAge < 0;
    keepPreviousState();
    mAge++;
    // A lifetime of 30 lives through ages 0 to 29. A lifetime of 0 or less ends here, so the
    // division below never sees it.
    if (mAge >= mLifetime) return true;
    mLifeRatio = float(mAge) / float(mLifetime);

    // A child's first tick moves by the velocity of its birth.
    if (!(Child && firstTick)) {
        if constexpr (Child) mBaseVelocity.y -= res->mChild->gravity();
        if (mStatus & kFollows) mBasePosition = w->mGlobalPosition;
        // The per-tick sum starts afresh, while mFieldVelocity carries over from tick to tick and
        // is added after the fields have run.
        mTickFieldVelocity = {0.0f, 0.0f, 0.0f};
        if (!(mStatus & kNoFields)) res->calcFields(w, this);
        mTickFieldVelocity = qPAParticleAdd(readBack(mTickFieldVelocity), readBack(mFieldVelocity));
        // The factor compounds because the result is stored back: 0.9 leaves 0.81 of the speed
        // after two ticks. Field velocity is not reduced by it.
        mBaseVelocity = qPAParticleMul(readBack(mBaseVelocity), e->mAirResistance);
        const float f = mMoment * readBack(mDrag);
        mVelocity = qPAParticleMul(qPAParticleAdd(mBaseVelocity, mTickFieldVelocity), f);
    }
    // Runs after the velocity is settled and before the move, so a hook can still change this
    // tick's step or set kDeleteNext, tested next.
    if (e->mParticleCallBack) e->mParticleCallBack->execute(e, this);
    if (mStatus & kDeleteNext) return true;
    if constexpr (Child)
        res->runChildCalcList(w, this);
    else
        res->runParticleCalcList(w, this);
    mRotation = std::uint16_t(mRotation + mRotationSpeed);
    // Children are made before the parent moves, so they start from its position of the previous
    // tick but with its new velocity.
    if (!Child && res->mChild && canCreateChild(w)) {
        for (int i = 0; i < res->mChild->count(); ++i) {
            if (!e->createChild(this)) break;
        }
    }
    mLocalPosition = qPAParticleAdd(mLocalPosition, mVelocity);
    mPosition = positionOf(this, w->mGlobalScale);
    return false;
}

bool QPABaseParticle::calcParticle(QPAWorkRecord* w) { return tick<false>(w); }
bool QPABaseParticle::calcChild(QPAWorkRecord* w) { return tick<true>(w); }

namespace {

// Nodes come back to the pool in any order, so the hardware cannot guess the
// next one: two nodes ahead are fetched while this one is calculated (one
// ahead is not enough to cover a miss past the second-level cache). The
// node after next is only a hint (a particle's hooks may relink the list);
// the walk follows the link it read before each call, as it always has.
template <bool Child>
void calcList(QPAWorkRecord* work, QPAParticleList& list, QPAParticleList* pool) {
    QPAParticleNode* node = list.mFirst;
    if (node && node->mNext) qpaPrefetchNode(node->mNext);
    while (node) {
        // Read before the call, since a finished node has its links rewritten when it enters the
        // pool.
        QPAParticleNode* next = node->mNext;
        if (next && next->mNext) qpaPrefetchNode(next->mNext);
        if (Child ? node->mParticle.calcChild(work) : node->mParticle.calcParticle(work)) {
            list.remove(node);
            pool->pushFront(node);
        }
        node = next;
    }
}

} // namespace

void qpaCalcParticles(QPAWorkRecord* work, QPAParticleList& list, QPAParticleList* pool) {
    calcList<false>(work, list, pool);
}
void qpaCalcChildren(QPAWorkRecord* work, QPAParticleList& list, QPAParticleList* pool) {
    calcList<true>(work, list, pool);
}

float QPABaseParticle::getWorldPosX(const QPABaseEmitter* e) const { return getWorldPos(e).x; }
float QPABaseParticle::getWorldPosY(const QPABaseEmitter* e) const { return getWorldPos(e).y; }
float QPABaseParticle::getWorldPosZ(const QPABaseEmitter* e) const { return getWorldPos(e).z; }

float QPABaseParticle::getWidth(const QPABaseEmitter*) const {
    QKRUnimplemented("f32 QPABaseParticle::getWidth(const QPABaseEmitter*) const");
    return 0.0f;
}

float QPABaseParticle::getHeight(const QPABaseEmitter*) const {
    QKRUnimplemented("f32 QPABaseParticle::getHeight(const QPABaseEmitter*) const");
    return 0.0f;
}
