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

// Turns a resource's shape, extra and child blocks into short lists of function pointers, and
// advances one emitter by one tick. init copies the values the particle steps need into
// mStepValues and picks the steps, so features a resource does not use cost nothing per particle.
// calc then applies the key curves, calls the emitter's hooks, fills the work record, runs the
// emitter steps, prepares the fields, creates particles and hands particles and children on for
// their own update. The work record carries the current emitter, resource and frame between these
// stages, so init must precede calc and the stages must keep their order.
constexpr int kMaxSteps = 8;

// add does not test for room. The longest lists init can build have four steps, so the array
// suffices; raise kMaxSteps if more are added.
template <class Step>
struct StepList {
    Step steps[kMaxSteps];
    int count = 0;
    void add(Step s) { steps[count++] = s; }
    // Stored reversed, so that running from the last entry keeps this order.
    Step* store(QKRHeap* heap, std::uint8_t& length) const {
        length = std::uint8_t(count);
        // An empty list is a null pointer with length 0, and a loop starting at length - 1 never
        // touches it.
        if (count == 0) return nullptr;
        Step* out = new (heap, 4) Step[count];
        // Steps added as A, B, C are stored as C, B, A, and running from index 2 down to 0 gives
        // A, B, C again.
        for (int i = 0; i < count; ++i) out[i] = steps[count - 1 - i];
        return out;
    }
};

// Frame of a back-and-forth run over 0..span (span > 0).
std::uint32_t backAndForth(std::uint32_t t, std::uint32_t span) {
    // With span 4, times 0 to 8 give 0 1 2 3 4 3 2 1 0: even runs climb, odd runs descend, and
    // neither end frame is shown twice.
    const std::uint32_t q = t / span;
    const std::uint32_t r = t % span;
    return (q & 1) ? span - r : r;
}

// Colour frame of the emitter-wide animation by its kind.
std::uint32_t emitterColorFrame(const QPABaseShapeBlock* shape, std::uint32_t tick) {
    // The length is the last frame's index, not the number of frames, hence length + 1 in the
    // loop. By-life and random kinds fall to frame 0 here.
    const std::uint32_t length = shape->colorAnimLength();
    switch (shape->colorAnimKind()) {
    case QPABaseShapeBlock::kClamp: return std::min(tick, length);
    case QPABaseShapeBlock::kLoop: return tick % (length + 1);
    case QPABaseShapeBlock::kBackAndForth: return length == 0 ? 0 : backAndForth(tick, length);
    default: return 0;
    }
}

// The per-particle version of emitterColorFrame. The masked random value shifts each particle's
// phase, and a mask of 0 keeps them all in step. The clamped kind ignores the shift.
std::uint32_t particleColorFrame(const QPAStepValues& v, const QPABaseParticle* p) {
    const std::uint32_t length = v.colorLength;
    // A negative age would become a huge unsigned number, so it counts as 0.
    const std::uint32_t age = std::uint32_t(std::max<int>(p->mAge, 0));
    const std::uint32_t offset = p->mAnimRandom & v.colorRandomMask;
    switch (v.colorKind) {
    case QPABaseShapeBlock::kClamp: return std::min(age, length);
    case QPABaseShapeBlock::kLoop: return (age + offset) % (length + 1);
    case QPABaseShapeBlock::kBackAndForth: return length == 0 ? 0 : backAndForth(age + offset, length);
    case QPABaseShapeBlock::kByLife:
        // With length 9, a life ratio of 0.5 gives 10 * 0.5 = frame 5. A ratio of 1.0 gives 10,
        // which the remainder brings back into the table as 0.
        return (std::uint32_t(std::max(0, qpaTrunc(float(length + 1) * p->mLifeRatio))) + offset) % (length + 1);
    case QPABaseShapeBlock::kRandom: return offset % (length + 1);
    default: return 0;
    }
}

