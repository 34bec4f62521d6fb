// The emitter manager and its emitters: fixed pools, groups, the per-frame
// entry, the tick of every emitter, emission and the volume shapes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLog.h"
#include "QSystem/QMath/QMath.h"
#include "QSystem/QParticle/QPAField.h"
#include "QSystem/QParticle/hooks/sysVTU.h"
#include "QSystem/QParticle/hooks/vr_controls.h"
#include "pc_port/platform/clock.h"

namespace {
// Runs particle emitters out of fixed pools and places new particles in a volume. Each game tick
// calc leads to calcAll, which walks the groups and has each emitter's resource calculate it; on
// frames without a tick only the between-ticks callbacks can run. QPAEmitterBlock::create decides
// how many particles are due, createParticle takes a node from the shared pool, and the chosen
// volume function leaves position and directions in the one QPAWorkRecord for initParticle. That
// record serves all emitters in turn, so its mEmitter must name the current one. Emitters and
// nodes are recycled through free lists.
constexpr float kTinySquared = 3.8146973e-6f; // 2^-18
}

// ---- small helpers ----

float qpaSin(std::uint16_t angle) { return QMath::sSinCosTable.sinAt(angle >> 5); }
// Angles have 65536 steps to a turn and the table 2048, hence the shift by 5: 16384, a quarter
// turn, reads entry 512.
float qpaCos(std::uint16_t angle) { return QMath::sSinCosTable.cosAt(angle >> 5); }

// Leaves v untouched and returns false when its length is at most 2^-9 (about 0.002) or not a
// number, so callers must choose their own fallback.
bool qpaNormalize(pc_vec3& v) {
    const float l2 = v.x * v.x + v.y * v.y + v.z * v.z;
    if (!(l2 > kTinySquared)) return false;
    const float inv = 1.0f / std::sqrt(l2);
    v = {v.x * inv, v.y * inv, v.z * inv};
    return true;
}

void qpaRotationMatrix(std::uint16_t x, std::uint16_t y, std::uint16_t z, pc_mtx34 out) {
    const float sx = qpaSin(x), cx = qpaCos(x), sy = qpaSin(y), cy = qpaCos(y), sz = qpaSin(z), cz = qpaCos(z);
    // Rz x Ry x Rx: X applied first.
    out[0][0] = cz * cy;
    out[0][1] = cz * sy * sx - sz * cx;
    out[0][2] = cz * sy * cx + sz * sx;
    out[1][0] = sz * cy;
    out[1][1] = sz * sy * sx + cz * cx;
    out[1][2] = sz * sy * cx - cz * sx;
    out[2][0] = -sy;
    out[2][1] = cy * sx;
    out[2][2] = cy * cx;
    out[0][3] = out[1][3] = out[2][3] = 0.0f;
}

// Builds the rotation that carries +Z onto d, which must have unit length, since d itself becomes
// the third column. For d = (1, 0, 0) the Z axis goes to X, X goes to -Z and Y stays.
void qpaDirectionMatrix(const pc_vec3& d, pc_mtx34 m) {
    const float r = std::sqrt(d.x * d.x + d.y * d.y);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = 0.0f;
    // Below this d lies along Z and dividing by r would blow up.
    if (r > 3.8146973e-6f) {
        const float u = d.x / r, v = d.y / r;
        m[0][0] = d.z * (1.0f - v * v) + v * v;
        m[0][1] = m[1][0] = -(1.0f - d.z) * u * v;
        m[0][2] = d.x;
        m[1][1] = d.z * (1.0f - u * u) + u * u;
        m[1][2] = d.y;
        m[2][0] = -d.x;
        m[2][1] = -d.y;
        m[2][2] = d.z;
    } else {
        m[0][0] = m[1][1] = m[2][2] = d.z;
    }
}

namespace {
float columnLength(const pc_mtx34 m, int c) {
    return std::sqrt(m[0][c] * m[0][c] + m[1][c] * m[1][c] + m[2][c] * m[2][c]);
}
} // namespace

