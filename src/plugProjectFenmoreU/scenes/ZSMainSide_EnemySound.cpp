// The enemies' sound objects: their start rules, their places in the battle
// and presence lists, and the bosses' appearance, music requests and the
// counts of their battle's end.
#include "ZSM/EnemySound.h"

#include <cmath>

#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/BossSeq.h"
#include "ZSM/Scenes.h"
#include "ZSM/SeSound.h"
#include "ZSM/SoundSingletons.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/hooks/game.h"

namespace ZSM {

namespace {

// Decides which sounds an enemy may start and keeps its battle and presence links in step with its
// state, once per exec and at once when it is shown, hidden or changes battle state. Bosses add a
// life cycle on top: an appearance starts the battle music, a death restarts battleCount and
// requests the victory part, and stepBattleCount later ends the battle in the scene. Middle bosses
// also register with the boss fader, which gives them a vote on the attack track and lets a dying
// boss see whether others still fight. The code tolerates a run without a scene manager, where
// music requests are dropped.
constexpr const char* kZSMainSide_EnemySoundHeader = "include/ZSSystem/ZSMainSide_ObjSound";

constexpr uint32_t kEnemyQuietIds[] = {22705, 22706, 22707, 20656};
constexpr uint32_t kEnemyQuietGroupMask = 0xF000;
constexpr uint32_t kEnemyQuietGroup = 0x2000;

// The range includes both ends, and frames is the time given to setPitch for reaching the pitch.
// The rows do not overlap, so their order has no effect.
struct DeredePitch {
    uint32_t first;
    uint32_t last;
    float pitch;
    uint32_t frames;
};
constexpr DeredePitch kDeredePitches[] = {
    {22550, 22550, 0.8f, 20}, {22545, 22549, 0.8f, 0},  {22551, 22551, 0.8f, 0},
    {22553, 22553, 0.8f, 0},  {22552, 22552, 0.65f, 0},
};

// Every sound a boss starts is heard over its arena, where an ordinary
// creature's fades within 700 units.
const ZSGame::SoundTable::CategoryPrm kBossDistance{1.0f, 1300.0f, 0.3f, 4000.0f, 0.0f, 0, 0};

[[noreturn]] void enemySoundStop(const char* file, int line) { QUTException::panic(file, line, "Z2Assert"); }

// The scene below the root: null in a silent run (no scene manager); with
// a manager, the root and the scene must exist.
SceneBase* enemySoundCurrentScene() {
    ZSSystem::SceneMgr* mgr = ZSSystem::sceneMgr;
    if (!mgr) return nullptr;
    if (!mgr->root) enemySoundStop("include/ZSSystem/ZSScene", 199);
    if (!mgr->root->child)
        QUTException::panic("include/ZSSystem/ZSScene", 209, "get sound scene at\ninvalid timming\n");
    return mgr->root->child->asGameSoundScene();
}

// The same, null also where the tree has no scene below its root yet.
SceneBase* enemySoundSceneIfAny() {
    ZSSystem::SceneMgr* mgr = ZSSystem::sceneMgr;
    if (!mgr || !mgr->root || !mgr->root->child) return nullptr;
    return mgr->root->child->asGameSoundScene();
}

// Callers cast the scene to Scene_Game on the strength of this test, so it also has to reject
// null.
bool enemySoundIsGameScene(SceneBase* scene) { return scene && scene->isGameScene(); }

} // namespace

bool enemySoundAllowed(bool quiet, uint32_t id) {
    if (!quiet) return true;
    for (uint32_t allowed : kEnemyQuietIds)
        if (id == allowed) return true;
    // Besides the four listed ids, a whole group passes while the enemy is quiet: 0x2010 masked
    // with 0xF000 gives 0x2000 and is allowed, whereas 22705 is 0x58B1, gives 0x5000 and passes
    // only because it is listed.
    return (id & kEnemyQuietGroupMask) == kEnemyQuietGroup;
}

void applySpecialDeredePitch(uint32_t id, QAISound* sound) {
    if (!sound) return;
    // Id 22547 falls in the second row and gets pitch 0.8 at once, 22550 reaches it over 20
    // frames, and an id outside the rows keeps its pitch.
    for (const DeredePitch& row : kDeredePitches) {
        if (id < row.first || id > row.last) continue;
        sound->setPitch(row.pitch, row.frames, 0);
        return;
    }
}

// ------------------------------------------------------------ every enemy

EnemyBase::EnemyBase(Game::Creature* owner_, const Vector3f* position, uint8_t slots, int castType_)
    : CreatureAnime(owner_, position, slots), links(owner_, castType_) {}

// The lists must not keep links to a destroyed enemy. leaveAll is used because leaveBattle checks
// the presence again and could put the enemy back in that list.
EnemyBase::~EnemyBase() { links.leaveAll(); }

void EnemyBase::exec() {
    CreatureAnime::exec();
    // Leaving the battle rechecks the presence with the eligibility stored last time, so
    // updateKehai follows to apply the current state.
    updateBattle();
    updateKehai();
}

QAISound* EnemyBase::startCreatureSound(const SoundStartArg& arg) {
    // A refused sound yields null, which callers must expect.
    if (!enemySoundAllowed(state.quiet, arg.id)) return nullptr;
    return CreatureAnime::startCreatureSound(arg);
}

QAISound* EnemyBase::startAnimSound(uint32_t id, QAISound** slot, const pc_vec3* position, uint8_t listener) {
    if (!enemySoundAllowed(state.quiet, id)) return nullptr;
    return CreatureAnime::startAnimSound(id, slot, position, listener);
}

bool EnemyBase::isNear(const pc_vec3& at, const pc_vec3& other, float outer, float) {
    // A box test, not a sphere: with outer 300, offsets of 299 on all three axes count as near
    // although the straight distance is about 518. The last radius is ignored here.
    return std::fabs(at.x - other.x) < outer && std::fabs(at.y - other.y) < outer && std::fabs(at.z - other.z) < outer;
}

void EnemyBase::onBecomeVisible() {
    if (keysResync) keysResync(keysResyncContext);
    updateKehai();
}

void EnemyBase::onBecomeHidden() {
    // The order matters: leaveBattle may rejoin the presence list when a captain is near, so the
    // presence link is taken out last.
    leaveBattle();
    leaveRoleList(links.kehai);
}

void EnemyBase::leaveBattle() { links.leaveBattle(); }

void EnemyBase::updateKehai() { links.updateKehai(state.alive && !state.unattackable); }

void EnemyBase::updateBattle() { links.updateBattle(state.alive, state.battleState); }

void EnemyBase::onBattleState(uint8_t battleState) {
    state.battleState = battleState;
    if (battleState == EnemyOwnerState::kFighting)
        updateBattle();
    else
        leaveBattle();
}

// ------------------------------------------------------------- the bosses

EnemyBoss::EnemyBoss(Game::Creature* owner_, const Vector3f* position, int castType_)
    : EnemyBase(owner_, position, 4, castType_) {}

EnemyBoss::~EnemyBoss() {
    // The scene's list links to this object directly, so the link has to go before the memory
    // does.
    if (QSUList<EnemyBoss>* list = sceneLink.getSupervisor()) list->remove(&sceneLink);
}

void EnemyBoss::onPlayingSe(uint32_t, QAISound* sound) {
    // Every effect of the game is the game's own kind once its factory is
    // installed; another kind keeps its category's curve.
    if (auto* se = dynamic_cast<SeSound*>(sound)) se->setDistanceParm(kBossDistance);
}

void EnemyBoss::updateNearestNavi() {
    const pc_vec3 at = zs_game_creature_position(owner);
    // Stays at kNoCaptain when no captain is present; otherwise it ends as the smallest straight
    // distance.
    nearestNaviDist = kNoCaptain;
    for (int i = 0; i < zs_game_captain_count(); ++i) {
        const ZSCaptainPlace captain = zs_game_captain(i);
        if (!captain.present) continue;
        const float dx = captain.x - at.x, dy = captain.y - at.y, dz = captain.z - at.z;
        nearestNaviDist = std::min(nearestNaviDist, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
}

// Without a scene or boss music the request is dropped. The music is told which boss asked before
// the part is requested.
void EnemyBoss::requestBossBgm(int16_t part) {
    SceneBase* scene = enemySoundCurrentScene();
    ZSSystem::SeqBase* music = scene ? ZSGame::getBossSeq(*scene) : nullptr;
    if (!music) return;
    auto* boss = static_cast<MiddleBossSeq*>(music);
    boss->boss = this;
    boss->requestOnFlaggedBeat(part);
}

// Counts up from the 0 set at the battle's end, and the step after kEndFrames returns it to idle.
uint16_t EnemyBoss::stepEndCount() {
    if (endCount == kEndIdle) return endCount;
    ++endCount;
    if (endCount > kEndFrames) endCount = kEndIdle;
    return endCount;
}

void EnemyBoss::stepBattleCount() {
    if (battleCount == kBattleIdle) {
        onBattleCountOver();
        return;
    }
    ++battleCount;
    // The count carries a flag and a number: kBattleEnding marks a battle that is ending, while
    // the low 28 bits count frames. An unmarked count keeps rising without ending anything.
    const bool marked = (battleCount & kBattleEnding) != 0;
    const int32_t frames = battleCount & 0x0FFFFFFF;
    if (marked && frames > kBattleEndFrames) onBattleCountOver();
}

// The first call after the death only marks the count; the scene's step
// ends the battle once the marked count has run out.
void EnemyBoss::onBattleCountOver() {
    // Compared as unsigned, so a negative count is large and goes on to the ending. A marked count
    // arriving from stepBattleCount has more than kBattleEndFrames frames and passes too.
    if (uint32_t(battleCount) <= uint32_t(kBattleEndFrames)) {
        battleCount |= kBattleEnding;
        return;
    }
    if (!ZSSystem::sceneMgr) return;
    SceneBase* scene = enemySoundCurrentScene();
    // Remembered because both branches below clear battleActive, and endCount may start only if a
    // battle really ended.
    const bool wasActive = battleActive;
    if (enemySoundIsGameScene(scene)) {
        auto* game = static_cast<Scene_Game*>(scene);
        game->bossList.remove(&sceneLink);
        if (battleActive) {
            // The boss's own state is reset before bossBattleEnd, so the scene is handed a boss
            // already out of battle.
            battleActive = false;
            battleCount = kBattleIdle;
            appeared = false;
            game->bossBattleEnd(this);
        }
    } else if (battleActive) {
        battleActive = false;
        battleCount = kBattleIdle;
        appeared = false;
    }
    if (wasActive) endCount = 0;
}

EnemyMidBoss::EnemyMidBoss(Game::Creature* owner_, const Vector3f* position, int castType_)
    : EnemyBoss(owner_, position, castType_) {
    if (BossBgmFader::Mgr* fader = BossBgmFader::mgr) {
        // Read before the append, so the first boss gets index 0 and the second 1, within the
        // member count the vote is later given.
        voteIndex = fader->bossCount();
        fader->appendBoss(&faderLink);
    }
}

EnemyMidBoss::~EnemyMidBoss() {
    if (QSUList<EnemyBoss>* list = faderLink.getSupervisor()) list->remove(&faderLink);
}

void EnemyMidBoss::exec() {
    // Has to come first, as appearWhenNear compares this frame's distance.
    updateNearestNavi();
    EnemyBase::exec();
    appearWhenNear();
}

// The species arm the appearance at birth: the first captain within reach
// shows the boss, where the scene allows it.
void EnemyMidBoss::appearWhenNear() {
    if (!autoAppear || appeared) return;
    SceneBase* scene = enemySoundSceneIfAny();
    if (!enemySoundIsGameScene(scene) || !scene->isSePlayable(this, 0)) return;
    // Strictly nearer is required; a captain exactly at appearDistance does not trigger it.
    if (!(appearDistance > nearestNaviDist)) return;
    appeared = true;
    if (!firstAppearDone) {
        firstAppearDone = true;
        onFirstAppear();
    }
    onAppear();
    // Cleared only after the boss was shown, so a refusal by the scene or the distance is tried
    // again on the next exec.
    autoAppear = false;
}

void EnemyMidBoss::setFaderVote(bool on) {
    BossBgmFader::Mgr* fader = BossBgmFader::mgr;
    // The vote exists only once the boss music's attack director has been created; before that,
    // votes are dropped.
    if (!fader || !fader->proc.vote) return;
    if (on)
        fader->proc.vote->voteOn(voteIndex);
    else
        fader->proc.vote->voteOff(voteIndex);
}

void EnemyMidBoss::onFirstAppear() {
    SceneBase* scene = enemySoundSceneIfAny();
    if (enemySoundIsGameScene(scene)) static_cast<Scene_Game*>(scene)->bossBattleStart(this, kStartPart);
}

// The victory part waits for the last middle boss of the area.
void EnemyMidBoss::onBossDead() {
    battleCount = 0;
    if (!ZSSystem::sceneMgr) return;
    SceneBase* scene = enemySoundCurrentScene();
    if (enemySoundIsGameScene(scene)) static_cast<Scene_Game*>(scene)->addEndingBoss(this);
    BossBgmFader::Mgr* fader = BossBgmFader::mgr;
    if (!fader) enemySoundStop(kZSMainSide_EnemySoundHeader, 1203);
    // With two bosses in battle, the first death finds the other active with an idle count and
    // returns; the second finds none and requests the victory part.
    for (QSULink<EnemyBoss>* link = fader->proc.getFirst(); link; link = link->getNext()) {
        const EnemyBoss& boss = *link->getObject();
        if (boss.battleActive && boss.battleCount == kBattleIdle) return;
    }
    requestBossBgm(kVictoryPart);
}

EnemyBigBoss* EnemyBigBoss::instance = nullptr;

EnemyBigBoss::EnemyBigBoss(Game::Creature* owner_, const Vector3f* position)
    : EnemyMidBoss(owner_, position, kCastBigBoss) {
    instance = this;
}

EnemyBigBoss::~EnemyBigBoss() {
    // A newer big boss may have taken the place already, and its pointer must survive this one's
    // destruction.
    if (instance == this) instance = nullptr;
}

// Unlike a middle boss, it neither joins the scene's ending bosses nor waits for others.
void EnemyBigBoss::onBossDead() {
    battleCount = 0;
    if (!ZSSystem::sceneMgr) return;
    requestBossBgm(kVictoryPart);
}

void EnemyBigBoss::onFirstAppear() {
    SceneBase* scene = enemySoundSceneIfAny();
    if (enemySoundIsGameScene(scene)) static_cast<Scene_Game*>(scene)->bossBattleStart(this, int16_t(bgmStartPart));
}

void setEnemyAppear(Creature* object, bool appear) {
    // The cast is unchecked, so the object must be an EnemyBoss.
    auto* boss = static_cast<EnemyBoss*>(object);
    // Set even if the scene then refuses, in which case no hook runs. firstAppearDone is shared
    // with appearWhenNear, so the first-appearance hook runs once whichever path comes first.
    boss->appeared = appear;
    SceneBase* scene = enemySoundSceneIfAny();
    if (!scene || !scene->isSePlayable(object, 0)) return;
    if (!appear) {
        boss->onDisappear();
        return;
    }
    if (!boss->firstAppearDone) {
        boss->firstAppearDone = true;
        boss->onFirstAppear();
    }
    boss->onAppear();
}

// ------------------------------------------------------------ the creator

EnemyBase* newEnemySound(EnemySoundKind kind, Game::Creature* owner, const Vector3f* position) {
    switch (kind) {
    case EnemySoundKind::Hekoi: return new EnemyHekoi(owner, position);
    case EnemySoundKind::Plain: return new EnemyBase(owner, position, 3);
    case EnemySoundKind::Big: return new EnemyBig(owner, position);
    case EnemySoundKind::NotAggressive: return new EnemyNotAggressive(owner, position);
    case EnemySoundKind::MidBoss: return new EnemyMidBoss(owner, position);
    case EnemySoundKind::BigBoss: return new EnemyBigBoss(owner, position);
    case EnemySoundKind::SpecialDerede: return new Enemy_SpecialDerede(owner, position);
    }
    // Reached only by a value outside the listed kinds.
    return nullptr;
}

} // namespace ZSM
