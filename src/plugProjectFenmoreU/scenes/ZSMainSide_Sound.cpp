// The game's sound effect: its distance volume (curve, random drop, camera
// volume and echo), pan and surround.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "QSystem/QAudio/QAIObject.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/Scenes.h"
#include "ZSM/SeSound.h"

namespace {

constexpr const char* kZSMainSide_SoundSource = "src/plugProjectFenmoreU/ZSMainSide_Sound";
constexpr const char* kZSMainSide_SoundSysIFHeader = "include/ZSSystem/ZSSystemIF";
constexpr const char* kZSMainSide_SoundGameHeader = "include/ZSSystem/ZSGame";
constexpr const char* kZSMainSide_SoundSceneHeader = "include/ZSSystem/ZSScene";

// Angle by the cosine: entry i is arccos(i / 50 - 1).
constexpr int kSeSoundAngleSteps = 100;
// Entries run from pi at 0 through about 1.57 at 50 to 0 at 100; the argument stays within acos's
// range.
const std::array<float, kSeSoundAngleSteps + 1> kSeSoundAngleTable = [] {
    std::array<float, kSeSoundAngleSteps + 1> table{};
    for (int i = 0; i <= kSeSoundAngleSteps; ++i) table[size_t(i)] = std::acos(float(i) / 50.0f - 1.0f);
    return table;
}();
constexpr float kSeSoundCentreAngle = 1.57f;
constexpr float kSeSoundPanScale = 0.98f / 3.1415f;
constexpr float kDolbyFront = 1.0316f;
constexpr float kDolbySide = 1.5708f;
constexpr float kDolbyBack = 2.11f;

// The angle between the axis and the point, from its coordinate q along it.
float angleOf(float q, float d) {
    // d must be above 0, which both callers check first. q = d gives index 0 and pi, q = 0 gives
    // 50, q = -d gives 100 and 0. The two tests catch a q / d outside -1 to 1.
    const int i = int((-q / d + 1.0f) * 50.0f);
    if (i < 0) return 3.141592f;
    if (i > kSeSoundAngleSteps) return 0.0f;
    return kSeSoundAngleTable[size_t(i)];
}

std::atomic<bool> g_silentCameraLogged{false};

void logSilentCamera(uint32_t id) {
    // exchange sets the flag and returns its old value, so only the first silent effect is
    // printed, whatever ids follow.
    if (g_silentCameraLogged.exchange(true, std::memory_order_relaxed)) return;
    std::printf("[ZSSe] effect %08x asked for a camera volume where no scene gives one: played silent\n", id);
}

void needEffectKind(uint32_t id) {
    switch (QAISoundId::kindOf(id)) {
    case QAISoundId::kNone: QUTException::panic(kZSMainSide_SoundSysIFHeader, 37, "Z2Assert");
    case QAISoundId::kSequence: QUTException::panic(kZSMainSide_SoundSysIFHeader, 31, "Z2Assert");
    case QAISoundId::kStream: QUTException::panic(kZSMainSide_SoundSysIFHeader, 35, "Z2Assert");
    default: break;
    }
}

} // namespace