// Divides each column by its length to take the scale out. Lengths are never negative, so a
// mirroring matrix stays mirrored in the result.
void QPAGetRotation(const pc_mtx34 matrix, pc_mtx34 rotation) {
    // Built in a local copy, so matrix and rotation may be the same array.
    pc_mtx34 out;
    pc_mtx_identity(out);
    for (int c = 0; c < 3; ++c) {
        const float l = columnLength(matrix, c);
        // A column scaled to zero has no direction left; it keeps its identity column instead of
        // dividing by zero.
        if (l == 0.0f) continue;
        for (int r = 0; r < 3; ++r) out[r][c] = matrix[r][c] / l;
    }
    pc_mtx_copy(out, rotation);
}

void QPAGetRotationTranslation(const pc_mtx34 matrix, pc_mtx34 rotation, pc_vec3* translation) {
    *translation = {matrix[0][3], matrix[1][3], matrix[2][3]};
    // Comes after the translation has been read, because rotation may overwrite matrix.
    QPAGetRotation(matrix, rotation);
}

void QPAGetScaleRotationTranslation(const pc_mtx34 matrix, pc_vec3* scale, pc_mtx34 rotation, pc_vec3* translation) {
    *scale = {columnLength(matrix, 0), columnLength(matrix, 1), columnLength(matrix, 2)};
    QPAGetRotationTranslation(matrix, rotation, translation);
}

// ---- callbacks ----

QPAEmitterCallBack::~QPAEmitterCallBack() = default;
void QPAEmitterCallBack::execute(QPABaseEmitter*) {}
void QPAEmitterCallBack::executeAfter(QPABaseEmitter*) {}
void QPAEmitterCallBack::draw(QPABaseEmitter*) {}
void QPAEmitterCallBack::drawAfter(QPABaseEmitter*) {}
// Called from QPAEmitterManager::calc on flat-screen frames that fall between two game ticks.
void QPAEmitterCallBack::executeBetweenTicks(QPABaseEmitter*) {}
QPAParticleCallBack::~QPAParticleCallBack() = default;
void QPAParticleCallBack::execute(QPABaseEmitter*, QPABaseParticle*) {}
void QPAParticleCallBack::draw(QPABaseEmitter*, QPABaseParticle*) {}

// ---- particle lists ----

void QPAParticleList::pushFront(QPAParticleNode* node) {
    node->mPrev = nullptr;
    node->mNext = mFirst;
    if (mFirst)
        mFirst->mPrev = node;
    else
        mLast = node;
    mFirst = node;
    mCount++;
}

// The links live in the node itself, so a node can be in one list at a time and must be removed
// from its old list before it is pushed.
void QPAParticleList::pushBack(QPAParticleNode* node) {
    node->mNext = nullptr;
    node->mPrev = mLast;
    if (mLast)
        mLast->mNext = node;
    else
        mFirst = node;
    mLast = node;
    mCount++;
}

// The node must belong to this list: at either end its neighbours are taken from mFirst and mLast
// without a check.
void QPAParticleList::remove(QPAParticleNode* node) {
    if (node->mPrev)
        node->mPrev->mNext = node->mNext;
    else
        mFirst = node->mNext;
    if (node->mNext)
        node->mNext->mPrev = node->mPrev;
    else
        mLast = node->mPrev;
    node->mPrev = node->mNext = nullptr;
    mCount--;
}

QPAParticleNode* QPAParticleList::popFront() {
    QPAParticleNode* node = mFirst;
    if (node) remove(node);
    return node;
}

QPAParticleNode* QPAParticleList::popBack() {
    QPAParticleNode* node = mLast;
    if (node) remove(node);
    return node;
}

// ---- volumes ----

