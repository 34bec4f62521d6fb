// Tracks play sequence data: a root track ticks at its tempo from the audio
// thread's sub-frame callbacks and interprets its byte code; commands open
// child tracks (up to 16 a track) over the same data. Each track keeps up to
// 8 note slots, 18 moving parameters that it combines with its parent's and
// with an outer parameter record, and ports, interrupts and registers through
// which the program and the sequence talk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "QSystem/QAudio/QASChannel.h"
#include "QSystem/QAudio/QASEnvelope.h"
#include "QSystem/QSupport/QSUPtrList.h"

// The outer parameter record through which the program steers a track. Its
// layout is fixed: sequence data can carry one (command 0xEE).
struct QASTrackExt {
    enum Bit : uint16_t {
        kVolume = 0x01,
        kPitch = 0x02,
        kEffectSend = 0x04,
        kPan = 0x08,
        kSurround = 0x10,
        kTempo = 0x40,
        kFir = 0x80,
    };
    uint16_t switchBits;
    uint16_t changedBits;
    float volume;
    float pitch;
    float effectSend;
    float surround;
    float pan;
    float tempo;
    int16_t fir[8];

    void reset();
    void clearMasks() { switchBits = changedBits = 0; }
    void setSwitch(uint16_t bits) { switchBits = bits; }
    uint16_t getSwitch() const { return switchBits; }
    void setUpdate(uint16_t bits) { changedBits = bits; }
    uint16_t getUpdate() const { return changedBits; }
    bool isSwitched(uint16_t bits) const { return (switchBits & bits) != 0; }
    void switchOn(uint32_t bits);
    void setParam(uint32_t bit, float value);
    void setFir(const int16_t taps[8]);
    int16_t getFirTap(uint32_t index) const { return fir[(index & 0xff) & 7]; }
    void setFirTap(uint32_t index, int16_t tap) { fir[(index & 0xff) & 7] = tap; }
};
static_assert(sizeof(QASTrackExt) == 44);
static_assert(offsetof(QASTrackExt, changedBits) == 2);
static_assert(offsetof(QASTrackExt, volume) == 4);
static_assert(offsetof(QASTrackExt, pitch) == 8);
static_assert(offsetof(QASTrackExt, effectSend) == 12);
static_assert(offsetof(QASTrackExt, surround) == 16);
static_assert(offsetof(QASTrackExt, pan) == 20);
static_assert(offsetof(QASTrackExt, tempo) == 24);
static_assert(offsetof(QASTrackExt, fir) == 28);

// The place in the sequence data, the waits, and the stack shared by calls
// and loops. Positions are offsets from the data's start; every read is
// checked against the data's size and a read past it marks the reader.
struct QASSeqReader {
    static constexpr uint32_t kStackDepth = 8;
    const uint8_t* base = nullptr;
    uint32_t size = 0;
    uint32_t pos = 0;
    int32_t wait = 0;
    uint32_t depth = 0;
    uint32_t stack[kStackDepth] = {};
    uint16_t loopCount[kStackDepth] = {};
    int32_t savedWait = 0;
    uint32_t savedPos = 0;
    bool inHandler = false;
    bool overrun = false;

    bool holds(uint64_t at, uint64_t length) const { return base && at <= size && length <= size - at; }
    // A big-endian value of 1 to 4 bytes at `at`; 0, and the reader marked,
    // when it leaves the data.
    uint32_t readAt(uint64_t at, uint32_t bytes) {
        if (!holds(at, bytes)) {
            overrun = true;
            return 0;
        }
        const uint8_t* p = base + at;
        switch (bytes) {
        case 1: return p[0];
        case 2: return uint32_t(p[0]) << 8 | p[1];
        case 3: return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        default: return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        }
    }
    // A byte for the trace: 0 outside the data, without marking the reader.
    uint8_t peek(uint64_t at) const { return holds(at, 1) ? base[at] : 0; }
    uint8_t u8() { return uint8_t(next(1)); }
    uint16_t u16() { return uint16_t(next(2)); }
    uint32_t u24() { return next(3); }
    uint32_t u32() { return next(4); }
    // The next value of 1 to 4 bytes.
    uint32_t next(uint32_t bytes) {
        const uint32_t v = readAt(pos, bytes);
        pos += bytes;
        return v;
    }
};

