// The game's one sound-system object: the audio interface root set up with
// the sound layer's values. It runs the sound frame, fades everything out on
// reset and starts the system sounds of menus, screens and items.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QAIBasic.h"

class QKRHeap;

namespace ZSSystem {

class SysIF : public QAIBasic {
public:
    using SeFactory = QAISe* (*)();
    static constexpr uint32_t kAudioMemorySize = 0x900000;
    static constexpr uint32_t kResetFadeFrames = 10;

    // The instance once the factory has made it ready; null before.
    static SysIF* get();
    // Builds the sound system over `heap` from the init data image (which
    // must stay valid while it is read): the sound layer's parameters, the
    // audio system, the interface and the driver levels. Null when the
    // interface could not read its init data.
    static SysIF* create(QKRHeap* heap, void* initData, uint32_t size);
    static void setSeFactory(SeFactory factory);
    static void resetForTests();

    QAISe* newSe() override;
    // One frame of the sound layer: the library's frame while ready.
    virtual void exec();
    // The reset's stop: a fade of every sound that shuts the output at its
    // end.
    void stopAllSound();
    // A non-positional effect that belongs to nobody: the sound, or null.
    static QAISound* playSystemSe(uint32_t id, uint32_t value);
    static void startSystemSe(uint32_t id, QAISound** handle, uint32_t value);

    bool ready = false;

private:
    static void applySoundLayerParameters();
};

} // namespace ZSSystem