namespace {

float spreadOf(const QPAWorkRecord* w, float u, bool cubic) {
    if (!(w->mResource->mEmitter->flags() & QPAEmitterBlock::kRadialSpread)) return u;
    return cubic ? 1.0f - u * u * u : 1.0f - u * u;
}

bool fixedInterval(const QPAWorkRecord* w) {
    return (w->mResource->mEmitter->flags() & QPAEmitterBlock::kFixedInterval) != 0;
}

pc_vec3 scaled(const QPAWorkRecord* w, const pc_vec3& p) {
    return {p.x * w->mCombinedScale.x, p.y * w->mCombinedScale.y, p.z * w->mCombinedScale.z};
}

void volumePoint(QPAWorkRecord* w) {
    QPARandom& rnd = w->mEmitter->mRandom;
    w->mVolumePosition = {0.0f, 0.0f, 0.0f};
    // A point has no extent to give a direction, so a random one is drawn. The draws run z, y, x;
    // another order would give other particles for the same seed.
    const float z = rnd.centred(), y = rnd.centred(), x = rnd.centred();
    w->mVolumeCentreDir = {x, y, z};
    w->mVolumeAxisDir = {x, 0.0f, z};
}

void volumeLine(QPAWorkRecord* w) {
    float t;
    if (fixedInterval(w)) {
        // One particle of a fixed-interval line sits at its centre.
        const float span = w->mCreateCount > 1 ? float(w->mCreateCount - 1) : 0.0f;
        // Spreads the points from end to end: a count of 3 and a size of 100 give -50, 0 and 50.
        // This needs mCreateCount set and mVolumeIndex at 0 before the first particle.
        t = span > 0.0f ? (float(w->mVolumeIndex) / span - 0.5f) * w->mVolumeSize : 0.0f;
        w->mVolumeIndex++;
    } else {
        t = w->mEmitter->mRandom.centred() * w->mVolumeSize;
    }
    w->mVolumePosition = {0.0f, 0.0f, t};
    w->mVolumeCentreDir = {0.0f, 0.0f, t * w->mCombinedScale.z};
    w->mVolumeAxisDir = {0.0f, 0.0f, t};
}

// Maps the draw to the range from mVolumeMinRadius times the size up to the full size. With size
// 100, minimum 0.5 and a spread value of 0.75 the radius is 87.5.
float radiusOf(QPAWorkRecord* w, bool cubic) {
    const float u = w->mEmitter->mRandom.unit();
    return w->mVolumeSize * (w->mVolumeMinRadius + (1.0f - w->mVolumeMinRadius) * spreadOf(w, u, cubic));
}

std::uint16_t sweepAngle(const QPAWorkRecord* w, float angle) {
    return std::uint16_t(qpaTrunc(angle * w->mVolumeSweep));
}

void volumeCircle(QPAWorkRecord* w) {
    float angle;
    if (fixedInterval(w)) {
        // A count of zero would divide by zero below.
        const std::uint32_t n = w->mCreateCount ? w->mCreateCount : 1;
        // Divides by n, not n - 1, as the end of a circle meets its start. The signed cast centres
        // the sweep on angle 0, which is +Z: four points give 0, 16384, -32768 and -16384, and a
        // sweep of 0.5 then halves these to both sides. The 64-bit product keeps large indices
        // from overflowing.
        angle = float(std::int16_t(std::int32_t(std::uint64_t(w->mVolumeIndex) * 65536u / n)));
        w->mVolumeIndex++;
    } else {
        angle = float(w->mEmitter->mRandom.angle());
    }
    const std::uint16_t a = sweepAngle(w, angle);
    const float r = radiusOf(w, false);
    const pc_vec3 p = {r * qpaSin(a), 0.0f, r * qpaCos(a)};
    w->mVolumePosition = p;
    w->mVolumeCentreDir = {p.x * w->mCombinedScale.x, 0.0f, p.z * w->mCombinedScale.z};
    w->mVolumeAxisDir = {p.x, 0.0f, p.z};
}

// The position stays unscaled while the direction from the centre takes the emitter's scale; the
// direction from the axis drops y, the axis being Y.
void setScaledOutput(QPAWorkRecord* w, const pc_vec3& p) {
    w->mVolumePosition = p;
    w->mVolumeCentreDir = scaled(w, p);
    w->mVolumeAxisDir = {p.x, 0.0f, p.z};
}

void volumeCube(QPAWorkRecord* w) {
    QPARandom& rnd = w->mEmitter->mRandom;
    const float z = rnd.centred() * w->mVolumeSize, y = rnd.centred() * w->mVolumeSize;
    const float x = rnd.centred() * w->mVolumeSize;
    setScaledOutput(w, {x, y, z});
}

// The next point of a fixed-interval sphere: azimuth and elevation rows.
void sphereFixedAngles(QPAWorkRecord* w, std::uint16_t& azimuth, int& elevationRow) {
    // The place in the walk is kept in the work record between calls, one point per call.
    const std::uint32_t points = w->mSphereRingPoints;
    const std::uint32_t ring = w->mSphereRing;
    const std::uint32_t rings = w->mSphereRingCount;
    const float around =
        points == 1 ? 0.0f : float(std::uint16_t(std::uint64_t(w->mSpherePoint) * 65536u / (points - 1)));
    // The added half turn cancels the negative cosine of the elevation rows 512 to 1536, so that
    // an angle of 0 still faces +Z.
    azimuth = std::uint16_t(qpaTrunc(around * w->mVolumeSweep + 32768.0f));
    // Runs from one pole to the other: with three rings the rows are 512, 1024 and 1536. A single
    // ring sits at the first pole, which avoids dividing by zero.
    elevationRow = rings <= 1 ? 512 : (std::uint16_t(std::uint64_t(ring) * 32768u / (rings - 1) + 16384u) >> 5);
    if (++w->mSpherePoint >= points) {
        w->mSpherePoint = 0;
        // Rings gain four points up to the middle and lose four after it. Five rings begun with
        // one point hold 1, 4, 8, 4 and 1, together the 18 that create asks for at a division of
        // 2.
        const bool growing = 2 * ring + 2 < rings;
        w->mSphereRing = ring + 1;
        if (growing)
            w->mSphereRingPoints = points == 1 ? 4 : points + 4;
        else
            w->mSphereRingPoints = points == 4 ? 1 : (points > 4 ? points - 4 : 1);
    }
}

void volumeSphere(QPAWorkRecord* w) {
    std::uint16_t azimuth;
    int row;
    if (fixedInterval(w)) {
        sphereFixedAngles(w, azimuth, row);
    } else {
        QPARandom& rnd = w->mEmitter->mRandom;
        // Keeps the top ten bits with their sign, -512 to 511, and wraps them to table rows 0 to
        // 511 and 1536 to 2047. That is a half turn from pole to pole in which the cosine is never
        // negative.
        row = (std::int32_t(rnd.next()) >> 22) & 0x7FF;
        azimuth = sweepAngle(w, float(rnd.angle()));
    }
    const float r = radiusOf(w, true);
    const float se = QMath::sSinCosTable.sinAt(row), ce = QMath::sSinCosTable.cosAt(row);
    setScaledOutput(w, {r * ce * qpaSin(azimuth), -r * se, r * ce * qpaCos(azimuth)});
}

void volumeCylinder(QPAWorkRecord* w) {
    QPARandom& rnd = w->mEmitter->mRandom;
    const std::uint16_t a = sweepAngle(w, float(rnd.angle()));
    const float r = radiusOf(w, false);
    // The height comes from signedUnit, unlike the cube, which uses centred for its sides.
    const float height = rnd.signedUnit() * w->mVolumeSize;
    setScaledOutput(w, {r * qpaSin(a), height, r * qpaCos(a)});
}

void volumeTorus(QPAWorkRecord* w) {
    QPARandom& rnd = w->mEmitter->mRandom;
    const std::uint16_t a = sweepAngle(w, float(rnd.angle()));
    const int tube = int(rnd.next() >> 21);
    // Here the minimum radius sets the tube's thickness: size 100 and 0.25 give a tube of radius
    // 25 around a ring of radius 100. Points lie on the tube's surface, not inside it.
    const float r = w->mVolumeMinRadius * w->mVolumeSize;
    const float st = QMath::sSinCosTable.sinAt(tube), ct = QMath::sSinCosTable.cosAt(tube);
    const float sa = qpaSin(a), ca = qpaCos(a);
    const pc_vec3 p = {w->mVolumeSize * sa + r * sa * ct, r * st, w->mVolumeSize * ca + r * ca * ct};
    w->mVolumePosition = p;
    w->mVolumeCentreDir = scaled(w, p);
    // Points from the middle of the tube outwards, so y is kept here, unlike in the other volumes.
    w->mVolumeAxisDir = {r * sa * ct, r * st, r * ca * ct};
}

} // namespace

