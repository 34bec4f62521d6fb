// Environment sounds' frame, their list, and cluster sounds.
#include "QSystem/QAudio/QAIObject.h"
#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSSystem/EnvSe.h"
#include "ZSSystem/SysIF.h"

namespace {

// Steps the environment sounds of a list and plays clusters whose parts depend on a count. For a
// sound that is on, the step asks play() for the running sound, adjusts it and sends at most one
// reserved move. The owner pointer and the list link change together in append() and remove(), and
// the list deletes the sounds it still holds. Cluster parts are checked once in init(), and their
// play relies on those checks.
constexpr const char* kZSSeBaseSource = "src/plugProjectFenmoreU/ZSSeBase";
constexpr const char* kZSSeBaseAssert = "Z2Assert";
constexpr uint32_t kZSSeBaseSystemSeValue = 60;

[[noreturn]] void seBaseStop(int line) { QUTException::panic(kZSSeBaseSource, line, kZSSeBaseAssert); }

template <typename Fn>
void forEachEnvSe(ZSSystem::EnvSeMgr& mgr, Fn fn) {
    for (QSULink<ZSSystem::EnvSeBase>* link = mgr.list.getFirst(); link;) {
        // Read before the call, so that fn may unlink or delete the sound it is given.
        QSULink<ZSSystem::EnvSeBase>* next = link->getNext();
        fn(*link->getObject());
        link = next;
    }
}

} // namespace

