// The Zibbi's sound object, as far as the Zibbi drives it so far: each start
// is kept as the last one (id, channel or -1 for the scene's own start, and
// whether it went through another creature's object), and the level limit
// skips a start while it is set and below the start's level. Nothing sounds.
#pragma once

#include <cstdint>

namespace ZSM {

class Zibbi {
public:
    struct Start {
        uint32_t id = 0;
        int channel = -1; // -1: through the scene's veto, not on a channel
        bool viaOther = false;
    };

    // The object's own start on a channel.
    void start(uint32_t id, int channel, int level) { record(id, channel, level, false); }
    // The start the sound scene may veto.
    void startScene(uint32_t id, int level) { record(id, -1, level, false); }
    // A contact sound at another creature's object; a channel of -1 starts
    // it through that object itself.
    void startAt(uint32_t id, int channel, int level) { record(id, channel, level, true); }
    void frameStep() {}

    int32_t levelLimit = -1; // -1: no limit
    Start last;
    int count = 0;
    // 0 while the Zibbi idles outside any squad, -1 otherwise.
    int32_t squadMarker = -1;

private:
    void record(uint32_t id, int channel, int level, bool viaOther) {
        if (levelLimit != -1 && levelLimit < level) return;
        last = Start{id, channel, viaOther};
        ++count;
    }
};

} // namespace ZSM
