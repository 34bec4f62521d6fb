// The kinds of task a music track's threads run: waits, mute, voice mask,
// pitch reset, fades of an outer parameter or of the instrument randomizer's
// spread, and the triangle-wave pitch modulation.
#pragma once

#include <cstdint>

#include "ZSSystem/TaskBase.h"

class QASInstRand;

namespace ZSSystem {

// Runs `limit` frames, then finishes.
class SimpleWaitTask : public TaskBase {
public:
    int32_t exec(QASTrack* track) override;
    void set(int32_t frames);
    int32_t count = 0;
    int32_t limit = 0;
};

// Runs until someone sets the result to finished.
class FlagWaitTask : public TaskBase {
public:
    int32_t exec(QASTrack*) override { return result; }
    int32_t result = kWaiting;
};

// Mutes or unmutes the track and its sub-tracks.
class MuteTask : public TaskBase {
public:
    int32_t exec(QASTrack* track) override;
    uint8_t mute = 0;
};

// Sets the track's voice mask; the voices of set bits are released.
class IdMaskTask : public TaskBase {
public:
    int32_t exec(QASTrack* track) override;
    uint8_t mask = 0;
};

// The track's pitch parameter back to 0 at once.
class PitchResetTask : public TaskBase {
public:
    int32_t exec(QASTrack* track) override;
};

// Moves a value to the target by one step a frame: it reaches the target on
// the frames-th run, and the run after sets it exactly and finishes. Frames
// 0 sets the target on the first run.
class ModParamWithFade : public TaskBase {
public:
    int32_t exec(QASTrack* track) override;
    virtual float getPreParam(QASTrack* track) = 0;
    virtual void setParam(QASTrack* track, float value) = 0;
    // A new fade from wherever the value is when it first runs.
    void set(float to, int32_t overFrames);

    int32_t frames = 0;
    float target = 0.0f;
    float step = 0.0f;
    int32_t done = 0;
    float current = 0.0f;
};

// Fades one field of the track's outer parameter record; the type is the
// record's switch bit (and, in its low byte, the parameter index).
class OuterParamTask : public ModParamWithFade {
public:
    enum Type : int32_t { kVolume = 1, kPitch = 2, kEffectSend = 4, kPan = 8, kSurround = 16, kTempo = 64 };
    explicit OuterParamTask(int32_t type_) : type(type_) {}
    float getPreParam(QASTrack* track) override;
    // Every type but the pitch stays within 0 to 1.
    void setParam(QASTrack* track, float value) override;
    int32_t type;
};

// Fades the spread of the instrument randomizer.
class BankRandTask : public ModParamWithFade {
public:
    float getPreParam(QASTrack*) override;
    void setParam(QASTrack*, float value) override;
};

// Steps a phase through a table each frame and applies the value found.
class ModParamWithTableTask : public TaskBase {
public:
    int32_t exec(QASTrack* track) override;
    virtual float getTableValue(uint32_t index) = 0;
    virtual uint32_t getTableSize() = 0;
    virtual int32_t applyValue(QASTrack* track, float value) = 0;
    void set(float depth_, float rate_);

    float depth = 0.0f;
    float rate = 0.0f;
    float phase = 0.0f;
};

// The 40-entry triangle wave: 0 up to 1 at 10, down through 0 at 20 to -1
// at 30, and back up; neighbours differ by 0.1.
class TriangleTableModTask : public ModParamWithTableTask {
public:
    static constexpr uint32_t kTableSize = 40;
    static const float kTable[kTableSize];
    float getTableValue(uint32_t index) override;
    uint32_t getTableSize() override { return kTableSize; }
};

// The triangle wave on the track's pitch parameter.
class PitchModTask : public TriangleTableModTask {
public:
    int32_t applyValue(QASTrack* track, float value) override;
};

// The instrument randomizer that the bank-random fades move: made once with
// the sound system (target pitch, base 1.0, spread 0.0) and kept for the
// run. Null before.
QASInstRand* getInstRand();
QASInstRand* makeInstRand();
// The randomizer, which must exist.
QASInstRand& needInstRand();
// Test-only: the randomizer forgotten (and freed).
void resetInstRandForTests();

} // namespace ZSSystem
