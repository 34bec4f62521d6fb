// The captain's sound object and the danger music, as far as the captains
// drive them so far. The object plays the sounds started on it through the
// audio library's sound object at the captain's position, and keeps its
// voice set and those sounds (the last one and a count), the footsteps with
// their surface, its frame steps and whether it is linked into the creature
// sound list. The danger music is the current scene's tempo director.
#pragma once

#include <cstdint>

#include "ZSM/Director.h"
#include "ZSM/ObjMgr.h"

namespace Game {
class Navi;
}

namespace ZSM {

class Navi {
public:
    // Voice sets: the first captain's, the second's, the president's.
    static constexpr int kVoiceFirst = 13;
    static constexpr int kVoiceSecond = 14;
    static constexpr int kVoicePresident = 137;

    // The sounds follow `position`, the captain's sound position.
    explicit Navi(Game::Navi* owner_, const Vector3f* position = nullptr)
        : owner(owner_), audio(soundPositionOf(position), nullptr, kCreatureSoundSlots) {}

    // The captain index picks the voice set: 0 the first's, 1 the second's.
    void setIndex(int index) { voiceSet = index == 1 ? kVoiceSecond : kVoiceFirst; }
    void setVoiceSet(int set) { voiceSet = set; }
    QAISound* startSound(uint32_t id, uint32_t flag) {
        lastSound = id;
        lastFlag = flag;
        ++sounds;
        return audio.startSound(id, 0);
    }
    void stopSound(uint32_t id) { audio.stopById(id, 0); }
    void startFootstep(uint32_t id, int attribute) {
        lastFootstep = id;
        lastSurface = attribute;
        ++footsteps;
    }
    void frameStep() {
        ++frames;
        audio.updatePosition();
    }

    Game::Navi* owner;
    int voiceSet = kVoiceFirst;
    uint32_t lastSound = 0;
    uint32_t lastFlag = 0;
    int sounds = 0;
    uint32_t lastFootstep = 0;
    int lastSurface = -1;
    int footsteps = 0;
    int frames = 0;
    bool linked = true; // in the creature sound list until the manager kills him
    QAInter::Object audio;
};

// The current sound scene's danger music is the main music's tempo director
// (`ZSM::currentDangerDirector`, ZSM/Director.h), which the captain manager
// switches by the captains' health, or through its vote (`ZSM::TrackVote`).

} // namespace ZSM
