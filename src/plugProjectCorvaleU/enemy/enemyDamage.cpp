// Damage, death and carcass. Damage only gathers during a frame and is taken
// once, by the Living state; a hit wobbles the body; death hands the body to
// a carcass pellet (the enemy staying alive as the pellet's view), breaks a
// stone shell into honey drops, or returns the enemy to its pool.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyDrops.h"
#include "Game/Enemies/EnemyInfo.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyLifeCycle.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Enemies/EnemyStone.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/hooks/settings.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletMgr.h"
#include "Radar.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Enemies/WalkSmokeEffect.h"
#include "SysShape/Model.h"
#include "efx/TEnemy.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {

namespace {

constexpr uint32_t kSoundPoison = 22535;
constexpr uint32_t kSoundTreasureDrop = 22544;
constexpr float kNoticeDropped = 8.0f;
constexpr float kNoticeReleased = 2.5f;
constexpr float kHardHitSwing = 2.5f;
// 2 and 2.5 degrees.
constexpr float kStoneSwingX = 0.034906585f;
constexpr float kStoneSwingZ = 0.043633234f;
// The game-system flag that keeps kills out of the statistics.
constexpr int kNoStatsFlag = 0x10;
constexpr int kSprayStone = 1;

struct HoneyDrops {
    int count;
    float kindZeroChance;
};
// By the type's size class, 0 to 8.
constexpr HoneyDrops kHoneyDrops[] = {{1, 0.99f}, {1, 0.9f},  {1, 0.9f},  {3, 0.9f}, {0, 1.0f},
                                      {0, 1.0f},  {5, 0.85f}, {5, 0.85f}, {10, 0.0f}};

// The treasure of these types would carry one more flag on a cave floor
// where the cave generator's flag says so. The cave generator names no such
// flag and no pellet reads the extra one, so it stays clear.
constexpr int kCaveFlaggedTypes[] = {30, 34, 40, 53, 56, 66, 69, 70, 71, 73, 94, 99, 101};
constexpr bool kCaveGeneratorFlag = false;

EnemyDropRecord g_drops;

// BRIMWATER_LOG_ENEMY_LIFE: -1 until read, then 1 (set) or 0.
int g_lifeLog = -1;

// One line per frame an enemy's life falls, for following a fight in the
// log.
void logLife(EnemyBase& enemy, float taken) {
    if (g_lifeLog < 0) g_lifeLog = std::getenv("BRIMWATER_LOG_ENEMY_LIFE") ? 1 : 0;
    if (g_lifeLog != 1 || !(taken > 0.0f)) return;
    const char* name = EnemyInfoFunc::getEnemyNameById(enemy.getEnemyTypeID(), kEnemyInfoAny);
    std::printf("[Enemy] %s: life %.1f of %.1f after %.1f damage\n", name ? name : "?", double(enemy.life),
                double(enemy.maxLife), double(taken));
    std::fflush(stdout);
}

// One line when an enemy is killed, at the place its death burst shows, for
// telling in the log where a fight ended.
void logKill(EnemyBase& enemy, const Vector3f& centre) {
    if (g_lifeLog < 0) g_lifeLog = std::getenv("BRIMWATER_LOG_ENEMY_LIFE") ? 1 : 0;
    if (g_lifeLog != 1) return;
    const char* name = EnemyInfoFunc::getEnemyNameById(enemy.getEnemyTypeID(), kEnemyInfoAny);
    std::printf("[Enemy] %s: killed at (%.0f %.0f %.0f)\n", name ? name : "?", double(centre.x), double(centre.y),
                double(centre.z));
    std::fflush(stdout);
}

float random01() { return float(pc_rand()) / 32768.0f; }

const EnemyParmsBase::Parms* general(EnemyBase& enemy) {
    return enemy.enemyParms() ? &enemy.enemyParms()->general : nullptr;
}

// The player's enemy-health setting decides what a hit is worth.
float scaleEnemyDamage(float damage) { return settings_scale_enemy_damage(damage); }

float numberPelletSpread(int size) {
    switch (size) {
    case 1: return 150.0f;
    case 5: return 200.0f;
    case 10:
    case 20: return 250.0f;
    default: return 0.0f;
    }
}

EnemyKillArg* asEnemyKill(CreatureKillArg* arg) { return dynamic_cast<EnemyKillArg*>(arg); }

bool killHas(CreatureKillArg* arg, int flag) {
    EnemyKillArg* enemyArg = asEnemyKill(arg);
    return enemyArg && (enemyArg->flags & flag) != 0;
}

// The pellet hears the enemy: dropped (8) or let go (2.5). Without the
// pellet managers (the enemies' own tests) the record keeps the value, which
// the message itself does not carry.
void notice(Creature* pellet, float value) {
    if (!pelletMgr) g_drops.notices.push_back({pellet, value});
    InteractMattuan message(nullptr);
    pellet->stimulate(message);
}

// A pellet of the drop, placed and thrown; none without the pellet manager
// or when its birth is refused (pool full, a unique kind collected).
Pellet* birthDrop(PelletInitArg& arg, const Vector3f& at, const Vector3f& velocity) {
    Pellet* pellet = pelletMgr ? pelletMgr->birth(&arg) : nullptr;
    if (!pellet) return nullptr;
    pellet->setPosition(at, false);
    pellet->setVelocity(velocity);
    return pellet;
}

// The carried treasure as a pellet the birth buffer prepared; the test's
// pellet while no pellet manager exists.
Creature* birthTreasure(uint16_t treasureCode, const Vector3f& at, const Vector3f& velocity) {
    if (!pelletMgr) return g_drops.treasurePellet;
    const PelletCode code(treasureCode);
    if (code.isCollected()) return nullptr;
    PelletInitArg arg;
    if (!pelletMgr->makeInitArgByCode(arg, code)) return nullptr;
    arg.reuse = 1;
    return birthDrop(arg, at, velocity);
}

void landingEffect(EnemyBase& enemy) {
    const float s = enemy.getDownSmokeScale();
    if (enemy.waterBox)
        enemy.createDropEffect(enemy.position, s);
    else
        enemy.createDownSmokeEffect(enemy.position, s);
}

void dropHoney(EnemyBase& enemy) {
    const EnemyInfo* info = EnemyInfoFunc::getEnemyInfo(enemy.getEnemyTypeID(), kEnemyInfoAny);
    if (!info || !(ItemHoney::mgr || g_drops.honeyMgr) || info->sizeClass < 0 || info->sizeClass > 8) return;
    const HoneyDrops& table = kHoneyDrops[info->sizeClass];
    const float k = float(table.count) / 10.0f + 1.0f;
    for (int i = 0; i < table.count; ++i) {
        const float r = random01();
        const float p = table.kindZeroChance;
        const int kind = r < p ? 0 : (r < p + (1.0f - p) / 2.0f ? 1 : 2);
        const float theta = random01() * kTwoPi;
        const Vector3f velocity(50.0f * k * tableSin(theta), 250.0f * k, 50.0f * k * tableCos(theta));
        ItemHoney::InitArg arg(uint8_t(kind), false);
        if (ItemHoney::mgr)
            ItemHoney::throwDrop(&arg, enemy.boundingSphere.center, velocity);
        else
            g_drops.drops.push_back({EnemyDropRecord::kHoney, kind, 0, false, enemy.boundingSphere.center, velocity});
    }
}

float meanAxisLength(const Matrix34f& m) {
    const Vector3f ax(m.m[0][0], m.m[1][0], m.m[2][0]);
    const Vector3f ay(m.m[0][1], m.m[1][1], m.m[2][1]);
    const Vector3f az(m.m[0][2], m.m[1][2], m.m[2][2]);
    return (ax.length() + ay.length() + az.length()) / 3.0f;
}

// The poison shows where the stone pieces would sit: on each joint the
// shell's placements name, large or small as the piece.
void placePoison(EnemyBase& enemy) {
    EnemyStone::Obj* shell = enemy.stoneShell;
    if (!shell || !shell->info || !enemy.model) return;
    for (int i = 0; i < shell->info->count; ++i) {
        const EnemyStoneEntry& entry = shell->info->entries[i];
        SysShape::Joint* joint = entry.jointName ? enemy.model->getJoint(entry.jointName) : nullptr;
        if (!joint) continue;
        const Matrix34f& world = *reinterpret_cast<Matrix34f*>(joint->getWorldMatrix());
        efx::ArgScale at(world.getTranslation(), enemy.scaleFactor * meanAxisLength(entry.matrix));
        if (entry.value == 0)
            efx::TEnemyPoisonL().create(&at);
        else
            efx::TEnemyPoisonS().create(&at);
    }
}

bool caveFlagged(int type) {
    for (int listed : kCaveFlaggedTypes)
        if (listed == type) return kCaveGeneratorFlag;
    return false;
}

} // namespace

