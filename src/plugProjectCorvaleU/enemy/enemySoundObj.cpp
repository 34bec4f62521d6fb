/*
 * Gives an enemy its sounds and its links to the music directors, by one of two routes chosen in
 * attach. If the sound layer's manager exists, an object of that layer does the work, and it is
 * handed the owner's current state before it acts. Otherwise the library's own audio object plays
 * the sounds, directorLinks keeps the music informed, and the filtering is done here. Later calls
 * choose the route by testing object, so attach has to come before the per-frame work. The last
 * battle state, the animation keys and the counters are kept on both routes.
 */
#include "Game/Enemies/EnemySoundObj.h"

#include "Game/Creature.h"
#include "Game/Enemies/EnemyBase.h"
#include "enemyBaseInfo.h"
#include "ZSGame/SeMgr.h"
#include "ZSM/SeHelpers.h"
#include "ZSM/EnemySound.h"
#include "pc_port/bramlow_stubs/os/os_report.h"

namespace Game {

namespace {

// The two Derede types with a sound object of their own.
constexpr int kSpecialDeredeTypes[] = {35, 33};

// The landing sounds by size factor: below 0.3, below 0.7, and above.
struct EnemyLandingSound {
    uint32_t ground, water;
};
// The row is chosen by size in startLandingSound, and the column by ground or water. The water id
// of the last row is also compared there, to let the largest splash skip the delay checker.
constexpr EnemyLandingSound kEnemyLandingSounds[] = {{14344, 14347}, {14345, 14348}, {14346, 14349}};

// The pitch of a landing sound: larger enemies land lower.
float enemyLandingPitch(float x, bool inWater) {
    // Each band has its own sound and so its own pitch range, which means the pitch jumps where
    // bands meet: just under 0.3 it is near 0.8, and at 0.3 it restarts at 1.5. Inside a band it
    // falls evenly, so 0.15 gives 0.9 and 0.5 gives 1.05.
    if (x < 0.3f) return QAInter::linearTransform(x, 0.0f, 0.3f, 1.0f, 0.8f);
    if (x < 0.7f) return QAInter::linearTransform(x, 0.3f, 0.7f, 1.5f, 0.6f);
    return inWater ? QAInter::linearTransform(x, 0.7f, 1.5f, 1.8f, 0.8f)
                   : QAInter::linearTransform(x, 0.7f, 2.0f, 1.5f, 0.8f);
}

// The sound-object kind that the music directors' distance tables know an
// enemy of each kind by.
int enemyCastType(EnemySoundObj::Kind kind) {
    // kSpecialDerede counts as big for the directors, though enemySoundKind gives it an object of
    // its own. kBase takes the default.
    switch (kind) {
    case EnemySoundObj::kHekoi: return ZSM::kCastHekoi;
    case EnemySoundObj::kBig:
    case EnemySoundObj::kSpecialDerede: return ZSM::kCastBig;
    case EnemySoundObj::kNotAggressive: return ZSM::kCastNotAggressive;
    case EnemySoundObj::kBoss: return ZSM::kCastMidBoss;
    case EnemySoundObj::kBigBoss: return ZSM::kCastBigBoss;
    default: return ZSM::kCastEnemy;
    }
}

// The sound layer's object of each kind.
ZSM::EnemySoundKind enemySoundKind(EnemySoundObj::Kind kind) {
    switch (kind) {
    case EnemySoundObj::kHekoi: return ZSM::EnemySoundKind::Hekoi;
    case EnemySoundObj::kBig: return ZSM::EnemySoundKind::Big;
    case EnemySoundObj::kNotAggressive: return ZSM::EnemySoundKind::NotAggressive;
    case EnemySoundObj::kBoss: return ZSM::EnemySoundKind::MidBoss;
    case EnemySoundObj::kBigBoss: return ZSM::EnemySoundKind::BigBoss;
    case EnemySoundObj::kSpecialDerede: return ZSM::EnemySoundKind::SpecialDerede;
    default: return ZSM::EnemySoundKind::Plain;
    }
}

} // namespace

// Defined here because destroying the owned sound objects needs their complete types.
EnemySoundObj::~EnemySoundObj() = default;

int EnemySoundObj::castType() const { return enemyCastType(kind); }

// Sets up one route only: the layer's object, or the director links when there is no manager.
void EnemySoundObj::attach(Creature* owner_) {
    owner = owner_;
    if (ZSM::objMgr) {
        object.reset(ZSM::newEnemySound(enemySoundKind(kind), owner_, position));
        // The callback is a plain function without captures, so this travels beside it as an
        // untyped pointer and is cast back inside.
        object->setKeysResync([](void* self) { static_cast<EnemySoundObj*>(self)->resyncAnimKeys(); }, this);
        return;
    }
    directorLinks = std::make_unique<ZSM::EnemyDirectorLinks>(owner_, enemyCastType(kind));
}

// Reads the owner without a test, so it may be called only after attach.
ZSM::EnemyOwnerState EnemySoundObj::ownerState() const {
    ZSM::EnemyOwnerState state;
    state.alive = owner->isAlive();
    state.quiet = quiet();
    state.battleState = lastBattleState;
    return state;
}

void EnemySoundObj::frameWork() {
    ++frames;
    audio.updatePosition();
    if (object) {
        // The state goes in first, so that the layer works with this frame's values and not those
        // of the last call.
        object->setOwnerState(ownerState());
        object->frameWork();
        return;
    }
    if (!directorLinks) return;
    // A culled enemy drops its director links. Once it is no longer culled, the updates below run
    // again with the remembered battle state.
    if (owner->isSoundCulled()) {
        directorLinks->leaveAll();
        return;
    }
    directorLinks->updateBattle(owner->isAlive(), lastBattleState);
    directorLinks->updateKehai(owner->isAlive());
}

// The values are remembered even when there is no layer object to receive them.
void EnemySoundObj::setAnimSound(int animID, int frame1, int frame2, AnimKeys keys) {
    animSoundID = animID;
    animFrame1 = frame1;
    animFrame2 = frame2;
    animKeys = keys;
    if (object) object->setAnimSound(keys.data, keys.size, QAIAnimeSound::kForward, float(frame1), float(frame2));
}

// Only the enemy base attaches an owner.
void EnemySoundObj::resyncAnimKeys() { static_cast<EnemyBase*>(owner)->syncAnimSound(); }

void EnemySoundObj::resetAnimSound() {
    animSoundID = 0;
    animKeys = {};
    if (object) object->setAnimSound(nullptr, 0, QAIAnimeSound::kForward, 0.0f, 0.0f);
}

void EnemySoundObj::battleLink(uint8_t state) {
    // Stored before ownerState is called, since that copies lastBattleState into what the layer
    // receives.
    lastBattleState = state;
    ++battleLinkCalls;
    if (object) {
        object->setOwnerState(ownerState());
        object->onBattleState(state);
        return;
    }
    if (!directorLinks) return;
    // Without the layer, only the fighting state updates the battle link; any other state leaves
    // it at once, without waiting for frameWork.
    if (state == ZSM::EnemyDirectorLinks::kFightingState)
        directorLinks->updateBattle(owner->isAlive(), state);
    else
        directorLinks->leaveBattle();
}

bool EnemySoundObj::quiet() const {
    // Only the enemy base attaches an owner.
    return owner && (static_cast<const EnemyBase*>(owner)->statusFlags & EnemyBase::Petrified) != 0;
}

// The call is counted even without an owner, so deadVoices counts requests and not voices heard.
void EnemySoundObj::startDeadVoice() {
    ++deadVoices;
    if (!owner) return;
    const int type = static_cast<EnemyBase*>(owner)->getEnemyTypeID();
    if (object) {
        object->setOwnerState(ownerState());
        ZSM::startEnemyDeadVoice(object->getSoundObject(), type);
        return;
    }
    // The library's own object has no quiet rule, so a petrified enemy's voice is filtered here.
    if (ZSM::enemySoundAllowed(quiet(), ZSM::kEnemyDeadVoice)) ZSM::startEnemyDeadVoice(audio, type);
}

// Starts from a position and a radius instead of a sound object, so both routes share this code
// and the quiet filter is not consulted.
void EnemySoundObj::startDeadSe(const Vector3f& at) {
    ++deadSounds;
    if (!owner) return;
    Sys::Sphere bounds;
    owner->getBoundingSphere(bounds);
    ZSM::startEnemyDeadSe(ZSM::soundPositionOf(&at), bounds.radius);
}

void EnemySoundObj::deathHook() {
    ++deathHooks;
    // The cast is unchecked and relies on isBoss having been tested first.
    if (object && isBoss()) static_cast<ZSM::EnemyBoss&>(*object).onBossDead();
}

void EnemySoundObj::battleCountOver() {
    ++battleCountOvers;
    if (object) object->onBattleCountOver();
}

// Through the sound layer's object its rules apply (the quiet filter and
// the Derede's pitch among them); the library's own object needs them here.
QAISound* EnemySoundObj::play(uint32_t id) {
    if (object) {
        object->setOwnerState(ownerState());
        return object->getSoundObject().startSound(id, 0);
    }
    // A filtered sound returns null, so callers must test the result before using it.
    if (!ZSM::enemySoundAllowed(quiet(), id)) return nullptr;
    QAISound* sound = audio.startSound(id, 0);
    if (kind == kSpecialDerede) ZSM::applySpecialDeredePitch(id, sound);
    return sound;
}

// lastSound and soundStarts record the request, even if play then filters it out.
QAISound* EnemySoundObj::startSound(uint32_t id) {
    lastSound = id;
    ++soundStarts;
    return play(id);
}

QAISound* EnemySoundObj::startLandingSound(bool inWater, float sizeFactor) {
    ++(inWater ? waterLandings : groundLandings);
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // sizes. The landing has already been counted by then.
    if (!(sizeFactor > 0.0f)) return nullptr;
    const EnemyLandingSound& row = kEnemyLandingSounds[sizeFactor < 0.3f ? 0 : sizeFactor < 0.7f ? 1 : 2];
    const uint32_t id = inWater ? row.water : row.ground;
    // A size of 0.5 in water picks 14348, which goes through the delay checker; a size of 1.0
    // picks 14349, which plays directly.
    QAISound* sound = inWater && id != kEnemyLandingSounds[2].water ? playHeldBack(id) : play(id);
    if (sound) sound->setPitch(enemyLandingPitch(sizeFactor, inWater), 0, 0);
    return sound;
}

// The smaller splashes go through the enemy helpers' delay checker, which
// keeps a crowd landing in water from starting them frame after frame; a
// silent run has no sound-effect manager.
QAISound* EnemySoundObj::playHeldBack(uint32_t id) {
    if (!ZSGame::seMgr) return nullptr;
    // The checker belongs to the manager and not to this object, so enemies share it and one
    // splash can hold back another's.
    ZSGame::SeDelayChecker& checker = ZSGame::seMgr->delayCheckers[kEnemyHelpersChecker];
    if (object) {
        object->setOwnerState(ownerState());
        return checker.startSound(&object->getSoundObject(), id, 0);
    }
    return ZSM::enemySoundAllowed(quiet(), id) ? checker.startSound(&audio, id, 0) : nullptr;
}

// The caller owns the result and must accept null, which is returned for a size class without a
// case here. The special types are tested first, so their size class is never looked up.
EnemySoundObj* createEnemySoundObj(int typeID, Vector3f* position) {
    for (int special : kSpecialDeredeTypes)
        if (typeID == special) return new EnemySoundObj(EnemySoundObj::kSpecialDerede, position);
    const int sizeClass = enemySizeClass(typeID);
    switch (sizeClass) {
    case 0: return new EnemySoundObj(EnemySoundObj::kHekoi, position);
    case 1: return new EnemySoundObj(EnemySoundObj::kBase, position);
    case 2: return new EnemySoundObj(EnemySoundObj::kBig, position);
    case 4: return new EnemySoundObj(EnemySoundObj::kNotAggressive, position);
    case 7: return new EnemySoundObj(EnemySoundObj::kBoss, position);
    case 8: return new EnemySoundObj(EnemySoundObj::kBigBoss, position);
    case 3:
    case 6: OSPanic(EnemyBase::kSource, 4392, "abolished type\n");
    default: return nullptr;
    }
}

} // namespace Game
