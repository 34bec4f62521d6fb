// The calculation lists of a resource, chosen once by what its blocks use,
// and the emitter tick that runs them. Lists run from their last entry to
// their first; the builders below take the steps in running order.
#include <algorithm>
#include <cmath>
#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QMath/QMath.h"
#include "QSystem/QParticle/QPAField.h"

namespace {

constexpr int kMaxSteps = 8;

template <class Step>
struct StepList {
    Step steps[kMaxSteps];
    int count = 0;
    void add(Step s) { steps[count++] = s; }
    // Stored reversed, so that running from the last entry keeps this order.
    Step* store(QKRHeap* heap, std::uint8_t& length) const {
        length = std::uint8_t(count);
        if (count == 0) return nullptr;
        Step* out = new (heap, 4) Step[count];
        for (int i = 0; i < count; ++i) out[i] = steps[count - 1 - i];
        return out;
    }
};

// Frame of a back-and-forth run over 0..span (span > 0).
std::uint32_t backAndForth(std::uint32_t t, std::uint32_t span) {
    const std::uint32_t q = t / span;
    const std::uint32_t r = t % span;
    return (q & 1) ? span - r : r;
}

// Colour frame of the emitter-wide animation by its kind.
std::uint32_t emitterColorFrame(const QPABaseShapeBlock* shape, std::uint32_t tick) {
    const std::uint32_t length = shape->colorAnimLength();
    switch (shape->colorAnimKind()) {
    case QPABaseShapeBlock::kClamp: return std::min(tick, length);
    case QPABaseShapeBlock::kLoop: return tick % (length + 1);
    case QPABaseShapeBlock::kBackAndForth: return length == 0 ? 0 : backAndForth(tick, length);
    default: return 0;
    }
}

std::uint32_t particleColorFrame(const QPABaseShapeBlock* shape, const QPABaseParticle* p) {
    const std::uint32_t length = shape->colorAnimLength();
    const std::uint32_t age = std::uint32_t(std::max<int>(p->mAge, 0));
    const std::uint32_t offset = p->mAnimRandom & shape->colorRandomMask();
    switch (shape->colorAnimKind()) {
    case QPABaseShapeBlock::kClamp: return std::min(age, length);
    case QPABaseShapeBlock::kLoop: return (age + offset) % (length + 1);
    case QPABaseShapeBlock::kBackAndForth: return length == 0 ? 0 : backAndForth(age + offset, length);
    case QPABaseShapeBlock::kByLife:
        return (std::uint32_t(std::max(0, qpaTrunc(float(length + 1) * p->mLifeRatio))) + offset) % (length + 1);
    case QPABaseShapeBlock::kRandom: return offset % (length + 1);
    default: return 0;
    }
}

// Entry of the texture index table by the kind, for a time t (tick or age).
std::uint32_t textureEntry(std::uint8_t kind, std::uint32_t t, std::uint32_t offset, std::uint32_t n, float lifeRatio) {
    switch (kind) {
    case QPABaseShapeBlock::kClamp: return std::min(t, n - 1);
    case QPABaseShapeBlock::kLoop: return (t + offset) % n;
    case QPABaseShapeBlock::kBackAndForth: return n < 2 ? 0 : backAndForth(t + offset, n - 1);
    case QPABaseShapeBlock::kByLife: return (std::uint32_t(std::max(0, qpaTrunc(float(n) * lifeRatio))) + offset) % n;
    case QPABaseShapeBlock::kRandom: return offset % n;
    default: return 0;
    }
}

// ---- emitter steps ----

void emitterColorFrameStep(QPAWorkRecord* w) {
    w->mColorFrame = emitterColorFrame(w->mResource->mBaseShape, w->mEmitter->mTick);
}
void emitterEnvColor(QPAWorkRecord* w) { w->mEmitter->mEnv = w->mResource->mBaseShape->mEnvTable[w->mColorFrame]; }
void emitterPrimaryColor(QPAWorkRecord* w) {
    w->mEmitter->mPrimary = w->mResource->mBaseShape->mPrimaryTable[w->mColorFrame];
}
void emitterTexture(QPAWorkRecord* w) {
    const QPABaseShapeBlock* shape = w->mResource->mBaseShape;
    const std::uint8_t kind = shape->textureAnimKind();
    if (kind >= QPABaseShapeBlock::kByLife) {
        w->mEmitter->mTextureIndex = shape->textureIndex();
        return;
    }
    w->mEmitter->mTextureIndex =
        shape->mTextureAnim[textureEntry(kind, w->mEmitter->mTick, 0, shape->textureAnimCount(), 0.0f)];
}

// ---- particle steps ----

float scaleRatio(std::uint32_t kind, std::uint16_t cycle, const QPABaseParticle* p) {
    if (kind == 0 || cycle == 0) return p->mLifeRatio;
    const std::uint32_t age = std::uint32_t(std::max<int>(p->mAge, 0));
    const float r = float(age % cycle) / float(cycle);
    return (kind == 2 && ((age / cycle) & 1)) ? 1.0f - r : r;
}

float scaleValue(const QPAExtraShapeBlock* e, float r, float base, float inSlope, float inStart, float outSlope) {
    if (r < e->scaleInEnd()) return base * (r * inSlope + inStart);
    if (r > e->scaleOutStart()) return base * ((r - e->scaleOutStart()) * outSlope + 1.0f);
    return base;
}

void scaleX(QPAWorkRecord* w, QPABaseParticle* p) {
    const QPAExtraShapeBlock* e = w->mResource->mExtraShape;
    w->mScaleRatio = scaleRatio(e->scaleKindX(), e->cycleX(), p);
    p->mScaleX =
        scaleValue(e, w->mScaleRatio, p->mBaseScale, e->mScaleInSlopeX, e->scaleInStartX(), e->mScaleOutSlopeX);
}
void scaleXCopyY(QPAWorkRecord* w, QPABaseParticle* p) {
    scaleX(w, p);
    p->mScaleY = p->mScaleX;
}
void scaleXY(QPAWorkRecord* w, QPABaseParticle* p) {
    scaleX(w, p);
    const QPAExtraShapeBlock* e = w->mResource->mExtraShape;
    w->mScaleRatio = scaleRatio(e->scaleKindY(), e->cycleY(), p);
    p->mScaleY =
        scaleValue(e, w->mScaleRatio, p->mBaseScale, e->mScaleInSlopeY, e->scaleInStartY(), e->mScaleOutSlopeY);
}

void copyEmitterColors(QPAWorkRecord* w, QPABaseParticle* p) {
    p->mPrimary = w->mEmitter->mPrimary;
    p->mEnv = w->mEmitter->mEnv;
}
// The colour frame and the animated colours of a particle, one step per
// combination, so that a particle pays one call for its colours.
template <bool Env, bool Primary>
void particleColors(QPAWorkRecord* w, QPABaseParticle* p) {
    const QPABaseShapeBlock* shape = w->mResource->mBaseShape;
    const std::uint32_t frame = particleColorFrame(shape, p);
    w->mColorFrame = frame;
    if constexpr (Env) p->mEnv = shape->mEnvTable[frame];
    if constexpr (Primary) p->mPrimary = shape->mPrimaryTable[frame];
}

// Clamped before the conversion, so that no value (NaN included) is outside
// what a byte holds.
std::uint8_t clampAlpha(float v) { return std::uint8_t(v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f); }

float alphaValue(const QPAExtraShapeBlock* e, float r) {
    if (r < e->alphaInEnd()) return r * e->mAlphaInSlope + e->alphaInStart();
    if (r > e->alphaOutStart()) return (r - e->alphaOutStart()) * e->mAlphaOutSlope + e->alphaBase();
    return e->alphaBase();
}
void particleAlpha(QPAWorkRecord* w, QPABaseParticle* p) {
    p->mAlpha = clampAlpha(alphaValue(w->mResource->mExtraShape, p->mLifeRatio) * 255.0f);
}
void particleAlphaFlicker(QPAWorkRecord* w, QPABaseParticle* p) {
    const QPAExtraShapeBlock* e = w->mResource->mExtraShape;
    const float v = alphaValue(e, p->mLifeRatio);
    const auto phase =
        std::uint16_t(qpaTrunc(float(p->mAge) * p->mFlickerFactor * 16384.0f * (1.0f - e->flickerCycle())));
    p->mAlpha = clampAlpha(((qpaSin(phase) - 1.0f) * e->flickerAmplitude() * 0.5f + 1.0f) * 255.0f * v);
}
void particleTexture(QPAWorkRecord* w, QPABaseParticle* p) {
    const QPABaseShapeBlock* shape = w->mResource->mBaseShape;
    const std::uint32_t age = std::uint32_t(std::max<int>(p->mAge, 0));
    const std::uint32_t offset = p->mAnimRandom & shape->textureRandomMask();
    const std::uint8_t kind = shape->textureAnimKind();
    const std::uint32_t n = shape->textureAnimCount();
    p->mTextureIndex = shape->mTextureAnim[textureEntry(kind, age, offset, n, p->mLifeRatio)];
}

void childAlphaOut(QPAWorkRecord*, QPABaseParticle* p) { p->mAlpha = clampAlpha((1.0f - p->mLifeRatio) * 255.0f); }
void childScaleOut(QPAWorkRecord*, QPABaseParticle* p) {
    p->mScaleX = (1.0f - p->mLifeRatio) * p->mBaseScale;
    p->mScaleY = (1.0f - p->mLifeRatio) * p->mFlickerFactor;
}

bool isPointShape(const QPABaseShapeBlock* shape) { return (shape->flags() & 0xF) == 0; }

} // namespace

