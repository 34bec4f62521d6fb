/*
 * Runs a floating enemy that sucks captains up into mouth slots, holds them under its body and
 * later drops them with a blast. catchNavis ties a captain to a free slot and stores his distance
 * as the slot's offset; updateHeldNavis draws that offset to its rest point, and releaseNavis
 * draws it down again before letting go. The held array remembers who was in which slot, and
 * watchMouths compares it with the slots to notice a captain coming free. initMouthSlots has to
 * run before these, as it binds the slots to the "Proom" joint and decides whether holding is
 * possible.
 */
#include <cmath>
#include <cstdio>

#include "Game/CameraMgr.h"
#include "Game/CellPyramid.h"
#include "Game/Interaction.h"
#include "Game/Fauna/Kurage.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/RumbleMgr.h"
#include "SysShape/Model.h"
#include "ZSM/ObjMgr.h"
#include "efx/TEnemy.h"
#include "sysMath.h"

namespace Game::OniKurage {

namespace {

constexpr float kRefFrame = 1.0f / 30.0f;
constexpr float kRestY = -20.0f;
constexpr int kBothPlayers = 2;
constexpr uint32_t kArriveSound = 2069;
constexpr uint32_t kBurpSound = 2070;

// Gives 1 at 30 frames a second and 0.5 at 60, so steps written per 1/30 s are scaled by it.
float frameRatio() { return Creature::frameTime() / kRefFrame; }

// Moves `v` toward `target` by `step`, taking it when closer than a step.
float approach(float v, float target, float step) {
    if (std::fabs(target - v) < step) return target;
    return v < target ? v + step : v - step;
}

void captainSound(Creature* captain, uint32_t id) {
    if (ZSM::CreatureObj* s = captain ? captain->getSoundCreatureObj() : nullptr) s->startSound(id, 0);
}

} // namespace

Obj::Obj() : Floater::Obj(Floater::kOniKurage) { mouths.alloc(kMouths); }

Obj::~Obj() {
    gepu.forceKill();
    delete[] mouths.slots;
}

void Obj::initMouthSlots() {
    // Set only for a model that lacks the joint; catchNavis and updateParts then leave the mouths
    // alone, while the slots below still get their start values.
    holdOff = model && !model->getJoint("Proom");
    for (int i = 0; i < kMouths; ++i) {
        if (model && !holdOff) mouths.setup(i, model, "Proom");
        MouthCollPart* part = mouths.getSlot(i);
        part->radius = part->baseRadius = 1.0f;
        part->offset = Vector3f(restX(i), 0.0f, 0.0f);
        part->flag = 1;
    }
    if (holdOff) std::printf("[OniKurage] no \"Proom\" joint: it holds no captain\n");
}

void Obj::onInit(CreatureInitArg* arg) {
    // A captain left over from an earlier life would make watchMouths report a release from an
    // empty slot.
    held[0] = held[1] = nullptr;
    arrived[0] = arrived[1] = false;
    Floater::Obj::onInit(arg);
}

void Obj::updateParts() {
    if (!holdOff) mouths.update();
}

void Obj::updateDamageAnimation() {
    EnemyBase::updateDamageAnimation();
    watchMouths();
}

void Obj::doFinishStoneState() {
    startLiveEffects();
    // The range test relies on the numeric order of the ids from wait to drop. States outside the
    // tested ones carry on unchanged.
    const Floater::StateID id = getStateID();
    if ((id >= kind.ids.wait && id <= kind.ids.drop) || id == kind.ids.takeOff || id == kind.ids.flyFlick)
        transitTo(isHoldingNavi() ? kind.ids.groundFlick : kind.ids.takeOff);
}

void Obj::gatherTargets(float radius, std::vector<Creature*>& out) {
    out.clear();
    if (!cellPyramid) return;
    CellIteratorArg arg(Sys::Sphere(position, radius));
    arg.mSkipDistance = true;
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        auto* c = static_cast<Creature*>(*it);
        if (c != this && (c->isNavi() || c->isZibbi())) out.push_back(c);
    }
}