struct QASTrackPort {
    static constexpr int kPorts = 16;
    uint8_t importFlag[kPorts] = {};
    uint8_t exportFlag[kPorts] = {};
    uint16_t value[kPorts] = {};
};

struct QASTrackInterrupts {
    static constexpr int kCount = 8;
    enum Number : int { kPaused = 0, kResumed = 1, kPort0 = 3, kPort1 = 4, kRequested = 5, kTimer = 6, kTick = 7 };
    uint8_t enabled = 1;
    uint8_t pending = 0;
    uint8_t mask = 0;
    uint8_t timerRepeat = 0;
    uint32_t timerCount = 0;
    uint32_t timerInterval = 0;
    uint32_t handlers[kCount] = {};
};

struct QASTrackMoveParam {
    float value;
    float target;
    float ticksLeft;
    float step;
};

struct QASTrackChannelParams {
    float volume = 1.0f;
    float pitch = 1.0f;
    float pan = 0.5f;
    float effectSend = 0.0f;
    float surround = 0.0f;
    int16_t fir[8] = {0x7fff, 0, 0, 0, 0, 0, 0, 0};
    int16_t iir[4] = {0x7fff, 0, 0, 0};
    int16_t distFilter = 0;
    uint16_t mixer[6] = {0x0150, 0x0210, 0x0352, 0x0412, 0, 0};
    uint8_t busBytes[6] = {};
    uint8_t busMode = 0;
    uint8_t filterFlags = 0;
    uint8_t dspMix[3] = {13, 13, 13};
};
static_assert(offsetof(QASTrackChannelParams, surround) == 16);
static_assert(offsetof(QASTrackChannelParams, fir) == 20);
static_assert(offsetof(QASTrackChannelParams, iir) == 36);
static_assert(offsetof(QASTrackChannelParams, distFilter) == 44);
static_assert(offsetof(QASTrackChannelParams, mixer) == 46);
static_assert(offsetof(QASTrackChannelParams, busBytes) == 58);
static_assert(offsetof(QASTrackChannelParams, busMode) == 64);
static_assert(offsetof(QASTrackChannelParams, dspMix) == 66);
static_assert(sizeof(QASTrackMoveParam) == 16);

class QASTrack {
public:
    enum Status : uint8_t { kFree = 0, kRunning = 1, kPrepared = 2, kStopRequested = 3 };
    enum Param : int {
        kParamVolume = 0,
        kParamPitch = 1,
        kParamEffectSend = 2,
        kParamPan = 3,
        kParamSurround = 4,
        kParamDistance = 5,
        kParamEnv0Width = 6,
        kParamEnv1Offset = 11,
        kParamIir0 = 12,
        kParamPausedVolume = 16,
        kParamBalance = 17,
        kParamCount = 18,
    };
    enum Dirty : uint32_t {
        kDirtyVolume = 0x1,
        kDirtyPitch = 0x2,
        kDirtyEffectSend = 0x4,
        kDirtyPan = 0x8,
        kDirtySurround = 0x10,
        kDirtyDistance = 0x20,
        kDirtyTempo = 0x40,
        kDirtyFir = 0x80,
        kDirtyIir = 0xf000,
        kDirtyBalance = 0x20000,
    };
    enum Behaviour : uint8_t {
        kPausedQuieter = 0x01,
        kPausedHolds = 0x02,
        kPauseReleases = 0x04,
        kPauseConstant = 0x08,
        kPausedNoNotes = 0x10,
        kMuteReleases = 0x20,
        kMutedRefuses = 0x40,
    };
    enum InheritFlag : uint8_t { kOwnOutputs = 0x1, kOwnRegisters = 0x2 };
    enum Register : int {
        kRegResult = 3,
        kRegInstrument = 6,
        kRegPitchRange = 7,
        kRegPanWeight0 = 8,
        kRegExtWeight = 11,
        kRegParentWeight = 12,
        kRegPriority = 13,
        kRegLongHalves = 16,
        kRegBank = 32,
        kRegProgram = 33,
        kRegPair01 = 34,
        kRegPair45 = 35,
        kRegLong0 = 40,
        kRegChildren = 44,
        kRegFreeSlots = 45,
        kRegPriorityLow = 46,
        kRegPriorityHigh = 47,
        kRegLoopCounter = 48,
    };
    static constexpr int kChildren = 16;
    static constexpr int kSlots = 8;
    static constexpr int kRegisters = 16;
    static constexpr int kLongRegisters = 4;
    static constexpr int kEnvDefs = 2;
    static constexpr uint32_t kNoRoute = 15;
    static constexpr int kMaxPortDepth = 4;
    // Rows kept of an envelope table that sequence data points at.
    static constexpr uint32_t kSeqEnvRows = 32;