// Entry of the texture index table by the kind, for a time t (tick or age).
std::uint32_t textureEntry(std::uint8_t kind, std::uint32_t t, std::uint32_t offset, std::uint32_t n, float lifeRatio) {
    // n must not be 0: n - 1 would wrap and the remainders would divide by zero. init installs the
    // texture steps only for a table with entries.
    switch (kind) {
    case QPABaseShapeBlock::kClamp: return std::min(t, n - 1);
    case QPABaseShapeBlock::kLoop: return (t + offset) % n;
    // One entry would make the span 0, which backAndForth cannot divide by.
    case QPABaseShapeBlock::kBackAndForth: return n < 2 ? 0 : backAndForth(t + offset, n - 1);
    case QPABaseShapeBlock::kByLife: return (std::uint32_t(std::max(0, qpaTrunc(float(n) * lifeRatio))) + offset) % n;
    case QPABaseShapeBlock::kRandom: return offset % n;
    default: return 0;
    }
}

// ---- emitter steps ----

void emitterColorFrameStep(QPAWorkRecord* w) {
    // Leaves the frame in the work record for the two colour steps below, so it has to run before
    // them.
    w->mColorFrame = emitterColorFrame(w->mResource->mBaseShape, w->mEmitter->mTick);
}
void emitterEnvColor(QPAWorkRecord* w) { w->mEmitter->mEnv = w->mResource->mBaseShape->mEnvTable[w->mColorFrame]; }
void emitterPrimaryColor(QPAWorkRecord* w) {
    w->mEmitter->mPrimary = w->mResource->mBaseShape->mPrimaryTable[w->mColorFrame];
}
void emitterTexture(QPAWorkRecord* w) {
    const QPABaseShapeBlock* shape = w->mResource->mBaseShape;
    const std::uint8_t kind = shape->textureAnimKind();
    // By-life and random kinds depend on a single particle, so the emitter takes the shape's fixed
    // index instead. The comparison relies on those kinds having the higher enumerator values.
    if (kind >= QPABaseShapeBlock::kByLife) {
        w->mEmitter->mTextureIndex = shape->textureIndex();
        return;
    }
    w->mEmitter->mTextureIndex =
        shape->mTextureAnim[textureEntry(kind, w->mEmitter->mTick, 0, shape->textureAnimCount(), 0.0f)];
}

// ---- particle steps ----
// They read their resource's step values (made once by init), not the blocks.

// The scale ratio of one axis (0 X, 1 Y): the life ratio, or with a cycle
// the age's place in it, running back on odd cycles for kind 2. `Cycled`
// is chosen by init from the kind and the cycle.
template <bool Cycled>
float scaleRatio(const QPAStepValues& v, int axis, const QPABaseParticle* p) {
    if constexpr (!Cycled) {
        return p->mLifeRatio;
    } else {
        // The cycle is a divisor and must not be 0; cycled() rules that out before this version is
        // chosen.
        const std::uint32_t cycle = v.scaleCycle[axis];
        const std::uint32_t age = std::uint32_t(std::max<int>(p->mAge, 0));
        // At age 7 with cycle 5 the ratio is 2 / 5 = 0.4. That is cycle number 1, an odd one, so
        // kind 2 turns it into 0.6.
        const float r = float(age % cycle) / float(cycle);
        return (v.scaleKind[axis] == 2 && ((age / cycle) & 1)) ? 1.0f - r : r;
    }
}

// Multiplies the base by a ramp at each end of the ratio and returns it unchanged between them.
// With start 0.2 and slope 4, a ratio of 0.1 gives 0.6 of the base. With an out start of 0.8 and
// slope -5, a ratio of 0.9 gives 0.5 of it.
float scaleValue(const QPAStepValues& v, int axis, float r, float base) {
    if (r < v.scaleInEnd) return base * (r * v.scaleInSlope[axis] + v.scaleInStart[axis]);
    if (r > v.scaleOutStart) return base * ((r - v.scaleOutStart) * v.scaleOutSlope[axis] + 1.0f);
    return base;
}