namespace ZSSystem {

EnvSeBase::EnvSeBase(uint32_t id_, float volume_) : id(id_), volume(volume_) {}

EnvSeBase::~EnvSeBase() {
    if (owner) owner->remove(this);
}

QAISound* EnvSeBase::play() {
    SysIF::startSystemSe(id, &handle, kZSSeBaseSystemSeValue);
    return handle;
}

// There is one reservation per sound: a second one made before the next refresh replaces the
// first, whatever its kind.
void EnvSeBase::reserveMove(MoveKind kind, float value, uint32_t frames, uint8_t index) {
    moveKind = kind;
    moveValue = value;
    moveFrames = frames;
    moveIndex = index;
}

void EnvSeBase::exec() {
    if (!on) {
        // A sound that is off is silenced and not stopped, and its reserved move waits until it is
        // on again.
        if (handle) handle->setVolume(0.0f, 0, kSlotScene);
        return;
    }
    if (startMode != StartMode::None) refresh();
}

void EnvSeBase::refresh() {
    QAISound* sound = play();
    // Without a sound the reserved move is kept for a later frame.
    if (!sound) return;
    updateParams(sound);
    // The sound's own volume and the scene's fade use separate slots, so muting in exec() does not
    // overwrite the former.
    sound->setVolume(volume, 0, kSlotBase);
    if (startMode == StartMode::FadeIn)
        sound->setVolume(1.0f, kFadeInFrames, kSlotScene);
    else
        sound->setVolume(directVolume, 0, kSlotScene);
    sound->setEffectSend(effectMix, 0, kSlotBase);
    applyPendingMove(sound);
}

void EnvSeBase::applyPendingMove(QAISound* sound) {
    switch (moveKind) {
    case MoveKind::None: break;
    case MoveKind::Volume: sound->setVolume(moveValue, moveFrames, moveIndex); break;
    case MoveKind::Pitch: sound->setPitch(moveValue, moveFrames, moveIndex); break;
    default: seBaseStop(62);
    }
    // Cleared once sent, so the next refresh does not begin the same move again.
    reserveMove(MoveKind::None, 0.0f, 0, 0);
}

void EnvSeMgr::append(EnvSeBase* sound) {
    // Leaves its old list first, as the single link can be in one list at a time; appending to the
    // same list moves the sound to its end.
    if (sound->owner) sound->owner->remove(sound);
    list.append(&sound->link);
    sound->owner = this;
    ++revision;
}

void EnvSeMgr::remove(EnvSeBase* sound) {
    if (sound->owner != this) return;
    list.remove(&sound->link);
    sound->owner = nullptr;
    ++revision;
}

// Each delete runs ~EnvSeBase, which calls remove() on this list; that unlinking is what lets the
// loop end.
EnvSeMgr::~EnvSeMgr() {
    while (QSULink<EnvSeBase>* link = list.getFirst()) delete link->getObject();
}

void EnvSeMgr::exec() {
    // A countdown of 3 acts on the third call, before the sounds run, so the fade-in mode applies
    // in that same frame; 0 means no restart is due.
    if (restartCountdown != 0 && --restartCountdown == 0) setStartModeAll(EnvSeBase::StartMode::FadeIn);
    forEachEnvSe(*this, [](EnvSeBase& sound) { sound.exec(); });
}

void EnvSeMgr::setStartModeAll(EnvSeBase::StartMode mode) {
    forEachEnvSe(*this, [mode](EnvSeBase& sound) { sound.setStartMode(mode); });
}

void EnvSeMgr::onAll() {
    forEachEnvSe(*this, [](EnvSeBase& sound) { sound.on = 1; });
}

void EnvSeMgr::offAll() {
    forEachEnvSe(*this, [](EnvSeBase& sound) { sound.on = 0; });
}

void EnvSeMgr::onById(uint32_t id, IdMatch match) {
    forEachEnvSe(*this, [=](EnvSeBase& sound) {
        // Equals picks the sounds with this id and the other setting picks all the rest, as both
        // sides are compared as truth values.
        if ((sound.id == id) == (match == IdMatch::Equals)) sound.on = 1;
    });
}

void EnvSeMgr::offById(uint32_t id, IdMatch match) {
    forEachEnvSe(*this, [=](EnvSeBase& sound) {
        if ((sound.id == id) == (match == IdMatch::Equals)) sound.on = 0;
    });
}

void EnvSeMgr::setVolumeAll(float value, uint32_t frames, uint8_t index) {
    forEachEnvSe(*this,
                 [=](EnvSeBase& sound) { sound.reserveMove(EnvSeBase::MoveKind::Volume, value, frames, index); });
}

namespace ClusterSe {

// Enforces bottom <= fadeIn < fadeOut <= top, with top from 1 to 254; for example 1, 3, 8, 10.
void checkPartData(const PartData& d) {
    if (d.top < 1 || d.top > 254) seBaseStop(368);
    if (d.bottom >= d.top) seBaseStop(369);
    if (d.fadeOut == PartData::kUnset) seBaseStop(370);
    if (d.fadeIn == PartData::kUnset) seBaseStop(371);
    if (d.fadeOut > d.top) seBaseStop(373);
    if (d.fadeIn >= d.fadeOut) seBaseStop(374);
    if (d.fadeIn < d.bottom) seBaseStop(375);
    if (d.id == 0xFFFFFFFFu) seBaseStop(377);
}

QAISound* Part::startSound(QAInter::ObjectBase* object) { return object ? object->startSound(data.id, 0) : nullptr; }

void Part::play(int count, QAInter::ObjectBase* object) {
    if (count > data.top || count < data.bottom) return;
    QAISound* sound = startSound(object);
    if (!sound) return;
    float level = 1.0f;
    // With bottom 1, fadeIn 3, fadeOut 8 and top 10, counts 3 to 8 play at full level, 2 and 9 at
    // 0.5, and 1 and 10 at 0. Where a fade limit equals its end the branch is never taken, so
    // linearTransform() is not given an empty range.
    if (count > data.fadeOut)
        level = QAInter::linearTransform(float(count), data.top, data.fadeOut, 0.0f, 1.0f);
    else if (count < data.fadeIn)
        level = QAInter::linearTransform(float(count), data.fadeIn, data.bottom, 1.0f, 0.0f);
    if (level != 1.0f) sound->setVolume(level, 0, 0);
}

Factory::Factory(uint8_t count) : partCount(count) {
    if (partCount == 0) seBaseStop(474);
}

Part* Factory::newParts() { return new Part[partCount]; }

void Mgr::init(Factory& factory) {
    partCount = factory.partCount;
    parts = factory.newParts();
    if (!parts) seBaseStop(506);
    for (int i = 0; i < partCount; ++i) {
        const PartData data = factory.getPartData(i);
        checkPartData(data);
        parts[i].data = data;
    }
}

void Mgr::play(int count, QAInter::ObjectBase* object) {
    if (!object) seBaseStop(522);
    // Each part gets the same count and drops out if it lies outside its range, so overlapping
    // ranges blend into each other.
    for (int i = 0; i < partCount; ++i) parts[i].play(count, object);
}

} // namespace ClusterSe

} // namespace ZSSystem
