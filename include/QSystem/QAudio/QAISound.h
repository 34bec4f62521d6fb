// Sound handles: the objects through which the game steers one playing
// sound. Every value lives in parameter slots (one moving parameter per user
// of the sound); the manager of the sound's kind combines the slots into the
// value sent down. Handles are pooled: made once, never destroyed.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QAudio/QASTrack.h"
#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

struct QAISeqSlot;

// The game's own object behind an owner record (the sound object of one of
// its creatures). The library only carries it, so that the game's effects
// can tell whose sound they are; the game clears it when the object goes.
class QAISoundObject {
protected:
    ~QAISoundObject() = default;
};

// What a position owner exposes to its sounds: pan 0..1 and surround 0..127,
// and the game's object it stands for, if any.
struct QAIOwnerObject {
    float pan = 0.5f;
    float surround = 0.0f;
    QAISoundObject* soundObject = nullptr;
};

// What a caller passes to start a positioned sound.
struct QAIPositionRecord {
    QAIOwnerObject* owner = nullptr;
    const pc_vec3* position = nullptr;
    uint32_t userValue = 0;
    uint8_t objectParameters = 0;
};

// The sound's place seen from one camera.
struct QAICameraRecord {
    pc_vec3 relative;
    pc_vec3 previous;
    float distance;
};

class QAISound {
public:
    enum State : uint8_t { kFree = 0, kWaiting = 1, kReady = 2, kKept = 3, kPlaying = 4, kStartedOnce = 5 };
    static constexpr uint8_t kNoTrack = 255;
    static constexpr uint8_t kAllCameras = 4;
    static constexpr uint8_t kStartCountdown = 10;
    // Parameter slots with a fixed user.
    enum Slot : uint8_t {
        kSlotInfo = 1,
        kSlotUser = 2,
        kSlot3D = 4,
        kSlotAnimation = 5,
        kSlotFade = 6,
        kSlotOverride = 7
    };

    QAISound();
    // Handles live as long as the program; the destructor is for the
    // derived handles of the sound layer.
    virtual ~QAISound() = default;
    QAISound(const QAISound&) = delete;
    QAISound& operator=(const QAISound&) = delete;

    virtual void setPortData(uint8_t port, uint16_t value);
    virtual uint16_t getPortData(uint8_t port);
    virtual void start(uint32_t frames);
    virtual void stop(uint32_t frames);
    virtual void releaseHolder();
    virtual void setVolume(float value, uint32_t frames, uint8_t slot) = 0;
    virtual float getVolume(uint8_t slot) = 0;
    virtual void setPan(float value, uint32_t frames, uint8_t slot) = 0;
    virtual float getPan(uint8_t slot) = 0;
    virtual void setPitch(float value, uint32_t frames, uint8_t slot) = 0;
    virtual float getPitch(uint8_t slot) = 0;
    virtual void setEffectSend(float value, uint32_t frames, uint8_t slot) = 0;
    virtual float getEffectSend(uint8_t slot) = 0;
    virtual void setSurround(float value, uint32_t frames, uint8_t slot) = 0;
    virtual float getSurround(uint8_t slot) = 0;
    virtual void setTempo(float, uint32_t) {}
    virtual float getTempo() { return 1.0f; }
    virtual int getFadeFramesLeft() = 0;
    virtual void setPauseMode(uint8_t) {}
    virtual void poll() {}
    virtual void set3DMoveFrames(uint8_t frames) { moveFrames3D = frames; }
    virtual void setPriorityOffset(int16_t offset) { priorityOffset = offset; }
    virtual float calcDoppler(uint32_t strengthBits);
    virtual float calcDistanceVolume(float maxDistance, uint8_t curve);
    virtual float calcPan();
    virtual float calcSurround();
    virtual void setup(QAISound** holder, const QAIPositionRecord* position, uint32_t id, uint32_t fadeTime,
                       uint8_t camera, const QAISoundInfo* info);
    virtual void onTake() {}
    virtual void onGiveBack() {}