// The table order must match the numbers volumeKind returns. An unknown kind gets no function, and
// createParticle then starts its particles at the origin.
void qpaChooseVolume(QPAEmitterBlock* block) {
    static constexpr QPAVolumeFunc kVolumes[QPAEmitterBlock::kVolumeCount] = {
        volumeCube, volumeSphere, volumeCylinder, volumeTorus, volumePoint, volumeCircle, volumeLine};
    const std::uint32_t kind = block->volumeKind();
    block->mVolume = kind < QPAEmitterBlock::kVolumeCount ? kVolumes[kind] : nullptr;
}

// ---- emission ----

namespace {
void makeParticles(QPAWorkRecord* w, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        // A null particle means the shared pool is empty, so further tries this tick would fail
        // too.
        if (!w->mEmitter->createParticle()) return;
    }
}
} // namespace

// Works out this tick's particle count, then decides whether the next tick emits. A stopped
// emitter still runs its counters and sets mCreateCount; it only makes no particles.
void QPAEmitterBlock::create(QPAWorkRecord* work) const {
    QPABaseEmitter* e = work->mEmitter;
    const bool stopped = (e->mStatus & QPABaseEmitter::kStopEmission) != 0;
    if (e->mStatus & QPABaseEmitter::kEmitThisTick) {
        if (flags() & kFixedInterval) {
            const int division = divisionNumber();
            // The sphere count matches the rings walked by sphereFixedAngles: a division of 3
            // gives 38.
            const int n = volumeKind() == kSphere ? 4 * division * division + 2 : division;
            // Index and count must be set before makeParticles, since the line and circle volumes
            // place each particle from them.
            work->mVolumeIndex = 0;
            work->mCreateCount = std::uint32_t(n > 0 ? n : 0);
            if (!stopped && n > 0) makeParticles(work, std::uint32_t(n));
        } else {
            // A ratio of 0.4 and a draw of -0.5 turn a rate of 10 into 8.
            const float rate = (1.0f + rateRandomRatio() * e->mRandom.signedUnit()) * e->mRate;
            e->mAccumulator += rate;
            const int n = qpaTrunc(e->mAccumulator);
            // The fraction is carried over: a rate of 0.4 sums to 0.4, 0.8 and 1.2, so the third
            // tick emits one and keeps 0.2.
            e->mAccumulator -= float(n);
            // A slow emitter shows one particle at once instead of waiting for the sum to reach 1.
            // The accumulator keeps its fraction.
            if ((e->mStatus & QPABaseEmitter::kFirstEmission) && rate > 0.0f && rate < 1.0f) {
                work->mCreateCount = 1;
                if (!stopped) makeParticles(work, 1);
            } else {
                work->mCreateCount = std::uint32_t(n > 0 ? n : 0);
                if (!stopped && n > 0) makeParticles(work, std::uint32_t(n));
            }
        }
    }
    // mRateStep is the number of idle ticks between emitting ones: 0 emits every tick, while 2
    // emits on ticks 1, 4 and 7.
    if (e->mRateStep < e->mRateStepTimer + 1) {
        e->mRateStepTimer = std::int16_t(e->mRateStepTimer - e->mRateStep);
        e->mStatus |= QPABaseEmitter::kEmitThisTick;
    } else {
        e->mRateStepTimer++;
        e->mStatus &= ~std::uint32_t(QPABaseEmitter::kEmitThisTick);
    }
    e->mStatus &= ~std::uint32_t(QPABaseEmitter::kFirstEmission);
}

