// The captain's sound object and the danger music, as far as the captains
// drive them so far. The object plays the sounds started on it through the
// audio library's sound object at the captain's position, and keeps its
// voice set and those sounds (the last one and a count), the footsteps with
// their surface, its frame steps and whether it is linked into the creature
// sound list. The danger director and the vote keep what they were told; the
// current sound scene has no danger director until a test or the sound layer
// binds one.
#pragma once

#include <cstdint>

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

// The game scene's danger track: told on or off; it starts its track when
// told on while silent, and stops it when told off while playing.
class DangerDirector {
public:
    void tell(bool on) {
        ++tells;
        active = on;
    }
    bool active = false;
    int tells = 0;
};

// The current sound scene's danger director; null while the scene has none.
DangerDirector*& currentDangerDirector();

// A vote of a few members on a director. The first vote of a member in a
// frame counts; `apply` turns the director by the frame's votes (mode 0: on
// when any member voted on; mode 1: only when all did), then forgets them.
class TrackVote {
public:
    static constexpr int kMaxMembers = 2;

    TrackVote(int members_, int mode_, DangerDirector* director_)
        : members(members_ < kMaxMembers ? members_ : kMaxMembers), mode(mode_), director(director_) {}

    void voteOn(int member) { vote(member, true); }
    void voteOff(int member) { vote(member, false); }
    void apply() {
        if (director) {
            bool any = false, all = members > 0;
            for (int i = 0; i < members; ++i) {
                any = any || votes[i] == 1;
                all = all && votes[i] == 1;
            }
            const bool on = mode == 0 ? any : all;
            if (on != director->active) director->tell(on);
        }
        for (int& v : votes) v = -1;
    }

    int members;
    int mode;
    DangerDirector* director;
    int votes[kMaxMembers] = {-1, -1}; // -1: no vote this frame

private:
    void vote(int member, bool on) {
        if (member >= 0 && member < members && votes[member] == -1) votes[member] = on ? 1 : 0;
    }
};

} // namespace ZSM
