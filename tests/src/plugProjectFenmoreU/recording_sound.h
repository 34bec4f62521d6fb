// A sound of the audio library as the sound layer's tests see it: every
// parameter move is recorded (kind, slot, value, frames), and a sound object
// whose starts hand out such sounds and remember their ids.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QSystem/QAudio/QAIObject.h"
#include "QSystem/QAudio/QAISound.h"

namespace zbtest::sound {

struct Move {
    std::string what; // "volume", "pan", "pitch", "send", "surround"
    uint8_t slot;
    float value;
    uint32_t frames;
};

class RecordingSound : public QAISound {
public:
    void setVolume(float v, uint32_t f, uint8_t s) override { note("volume", v, f, s); }
    float getVolume(uint8_t s) override { return last("volume", s); }
    void setPan(float v, uint32_t f, uint8_t s) override { note("pan", v, f, s); }
    float getPan(uint8_t s) override { return last("pan", s); }
    void setPitch(float v, uint32_t f, uint8_t s) override { note("pitch", v, f, s); }
    float getPitch(uint8_t s) override { return last("pitch", s); }
    void setEffectSend(float v, uint32_t f, uint8_t s) override { note("send", v, f, s); }
    float getEffectSend(uint8_t s) override { return last("send", s); }
    void setSurround(float v, uint32_t f, uint8_t s) override { note("surround", v, f, s); }
    float getSurround(uint8_t s) override { return last("surround", s); }
    int getFadeFramesLeft() override { return 0; }
    void stop(uint32_t frames) override { stops.push_back(frames); }

    // The last move of a kind in a slot; -1 when there was none.
    float last(const std::string& what, uint8_t slot) const {
        for (auto it = moves.rbegin(); it != moves.rend(); ++it)
            if (it->what == what && it->slot == slot) return it->value;
        return -1.0f;
    }
    const Move* lastMove(const std::string& what, uint8_t slot) const {
        for (auto it = moves.rbegin(); it != moves.rend(); ++it)
            if (it->what == what && it->slot == slot) return &*it;
        return nullptr;
    }

    std::vector<Move> moves;
    std::vector<uint32_t> stops;

private:
    void note(const char* what, float v, uint32_t f, uint8_t s) { moves.push_back({what, s, v, f}); }
};

// Each start answers the object's one sound (null while `silent`).
class RecordingObject : public QAInter::ObjectBase {
public:
    RecordingObject() : ObjectBase(nullptr, nullptr, 0) {}
    QAISound* startSound(uint32_t id, uint32_t value) override {
        started.push_back(id);
        values.push_back(value);
        return silent ? nullptr : &sound;
    }
    RecordingSound sound;
    bool silent = false;
    std::vector<uint32_t> started;
    std::vector<uint32_t> values;
};

} // namespace zbtest::sound