namespace ZSM {

// A sound at distance 0 lands near the middle: 1.57 times the scale is about 0.49. At x = d the
// angle is pi and the pan 0.98.
float calcSePan(const QAICameraRecord& relative, float d) {
    const float a = d <= 0.0f ? kSeSoundCentreAngle : angleOf(relative.relative.x, d);
    return std::min(1.0f, a * kSeSoundPanScale);
}

// Two straight pieces meet at 0.5, so the value has no jump: z = -d gives 0, z = 0 about 0.5, z =
// d gives 1. Distance 0 gives 0, not the middle as for the pan.
float calcSeDolby(const QAICameraRecord& relative, float d) {
    if (d <= 0.0f) return 0.0f;
    const float a = angleOf(relative.relative.z, d);
    float v;
    if (a < kDolbyFront)
        v = 0.0f;
    else if (a < kDolbySide)
        v = 0.5f / (kDolbySide - kDolbyFront) * (a - kDolbyFront);
    else if (a < kDolbyBack)
        v = 0.5f / (kDolbyBack - kDolbySide) * (a - kDolbySide) + 0.5f;
    else
        v = 1.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

QAISe* SeSound::create() { return new SeSound; }

// Call this after setup, which clears ownCurve. The record is copied, and the flag is set last
// because the copy overwrites it.
void SeSound::setDistanceParm(const ZSGame::SoundTable::CategoryPrm& record) {
    distanceParmOwn = record;
    distanceParmOwn.ownCurve = 1;
}

void SeSound::setup(QAISound** newHolder, const QAIPositionRecord* record, uint32_t newId, uint32_t newFadeTime,
                    uint8_t newCamera, const QAISoundInfo* newInfo) {
    QAISe::setup(newHolder, record, newId, newFadeTime, newCamera, newInfo);
    // Drops the own curve of any earlier use; the category's curve applies until setDistanceParm
    // is called.
    distanceParmOwn.ownCurve = 0;
    if (Creature* object = soundObject()) object->joinListOnStart();
    if (!newInfo) QUTException::panic(kZSMainSide_SoundSource, 215, "Z2Assert");
    // The top four bits, 0 to 15, scale the drop: 3 with a random 0.5 gives 0.2 * 0.5 = 0.1. It is
    // drawn once here, so it holds while the distance changes.
    const uint32_t n = newInfo->flags >> 28;
    randomDrop = n == 0 ? 0.0f : std::clamp(float(n) / 15.0f * QAInter::getRandom(), 0.0f, 1.0f);
}

float SeSound::curveVolume(float d, uint8_t mode) const {
    // An own curve is read with mode 0, whatever the caller passed, and needs no category manager.
    if (distanceParmOwn.ownCurve) return distanceParmOwn.calcVolume(d, 0);
    const auto* categories = ZSGame::SoundTable::CategoryMgr::getInstance();
    if (!categories) QUTException::panic(kZSMainSide_SoundGameHeader, 93, "Z2Assert");
    // Bits 12 to 15 of the id pick the category: 14461 is 0x387D, so category 3.
    return categories->record(uint8_t((id >> 12) & 15)).calcVolume(d, mode);
}

// The listener's camera volume, and the current scene's echo set; 1 for a
// sound whose object is gone, 0 while only the global scene is there.
float SeSound::sceneFactor() {
    // Returns before any scene is looked at, so the echo send isn't touched either.
    if (belongsToObject() && !owner) return 1.0f;
    ZSSystem::SceneMgr* mgr = ZSSystem::sceneMgr;
    if (!mgr) QUTException::panic(kZSMainSide_SoundGameHeader, 467, "Z2Assert");
    if (!mgr->endScene) QUTException::panic(kZSMainSide_SoundSceneHeader, 161, "Z2Assert");
    SceneBase* end = mgr->endScene->asGameSoundScene();
    const float c = end ? end->getCameraVolume(listenerNo) : 1.0f;
    // Only the global scene answers 0: no scene of play hears the effect.
    if (c == 0.0f) {
        logSilentCamera(id);
        return kSilentCameraVolume;
    }
    if (!mgr->root) QUTException::panic(kZSMainSide_SoundSceneHeader, 207, "Z2Assert");
    ZSSystem::Scene* current = mgr->root->child;
    if (!current) QUTException::panic(kZSMainSide_SoundSceneHeader, 209, "get sound scene at\ninvalid timming\n");
    SceneBase* scene = current->asGameSoundScene();
    setEffectSend(scene ? scene->getEchoLevel() : SceneBase::kDefaultEcho, 0, kSlotEcho);
    return c;
}

float SeSound::distanceVolume(uint8_t mode) {
    setEffectSend(kDryEffectMix, 0, kSlotDry);
    needEffectKind(id);
    const float d = cameraRecords[0].distance;
    // The drop comes off before the scene factor: 0.8 with a drop of 0.1 and a factor of 0.5 gives
    // 0.35. A drop larger than the curve's volume clamps to silence.
    const float v = (curveVolume(d, mode) - randomDrop) * sceneFactor();
    return std::clamp(v, 0.0f, 1.0f);
}

// The distance argument is ignored; distanceVolume reads the first camera record instead.
float SeSound::calcDistanceVolume(float, uint8_t mode) { return distanceVolume(mode); }

// An object's sound takes the pan its owner holds, or the middle once the owner is gone; others
// work it out from the first camera record.
float SeSound::panValue() const {
    if (belongsToObject()) return owner ? owner->pan : 0.5f;
    return calcSePan(cameraRecords[0], cameraRecords[0].distance);
}

float SeSound::surroundValue() const {
    if (belongsToObject()) return owner ? surroundSlotFromField(owner->surround) : 0.0f;
    return calcSeDolby(cameraRecords[0], cameraRecords[0].distance);
}

// Undoes the joinListOnStart made in setup.
void SeSound::onReleased() {
    if (Creature* object = soundObject()) object->leaveListOnRelease();
}

Creature* SeSound::soundObject() const { return belongsToObject() ? soundObjectOf(owner) : nullptr; }

void SeSound::set3DPan(uint8_t frames) { setPan(panValue(), frames, kSlot3D); }

void SeSound::set3DSurround(uint8_t frames) { setSurround(surroundValue(), frames, kSlot3D); }

void resetSeSoundLogForTests() { g_silentCameraLogged.store(false, std::memory_order_relaxed); }

} // namespace ZSM