template <bool CycledX>
void scaleX(QPAWorkRecord* w, QPABaseParticle* p) {
    const QPAStepValues& v = w->mResource->mStepValues;
    const float r = scaleRatio<CycledX>(v, 0, p);
    w->mScaleRatio = r;
    // Y keeps whatever it held, which is why this step is chosen for point shapes alone.
    p->mScaleX = scaleValue(v, 0, r, p->mBaseScale);
}
template <bool CycledX>
void scaleXCopyY(QPAWorkRecord* w, QPABaseParticle* p) {
    const QPAStepValues& v = w->mResource->mStepValues;
    const float r = scaleRatio<CycledX>(v, 0, p);
    w->mScaleRatio = r;
    // Y takes X's ramp, kind and cycle; the resource's own Y values are not consulted.
    const float scale = scaleValue(v, 0, r, p->mBaseScale);
    p->mScaleX = scale;
    p->mScaleY = scale;
}
template <bool CycledX, bool CycledY>
void scaleXY(QPAWorkRecord* w, QPABaseParticle* p) {
    const QPAStepValues& v = w->mResource->mStepValues;
    p->mScaleX = scaleValue(v, 0, scaleRatio<CycledX>(v, 0, p), p->mBaseScale);
    const float r = scaleRatio<CycledY>(v, 1, p);
    // The record keeps the Y ratio here, whereas the other two scale steps leave the X ratio.
    w->mScaleRatio = r;
    p->mScaleY = scaleValue(v, 1, r, p->mBaseScale);
}

// A ratio runs by the cycle only with a cycle and a kind other than 0.
bool cycled(const QPAExtraShapeBlock* e, int axis) {
    return axis == 0 ? e->scaleKindX() != 0 && e->cycleX() != 0 : e->scaleKindY() != 0 && e->cycleY() != 0;
}

// The point shape is tested first and so overrides the kScaleXY flag. The cycle tests are settled
// here once and become template arguments, sparing each particle the branch.
QPAParticleStep chooseScaleStep(const QPAExtraShapeBlock* e, bool pointShape) {
    const bool x = cycled(e, 0), y = cycled(e, 1);
    if (pointShape) return x ? scaleX<true> : scaleX<false>;
    if (!(e->flags() & QPAExtraShapeBlock::kScaleXY)) return x ? scaleXCopyY<true> : scaleXCopyY<false>;
    if (x) return y ? scaleXY<true, true> : scaleXY<true, false>;
    return y ? scaleXY<false, true> : scaleXY<false, false>;
}

// Reads what the emitter steps wrote earlier in the same tick. It is installed for per-emitter
// colours even when nothing is animated, so particles then follow the emitter's current colours.
void copyEmitterColors(QPAWorkRecord* w, QPABaseParticle* p) {
    p->mPrimary = w->mEmitter->mPrimary;
    p->mEnv = w->mEmitter->mEnv;
}
// The colour frame and the animated colours of a particle, one step per
// combination, so that a particle pays one call for its colours.
template <bool Env, bool Primary>
void particleColors(QPAWorkRecord* w, QPABaseParticle* p) {
    const QPAStepValues& v = w->mResource->mStepValues;
    const std::uint32_t frame = particleColorFrame(v, p);
    // Overwrites the frame in the shared work record for each particle, so the value there belongs
    // to the last one processed.
    w->mColorFrame = frame;
    if constexpr (Env) p->mEnv = v.envTable[frame];
    if constexpr (Primary) p->mPrimary = v.primaryTable[frame];
}

// Clamped before the conversion, so that no value (NaN included) is outside
// what a byte holds.
std::uint8_t clampAlpha(float v) { return std::uint8_t(v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f); }

