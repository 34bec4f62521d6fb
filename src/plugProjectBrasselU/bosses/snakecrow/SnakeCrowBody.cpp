// The snakes' long body: the lift that rears it toward the ground of a
// bitten zone inside the joint calculation, and the tube and sphere joint
// shadows that follow it.
#include <cmath>
#include <cstdio>

#include "Game/MapMgr.h"
#include "Game/SnakeCrow.h"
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

namespace {

// Inline in the placement's loop: the tube's square root and division then
// overlap the next node's work instead of waiting behind a call.
[[gnu::always_inline]] inline void tubeInto(Matrix34f& out, const Vector3f& a, const Vector3f& b, float r, float y,
                                            float floor) {
    const Vector3f c = (a + b) * 0.5f;
    const Vector3f half((b.x - a.x) * 0.5f, 0.0f, (b.z - a.z) * 0.5f);
    const Vector3f side = unit(cross(half, Vector3f(0.0f, 1.0f, 0.0f))) * r;
    float depth, top;
    standOnFloor(y, floor, depth, top);
    // Written column by column straight into the matrix: a table of the
    // columns on the stack read back across its rows cost more than the
    // rest of the placement.
    setColumn(out, 0, half);
    setColumn(out, 1, Vector3f(0.0f, depth, 0.0f));
    setColumn(out, 2, side);
    setColumn(out, 3, Vector3f(c.x, top, c.z));
}

} // namespace

void placeSnakeTube(Matrix34f& out, const Vector3f& a, const Vector3f& b, float r, float y, float floor) {
    tubeInto(out, a, b, r, y, floor);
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

SnakeShadowSet::SnakeShadowSet(SnakeBase* owner_, const SnakeTable& table_) : owner(owner_), table(&table_) {}

SnakeShadowSet::~SnakeShadowSet() {
    detach();
    if (root) root->removeFromParent();
    delete root;
}

void SnakeShadowSet::bindJoints(SysShape::Model* model) {
    for (int i = 0; i < table->jointCount; ++i) joints[i] = model ? model->getJoint(table->joints[i]) : nullptr;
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
    Vector3f at[kSnakeMaxShadowJoints];
    const int n = table->jointCount;
    for (int i = 0; i < n; ++i) {
        if (!joints[i]) return;
        at[i] = translation(*joints[i]->getWorldMatrix());
    }
    place(at, owner->position.y);
    // The beak's tube runs along the head's X axis.
    pc_mtx34& head = *joints[n - 1]->getWorldMatrix();
    const Vector3f xAxis(head[0][0], head[1][0], head[2][0]);
    const Vector3f tip = at[n - 1] + xAxis * table->beakLength;
    const Vector3f root1 = at[n - 1] + xAxis;
    tubeInto(*tubes[n - 1].mMatrix, tip, root1, table->beakRadius, owner->position.y, floorUnder((tip + root1) * 0.5f));
}

void SnakeShadowSet::place(const Vector3f* at, float y) {
    const int n = table->jointCount;
    // The map's answers first, in the placement's order, then the nodes from
    // them: each tube's square root and division then overlap the next
    // tube's instead of waiting between two queries.
    float tubeFloor[kSnakeMaxShadowJoints], sphereFloor[kSnakeMaxShadowJoints];
    for (int i = 0; i + 1 < n; ++i) {
        tubeFloor[i] = floorUnder((at[i] + at[i + 1]) * 0.5f);
        sphereFloor[i] = floorUnder(at[i]);
    }
    sphereFloor[n - 1] = floorUnder(at[n - 1]);
    for (int i = 0; i + 1 < n; ++i) {
        tubeInto(*tubes[i].mMatrix, at[i], at[i + 1], table->tubeRadii[i], y, tubeFloor[i]);
        placeSnakeSphere(*spheres[i].mMatrix, at[i], table->sphereRadii[i], y, sphereFloor[i]);
    }
    placeSnakeSphere(*spheres[n - 1].mMatrix, at[n - 1], table->headRadius, y, sphereFloor[n - 1]);
}

} // namespace Game
