// The sound-effect helpers: positional one-shots, the enemies' death
// sounds, the treasure sensor's sounds.
#include <algorithm>
#include <cstdint>

#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/ObjCalc.h"
#include "ZSM/Scenes.h"
#include "ZSM/SeHelpers.h"
#include "ZSM/SeSound.h"
#include "ZSM/WorldMapRocket.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/SysIF.h"

namespace ZSM {

namespace {

constexpr const char* kSeSource = "src/utilityU/ZSMainSide_Se";
constexpr const char* kSeSceneHeader = "include/ZSSystem/ZSScene";
constexpr const char* kSeCommonHeader = "include/ZSSystem/ZSCommon";
constexpr const char* kSeAssert = "Z2Assert";

[[noreturn]] void seStop(const char* file, int line) { QUTException::panic(file, line, kSeAssert); }

// The death voice's volume and pitch by enemy type; the types not here are
// silent (volume and pitch 0).
struct DeadVoiceRow {
    float volume;
    float pitch;
    std::initializer_list<int> types;
};
const DeadVoiceRow kDeadVoices[] = {
    {0.6f, 1.6f, {1, 44, 45, 76, 79}},
    {1.0f, 1.0f, {2, 42, 43}},
    {0.5f, 2.0f, {12, 13, 14, 16, 68}},
    {0.9f, 1.3f, {15, 26, 54, 58}},
    {0.8f, 1.4f, {17, 18, 24, 25}},
    {0.7f, 1.5f, {23, 28, 32, 38, 41, 63, 67}},
    {0.6f, 1.7f, {27, 31}},
    {1.0f, 0.9f, {33, 35, 40}},
    {1.0f, 1.2f, {34, 70, 75, 84}},
    {1.0f, 0.8f, {53}},
    {0.6f, 1.8f, {59, 60, 61, 62}},
    {0.4f, 2.3f, {77}},
    {1.0f, 1.1f, {78}},
};

const DeadVoiceRow* deadVoiceRow(int type) {
    for (const DeadVoiceRow& row : kDeadVoices)
        if (std::find(row.types.begin(), row.types.end(), type) != row.types.end()) return &row;
    return nullptr;
}

// The sensor's tuning, one set for the whole run.
struct SensorTuning {
    float beepFrom = 0.77f;   // the nearness where the beat turns loud and high
    float closePitch = 1.04f; // the beat's pitch past it
    float beepCurve = 5.0f;   // the beat's volume curve below it
    float beepLeast = 0.3f;   // the beat's volume at nearness 0
    float tickLeast = 0.25f;  // the searching beep's volume at nearness 0
    float tickMost = 0.5f;    // and at its top
    float tickTop = 0.3f;     // the nearness of its top
    float tickCurve = 7.18f;  // its volume curve
    int16_t tickEvery = 60;   // the searching beep's mean interval (frames)
    int16_t tickSpread = 8;   // and its spread
};
SensorTuning gSensor;

struct SensorTickState {
    uint16_t counter = 0;
    int16_t interval = 0;
};
SensorTickState gSensorTick;

// The engine's level when it was first ducked: taken once in the process,
// never again, and what every restore goes back to.
struct RocketSavedVolume {
    float volume = 0.0f;
    bool saved = false;
};
RocketSavedVolume gRocketSaved;

// A screen coordinate's place 0..1 in its range, shaped by a curve of
// `steepness` on each side of the middle.
float rocketPlace(float value, float least, float most, float steepness) {
    const float p = QAInter::linearTransform(value, least, most, 0.0f, 1.0f);
    return p < 0.5f ? QAInter::curveTransform(p, 0.0f, 0.5f, steepness, 0.0f, 0.5f, 1)
                    : QAInter::curveTransform(p, 0.5f, 1.0f, steepness, 0.5f, 1.0f, 0);
}

// The factor under a boss's music: 1 without one, 0.2 at its full volume.
float bossMusicFactor() {
    Scene_Game* scene = currentGameScene();
    ZSSystem::SeqBase* boss = scene ? ZSGame::getBossSeq(*scene) : nullptr;
    QAISound* music = boss ? boss->sound() : nullptr;
    if (!music || !(music->getVolume(0) > 0.0f)) return 1.0f;
    return QAInter::linearTransform(music->getVolume(0), 0.0f, 1.0f, 1.0f, 0.2f, QAInter::Clamp::None);
}

} // namespace

QAISound* startSeAt(uint32_t id, const pc_vec3* position) {
    ZSSystem::SceneMgr* mgr = ZSSystem::sceneMgr;
    if (!mgr) return nullptr;
    if (!mgr->endScene) seStop(kSeSceneHeader, 161);
    // The global scene below the scenes of play vetoes nothing.
    SceneBase* end = mgr->endScene->asGameSoundScene();
    if (end && !end->isSePlayable(nullptr, id)) return nullptr;
    ObjCalcBase* calc = ObjCalcBase::getInstance();
    if (!calc) seStop(kSeCommonHeader, 137);
    if (!position) seStop(kSeSource, 522);
    const uint8_t listener = calc->getPlayerNo(*position);
    QAIBasic* audio = ZSSystem::SysIF::get();
    const QAISoundInfo* info = QAISoundTable::getInfoPointer(id);
    if (!audio || !info) return nullptr;
    QAISound* handle = nullptr;
    QAIPositionRecord record;
    record.position = position;
    audio->startSound(id, &handle, &record, 0, listener, info);
    // The effect plays on by itself: it lets go of this call's handle,
    // which the release clears, so the started sound is kept apart.
    QAISound* started = handle;
    if (started) started->releaseHolder();
    return started;
}

QAISound* startSplashSeAt(uint32_t id, const pc_vec3* position, float pitch, float volume) {
    QAISound* splash = startSeAt(id, position);
    if (!splash) return nullptr;
    splash->setPitch(pitch, 0, 0);
    splash->setVolume(volume, 0, 0);
    return splash;
}

QAISound* startEnemyDeadVoice(QAInter::ObjectBase& enemyObject, int enemyTypeID) {
    QAISound* voice = enemyObject.startSound(kEnemyDeadVoice, 0);
    if (!voice) return nullptr;
    const DeadVoiceRow* row = deadVoiceRow(enemyTypeID);
    voice->setVolume(row ? row->volume : 0.0f, 0, 0);
    voice->setPitch(row ? row->pitch : 0.0f, 0, 0);
    return voice;
}

DeadSeShape enemyDeadSeShape(float r) {
    return {std::min(QAInter::curveTransform(r, 5.0f, 250.0f, 5.0f, 0.5f, 1.5f, 0), 1.0f),
            std::clamp(QAInter::curveTransform(r, 250.0f, 5.0f, 5.0f, 0.7f, 1.7f, 1), 0.7f, 1.7f)};
}

QAISound* startEnemyDeadSe(const pc_vec3* soundPosition, float boundingRadius) {
    QAISound* sound = startSeAt(kEnemyDeadSe, soundPosition);
    if (!sound) return nullptr;
    const DeadSeShape shape = enemyDeadSeShape(boundingRadius);
    sound->setVolume(shape.volume, 0, 0);
    sound->setPitch(shape.pitch, 0, 0);
    return sound;
}

SensorBeatShape sensorBeatShape(float x) {
    SensorBeatShape shape{};
    shape.volume = x < gSensor.beepFrom ? QAInter::curveTransform(x, 0.0f, gSensor.beepFrom, gSensor.beepCurve,
                                                                  gSensor.beepLeast, 1.0f, 1)
                                        : QAInter::linearTransform(x, gSensor.beepFrom, 1.0f, 1.0f, 0.7f);
    shape.port = uint16_t(QAInter::linearTransform(x, 0.3f, 1.0f, 0.0f, 127.0f));
    shape.pitch = x > gSensor.beepFrom ? gSensor.closePitch : 0.0f;
    return shape;
}

QAISound* startSensorBeep(float nearness) {
    QAISound* beat = ZSSystem::SysIF::playSystemSe(kSensorBeatSe, 0);
    if (!beat) return nullptr;
    const SensorBeatShape shape = sensorBeatShape(nearness);
    beat->setPortData(12, shape.port);
    beat->setVolume(shape.volume * bossMusicFactor(), 0, 0);
    if (shape.pitch > 0.0f) beat->setPitch(shape.pitch, 0, 0);
    return beat;
}

QAISound* startSensorTick(uint8_t mode, float nearness) {
    const bool close = mode == uint8_t(SensorTick::Close);
    if (!close && mode != uint8_t(SensorTick::Searching)) return nullptr;
    ++gSensorTick.counter;
    if (gSensorTick.counter <= gSensorTick.interval) return nullptr;
    QAISound* beep = ZSSystem::SysIF::playSystemSe(kSensorTickSe, 0);
    // The close beeps come six times as often.
    const int16_t every = close ? int16_t(gSensor.tickEvery / 6) : gSensor.tickEvery;
    const int16_t spread = close ? int16_t(gSensor.tickSpread / 6) : gSensor.tickSpread;
    gSensorTick.interval = int16_t(float(every) + QAInter::getRandomSpread(float(spread), 1.0f, 0.5f));
    gSensorTick.counter = 0;
    if (!beep) return nullptr;
    if (close) {
        // Under a boss's music the close beep takes its factor alone.
        if (const float underBoss = bossMusicFactor(); underBoss != 1.0f) beep->setVolume(underBoss, 0, 0);
        beep->setPitch(1.2f, 0, 0);
        return beep;
    }
    const float volume = QAInter::curveTransform(nearness, 0.0f, gSensor.tickTop, gSensor.tickCurve, gSensor.tickLeast,
                                                 gSensor.tickMost, 1);
    beep->setVolume(volume * bossMusicFactor(), 0, 0);
    return beep;
}

void resetSensorTickForTests() { gSensorTick = SensorTickState{}; }
uint16_t sensorTickCounterForTests() { return gSensorTick.counter; }

QAISound* startCaveHoleSe(QAInter::ObjectBase& itemObject) {
    QAISound* sound = itemObject.startSound(kCaveHoleSe, 0);
    if (!sound) return nullptr;
    CreaturePrm* prm = CreaturePrm::getInstance();
    if (!prm) seStop(kSeCommonHeader, 137);
    // Every effect of the game is the game's own kind once its factory is
    // installed; another kind keeps its category's curve.
    if (auto* se = dynamic_cast<SeSound*>(sound)) se->setDistanceParm(prm->distanceParm);
    return sound;
}

QAISound* WorldMapRocket::update(float x, float y) {
    QAISound* sound = ZSSystem::SysIF::playSystemSe(kEngineSe, 0);
    if (!sound) return nullptr;
    shape(*sound, x, y);
    return sound;
}

void WorldMapRocket::shape(QAISound& sound, float x, float y) {
    // The strong lift-off keeps the place it had.
    if (state != kStrongLiftOff) {
        sound.setPan(rocketPlace(x, xMin, xMax, panCurve), 0, 0);
        sound.setSurround(rocketPlace(y, yMin, yMax, surroundCurve), 0, 0);
    }
    switch (state) {
    case kSilent:
        sound.setVolume(0.0f, 0, 0);
        sound.setPitch(0.0f, 0, 0);
        break;
    case kLiftOff:
    case kLiftOffToo:
        sound.setVolume(1.0f, 2, 0);
        sound.setPitch(2.01f, 2, 0);
        if (sound.getPitch(0) >= 2.0f) state = kCruise;
        break;
    case kStrongLiftOff:
        sound.setVolume(1.0f, 5, 0);
        sound.setPitch(2.5f, 5, 0);
        if (sound.getPitch(0) >= 2.3f) state = kCruise;
        break;
    case kCruise:
        sound.setVolume(0.5f, 30, 0);
        sound.setPitch(1.5f, 30, 0);
        break;
    case kLow:
        sound.setVolume(0.3f, 10, 0);
        sound.setPitch(1.0f, 10, 0);
        break;
    case kDucked:
        if (!gRocketSaved.saved) gRocketSaved = {sound.getVolume(0), true};
        sound.setVolume(0.1f, 2, 0);
        break;
    case kRestore:
        sound.setVolume(gRocketSaved.volume, 5, 0);
        if (sound.getVolume(0) == gRocketSaved.volume) state = gRocketSaved.volume < 0.5f ? kLow : kCruise;
        break;
    default: break;
    }
}

void resetWorldMapRocketForTests() { gRocketSaved = {}; }

} // namespace ZSM
