// Instrument banks: a program number, a key and a velocity lead to a wave of
// a wave bank and to the note's volume, pitch, pan, effect sends, envelopes
// and release. Banks are read from bank files (big-endian, converted once);
// the bank manager keeps them and starts the notes of every track.
#pragma once

#include <cstddef>
#include <cstdint>

#include "QSystem/QAudio/QASChannel.h"
#include "QSystem/QAudio/QASEnvelope.h"

class QKRHeap;
class QASWaveBank;

// What an instrument gives a note.
struct QASInstParam {
    uint8_t type = 0; // the channel's wave kind
    uint32_t waveId = 0;
    const QASEnvelope::Data* const* envs = nullptr;
    uint32_t envCount = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
    float pan = 0.5f;
    float effectSend = 0.0f;
    float surround = 0.0f;
    uint8_t isPercussion = 0;
    uint16_t release = 0;
};

class QASInstEffect {
public:
    enum Target : uint8_t { kVolume = 0, kPitch = 1, kPan = 2, kEffectSend = 3, kSurround = 4 };
    virtual ~QASInstEffect() = default;
    virtual float getValue(int key, int velocity) const = 0;
    // Folds the value into the parameters by the target.
    void apply(int key, int velocity, QASInstParam* param) const;
    uint8_t target = 0;
};

class QASInstRand : public QASInstEffect {
public:
    float getValue(int key, int velocity) const override;
    float floor = 0.0f;
    float width = 0.0f;
    // The generator all random effects share.
    static float nextUnit();
    static void resetGenerator();
};

class QASInstSense : public QASInstEffect {
public:
    enum Source : uint8_t { kVelocity = 1, kKey = 2 };
    float getValue(int key, int velocity) const override;
    uint8_t source = 0;
    uint8_t split = 0;
    float low = 0.0f;
    float high = 0.0f;
};

struct QASInstVelRegion {
    uint8_t topVelocity;
    uint32_t waveId;
    float volume;
    float pitch;
};

struct QASInstKeyRegion {
    uint8_t topKey;
    QASInstVelRegion* velRegions;
    uint32_t velCount;
};

class QASInst {
public:
    static constexpr uint32_t kBasicTag = 0x42534943; // the letters B, S, I, C
    static constexpr uint32_t kPercTag = 0x50455243;  // P, E, R, C
    virtual ~QASInst() = default;
    virtual bool getParam(int key, int velocity, QASInstParam* param) const = 0;
    virtual uint32_t getType() const = 0;
};

class QASBasicInst : public QASInst {
public:
    static constexpr int kEffects = 4;
    static constexpr int kEnvelopes = 2;
    bool getParam(int key, int velocity, QASInstParam* param) const override;
    uint32_t getType() const override { return kBasicTag; }
    int getKeyMap(int key) const { return key; }

    float volume = 1.0f;
    float pitch = 1.0f;
    QASInstEffect* effects[kEffects] = {};
    const QASEnvelope::Data* envs[kEnvelopes] = {};
    uint32_t envCount = 0;
    QASInstKeyRegion* keyRegions = nullptr;
    uint32_t keyCount = 0;
};

class QASDrumSet : public QASInst {
public:
    static constexpr int kKeys = 128;
    struct Perc {
        float volume = 1.0f;
        float pitch = 1.0f;
        float pan = 0.5f;
        uint16_t release = 1000;
        QASInstEffect* effects[2] = {};
        uint32_t effectCount = 0;
        QASInstVelRegion* velRegions = nullptr;
        uint32_t velCount = 0;
    };
    bool getParam(int key, int velocity, QASInstParam* param) const override;
    uint32_t getType() const override { return kPercTag; }
    Perc percs[kKeys];
};

class QASBank {
public:
    virtual ~QASBank() = default;
    virtual QASInst* getInst(int program) const = 0;
    virtual uint32_t getType() const = 0;
};

class QASBasicBank : public QASBank {
public:
    static constexpr int kPrograms = 256;
    static constexpr int kFirstPercussion = 228;
    QASInst* getInst(int program) const override {
        return program >= 0 && program < kPrograms ? insts[program] : nullptr;
    }
    uint32_t getType() const override { return QASInst::kBasicTag; }
    QASWaveBank* waveBank = nullptr;
    QASInst* insts[kPrograms] = {};
    // The blocks the bank was built in (itself among them), each led by a
    // link to the one made before it, and the heap they came from: the bank
    // goes by giving them back.
    void* blocks = nullptr;
    QKRHeap* heap = nullptr;
};

// Reads bank files. Every record is checked against the file's size before
// anything is built: a file whose records lie outside it is refused with one
// line and nothing is made.
struct QASBankFileParser {
    // `what` names the file the data came from in a refusal's line.
    static QASBasicBank* createBasicBank(const void* data, size_t size, const char* what = nullptr);
    // Every block of a bank this parser built back to its heap; null does
    // nothing.
    static void destroyBasicBank(QASBasicBank* bank);
    static void setHeap(QKRHeap* heap);
    static uint32_t getUsedTotal();
};

struct QASBankMgr {
    static constexpr uint16_t kNoNumber = 0xffff;
    static constexpr int kFirstNoWaveProgram = 240;

    static void init(int count);
    static bool registBankFile(int index, const void* data, size_t size, const char* what = nullptr);
    static QASBank* getBank(int index);
    static int getBankIndex(int number);
    static void setBankIndex(int number, int index);
    static bool assignWaveBank(int bankIndex, int waveBankIndex);
    static QASChannel* noteOn(int bank, int program, int key, int velocity, uint16_t priorityWord,
                              QASChannel::Callback callback, void* userData);
    [[noreturn]] static bool registBank(int index, QASBank* bank);
    [[noreturn]] static uint32_t getUsedHeapSize();

    static void resetForTests();
};
