// The boss music fader: which boss the fade follows, the state that its
// distance gives, and the frame that moves the area's, the boss's and the
// extra music's volumes, switches the tension layer and asks the boss music
// for its parts.
#include "ZSM/BossBgmFader.h"

#include "QSystem/QAudio/QAIObject.h"
#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/Director.h"
#include "ZSM/EnemySound.h"
#include "ZSM/Scenes.h"
#include "ZSSystem/DirectedSeq.h"
#include "ZSSystem/Director.h"

namespace {

constexpr const char* kZSMainSide_BossMgrSource = "src/utilityU/ZSMainSide_BossMgr";
constexpr const char* kZSMainSide_BossMgrGameHeader = "include/ZSSystem/ZSGame";
constexpr const char* kZSMainSide_BossMgrSceneHeader = "include/ZSSystem/ZSScene";
constexpr const char* kZSMainSide_BossMgrAssert = "Z2Assert";

// Closer than this a shown boss counts; an end-counting one within this.
constexpr float kNoBossDist = 1.0e9f;
constexpr float kFarthestTaken = 9.0e6f;
constexpr float kNoEndDist = 1.0e8f;
constexpr uint32_t kFaderVolumeSlot = 0;
// Volume 0's extra music: the third sequence of a scene of this kind.
constexpr int kExtraMusicSceneKind = 6;
constexpr uint32_t kExtraMusicIndex = 2;
// The boss music's tension layer.
constexpr int kTensionDirector = 1;
constexpr int16_t kWaitingPart = 0;
constexpr int16_t kBattlePart = 1;

void bossMgrNeed(bool ok, const char* file, int line) {
    if (!ok) QUTException::panic(file, line, "%s", kZSMainSide_BossMgrAssert);
}

// The three musics of the fade, each of which may be missing.
struct FadedMusic {
    QAISound* main = nullptr;
    QAISound* boss = nullptr;
    QAISound* extra = nullptr;
    ZSSystem::JumpBgmSeq* bossSeq = nullptr;
};

ZSSystem::Scene& faderCurrentScene() {
    ZSSystem::SceneMgr* scenes = ZSSystem::sceneMgr;
    bossMgrNeed(scenes != nullptr, kZSMainSide_BossMgrGameHeader, 467);
    bossMgrNeed(scenes->root != nullptr, kZSMainSide_BossMgrSceneHeader, 199);
    ZSSystem::Scene* current = scenes->root->child;
    bossMgrNeed(current != nullptr, kZSMainSide_BossMgrSceneHeader, 209);
    return *current;
}

FadedMusic faderFindMusic() {
    FadedMusic music;
    ZSSystem::Scene& current = faderCurrentScene();
    // The area's music is the scene's first. A directed one (the caves'
    // automatic music among them) is checked as such; a plain one is faded
    // all the same.
    if (ZSSystem::SeqBase* first = current.seqMgr.getFirstSeq()) {
        const int type = first->getSeqType();
        const bool directed = type == ZSSystem::SeqBase::kDirected || type == ZSSystem::SeqBase::kAuto ||
                              type == ZSSystem::SeqBase::kJump;
        music.main = directed ? ZSGame::getCurrentDirectedBgm()->sound() : first->sound();
    }
    if (ZSSystem::SeqBase* boss = ZSGame::getBossSeq(current)) {
        music.bossSeq = static_cast<ZSSystem::JumpBgmSeq*>(boss);
        music.boss = boss->sound();
    }
    ZSM::SceneBase* scene = current.asGameSoundScene();
    if (scene && scene->isGameScene() && scene->getInfo().kind == kExtraMusicSceneKind)
        if (ZSSystem::SeqBase* extra = current.seqMgr.getSeq(kExtraMusicIndex)) music.extra = extra->sound();
    return music;
}

void faderMoveVolume(QAISound* sound, float value) {
    if (sound) sound->setVolume(value, ZSM::BossBgmFader::Mgr::kFadeFrames, uint8_t(kFaderVolumeSlot));
}

bool faderIsClose(int32_t state) { return state == ZSM::BossBgmFader::kNear || state == ZSM::BossBgmFader::kBattle; }
bool faderIsFar(int32_t state) { return state == ZSM::BossBgmFader::kIdle || state == ZSM::BossBgmFader::kApproach; }

} // namespace