void QPAResource::init(QKRHeap* heap) {
    const QPABaseShapeBlock* shape = mBaseShape;
    const bool colorAnimated = shape->primaryAnimated() || shape->envAnimated();
    const bool colorPerEmitter = (shape->flags() & QPABaseShapeBlock::kColorPerEmitter) != 0;
    const bool texturePerEmitter = (shape->flags() & QPABaseShapeBlock::kTexturePerEmitter) != 0;
    // An animation without its table (no entries) keeps the fixed index.
    const bool textureAnimated = shape->textureAnimated() && shape->textureAnimCount() > 0;

    StepList<QPAEmitterStep> emitter;
    if (colorPerEmitter && colorAnimated) {
        emitter.add(emitterColorFrameStep);
        if (shape->envAnimated()) emitter.add(emitterEnvColor);
        if (shape->primaryAnimated()) emitter.add(emitterPrimaryColor);
    }
    if (texturePerEmitter && textureAnimated) emitter.add(emitterTexture);
    mEmitterCalcList = emitter.store(heap, mListLengths[kEmitterCalc]);

    StepList<QPAParticleStep> particle;
    const QPAExtraShapeBlock* extra = mExtraShape;
    if (extra && (extra->flags() & QPAExtraShapeBlock::kScaleAnim)) {
        if (isPointShape(shape))
            particle.add(scaleX);
        else if (!(extra->flags() & QPAExtraShapeBlock::kScaleXY))
            particle.add(scaleXCopyY);
        else
            particle.add(scaleXY);
    }
    if (colorPerEmitter) {
        particle.add(copyEmitterColors);
    } else if (colorAnimated) {
        if (shape->envAnimated() && shape->primaryAnimated())
            particle.add(particleColors<true, true>);
        else if (shape->envAnimated())
            particle.add(particleColors<true, false>);
        else
            particle.add(particleColors<false, true>);
    }
    if (extra && (extra->flags() & QPAExtraShapeBlock::kAlphaAnim))
        particle.add((extra->flags() & QPAExtraShapeBlock::kAlphaFlicker) ? particleAlphaFlicker : particleAlpha);
    if (textureAnimated && !texturePerEmitter) particle.add(particleTexture);
    mParticleCalcList = particle.store(heap, mListLengths[kParticleCalc]);

    StepList<QPAParticleStep> child;
    if (mChild) {
        if (mChild->flags() & QPAChildBlock::kAlphaOut) child.add(childAlphaOut);
        if (mChild->flags() & QPAChildBlock::kScaleOut) child.add(childScaleOut);
    }
    mChildCalcList = child.store(heap, mListLengths[kChildCalc]);
}