    // Byte forms (value / 127) and the fixed-slot forms: each goes through
    // the kind's own setter, so a handle that replaces it gets these too.
    void setVolumeByte(uint8_t value, uint32_t frames, uint8_t slot) { setVolume(qaiFromByte(value), frames, slot); }
    int getVolumeByte(uint8_t slot) { return qaiToByte(getVolume(slot)); }
    void setPanByte(uint8_t value, uint32_t frames, uint8_t slot) { setPan(qaiFromByte(value), frames, slot); }
    int getPanByte(uint8_t slot) { return qaiToByte(getPan(slot)); }
    void setEffectSendByte(uint8_t value, uint32_t frames, uint8_t slot) {
        setEffectSend(qaiFromByte(value), frames, slot);
    }
    int getEffectSendByte(uint8_t slot) { return qaiToByte(getEffectSend(slot)); }
    void setSurroundByte(uint8_t value, uint32_t frames, uint8_t slot) {
        setSurround(qaiFromByte(value), frames, slot);
    }
    int getSurroundByte(uint8_t slot) { return qaiToByte(getSurround(slot)); }
    void setVolume6(float value, uint32_t frames) { setVolume(value, frames, kSlotFade); }
    void setPan6(float value, uint32_t frames) { setPan(value, frames, kSlotFade); }
    void setPitch6(float value, uint32_t frames) { setPitch(value, frames, kSlotFade); }
    void setEffectSend6(float value, uint32_t frames) { setEffectSend(value, frames, kSlotFade); }
    void setSurround6(float value, uint32_t frames) { setSurround(value, frames, kSlotFade); }
    void setVolume2(float value, uint32_t frames) { setVolume(value, frames, kSlotUser); }
    void setPan2(float value, uint32_t frames) { setPan(value, frames, kSlotUser); }
    void setPitch2(float value, uint32_t frames) { setPitch(value, frames, kSlotUser); }
    void setEffectSend2(float value, uint32_t frames) { setEffectSend(value, frames, kSlotUser); }
    void setSurround2(float value, uint32_t frames) { setSurround(value, frames, kSlotUser); }
    void setVolume2Byte(uint8_t value, uint32_t frames) { setVolumeByte(value, frames, kSlotUser); }
    void setPan2Byte(uint8_t value, uint32_t frames) { setPanByte(value, frames, kSlotUser); }
    void setEffectSend2Byte(uint8_t value, uint32_t frames) { setEffectSendByte(value, frames, kSlotUser); }
    void setSurround2Byte(uint8_t value, uint32_t frames) { setSurroundByte(value, frames, kSlotUser); }

    uint32_t getInfoFlags() const { return info ? info->flags : 0; }
    bool testInfoFlags(uint32_t mask) const { return (getInfoFlags() & mask) != 0; }
    uint8_t getPriority() const { return info ? info->priority : 0; }
    void clearHolder() {
        if (holder) *holder = nullptr;
    }
    uint16_t getDataNumber() const { return QAISoundTable::getDataNumber(id); }
    // 1 when the new sound would replace one of higher priority (the sound
    // stays); else the sound is stopped at once and 0 returned.
    int checkReplace(uint32_t newId, const QAISoundInfo* newInfo);
    bool isPlaying() const { return state == kPlaying || state == kStartedOnce; }
    // The camera record that drives the 3D values.
    QAICameraRecord& cameraRecord(uint32_t index) { return cameraRecords[index]; }
    float nearestDistance() const;

    // The interface's random generator, shared with the sound-effect manager.
    static float random();
    static void resetRandomForTests();

    QSULink<QAISound> link;
    uint8_t trackNumber = kNoTrack;
    uint8_t state = kFree;
    uint8_t countdown = kStartCountdown;
    uint8_t randomPitchOffset = 0;
    uint8_t camera = 0;
    uint8_t moveFrames3D = 0;
    uint8_t objectParameters = 0;

protected:
    // An effect's mark that one of its move slots may have a move under way
    // (false only while all are known still). It sits beside the list link,
    // in the line the frame's walk over every effect reads for the link.
    bool slotsMayMove = false;

public:
    int16_t priorityOffset = 0;
    uint32_t id = 0;
    uint32_t score = 0;
    uint32_t fadeTime = 0;
    uint32_t framesPlayed = 0;
    uint32_t userValue = 0;
    QAICameraRecord* cameraRecords = nullptr;
    QAIOwnerObject* owner = nullptr;
    const pc_vec3* position = nullptr;
    QAISound** holder = nullptr;
    const QAISoundInfo* info = nullptr;
};

