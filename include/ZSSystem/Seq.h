// The sequences a sound scene plays: a music sequence of the sequence
// archive, a streamed piece, and the effect sequence. Each loads its file
// into its own buffer, starts it through the audio interface into its
// handle, sets its start volumes, pauses, dips and stops it, and counts down
// a reserved start and a reserved release of its pause.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"

class QASTrack;

namespace ZSSystem {

class LoadCounter;
class SeqBase;

// The buffer that holds a sequence's file: its size rounded up to 32 bytes,
// on the current heap.
class SeqHeap {
public:
    SeqHeap(SeqBase* owner, uint32_t entrySize);
    virtual ~SeqHeap();
    SeqHeap(const SeqHeap&) = delete;
    SeqHeap& operator=(const SeqHeap&) = delete;

    // The data has arrived: its size kept, the owner told, the load counted
    // off.
    void onLoaded(uint32_t size);

    // The sequence manager's data requests (registered with the audio
    // library): command 0 asks for the buffer of the sound's sequence and
    // sets `mustLoad` to 1 while the data is still to be read into it; 1
    // says that read has finished; 2 that the sound no longer uses the
    // buffer. A sound that no sequence owns gets no buffer (one line), so
    // the library lets it go.
    enum Request : uint32_t { kRequestBuffer = 0, kRequestLoaded = 1, kRequestReleased = 2, kRequestLoadedAlt = 3 };
    static uint8_t* requestCallback(uint32_t command, uint32_t entryIndex, QAISequence* sound, uint32_t* mustLoad);
    // Test-only: the line of a sound without a sequence may come again.
    static void resetRequestLogForTests();

    uint32_t bufferSize = 0;
    uint8_t* buffer = nullptr;
    uint32_t loadedSize = 0;
    SeqBase* owner;
    LoadCounter* loads = nullptr;
};

// The sound layer's part of the library's sequence and stream sounds: the
// sequence whose start the sound plays. A start claims the sound; the
// library's release of the data, or the sound's next set-up, gives it back.
class SeqSoundBase {
public:
    virtual ~SeqSoundBase() = default;
    SeqBase* sequence = nullptr;
};

class SeqSound : public QAISequence, public SeqSoundBase {
public:
    void setup(QAISound** startHolder, const QAIPositionRecord* startPosition, uint32_t startId, uint32_t startFade,
               uint8_t startCamera, const QAISoundInfo* startInfo) override;
};

class StreamSound : public QAIStream, public SeqSoundBase {
public:
    void setup(QAISound** startHolder, const QAIPositionRecord* startPosition, uint32_t startId, uint32_t startFade,
               uint8_t startCamera, const QAISoundInfo* startInfo) override;
};

// The sound layer's part of a library sound, or null for one the library
// made itself.
SeqSoundBase* soundOwnerPart(QAISound* sound);

// A count of frames after which something happens to the owner; 0 none.
struct SeqReservation {
    uint16_t frames = 0;
    // True in the frame the count reaches 0.
    bool countDown() { return frames != 0 && --frames == 0; }
};

class SeqBase {
public:
    enum PauseState : int32_t { kPaused = 0, kMuted = 1, kDipped = 2, kStoppedForPause = 3, kNoPause = 4 };
    enum Kind : int { kBgm = 0, kStream = 1, kDirected = 2, kAuto = 3, kJump = 4, kSe = 5 };
    static constexpr uint8_t kDefaultDipLevel = 38;
    static constexpr uint32_t kPauseFadeFrames = 15;
    static constexpr uint8_t kPauseModeResume = 0;
    static constexpr uint8_t kPauseModeHard = 2;

    SeqBase(const char* name, const QAISoundInfo& info);
    virtual ~SeqBase();
    SeqBase(const SeqBase&) = delete;
    SeqBase& operator=(const SeqBase&) = delete;

    // The buffer made for the archive entry, the music list's volume taken.
    virtual void init();
    virtual void loadSeqAsync(LoadCounter* loads);
    virtual void startSeq();
    virtual void stopSeq(uint32_t fadeFrames);
    virtual void pauseOn(PauseState state);
    virtual void pauseOff();
    virtual int getSeqType() = 0;
    virtual uint32_t getIdKindBits() = 0;
    virtual void exec();
    virtual void execDirectors() {}
    virtual bool isPlaying();
    virtual void onDataLoaded() {}
    virtual QAISound** getHandle() = 0;
    virtual void setStartVolume() = 0;

    // The sound playing now, or null.
    QAISound* sound();
    // Whether the playing sound runs the track (as its root or one of the
    // root's sub-tracks).
    bool ownsTrack(const QASTrack* track);

    QSULink<SeqBase> link;
    char* name = nullptr;
    QAISoundInfo info;
    SeqHeap* heap = nullptr;
    SeqReservation playReservation;
    SeqReservation pauseOffReservation;
    PauseState pauseState = kNoPause;
    uint8_t dipLevel = kDefaultDipLevel;
    QASTrack* rootTrack = nullptr;
    pc_os_mutex_record lock{};

protected:
    // The archive entry's file id and size; a name the archive lacks is
    // fatal.
    struct Entry {
        uint16_t fileId;
        uint32_t size;
    };
    Entry findEntry() const;
    // Start volumes: slot 8 the user's volume, slot 3 the kind's level.
    void setVolumes(float user, float level);
};

// A music sequence of the sequence archive.
class BgmSeq : public SeqBase {
public:
    static constexpr float kLevel = 0.8f;
    BgmSeq(const char* seqName, const QAISoundInfo& soundInfo) : SeqBase(seqName, soundInfo) {}
    ~BgmSeq() override;
    int getSeqType() override { return kBgm; }
    uint32_t getIdKindBits() override { return 0x80000000u; }
    QAISound** getHandle() override { return &handle; }
    void setStartVolume() override;

    QAISound* handle = nullptr;
};

// The effect sequence: its sound is the library's one effect-sequence
// handle, and it starts itself once its data has arrived.
class SeSeq : public SeqBase {
public:
    static constexpr float kLevel = 1.0f;
    SeSeq(const char* seqName, const QAISoundInfo& soundInfo) : SeqBase(seqName, soundInfo) {}
    ~SeSeq() override;
    int getSeqType() override { return kSe; }
    uint32_t getIdKindBits() override { return 0x80000800u; }
    QAISound** getHandle() override;
    void setStartVolume() override;
    void stopSeq(uint32_t fadeFrames) override;
    // Once its data is in, when the sound system is there to play it.
    void onDataLoaded() override;
};

// A streamed piece, chosen by its stream id.
class StreamBgm : public BgmSeq {
public:
    static constexpr float kLevel = 0.5f;
    // This stream ignores the music volume.
    static constexpr uint32_t kFullVolumeStream = 0xC001101Fu;
    StreamBgm(uint32_t id, const QAISoundInfo& soundInfo) : BgmSeq(nullptr, soundInfo), streamId(id) {}
    ~StreamBgm() override;
    void init() override {}
    void loadSeqAsync(LoadCounter*) override {}
    void startSeq() override;
    void stopSeq(uint32_t fadeFrames) override;
    int getSeqType() override { return kStream; }
    uint32_t getIdKindBits() override { return 0; }
    bool isPlaying() override { return streamHandle != nullptr; }
    QAISound** getHandle() override { return &streamHandle; }
    void setStartVolume() override;
    void setStreamId(uint32_t id) { streamId = id; }

    QAISound* streamHandle = nullptr;
    uint32_t streamId;
};

} // namespace ZSSystem
