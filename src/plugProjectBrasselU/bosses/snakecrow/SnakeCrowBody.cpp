// The snakes' long body: the lift that rears it toward the ground of a
// bitten zone inside the joint calculation, and the tube and sphere joint
// shadows that follow it.
#include <cmath>
#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Game/Map/MapMgr.h"
#include "Game/Fauna/SnakeCrow.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "SysShape/Model.h"

namespace Game {

namespace {

constexpr const char* kLiftJoints[SnakeBodyLift::kJointCount] = {"bodyjnt3", "bodyjnt4", "bodyjnt5",
                                                                 "bodyjnt6", "bodyjnt7", "bodyjnt8"};
constexpr float kLiftShare[SnakeBodyLift::kJointCount] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
constexpr float kFloorLift = 2.5f;
constexpr float kShadowDepth = 50.0f;

// The joint callback carries no context: the one lift being applied.
struct ModuleState {
    SnakeBodyLift* current = nullptr;
} g_state;

Vector3f translation(pc_mtx34& m) { return Vector3f(m[0][3], m[1][3], m[2][3]); }
float length(const Vector3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vector3f unit(const Vector3f& v) {
    const float l = length(v);
    return l > 0.0f ? v * (1.0f / l) : v;
}
Vector3f cross(const Vector3f& a, const Vector3f& b) {
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
void setColumn(Matrix34f& m, int k, const Vector3f& v) {
    m.m[0][k] = v.x;
    m.m[1][k] = v.y;
    m.m[2][k] = v.z;
}

float floorUnder(const Vector3f& p) { return (mapMgr ? mapMgr->getMinY(p) : 0.0f) + kFloorLift; }

// The depth reaches 50 below the floor or the snake, whichever is lower,
// from the higher of the two.
void standOnFloor(float y, float floor, float& depth, float& top) {
    depth = y > floor ? y - floor + kShadowDepth : kShadowDepth;
    top = y > floor ? y : floor;
}

} // namespace

float snakeLiftFactor(int32_t mode, float timer, float duration) {
    if (mode == SnakeBodyLift::kOff) return 0.0f;
    if (duration <= 0.0f) return mode == SnakeBodyLift::kRising ? 1.0f : 0.0f;
    return mode == SnakeBodyLift::kRising ? 1.0f - timer / duration : timer / duration;
}

void SnakeBodyLift::bindJoints(SysShape::Model* model) {
    bound = false;
    for (int i = 0; i < kJointCount; ++i) joints[i] = model ? model->getJoint(kLiftJoints[i]) : nullptr;
    bool all = true;
    for (SysShape::Joint* joint : joints) all = all && joint && joint->q3dJoint;
    if (!all) {
        static bool told = false;
        if (!told && model)
            std::fprintf(stderr, "%s: the body joints are missing: the body is not lifted\n", owner->getCreatureName());
        told = told || model;
        return;
    }
    joints[kJointCount - 1]->q3dJoint->callback = jointCallBack;
    bound = true;
}

void SnakeBodyLift::startRise(float height_, float frames) {
    height = height_;
    duration = timer = frames;
    factor = 0.0f;
    mode = kRising;
}

void SnakeBodyLift::startLower(float frames) {
    duration = timer = frames;
    factor = 1.0f;
    mode = kLowering;
}

void SnakeBodyLift::animate() {
    g_state.current = this;
    if (mode == kOff) return;
    timer = std::fmax(0.0f, timer - 30.0f * Creature::frameTime());
    factor = snakeLiftFactor(mode, timer, duration);
}

void SnakeBodyLift::endFrame() {
    if (g_state.current == this) g_state.current = nullptr;
}

SnakeBodyLift* SnakeBodyLift::getCurrent() { return g_state.current; }

void SnakeBodyLift::jointCallBack(Q3DJoint*, int phase) {
    if (phase != 1 || !g_state.current || g_state.current->mode == kOff) return;
    g_state.current->apply();
}

// Each joint rises by its share; the first five then aim again at the next,
// the X axis stretched by the new length over the old so the segment keeps
// reaching it.
void SnakeBodyLift::apply() {
    if (!bound) return;
    Vector3f at[kJointCount];
    float before[kJointCount - 1];
    for (int i = 0; i < kJointCount; ++i) at[i] = translation(*joints[i]->getWorldMatrix());
    for (int i = 0; i + 1 < kJointCount; ++i) before[i] = length(at[i + 1] - at[i]);
    for (int i = 0; i < kJointCount; ++i) {
        at[i].y += height * factor * kLiftShare[i];
        (*joints[i]->getWorldMatrix())[1][3] = at[i].y;
    }
    for (int i = 0; i + 1 < kJointCount; ++i) {
        pc_mtx34& m = *joints[i]->getWorldMatrix();
        const Vector3f towards = at[i + 1] - at[i];
        const float now = length(towards);
        const Vector3f direction = unit(towards);
        const Vector3f x = direction * (before[i] > 0.0f ? now / before[i] : 1.0f);
        const Vector3f oldZ(m[0][2], m[1][2], m[2][2]);
        const Vector3f y = unit(cross(oldZ, direction));
        const Vector3f z = unit(cross(direction, y));
        const Vector3f axes[3] = {x, y, z};
        for (int c = 0; c < 3; ++c) {
            m[0][c] = axes[c].x;
            m[1][c] = axes[c].y;
            m[2][c] = axes[c].z;
        }
    }
}

// One tube at a time: the plain form of what the placement does four at a
// time.
void placeSnakeTube(Matrix34f& out, const Vector3f& a, const Vector3f& b, float r, float y, float floor) {
    const Vector3f c = (a + b) * 0.5f;
    const Vector3f half((b.x - a.x) * 0.5f, 0.0f, (b.z - a.z) * 0.5f);
    const Vector3f side = unit(cross(half, Vector3f(0.0f, 1.0f, 0.0f))) * r;
    float depth, top;
    standOnFloor(y, floor, depth, top);
    setColumn(out, 0, half);
    setColumn(out, 1, Vector3f(0.0f, depth, 0.0f));
    setColumn(out, 2, side);
    setColumn(out, 3, Vector3f(c.x, top, c.z));
}

void placeSnakeSphere(Matrix34f& out, const Vector3f& a, float r, float y, float floor) {
    float depth, top;
    standOnFloor(y, floor, depth, top);
    out = Matrix34f();
    out.m[0][0] = r;
    out.m[1][1] = depth;
    out.m[2][2] = r;
    out.m[0][3] = a.x;
    out.m[1][3] = top;
    out.m[2][3] = a.z;
}

namespace {

constexpr int kLaneGroup = 4;

// The shadow joints' positions side by side and the floors under the
// nodes: tube i's lane is joint i (its first end) and joint i + 1 (its
// second), sphere i's joint i. Lanes past the head repeat it.
struct JointLanes {
    alignas(16) float x[kSnakeShadowLanes];
    alignas(16) float y[kSnakeShadowLanes];
    alignas(16) float z[kSnakeShadowLanes];
    alignas(16) float tubeFloor[kSnakeShadowLanes];
    alignas(16) float sphereFloor[kSnakeShadowLanes];
};

Vector3f jointAt(const JointLanes& lanes, int i) { return Vector3f(lanes.x[i], lanes.y[i], lanes.z[i]); }

// False when the model lacks one of the joints.
bool readJoints(pc_mtx34* const* matrices, int n, JointLanes& lanes) {
    for (int i = 0; i < n; ++i) {
        if (!matrices[i]) return false;
        const pc_mtx34& m = *matrices[i];
        lanes.x[i] = m[0][3];
        lanes.y[i] = m[1][3];
        lanes.z[i] = m[2][3];
    }
    // Plain numbers, never zeros written alone: a loop of those becomes a
    // library call that costs more than the lanes.
    for (int i = n; i < kSnakeShadowLanes; ++i) {
        lanes.x[i] = lanes.tubeFloor[i] = lanes.x[n - 1];
        lanes.y[i] = lanes.y[n - 1];
        lanes.z[i] = lanes.sphereFloor[i] = lanes.z[n - 1];
    }
    lanes.tubeFloor[n - 1] = lanes.x[n - 1];
    return true;
}

// The beak's two ends on the head's X axis: its tip `length` out, its root
// one unit out.
struct BeakEnds {
    Vector3f tip;
    Vector3f root;
};

BeakEnds beakAlong(const pc_mtx34& head, const Vector3f& at, float length) {
    const Vector3f xAxis(head[0][0], head[1][0], head[2][0]);
    return {at + xAxis * length, at + xAxis};
}

Vector3f middle(const Vector3f& a, const Vector3f& b) { return (a + b) * 0.5f; }

// The map is asked in the placement's order: each body tube's middle, then
// its first joint, the head, and the beak's middle last (returned).
float askFloors(int n, const BeakEnds& beak, JointLanes& lanes) {
    for (int i = 0; i + 1 < n; ++i) {
        lanes.tubeFloor[i] = floorUnder(middle(jointAt(lanes, i), jointAt(lanes, i + 1)));
        lanes.sphereFloor[i] = floorUnder(jointAt(lanes, i));
    }
    lanes.sphereFloor[n - 1] = floorUnder(jointAt(lanes, n - 1));
    return floorUnder(middle(beak.tip, beak.root));
}

#if defined(__SSE2__)

using Lanes4 = __m128;

Lanes4 choose(Lanes4 mask, Lanes4 yes, Lanes4 no) { return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no)); }

// The depth and top of four nodes, as standOnFloor gives them one at a time.
void standOnFloors(Lanes4 y, Lanes4 floor, Lanes4& depth, Lanes4& top) {
    const Lanes4 above = _mm_cmpgt_ps(y, floor);
    const Lanes4 fifty = _mm_set1_ps(kShadowDepth);
    depth = choose(above, _mm_add_ps(_mm_sub_ps(y, floor), fifty), fifty);
    top = choose(above, y, floor);
}

// The lanes' values of one matrix row, column by column, turned into that
// row of each lane's matrix.
struct RowLanes {
    Lanes4 column[4];
};

[[gnu::always_inline]] inline void transpose(RowLanes& row) {
    _MM_TRANSPOSE4_PS(row.column[0], row.column[1], row.column[2], row.column[3]);
}

// Each lane's three rows written to its matrix. The matrix is fetched once a
// lane: the unaligned stores may touch anything, so a pointer read after
// one would be read again.
[[gnu::always_inline]] inline void storeRows(RowLanes first, RowLanes second, RowLanes third, Matrix34f* const* out,
                                             int count) {
    transpose(first);
    transpose(second);
    transpose(third);
    Matrix34f* to[kLaneGroup] = {out[0], count > 1 ? out[1] : nullptr, count > 2 ? out[2] : nullptr,
                                 count > 3 ? out[3] : nullptr};
    for (int k = 0; k < count; ++k) {
        _mm_storeu_ps(to[k]->m[0], first.column[k]);
        _mm_storeu_ps(to[k]->m[1], second.column[k]);
        _mm_storeu_ps(to[k]->m[2], third.column[k]);
    }
}

// Four body tubes at once, each as placeSnakeTube places it: the side is
// the half way's cross product with the up axis, (0 - hz, hz 0 - hx 0, hx),
// made a unit vector unless it has no length.
void placeTubeGroup(const JointLanes& lanes, const float* radii, int first, int count, Lanes4 y,
                    Matrix34f* const* out) {
    const Lanes4 zero = _mm_setzero_ps();
    const Lanes4 half = _mm_set1_ps(0.5f);
    const Lanes4 ax = _mm_load_ps(lanes.x + first), az = _mm_load_ps(lanes.z + first);
    const Lanes4 bx = _mm_loadu_ps(lanes.x + first + 1), bz = _mm_loadu_ps(lanes.z + first + 1);
    const Lanes4 hx = _mm_mul_ps(_mm_sub_ps(bx, ax), half), hz = _mm_mul_ps(_mm_sub_ps(bz, az), half);
    const Lanes4 cx = _mm_mul_ps(_mm_add_ps(ax, bx), half), cz = _mm_mul_ps(_mm_add_ps(az, bz), half);
    const Lanes4 vx = _mm_sub_ps(zero, hz);
    const Lanes4 vy = _mm_sub_ps(_mm_mul_ps(hz, zero), _mm_mul_ps(hx, zero));
    const Lanes4 vz = hx;
    const Lanes4 squared = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy)), _mm_mul_ps(vz, vz));
    const Lanes4 length = _mm_sqrt_ps(squared);
    const Lanes4 one = _mm_set1_ps(1.0f);
    const Lanes4 scale = choose(_mm_cmpgt_ps(length, zero), _mm_div_ps(one, length), one);
    const Lanes4 r = _mm_load_ps(radii + first);
    const Lanes4 sx = _mm_mul_ps(_mm_mul_ps(vx, scale), r);
    const Lanes4 sy = _mm_mul_ps(_mm_mul_ps(vy, scale), r);
    const Lanes4 sz = _mm_mul_ps(_mm_mul_ps(vz, scale), r);
    Lanes4 depth, top;
    standOnFloors(y, _mm_load_ps(lanes.tubeFloor + first), depth, top);
    storeRows({{hx, zero, sx, cx}}, {{zero, depth, sy, top}}, {{hz, zero, sz, cz}}, out + first, count);
}

