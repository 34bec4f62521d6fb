// Channels for tests of the audio library: a wave handle of a fixed wave
// (no wave bank behind it), and the voice slots and channel pool the audio
// thread would make at its start.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QASChannel.h"
#include "QSystem/QAudio/QASDsp.h"
#include "QSystem/QAudio/QASDspVoiceSlot.h"
#include "QSystem/QAudio/QASWaveBank.h"

namespace zbtest {

class FixedWave : public QASWaveHandle {
public:
    explicit FixedWave(uint8_t baseKey = 60, float rate = 32028.5f, uint32_t address = 0x10000) : address_(address) {
        info_.format = 3;
        info_.baseKey = baseKey;
        info_.sampleRate = rate;
        info_.sampleCount = 1000;
    }
    const QASWaveInfo* getWaveInfo() const override { return &info_; }
    uint32_t getWavePtr() const override { return address_; }
    void unload() { address_ = 0; }

private:
    QASWaveInfo info_{};
    uint32_t address_;
};

// The voices, their slots and the 72 channels.
inline void make_channel_pool() {
    QASDsp::setup();
    QASDspVoiceSlot::initTable();
    QASChannelPool::channels().addChunks(sizeof(QASChannel), QASChannelPool::kChannelCount);
}

} // namespace zbtest