// ---- emitters ----

void QPABaseEmitter::init(QPAEmitterManager* manager, QPAResource* resource) {
    const QPAEmitterBlock* b = resource->mEmitter;
    auto vec = [&](std::size_t offset) { return qpaRead<pc_vec3>(b->mData, offset); };
    mLocalScale = vec(0x10);
    mLocalTranslation = vec(0x1C);
    mLocalDirection = vec(0x28);
    qpaNormalize(mLocalDirection);
    mMaxFrame = b->s16(0x6E);
    mRate = b->f(0x4C);
    mVolumeSweep = b->f(0x58);
    mVolumeMinRadius = b->f(0x5C);
    mSpeedFromCentre = b->f(0x34);
    mSpeedFromAxis = b->f(0x38);
    mSpeedAlongDirection = b->f(0x40);
    mSpread = b->f(0x44);
    mRandomSpeed = b->f(0x3C);
    mAirResistance = b->f(0x60);
    for (int i = 0; i < 3; ++i) mLocalRotation[i] = b->s16(0x68 + 2 * i);
    mLifetime = b->s16(0x72);
    mVolumeSize = b->s16(0x74);
    mRateStep = b->mData[0x78];
    QPAWorkRecord* work = manager->mWork;
    QPARandom seed{work->mSeed};
    // The shared seed moves on with each emitter, so two emitters of the same resource get
    // different random streams.
    work->mSeed = seed.next();
    mRandom.mState = work->mSeed;
    pc_mtx_identity(mGlobalRotation);
    mGlobalScale = {1.0f, 1.0f, 1.0f};
    mGlobalTranslation = {0.0f, 0.0f, 0.0f};
    mGlobalParticleScale[0] = mGlobalParticleScale[1] = 1.0f;
    mGlobalPrimary = mGlobalEnv = {255, 255, 255, 255};
    mOwnerValue = 0;
    // Forgets the lists without giving nodes back; deleteEmitter has to return them to the pool
    // first, or they would be lost to it.
    mParticles = {};
    mChildren = {};
    mManager = manager;
    mResource = resource;
    mStatus = kStartStatus;
    mAccumulator = 0.0f;
    mInitialParticleScale = 1.0f;
    mTick = 0;
    mWaitCounter = 0;
    mRateStepTimer = 0;
    mPrimary = resource->mBaseShape->primaryColor();
    mEnv = resource->mBaseShape->envColor();
    mDrawTimes = 1;
    mTextureIndex = resource->mBaseShape->textureIndex();
    mLastGlobalPosition = {0.0f, 0.0f, 0.0f};
}