// A sound effect on one child track of the sound-effect sequence.
class QAISe : public QAISound {
public:
    static constexpr int kPorts = 16;
    static constexpr int kSlots = 8;
    enum Quantity : int { kVolume = 0, kPan = 1, kPitch = 2, kEffectSend = 3, kSurround = 4, kQuantities = 5 };

    QAISe();

    void setPortData(uint8_t port, uint16_t value) override;
    uint16_t getPortData(uint8_t port) override;
    void start(uint32_t frames) override { fadeTime = frames; }
    void stop(uint32_t frames) override;
    void setVolume(float value, uint32_t frames, uint8_t slot) override { setVolume(slot, value, frames, 0); }
    float getVolume(uint8_t slot) override { return slotOf(kVolume, slot).current; }
    void setPan(float value, uint32_t frames, uint8_t slot) override { slotOf(kPan, slot).set(value, frames); }
    float getPan(uint8_t slot) override { return slotOf(kPan, slot).current; }
    void setPitch(float value, uint32_t frames, uint8_t slot) override { slotOf(kPitch, slot).set(value, frames); }
    float getPitch(uint8_t slot) override { return slotOf(kPitch, slot).current; }
    void setEffectSend(float value, uint32_t frames, uint8_t slot) override {
        slotOf(kEffectSend, slot).set(value, frames);
    }
    float getEffectSend(uint8_t slot) override { return slotOf(kEffectSend, slot).current; }
    void setSurround(float value, uint32_t frames, uint8_t slot) override {
        slotOf(kSurround, slot).set(value, frames);
    }
    float getSurround(uint8_t slot) override { return slotOf(kSurround, slot).current; }
    int getFadeFramesLeft() override { return int(params[kVolume][kSlotFade].framesLeft) - 1; }

    // The 3D update the sound-effect manager runs each frame, and its steps.
    virtual void update3D(uint8_t frames);
    virtual void set3DVolume(uint8_t frames);
    virtual void set3DPan(uint8_t frames);
    virtual void set3DPitch(uint8_t frames);
    virtual void set3DEffectSend(uint8_t frames);
    virtual void on3DUpdate(uint8_t) {}
    virtual void set3DSurround(uint8_t frames);
    // The effect has left its handle: the holder no longer points at it.
    virtual void onReleased() {}
    virtual void set3DDoppler();

    // A move of a slot with an optional random spread of the value.
    void setVolume(uint8_t slot, float value, uint32_t frames, uint8_t spread);
    void setPanSpread(uint8_t slot, float value, uint32_t frames, uint8_t spread);
    void setSurroundSpread(uint8_t slot, float value, uint32_t frames, uint8_t spread);
    // Every slot back to its default, as each start does.
    void resetParameters(float surroundCentre);

    // Every write of a slot goes through here: a slot handed out may start
    // a move, so the effect is marked as one whose moves the frame advances.
    QAIMoveParam& slotOf(int quantity, uint8_t slot) {
        slotsMayMove = true;
        return params[quantity][slot & (kSlots - 1)];
    }
    // A quantity's slots, to read.
    const QAIMoveParam* slotsOf(int quantity) const { return params[quantity]; }
    // One frame of every move under way. An effect none of whose slots was
    // handed out since the frame found all still skips the walk over its
    // 40 slots: most effects move nothing, and a frame ranks hundreds.
    void advanceMoves() {
        if (slotsMayMove) advanceMovesUnderWay();
    }

private:
    void advanceMovesUnderWay();

public:
    uint16_t portValues[kPorts] = {};
    uint16_t pendingPortMask = 0;
    uint16_t lastPortRead = 0xFFFF;
    const float* external[kQuantities] = {};

private:
    QAIMoveParam params[kQuantities][kSlots];
};

