// The creature sound objects: where a start is refused (out of view, the
// deepest scene's veto), which slot it takes (the same id, a free slot, the
// least important sound), the listener that hears it, the animation-frame
// sounds, and the once-a-frame listener step the manager runs.
#include <cmath>
#include <cstdio>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSM/EnemySound.h"
#include "ZSM/ObjCalc.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/Scenes.h"
#include "ZSM/SeSound.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/hooks/game.h"
#include "pc_port/bramlow_stubs/env_switch.h"

namespace ZSM {

namespace {
constexpr const char* kZsmObjMgrSource = "src/utilityU/ZSMainSide_ObjSound";
constexpr const char* kZsmObjMgrMathHeader = "include/ZSMath";
constexpr const char* kZsmObjMgrGameHeader = "include/ZSSystem/ZSGame";
constexpr const char* kZsmObjMgrSceneHeader = "include/ZSSystem/ZSScene";
constexpr const char* kZsmObjMgrCommonHeader = "include/ZSSystem/ZSCommon";

[[noreturn]] void objSoundStop(const char* file, int line) { QUTException::panic(file, line, "Z2Assert"); }

uint8_t listenerOf(Creature& object) {
    ObjCalcBase* calc = ObjCalcBase::getInstance();
    return calc ? calc->getPlayerNo(&object) : 0;
}

// The deepest scene answers whether the object may play the id; a scene
// that is not one of play (the bare tree) has no say.
SceneBase* endSoundScene() {
    ZSSystem::SceneMgr* mgr = ZSSystem::sceneMgr;
    if (!mgr) objSoundStop(kZsmObjMgrGameHeader, 467);
    if (!mgr->endScene) objSoundStop(kZsmObjMgrSceneHeader, 161);
    return mgr->endScene->asGameSoundScene();
}

// With the audio log on, each start an object's rules let through is a
// line: the id, the object's kind, the listener and whether it sounds.
void objectStartLog(const Creature& object, uint32_t id, uint8_t listener, const QAISound* sound) {
    static const PcEnvSwitch audioLog{"ZIBBET_AUDIO_LOG", PcEnvRule::Present};
    if (audioLog.on())
        std::fprintf(stderr, "[qaudio] object sound id=%08x cast=%d listener=%u started=%d\n", id,
                     int(object.getCastType()), unsigned(listener), sound ? 1 : 0);
}

uint8_t priorityOf(uint32_t id) {
    const QAISoundInfo* info = QAISoundTable::getInfoPointer(id);
    return info ? info->priority : 0;
}

} // namespace

ObjMgr* objMgr = nullptr;

// ------------------------------------------------------------- the base

Creature::Creature(Game::Creature* owner_, ManagerCheck check) : owner(owner_) {
    name = "CreatureObj";
    if (!owner) objSoundStop(kZsmObjMgrSource, 97);
    if (check == ManagerCheck::Required && !objMgr) objSoundStop(kZsmObjMgrSource, 98);
}

Creature::~Creature() { removeFromParent(); }

// Called as an effect of the object is set up, before its slot holds it:
// no sound yet means the object is not in the list.
void Creature::joinListOnStart() {
    if (countPlayingHandles() != 0) return;
    if (!objMgr) objSoundStop(kZsmObjMgrCommonHeader, 137);
    objMgr->add(this);
}

// Called once the released effect has left its slot.
void Creature::leaveListOnRelease() {
    if (countPlayingHandles() != 0) return;
    if (!objMgr) objSoundStop(kZsmObjMgrCommonHeader, 137);
    objMgr->unlink(this);
}

bool Creature::inManagerList() const { return objMgr && objMgr->contains(this); }

bool Creature::isOutOfView() const { return zs_game_creature_sound_culled(owner); }

void Creature::frameWork() {
    if (!isOutOfView()) exec();
}

bool Creature::sceneAllows(uint32_t id) {
    SceneBase* end = endSoundScene();
    return !end || end->isSePlayable(this, id);
}

QAISound** Creature::getHandleSlot(uint8_t slot) { return slotAt(slot); }

int Creature::countPlayingHandles() {
    QAInter::Object& library = getSoundObject();
    int n = 0;
    for (int i = 0; i < library.getSlotCount(); ++i) n += library.getSlot(i) != nullptr;
    return n;
}

QAISound** Creature::chooseSlot(uint32_t id) {
    QAInter::Object& library = getSoundObject();
    if (!(id & QAISoundId::kRestartOrTwoLevel)) {
        const int same = library.getSlotIndexById(id);
        if (same >= 0) return getHandleSlot(uint8_t(same));
    }
    const int free = library.getFreeSlotIndex();
    return free >= 0 ? getHandleSlot(uint8_t(free)) : nullptr;
}

QAISound** Creature::evictSlot(uint32_t id) {
    QAInter::Object& library = getSoundObject();
    int lowest = -1;
    for (int i = 0; i < library.getSlotCount(); ++i) {
        QAISound* playing = library.getSlot(i);
        if (!playing || isSlotLocked(i)) continue;
        if (lowest < 0 || playing->getPriority() <= library.getSlot(lowest)->getPriority()) lowest = i;
    }
    if (lowest < 0) return nullptr;
    if (priorityOf(id) < library.getSlot(lowest)->getPriority()) return nullptr;
    library.stopSlot(lowest, 0);
    return getHandleSlot(uint8_t(lowest));
}

// The start proper: listener, the table's record, the hook.
QAISound* Creature::startInto(QAISound** slot, const SoundStartArg& arg) {
    const uint8_t listener = listenerOf(*this);
    const QAISoundInfo* info = QAISoundTable::getInfoPointer(arg.id);
    QAIBasic* basic = QAIBasic::get();
    if (info && basic) {
        const QAIPositionRecord record = positionRecord();
        basic->startSound(arg.id, slot, &record, arg.info, listener, info);
    }
    objectStartLog(*this, arg.id, listener, *slot);
    onPlayingSe(arg.id, *slot);
    return *slot;
}

// A silent run has no sound system and no scene tree: every start answers
// null there.
QAISound* Creature::startCreatureSound(const SoundStartArg& arg) {
    if (!ZSSystem::sceneMgr) return nullptr;
    if (isOutOfView()) return nullptr;
    if (!sceneAllows(arg.id)) return nullptr;
    QAISound** slot = chooseSlot(arg.id);
    if (!slot) slot = evictSlot(arg.id);
    if (!slot) return nullptr;
    QAISound* sound = startInto(slot, arg);
    if (!sound) return nullptr;
    // The object's pan and surround drive the sound from now on.
    sound->objectParameters = 1;
    return sound;
}

QAISound* Creature::startSoundInSlot(uint8_t slot, uint32_t id, uint32_t info) {
    QAISound** handle = getHandleSlot(slot);
    if (!handle) return nullptr;
    const QAISoundInfo* record = QAISoundTable::getInfoPointer(id);
    QAIBasic* basic = QAIBasic::get();
    if (!record || !basic) return *handle;
    const QAIPositionRecord position = positionRecord();
    basic->startSound(id, handle, &position, info, listenerOf(*this), record);
    return *handle;
}

bool Creature::isNear(const pc_vec3& at, const pc_vec3& other, float outer, float inner) {
    if (!(outer > inner)) objSoundStop(kZsmObjMgrMathHeader, 45);
    const float d[3] = {std::fabs(at.x - other.x), std::fabs(at.y - other.y), std::fabs(at.z - other.z)};
    bool close = false;
    for (float v : d) {
        if (!(v < outer)) return false;
        close = close || v <= inner;
    }
    return close;
}

// Seen from the listener's camera: the place, its distance, and the pan
// and surround of the object's effects (surround kept as 0..127).
void Creature::calcListenerParams() {
    QAInter::Object& library = getSoundObject();
    const pc_vec3* at = library.getPosition();
    if (!at) objSoundStop(kZsmObjMgrSource, 170);
    const uint8_t listener = listenerOf(*this);
    QAIBasic* basic = QAIBasic::get();
    if (!basic || !basic->cameras) return;
    pc_vec3 relative;
    pc_mtx_mult_vec(basic->getCamera(listener).view, at, &relative);
    const float distance = std::sqrt(relative.x * relative.x + relative.y * relative.y + relative.z * relative.z);
    for (int i = 0; i < library.getSlotCount(); ++i) {
        QAISound* s = library.getSlot(i);
        if (!s || !s->cameraRecords) continue;
        s->cameraRecord(0).relative = relative;
        s->cameraRecord(0).distance = distance;
        s->camera = listener;
    }
    QAICameraRecord seen{};
    seen.relative = relative;
    seen.distance = distance;
    storePlace(relative, distance, calcSePan(seen, distance), surroundFieldFromSlot(calcSeDolby(seen, distance)));
}

// ------------------------------------------------------------ the kinds

CreatureObj::CreatureObj(Game::Creature* owner_, int kind_, const Vector3f* position, uint8_t slots, ManagerCheck check)
    : CreatureWith(owner_, position, slots, check), kind(kind_) {}

CreatureObj::~CreatureObj() = default;

void CreatureObj::noteAsked(uint32_t id, uint32_t info) {
    for (int i = 1; i < kRecent; ++i) recent[i - 1] = recent[i];
    recent[kRecent - 1] = id;
    ++sounds;
    lastSound = id;
    lastFlag = info;
}

void SoundHandle::setDistance(float volume_, float near_, float falloff_, float far_) {
    volume = volume_;
    distance[0] = near_;
    distance[1] = falloff_;
    distance[2] = far_;
    distance[3] = 0.0f;
    if (auto* se = dynamic_cast<SeSound*>(sound)) se->setDistanceParm({volume, near_, falloff_, far_, 0.0f, 0, 0});
}

SoundHandle* CreatureObj::startSound(uint32_t id, uint32_t info) {
    noteAsked(id, info);
    handle.id = uint32_t(sounds);
    handle.sound = startCreatureSound(SoundStartArg{this, id, info});
    return &handle;
}

int CreatureObj::recentStarts(uint32_t id) const {
    int n = 0;
    for (uint32_t started : recent) n += started == id && id != 0;
    return n;
}

CreatureAnime::CreatureAnime(Game::Creature* owner_, const Vector3f* position, uint8_t slots)
    : CreatureWith(owner_, position, slots) {}

void CreatureAnime::frameWork() {
    const bool was = visible;
    if (isOutOfView()) {
        visible = false;
        if (was) onBecomeHidden();
        return;
    }
    visible = true;
    if (!was) onBecomeVisible();
    exec();
}

void CreatureAnime::exec() {
    const pc_vec3* at = audio.getPosition();
    if (!at || !animData) return;
    float frame = 0.0f, speed = 0.0f;
    zs_game_creature_anim(owner, &frame, &speed);
    audio.playActorAnimSound(at, frame, speed, listenerOf(*this));
}

QAISound* CreatureAnime::startAnimSound(uint32_t id, QAISound** slot, const pc_vec3* position, uint8_t) {
    if (!ZSSystem::sceneMgr || isOutOfView() || !sceneAllows(id)) return nullptr;
    if (!slot) objSoundStop(kZsmObjMgrSource, 441);
    const uint8_t listener = listenerOf(*this);
    QAISound* sound = audio.startLibraryAnimSound(id, slot, position, listener);
    objectStartLog(*this, id, listener, sound);
    onPlayingSe(id, sound);
    return sound;
}

QAISound* AnimePart::startAnimSound(uint32_t id, QAISound** handle, const pc_vec3* position, uint8_t camera) {
    return static_cast<CreatureAnime&>(creature).startAnimSound(id, handle, position, camera);
}

void CreatureAnime::setAnimSound(const void* data, uint32_t size, int32_t direction, float startFrame, float endFrame) {
    if (data == animData) return;
    animData = data;
    if (data) audio.setAnimData(data, size, direction, startFrame, endFrame);
}

// ---------------------------------------------------------- the manager

ObjMgr::~ObjMgr() {
    if (objectsScene) objectsScene->detachObjMgr();
    const bool theGames = objMgr == this;
    // The captains and Zibbis outlive the section: a sound of theirs that
    // ended after the manager would find none to leave. So the listed
    // objects stop their sounds now, their releases taken by this manager.
    ObjMgr* const current = objMgr;
    objMgr = this;
    while (list.child) {
        auto* object = static_cast<Creature*>(list.child);
        object->getSoundObject().stopAll();
        object->removeFromParent();
    }
    objMgr = theGames ? nullptr : current;
    // The stage's heap goes after the game's manager without running its
    // objects' destructors: the big boss must not be taken for present
    // afterwards.
    if (theGames) EnemyBigBoss::instance = nullptr;
}

void ObjMgr::add(Creature* object) {
    if (contains(object)) return;
    object->removeFromParent();
    list.add(object);
}

void ObjMgr::unlink(Creature* object) {
    if (contains(object)) object->removeFromParent();
}

// The list holds exactly the objects that have sounds.
void ObjMgr::exec() {
    for (CNode* n = list.child; n; n = n->next) static_cast<Creature*>(n)->calc();
}

} // namespace ZSM
