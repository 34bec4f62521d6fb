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
    void addForce(const QPAFieldBlock* block, QPABaseParticle* particle);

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