void Obj::gatherCaptains(std::vector<Creature*>& out) {
    // The list may hold dead captains, so catchNavis tests each for life itself.
    out.clear();
    if (!naviMgr) return;
    for (void* c = naviMgr->getStart(); c != naviMgr->getEnd(); c = naviMgr->getNext(c))
        if (Navi* captain = naviMgr->getObject(c)) out.push_back(captain);
}

void Obj::proomAxes(Vector3f& x, Vector3f& y, Vector3f& z) {
    x = Vector3f(1.0f, 0.0f, 0.0f);
    y = Vector3f(0.0f, 1.0f, 0.0f);
    z = Vector3f(0.0f, 0.0f, 1.0f);
    SysShape::Joint* j = model ? model->getJoint("Proom") : nullptr;
    if (!j) return;
    const pc_mtx34& m = *j->getWorldMatrix();
    auto axis = [&](int c) {
        // The axes are the columns of the joint's world matrix, scaled to length 1 so that model
        // scale drops out: (0, 0, 2) becomes (0, 0, 1). A zero column stays zero instead of being
        // divided by its length.
        Vector3f a(m[0][c], m[1][c], m[2][c]);
        const float l = a.length();
        return l > 0.0f ? a * (1.0f / l) : a;
    };
    x = axis(0);
    y = axis(1);
    z = axis(2);
}

bool Obj::catchNavis(float height) {
    Vector3f s;
    if (holdOff || !suckPoint(s)) return isHoldingNavi();
    const float reach = enemyParms()->general.attackHitRange.value;
    gatherCaptains(scratch);
    for (Creature* captain : scratch) {
        if (!captain->isAlive() || captain->stickTarget == this) continue;
        const Vector3f p = captain->getPosition();
        // With the body at height 200 and a height of 100, captains between 50 and 200 qualify,
        // both ends excluded.
        if (!(p.y > position.y - height - 50.0f && p.y < position.y)) continue;
        if (!(horizontalDistanceTo(p) < reach)) continue;
        int free = -1;
        for (int i = 0; i < kMouths && free < 0; ++i)
            if (!mouths.getSlot(i)->stuckCreature && !held[i]) free = i;
        if (free < 0) continue;
        Vector3f ax, ay, az;
        proomAxes(ax, ay, az);
        const Vector3f d = p - s;
        MouthCollPart* part = mouths.getSlot(free);
        // The world distance from the suck point is turned into the joint's own axes, so the pull
        // begins where the captain stands.
        part->offset = Vector3f(d.dot(ax), d.dot(ay), d.dot(az));
        InteractSarai seize(this, 1.0f, part, 0);
        if (captain->stimulate(seize)) {
            held[free] = captain;
            arrived[free] = false;
        }
    }
    // True for captains held from earlier calls too, not just for a new catch.
    return isHoldingNavi();
}

bool Obj::settled(int i) {
    const Vector3f& o = mouths.getSlot(i)->offset;
    return std::fabs(o.x - restX(i)) <= 1.0f && std::fabs(o.y - kRestY) <= 1.0f && std::fabs(o.z) <= 1.0f;
}

// x, y and z are pulled in alike at every frame rate: x and z keep the same
// share per 1/30 s, y moves the same distance per second.
void Obj::updateHeldNavis() {
    const float r = frameRatio();
    // At 60 frames a second this is about 0.894, and two such frames give the 0.8 of one 1/30 s
    // step. An x offset 10 from rest goes to 8, then 6.4, and is within 1 after eleven steps.
    const float keep = std::pow(0.8f, r);
    for (int i = 0; i < kMouths; ++i) {
        MouthCollPart* part = mouths.getSlot(i);
        if (!part->stuckCreature || settled(i)) continue;
        Vector3f& o = part->offset;
        o.x = restX(i) + (o.x - restX(i)) * keep;
        o.y = approach(o.y, kRestY, 7.5f * r);
        o.z *= keep;
        const bool close = std::fabs(o.x - restX(i)) < 1.0f && std::fabs(o.y - kRestY) < 1.0f && std::fabs(o.z) < 1.0f;
        // The arrival sound and shake play once per catch; catchNavis and watchMouths clear the
        // flag.
        if (!close || arrived[i]) continue;
        arrived[i] = true;
        captainSound(part->stuckCreature, kArriveSound);
        CameraMgr::startVibration(2, position, kBothPlayers);
        RumbleMgr::startRumbleAt(10, position, kBothPlayers);
    }
}