// A piece of music played by its own root track.
class QAISequence : public QAISound {
public:
    static constexpr int kVolumeSlots = 20;
    static constexpr int kPortParams = 16;
    static constexpr int kSlots = 8;
    static constexpr uint8_t kMuteSlot = 11;
    enum Flag : uint32_t {
        kFlagTempo = 0x4,
        kFlagPorts = 0x10,
        kFlagTrackMutes = 0x20,
        kFlagTrackVolume = 0x40,
        kFlagTrackPan = 0x80,
        kFlagTrackSurround = 0x100,
        kFlagTrackPitch = 0x200,
        kFlagTrackEffectSend = 0x800,
        kFlagTrackPorts = 0x1000,
        kFlagVolume = 0x40000,
        kFlagPan = 0x80000,
        kFlagPitch = 0x100000,
        kFlagEffectSend = 0x200000,
        kFlagSurround = 0x400000,
        kFlagStopMarks = 0x800000,
    };

    QAISequence();

    void setPortData(uint8_t port, uint16_t value) override;
    uint16_t getPortData(uint8_t port) override;
    void start(uint32_t frames) override;
    void stop(uint32_t frames) override;
    void setVolume(float value, uint32_t frames, uint8_t slot) override;
    float getVolume(uint8_t slot) override;
    void setPan(float value, uint32_t frames, uint8_t slot) override;
    float getPan(uint8_t slot) override { return playingValue(pan[slot & (kSlots - 1)]); }
    void setPitch(float value, uint32_t frames, uint8_t slot) override;
    float getPitch(uint8_t slot) override { return playingValue(pitch[slot & (kSlots - 1)]); }
    void setEffectSend(float value, uint32_t frames, uint8_t slot) override;
    float getEffectSend(uint8_t slot) override { return playingValue(effectSend[slot & (kSlots - 1)]); }
    void setSurround(float value, uint32_t frames, uint8_t slot) override;
    float getSurround(uint8_t slot) override { return playingValue(surround[slot & (kSlots - 1)]); }
    void setTempo(float value, uint32_t frames) override;
    float getTempo() override { return playingValue(tempo); }
    int getFadeFramesLeft() override { return int(volume[kSlotOverride].framesLeft) - 1; }
    void setPauseMode(uint8_t mode) override;
    void setTrackStopMark(uint8_t track, uint8_t mark);
    // Child track `track`'s volume moved to `value` over `frames` frames (at
    // once for 0); nothing for a track the sound has no arrays for.
    void setTrackVolume(uint8_t track, float value, uint32_t frames);

    QAIMoveParam tempo;
    QAIMoveParam portParams[kPortParams];
    QAIMoveParam volume[kVolumeSlots];
    QAIMoveParam pan[kSlots];
    QAIMoveParam pitch[kSlots];
    QAIMoveParam effectSend[kSlots];
    QAIMoveParam surround[kSlots];
    // Per child track, `SeqTrackCount` entries each, given from the
    // interface heap when the handle is made and kept for the program's
    // life (see giveTrackArrays). Null on a handle made outside the
    // manager's set-up; the frame steps then leave the tracks alone.
    enum TrackQuantity : int {
        kTrackVolume = 0,
        kTrackPan = 1,
        kTrackPitch = 2,
        kTrackEffectSend = 3,
        kTrackSurround = 4,
        kTrackQuantities = 5
    };
    // A track's mute byte: the mute it has, the mute asked for, and whether
    // the handle controls the track's mute at all.
    enum TrackMute : uint8_t { kMuteCurrent = 0x1, kMuteRequested = 0x2, kMuteControlled = 0x4 };
    struct TrackArrays {
        uint32_t count = 0;
        QAIMoveParam* params[kTrackQuantities] = {};
        // Per quantity, the tracks whose parameter is moving (bit = track).
        uint32_t moving[kTrackQuantities] = {};
        // `kPortParams` 16-bit values per track; the tracks with writes
        // still to make (bit = track), and per track the mask of its ports
        // still to be written.
        uint16_t* portValues = nullptr;
        uint32_t pendingTracks = 0;
        uint32_t* pendingPorts = nullptr;
        uint8_t* mutes = nullptr;
    };
    // Makes the arrays for `count` tracks; false when the heap is out.
    bool giveTrackArrays(uint32_t count);
    // Every track's values back to those a start begins with; the mute
    // bytes are kept.
    void resetTrackArrays();
    TrackArrays tracks;
    uint8_t mode = 0;
    uint32_t dirtyPorts = 0, dirtyVolume = 0, dirtyPan = 0, dirtyPitch = 0, dirtyEffectSend = 0, dirtySurround = 0;
    QAISeqSlot* slotRecord = nullptr;
    int32_t waveWait = -1;
    // The auto buffer holding the data (255 a stay buffer, 254 none).
    uint8_t bufferIndex = 254;
    QASTrack rootTrack;
    QASTrackExt rootExt = {};

private:
    float playingValue(const QAIMoveParam& p) const { return isPlaying() ? p.current : -1.0f; }
    void raise(uint32_t flag);
    void moveSlot(QAIMoveParam& p, uint32_t& dirty, uint32_t flag, uint8_t slot, float value, uint32_t frames);
};