// Four spheres at once, as placeSnakeSphere places each.
void placeSphereGroup(const JointLanes& lanes, const float* radii, int first, int count, Lanes4 y,
                      Matrix34f* const* out) {
    const Lanes4 zero = _mm_setzero_ps();
    const Lanes4 r = _mm_load_ps(radii + first);
    Lanes4 depth, top;
    standOnFloors(y, _mm_load_ps(lanes.sphereFloor + first), depth, top);
    storeRows({{r, zero, zero, _mm_load_ps(lanes.x + first)}}, {{zero, depth, zero, top}},
              {{zero, zero, r, _mm_load_ps(lanes.z + first)}}, out + first, count);
}

template <class PlaceGroup>
void placeInGroups(const JointLanes& lanes, const float* radii, int count, float y, Matrix34f* const* out,
                   PlaceGroup placeGroup) {
    const Lanes4 y4 = _mm_set1_ps(y);
    for (int first = 0; first < count; first += kLaneGroup)
        placeGroup(lanes, radii, first, count - first < kLaneGroup ? count - first : kLaneGroup, y4, out);
}

void placeBodyTubes(const JointLanes& lanes, const float* radii, int count, float y, Matrix34f* const* out) {
    placeInGroups(lanes, radii, count, y, out, placeTubeGroup);
}