    using NoteOnHook = QASChannel* (*)(QASTrack* track, int bank, int program, int key, int velocity,
                                       uint16_t priorityWord);
    using SyncCallback = uint16_t (*)(QASTrack* track, uint16_t value);

    QASTrack();
    QASTrack(const QASTrack&) = delete;
    QASTrack& operator=(const QASTrack&) = delete;

    // The program's side: each takes the interrupt lock, as the audio
    // thread may be ticking the track at the same time.
    void init();
    bool setSeqData(const void* data, size_t size);
    bool startSeq();
    bool stopSeq();
    void setParam(int index, float value, int ticks);
    void mute(bool on);
    void pause(bool on, bool withChildren);
    void setChannelMute(uint8_t mask);
    void setTempo(uint16_t bpm);
    void setTimebase(uint16_t ticks);
    void requestInterrupt(int number);
    bool writePort(int port, uint16_t value);
    uint16_t readPort(int port);
    bool writePortAt(uint32_t address, uint16_t value);
    bool readPortAt(uint32_t address, uint16_t* out);
    uint16_t readReg(int index);
    void writeReg(int index, uint16_t value);
    void clearChannels();
    static void setSyncCallback(SyncCallback callback);
    static SyncCallback getSyncCallback();
    static bool newPool(uint32_t count);
    static void resetPoolForTests();
    static uint32_t getPoolFreeCount();
    [[noreturn]] int getFreeMemCount();
    [[noreturn]] int getChannelCount() const;
    [[noreturn]] int getReleaseChannelCount() const;

    // The interpreter's side, on the audio thread under the interrupt lock.
    QASTrack* openChild(int slot, uint8_t flags);
    void startChildSeq(const uint8_t* base, uint32_t size, uint32_t offset);
    void closeIfActive();
    void close();
    void closeChild(int slot);
    int32_t noteOn(int slot, int key, int velocity, int32_t duration, uint32_t startOffset);
    int32_t noteOff(int slot, uint16_t setting);
    int32_t gateOn(int slot, int key, int velocity, int32_t duration);
    void updateParams(uint32_t bits);
    void updateTrack();
    void setEnvPreset(int which);
    void setEnvTable(int def, uint32_t offset, bool release);
    void resetEnvDef(int def, uint32_t target);
    void setSimpleEnvelope(uint16_t attack, uint16_t hold, uint16_t decay, uint16_t sustain, uint16_t release);
    // The plain registers and the byte registers inline (the interpreter
    // writes them in its common commands), the special numbers out of line.
    uint16_t readRegArg(int index) {
        return unsigned(index) < unsigned(kRegisters) ? regs[index] : readRegSpecial(index);
    }
    uint32_t readRegLong(int index);
    void writeRegSeq(int index, uint32_t value) {
        if (index >= kRegResult && index < kRegisters && index != kRegInstrument && index != kRegPitchRange) {
            regs[index] = uint16_t(value);
            regs[kRegResult] = uint16_t(value);
            return;
        }
        // The byte registers keep their low byte; the result is its signed value.
        if (unsigned(index) < unsigned(kRegResult)) {
            regs[index] = uint16_t(value & 0xff);
            regs[kRegResult] = uint16_t(int16_t(int8_t(value & 0xff)));
            return;
        }
        writeRegSpecial(index, value);
    }
    uint16_t readPortSeq(int port);
    void writePortSeq(int port, uint16_t value);
    int getTransposeTotal() const;
    void setMixerConfig(int index, uint16_t value);
    void writeExtFromData(uint32_t offset);
    void writeFirFromData(uint32_t offset);
    uint16_t callSync(uint16_t value);
    // A move from the sequence: the volume's (which may be traced) out of
    // line, the others here.
    void setParamFromSeq(int index, float value, int ticks) {
        if (index <= kParamVolume || index >= kParamCount || ticks <= 0) return moveParam(index, value, ticks);
        QASTrackMoveParam& m = moveParams[index];
        m.target = value;
        m.ticksLeft = float(ticks);
        m.step = (value - m.value) / float(ticks);
    }
    bool checkNoteSlot(int slot) const;
    void inheritFromParent();
    void resetMoveParams();

