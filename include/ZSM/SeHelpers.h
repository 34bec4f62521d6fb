// The sound-effect helpers the game code calls directly: a one-shot effect
// at a world position, the enemies' death voice and death sound shaped by
// their type and size, and the treasure sensor's beat and beeps.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QAIObject.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

class QAISound;

namespace ZSM {

// The enemies' death voice and death sound, and the sensor's two sounds.
inline constexpr uint32_t kEnemyDeadVoice = 22538;
inline constexpr uint32_t kEnemyDeadSe = 22539;
inline constexpr uint32_t kSensorBeatSe = 6260;
inline constexpr uint32_t kSensorTickSe = 6279;

// A one-shot effect at `position` for the listener nearest to it; it plays
// on by itself. Null when refused, and in a silent run (no sound scenes).
QAISound* startSeAt(uint32_t id, const pc_vec3* position);

// A splash in water at `position`, as startSeAt, its pitch and volume (slot
// 0) moved at once: how big a splash each creature makes.
QAISound* startSplashSeAt(uint32_t id, const pc_vec3* position, float pitch, float volume = 1.0f);

// The death voice through the enemy's own object, its volume and pitch by
// the enemy's type (silent for the types the table leaves out).
QAISound* startEnemyDeadVoice(QAInter::ObjectBase& enemyObject, int enemyTypeID);
// The death sound at the enemy's sound position: small enemies quieter and
// higher, big ones louder and lower, by the radius of their bounds.
QAISound* startEnemyDeadSe(const pc_vec3* soundPosition, float boundingRadius);
struct DeadSeShape {
    float volume;
    float pitch;
};
DeadSeShape enemyDeadSeShape(float boundingRadius);

// The sensor's beat at `nearness` (0 to 1): its sequence reads the nearness
// on port 12, its level falls under a boss's music, it rises in pitch close
// to a treasure.
QAISound* startSensorBeep(float nearness);
// The beat's volume before a boss's music, its port value and its raised
// pitch (0 while it keeps its own).
struct SensorBeatShape {
    float volume;
    uint16_t port;
    float pitch;
};
SensorBeatShape sensorBeatShape(float nearness);
// The close (mode 4) and searching (mode 3) beeps, each at its own drawn
// interval of frames; any other mode plays nothing.
enum class SensorTick : uint8_t { Searching = 3, Close = 4 };
QAISound* startSensorTick(uint8_t mode, float nearness);
// The cave entrance's or hole's sound through the item's own object, heard
// over the creature sounds' distance curve; null when it did not start.
inline constexpr uint32_t kCaveHoleSe = 12412;
QAISound* startCaveHoleSe(QAInter::ObjectBase& itemObject);
// Test-only: the beeps' shared frame counter and interval start again.
void resetSensorTickForTests();
uint16_t sensorTickCounterForTests();

} // namespace ZSM