void QPAResource::calcKeys(QPAWorkRecord* work) {
    QPABaseEmitter* e = work->mEmitter;
    const float time = float(e->mTick);
    for (int i = mKeyCount - 1; i >= 0; --i) {
        const QPAKeyBlock* key = mKeys[i];
        const float v = key->calc(time);
        switch (key->target()) {
        case QPAKeyBlock::kRate: e->mRate = v; break;
        case QPAKeyBlock::kVolumeSize: e->mVolumeSize = std::int16_t(qpaTrunc(v)); break;
        case QPAKeyBlock::kVolumeMinRadius: e->mVolumeMinRadius = v; break;
        case QPAKeyBlock::kLifetime: e->mLifetime = std::int16_t(qpaTrunc(v)); break;
        case QPAKeyBlock::kSpeedFromCentre: e->mSpeedFromCentre = v; break;
        case QPAKeyBlock::kSpeedFromAxis: e->mSpeedFromAxis = v; break;
        case QPAKeyBlock::kSpeedAlongDirection: e->mSpeedAlongDirection = v; break;
        case QPAKeyBlock::kSpread: e->mSpread = v; break;
        case QPAKeyBlock::kParticleScale: e->mInitialParticleScale = v; break;
        default: break;
        }
    }
}

void QPAResource::calcWorkData(QPAWorkRecord* work) {
    QPABaseEmitter* e = work->mEmitter;
    work->mVolumeSize = float(e->mVolumeSize);
    work->mVolumeMinRadius = e->mVolumeMinRadius;
    work->mVolumeSweep = e->mVolumeSweep;
    work->mSpherePoint = 0;
    work->mSphereRingPoints = 1;
    work->mSphereRing = 0;
    work->mSphereRingCount = std::uint32_t(2 * int(mEmitter->divisionNumber()) + 1);
    pc_mtx34 local;
    qpaRotationMatrix(std::uint16_t(e->mLocalRotation[0] * 182), std::uint16_t(e->mLocalRotation[1] * 182),
                      std::uint16_t(e->mLocalRotation[2] * 182), local);
    pc_mtx_copy(e->mGlobalRotation, work->mGlobalRotation);
    pc_mtx_concat(work->mGlobalRotation, local, work->mEmitterRotation);
    QMath::mtxApplyScale(work->mEmitterRotation, work->mEmitterTransform, e->mLocalScale.x, e->mLocalScale.y,
                         e->mLocalScale.z);
    work->mLocalTranslation = e->mLocalTranslation;
    work->mCombinedScale = {e->mGlobalScale.x * e->mLocalScale.x, e->mGlobalScale.y * e->mLocalScale.y,
                            e->mGlobalScale.z * e->mLocalScale.z};
    qpaDirectionMatrix(e->mLocalDirection, work->mDirectionMatrix);
    work->mGlobalScale = e->mGlobalScale;
    e->calcGlobalPosition(&work->mGlobalPosition);
}