void placeSpheres(const JointLanes& lanes, const float* radii, int count, float y, Matrix34f* const* out) {
    placeInGroups(lanes, radii, count, y, out, placeSphereGroup);
}

#else

// Without four-lane arithmetic, one node at a time.
void placeBodyTubes(const JointLanes& lanes, const float* radii, int count, float y, Matrix34f* const* out) {
    for (int i = 0; i < count; ++i)
        placeSnakeTube(*out[i], jointAt(lanes, i), jointAt(lanes, i + 1), radii[i], y, lanes.tubeFloor[i]);
}

void placeSpheres(const JointLanes& lanes, const float* radii, int count, float y, Matrix34f* const* out) {
    for (int i = 0; i < count; ++i) placeSnakeSphere(*out[i], jointAt(lanes, i), radii[i], y, lanes.sphereFloor[i]);
}

#endif

} // namespace

SnakeShadowSet::SnakeShadowSet(SnakeBase* owner_, const SnakeTable& table_) : owner(owner_), table(&table_) {
    const int n = table->jointCount;
    for (int i = 0; i < kSnakeShadowLanes; ++i) {
        tubeRadii[i] = i + 1 < n ? table->tubeRadii[i] : 0.0f;
        sphereRadii[i] = i + 1 < n ? table->sphereRadii[i] : i + 1 == n ? table->headRadius : 0.0f;
    }
}

