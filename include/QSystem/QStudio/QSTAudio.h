// The sound adaptor: a cutscene's sound object starting, moving and stopping
// one sound of the audio library. It reaches the library through TAudio and
// TSound, the few calls it makes, named as the library names them, so that
// the library's interface object answers them through one adapter.
#pragma once

#include <cstdint>

#include "QSystem/QStudio/QSTControl.h"
#include "QSystem/QStudio/QSTStage.h"

namespace QStudio_QAudio {

// A sound the library plays (its handle).
class TSound {
public:
    virtual ~TSound() = default;
    // Starts a prepared sound, fading in over the frames.
    virtual void start(std::uint32_t fade) = 0;
    // Stops it (at once for 0); the library clears the handle when it ends.
    virtual void stop(std::uint32_t fade) = 0;
    virtual void setPrepareHold(bool on) = 0;
    virtual void setVolumeSlot2(float value, std::uint32_t frames) = 0;
    virtual void setPanSlot2(float value, std::uint32_t frames) = 0;
    virtual void setPitchSlot2(float value, std::uint32_t frames) = 0;
    virtual void setSequenceParam(float value, std::uint32_t frames) = 0;
    virtual void setFxmixSlot2(float value, std::uint32_t frames) = 0;
};

// The library's start and its sound table.
class TAudio {
public:
    virtual ~TAudio() = default;
    // The id's info record, or null when the table has none.
    virtual const void* getInfoPointer(std::uint32_t id) = 0;
    // Starts the id into the handle slot (which the library keeps up to
    // date), from the position or without one.
    virtual void startSound(std::uint32_t id, TSound** handle, const pc_vec3* position, std::uint32_t fade,
                            std::uint32_t listener, const void* info) = 0;
    // Brings the slot in line with the library, which may have ended the
    // sound since (a library that clears the slot itself has nothing to do).
    virtual void updateHandle(TSound** handle) { (void)handle; }
    // Lets go of the slot for good: the sound plays on or ends by itself and
    // the library no longer writes into the slot.
    virtual void releaseHandle(TSound** handle) { *handle = nullptr; }
};

class TAdaptor_sound : public QStudio::TAdaptor_sound {
public:
    enum TState : std::uint32_t { kIdle = 0, kPrepared = 1, kPlaying = 2, kStopping = 3 };
    enum TValue : std::uint32_t {
        kPosition = 0,
        kRelationSwitch = 3,
        kPositionedSwitch = 4,
        kVolume = 5,
        kPan = 6,
        kPitch = 7,
        kSequenceParam = 8,
        kFxmix = 9,
    };
    // Ids from here up are music (sequences, streams), prepared when set.
    static constexpr std::uint32_t kFirstMusicID = 0x40000000u;
    // Ids with any of these bits start once at begin; others every frame.
    static constexpr std::uint32_t kStartOnceBits = 0xC0000C00u;
    // The listener argument of a start that is not a creature's.
    static constexpr std::uint32_t kListenerNone = 4;
    static constexpr std::uint32_t kNoSound = 0xFFFFFFFFu;

    TAdaptor_sound(TAudio* audio, QStage::TSystem* system);
    ~TAdaptor_sound() override;

    // Stops the object's sound at once, as its script's end does; the object
    // itself stays until its control's end.
    void stopNow() { endWith(0); }

    void attach(QStudio::TObject* object) override;
    void onUpdate(QStudio::TObject* object, std::uint32_t frames) override;

    void setSoundID(std::uint32_t, const void*, std::uint32_t) override;
    void begin(std::uint32_t, const void*, std::uint32_t) override;
    void beginFadeIn(std::uint32_t, const void*, std::uint32_t) override;
    void end(std::uint32_t, const void*, std::uint32_t) override;
    void endFadeOut(std::uint32_t, const void*, std::uint32_t) override;
    void setParentObject(std::uint32_t, const void*, std::uint32_t) override;
    void setParentNode(std::uint32_t, const void*, std::uint32_t) override;
    void setRelationOn(std::uint32_t, const void*, std::uint32_t) override;
    void setPositioned(std::uint32_t, const void*, std::uint32_t) override;

    TSound* getHandle() const { return mHandle; }
    std::uint32_t getState() const { return mState; }
    std::uint32_t getSoundID() const { return mID; }
    const pc_vec3* getPositionPointer() const { return mPositionPointer; }
    const pc_vec3& getPosition() const { return mPosition; }

private:
    bool isMusic() const { return mID >= kFirstMusicID && mID != kNoSound; }
    bool startsOnce() const { return (mID & kStartOnceBits) != 0; }
    // The handle as the library has it now (null when nothing plays).
    TSound* currentHandle();
    void stopAtOnce();
    void startInto(std::uint32_t fade);
    void beginWith(std::uint32_t fade);
    void endWith(std::uint32_t fade);

    QStudio::TVariableValue mValues[kValueCount];
    TAudio* mAudio;
    QStage::TSystem* mSystem;
    QStudio::TControl* mControl = nullptr;
    TSound* mHandle = nullptr;
    std::uint32_t mID = kNoSound;
    std::uint32_t mState = kIdle;
    std::uint32_t mFade = 0;
    const pc_vec3* mPositionPointer = nullptr;
    pc_vec3 mPosition{0, 0, 0};
    QStudio_QStage::TRelation mRelation;
};

class TCreateObject : public QStudio::TCreateObject {
public:
    TCreateObject(TAudio* audio, QStage::TSystem* system) : mAudio(audio), mSystem(system) {}
    bool create(QStudio::TObject** out, const QStudio::stb::TBlock& block) override;

private:
    TAudio* mAudio;
    QStage::TSystem* mSystem;
};

} // namespace QStudio_QAudio