// Empty slots count as settled, so this is also true when nobody is held.
bool Obj::areHeldNavisSettled() {
    for (int i = 0; i < kMouths; ++i)
        if (mouths.getSlot(i)->stuckCreature && !settled(i)) return false;
    return true;
}

// Each call moves the offsets one step, so it must be called again until the slots are empty. From
// a y of -20 the drop to -50 takes three steps at 30 frames a second, the dying drop to -75 takes
// six. It works against updateHeldNavis on the same offsets, so the two should not run together.
void Obj::releaseNavis(bool dying) {
    for (int i = 0; i < kMouths; ++i) {
        MouthCollPart* part = mouths.getSlot(i);
        Creature* captain = part->stuckCreature;
        if (!captain) continue;
        const float side = i == 0 ? 1.0f : -1.0f;
        const float tx = side * (dying ? 7.5f : 10.0f);
        const float ty = dying ? -75.0f : -50.0f;
        Vector3f& o = part->offset;
        const float r = frameRatio();
        o.x = approach(o.x, tx, 1.0f * r);
        o.y = approach(o.y, ty, 10.0f * r);
        if (!(std::fabs(o.x - tx) <= 1.0f && std::fabs(o.y - ty) <= 1.0f)) continue;
        InteractFlick flick(this, 0.0f, 0.0f, -1000.0f);
        captain->stimulate(flick);
        const Vector3f p = captain->getPosition();
        const float dx = p.x - position.x;
        const float dz = p.z - position.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        // The push is 50 long and points away from the body on the ground plane: dx 3 and dz 4
        // give (30, 0, 40). A captain exactly on the body's axis gets none, which avoids dividing
        // by zero.
        const Vector3f push = d > 0.0f ? Vector3f(50.0f * dx / d, 0.0f, 50.0f * dz / d) : Vector3f(0.0f, 0.0f, 0.0f);
        InteractBomb blow(this, enemyParms()->general.attackPower.value, push);
        captain->stimulate(blow);
    }
}

void Obj::createGepuEffect() {
    efx::Arg at(position);
    gepu.create(&at);
    // An effect born while the others are hidden must start hidden too.
    if (eyes.hidden) gepu.hide();
}

void Obj::hideEffects() {
    Floater::Obj::hideEffects();
    gepu.hide();
}

void Obj::showEffects() {
    Floater::Obj::showEffects();
    gepu.show();
}

// Detects a release as a slot that is empty while held still names someone, so it works whichever
// way the captain got out. Clearing held at once makes each release count a single time.
void Obj::watchMouths() {
    for (int i = 0; i < kMouths; ++i) {
        Creature* now = mouths.getSlot(i)->stuckCreature;
        if (now && !held[i]) held[i] = now;
        if (now || !held[i]) continue;
        Creature* gone = held[i];
        held[i] = nullptr;
        arrived[i] = false;
        // Losing a captain while petrified empties its life and skips the burp.
        if (statusFlags & Petrified) {
            life = 0.0f;
            continue;
        }
        createGepuEffect();
        CameraMgr::startVibration(0, position, kBothPlayers);
        RumbleMgr::startRumbleAt(10, position, kBothPlayers);
        captainSound(gone, kBurpSound);
    }
}

} // namespace Game::OniKurage
