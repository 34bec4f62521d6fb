// Blight rocks: their three states (standing, breaking down a level,
// growing back a level), the blight they lay on the nearest farm, the work
// radius the Zibbis walk to, the damage effect's thinning and the saved
// state.
#include "Game/Items/ItemRock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "FrameTiming.h"
#include "Game/Interaction.h"
#include "Game/TextFileLoad.h"
#include "Game/Items/WorkItemResources.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "SysShape/Model.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "System.h"
#include "ZSM/WorkItem.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Game {
namespace ItemRock {

namespace {

constexpr const char* kParmsFile = "user/Yovan/item/rockParms.txt";
constexpr uint32_t kModelLoadFlags = 0x20020000;
constexpr float kSecondsPerMinute = 60.0f;
constexpr float kIdleLevel0Share = 0.8f;

// Falls back to a sixtieth of a second while there is no system object to ask.
float frameTime() { return sys ? sys->deltaTime : 1.0f / 60.0f; }

// The state in which blows count and the regrow timer runs. It only asks for a level change;
// DownState and UpState move the level itself, once their motion sends its key event.
class NormalState : public State {
public:
    NormalState() : State(FSM::kNormal) {}
    void init(Item* rock, StateArg*) override {
        downPending = upPending = false;
        rock->startIdle();
    }
    void exec(Item* rock) override {
        // A rock at level 0 has nothing to grow back. A broken one passes this test and uses the
        // last entry of the regrow table.
        if (rock->level < 1) return;
        rock->regrowTimer += frameTime();
        if (rock->regrowTimer < rock->regrowSeconds[rock->level]) return;
        upPending = true;
        // Growing back restores the full life of the level above: with the default lives, a rock
        // at level 1 returns to 1500.
        rock->life = rock->lives[rock->level - 1];
        transit(rock, FSM::kUp, nullptr);
    }
    // A life exactly at the next threshold still stands at its level.
    void onDamage(Item* rock, float damage) override {
        if (rock->isBroken()) return;
        rock->startMotion(Item::kHitLevel0 - rock->level, true);
        // Damage held back during a level change is paid here, on top of the new blow, and then
        // cleared so that it counts once.
        rock->life -= damage + rock->pendingDamage;
        rock->pendingDamage = 0.0f;
        // With the default lives a level 0 rock stands at exactly 1200 and breaks below that. One
        // blow costs at most one level: 1000 damage leaves 500, which is also under level 2's 750,
        // but the second break waits for another blow.
        if (rock->life >= rock->lives[rock->level + 1]) return;
        downPending = true;
        transit(rock, FSM::kDown, nullptr);
    }
    void onKeyEvent(Item* rock, const SysShape::KeyEvent&) override {
        // A pending level change goes ahead of the return to idle. Both flags are cleared when
        // this state is entered again.
        if (upPending) {
            rock->life = rock->lives[rock->level - 1];
            transit(rock, FSM::kUp, nullptr);
        } else if (downPending) {
            transit(rock, FSM::kDown, nullptr);
        } else {
            rock->startIdle();
        }
    }

