// Each adaptor slot gets one handle object here that holds the library's
// sound slot. The library writes and clears that inner slot as sounds start
// and end; the adaptor's slot is brought in line from it when asked.
#include "QSystem/QStudio/QSTAudioBasic.h"

#include <algorithm>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QAudio/QAISoundTable.h"

namespace QStudio_QAudio {

class TAudio_basic::THandle : public TSound {
public:
    explicit THandle(TSound** slot) : mSlot(slot) {}

    void start(std::uint32_t fade) override {
        if (mSound) mSound->start(fade);
    }
    // A stop at once ends the sound in the library, which empties the inner
    // slot: the adaptor's slot follows at once.
    void stop(std::uint32_t fade) override {
        if (mSound) mSound->stop(fade);
        publish();
    }
    // A held sequence keeps its data ready without being set up until its
    // start clears the hold; an effect has nothing to hold.
    void setPrepareHold(bool on) override {
        if (mSound) mSound->setPauseMode(on ? 1 : 0);
    }
    void setVolumeSlot2(float value, std::uint32_t frames) override {
        if (mSound) mSound->setVolume2(value, frames);
    }
    void setPanSlot2(float value, std::uint32_t frames) override {
        if (mSound) mSound->setPan2(value, frames);
    }
    void setPitchSlot2(float value, std::uint32_t frames) override {
        if (mSound) mSound->setPitch2(value, frames);
    }
    // A sequence's own parameter is its tempo; effects and streams keep none.
    void setSequenceParam(float value, std::uint32_t frames) override {
        if (mSound) mSound->setTempo(value, frames);
    }
    void setFxmixSlot2(float value, std::uint32_t frames) override {
        if (mSound) mSound->setEffectSend2(value, frames);
    }

    // The adaptor's slot shows this handle exactly while a sound is held.
    void publish() { *mSlot = mSound ? this : nullptr; }
    void letGo() {
        if (mSound) mSound->releaseHolder();
        mSound = nullptr;
    }

    TSound** mSlot;
    QAISound* mSound = nullptr;
    // The library follows a position only for a sound with an owner; the
    // handle is that owner, so a start into a running handle takes it over.
    QAIOwnerObject mOwner;
};

TAudio_basic::TAudio_basic(QAIBasic* basic) : mBasic(basic) {}

TAudio_basic::~TAudio_basic() {
    for (std::unique_ptr<THandle>& handle : mHandles) handle->letGo();
}

const void* TAudio_basic::getInfoPointer(std::uint32_t id) { return QAISoundTable::getInfoPointer(id); }

TAudio_basic::THandle* TAudio_basic::findHandle(TSound* const* slot) const {
    for (const std::unique_ptr<THandle>& handle : mHandles)
        if (handle->mSlot == slot) return handle.get();
    return nullptr;
}

TAudio_basic::THandle& TAudio_basic::handleFor(TSound** slot) {
    if (THandle* found = findHandle(slot)) return *found;
    mHandles.push_back(std::make_unique<THandle>(slot));
    return *mHandles.back();
}

void TAudio_basic::startSound(std::uint32_t id, TSound** slot, const pc_vec3* position, std::uint32_t fade,
                              std::uint32_t listener, const void* info) {
    if (!slot || !mBasic) return;
    THandle& handle = handleFor(slot);
    QAIPositionRecord source;
    source.owner = &handle.mOwner;
    source.position = position;
    mBasic->startSound(id, &handle.mSound, position ? &source : nullptr, fade, std::uint8_t(listener),
                       static_cast<const QAISoundInfo*>(info));
    handle.publish();
}

void TAudio_basic::updateHandle(TSound** slot) {
    if (THandle* handle = findHandle(slot)) handle->publish();
}

void TAudio_basic::releaseHandle(TSound** slot) {
    *slot = nullptr;
    auto held = std::find_if(mHandles.begin(), mHandles.end(),
                             [slot](const std::unique_ptr<THandle>& handle) { return handle->mSlot == slot; });
    if (held == mHandles.end()) return;
    (*held)->letGo();
    mHandles.erase(held);
}

QAISound* TAudio_basic::soundOf(const TSound* handle) const {
    for (const std::unique_ptr<THandle>& held : mHandles)
        if (held.get() == handle) return held->mSound;
    return nullptr;
}

} // namespace QStudio_QAudio