// Shaped like scaleValue, but the out ramp starts from alphaBase instead of 1. With base 1, out
// start 0.5 and slope -2, a ratio of 0.75 gives 0.5, which particleAlpha stores as 127.
float alphaValue(const QPAStepValues& v, float r) {
    if (r < v.alphaInEnd) return r * v.alphaInSlope + v.alphaInStart;
    if (r > v.alphaOutStart) return (r - v.alphaOutStart) * v.alphaOutSlope + v.alphaBase;
    return v.alphaBase;
}
void particleAlpha(QPAWorkRecord* w, QPABaseParticle* p) {
    p->mAlpha = clampAlpha(alphaValue(w->mResource->mStepValues, p->mLifeRatio) * 255.0f);
}
void particleAlphaFlicker(QPAWorkRecord* w, QPABaseParticle* p) {
    const QPAStepValues& v = w->mResource->mStepValues;
    const float a = alphaValue(v, p->mLifeRatio);
    // The cast to 16 bits lets the phase wrap round as the age grows. A flickerCycle nearer to 1
    // makes it advance more slowly.
    const auto phase = std::uint16_t(qpaTrunc(float(p->mAge) * p->mFlickerFactor * 16384.0f * (1.0f - v.flickerCycle)));
    // The sine term only dims: at sine 1 the factor is 1, and at sine -1 it is 1 - amplitude, so
    // an amplitude of 0.4 swings between 1.0 and 0.6 of the ramped alpha.
    p->mAlpha = clampAlpha(((qpaSin(phase) - 1.0f) * v.flickerAmplitude * 0.5f + 1.0f) * 255.0f * a);
}
void particleTexture(QPAWorkRecord* w, QPABaseParticle* p) {
    const QPAStepValues& v = w->mResource->mStepValues;
    const std::uint32_t age = std::uint32_t(std::max<int>(p->mAge, 0));
    const std::uint32_t offset = p->mAnimRandom & v.textureRandomMask;
    // The table is indexed without a test, so textureEntry's result must lie below textureCount.
    p->mTextureIndex = v.textureTable[textureEntry(v.textureKind, age, offset, v.textureCount, p->mLifeRatio)];
}

// Fades in a straight line over the child's life: 255 at ratio 0, 127 at 0.5 and 0 at 1.
void childAlphaOut(QPAWorkRecord*, QPABaseParticle* p) { p->mAlpha = clampAlpha((1.0f - p->mLifeRatio) * 255.0f); }
void childScaleOut(QPAWorkRecord*, QPABaseParticle* p) {
    p->mScaleX = (1.0f - p->mLifeRatio) * p->mBaseScale;
    // For children the Y size shrinks from mFlickerFactor, not from mBaseScale. That field
    // therefore serves as a scale here and as a flicker speed in particleAlphaFlicker.
    p->mScaleY = (1.0f - p->mLifeRatio) * p->mFlickerFactor;
}

// The values the particle steps read, from the blocks the resource holds.
QPAStepValues stepValuesOf(const QPABaseShapeBlock* shape, const QPAExtraShapeBlock* e) {
    // The tables are held as pointers into the shape block, so that block must outlive these
    // values.
    QPAStepValues v;
    v.primaryTable = shape->mPrimaryTable;
    v.envTable = shape->mEnvTable;
    v.textureTable = shape->mTextureAnim;
    v.colorLength = shape->colorAnimLength();
    v.colorKind = shape->colorAnimKind();
    v.colorRandomMask = shape->colorRandomMask();
    v.textureKind = shape->textureAnimKind();
    v.textureCount = shape->textureAnimCount();
    v.textureRandomMask = shape->textureRandomMask();
    // Without an extra block the scale and alpha values are not filled in. Nothing reads them
    // then, because init adds the scale and alpha steps only when that block exists.
    if (!e) return v;
    v.scaleInEnd = e->scaleInEnd();
    v.scaleOutStart = e->scaleOutStart();
    v.scaleInStart[0] = e->scaleInStartX();
    v.scaleInStart[1] = e->scaleInStartY();
    v.scaleInSlope[0] = e->mScaleInSlopeX;
    v.scaleInSlope[1] = e->mScaleInSlopeY;
    v.scaleOutSlope[0] = e->mScaleOutSlopeX;
    v.scaleOutSlope[1] = e->mScaleOutSlopeY;
    v.scaleCycle[0] = e->cycleX();
    v.scaleCycle[1] = e->cycleY();
    v.scaleKind[0] = std::uint8_t(e->scaleKindX());
    v.scaleKind[1] = std::uint8_t(e->scaleKindY());
    v.alphaInEnd = e->alphaInEnd();
    v.alphaOutStart = e->alphaOutStart();
    v.alphaInStart = e->alphaInStart();
    v.alphaBase = e->alphaBase();
    v.alphaInSlope = e->mAlphaInSlope;
    v.alphaOutSlope = e->mAlphaOutSlope;
    v.flickerCycle = e->flickerCycle();
    v.flickerAmplitude = e->flickerAmplitude();
    return v;
}