struct QAIStreamControl;

// The one streamed piece. Its setters mark what moved in the stream control
// record; the stream manager combines the slots and sends them down.
class QAIStream : public QAISound {
public:
    static constexpr int kVolumeSlots = 20;
    static constexpr int kSlots = 8;
    static constexpr int kMaxChannels = 6;
    enum Mode : uint8_t { kNormal = 0, kMuted = 1, kPaused = 2 };

    QAIStream();

    void start(uint32_t frames) override;
    void stop(uint32_t frames) override;
    void setPauseMode(uint8_t mode) override;
    void setVolume(float value, uint32_t frames, uint8_t slot) override;
    float getVolume(uint8_t slot) override { return playingValue(volume[slot % kVolumeSlots]); }
    void setPan(float value, uint32_t frames, uint8_t slot) override;
    float getPan(uint8_t slot) override { return playingValue(pan[slot & (kSlots - 1)]); }
    void setPitch(float value, uint32_t frames, uint8_t slot) override;
    float getPitch(uint8_t slot) override { return playingValue(pitch[slot & (kSlots - 1)]); }
    void setEffectSend(float value, uint32_t frames, uint8_t slot) override;
    float getEffectSend(uint8_t slot) override { return playingValue(effectSend[slot & (kSlots - 1)]); }
    void setSurround(float value, uint32_t frames, uint8_t slot) override;
    float getSurround(uint8_t slot) override { return playingValue(surround[slot & (kSlots - 1)]); }
    int getFadeFramesLeft() override { return int(volume[kSlotOverride].framesLeft) - 1; }

    QAIMoveParam volume[kVolumeSlots];
    QAIMoveParam pan[kSlots];
    QAIMoveParam pitch[kSlots];
    QAIMoveParam effectSend[kSlots];
    QAIMoveParam surround[kSlots];
    uint8_t mode = kNormal;
    uint32_t dirtyVolume = 0, dirtyPitch = 0, dirtyPan = 0, dirtyEffectSend = 0, dirtySurround = 0;
    QAIStreamControl* control = nullptr;
    // One moving value per stream channel.
    QAIMoveParam channelVolume[kMaxChannels];
    QAIMoveParam channelPan[kMaxChannels];
    QAIMoveParam channelEffectSend[kMaxChannels];
    QAIMoveParam channelSurround[kMaxChannels];
    uint32_t dirtyChannelVolume = 0, dirtyChannelPan = 0, dirtyChannelEffectSend = 0, dirtyChannelSurround = 0;

private:
    float playingValue(const QAIMoveParam& p) const { return isPlaying() ? p.current : -1.0f; }
};

// The free and active handles of one kind or category.
class QAISoundPool {
public:
    void init();
    QAISound* take();
    void giveBack(QAISound* sound);
    void addFree(QAISound* sound) { freeList.append(&sound->link); }

    QSUList<QAISound> freeList;
    QSUList<QAISound> activeList;
};
