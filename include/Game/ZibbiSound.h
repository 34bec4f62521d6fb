// The Zibbi's sound object, as far as the Zibbi drives it so far: its own
// starts play through the audio library's sound object at the Zibbi's
// position (a channel is a slot of it); each start is kept as the last one
// (id, channel or -1 for the scene's own start, and whether it went through
// another creature's object), and the level limit skips a start while it is
// set and below the start's level. A contact sound plays at the other
// creature's object, which no creature answers yet.
#pragma once

#include <cstdint>

#include "ZSM/ObjMgr.h"

namespace ZSM {

class Zibbi {
public:
    // The sounds follow `position`, the Zibbi's sound position.
    explicit Zibbi(const Vector3f* position = nullptr)
        : audio(soundPositionOf(position), nullptr, kCreatureSoundSlots) {}

    struct Start {
        uint32_t id = 0;
        int channel = -1; // -1: through the scene's veto, not on a channel
        bool viaOther = false;
    };

    // The object's own start on a channel.
    void start(uint32_t id, int channel, int level) {
        if (!record(id, channel, level, false)) return;
        if (channel >= 0 && channel < audio.getSlotCount())
            audio.startSoundInSlot(channel, id, 0);
        else
            audio.startSound(id, 0);
    }
    // The start the sound scene may veto.
    void startScene(uint32_t id, int level) {
        if (record(id, -1, level, false)) audio.startSound(id, 0);
    }
    // A contact sound at another creature's object; a channel of -1 starts
    // it through that object itself.
    void startAt(uint32_t id, int channel, int level) { record(id, channel, level, true); }
    void frameStep() { audio.updatePosition(); }

    int32_t levelLimit = -1; // -1: no limit
    Start last;
    int count = 0;
    // 0 while the Zibbi idles outside any squad, -1 otherwise.
    int32_t squadMarker = -1;
    QAInter::Object audio;

private:
    // False when the level limit skips the start.
    bool record(uint32_t id, int channel, int level, bool viaOther) {
        if (levelLimit != -1 && levelLimit < level) return false;
        last = Start{id, channel, viaOther};
        ++count;
        return true;
    }
};

} // namespace ZSM
