// The emitter manager, its emitters, their particles and the work record one
// manager fills for the emitter it calculates. Everything lives in fixed
// pools allocated once from the owner's heap.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "QSystem/QParticle/QPAResource.h"
#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

class QKRHeap;
class QPAEmitterManager;
struct QPADrawRecord;
struct QPAParticleNode;

// A particle of an emitter; children carry status kChild.
class QPABaseParticle {
public:
    enum Status : std::uint32_t {
        kDeleteNext = 0x02,
        kChild = 0x04,
        kHidden = 0x08,
        kFollows = 0x20,
        kNoFields = 0x40,
    };

    void initParticle(QPAWorkRecord* work);
    void initChild(QPAWorkRecord* work, QPABaseParticle* parent);
    // One tick; true when the particle goes back to the pool.
    bool calcParticle(QPAWorkRecord* work);
    bool calcChild(QPAWorkRecord* work);
    bool canCreateChild(QPAWorkRecord* work) const;
    float getWorldPosX(const QPABaseEmitter* emitter) const;
    float getWorldPosY(const QPABaseEmitter* emitter) const;
    float getWorldPosZ(const QPABaseEmitter* emitter) const;
    // The three at once, for the callbacks that read every particle on
    // every tick (defined below, with the manager's work record).
    pc_vec3 getWorldPos(const QPABaseEmitter* emitter) const;
    float getWidth(const QPABaseEmitter* emitter) const;
    float getHeight(const QPABaseEmitter* emitter) const;

    pc_vec3 mPosition;
    pc_vec3 mLocalPosition;
    pc_vec3 mBasePosition;
    pc_vec3 mVelocity;
    pc_vec3 mBaseVelocity;
    pc_vec3 mFieldVelocity;
    pc_vec3 mTickFieldVelocity;
    pc_vec3 mAxis;
    float mScaleX;
    float mScaleY;
    float mBaseScale;
    float mFlickerFactor; // children: their base scale Y
    float mMoment;
    float mDrag;
    std::uint32_t mUserValue;
    std::uint32_t mStatus;
    std::int16_t mAge;
    std::int16_t mLifetime;
    float mLifeRatio;
    std::uint16_t mRotation;
    std::int16_t mRotationSpeed;
    QPAColor mPrimary;
    QPAColor mEnv;
    std::uint8_t mTextureIndex;
    std::uint8_t mAnimRandom;
    std::uint8_t mAlpha;
    // What the between-ticks interpolation of the drawing reads.
    pc_vec3 mPrevPosition;
    pc_vec3 mSavedPosition;
    float mPrevScale[2];
    float mSavedScale[2];
    QPAColor mPrevPrimary;
    QPAColor mPrevEnv;
    QPAColor mSavedPrimary;
    QPAColor mSavedEnv;
    std::int16_t mPrevRotation;
    std::int16_t mSavedRotation;
    std::uint8_t mPrevAlpha;
    std::uint8_t mSavedAlpha;
    std::uint8_t mPrevValid;
    pc_vec3 mPositionBeforeTick;

private:
    template <bool Child>
    bool tick(QPAWorkRecord* work);
    void keepPreviousState();
};

// A node fills whole cache lines: the pool's array is aligned to a line, so
// a particle's tick touches four lines, never parts of its neighbours'.
constexpr std::size_t kQPANodeBytes = 256;
constexpr int kQPANodeAlignment = 64;

struct QPAParticleNode {
    QPAParticleNode* mPrev;
    QPAParticleNode* mNext;
    QPABaseParticle mParticle;
    std::uint8_t mLinePadding[kQPANodeBytes - 2 * sizeof(void*) - sizeof(QPABaseParticle)];
};
static_assert(sizeof(QPAParticleNode) == kQPANodeBytes, "a node is four whole cache lines");

// Fetches every cache line of a node ahead of its use: after churn the nodes
// of a list lie anywhere in the pool, out of the hardware's reach.
inline void qpaPrefetchNode(const QPAParticleNode* node) {
    const auto* bytes = reinterpret_cast<const char*>(node);
    for (std::size_t line = 0; line < kQPANodeBytes; line += 64) __builtin_prefetch(bytes + line);
}

