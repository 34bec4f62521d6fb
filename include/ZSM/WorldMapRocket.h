// The ship's engine on the world map: one system sound, panned and placed
// front to back by the ship's place on the screen, its level and pitch
// shaped by a small state machine the world map screen drives (lift-off
// and strong lift-off settle into the cruise by themselves; ducked and
// restore go back to the level the engine had).
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QAIObject.h"

class QAISound;

namespace ZSM {

class WorldMapRocket : public QADHioNode {
public:
    enum State : int32_t {
        kSilent = 0,
        kLiftOff = 1,
        kLiftOffToo = 2, // a second lift-off, the same sound as the first
        kStrongLiftOff = 3,
        kCruise = 4,
        kLow = 5,
        kDucked = 6,
        kRestore = 7,
    };
    static constexpr uint32_t kEngineSe = 4129;

    WorldMapRocket() : QADHioNode(nullptr) {}

    // Every frame with the ship's screen place: the engine's sound, or null
    // when it cannot play.
    QAISound* update(float x, float y);
    // The frame's work on the engine's playing sound.
    void shape(QAISound& sound, float x, float y);
    void setState(int32_t next) { state = next; }

    int32_t state = kSilent;
    float xMin = 0.0f, xMax = 608.0f, panCurve = 4.0f;
    float yMin = 100.0f, yMax = 260.0f, surroundCurve = 4.0f;
};

// The current scene's rocket while the world map's scene is current, else
// null (also in a silent run).
WorldMapRocket* getWorldMapRocket();
// Test-only: the level the first ducking saves is taken again.
void resetWorldMapRocketForTests();

} // namespace ZSM
