// The game's one sound-system object: the audio interface root set up with
// the sound layer's values. It runs the sound frame (scene tree, effect delay
// checkers, library frame), fades everything out on reset, starts the system
// sounds of menus, screens and items and applies the settings' volumes.
// Without it every entry point does nothing or answers null.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QAIBasic.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"

class QKRHeap;
class QASTrack;

namespace ZSSystem {

class SysIF : public QAIBasic {
public:
    using SeFactory = QAISe* (*)();
    static constexpr uint32_t kAudioMemorySize = 0x900000;
    static constexpr uint32_t kResetFadeFrames = 10;
    static constexpr uint32_t kResetSeqFadeFrames = 5;
    static constexpr uint32_t kVolumeMoveFrames = 3;
    // The volume slots the sound layer owns on every sequence and stream.
    static constexpr uint8_t kSlotKindLevel = 3;
    static constexpr uint8_t kSlotUserVolume = 8;
    static constexpr uint8_t kSlotPauseDip = 11;
    // Ids up to this one are effects.
    static constexpr uint32_t kLastEffectId = 0x3FFFFFFF;
    // The listener argument of every non-positional start.
    static constexpr uint8_t kNonPositional = QAISound::kAllCameras;

    // What the factory builds the interface with: the heap the library's
    // driver is set up on, its driver size, and the sound data image (read
    // no further than its size).
    struct Setup {
        QKRHeap* audioHeap = nullptr;
        uint32_t driverSize = 0;
        void* soundData = nullptr;
        uint32_t soundDataSize = 0;
        const char* soundDataName = nullptr; // the file it was read from
    };

    SysIF();

    // The instance once the factory has made it ready; null before.
    static SysIF* get();
    // The interface set up on the audio library from the record, on the
    // current heap; not ready and not published. Null when the library
    // could not read the sound data.
    static SysIF* construct(const Setup& setup);
    // Whether an interface was constructed (published or not).
    static bool constructed();
    // The ready flag under the state lock, then the instance pointer under
    // the interrupt lock: from now on sounds start.
    void publish();
    // The sound layer's parameters of the audio library, before the
    // interface is constructed.
    static void applySoundLayerParameters();
    static void setSeFactory(SeFactory factory);
    static void resetForTests();

    // The library's sequence and stream sounds carry the sound layer's part:
    // the sequence that started them.
    QAISequence* newSequence() override;
    QAIStream* newStream() override;
    QAISe* newSe() override;
    // The game's track callback in the library's place.
    void setTrackCallback() override;
    // One frame of the sound layer, while ready.
    virtual void exec();
    // The reset's stop: every scene's sequences faded, then a fade of every
    // sound that shuts the output at its end.
    void stopAllSound();
    // A non-positional effect that belongs to nobody: the sound, or null.
    static QAISound* playSystemSe(uint32_t id, uint32_t value);
    static void startSystemSe(uint32_t id, QAISound** handle, uint32_t value);
    // The settings' volumes (0..1): the effect sequence, and the current
    // scene's sequences, move to them over 3 frames; later starts take them.
    void setSeVolume(float volume);
    void setBgmVolume(float volume);

    bool isReady();
    void setReady();

    float seVolume = 1.0f;
    float bgmVolume = 1.0f;

private:
    pc_os_mutex_record stateLock{};
    int ready = 0;
};

// A pointer kept in two 16-bit registers of a sequence track (the upper
// half of its index in `reg`, the lower in `reg + 1`), so that the track
// callback can find the object the track belongs to. An index stays for the
// run; null writes 0 and reads back null.
void setTrackRegPointer(QASTrack* track, void* pointer, int reg);
void* getTrackRegPointer(QASTrack* track, int reg);
// The object is going: every register naming it reads null from now on (an
// object made later at the same address gets an index of its own).
void forgetTrackRegPointer(void* pointer);
// Test-only: the registry empty.
void resetTrackRegistryForTests();

} // namespace ZSSystem
