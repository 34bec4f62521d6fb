// What BigTreasure shows and plays besides its model: the leg controller's
// set-up and the feet's touch-down and lift-off, its effects by class and
// particle ids with where they sit, and the joint shadows of its body, legs,
// treasures, arms and antennae.
#include <cmath>

#include "Game/Fauna/BigTreasure.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/RumbleMgr.h"
#include "Game/Map/seaMgr.h"
#include "SysShape/Model.h"
#include "efx/TOnyon.h"

namespace Game::BigTreasure {

namespace {

constexpr int kBothPlayers = 2;
constexpr int kShadowViews = 2;
constexpr float kWaterStepParam = 1.2f;
constexpr float kBodyShadowDrop = 20.0f;
constexpr const char* kArmJoints[ShadowSet::kArmCount][3] = {{"larm1", "larm2", "larm3"}, {"rarm1", "rarm2", "rarm3"}};
constexpr const char* kAntennaJoints[ShadowSet::kAntennaCount][2] = {{"lantenna1", "lantenna2"},
                                                                     {"rantenna1", "rantenna2"}};

// The legs' stretched effects are their length over this.
constexpr float kLegEffectLength = 100.0f;

// Works for single effects and for groups. If the type has an mItems member the base length is set
// on each item, otherwise on the effect itself, and the choice is made at compile time. Both ends
// are passed as addresses, so a and b must point at storage that outlives the effect, never at a
// local.
template <class Stretched>
void stretchAlong(Stretched& effect, const Vector3f* a, const Vector3f* b) {
    effect.setPosPtr(a, b);
    if constexpr (requires { effect.mItems; }) {
        for (auto& item : effect.mItems) item.mBaseLength = kLegEffectLength;
    } else {
        effect.mBaseLength = kLegEffectLength;
    }
}

// The point x along the joint's X axis and y along its Y axis from it.
Vector3f along(SysShape::Joint* joint, float x, float y) {
    // The matrix holds the position in column 3 and the X and Y axes in columns 0 and 1. With an
    // unrotated, unscaled joint at (10, 0, 0), x = 50 and y = -7.5 give (60, -7.5, 0). A scaled
    // joint scales the offsets too. The joint must not be null.
    const pc_mtx34& m = *joint->getWorldMatrix();
    return Vector3f(m[0][3] + x * m[0][0] + y * m[0][1], m[1][3] + x * m[1][0] + y * m[1][1],
                    m[2][3] + x * m[2][0] + y * m[2][1]);
}

} // namespace

// Reads the translation column of the joint's world matrix, so the result is only as fresh as that
// matrix. There is no null check; callers test the joint first.
Vector3f jointPlace(SysShape::Joint* joint) {
    const pc_mtx34& m = *joint->getWorldMatrix();
    return Vector3f(m[0][3], m[1][3], m[2][3]);
}

// setupLegs gives this callback to the leg controller, and the steps it reports are passed on to
// Obj. A null water means the foot is on dry ground.
void GroundCallBack::onFootDown(int leg, WaterBox* water) { owner->footDown(leg, water); }
void GroundCallBack::onFootUp(int leg, WaterBox* water) { owner->footUp(leg, water); }

void Obj::setupLegs() {
    legs.init(this, &groundCallBack);
    // Without a model there is nothing to bind (and nothing to say).
    if (model) {
        for (int leg = 0; leg < kLegCount; ++leg)
            legs.setLegJoints(model, leg, kLegJoints[leg][0], kLegJoints[leg][1], kLegJoints[leg][2]);
        // The solve joint is the third joint of leg 0, the same one that was just bound as that
        // leg's last joint.
        legs.setSolveJoint(model, kLegJoints[0][2]);
    }
    const ProperParms& own = parmSet().proper;
    const EnemyParmsBase::Parms& general = enemyParms()->general;
    // Values are copied out of the parameter sets here, so a later change to them has no effect
    // until this runs again. Stride and turn limits come from the general enemy parameters, the
    // rest from the boss's own.
    legParm.liftHeight = own.legLiftHeight.value;
    legParm.baseRate = own.legBaseRate.value;
    legParm.raiseRateChange = own.legRaiseRateChange.value;
    legParm.lowerRateChange = own.legLowerRateChange.value;
    legParm.maxRateOffset = own.legRateOffsetMax.value;
    legParm.minRateOffset = own.legRateOffsetMin.value;
    legParm.maxStride = general.moveSpeed.value;
    legParm.maxTurn = general.turnSpeedMax.value;
    // Passes the address of the member legParm, which lives as long as the object does.
    legs.setParms(&legParm);
}

void Obj::footDown(int leg, WaterBox* water) {
    // Point 3 is the foot, as ShadowSet::update last wrote it. The copy serves the one-shot
    // effects and the rumble; the splash and the sound are given the member itself.
    const Vector3f p = legPoints[leg][3];
    if (water) {
        // The ripple sits on the water's surface, not at the foot.
        efx::oneShotAt<efx::TDamaWalkw>(Vector3f(p.x, water->getSeaLevel(), p.z));
        // The splash reads the leg's point while it plays.
        bossSplashAt(signals, 14409, legPoints[leg][3], kWaterStepParam);
    } else {
        efx::oneShotAt<efx::TOootaWalk>(p);
    }
    bossSoundAt(signals, 22856, legPoints[leg][3]);
    CameraMgr::startVibration(6, kBothPlayers);
    RumbleMgr::startRumbleAt(14, p, kBothPlayers);
}

void Obj::footUp(int leg, WaterBox* water) {
    if (water)
        startBossEffect(footWater[leg]);
    else
        startBossEffect(footLand[leg]);
    playSound(Sound::kFootUp);
}

// Segment 0 of a leg runs from the body shadow's centre to the leg's point
// 0, segment k from point k - 1 to point k.
void Obj::bindEffects() {
    // Binds addresses, not values: ShadowSet::update rewrites legPoints and bodyShadowPos in
    // place, and the bound effects follow without being bound again.
    for (int leg = 0; leg < kLegCount; ++leg) {
        const Vector3f* p = legPoints[leg];
        footLand[leg].setPosPtr(&p[3]);
        footWater[leg].setPosPtr(&p[3]);
        for (int s = 0; s < 4; ++s) {
            const Vector3f* from = s == 0 ? &bodyShadowPos : &p[s - 1];
            // startLeg has only three segments per leg, so the last one, from point 2 to point 3,
            // is left out. deadLeg and changeLeg cover all four.
            if (s < 3) stretchAlong(startLeg[leg][s], from, &p[s]);
            stretchAlong(deadLeg[leg][s], from, &p[s]);
            stretchAlong(changeLeg[leg][s], from, &p[s]);
        }
    }
    for (int w = 0; w < kWeaponCount; ++w) {
        smoke[w].setPosPtr(&treasurePoints[w]);
        startOta[w].setMtxPtr(bossEffectMatrix(*this, kTreasureJoints[w]));
    }
    const Matrix34f* hip = bossEffectMatrix(*this, "kosi");
    startBody.setMtxPtr(hip);
    deadBody.setMtxPtr(hip);
    deadAwa.setMtxPtr(hip);
    changeBody.setMtxPtr(hip);
}

void Obj::startLandEffects() {
    // A weapon slot whose treasure is null gets no start effect.
    for (int w = 0; w < kWeaponCount; ++w)
        if (treasures[w]) startBossEffect(startOta[w]);
    startBossEffect(startBody);
    efx::oneShotAt<efx::TOootaStartSmoke>(position);
    startLegStartEffects(1);
}

void Obj::startLegStartEffects(int leg) {
    for (efx::TOootaStartLeg& e : startLeg[leg]) startBossEffect(e);
}

void Obj::startDeadEffects() {
    // One bomb at each of points 0 to 2 of a leg; the foot, point 3, gets none.
    for (int leg = 0; leg < kLegCount; ++leg)
        for (int k = 0; k < 3; ++k) efx::oneShotAt<efx::TDamaDeadBomb>(legPoints[leg][k]);
}

// segment is an unchecked index from 0 to 3, applied to all legs at once. burstLegSegment with the
// same number ends what this starts.
void Obj::startDeadLegEffects(int segment) {
    for (int leg = 0; leg < kLegCount; ++leg) startBossEffect(deadLeg[leg][segment]);
}

// Takes the segment's two ends as they are at this moment, fires the bomb between them and fades
// the matching deadLeg effect. Segment 0 starts at bodyShadowPos; segment 2 runs from point 1 to
// point 2. The index must be 0 to 3.
void Obj::burstLegSegment(int segment) {
    for (int leg = 0; leg < kLegCount; ++leg) {
        const Vector3f& a = segment == 0 ? bodyShadowPos : legPoints[leg][segment - 1];
        const Vector3f& b = legPoints[leg][segment];
        efx::ArgPosPos bone(a, b);
        efx::TOootaBombLeg().create(&bone);
        deadLeg[leg][segment].fade();
    }
}

void Obj::startChangeEffects() {
    startBossEffect(changeBody);
    for (auto& leg : changeLeg)
        for (efx::TOootaChangeLeg& e : leg) startBossEffect(e);
}

void Obj::flickStuck() {
    const EnemyParmsBase::Parms& g = enemyParms()->general;
    EnemyFunc::flickStickZibbi(this, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, -1000.0f, nullptr);
}

// --- joint shadows ---------------------------------------------------------------------

ShadowSet::ShadowSet(Obj* owner_) : owner(owner_) {}

ShadowSet::~ShadowSet() {
    // bindJoints creates the root together with the shadow nodes, so without a root there is
    // nothing to free.
    if (!root) return;
    for (int w = 0; w < kWeaponCount; ++w)
        if (!treasureAttached[w]) owned.push_back(treasureSpheres[w]);
    root->removeFromParent();
    for (JointShadowNode* node : owned) delete node;
    delete root;
}

// Nodes are created on the first call only, while the joints are looked up on every call, so it
// can be called again for another model. A null model clears all the joints, and update then skips
// the shapes that depend on them.
void ShadowSet::bindJoints(SysShape::Model* model) {
    if (!root) {
        root = new JointShadowRootNode(owner);
        // Takes the array slot by reference, so one call allocates the node, fills the slot, hangs
        // the node under the root and records it in owned for the destructor.
        auto sphere = [&](SphereShadowNode*& out) {
            out = new SphereShadowNode(kShadowViews, nullptr);
            root->add(out);
            owned.push_back(out);
        };
        auto tube = [&](TubeShadowPosNode*& out) {
            out = new TubeShadowPosNode(kShadowViews, nullptr);
            root->add(out);
            owned.push_back(out);
        };
        for (SphereShadowNode*& s : body) sphere(s);
        for (int leg = 0; leg < kLegCount; ++leg) {
            for (TubeShadowPosNode*& t : legTubes[leg]) tube(t);
            for (SphereShadowNode*& s : legSpheres[leg]) sphere(s);
        }
        // Attached while their treasure is carried.
        for (SphereShadowNode*& s : treasureSpheres) s = new SphereShadowNode(kShadowViews, nullptr);
        for (int arm = 0; arm < kArmCount; ++arm) {
            for (TubeShadowPosNode*& t : armTubes[arm]) tube(t);
            for (SphereShadowNode*& s : armSpheres[arm]) sphere(s);
        }
        for (int a = 0; a < kAntennaCount; ++a) {
            for (TubeShadowPosNode*& t : antennaTubes[a]) tube(t);
            sphere(antennaSpheres[a]);
        }
    }
    auto joint = [&](const char* name) { return model ? model->getJoint(name) : nullptr; };
    hip = joint("kosi");
    for (int w = 0; w < kWeaponCount; ++w) treasureJoints[w] = joint(kTreasureJoints[w]);
    for (int leg = 0; leg < kLegCount; ++leg)
        for (int j = 0; j < 3; ++j) legJoints[leg][j] = joint(kLegJoints[leg][j]);
    for (int arm = 0; arm < kArmCount; ++arm)
        for (int j = 0; j < 3; ++j) armJoints[arm][j] = joint(kArmJoints[arm][j]);
    for (int a = 0; a < kAntennaCount; ++a)
        for (int j = 0; j < 2; ++j) antennaJoints[a][j] = joint(kAntennaJoints[a][j]);
}

int ShadowSet::treasureSpheresAttached() const {
    int n = 0;
    for (bool attached : treasureAttached) n += attached ? 1 : 0;
    return n;
}

// Besides placing the shadows, this refreshes hipPoint, bodyShadowPos and legPoints, which the leg
// effects and foot steps read. Until bindJoints has made the root it returns early and those
// points stay as they were.
void ShadowSet::update() {
    if (!root) return;
    const float s = owner->fadeScale;
    const Vector3f base = owner->legs.bodyPos;
    // Shapes share the base position and light direction and differ only in width and lift.
    // Callers multiply the width by fadeScale, so at 0.5 the first body sphere's 20 becomes 10;
    // lifts and joint offsets are not scaled.
    auto parms = [&](float size, float lift) {
        ShadowShapeParms p;
        p.position = base;
        p.lightDir = Vector3f(kLightDir[0], kLightDir[1], kLightDir[2]);
        p.width = size;
        p.lift = lift;
        return p;
    };
    // Must come before the legs, whose first tube starts at bodyShadowPos. Without a hip joint the
    // previous centre is kept.
    if (hip) {
        owner->hipPoint = jointPlace(hip);
        owner->bodyShadowPos = owner->hipPoint - Vector3f(0.0f, kBodyShadowDrop, 0.0f);
    }
    const Vector3f& centre = owner->bodyShadowPos;
    // A horizontal unit vector: faceDir 0 gives (0, 0, 1). The two body spheres sit 20 in front of
    // the centre and 10 behind it.
    const Vector3f facing(std::sin(owner->faceDir), 0.0f, std::cos(owner->faceDir));
    body[0]->computeShadowMatrix(parms(20.0f * s, -75.0f), centre + facing * 20.0f);
    body[1]->computeShadowMatrix(parms(27.0f * s, -75.0f), centre - facing * 10.0f);
    for (int leg = 0; leg < kLegCount; ++leg) {
        SysShape::Joint* const* j = legJoints[leg];
        // A leg with a missing joint keeps its old points and shadow matrices.
        if (!j[0] || !j[1] || !j[2]) continue;
        Vector3f* points = owner->legPoints[leg];
        // Three joints yield four points: 0 is offset from the first joint, 1 is the second joint,
        // 2 is offset from the second, and 3 is the third joint, the foot.
        points[0] = along(j[0], 92.5f, -62.5f);
        points[1] = jointPlace(j[1]);
        points[2] = along(j[1], 95.0f, -20.0f);
        points[3] = jointPlace(j[2]);
        // The tubes form a chain, each starting where the last one ended: centre to point 0, then
        // 0 to 1, 1 to 2 and 2 to 3.
        Vector3f from = centre;
        for (int t = 0; t < 4; ++t) {
            legTubes[leg][t]->computeShadowMatrix(parms(5.0f * s, -10.0f), from, points[t]);
            from = points[t];
        }
        for (int k = 0; k < 3; ++k) legSpheres[leg][k]->computeShadowMatrix(parms(2.5f * s, -10.0f), points[k]);
    }
    for (int w = 0; w < kWeaponCount; ++w) {
        // The sphere joins or leaves the root only when carried differs from the stored flag, so
        // the flag must be updated after both tests. When a treasure is lost, the first update
        // removes the sphere and later ones do nothing. A missing joint counts as not carried.
        const bool carried = owner->treasures[w] != nullptr && treasureJoints[w];
        if (carried && !treasureAttached[w]) root->add(treasureSpheres[w]);
        if (!carried && treasureAttached[w]) treasureSpheres[w]->removeFromParent();
        treasureAttached[w] = carried;
        if (carried) treasureSpheres[w]->computeShadowMatrix(parms(30.0f * s, -35.0f), jointPlace(treasureJoints[w]));
    }
    for (int arm = 0; arm < kArmCount; ++arm) {
        SysShape::Joint* const* j = armJoints[arm];
        if (!j[0] || !j[1] || !j[2]) continue;
        const Vector3f j1 = jointPlace(j[0]), j2 = jointPlace(j[1]), j3 = jointPlace(j[2]);
        armTubes[arm][0]->computeShadowMatrix(parms(4.0f * s, -10.0f), j1, j2);
        armTubes[arm][1]->computeShadowMatrix(parms(4.0f * s, -10.0f), j2, j3);
        // The last two tubes both start at the third joint and fork from there to different tips.
        armTubes[arm][2]->computeShadowMatrix(parms(3.0f * s, -10.0f), j3, along(j[2], 50.0f, -7.5f));
        armTubes[arm][3]->computeShadowMatrix(parms(2.0f * s, -10.0f), j3, along(j[2], 35.0f, 5.0f));
        armSpheres[arm][0]->computeShadowMatrix(parms(2.5f * s, -10.0f), j2);
        armSpheres[arm][1]->computeShadowMatrix(parms(2.5f * s, -10.0f), j3);
    }
    for (int a = 0; a < kAntennaCount; ++a) {
        SysShape::Joint* const* j = antennaJoints[a];
        if (!j[0] || !j[1]) continue;
        const Vector3f j1 = jointPlace(j[0]), j2 = jointPlace(j[1]);
        TubeShadowPosNode* const* t = antennaTubes[a];
        t[0]->computeShadowMatrix(parms(5.0f * s, -10.0f), j1, j2);
        // This tube runs 55 along the second joint's X axis. The next three are side branches that
        // start at negative Y and end on that axis at 50, 40 and 35.
        t[1]->computeShadowMatrix(parms(4.0f * s, -10.0f), j2, along(j[1], 55.0f, 0.0f));
        t[2]->computeShadowMatrix(parms(5.0f * s, -10.0f), along(j[1], 55.0f, -35.0f), along(j[1], 50.0f, 0.0f));
        t[3]->computeShadowMatrix(parms(5.0f * s, -10.0f), along(j[1], 37.5f, -30.0f), along(j[1], 40.0f, 0.0f));
        t[4]->computeShadowMatrix(parms(5.0f * s, -10.0f), along(j[1], 20.0f, -20.0f), along(j[1], 35.0f, 0.0f));
        antennaSpheres[a]->computeShadowMatrix(parms(3.0f * s, -10.0f), j2);
    }
}

} // namespace Game::BigTreasure