// Reads the shared record, so the number belongs to whichever emitter last set it.
std::uint32_t QPABaseEmitter::getCreatedCount() const { return mManager->mWork->mCreateCount; }

void QPABaseEmitter::calcGlobalPosition(pc_vec3* out) const {
    pc_mtx34 m;
    QMath::mtxApplyScale(mGlobalRotation, m, mGlobalScale.x, mGlobalScale.y, mGlobalScale.z);
    // Written after the scaling, so the global scale stretches the local translation but not the
    // global one.
    m[0][3] = mGlobalTranslation.x;
    m[1][3] = mGlobalTranslation.y;
    m[2][3] = mGlobalTranslation.z;
    pc_mtx_mult_vec(m, &mLocalTranslation, out);
}

int QPABaseEmitter::getDrawCount() const {
    QKRUnimplemented("int QPABaseEmitter::getDrawCount() const");
    return 0;
}

// True means still waiting. A start frame of 3 gives true three times, then false; kStopCalc holds
// the counter where it is.
bool QPABaseEmitter::waitStartFrame() {
    if (mWaitCounter >= mResource->mEmitter->startFrame()) return false;
    if (!(mStatus & kStopCalc)) mWaitCounter++;
    return true;
}

// Returns true when the emitter may be deleted. A mMaxFrame of 0 runs without end, a negative one
// ends emission at once, and a positive one ends it when mTick reaches it; both of the latter then
// wait for isEmpty.
bool QPABaseEmitter::checkTermination() {
    if (mStatus & kDeleteRequest) return true;
    if (mMaxFrame == 0) return false;
    if (mMaxFrame < 0) {
        mStatus |= kEmissionDone;
        return isEmpty();
    }
    // Negative limits are handled above, as this cast would turn them into huge ones.
    if (mTick < std::uint32_t(mMaxFrame)) return false;
    mStatus |= kEmissionDone;
    return isEmpty() && !(mStatus & kKeepAlive);
}

QPABaseParticle* QPABaseEmitter::createParticle() {
    QPAParticleNode* node = mPool->popFront();
    if (!node) return nullptr;
    mParticles.pushFront(node);
    QPAWorkRecord* work = mManager->mWork;
    // The volume function must run before initParticle, which is handed its results in the work
    // record.
    if (QPAVolumeFunc volume = mResource->mEmitter->mVolume) {
        volume(work);
    } else {
        work->mVolumePosition = work->mVolumeCentreDir = work->mVolumeAxisDir = {0.0f, 0.0f, 0.0f};
    }
    node->mParticle.initParticle(work);
    return &node->mParticle;
}

