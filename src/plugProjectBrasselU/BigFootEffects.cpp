// What BigFoot shows and plays besides its model: its effects by class and
// particle ids, the joint shadows its legs cast, the colour animation that
// follows its life, and its step, fury and landing sounds, shakes and rumble.
#include <algorithm>
#include <cmath>

#include "Game/BigFoot.h"
#include "Game/CameraMgr.h"
#include "Game/EnemyParmsBase.h"
#include "Game/RumbleMgr.h"
#include "Game/seaMgr.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os_time.h"

namespace Game::BigFoot {

namespace {

constexpr int kBothPlayers = 2;
constexpr int kShadowViews = 2;
constexpr float kColourFrames = 50.0f;
// In animation frames a second; updateMaterialAnimation multiplies it by the frame time.
constexpr float kFadeSpeed = 30.0f;
constexpr float kSplashParam = 0.8f;
constexpr float kBodyShadowDrop = 75.0f;

// The leg points each segment effect chases: (0, 1), (1, 2), (2, 3).
constexpr int kSegments[3][2] = {{0, 1}, {1, 2}, {2, 3}};

// Stores the addresses and not the positions, so the effect can follow a moving point and the
// points must outlive it. Leaving out b clears the end of an earlier segment.
void chase(BossEffect* effect, const Vector3f* a, const Vector3f* b = nullptr) {
    effect->chase = a;
    effect->chaseEnd = b;
}

ShadowShapeParms shadowParms(const Vector3f& base, float ox, float oy, float width, float lift) {
    ShadowShapeParms p;
    p.position = base;
    p.lightDir = Vector3f(LegShadowSet::kShadowDir[0], LegShadowSet::kShadowDir[1], LegShadowSet::kShadowDir[2]);
    p.offsetX = ox;
    p.offsetY = oy;
    p.width = width;
    p.lift = lift;
    return p;
}

// The fourth column of the 3 x 4 world matrix is the joint's position. The joint must not be null,
// which update() ensures through attached.
Vector3f jointOrigin(SysShape::Joint* joint) {
    const pc_mtx34& m = *joint->getWorldMatrix();
    return Vector3f(m[0][3], m[1][3], m[2][3]);
}

} // namespace

void GroundCallBack::onFootDown(int leg, WaterBox* water) { owner->footDown(leg, water); }
void GroundCallBack::onFootUp(int leg, WaterBox* water) { owner->footUp(leg, water); }

// Has to run before the other effect methods, because they use the pointers stored here without a
// check. The effects are only registered at this point; start() is called on them later.
void Obj::createOwnEffects() {
    for (int leg = 0; leg < kLegCount; ++leg) {
        footLand[leg] = signals.add("efx::TOdamaFoot", {241, 37});
        footWater[leg] = signals.add("efx::TDamaFootw", {35});
        for (BossEffect*& e : legDebris[leg]) e = signals.add("efx::TOdamaHahen", {244});
        for (BossEffect*& e : deadSparkA[leg]) e = signals.add("efx::TDamaDeadElecA", {29});
        for (BossEffect*& e : deadSparkB[leg]) e = signals.add("efx::TDamaDeadElecB", {30});
        for (BossEffect*& e : deadFragA[leg]) e = signals.add("efx::TOdamaDeadHahenA", {237});
        deadFragB[leg] = signals.add("efx::TOdamaDeadHahenB", {238});
        kneeFur[leg] = signals.add("efx::TOdamaFur2", {243});
    }
    for (BossEffect*& e : furySmokes) e = signals.add("efx::TDamaSmoke", {39});
    bodyFragments[0] = signals.add("efx::TOdamaDeadHahenC1", {239});
    bodyFragments[1] = signals.add("efx::TOdamaDeadHahenC2", {240});
    bodyFur = signals.add("efx::TOdamaFur1", {242});
}

// The joint-chasing effects keep the joint's place as their point.
void Obj::setupEffectJoints() {
    for (int leg = 0; leg < kLegCount; ++leg) {
        Vector3f* p = legPoints[leg];
        chase(footLand[leg], &p[3]);
        chase(footWater[leg], &p[3]);
        for (int s = 0; s < 3; ++s) {
            chase(legDebris[leg][s], &p[kSegments[s][0]], &p[kSegments[s][1]]);
            chase(deadSparkA[leg][s], &p[kSegments[s][0]], &p[kSegments[s][1]]);
        }
        // The remaining death effects cover less of the leg: these sparks sit on the two inner
        // points, the first fragments on the two upper segments and the last one on the lowest
        // segment.
        chase(deadSparkB[leg][0], &p[1]);
        chase(deadSparkB[leg][1], &p[2]);
        chase(deadFragA[leg][0], &p[0], &p[1]);
        chase(deadFragA[leg][1], &p[1], &p[2]);
        chase(deadFragB[leg], &p[2], &p[3]);
        chase(kneeFur[leg], &p[2]);
    }
    // The body's fur follows no leg point, so both of its pointers are cleared.
    chase(bodyFur, nullptr);
}

void Obj::startFurs() {
    bodyFur->start();
    for (BossEffect* e : kneeFur) e->start();
}

void Obj::fadeFurs() {
    bodyFur->fade();
    for (BossEffect* e : kneeFur) e->fade();
}

// Three different legs, each at its point 1 or 2.
void Obj::startFurySmokes() {
    int points[3];
    // The fraction has to be below 1: 0.4 gives 1 + int(0.8) = 1 and 0.6 gives 1 + int(1.2) = 2.
    // Two legs may draw the same point number.
    for (int& point : points) point = 1 + int(2.0f * pc_rand_fraction());
    int order[kLegCount] = {0, 1, 2, 3};
    // Swapping only reorders the leg numbers, so the first three entries are always different
    // legs. A fraction of 0.99 picks int(3.96) = 3, the last index in use.
    for (int i = 0; i < kLegCount; ++i) std::swap(order[i], order[int(4.0f * pc_rand_fraction())]);
    for (int i = 0; i < 3; ++i) {
        chase(furySmokes[i], &legPoints[order[i]][points[i]]);
        furySmokes[i]->start();
    }
}

void Obj::fadeFurySmokes() {
    for (BossEffect* e : furySmokes) e->fade();
}

void Obj::updateFurScale() {
    // The furs hold copies of the scale, so this has to be called again whenever appearScale
    // changes, as it does during the death fade.
    bodyFur->scale = appearScale;
    for (BossEffect* e : kneeFur) e->scale = appearScale;
}

void Obj::footUp(int leg, WaterBox* water) {
    (water ? footWater[leg] : footLand[leg])->start();
    // The sound depends on the pace and the remaining life, and is the same for ground and water.
    signals.sounds.push_back(footUpSound(fastWalk, lifeRatio()));
}

void Obj::footDown(int leg, WaterBox* water) {
    // Two places are used: the leg's foot position p for the one-shot effects and the rumble, and
    // the leg point s for the sounds.
    const Vector3f p = legs.legs[leg].getFootPosition();
    const Vector3f s = legPoints[leg][3];
    if (water) {
        // The splash is put at the water's surface above the foot, not at the foot's own height.
        signals.oneShots.push_back({"efx::TDamaWalkw", 40, Vector3f(p.x, water->getSeaLevel(), p.z)});
        signals.positional.push_back({14409, s});
        signals.splashParam = kSplashParam;
    } else {
        signals.oneShots.push_back({"efx::TOdamaWalk", 245, p});
    }
    // The leg sheds debris only in the furious state, on its three segments at once.
    if (furious)
        for (BossEffect* e : legDebris[leg]) e->start();
    signals.positional.push_back({22678, s});
    CameraMgr::startVibration(6, kBothPlayers);
    RumbleMgr::startRumbleAt(14, p, kBothPlayers);
}

void Obj::startDeadEffects() {
    for (int leg = 0; leg < kLegCount; ++leg) {
        // The bombs keep the place the points have now, while the sparks and fragments started
        // below go on following the leg.
        signals.oneShots.push_back({"efx::TDamaDeadBomb", 28, legPoints[leg][1]});
        signals.oneShots.push_back({"efx::TDamaDeadBomb", 28, legPoints[leg][2]});
        for (BossEffect* e : deadSparkA[leg]) e->start();
        for (int i = 0; i < 2; ++i) {
            deadSparkB[leg][i]->start();
            deadFragA[leg][i]->start();
        }
        deadFragB[leg]->start();
    }
    for (BossEffect* e : bodyFragments) e->start();
    // The smoke of the fury would otherwise go on over the dead body.
    fadeFurySmokes();
}

// Frames 0 to 50 show the body from unhurt to dead; after the death key the
// rest plays and the shadows and furs shrink away in the same frames.
void Obj::updateMaterialAnimation() {
    // Both the animation and its loaded data are needed; without them only the frame number is
    // kept up to date while BigFoot lives.
    const bool loaded = matAnimator.animation && matAnimator.animation->getAnimation();
    if (!deathFade) {
        // A quarter of the life left gives frame 0.75 * 50 = 37.5. The frame follows from life and
        // not from time, which is why animate gets a step of 0 below.
        const float frame = (1.0f - lifeRatio()) * kColourFrames;
        if (!loaded) {
            colourFrame = std::max(0.0f, frame);
            return;
        }
        matAnimator.setCurrFrame(frame);
        matAnimator.animate(0.0f);
        // Taken back from the animator, so that the death fade goes on from the frame last shown.
        colourFrame = matAnimator.frame;
        return;
    }
    if (!loaded) return;
    // The frame is kept here: the looping animator would start again at 0
    // once it showed the last one.
    const float last = matAnimator.animation->getFrameMax();
    colourFrame = std::min(last, colourFrame + kFadeSpeed * frameTime());
    matAnimator.setCurrFrame(colourFrame);
    matAnimator.animate(0.0f);
    // With a last frame of 100 and 1/30 second a call, the colour moves 1 frame and the scale
    // drops by 0.02, so both finish after about 50 calls from frame 50. The test keeps the divisor
    // above 0.
    if (last > kColourFrames) appearScale = std::max(0.0f, appearScale - 1.0f / (last - kColourFrames));
}

LegShadowSet::LegShadowSet(Obj* owner_) : owner(owner_) {}

LegShadowSet::~LegShadowSet() {
    // The root is made together with the other nodes, so without it there is nothing to delete. It
    // leaves its parent first, so that the tree above no longer leads to nodes being deleted.
    if (!root) return;
    root->removeFromParent();
    delete body;
    for (int leg = 0; leg < kLegCount; ++leg) {
        delete upper[leg];
        delete middle[leg];
        delete lower[leg];
        for (SphereShadowNode* s : spheres[leg]) delete s;
    }
    delete root;
}

// The nodes are made once, with the first model's joints; a later birth
// takes the joints again.
void LegShadowSet::setJoints(SysShape::Model* model) {
    if (!root) {
        root = new JointShadowRootNode(owner);
        body = new SphereShadowNode(kShadowViews, nullptr);
        root->add(body);
        for (int leg = 0; leg < kLegCount; ++leg) {
            upper[leg] = new TubeShadowTransNode(kShadowViews, nullptr);
            middle[leg] = new TubeShadowSetNode(kShadowViews, nullptr);
            lower[leg] = new TubeShadowSetNode(kShadowViews, nullptr);
            root->add(upper[leg]);
            root->add(middle[leg]);
            root->add(lower[leg]);
            for (SphereShadowNode*& s : spheres[leg]) {
                s = new SphereShadowNode(kShadowViews, nullptr);
                root->add(s);
            }
        }
    }
    // Stays true only if the model, its hip joint and the three joints of each leg are found; a
    // single missing one stops update() for the whole body. The joints are stored even when null,
    // so no node keeps one of an earlier model.
    attached = model != nullptr;
    hip = model ? model->getJoint("kosi") : nullptr;
    attached = attached && hip;
    body->joint = hip;
    for (int leg = 0; leg < kLegCount; ++leg) {
        SysShape::Joint* j[3];
        for (int i = 0; i < 3; ++i) {
            j[i] = model ? model->getJoint(kLegJoints[leg][i]) : nullptr;
            attached = attached && j[i];
        }
        upper[leg]->joint = j[0];
        middle[leg]->joint = j[1];
        lower[leg]->joint = j[2];
        // The three spheres of a leg share its last joint, although update() places them at
        // different points.
        for (SphereShadowNode* s : spheres[leg]) s->joint = j[2];
    }
}

void LegShadowSet::update() {
    if (!attached) return;
    // The widths below are multiplied by this, so the shadows thin out to nothing as appearScale
    // falls to 0 in the death fade.
    const float a = owner->appearScale;
    const Vector3f base = owner->legs.bodyPos;
    Vector3f hipPoint = jointOrigin(hip);
    // The body's sphere is set below the hip: a hip at height 200 gives a centre at 125.
    hipPoint.y -= kBodyShadowDrop;
    body->computeShadowMatrix(shadowParms(base, 0.0f, 0.0f, 60.0f * a, -65.0f), hipPoint);
    for (int leg = 0; leg < kLegCount; ++leg) {
        // The points get their values from the tube calls, which go down the leg and share their
        // ends. The spheres and the copy at the end use these points, so they have to come after
        // the tubes.
        Vector3f p[kLegPoints];
        upper[leg]->computeShadowMatrix(shadowParms(base, 72.5f, -65.0f, 2.5f * a, -10.0f), p[0], p[1]);
        middle[leg]->computeShadowMatrix(shadowParms(base, 0.0f, 0.0f, 2.5f * a, -10.0f), p[1], p[2]);
        lower[leg]->computeShadowMatrix(shadowParms(base, -5.0f, -5.0f, 2.5f * a, -10.0f), p[2], p[3]);
        spheres[leg][0]->computeShadowMatrix(shadowParms(base, 0.0f, 0.0f, 2.5f * a, -5.0f), p[1]);
        spheres[leg][1]->computeShadowMatrix(shadowParms(base, 0.0f, 0.0f, 2.5f * a, -8.0f), p[2]);
        spheres[leg][2]->computeShadowMatrix(shadowParms(base, 0.0f, 0.0f, 40.0f * a, -5.0f), p[3]);
        // The points are handed out through pointers, and a target that is null is skipped.
        for (int i = 0; i < kLegPoints; ++i)
            if (points[leg][i]) *points[leg][i] = p[i];
    }
}

} // namespace Game::BigFoot