EnemyDropRecord& enemyDropRecord() { return g_drops; }
void resetEnemyLifeLogForTest() { g_lifeLog = -1; }

void resetEnemyDropRecordForTest() { g_drops = EnemyDropRecord(); }

// --- gathering ------------------------------------------------------------------------

void EnemyBase::addDamage(float damage, float hits) {
    if (statusFlags & Invincible) return;
    frameDamage += damage;
    if (statusFlags & CountShakeHits) shakeHitCount += hits;
    statusFlags |= Damaged;
}

bool EnemyBase::damageCallBack(Creature*, float damage, CollPart*) {
    addDamage(damage, 1.0f);
    return true;
}

bool EnemyBase::bombCallBack(Creature*, const Vector3f&, float damage) {
    addDamage(damage, 1.0f);
    return true;
}

// Even an invincible body is flattened by a hip drop.
bool EnemyBase::hipdropCallBack(Creature*, float, CollPart*) {
    addDamage(general(*this) ? general(*this)->hipDropDamage.value : 10.0f, 1.0f);
    statusFlags |= HardHit;
    if (floorTriangle) landingEffect(*this);
    return false;
}

bool EnemyBase::earthquakeCallBack(Creature*, float power) {
    const uint32_t blocks = Petrified | Constrained | StoneDeferred | NoInterrupt;
    if (life > 0.0f && floorTriangle && !(statusFlags & Underground) && isAlive() && !(statusFlags & blocks))
        stateMachine->transit(this, EnemyBaseFSM::Earthquake, &power);
    return false;
}