    // The sub-frame callback of a registered root, and one sequence tick.
    static int32_t seqTimerCallback(void* track);
    int32_t tick();
    void updateTree(uint32_t bits);
    void propagateUpdate(uint32_t bits);
    uint32_t stepParams(uint32_t bits);
    void stepMoveParams();
    void updateTempo();
    static int32_t channelCallback(uint32_t event, QASChannel* channel, QASDsp::TChannel* voice, void* track);
    // A track's parent as a channel callback may ask for it on the audio
    // thread: the link is written by `init` under the interrupt lock and by
    // `openChild` on the audio thread itself. Null for a root (or no track).
    static const void* parentOf(const void* track) {
        return track ? static_cast<const QASTrack*>(track)->parent : nullptr;
    }

    // Everything is plain state that the interpreter reads and writes.
    QSUList<QASChannel> channelList;
    QASSeqReader reader;
    QASTrackPort ports;
    QASTrackInterrupts intr;
    QASChannel* slots[kSlots] = {};
    int32_t lastLength = 0;
    uint8_t noteFlags = 0;
    uint8_t lastKey = 0;
    uint8_t tiePending = 0;
    float vibPhase = 0.0f;
    float vibDepth = 0.0f;
    float vibRate = 1.0f / 18.0f;
    QASTrackChannelParams chParams;
    NoteOnHook noteOnHook = nullptr;
    QASTrackMoveParam moveParams[kParamCount] = {};
    uint16_t regs[kRegisters] = {};
    uint32_t longRegs[kLongRegisters] = {};
    QASEnvelope::Data envDefs[kEnvDefs];
    uint32_t envRoute[kEnvDefs] = {kNoRoute, kNoRoute};
    QASEnvelope::Entry envTable[4] = {};
    QASTrack* parent = nullptr;
    QASTrack* children[kChildren] = {};
    QASTrackExt* ext = nullptr;
    float tickAccum = 0.0f;
    float ticksPerSubFrame = 1.0f;
    uint32_t trackId = 0;
    uint32_t dirty = 0;
    uint16_t releaseTime = 0;
    uint16_t tempo = 120;
    uint16_t timebase = 48;
    int8_t transpose = 0;
    uint8_t inheritFlags = 0;
    uint8_t behaviour = 0x0a;
    uint8_t volumeCurve = 0;
    uint8_t slotMute = 0;
    uint8_t status = kFree;
    uint8_t extModePan = 0, extModeEffectSend = 0, extModeSurround = 0;
    uint8_t parentModePan = 0, parentModeEffectSend = 0, parentModeSurround = 0;
    uint8_t paused = 0;
    uint8_t muted = 0;
    uint8_t durationMode = 1;
    uint8_t ownTempo = 0;
    uint8_t pooled = 0;
    // The record a pooled track owns, or the owner's for a root.
    QASTrackExt ownExt = {};
    // An outer record placed by the sequence (a converted copy of its bytes).
    QASTrackExt dataExt = {};
    // Envelope tables the sequence points at, converted to host order.
    QASEnvelope::Entry seqEnvRows[kEnvDefs][2][kSeqEnvRows] = {};
    QASTrack* poolNext = nullptr;

private:
    void moveParam(int index, float value, int ticks);
    void releaseSlots(uint16_t setting);
    void setSlotConstantMode(uint8_t mode);
    void muteTree(bool on);
    void pauseOne(bool on);
    QASTrack* findAt(uint32_t address);
    void enterInterrupt();
    void timerStep();
    int32_t tickBody();
    void closeChildren();
    void returnToPool();
    void applyEnvRoutes(QASChannel* channel);
    float combine(float own, float other, uint8_t mode, float weight) const;
    float combineOuter(float own, uint16_t bit, float outer, uint8_t extMode, float parentValue, uint8_t parentMode,
                       bool withParent) const;
    bool hasParentOutputs() const { return parent && !(inheritFlags & kOwnOutputs); }
    void writeLong(int index, uint32_t value);
    uint16_t readRegSpecial(int index);
    void writeRegSpecial(int index, uint32_t value);
    QASEnvelope::Table convertTable(int def, bool release, uint32_t offset);
    void endWithLog(const char* why);
};

// 2^(4·a·b / 12) from the key and fine tables.
float qasSemitoneRatio(float a, float b);
// The draws of the register commands' random numbers.
uint32_t qasRandom();