// Children come from the same pool as ordinary particles, so either kind can use it up; the result
// is then null.
QPABaseParticle* QPABaseEmitter::createChild(QPABaseParticle* parent) {
    QPAParticleNode* node = mPool->popFront();
    if (!node) return nullptr;
    mChildren.pushFront(node);
    node->mParticle.initChild(mManager->mWork, parent);
    return &node->mParticle;
}

// Nodes go to the front of the pool, so the ones used last are handed out again first.
void QPABaseEmitter::deleteAllParticles() {
    while (QPAParticleNode* node = mParticles.popBack()) mPool->pushFront(node);
    while (QPAParticleNode* node = mChildren.popBack()) mPool->pushFront(node);
}

// ---- manager ----

QPAEmitterManager::QPAEmitterManager(std::uint32_t particleCount, std::uint32_t emitterCount, QKRHeap* heap,
                                     std::uint8_t groupCount, std::uint8_t slotCount)
    : mEmitterCapacity(emitterCount), mParticleCapacity(particleCount), mGroupCount(groupCount), mSlotCount(slotCount) {
    // A count of zero still allocates one element, but it is never put in a list.
    mEmitters = new (heap, 4) QPABaseEmitter[emitterCount ? emitterCount : 1];
    for (std::uint32_t i = 0; i < emitterCount; ++i) mFree.prepend(&mEmitters[i].mLink);
    mNodes = new (heap, kQPANodeAlignment) QPAParticleNode[particleCount ? particleCount : 1];
    for (std::uint32_t i = 0; i < particleCount; ++i) mPool.pushBack(&mNodes[i]);
    mGroups = new (heap, 4) QSUPtrList[groupCount ? groupCount : 1];
    // The trailing parentheses set the slots to null, which createEmitter relies on to recognise
    // an empty one.
    mSlots = new (heap, 4) QPAResourceManager*[slotCount ? slotCount : 1]();
    mWork = new (heap, 4) QPAWorkRecord();
}

void QPAEmitterManager::registerResourceManager(QPAResourceManager* manager, std::uint8_t slot) {
    mSlots[slot] = manager;
}

// Emitters hold pointers into the slot's resources, so they are deleted before the slot is
// cleared.
void QPAEmitterManager::unregisterResourceManager(std::uint8_t slot) {
    for (std::uint8_t g = 0; g < mGroupCount; ++g) {
        QSUPtrLink* link = mGroups[g].getFirstLink();
        while (link) {
            // Fetched first, because deleteEmitter moves the link to the free list and its next
            // would then lead there.
            QSUPtrLink* next = link->getNext();
            auto* emitter = static_cast<QPABaseEmitter*>(link->getObjectPtr());
            if (emitter->mSlot == slot) deleteEmitter(emitter);
            link = next;
        }
    }
    mSlots[slot] = nullptr;
}

QPABaseEmitter* QPAEmitterManager::createEmitter(const pc_vec3& position, std::uint16_t id, std::uint8_t group,
                                                 std::uint8_t slot, QPAEmitterCallBack* emitterCallBack,
                                                 QPAParticleCallBack* particleCallBack) {
    // A slot no archive was registered in holds no resource.
    if (slot >= mSlotCount || !mSlots[slot]) return nullptr;
    QPAResource* resource = mSlots[slot]->getResource(id);
    if (!resource) return nullptr;
    // Everything that can fail comes before the link is moved, so a null result leaves all lists
    // as they were. The group must be below mGroupCount.
    QSUPtrLink* link = mFree.getFirstLink();
    if (!link) return nullptr;
    mFree.remove(link);
    mGroups[group].append(link);
    auto* emitter = static_cast<QPABaseEmitter*>(link->getObjectPtr());
    emitter->init(this, resource);
    emitter->mGroup = group;
    emitter->mEmitterCallBack = emitterCallBack;
    emitter->mParticleCallBack = particleCallBack;
    emitter->mSlot = slot;
    emitter->mPool = &mPool;
    emitter->mGlobalTranslation = position;
    return emitter;
}