bool EnemyBase::dopeCallBack(Creature*, int sprayKind) {
    if (isAlive() && life > 0.0f && acceptsSpray(sprayKind) && sprayKind == kSprayStone)
        EnemyBaseFSM::tryPetrify(*this);
    return false;
}

bool EnemyBase::eatWhiteZibbiCallBack(Creature*, float damage) {
    if (!(statusFlags & Invincible)) {
        frameDamage += damage;
        statusFlags |= Damaged;
    }
    if (statusFlags & Poisoned) return true;
    statusFlags |= Poisoned;
    damageAnimTimer = frameTime();
    placePoison(*this);
    if (soundObj) soundObj->startSound(kSoundPoison);
    return true;
}

bool EnemyBase::applyDamage() {
    if (!(statusFlags & Damaged)) return false;
    if (!(statusFlags & Invincible)) {
        const float taken = scaleEnemyDamage(frameDamage);
        life -= taken;
        if (life < 0.0f) life = 0.0f;
        logLife(*this, taken);
    }
    frameDamage = 0.0f;
    statusFlags &= ~uint32_t(Damaged);
    return true;
}

void EnemyBase::checkLifeLimit() {
    if (!(lifetime > 0.0f)) return;
    livingTime += frameTime();
    if (!(livingTime > lifetime)) return;
    addDamage(maxLife, 1.0f);
    statusFlags &= ~uint32_t(DamageWobble | ViewCulling);
}