// A list of particle nodes: first, last and count.
struct QPAParticleList {
    QPAParticleNode* mFirst = nullptr;
    QPAParticleNode* mLast = nullptr;
    std::uint32_t mCount = 0;

    void pushFront(QPAParticleNode* node);
    void pushBack(QPAParticleNode* node);
    void remove(QPAParticleNode* node);
    QPAParticleNode* popFront();
    QPAParticleNode* popBack();
};

// One tick of every parent (or child) of an emitter's list, in list order;
// the particles that die go back to the pool.
void qpaCalcParticles(QPAWorkRecord* work, QPAParticleList& list, QPAParticleList* pool);
void qpaCalcChildren(QPAWorkRecord* work, QPAParticleList& list, QPAParticleList* pool);

// Hooks of game code on an emitter; all empty here.
class QPAEmitterCallBack {
public:
    virtual ~QPAEmitterCallBack();
    virtual void execute(QPABaseEmitter* emitter);
    virtual void executeAfter(QPABaseEmitter* emitter);
    virtual void draw(QPABaseEmitter* emitter);
    virtual void drawAfter(QPABaseEmitter* emitter);
    virtual void executeBetweenTicks(QPABaseEmitter* emitter);
};

class QPAParticleCallBack {
public:
    virtual ~QPAParticleCallBack();
    virtual void execute(QPABaseEmitter* emitter, QPABaseParticle* particle);
    virtual void draw(QPABaseEmitter* emitter, QPABaseParticle* particle);
};

// The emitter's own random generator.
struct QPARandom {
    std::uint32_t mState;

    std::uint32_t next() { return mState = mState * 1664525u + 1013904223u; }
    // [0, 1) from the state's top 23 bits; inline, as a birth draws a dozen.
    float unit() { return std::bit_cast<float>((next() >> 9) | 0x3F800000u) - 1.0f; }
    float centred() { return unit() - 0.5f; }
    float signedUnit() { return 2.0f * unit() - 1.0f; }
    std::int16_t angle() { return std::int16_t(std::int32_t(next()) >> 16); }
};

class QPABaseEmitter {
public:
    enum Status : std::uint32_t {
        kStopEmission = 0x001,
        kStopCalc = 0x002,
        kHidden = 0x004,
        kEmissionDone = 0x008,
        kFirstEmission = 0x010,
        kEmitThisTick = 0x020,
        kKeepAlive = 0x040,
        kDrawingChildren = 0x080,
        kDeleteRequest = 0x100,
        kNeverDelete = 0x200,
        kForceDeleted = kDeleteRequest | kNeverDelete,
        kStartStatus = kFirstEmission | kEmitThisTick,
    };

    QPABaseEmitter() : mLink(this) {}

    void init(QPAEmitterManager* manager, QPAResource* resource);
    std::uint32_t getCreatedCount() const;
    void calcGlobalPosition(pc_vec3* out) const;
    int getDrawCount() const;
    bool waitStartFrame();
    bool checkTermination();
    QPABaseParticle* createParticle();
    QPABaseParticle* createChild(QPABaseParticle* parent);
    void deleteAllParticles();
    bool isEmpty() const { return mParticles.mCount == 0 && mChildren.mCount == 0; }

