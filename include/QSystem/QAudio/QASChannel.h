// A channel is one sounding note: a wave (or a source without wave data), its
// pitch, volumes, pan, effect send and surround, and four envelopes. It plays
// on a DSP voice slot whose callback runs it on the audio thread, and ends
// when its volume envelope turns off, its voice finishes or is taken, or its
// wave is unloaded; it then gives its storage back to the channel pool.
#pragma once

#include <cstddef>
#include <cstdint>

#include "QSystem/QAudio/QASEnvelope.h"
#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_channel.h"

class QASDspVoiceSlot;
class QASWaveHandle;

// Fixed-size chunks linked through their first machine word. The channel
// pool is one of these; the audio thread fills it once at its start.
struct QASChannelPool {
    void* first = nullptr;
    void* last = nullptr;
    uint32_t count = 0;

    void* take();
    void give(void* chunk);
    void addChunks(size_t size, uint32_t count);
    void reset() { *this = QASChannelPool(); }

    static constexpr uint32_t kChannelCount = 72;
    // The one pool of channels.
    static QASChannelPool& channels();
};

class QASChannel : public QSULink<QASChannel> {
public:
    enum State : uint32_t { kCreated = 0, kPlaying = 1, kReleased = 2 };
    enum Event : uint32_t { kUpdate = 0, kStarted = 1, kDestroyed = 2, kCountdownDone = 3 };
    enum WaveKind : uint8_t { kWaveOfBank = 0, kNoWaveData = 2 };
    using Callback = int32_t (*)(uint32_t event, QASChannel* channel, QASDsp::TChannel* voice, void* owner);
    static constexpr int kEnvelopes = 4;
    static constexpr int kMixEntries = 6;
    static constexpr uint16_t kDspPanMode = 0xffff;

    // The envelopes' values folded by their targets.
    struct EnvelopeSums {
        float volume = 1.0f;
        float pitch = 1.0f;
        float pan = 0.5f;
        float effectSend = 0.0f;
        float surround = 0.0f;
    };

    // Storage comes from the channel pool: null when it is empty (the note
    // does not sound, and the drop is counted).
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* chunk);

    QASChannel(Callback callback, void* owner);
    virtual ~QASChannel();
    QASChannel(const QASChannel&) = delete;
    QASChannel& operator=(const QASChannel&) = delete;

    void setEnvelope(int index, const QASEnvelope::Data* data);
    bool getEnvelopeData(int index, QASEnvelope::Data* out) const;
    void setMixConfig(int index, uint16_t word) { mMixConfig[index] = word; }
    void setReleaseSetting(uint16_t setting) { mEnvelopes[0].setReleaseSetting(setting); }
    void setConstantMode(uint8_t mode) { mConstantMode = mode; }
    void detachOwner() {
        mCallback = nullptr;
        mOwner = nullptr;
    }
    // Envelope records lying in the owner's bytes [from, to) become the
    // channel's own copies: the owner lets it go.
    void keepEnvelopesOf(const void* from, const void* to) {
        for (QASEnvelope& e : mEnvelopes) e.keepOwnRecord(from, to);
    }
    void setPanWeights(float a, float b, float c);
    void setKeyPitch(int key, uint32_t steps);

    bool play();
    bool playWaiting();
    void release(uint16_t setting);

    static int32_t slotCallback(uint32_t event, QASDsp::TChannel* voice, void* channel);
    void applyEnvelope(int index, EnvelopeSums* sums) const;
    void glideStep();
    void setDspPanDirect(QASDsp::TChannel* voice, float volume, float pan, float surround, float effectSend) const;

    // What the bank's note start and the track set.
    void setWave(const QASWaveHandle* wave, uintptr_t base, uint8_t kind) {
        mWave = wave;
        mWaveBase = base;
        mWaveKind = kind;
    }
    void setPriorityWord(uint16_t word) {
        mPriority = uint8_t(word);
        mReleasePriority = uint8_t(word >> 8);
    }
    void setBasePitch(float pitch) { mBasePitch = pitch; }
    void setPitch(float pitch) { mPitch = pitch; }
    void setInstrumentVolume(float volume) { mInstrumentVolume = volume; }
    void setNoteVolume(float volume) { mNoteVolume = volume; }
    void setInstrumentValues(float pan, float effectSend, float surround) {
        mInstrumentPan = pan;
        mInstrumentSend = effectSend;
        mInstrumentSurround = surround;
    }
    void setTrackValues(float volume, float pitch, float pan, float effectSend, float surround) {
        mTrackVolume = volume;
        mTrackPitch = pitch;
        mTrackPan = pan;
        mTrackSend = effectSend;
        mTrackSurround = surround;
    }
    void scaleTrackVolume(float factor) { mTrackVolume *= factor; }
    void setCalcTypes(uint8_t pan, uint8_t effectSend, uint8_t surround) {
        mPanType = pan;
        mSendType = effectSend;
        mSurroundType = surround;
    }
    void setStartOffset(uint32_t offset) { mStartOffset = offset; }
    void setCountdown(uint32_t updates) { mCountdown = updates; }

    uint32_t getState() const { return mState; }
    QASDspVoiceSlot* getSlot() const { return mSlot; }
    const QASWaveHandle* getWave() const { return mWave; }
    uint8_t getWaveKind() const { return mWaveKind; }
    float getBasePitch() const { return mBasePitch; }
    float getPitch() const { return mPitch; }
    float getNoteVolume() const { return mNoteVolume; }
    float getInstrumentVolume() const { return mInstrumentVolume; }
    uint16_t getMixConfig(int index) const { return mMixConfig[index]; }
    uint8_t getPriority() const { return mPriority; }
    uint8_t getReleasePriority() const { return mReleasePriority; }
    uint32_t getCountdown() const { return mCountdown; }
    uint32_t getGlideSteps() const { return mGlideSteps; }
    const QASEnvelope& getEnvelope(int index) const { return mEnvelopes[index]; }

    // The six mix volumes for the given envelope sums (and the DSP pan
    // values on the voice in DSP pan mode).
    void calcMix(QASDsp::TChannel* voice, int16_t volumes[kMixEntries], const EnvelopeSums& sums) const;
    void calcBusVolumes(float v, float pan, float effectSend, float surround, int16_t volumes[kMixEntries]) const;
    float combinePan(uint8_t type, float instrument, float envelope, float track) const;
    float combinePlain(uint8_t type, float instrument, float envelope, float track) const;
    // The pitch word for the voice, clamped before it is stored.
    static uint32_t pitchWord(float pitch);

