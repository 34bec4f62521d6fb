// The Zibbi chorus of a scene of play: while the player's squad walks, its
// Zibbis chime in with walking voices in turn, a few at a time and at a
// steady pace, with a set of their own for a full squad and another later in
// the day.
#pragma once

#include <cstdint>

namespace ZSM {

class Zibbi;

class ZibbiChorus {
public:
    // The voice set that speaks: the ordinary one, the full squad's (20 of
    // each of the five colours) and the one later in the day.
    enum State : int32_t { kOrdinary = 0, kFullSquad = 1, kLaterInDay = 2 };
    struct Voice {
        int32_t counter = 0; // frames into the period
        int32_t idBase = 0;
        int32_t period = 0; // frames between two chances
        int32_t idCount = 0;
        int32_t sinceStart = kIdle; // frames since the set last spoke
        int32_t forState = kOrdinary;
        bool trigger = false; // the set may speak on this frame
    };
    static constexpr int32_t kIdle = -1;
    static constexpr int kVoices = 3;
    // At most this many Zibbis are heard of on one frame.
    static constexpr int kOffersPerFrame = 3;
    static constexpr int kFullSquadEach = 20;
    static constexpr int kFullSquadColours = 5;
    // Past this many counted frames of play the day's later set speaks.
    static constexpr uint32_t kLatePlayCount = 60;

    ZibbiChorus();

    // First thing in the scene's frame: which set speaks and whether any
    // may, each set's chance, and no Zibbi heard of yet.
    void exec();
    // A Zibbi walking in formation offers itself from its own frame.
    void offerZibbi(Zibbi& zibbi);

    int32_t minWalkTicks = 10;
    int32_t state = kOrdinary;
    int32_t count = 0;
    Voice voices[kVoices];
    bool allow = false;

private:
    void stepVoice(Voice& voice, bool go);
};

} // namespace ZSM