// --- the wobble -------------------------------------------------------------------------

void EnemyBase::updateDamageAnimation() {
    stepDamageWobble();
    statusFlags &= ~uint32_t(CollisionEventSet);
    if (!isSeenInMainView() || !isAlive()) return;
    if (WalkSmokeEffect::Mgr* feet = getWalkSmokeEffectMgr()) feet->update(this);
}

void EnemyBase::stepDamageWobble() {
    const float dt = frameTime();
    if (damageAnimTimer == 0.0f) {
        if ((statusFlags & DamageWobble) && (statusFlags & Damaged)) damageAnimTimer += dt;
        return;
    }
    damageAnimTimer += (statusFlags & Poisoned) ? dt / 2.0f : dt;
    const float period = general(*this) ? general(*this)->squashTime.value : 0.35f;
    const float m = (statusFlags & HardHit) ? kHardHitSwing : 1.0f;
    const float f = scaleFactor;
    if (damageAnimTimer > period) {
        statusFlags &= ~uint32_t(HardHit | Poisoned);
        damageAnimTimer = 0.0f;
        if (statusFlags & Petrified) damageRotation = Vector3f(0.0f, 0.0f, 0.0f);
        scale = Vector3f(f, f, f);
        return;
    }
    if (statusFlags & Petrified) {
        const float c = 1.0f - damageAnimTimer / period;
        damageRotation = Vector3f(kStoneSwingX * m * tableSin(kTwoPi * c) * c, 0.0f,
                                  kStoneSwingZ * m * tableSin(2.0f * kTwoPi * c) * c);
        scale = Vector3f(f, f, f);
        return;
    }
    const float t = damageAnimTimer / period;
    float w = tableSin(kTwoPi * t) * (1.0f - t);
    if (statusFlags & Poisoned) w *= 2.0f;
    const float xz = general(*this) ? general(*this)->squashHorizontal.value : 0.2f;
    const float y = general(*this) ? general(*this)->squashVertical.value : 0.25f;
    // A hard hit spreads the body wide and flat instead of tall.
    const float sign = (statusFlags & HardHit) ? 1.0f : -1.0f;
    const float across = f + sign * m * xz * w;
    scale = Vector3f(across, f - sign * y * w, across);
}

// --- death ------------------------------------------------------------------------------

void EnemyBase::createEnemyBombEffect() {
    Vector3f centre;
    getCollisionCentre(centre);
    efx::ArgEnemyType arg(centre, getEnemyTypeID(), scaleFactor);
    efx::TEnemyBomb().create(&arg);
}

void EnemyBase::becomeCarcass() {
    statusFlags &= ~uint32_t(DamageWobble);
    setAlive(false);
    if (statusFlags & Petrified)
        throwupItem();
    else
        throwupItemInDeathProcedure();
    restartMotion();
    if (statusFlags & DeathPop) {
        createEnemyBombEffect();
        if (soundObj) soundObj->startDeadSe(position);
    }
    if (soundObj && soundObj->isBoss()) soundObj->deathHook();
}

void EnemyBase::releaseHeldPellet() {
    if (!heldPellet) return;
    notice(heldPellet, kNoticeReleased);
    heldPellet = nullptr;
    if (soundObj) soundObj->stopHook();
}