namespace ZSM::BossBgmFader {

Mgr* mgr = nullptr;

// ------------------------------------------------------------- the fade

void TypedProc::needWidth(float width) { bossMgrNeed(width > 0.0f, kZSMainSide_BossMgrSource, 47); }

TypedProc::TypedProc(float outer, float width)
    : outerDist(outer), midDist(outer - width), fadeWidth(width), innerDist((outer - width) * 0.5f) {
    needWidth(width);
}

TypedProc::TypedProc(float outer, float mid, float width, float inner)
    : outerDist(outer), midDist(mid), fadeWidth(width), innerDist(inner) {
    needWidth(width);
}

void TypedProc::update() {
    target = nullptr;
    if (!getFirst()) {
        state = kIdle;
        return;
    }
    // The nearest shown boss; the first of equals stays.
    float best = kNoBossDist;
    for (QSULink<EnemyBoss>* link = getFirst(); link; link = link->getNext()) {
        EnemyBoss& boss = *link->getObject();
        if (boss.appeared && boss.nearestNaviDist < best) {
            target = &boss;
            best = boss.nearestNaviDist;
        }
    }
    float d = best <= kFarthestTaken ? best : distance;
    // Every end count moves on here alone; the nearest counting boss, the
    // later of equals.
    float endBest = kNoEndDist;
    EnemyBoss* endBoss = nullptr;
    for (QSULink<EnemyBoss>* link = getFirst(); link; link = link->getNext()) {
        EnemyBoss& boss = *link->getObject();
        boss.stepEndCount();
        if (boss.isEndCounting() && boss.nearestNaviDist <= endBest) {
            endBoss = &boss;
            endBest = boss.nearestNaviDist;
        }
    }
    if (target && d < outerDist) {
        state = d < innerDist ? kBattle : d < midDist ? kNear : kApproach;
    } else {
        state = kIdle;
        target = nullptr;
        if (endBoss && endBest < outerDist) {
            state = kAfter;
            d = endBest;
            target = endBoss;
        }
    }
    distance = d;
}

float TypedProc::blend() const {
    const float into = distance - midDist;
    bossMgrNeed(into >= 0.0f && into <= fadeWidth, kZSMainSide_BossMgrSource, 167);
    const float t = QAInter::linearTransform(into, 0.0f, fadeWidth, 1.0f, 0.0f);
    bossMgrNeed(t >= 0.0f && t <= 1.0f, kZSMainSide_BossMgrSource, 172);
    return t;
}

void TypedProc_MidBoss::update() {
    TypedProc::update();
    if (vote) vote->apply();
}

// ------------------------------------------------------------ the frame

Mgr::~Mgr() {
    while (QSULink<EnemyBoss>* link = proc.getFirst()) proc.remove(link);
}

namespace {

void faderSwitchTension(const TypedProc& proc) {
    const bool now = proc.state == kBattle;
    const bool before = proc.prevState == kBattle;
    if (now == before) return;
    ZSSystem::DirectorBase* tension = findBossMusicDirector(kTensionDirector);
    if (!tension) return;
    if (now)
        tension->turnOn();
    else
        tension->turnOff();
}

// Into the battle part on the way in, back to the waiting part on leaving,
// each only when the music is not there already.
void faderRequestParts(const TypedProc& proc, ZSSystem::JumpBgmSeq* boss) {
    if (!boss) return;
    if (faderIsClose(proc.state) && faderIsFar(proc.prevState) && boss->port.lastTaken == kWaitingPart)
        boss->requestOnFlaggedBeat(kBattlePart);
    else if (proc.state == kIdle && proc.prevState != kIdle && boss->port.lastTaken != kWaitingPart)
        boss->requestOnFlaggedBeat(kWaitingPart);
}

void faderMoveVolumes(const TypedProc& proc, const FadedMusic& music) {
    float area = 1.0f;
    float boss = 0.0f;
    switch (proc.state) {
    case kApproach:
        boss = proc.blend();
        area = 1.0f - boss;
        break;
    case kNear:
    case kBattle:
        area = 0.0f;
        boss = 1.0f;
        break;
    case kAfter: area = 0.0f; break;
    default: break;
    }
    faderMoveVolume(music.main, area);
    faderMoveVolume(music.extra, area);
    faderMoveVolume(music.boss, boss);
}

} // namespace

void Mgr::exec() {
    proc.update();
    const FadedMusic music = faderFindMusic();
    // Staying in battle changes nothing but the volumes; a battle started
    // this frame leaves the parts to the boss's own request.
    if (!(proc.state == kBattle && proc.prevState == kBattle)) {
        faderSwitchTension(proc);
        if (!battleStarted) faderRequestParts(proc, music.bossSeq);
    }
    faderMoveVolumes(proc, music);
    proc.prevState = proc.state;
    battleStarted = 0;
}

} // namespace ZSM::BossBgmFader
