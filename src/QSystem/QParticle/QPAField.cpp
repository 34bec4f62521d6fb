// The field kinds: what each prepares per emitter tick and adds per particle.
#include <cmath>
#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QParticle/QPAField.h"

namespace {

// Turns field blocks into forces on particles. For each emitter tick prepare brings the block's
// directions and positions into the emitter's frame and stores them in the field object; calc then
// derives a force for each particle and passes it on through addForce. The stored values belong to
// the emitter prepared last, so prepare must come before its particles' calc. Drag is the
// exception and scales the particle's mDrag.
constexpr float kQPAFieldTinySquared = 3.8146973e-6f; // 2^-18

pc_vec3 qPAFieldSub(const pc_vec3& a, const pc_vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
pc_vec3 qPAFieldAdd(const pc_vec3& a, const pc_vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
pc_vec3 qPAFieldMul(const pc_vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float qPAFieldDot(const pc_vec3& a, const pc_vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
pc_vec3 qPAFieldCross(const pc_vec3& a, const pc_vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
pc_vec3 turned(const pc_mtx34 m, const pc_vec3& v) {
    pc_vec3 out;
    pc_mtx_mult_dir(m, &v, &out);
    return out;
}
pc_vec3 vec(const float (&v)[3]) { return {v[0], v[1], v[2]}; }

bool isChild(const QPABaseParticle* p) { return (p->mStatus & QPABaseParticle::kChild) != 0; }

} // namespace

QPAFieldBase::~QPAFieldBase() = default;
void QPAFieldBase::prepare(QPAWorkRecord*, QPAFieldBlock*) {}

// Gives the field's strength, normally 0 to 1, at the life ratio r.
float QPAFieldBase::calcFadeFactor(const QPAFieldBlock* b, float r) {
    const std::uint32_t flags = b->mFlags;
    // The two zero tests come first, because outside those times the ramps below would go
    // negative.
    if ((flags & QPAFieldBlock::kZeroBeforeEnter) && r < b->enterTime()) return 0.0f;
    if ((flags & QPAFieldBlock::kZeroFromDisappear) && r >= b->disappearTime()) return 0.0f;
    if ((flags & QPAFieldBlock::kFadeOut) && r >= b->fadeOutStart())
        return (b->disappearTime() - r) * b->mFadeOutFactor;
    // With an enter time of 0.2 and a factor of 5, r at 0.3 gives 0.5. Fade-out is tested earlier,
    // so it wins where both ramps apply.
    if ((flags & QPAFieldBlock::kFadeIn) && r < b->fadeInEnd()) return (r - b->enterTime()) * b->mFadeInFactor;
    return 1.0f;
}

QPAFieldBase* QPAFieldBase::make(std::uint32_t kind, QKRHeap* heap) {
    switch (kind) {
    case QPAFieldBlock::kGravity: return new (heap, 4) QPAFieldGravity();
    case QPAFieldBlock::kAir: return new (heap, 4) QPAFieldAir();
    case QPAFieldBlock::kMagnet: return new (heap, 4) QPAFieldMagnet();
    case QPAFieldBlock::kNewton: return new (heap, 4) QPAFieldNewton();
    case QPAFieldBlock::kVortex: return new (heap, 4) QPAFieldVortex();
    case QPAFieldBlock::kRandom: return new (heap, 4) QPAFieldRandom();
    case QPAFieldBlock::kDrag: return new (heap, 4) QPAFieldDrag();
    case QPAFieldBlock::kConvection: return new (heap, 4) QPAFieldConvection();
    case QPAFieldBlock::kSpin: return new (heap, 4) QPAFieldSpin();
    // An unknown kind gives null, which the caller has to expect.
    default: return nullptr;
    }
}

void QPAFieldGravity::prepare(QPAWorkRecord* w, QPAFieldBlock* b) {
    // Not normalised, so the length of the direction counts towards the force, unlike in the air
    // field.
    pc_vec3 d = vec(b->mDirection);
    if (!(b->flags() & QPAFieldBlock::kDirectionAsGiven)) d = turned(w->mGlobalRotation, d);
    mForce = qPAFieldMul(d, b->mMagnitude);
}

void QPAFieldAir::prepare(QPAWorkRecord* w, QPAFieldBlock* b) {
    pc_vec3 d = vec(b->mDirection);
    // A direction too short to normalise gives no force at all.
    if (!qpaNormalize(d)) d = {0.0f, 0.0f, 0.0f};
    if (!(b->flags() & QPAFieldBlock::kDirectionAsGiven)) d = turned(w->mGlobalRotation, d);
    mForce = qPAFieldMul(d, b->mMagnitude);
}
void QPAFieldMagnet::prepare(QPAWorkRecord* w, QPAFieldBlock* b) {
    // Taken relative to the emitter's own translation, to match the mLocalPosition it is compared
    // with in calc.
    mCentre = turned(w->mGlobalRotation, qPAFieldSub(vec(b->mPosition), w->mLocalTranslation));
}
void QPAFieldMagnet::calc(QPAWorkRecord*, QPAFieldBlock* b, QPABaseParticle* p) {
    pc_vec3 c = qPAFieldSub(mCentre, p->mLocalPosition);
    // The pull has the same strength at any distance; only a particle almost at the centre gets
    // the tiny offset itself, which avoids a division by zero.
    mForce = qpaNormalize(c) ? qPAFieldMul(c, b->mMagnitude) : c;
    addForce(b, p);
}

void QPAFieldNewton::prepare(QPAWorkRecord* w, QPAFieldBlock* b) {
    mCentre = turned(w->mGlobalRotation, qPAFieldSub(vec(b->mPosition), w->mLocalTranslation));
    // For this kind param3 is the radius inside which the pull stops growing.
    mRadiusSq = b->param3() * b->param3();
}
void QPAFieldNewton::calc(QPAWorkRecord*, QPAFieldBlock* b, QPABaseParticle* p) {
    const pc_vec3 c = qPAFieldSub(mCentre, p->mLocalPosition);
    const float l2 = qPAFieldDot(c, c);
    if (l2 <= kQPAFieldTinySquared) {
        mForce = c;
    } else {
        const float s = 10.0f * b->mMagnitude;
        const pc_vec3 unit = qPAFieldMul(c, 1.0f / std::sqrt(l2));
        // Outside the radius the pull falls with the square of the distance and meets the inner
        // value at the edge. With s at 5 and a radius of 100, a distance of 200 gives 1.25.
        mForce = l2 <= mRadiusSq ? qPAFieldMul(unit, s) : qPAFieldMul(unit, s * mRadiusSq / l2);
    }
    addForce(b, p);
}

void QPAFieldVortex::prepare(QPAWorkRecord* w, QPAFieldBlock* b) {
    mAxis = turned(w->mEmitterRotation, vec(b->mDirection));
    qpaNormalize(mAxis);
    // The third position component serves as the vortex radius here, not as a coordinate.
    mRadiusSq = b->mPosition[2] * b->mPosition[2];
    // With a radius of zero the inverse stays 0, so a particle on the axis does not divide by
    // zero.
    mRadiusSqInv = mRadiusSq != 0.0f ? 1.0f / mRadiusSq : 0.0f;
}
void QPAFieldVortex::calc(QPAWorkRecord*, QPAFieldBlock* b, QPABaseParticle* p) {
    // Removes the part along the axis, leaving the offset from the axis to the particle.
    pc_vec3 q = qPAFieldSub(p->mLocalPosition, qPAFieldMul(mAxis, qPAFieldDot(mAxis, p->mLocalPosition)));
    const float l2 = qPAFieldDot(q, q);
    float speed = b->param2();
    if (l2 <= mRadiusSq) {
        const float d = l2 * mRadiusSqInv;
        // Blends by squared distance from mMagnitude at the axis to param2 at the radius: with 4
        // and 1, half the radius gives 3.25.
        speed = b->param2() * d + b->mMagnitude * (1.0f - d);
    }
    qpaNormalize(q);
    mForce = qPAFieldMul(qPAFieldCross(q, mAxis), speed);
    addForce(b, p);
}

void QPAFieldRandom::calc(QPAWorkRecord* w, QPAFieldBlock* b, QPABaseParticle* p) {
    const int cycle = b->cycle();
    // A cycle of 5 kicks at ages 0, 5 and 10; a cycle of 0 kicks at birth only and must be ruled
    // out before the remainder is taken.
    const bool kicks = p->mAge == 0 || (cycle != 0 && p->mAge % cycle == 0);
    if (!kicks) return;
    QPARandom& rnd = w->mEmitter->mRandom;
    const float z = rnd.centred(), y = rnd.centred(), x = rnd.centred();
    mForce = qPAFieldMul({x, y, z}, b->mMagnitude);
    addForce(b, p);
}

// Children take the full drag without fading. For the others a fade of 0 multiplies by 1, which
// means no drag: a magnitude of 0.9 at half fade gives 0.95.
void QPAFieldDrag::calc(QPAWorkRecord*, QPAFieldBlock* b, QPABaseParticle* p) {
    if (isChild(p))
        p->mDrag *= b->mMagnitude;
    else
        p->mDrag *= 1.0f - (1.0f - b->mMagnitude) * calcFadeFactor(b, p->mLifeRatio);
}

void QPAFieldConvection::prepare(QPAWorkRecord* w, QPAFieldBlock* b) {
    const pc_vec3 position = vec(b->mPosition);
    const pc_vec3 direction = vec(b->mDirection);
    const pc_vec3 side = qPAFieldCross(position, direction);
    // Crossing twice keeps the part of the position that is perpendicular to the direction, so mU,
    // mV and mW form a right-angled frame.
    mU = turned(w->mEmitterRotation, qPAFieldCross(direction, side));
    mV = turned(w->mEmitterRotation, direction);
    mW = turned(w->mEmitterRotation, side);
    qpaNormalize(mU);
    qpaNormalize(mV);
    qpaNormalize(mW);
}
void QPAFieldConvection::calc(QPAWorkRecord*, QPAFieldBlock* b, QPABaseParticle* p) {
    const pc_vec3& pos = p->mLocalPosition;
    // Projects the particle onto the plane of mW and mU; scaled to param3 below, this is the
    // nearest point of a ring around mV.
    pc_vec3 q = qPAFieldAdd(qPAFieldMul(mW, qPAFieldDot(mW, pos)), qPAFieldMul(mU, qPAFieldDot(mU, pos)));
    pc_vec3 rel = pos;
    if (qpaNormalize(q)) {
        q = qPAFieldMul(q, b->param3());
        rel = qPAFieldSub(pos, q);
    } else {
        // On the axis no ring point is nearest, and a zero q makes the force zero.
        q = {0.0f, 0.0f, 0.0f};
    }
    // The inner product runs along the ring; crossing it with the offset from the ring gives a
    // flow that circles around the ring itself.
    pc_vec3 force = qPAFieldCross(qPAFieldCross(mV, q), rel);
    if (qpaNormalize(force)) force = qPAFieldMul(force, b->mMagnitude);
    mForce = force;
    addForce(b, p);
}

void QPAFieldSpin::prepare(QPAWorkRecord* w, QPAFieldBlock* b) {
    pc_vec3 axis = turned(w->mEmitterRotation, vec(b->mDirection));
    qpaNormalize(axis);
    pc_mtx34 m;
    // The same turn applies to all of the emitter's particles in this tick, so the matrix is built
    // once here.
    pc_mtx_rotate_about_vector(m, &axis, b->mMagnitude);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) mMatrix[r][c] = m[r][c];
}
void QPAFieldSpin::calc(QPAWorkRecord*, QPAFieldBlock* b, QPABaseParticle* p) {
    const pc_vec3& v = p->mLocalPosition;
    const pc_vec3 spun = {mMatrix[0][0] * v.x + mMatrix[0][1] * v.y + mMatrix[0][2] * v.z,
                          mMatrix[1][0] * v.x + mMatrix[1][1] * v.y + mMatrix[1][2] * v.z,
                          mMatrix[2][0] * v.x + mMatrix[2][1] * v.y + mMatrix[2][2] * v.z};
    // The force is the step from the particle to its turned place: a quarter turn taking (1, 0, 0)
    // to (0, 1, 0) gives (-1, 1, 0). On the axis it is zero, and it grows with the distance from
    // it.
    mForce = qPAFieldSub(spun, v);
    addForce(b, p);
}