namespace {

// The freeze switch: seconds after the first frame from which particles
// stand still (-1: never).
struct FreezeSwitch {
    double seconds = -1.0;
    // Negative until the first call of frozen, which starts the clock.
    double start = -1.0;
    bool announced = false;

    FreezeSwitch() {
        const char* value = std::getenv("BRIMWATER_TEST_PTCL_FREEZE");
        if (value && *value) seconds = std::strtod(value, nullptr);
    }
    bool frozen() {
        // Written this way round so that text that is no number, zero and NaN all leave the switch
        // off.
        if (!(seconds > 0.0)) return false;
        const double now = pcplat::steady_ms() / 1000.0;
        if (start < 0.0) start = now;
        if (now - start <= seconds) return false;
        if (!announced) {
            std::fputs("[VR facing] test: the particles stand still from here (BRIMWATER_TEST_PTCL_FREEZE)\n", stdout);
            std::fflush(stdout);
            announced = true;
        }
        return true;
    }
};

} // namespace

void QPAEmitterManager::calc() {
    // Made on the first call and shared by all managers, so the environment is read once.
    static FreezeSwitch sFreeze;
    if (sFreeze.frozen()) {
        mFlatTickFraction = 0.0f;
        return;
    }
    // A full tick leaves nothing to extrapolate, so the fraction goes back to zero.
    if (qpa_game_tick_done()) {
        calcAll();
        mFlatTickFraction = 0.0f;
        return;
    }
    if (qpa_vr_active()) {
        mFlatTickFraction = 0.0f;
        return;
    }
    mFlatTickFraction = qpa_tick_fraction();
    for (std::uint8_t g = 0; g < mGroupCount; ++g) {
        for (QSUPtrLink* link = mGroups[g].getFirstLink(); link;) {
            QSUPtrLink* next = link->getNext();
            auto* emitter = static_cast<QPABaseEmitter*>(link->getObjectPtr());
            if (emitter->mEmitterCallBack) emitter->mEmitterCallBack->executeBetweenTicks(emitter);
            link = next;
        }
    }
}

namespace {
// The next emitter's record, fetched while this one is calculated.
void prefetchEmitter(const QSUPtrLink* link) {
    if (!link) return;
    const auto* bytes = static_cast<const char*>(link->getObjectPtr());
    for (std::size_t at = 0; at < sizeof(QPABaseEmitter); at += 64) __builtin_prefetch(bytes + at);
}
} // namespace

void QPAEmitterManager::calcAll() {
    mTickCounter++;
    for (std::uint8_t g = 0; g < mGroupCount; ++g) {
        for (QSUPtrLink* link = mGroups[g].getFirstLink(); link;) {
            // Saved before the calculation, since a finished emitter's link moves to the free
            // list. The saved link must stay in this group meanwhile.
            QSUPtrLink* next = link->getNext();
            prefetchEmitter(next);
            auto* emitter = static_cast<QPABaseEmitter*>(link->getObjectPtr());
            const bool done = emitter->mResource->calc(mWork, emitter);
            if (done && !(emitter->mStatus & QPABaseEmitter::kNeverDelete)) deleteEmitter(emitter);
            link = next;
        }
    }
}

// Returns the emitter to the free list; its memory stays allocated. As the link goes to the front,
// the next createEmitter reuses this very record.
void QPAEmitterManager::deleteEmitter(QPABaseEmitter* emitter) {
    emitter->deleteAllParticles();
    emitter->mStatus |= QPABaseEmitter::kForceDeleted;
    // init leaves this count alone, so a kept pointer can be told stale by comparing it with the
    // count noted earlier.
    ++emitter->mLife;
    mGroups[emitter->mGroup].remove(&emitter->mLink);
    mFree.prepend(&emitter->mLink);
}

void QPAEmitterManager::deleteGroupEmitters(std::uint8_t group) {
    // Each deletion takes the last link out of the group, which is what ends the loop.
    while (QSUPtrLink* link = mGroups[group].getLastLink())
        deleteEmitter(static_cast<QPABaseEmitter*>(link->getObjectPtr()));
}

void QPAEmitterManager::deleteAllEmitters() {
    for (std::uint8_t g = 0; g < mGroupCount; ++g) deleteGroupEmitters(g);
}