    pc_vec3 mLocalScale;
    pc_vec3 mLocalTranslation;
    pc_vec3 mLocalDirection;
    std::int32_t mMaxFrame;
    float mRate;
    float mVolumeSweep;
    float mVolumeMinRadius;
    float mSpeedFromCentre;
    float mSpeedFromAxis;
    float mSpeedAlongDirection;
    float mSpread;
    float mRandomSpeed;
    float mAirResistance;
    std::int16_t mLocalRotation[3];
    std::int16_t mLifetime;
    std::int16_t mVolumeSize;
    std::uint8_t mRateStep;
    QSUPtrLink mLink;
    pc_mtx34 mGlobalRotation;
    pc_vec3 mGlobalScale;
    pc_vec3 mGlobalTranslation;
    float mGlobalParticleScale[2];
    QPAColor mGlobalPrimary;
    QPAColor mGlobalEnv;
    std::uint32_t mOwnerValue;
    QPARandom mRandom;
    QPAParticleList mParticles;
    QPAParticleList mChildren;
    QPAParticleList* mPool;
    QPAEmitterManager* mManager;
    QPAResource* mResource;
    QPAEmitterCallBack* mEmitterCallBack;
    QPAParticleCallBack* mParticleCallBack;
    std::uint32_t mStatus;
    float mAccumulator;
    float mInitialParticleScale;
    std::uint32_t mTick;
    std::int16_t mWaitCounter;
    std::int16_t mRateStepTimer;
    QPAColor mPrimary;
    QPAColor mEnv;
    std::uint8_t mDrawTimes;
    std::uint8_t mTextureIndex;
    std::uint8_t mGroup;
    std::uint8_t mSlot;
    pc_vec3 mLastGlobalPosition;
    // Counts the record's returns to the free list: a holder that kept the
    // count it saw at birth can tell its emitter went (killed with all the
    // others, say) even after the record serves a new emitter.
    std::uint32_t mLife = 0;
};

// An emitter kept across frames by an effect: answers the emitter only while
// the record still holds the one it was given, null once the manager freed
// it. Reads like the plain pointer it replaces.
class QPAEmitterHold {
public:
    QPAEmitterHold() = default;
    QPAEmitterHold(QPABaseEmitter* emitter) { *this = emitter; }
    QPAEmitterHold& operator=(QPABaseEmitter* emitter) {
        mEmitter = emitter;
        mLife = emitter ? emitter->mLife : 0;
        return *this;
    }
    QPABaseEmitter* get() const { return mEmitter && mEmitter->mLife == mLife ? mEmitter : nullptr; }
    operator QPABaseEmitter*() const { return get(); }
    QPABaseEmitter* operator->() const { return get(); }

private:
    QPABaseEmitter* mEmitter = nullptr;
    std::uint32_t mLife = 0;
};

// The scratch values of the emitter being calculated (or drawn).
struct QPAWorkRecord {
    QPABaseEmitter* mEmitter;
    QPAResource* mResource;
    QPAResourceManager* mResourceManager;
    std::uint32_t mSeed;
    pc_vec3 mVolumePosition;
    pc_vec3 mVolumeCentreDir;
    pc_vec3 mVolumeAxisDir;
    float mVolumeSize;
    float mVolumeMinRadius;
    float mVolumeSweep;
    std::uint32_t mCreateCount;
    std::uint32_t mVolumeIndex;
    pc_mtx34 mDirectionMatrix;
    pc_mtx34 mGlobalRotation;
    pc_mtx34 mEmitterRotation;
    pc_mtx34 mEmitterTransform;
    pc_vec3 mLocalTranslation;
    pc_vec3 mCombinedScale;
    pc_vec3 mWorldDirection;
    pc_vec3 mGlobalScale;
    pc_vec3 mGlobalPosition;
    float mParticleSize[2];
    float mPivotOffset[2];
    pc_mtx34 mYBillboardCamera;
    pc_mtx34 mCamera;
    pc_mtx34 mProjection;
    QPAParticleList* mDrawList;
    QPAParticleNode* mCurrentNode;
    std::uint32_t mSpherePoint;
    std::uint32_t mSphereRingPoints;
    std::uint32_t mSphereRing;
    std::uint32_t mSphereRingCount;
    float mScaleRatio;
    std::uint32_t mDirectionKind;
    std::uint32_t mRotationKind;
    std::uint32_t mPlaneKind;
    std::uint32_t mQuadKind;
    std::uint32_t mProjectionKind;
    std::uint32_t mTurning;
    std::uint32_t mColorFrame;
};

