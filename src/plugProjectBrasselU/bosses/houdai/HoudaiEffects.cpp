// What Houdai shows and plays besides its model: its effects by class and
// particle ids, its step sounds, the smoke of low life and its joint
// shadows down the four legs.
#include "Game/CameraMgr.h"
#include "Game/Houdai.h"
#include "Game/RumbleMgr.h"
#include "Game/seaMgr.h"
#include "SysShape/Model.h"

namespace Game::Houdai {

namespace {

constexpr int kShadowViews = 2;
// The fragment effect that follows each of legs 1, 2 and 3.
constexpr int kFragmentOfLeg[kLegCount] = {-1, 1, 0, 2};
constexpr const char* kVents[3] = {"ef_01_loc", "ef_02_loc", "ef_03_loc"};

} // namespace

void HoudaiGroundCallBack::onFootDown(int leg, WaterBox* water) { owner->createFootDownEffect(leg, water); }
void HoudaiGroundCallBack::onFootUp(int leg, WaterBox*) { owner->createFootRaiseSound(leg); }

void Obj::createOwnEffects() {
    for (BossEffect*& e : damageSmoke) e = signals.add("efx::TDamaSmoke", {39});
    for (BossEffect*& e : legFragment) e = signals.add("efx::THdamaHahen", {515});
    for (BossEffect*& e : elec) e = signals.add("efx::TDamaDeadElecA", {29});
    landFragment = signals.add("efx::THdamaOnHahen1", {516});
    for (BossEffect*& e : legLandFragment) e = signals.add("efx::THdamaOnHahen2", {517});
    landSteam = signals.add("efx::THdamaOnSteam1", {520});
    bodySteam = signals.add("efx::THdamaSteamBd", {524});
    for (BossEffect*& e : ventSteam) e = signals.add("efx::THdamaSteam", {523});
    for (BossEffect*& e : ventBurst) e = signals.add("efx::THdamaSteamSt", {525});
    deadBomb = signals.add("efx::THdamaDeadbomb", {505, 506, 507});
    deadSteam = signals.add("efx::THdamaDeadSteam", {512, 513});
}

void Obj::setupEffects() {
    static constexpr int kFragmentLegs[3] = {2, 1, 3};
    for (int k = 0; k < 3; ++k) {
        chaseBossEffect(legFragment[k], &legPoint[kFragmentLegs[k]][1], &legPoint[kFragmentLegs[k]][2]);
        chaseBossEffect(elec[k], &legPoint[0][k], &legPoint[0][k + 1]);
        chaseBossEffect(ventSteam[k], &ventPoints[k]);
        chaseBossEffect(ventBurst[k], &ventPoints[k]);
    }
    for (int leg = 0; leg < kLegCount; ++leg)
        chaseBossEffect(legLandFragment[leg], &legPoint[leg][1], &legPoint[leg][2]);
    chaseBossEffect(damageSmoke[0], &legPoint[0][1]);
    chaseBossEffect(damageSmoke[1], &legPoint[0][2]);
    for (BossEffect* e : {landFragment, landSteam, bodySteam, deadBomb, deadSteam}) chaseBossEffect(e, &waistPoint);
}

void Obj::createFootDownEffect(int leg, WaterBox* water) {
    const Vector3f f = legPoint[leg][3];
    if (leg == 0) {
        if (water) {
            signals.oneShots.push_back({"efx::TDamaWalkw", 40, Vector3f(f.x, water->getSeaLevel(), f.z)});
            bossSoundAt(signals, 14349, legPoint[leg][3]);
            signals.splashParam = 0.8f;
        } else {
            signals.oneShots.push_back({"efx::TOootaWalk", 277, f});
        }
        bossSoundAt(signals, 22823, legPoint[leg][3]);
        return;
    }
    if (water) {
        signals.oneShots.push_back({"efx::TEnemyDownWat", 84, Vector3f(f.x, water->getSeaLevel(), f.z)});
        bossSoundAt(signals, 14348, legPoint[leg][3]);
        signals.splashParam = 1.2f;
    } else {
        signals.oneShots.push_back({"efx::TEnemyDownSmoke", 83, f});
    }
    if (lowLife) legFragment[kFragmentOfLeg[leg]]->start();
    bossSoundAt(signals, 22822, legPoint[leg][3]);
}

void Obj::createFootRaiseSound(int leg) {
    checkBossSound();
    bossSound(soundObj, signals, footUpSound(leg, lifeRatio()));
}

void Obj::startDamageSmoke() {
    for (BossEffect* e : damageSmoke) e->start();
}
void Obj::fadeDamageSmoke() {
    for (BossEffect* e : damageSmoke) e->fade();
}

void Obj::updateDamageSmoke() {
    const float ratio = lifeRatio();
    if (lowLife && ratio > kLowLifeRatio) {
        fadeDamageSmoke();
        lowLife = false;
    } else if (!lowLife && ratio < kLowLifeRatio) {
        startDamageSmoke();
        lowLife = true;
        checkBossSound();
        bossSound(soundObj, signals, LeggedSound::kFury);
    }
}

void Obj::createLandEffects() {
    signals.oneShots.push_back({"efx::THdamaOnSmoke", 518, position});
    signals.oneShots.push_back({"efx::THdamaOnSteam2", 521, position});
    landSteam->start();
}

void Obj::createLandFragment() { landFragment->start(); }

void Obj::createLegFragment(int leg) { legLandFragment[leg]->start(); }

void Obj::startSteam(bool withBody) {
    if (withBody) bodySteam->start();
    for (BossEffect* e : ventSteam) e->start();
}
void Obj::fadeSteam() {
    bodySteam->fade();
    for (BossEffect* e : ventSteam) e->fade();
}
void Obj::startSteamBurst() {
    for (BossEffect* e : ventBurst) e->start();
}
void Obj::fadeSteamBurst() {
    for (BossEffect* e : ventBurst) e->fade();
}

void Obj::createOpenEffect() { signals.oneShots.push_back({"efx::THdamaOpen", 522, waistPosition()}); }

void Obj::createDeadEffects() {
    for (int leg = 0; leg < kLegCount; ++leg) {
        signals.oneShots.push_back({"efx::TDamaDeadBomb", 28, legPoint[leg][1]});
        signals.oneShots.push_back({"efx::TDamaDeadBomb", 28, legPoint[leg][2]});
    }
    for (BossEffect* e : elec) e->start();
    deadSteam->start();
    signals.oneShots.push_back({"efx::THdamaDeadSteamT", 514, position});
    fadeDamageSmoke();
}

void Obj::createDeadFragments() {
    deadBomb->start();
    for (int leg = 0; leg < kLegCount; ++leg)
        for (int k = 0; k < 3; ++k)
            signals.oneShots.push_back(
                {leg == 0 ? "efx::THdamaDeadHahen2" : "efx::THdamaDeadHahen1", leg == 0 ? 510 : 509, legPoint[leg][k]});
}

HoudaiShadowMgr::~HoudaiShadowMgr() {
    if (!root) return;
    root->removeFromParent();
    delete body1;
    delete body2;
    for (int leg = 0; leg < kLegCount; ++leg) {
        for (auto& tube : tubes) delete tube[leg];
        for (auto& sphere : spheres) delete sphere[leg];
    }
    delete root;
}

void HoudaiShadowMgr::init(SysShape::Model* model) {
    if (!root) {
        root = new JointShadowRootNode(owner);
        body1 = new SphereShadowNode(kShadowViews, nullptr);
        body2 = new SphereShadowNode(kShadowViews, nullptr);
        root->add(body1);
        root->add(body2);
        for (int leg = 0; leg < kLegCount; ++leg) {
            for (auto& tube : tubes) root->add(tube[leg] = new TubeShadowSetNode(kShadowViews, nullptr));
            for (auto& sphere : spheres) root->add(sphere[leg] = new SphereShadowNode(kShadowViews, nullptr));
        }
    }
    waist = model ? model->getJoint("kosi") : nullptr;
    attached = waist != nullptr;
    for (int leg = 0; leg < kLegCount; ++leg) {
        SysShape::Joint* j[3];
        for (int i = 0; i < 3; ++i) {
            j[i] = model ? model->getJoint(kBossLegJoints[leg][i]) : nullptr;
            attached = attached && j[i];
        }
        tubes[0][leg]->joint = tubes[1][leg]->joint = j[0];
        tubes[2][leg]->joint = j[1];
        tubes[3][leg]->joint = j[2];
    }
    for (int k = 0; k < 3; ++k) {
        vents[k] = model ? model->getJoint(kVents[k]) : nullptr;
        owner->ventPoints[k] = vents[k] ? jointOrigin(vents[k]) : owner->position;
    }
}

void HoudaiShadowMgr::update() {
    if (!attached) return;
    const Vector3f base = owner->ikSystem.bodyPos;
    Vector3f k = jointOrigin(waist);
    owner->waistPoint = k;
    k.y += 20.0f;
    body1->computeShadowMatrix(bossShadowParms(base, 0.0f, 0.0f, 30.0f, -50.0f), k);
    static constexpr float kTubeOffsets[4][2] = {{0.0f, 0.0f}, {12.5f, -45.0f}, {-5.0f, -5.0f}, {0.0f, 0.0f}};
    for (int leg = 0; leg < kLegCount; ++leg) {
        Vector3f e[kLegPoints];
        Vector3f from = k;
        for (int t = 0; t < 4; ++t) {
            tubes[t][leg]->computeShadowMatrix(
                bossShadowParms(base, kTubeOffsets[t][0], kTubeOffsets[t][1], 2.5f, -10.0f), from, e[t]);
            from = e[t];
        }
        const float width = leg == 0 ? 6.0f : 1.5f;
        for (int s = 0; s < 3; ++s)
            spheres[s][leg]->computeShadowMatrix(bossShadowParms(base, 0.0f, 0.0f, width, -5.0f), e[s]);
        if (leg == 0) body2->computeShadowMatrix(bossShadowParms(base, 0.0f, 0.0f, 10.0f, 5.0f), e[3]);
        for (int i = 0; i < kLegPoints; ++i)
            if (points[leg][i]) *points[leg][i] = e[i];
    }
    for (int v = 0; v < 3; ++v)
        if (vents[v]) owner->ventPoints[v] = jointOrigin(vents[v]);
}

} // namespace Game::Houdai
