// The game's sound effect: every effect the audio library starts is one of
// these. It picks the distance curve (the sound's own or its category's),
// takes a random drop off the volume, applies the listener's camera volume
// and the scene's echo, and turns the listener-relative position into pan
// and surround.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QAISound.h"
#include "ZSGame/SysFactory.h"

namespace ZSM {

class Creature;

// Pan and surround of a point seen from the listener, each 0 to 1; `d` is
// the point's distance.
float calcSePan(const QAICameraRecord& relative, float d);
float calcSeDolby(const QAICameraRecord& relative, float d);

// The library object keeps surround as 0..127, every surround slot takes
// 0..1: the one pair of conversions between them.
inline constexpr float kSurroundFieldTop = 127.0f;
inline float surroundSlotFromField(float field) { return field / kSurroundFieldTop; }
inline float surroundFieldFromSlot(float slot) { return slot * kSurroundFieldTop; }

class SeSound : public QAISe {
public:
    // The volume a positional effect gets while no scene gives a camera
    // volume (between sections the global scene answers 0).
    static constexpr float kSilentCameraVolume = 0.0f;
    static constexpr float kDryEffectMix = 0.07f;
    static constexpr uint8_t kSlotDry = 1;
    static constexpr uint8_t kSlotEcho = 2;

    // The effect hook the sound factory installs.
    static QAISe* create();

    // A curve of the caller's own for this start (callers set it after the
    // start: every start falls back to the category's).
    void setDistanceParm(const ZSGame::SoundTable::CategoryPrm& record);

    float calcDistanceVolume(float maxDistance, uint8_t mode) override;
    void setup(QAISound** holder, const QAIPositionRecord* position, uint32_t id, uint32_t fadeTime, uint8_t camera,
               const QAISoundInfo* info) override;
    void on3DUpdate(uint8_t) override {}
    void set3DPan(uint8_t frames) override;
    void set3DSurround(uint8_t frames) override;
    // A creature sound object leaves the manager's list with its last sound.
    void onReleased() override;

    // The three values alone, as the 3D update sets them.
    float distanceVolume(uint8_t mode);
    float panValue() const;
    float surroundValue() const;

    ZSGame::SoundTable::CategoryPrm distanceParmOwn{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0};
    uint8_t listenerNo = 0;
    float randomDrop = 1.0f;

private:
    bool belongsToObject() const { return objectParameters != 0; }
    // The creature sound object the effect belongs to, while that exists.
    Creature* soundObject() const;
    float curveVolume(float d, uint8_t mode) const;
    float sceneFactor();
};

// Test-only: the log of a silent camera volume may be written again.
void resetSeSoundLogForTests();

} // namespace ZSM