// What the headset's interpolation keeps between draws of a manager's
// groups: the tick counter and the game frame it last saw, the fraction of
// this frame and the one applied, and whether it holds (nothing moved).
struct QPALerpState {
    std::uint32_t tickSeen = 0;
    std::int32_t gameTick = -1;
    float fraction = 0.0f;
    float applied = 0.0f;
    std::uint8_t hold = 1;
};

class QPAEmitterManager {
public:
    QPAEmitterManager(std::uint32_t particleCount, std::uint32_t emitterCount, QKRHeap* heap, std::uint8_t groupCount,
                      std::uint8_t slotCount);

    void registerResourceManager(QPAResourceManager* manager, std::uint8_t slot);
    void unregisterResourceManager(std::uint8_t slot);
    QPABaseEmitter* createEmitter(const pc_vec3& position, std::uint16_t id, std::uint8_t group, std::uint8_t slot,
                                  QPAEmitterCallBack* emitterCallBack = nullptr,
                                  QPAParticleCallBack* particleCallBack = nullptr);
    // Once per frame: a tick when one is due, else the between-ticks hooks.
    void calc();
    // One tick of every emitter of every group.
    void calcAll();
    // Draws the live emitters of one group with the record's camera.
    void draw(const QPADrawRecord& record, std::uint8_t group);
    void calcYBillboardCamera();
    void deleteEmitter(QPABaseEmitter* emitter);
    void deleteGroupEmitters(std::uint8_t group);
    void deleteAllEmitters();

    std::uint32_t getEmitterCount(std::uint8_t group) const { return mGroups[group].getNumLinks(); }
    std::uint32_t getFreeEmitterCount() const { return mFree.getNumLinks(); }
    std::uint32_t getFreeParticleCount() const { return mPool.mCount; }
    QPAWorkRecord* getWorkRecord() const { return mWork; }

    QSUPtrList* mGroups;
    QSUPtrList mFree;
    QPAParticleList mPool;
    QPAResourceManager** mSlots;
    QPAWorkRecord* mWork;
    QPABaseEmitter* mEmitters;
    QPAParticleNode* mNodes;
    std::uint32_t mEmitterCapacity;
    std::uint32_t mParticleCapacity;
    std::uint8_t mGroupCount;
    std::uint8_t mSlotCount;
    std::uint32_t mTickCounter = 0; // every calcAll
    QPALerpState mLerp;
    float mFlatTickFraction = 0.0f;
};

// Splits a 3x4 matrix into the rotation (columns divided by their lengths),
// the translation column and the column lengths.
void QPAGetRotation(const pc_mtx34 matrix, pc_mtx34 rotation);
void QPAGetRotationTranslation(const pc_mtx34 matrix, pc_mtx34 rotation, pc_vec3* translation);
void QPAGetScaleRotationTranslation(const pc_mtx34 matrix, pc_vec3* scale, pc_mtx34 rotation, pc_vec3* translation);

// The 16-bit angle's sine and cosine from the shared table (angle >> 5).
float qpaSin(std::uint16_t angle);
float qpaCos(std::uint16_t angle);
// A rotation matrix Rz x Ry x Rx of three 16-bit angles.
void qpaRotationMatrix(std::uint16_t x, std::uint16_t y, std::uint16_t z, pc_mtx34 out);
// The rotation that turns +Z onto a unit direction.
void qpaDirectionMatrix(const pc_vec3& direction, pc_mtx34 out);
// v normalised when its squared length is above 2^-18; else left as it is.
bool qpaNormalize(pc_vec3& v);

// Where the particle stands after this tick's move: its local position and
// velocity at the emitter's scale of the tick, from its base.
inline pc_vec3 QPABaseParticle::getWorldPos(const QPABaseEmitter* emitter) const {
    const pc_vec3& s = emitter->mManager->getWorkRecord()->mGlobalScale;
    return {(mLocalPosition.x + mVelocity.x) * s.x + mBasePosition.x,
            (mLocalPosition.y + mVelocity.y) * s.y + mBasePosition.y,
            (mLocalPosition.z + mVelocity.z) * s.z + mBasePosition.z};
}