private:
    int32_t tell(uint32_t event, QASDsp::TChannel* voice) {
        return mCallback ? mCallback(event, this, voice, mOwner) : 0;
    }
    bool startOn(QASDspVoiceSlot* slot);
    int32_t end();
    int32_t startDsp(QASDsp::TChannel* voice);
    int32_t updateDsp(QASDsp::TChannel* voice);
    EnvelopeSums sumEnvelopes() const;
    void setMixBuses(QASDsp::TChannel* voice) const;

    uint32_t mState = kCreated;
    uint8_t mConstantMode = 0;
    QASDspVoiceSlot* mSlot = nullptr;
    Callback mCallback;
    void* mOwner;
    uint32_t mCountdown = 0;
    QASEnvelope mEnvelopes[kEnvelopes];
    uint16_t mMixConfig[kMixEntries] = {0x0150, 0x0210, 0x0352, 0x0412, 0, 0};
    uint8_t mPriority = 63;
    uint8_t mReleasePriority = 1;
    float mGlideTarget = 1.0f;
    uint32_t mGlideSteps = 0;
    uint32_t mStartOffset = 0;
    float mInstrumentPan = 0.5f;
    float mTrackPan = 0.5f;
    float mInstrumentSend = 0.0f;
    float mTrackSend = 0.0f;
    float mInstrumentSurround = 0.0f;
    float mTrackSurround = 0.0f;
    uint8_t mWaveKind = kWaveOfBank;
    const QASWaveHandle* mWave = nullptr;
    uintptr_t mWaveBase = 0;
    float mBasePitch = 1.0f;
    float mInstrumentVolume = 1.0f;
    float mPitch = 1.0f;
    float mNoteVolume = 1.0f;
    float mTrackVolume = 1.0f;
    float mTrackPitch = 1.0f;
    uint8_t mPanType = 26;
    uint8_t mSendType = 1;
    uint8_t mSurroundType = 1;
    float mPanWeights[3] = {1.0f / 3, 1.0f / 3, 1.0f / 3};
};
