// Fields: forces a resource applies to its particles. Each "FLD1" block gets
// an object of its kind; prepare runs once per emitter tick, calc per particle.
#pragma once

#include <cmath>

#include "QSystem/QParticle/QPAEmitter.h"

// Turns the field blocks of a resource into changes of a particle's velocities. prepare leaves
// values in the field object, such as mForce, and calc applies them to one particle, in the
// simplest kinds through addForce alone. The object hangs on the resource's block, not on an
// emitter, so emitters that share a resource share it too: prepare has to run for an emitter
// before calc sees its particles, or they would move by another emitter's values. calcFields
// drives the calc half, from the last block to the first.
class QPAFieldBase {
public:
    virtual ~QPAFieldBase();
    virtual void prepare(QPAWorkRecord* work, QPAFieldBlock* block);
    virtual void calc(QPAWorkRecord* work, QPAFieldBlock* block, QPABaseParticle* particle) = 0;

    static float calcFadeFactor(const QPAFieldBlock* block, float lifeRatio);
    // The force, faded for parents when the block asks for it, added to the
    // velocity the block names (inline: every particle's field step ends here).
    void addForce(const QPAFieldBlock* block, QPABaseParticle* particle) {
        // Fades a copy, because mForce serves the next particle too; scaling the member would
        // compound the fade from particle to particle.
        pc_vec3 force = mForce;
        const std::uint32_t flags = block->mFlags;
        if ((flags & QPAFieldBlock::kFadeBits) && !(particle->mStatus & QPABaseParticle::kChild)) {
            const float fade = calcFadeFactor(block, particle->mLifeRatio);
            force = {force.x * fade, force.y * fade, force.z * fade};
        }
        pc_vec3* target = nullptr;
        // Bits 8 and 9 choose the velocity: flags of 0x100 give 1, the base velocity. The value 3
        // adds nothing.
        switch ((flags >> 8) & 3) {
        case 0: target = &particle->mFieldVelocity; break;
        case 1: target = &particle->mBaseVelocity; break;
        case 2: target = &particle->mTickFieldVelocity; break;
        default: return;
        }
        *target = {target->x + force.x, target->y + force.y, target->z + force.z};
    }

    // The field object of a kind (0-8); null for any other.
    static QPAFieldBase* make(std::uint32_t kind, QKRHeap* heap);

    pc_vec3 mForce = {0.0f, 0.0f, 0.0f};
};

// Gravity and air calculate inline: nearly every effect has them, and the
// particle's tick calls them directly (see calcFields).
class QPAFieldGravity final : public QPAFieldBase {
public:
    void prepare(QPAWorkRecord* work, QPAFieldBlock* block) override;
    void calc(QPAWorkRecord*, QPAFieldBlock* block, QPABaseParticle* particle) override { addForce(block, particle); }
};

class QPAFieldAir final : public QPAFieldBase {
public:
    void prepare(QPAWorkRecord* work, QPAFieldBlock* block) override;
    void calc(QPAWorkRecord*, QPAFieldBlock* block, QPABaseParticle* particle) override {
        addForce(block, particle);
        // The limit holds mBaseVelocity alone, whichever velocity took the force, and comes after
        // addForce so that a force just added to it counts.
        if (!(block->mFlags & QPAFieldBlock::kAirSpeedLimit)) return;
        const float limit = block->param2();
        pc_vec3& v = particle->mBaseVelocity;
        const float l2 = v.x * v.x + v.y * v.y + v.z * v.z;
        // Comparing squares spares slower particles the root and keeps a zero length out of the
        // division. With a limit of 5, (6, 8, 0) has l2 = 100 > 25, so s = 0.5 and v becomes (3,
        // 4, 0).
        if (l2 > limit * limit) {
            const float s = limit / std::sqrt(l2);
            v = {v.x * s, v.y * s, v.z * s};
        }
    }
};

class QPAFieldMagnet : public QPAFieldBase {
public:
    void prepare(QPAWorkRecord* work, QPAFieldBlock* block) override;
    void calc(QPAWorkRecord* work, QPAFieldBlock* block, QPABaseParticle* particle) override;
    pc_vec3 mCentre = {0.0f, 0.0f, 0.0f};
};

class QPAFieldNewton : public QPAFieldBase {
public:
    void prepare(QPAWorkRecord* work, QPAFieldBlock* block) override;
    void calc(QPAWorkRecord* work, QPAFieldBlock* block, QPABaseParticle* particle) override;
    pc_vec3 mCentre = {0.0f, 0.0f, 0.0f};
    float mRadiusSq = 0.0f;
};

class QPAFieldVortex : public QPAFieldBase {
public:
    void prepare(QPAWorkRecord* work, QPAFieldBlock* block) override;
    void calc(QPAWorkRecord* work, QPAFieldBlock* block, QPABaseParticle* particle) override;
    pc_vec3 mAxis = {0.0f, 0.0f, 0.0f};
    float mRadiusSq = 0.0f;
    float mRadiusSqInv = 0.0f;
};

// Declares no prepare and no members, so it uses the base's prepare and the inherited mForce.
class QPAFieldRandom : public QPAFieldBase {
public:
    void calc(QPAWorkRecord* work, QPAFieldBlock* block, QPABaseParticle* particle) override;
};

class QPAFieldDrag : public QPAFieldBase {
public:
    void calc(QPAWorkRecord* work, QPAFieldBlock* block, QPABaseParticle* particle) override;
};

class QPAFieldConvection : public QPAFieldBase {
public:
    void prepare(QPAWorkRecord* work, QPAFieldBlock* block) override;
    void calc(QPAWorkRecord* work, QPAFieldBlock* block, QPABaseParticle* particle) override;
    pc_vec3 mU = {0.0f, 0.0f, 0.0f};
    pc_vec3 mV = {0.0f, 0.0f, 0.0f};
    pc_vec3 mW = {0.0f, 0.0f, 0.0f};
};

class QPAFieldSpin : public QPAFieldBase {
public:
    void prepare(QPAWorkRecord* work, QPAFieldBlock* block) override;
    void calc(QPAWorkRecord* work, QPAFieldBlock* block, QPABaseParticle* particle) override;
    // Starts as all zeros, not as the identity.
    float mMatrix[3][3] = {};
};

inline void QPAResource::calcFields(QPAWorkRecord* work, QPABaseParticle* particle) {
    // The order affects the result: air limits the base velocity at its own turn, so a field at a
    // lower index still adds to it after the limit.
    for (int i = mFieldCount - 1; i >= 0; --i) {
        QPAFieldBlock* block = mFields[i];
        QPAFieldBase* field = block->mField;
        if (!field) continue;
        // The casts are unchecked, so mFieldKind must name the kind mField was made for. Both
        // classes are final, which lets these calls be inlined; other kinds go through the virtual
        // call.
        switch (block->mFieldKind) {
        case QPAFieldBlock::kGravity: static_cast<QPAFieldGravity*>(field)->calc(work, block, particle); break;
        case QPAFieldBlock::kAir: static_cast<QPAFieldAir*>(field)->calc(work, block, particle); break;
        default: field->calc(work, block, particle); break;
        }
    }
}