void EnemyBase::onKill(CreatureKillArg* arg) {
    // A boss's battle music ends with it.
    if (soundObj) soundObj->battleCountOver();
    if (isStickTo()) endStick();
    Vector3f centre;
    getCollisionCentre(centre);
    logKill(*this, centre);
    if ((statusFlags & DeathPop) && !killHas(arg, EnemyKillArg::NoDeathEffect)) {
        efx::ArgEnemyType burst(centre, getEnemyTypeID(), scaleFactor);
        efx::TEnemyDead().create(&burst);
        if (soundObj) soundObj->startDeadVoice();
    }
    if (killHas(arg, EnemyKillArg::Vanish)) {
        if ((statusFlags & Petrified) && stoneShell) stoneShell->breakNow();
        // A carried carcass is still in its pellet's hands: the pellet lets
        // go of it before the pool takes it back, or it would carry a body
        // that is born again elsewhere.
        if (isCarcass()) {
            g_drops.detachedViews.push_back(getCarrier());
            clearCarrier();
        }
        releaseHeldPellet();
        leaveManagers();
        return;
    }
    if (statusFlags & Petrified) {
        if (stoneShell) stoneShell->breakNow();
        becomeCarcass();
        statusFlags &= ~uint32_t(Petrified | HoldStill);
        dropHoney(*this);
    } else if (lifetime == 0.0f && (statusFlags & LeaveCarcass) && !killHas(arg, EnemyKillArg::NoCarcass)) {
        if (!isCarcass()) {
            PelletViewArg request;
            setCarcassArg(request);
            becomePellet(request);
            if (isCarcass()) {
                setBattleStateCalm();
                doBecomeCarcass();
            } else {
                releaseHeldPellet();
                leaveManagers();
            }
        }
        releaseHeldPellet();
        updateTekiStat(true);
        return;
    }
    releaseHeldPellet();
    leaveManagers();
    updateTekiStat(true);
}

void EnemyBase::onPelletViewKilled() {
    clearCarrier();
    releaseHeldPellet();
    leaveManagers();
}

// --- drops and statistics ---------------------------------------------------------------

void EnemyBase::throwupItem() {
    Vector3f at;
    getThrowupItemPosition(at);
    if (treasureCode != 0) {
        Vector3f throwVelocity;
        getThrowupItemVelocity(throwVelocity);
        if (!pelletMgr)
            g_drops.drops.push_back(
                {EnemyDropRecord::kTreasure, treasureCode, 0, caveFlagged(getEnemyTypeID()), at, throwVelocity});
        if (Creature* pellet = birthTreasure(treasureCode, at, throwVelocity)) {
            heldPellet = pellet;
            notice(pellet, kNoticeDropped);
            Radar::Mgr::detach(this);
            if (soundObj) soundObj->startSound(kSoundTreasureDrop);
        }
    }
    if (!(random01() < pelletInfo.dropChance)) return;
    const float span = float(pelletInfo.maxPellets) - float(pelletInfo.minPellets);
    const int count = int(std::round(random01() * span)) + pelletInfo.minPellets;
    const float spread = numberPelletSpread(pelletInfo.size);
    for (int i = 0; i < count; ++i) {
        const int colour = pelletInfo.color == 3 ? int(random01() * 3.0f) : pelletInfo.color;
        const float r1 = random01();
        const float r2 = random01();
        const Vector3f dropVelocity((r1 - 0.5f) * spread, spread, (r2 - 0.5f) * spread);
        if (!pelletMgr) {
            g_drops.drops.push_back({EnemyDropRecord::kNumberPellet, pelletInfo.size, colour, false, at, dropVelocity});
            continue;
        }
        PelletNumberInitArg arg(pelletInfo.size, colour);
        birthDrop(arg, at, dropVelocity);
    }
}

void EnemyBase::updateTekiStat(bool countKill) {
    if (!countsInStats) return;
    if (gameSystem && (gameSystem->mFlags & kNoStatsFlag)) return;
    const EnemyInfo* info = EnemyInfoFunc::getEnemyInfo(getEnemyTypeID(), kEnemyInfoAny);
    if (info && (info->flags & kEnemyInfoNoStats)) return;
    TekiStat::Info* entry = playData().mTekiStatMgr.getTekiInfo(getEnemyTypeID());
    // A kill counts, and makes the type seen, in story play alone.
    if (countKill)
        entry->countDefeated();
    else
        entry->flags |= TekiStat::Info::kMet;
}

} // namespace Game