namespace {

bool endsIfDeleteRequested(const QPABaseEmitter* e) { return (e->mStatus & QPABaseEmitter::kDeleteRequest) != 0; }

// Parents, then children, one tick each; the dead go back to the pool.
template <bool Child>
void tickList(QPAWorkRecord* work, QPAParticleList& list, QPAParticleList* pool) {
    QPAParticleNode* node = list.mFirst;
    while (node) {
        QPAParticleNode* next = node->mNext;
        // Nodes come back to the pool in any order: fetch the next one (all
        // of its cache lines) while this one is calculated.
        if (next) {
            const char* bytes = reinterpret_cast<const char*>(next);
            for (std::size_t at = 0; at < sizeof(QPAParticleNode); at += 64) __builtin_prefetch(bytes + at);
        }
        const bool dies = Child ? node->mParticle.calcChild(work) : node->mParticle.calcParticle(work);
        if (dies) {
            list.remove(node);
            pool->pushFront(node);
        }
        node = next;
    }
}

} // namespace

bool QPAResource::calc(QPAWorkRecord* work, QPABaseEmitter* emitter) {
    work->mEmitter = emitter;
    work->mResource = this;
    work->mCreateCount = 0;
    if (emitter->waitStartFrame()) return false;
    if (emitter->checkTermination()) return true;
    QPAEmitterCallBack* hooks = emitter->mEmitterCallBack;
    if (emitter->mStatus & QPABaseEmitter::kStopCalc) {
        if (hooks) hooks->execute(emitter);
        if (endsIfDeleteRequested(emitter)) return true;
        if (hooks) hooks->executeAfter(emitter);
        return endsIfDeleteRequested(emitter);
    }
    calcKeys(work);
    for (int i = 0; i < mFieldCount; ++i) mFields[i]->refresh();
    if (hooks) hooks->execute(emitter);
    if (endsIfDeleteRequested(emitter)) return true;
    calcWorkData(work);
    emitter->mLastGlobalPosition = work->mGlobalPosition;
    for (int i = mListLengths[kEmitterCalc] - 1; i >= 0; --i) mEmitterCalcList[i](work);
    for (int i = mFieldCount - 1; i >= 0; --i) {
        QPAFieldBlock* block = mFields[i];
        if (block->mField) block->mField->prepare(work, block);
    }
    if (!(emitter->mStatus & QPABaseEmitter::kEmissionDone)) mEmitter->create(work);
    if (hooks) hooks->executeAfter(emitter);
    if (endsIfDeleteRequested(emitter)) return true;
    tickList<false>(work, emitter->mParticles, emitter->mPool);
    tickList<true>(work, emitter->mChildren, emitter->mPool);
    emitter->mTick++;
    return false;
}