bool isPointShape(const QPABaseShapeBlock* shape) { return (shape->flags() & 0xF) == 0; }

} // namespace

// Needs mBaseShape in place; mExtraShape and mChild may be null. The flags are read here and not
// again by the lists, so changing a block afterwards does not change which steps run.
void QPAResource::init(QKRHeap* heap) {
    const QPABaseShapeBlock* shape = mBaseShape;
    const bool colorAnimated = shape->primaryAnimated() || shape->envAnimated();
    const bool colorPerEmitter = (shape->flags() & QPABaseShapeBlock::kColorPerEmitter) != 0;
    const bool texturePerEmitter = (shape->flags() & QPABaseShapeBlock::kTexturePerEmitter) != 0;
    // An animation without its table (no entries) keeps the fixed index.
    const bool textureAnimated = shape->textureAnimated() && shape->textureAnimCount() > 0;

    mStepValues = stepValuesOf(shape, mExtraShape);

    StepList<QPAEmitterStep> emitter;
    // The frame step is added first because both colour steps index their tables with its result.
    if (colorPerEmitter && colorAnimated) {
        emitter.add(emitterColorFrameStep);
        if (shape->envAnimated()) emitter.add(emitterEnvColor);
        if (shape->primaryAnimated()) emitter.add(emitterPrimaryColor);
    }
    if (texturePerEmitter && textureAnimated) emitter.add(emitterTexture);
    mEmitterCalcList = emitter.store(heap, mListLengths[kEmitterCalc]);

    StepList<QPAParticleStep> particle;
    const QPAExtraShapeBlock* extra = mExtraShape;
    if (extra && (extra->flags() & QPAExtraShapeBlock::kScaleAnim))
        particle.add(chooseScaleStep(extra, isPointShape(shape)));
    // Per-emitter colours exclude particleColors, which would otherwise overwrite the copied
    // values with the particle's own frame.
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
    // The texture index is animated either per emitter or per particle, never both.
    if (textureAnimated && !texturePerEmitter) particle.add(particleTexture);
    mParticleCalcList = particle.store(heap, mListLengths[kParticleCalc]);

    StepList<QPAParticleStep> child;
    // Children get only the fade and the shrink from their own block, and an empty list when there
    // is no child block.
    if (mChild) {
        if (mChild->flags() & QPAChildBlock::kAlphaOut) child.add(childAlphaOut);
        if (mChild->flags() & QPAChildBlock::kScaleOut) child.add(childScaleOut);
    }
    mChildCalcList = child.store(heap, mListLengths[kChildCalc]);
}