    bool downPending = false;
    bool upPending = false;
};

// Blows while the rock changes level wait for the next blow that lands.
class DownState : public State {
public:
    DownState() : State(FSM::kDown) {}
    void init(Item* rock, StateArg*) override {
        rock->fadeEffects();
        // The level still holds its old value here and in the dust below, because it only moves on
        // at the key event. The motion must be keyed, since that event is the way out of this
        // state.
        rock->startMotion(Item::kBreakFromLevel0 + rock->level, true);
        rock->startDust();
        rock->playSound(Item::kBreakSound, 0);
        rock->playSound(Item::kBreakAfterSound, 0);
    }
    void onDamage(Item* rock, float damage) override { rock->pendingDamage += damage; }
    void onKeyEvent(Item* rock, const SysShape::KeyEvent&) override {
        rock->regrowTimer = 0.0f;
        // The level moves first, as the glow and the next idle motion are chosen from it. Reaching
        // levelCount means broken, and the rock stops being alive but can still grow back.
        if (++rock->level >= rock->levelCount) {
            rock->level = rock->levelCount;
            rock->setAlive(false);
            rock->fadeEffects();
        }
        rock->setFarmPower();
        rock->startLevelEffect();
        transit(rock, FSM::kNormal, nullptr);
    }
};

// Mirror of DownState: the motion plays at the old level and the key event then lowers the level
// number by one. NormalState has already set the life before coming here.
class UpState : public State {
public:
    UpState() : State(FSM::kUp) {}
    void init(Item* rock, StateArg*) override {
        rock->fadeEffects();
        // The growing motions are ordered from the broken level down: with three levels, level 3
        // takes the first, level 2 the next and level 1 the third.
        rock->startMotion(Item::kGrowFromLevel3 + rock->levelCount - rock->level, true);
        rock->regrowTimer = 0.0f;
        rock->playSound(Item::kGrowSound, 0);
    }
    void onDamage(Item* rock, float damage) override { rock->pendingDamage += damage; }
    void onKeyEvent(Item* rock, const SysShape::KeyEvent&) override {
        --rock->level;
        // Needed for a rock that was broken, since its last break cleared the flag.
        rock->setAlive(true);
        rock->setFarmPower();
        rock->startLevelEffect();
        transit(rock, FSM::kNormal, nullptr);
    }
};

} // namespace

// --- parameters ----------------------------------------------------------------

// The work radii's labels all say level 0, as the stored files do.
RockParmSet::RockParmSet()
    : Parameters("Plant::Parms"),
      lives{{this, makeID32("p000"), "ライフ(0)", 1500.0f, 1.0f, 60000.0f},
            {this, makeID32("p001"), "ライフ(1)", 1200.0f, 1.0f, 60000.0f},
            {this, makeID32("p002"), "ライフ(2)", 750.0f, 1.0f, 60000.0f},
            {this, makeID32("p003"), "ライフ(3)", 250.0f, 1.0f, 60000.0f}},
      regrowMinutes{{this, makeID32("p004"), "再生時間(0) [分]", 1.0f, 0.0f, 150.0f},
                    {this, makeID32("p005"), "再生時間(1) [分]", 1.0f, 0.0f, 150.0f},
                    {this, makeID32("p006"), "再生時間(2) [分]", 1.0f, 0.0f, 150.0f},
                    {this, makeID32("p007"), "再生時間(3) [分]", 1.0f, 0.0f, 150.0f}},
      workRadii{{this, makeID32("p008"), "仕事半径(0)", 35.0f, 0.0f, 150.0f},
                {this, makeID32("p009"), "仕事半径(0)", 20.0f, 0.0f, 150.0f},
                {this, makeID32("p010"), "仕事半径(0)", 10.0f, 0.0f, 150.0f}} {}

// --- state machine -----------------------------------------------------------

FSM::~FSM() {
    // The machine owns the states that init allocates.
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void FSM::init(Item*) {
    create(kStateCount);
    registerState(new NormalState);
    registerState(new DownState);
    registerState(new UpState);
}

// --- item --------------------------------------------------------------------

Item::Item() : WorkItem(kTypeRock) {
    mFsm->init(this);
    // Gives the tables usable values until onInit fills them again from the manager's parameters.
    static const RockParms defaults;
    setUpLevels(defaults);
}

void Item::postConstruct() { mSoundCreature = new ZSM::WorkItem(this, getSoundPosition()); }

void Item::setUpLevels(const RockParms& given) {
    level = 0;
    levelCount = kLevelCount;
    // Lives and regrow times have one entry more than there are levels: the last life is the
    // threshold for breaking completely, and the last time is how long a broken rock takes to
    // return. Work radii exist for standing levels only.
    for (int k = 0; k <= kLevelCount; ++k) {
        lives[k] = given.parms.lives[k].value;
        regrowSeconds[k] = given.parms.regrowMinutes[k].value * kSecondsPerMinute;
    }
    for (int k = 0; k < kLevelCount; ++k) workRadii[k] = given.parms.workRadii[k].value;
    life = startLife = lives[0];
}

void Item::onInit(CreatureInitArg*) {
    static const RockParms defaults;
    regrowTimer = 0.0f;
    if (!model) model = makeKindModel(mMgr, 0);
    // Must come before the first motion, because startMotion leaves the animator alone while it
    // has no manager.
    if (model && mMgr) mAnimator.manager = mMgr->mAnimMgr;
    fadeEffects();
    mAnimSpeed = kAnimSpeed;
    startMotion(kIdleLevel0, true);
    mFsm->start(this, FSM::kNormal, nullptr);
    setAlive(true);
    auto* kindMgr = static_cast<Mgr*>(mMgr);
    setUpLevels(kindMgr ? kindMgr->parms : defaults);
    // The Zibbis' blows land on one sphere at the rock's root, as wide as
    // the level's work radius (the frame keeps it so).
    if (model) collTree->createSingleSphere(model, 0, Sys::Sphere(Vector3f(0.0f, 0.0f, 0.0f), workRadius()), nullptr);
    pendingDamage = 0.0f;
    damageEffectPause = 0;
}

void Item::onKill(CreatureKillArg*) {
    if (auto* kindMgr = static_cast<Mgr*>(mMgr)) kindMgr->onKillItem(this);
}

void Item::startMotion(int index, bool keyed) {
    motionIndex = index;
    motionKeyed = keyed;
    // An index beyond the loaded animations leaves the current one running, though motionIndex
    // still records the request. Only a keyed motion registers the rock to receive key events.
    if (mAnimator.manager && index < mAnimator.manager->count()) mAnimator.startAnim(index, keyed ? this : nullptr);
    mAnimSpeed = kAnimSpeed;
}

void Item::startIdle() {
    if (isBroken()) {
        startMotion(kBrokenAnim, false);
        if (mAnimator.manager) mAnimator.setLastFrame();
        // Set after startMotion, which puts the speed back to normal. The broken rock is thus
        // frozen on the last frame of its motion.
        mAnimSpeed = 0.0f;
        return;
    }
    // The idle motions at standing levels are keyed, so their events lead back here through
    // NormalState and level 0 draws afresh between its two idles.
    if (level == 0)
        startMotion(pc_rand_fraction() < kIdleLevel0Share ? kIdleLevel0 : kIdleLevel0Other, true);
    else
        startMotion(kIdleLevel0 - level, true);
}

void Item::startLevelEffect() {
    levelEffect = isBroken() ? -1 : level;
    if (levelEffect < 0) return;
    efx::Arg at(position);
    levelGlow(levelEffect).create(&at); // a running glow ignores it
}

void Item::fadeEffects() {
    levelEffect = -1;
    for (int i = 0; i < kLevelCount; ++i) levelGlow(i).fade();
}

efx::TForever2& Item::levelGlow(int levelIndex) {
    if (levelIndex <= 0) return glowLevel0;
    if (levelIndex == 1) return glowLevel1;
    return glowLevel2;
}

void Item::startDust() {
    static constexpr float kDustDrop[kLevelCount] = {0.0f, 10.0f, 25.0f};
    // The dust starts lower as the rock shrinks: 10 units below its position at level 1 and 25 at
    // level 2. The clamp keeps the lookup inside the table.
    efx::Arg at(position - Vector3f(0.0f, kDustDrop[std::clamp(level, 0, kLevelCount - 1)], 0.0f));
    efx::TKouhaiFuku().create(&at);
}

void Item::setFarmPower() {
    // There is no obstacle until the rock has been given a position.
    if (obstacle) game_farm_set_obstacle_power(obstacle, farmPower());
}

void Item::onPositionSet() {
    makeTrMatrix();
    obstacle = game_farm_add_obstacle(this, kFarmReach, 1.0f);
    updateWorkPosition();
    startLevelEffect();
}

void Item::doAI() {
    mFsm->exec(this);
    updateCollTree();
    // Repeated every frame because the radius follows the level: 35, 20 and 10 by default.
    if (collTree && collTree->root) collTree->root->radius = workRadius();
    if (lodFlags & kLODVisible)
        startLevelEffect();
    else
        fadeEffects();
    // Counts game ticks, not drawn frames, so the thinning doesn't depend on the frame rate.
    if (damageEffectPause > 0 && frame_timing::tickDue()) --damageEffectPause;
}

// Every blow lands; the dust of the blows is thinned to one every 6 to 10
// ticks.
bool Item::interactAttack(InteractAttack& attack) {
    // Damage is passed on before the pause is tested, so the pause holds back only the effect.
    if (State* state = getCurrState()) state->onDamage(this, attack.mDamage);
    if (damageEffectPause > 0) return true;
    // Level 0 gives 2, level 1 gives 1 and anything further broken gives 0.
    efx::ArgKouhai hitAt(position, std::uint32_t(level < 2 ? 2 - level : 0));
    efx::TKouhaiDamage().create(&hitAt);
    // The sum has to fit in a byte.
    damageEffectPause = uint8_t(kDamageEffectPause + int(pc_rand_fraction() * float(kDamageEffectSpread)));
    return true;
}

// --- the Zibbis' work ----------------------------------------------------------

bool Item::getVectorField(Sys::Sphere& sphere, Vector3f& direction) {
    const Vector3f toRock = position - sphere.center;
    const float distance = toRock.length();
    // A unit vector towards the rock, or zero once the centre is within the work radius. That
    // branch also avoids dividing by zero when the two centres coincide.
    direction = distance > workRadius() ? toRock * (1.0f / distance) : Vector3f(0.0f, 0.0f, 0.0f);
    return true;
}

// Negative inside the radius: with a radius of 35, a centre 50 away gives 15 and one 30 away gives
// -5.
float Item::getWorkDistance(Sys::Sphere& sphere) { return (position - sphere.center).length() - workRadius(); }

void Item::updateWorkPosition() {
    mBoundingSphere.center = position;
    mBoundingSphere.radius = workRadius();
}

// --- saving ------------------------------------------------------------------

void Item::saveState(Stream& stream) {
    // loadState reads these three values in the same order. The running state isn't saved, so a
    // rock saved while breaking keeps its old level with its life already under the threshold, and
    // the next blow breaks it.
    stream.writeInt(level);
    stream.writeFloat(regrowTimer);
    stream.writeFloat(life);
}

void Item::loadState(Stream& stream) {
    // Twelve bytes are the three four-byte values. Testing before the first read means a short
    // record changes nothing.
    if (!streamValueFollows(stream, 12)) {
        std::printf("[Rock] saved state cut short: the rock stays as it stands\n");
        return;
    }
    int saved = stream.readInt();
    regrowTimer = stream.readFloat();
    life = stream.readFloat();
    // levelCount itself is valid and means broken. The clamp matters because the level indexes the
    // life and regrow tables.
    if (saved < 0 || saved > levelCount) {
        std::printf("[Rock] saved level %d out of 0..%d: clamped\n", saved, levelCount);
        saved = saved < 0 ? 0 : levelCount;
    }
    level = saved;
    setFarmPower();
    startIdle();
    // Puts out the glow of the level held before loading, ahead of lighting the one for the loaded
    // level.
    fadeEffects();
    if (isBroken()) setAlive(false);
    startLevelEffect();
}

// --- manager -------------------------------------------------------------------

Mgr::Mgr() {
    mName = "荒廃オブジェクト";
    mObjectPathName = "user/Tervane/objects/ojamarock";
    // Read once here, over the built-in defaults; each rock copies the result in onInit.
    loadCheckedTextFileInto(kParmsFile, parms, "rockParms");
}

void Mgr::doLoadResources() {
    // Without the archive no model or animations are loaded.
    if (!openKindArchive(*this, "arc.szs")) return;
    allocModelData(1);
    loadKindModel(*this, "rock.bmd", 0, kModelLoadFlags, SharedLists::kMade);
    loadAnimMgr(openTextArchive("texts.szs"), "animmgr.txt");
    closeTextArchive();
}

} // namespace ItemRock
} // namespace Game
