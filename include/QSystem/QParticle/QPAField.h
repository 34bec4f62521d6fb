// Fields: forces a resource applies to its particles. Each "FLD1" block gets
// an object of its kind; prepare runs once per emitter tick, calc per particle.
#pragma once

#include "QSystem/QParticle/QPAEmitter.h"

class QPAFieldBase {
public:
    virtual ~QPAFieldBase();
    virtual void prepare(QPAWorkRecord* work, QPAFieldBlock* block);
    virtual void calc(QPAWorkRecord* work, QPAFieldBlock* block, QPABaseParticle* particle) = 0;

    static float calcFadeFactor(const QPAFieldBlock* block, float lifeRatio);
    // The force, faded for parents when the block asks for it, added to the
    // velocity the block names (inline: every particle's field step ends here).
    void addForce(const QPAFieldBlock* block, QPABaseParticle* particle) {
        pc_vec3 force = mForce;
        const std::uint32_t flags = block->mFlags;
        if ((flags & QPAFieldBlock::kFadeBits) && !(particle->mStatus & QPABaseParticle::kChild)) {
            const float fade = calcFadeFactor(block, particle->mLifeRatio);
            force = {force.x * fade, force.y * fade, force.z * fade};
        }
        pc_vec3* target = nullptr;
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

class QPAFieldGravity : public QPAFieldBase {
public:
    void prepare(QPAWorkRecord* work, QPAFieldBlock* block) override;
    void calc(QPAWorkRecord* work, QPAFieldBlock* block, QPABaseParticle* particle) override;
};

class QPAFieldAir : public QPAFieldBase {
public:
    void prepare(QPAWorkRecord* work, QPAFieldBlock* block) override;
    void calc(QPAWorkRecord* work, QPAFieldBlock* block, QPABaseParticle* particle) override;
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
    float mMatrix[3][3] = {};
};

inline void QPAResource::calcFields(QPAWorkRecord* work, QPABaseParticle* particle) {
    for (int i = mFieldCount - 1; i >= 0; --i) {
        QPAFieldBlock* block = mFields[i];
        if (block->mField) block->mField->calc(work, block, particle);
    }
}