SnakeShadowSet::~SnakeShadowSet() {
    detach();
    if (root) root->removeFromParent();
    delete root;
}

void SnakeShadowSet::bindJoints(SysShape::Model* model) {
    for (int i = 0; i < table->jointCount; ++i) {
        SysShape::Joint* joint = model ? model->getJoint(table->joints[i]) : nullptr;
        matrices[i] = joint ? joint->getWorldMatrix() : nullptr;
    }
    if (!root) {
        root = new JointShadowRootNode(owner);
        if (shadowMgr) shadowMgr->addJointShadow(owner);
    }
}

void SnakeShadowSet::attach() {
    if (attached || !root) return;
    for (int i = 0; i < table->jointCount; ++i) {
        root->add(&tubes[i]);
        root->add(&spheres[i]);
    }
    attached = true;
}

void SnakeShadowSet::detach() {
    if (!attached) return;
    for (int i = 0; i < table->jointCount; ++i) {
        tubes[i].removeFromParent();
        spheres[i].removeFromParent();
    }
    attached = false;
}

void SnakeShadowSet::update() {
    if (owner->hidden) return;
    const int n = table->jointCount;
    JointLanes lanes;
    if (!readJoints(matrices, n, lanes)) return;
    const BeakEnds beak = beakAlong(*matrices[n - 1], jointAt(lanes, n - 1), table->beakLength);
    const float beakFloor = askFloors(n, beak, lanes);
    Matrix34f* tubeOut[kSnakeShadowLanes];
    Matrix34f* sphereOut[kSnakeShadowLanes];
    for (int i = 0; i < n; ++i) {
        tubeOut[i] = tubes[i].mMatrix;
        sphereOut[i] = spheres[i].mMatrix;
    }
    const float y = owner->position.y;
    placeBodyTubes(lanes, tubeRadii, n - 1, y, tubeOut);
    placeSpheres(lanes, sphereRadii, n, y, sphereOut);
    placeSnakeTube(*tubeOut[n - 1], beak.tip, beak.root, table->beakRadius, y, beakFloor);
}

} // namespace Game