// Evaluates each key curve at the emitter's tick and overwrites the matching emitter value.
// Whatever a hook stored in a keyed value is therefore replaced on the next tick that runs the
// keys.
void QPAResource::calcKeys(QPAWorkRecord* work) {
    QPABaseEmitter* e = work->mEmitter;
    const float time = float(e->mTick);
    // Running downwards means that when two keys share a target, the one with the lower index is
    // applied last and wins.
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

// Derives the tick's matrices, scales and position from the emitter. It runs after the keys and
// the execute hook so that their changes count in the same tick.
void QPAResource::calcWorkData(QPAWorkRecord* work) {
    QPABaseEmitter* e = work->mEmitter;
    work->mVolumeSize = float(e->mVolumeSize);
    work->mVolumeMinRadius = e->mVolumeMinRadius;
    work->mVolumeSweep = e->mVolumeSweep;
    // The sphere counters restart on each pass, so creation begins at the first point again.
    work->mSpherePoint = 0;
    work->mSphereRingPoints = 1;
    work->mSphereRing = 0;
    // mEmitter here is the resource's emitter block, not the running emitter e. A division number
    // of 3 gives 7 rings.
    work->mSphereRingCount = std::uint32_t(2 * int(mEmitter->divisionNumber()) + 1);
    pc_mtx34 local;
    qpaRotationMatrix(std::uint16_t(e->mLocalRotation[0] * 182), std::uint16_t(e->mLocalRotation[1] * 182),
                      std::uint16_t(e->mLocalRotation[2] * 182), local);
    pc_mtx_copy(e->mGlobalRotation, work->mGlobalRotation);
    pc_mtx_concat(work->mGlobalRotation, local, work->mEmitterRotation);
    // Only the local scale enters this transform; the global scale is kept apart in mGlobalScale
    // and, multiplied in, in mCombinedScale.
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

} // namespace

// Returns true when the emitter is finished and false when it should be kept, which includes one
// still waiting for its start frame.
bool QPAResource::calc(QPAWorkRecord* work, QPABaseEmitter* emitter) {
    work->mEmitter = emitter;
    work->mResource = this;
    // Cleared before the early returns, so that a tick that creates nothing does not carry over
    // the previous emitter's count.
    work->mCreateCount = 0;
    if (emitter->waitStartFrame()) return false;
    if (emitter->checkTermination()) return true;
    QPAEmitterCallBack* hooks = emitter->mEmitterCallBack;
    // A stopped emitter still gets its hooks, but its tick, particles and children stand still. A
    // delete request made in execute skips executeAfter.
    if (emitter->mStatus & QPABaseEmitter::kStopCalc) {
        if (hooks) hooks->execute(emitter);
        if (endsIfDeleteRequested(emitter)) return true;
        if (hooks) hooks->executeAfter(emitter);
        return endsIfDeleteRequested(emitter);
    }
    // The first particles arrive while the emitter's own values are made.
    if (emitter->mParticles.mFirst) qpaPrefetchNode(emitter->mParticles.mFirst);
    if (emitter->mChildren.mFirst) qpaPrefetchNode(emitter->mChildren.mFirst);
    calcKeys(work);
    for (int i = 0; i < mFieldCount; ++i) mFields[i]->refresh();
    if (hooks) hooks->execute(emitter);
    if (endsIfDeleteRequested(emitter)) return true;
    calcWorkData(work);
    // Recorded before creation and the particle updates, so both run with this tick's position on
    // the emitter.
    emitter->mLastGlobalPosition = work->mGlobalPosition;
    // Must precede creation and the particle pass, since copyEmitterColors picks up the colours
    // set here.
    for (int i = mListLengths[kEmitterCalc] - 1; i >= 0; --i) mEmitterCalcList[i](work);
    for (int i = mFieldCount - 1; i >= 0; --i) {
        QPAFieldBlock* block = mFields[i];
        // A block may have no field object. prepare comes after calcWorkData because it is handed
        // the work record that call fills.
        if (block->mField) block->mField->prepare(work, block);
    }
    if (!(emitter->mStatus & QPABaseEmitter::kEmissionDone)) mEmitter->create(work);
    if (hooks) hooks->executeAfter(emitter);
    // A delete request from executeAfter ends the tick after creation but before existing
    // particles are advanced.
    if (endsIfDeleteRequested(emitter)) return true;
    qpaCalcParticles(work, emitter->mParticles, emitter->mPool);
    qpaCalcChildren(work, emitter->mChildren, emitter->mPool);
    // Raised last, so that keys, colours and textures all see the same tick within one pass. Early
    // returns leave it unchanged.
    emitter->mTick++;
    return false;
}
