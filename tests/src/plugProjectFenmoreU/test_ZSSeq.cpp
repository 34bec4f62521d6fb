// The sequences' pause states and reservations over the sound in their
// handle, and a scene's sequence list operations.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZSSystem/Scene.h"
#include "ZSSystem/Seq.h"
#include "tests/support/child_process.h"

namespace {

// The library's sequence sound, its volume moves, pause modes and stops
// recorded.
class HeardSequence : public QAISequence {
public:
    // One recorded setVolume call. The defaulted equality lets EXPECT_EQ compare whole lists, and
    // it compares the float exactly, so an expected value has to be written as the same float
    // expression, such as 38.0f / 127.0f.
    struct Move {
        float value;
        uint32_t frames;
        uint8_t slot;
        bool operator==(const Move&) const = default;
    };
    // The three overrides record and return without calling the base, so no fade, pause or stop
    // takes effect on the sound itself.
    void setVolume(float value, uint32_t frames, uint8_t slot) override { moves.push_back({value, frames, slot}); }
    void setPauseMode(uint8_t pauseMode) override { modes.push_back(pauseMode); }
    void stop(uint32_t frames) override { stops.push_back(frames); }
    std::vector<Move> moves;
    std::vector<int> modes;
    std::vector<uint32_t> stops;
};

// A music sequence whose starts are counted (its start through the library
// is another test's).
class CountedBgm : public ZSSystem::BgmSeq {
public:
    CountedBgm() : BgmSeq("n_tutorial.bms", QAISoundInfo{}) {}
    // The handle points at a sound the test owns. Clearing it here, before the base destructor
    // runs, keeps that destructor from finding a sound to act on.
    ~CountedBgm() override { handle = nullptr; }
    void startSeq() override { ++starts; }
    int starts = 0;
};

using Pause = ZSSystem::SeqBase::PauseState;

TEST(SeqPauses, EachStateAndItsRelease) {
    struct Case {
        Pause state;
        std::vector<HeardSequence::Move> onMoves;
        std::vector<int> onModes;
        std::vector<uint32_t> onStops;
        // The off lists hold everything heard since the pause began, because the recorders are not
        // cleared between pauseOn and pauseOff. For kMuted that is the move to 0 and then the move
        // back to 1.
        std::vector<HeardSequence::Move> offMoves;
        std::vector<int> offModes;
        int restarts;
    };
    // A dip goes to 38/127, about 0.3 of full volume, in 15 frames on slot 11, and its release
    // returns the same slot to 1. kPaused moves no volume but sets mode 2, then 0.
    // kStoppedForPause stops the sound with 0 frames, so its release has nothing to restore and
    // starts the sequence instead.
    const std::vector<Case> cases = {
        {Pause::kPaused, {}, {2}, {}, {}, {2, 0}, 0},
        {Pause::kMuted, {{0.0f, 15, 11}}, {}, {}, {{0.0f, 15, 11}, {1.0f, 15, 11}}, {}, 0},
        {Pause::kDipped, {{38.0f / 127.0f, 15, 11}}, {}, {}, {{38.0f / 127.0f, 15, 11}, {1.0f, 15, 11}}, {}, 0},
        {Pause::kStoppedForPause, {}, {}, {0}, {}, {}, 1},
    };
    for (const Case& c : cases) {
        HeardSequence sound;
        CountedBgm seq;
        seq.handle = &sound;
        seq.pauseOn(c.state);
        EXPECT_EQ(seq.pauseState, c.state);
        EXPECT_EQ(sound.moves, c.onMoves) << int(c.state);
        EXPECT_EQ(sound.modes, c.onModes) << int(c.state);
        EXPECT_EQ(sound.stops, c.onStops) << int(c.state);
        seq.pauseOn(Pause::kMuted); // already paused: ignored
        EXPECT_EQ(seq.pauseState, c.state);
        seq.pauseOff();
        EXPECT_EQ(seq.pauseState, Pause::kNoPause);
        // These lists also show that the second pauseOn sent nothing to the sound: kPaused still
        // expects no volume move, although kMuted was asked for in between.
        EXPECT_EQ(sound.moves, c.offMoves) << int(c.state);
        EXPECT_EQ(sound.modes, c.offModes) << int(c.state);
        EXPECT_EQ(seq.starts, c.restarts) << int(c.state) << ": state 3 starts the piece again";
    }
}

// The handle stays null here. pauseOn does not keep the state it was given, so the pauseOff that
// follows has nothing to release and starts nothing.
TEST(SeqPauses, WithoutASoundThePauseIsDropped) {
    CountedBgm seq;
    seq.pauseOn(Pause::kDipped);
    EXPECT_EQ(seq.pauseState, Pause::kNoPause);
    seq.pauseOff();
    EXPECT_EQ(seq.starts, 0);
}

// The panic would end the test program, so it is provoked in a forked child and its message is
// looked for in both output streams.
TEST(SeqPauses, AnUnknownStatePanics) {
    const zbtest::ChildResult r = zbtest::run_forked([] {
        HeardSequence sound;
        CountedBgm seq;
        seq.handle = &sound;
        seq.pauseOn(Pause(7));
        return 0;
    });
    EXPECT_NE((r.out + r.err).find("Z2Assert in \"src/plugProjectFenmoreU/ZSSeq\" on line 461"), std::string::npos)
        << r.err;
}

TEST(SeqReservations, AStartAndAReleaseHappenInTheFrameTheirCountEnds) {
    HeardSequence sound;
    CountedBgm seq;
    seq.handle = &sound;
    // With a count of 2 the first exec leaves the start pending and the second makes it. The third
    // shows that a count which has run out does not fire again.
    seq.playReservation.frames = 2;
    seq.exec();
    EXPECT_EQ(seq.starts, 0);
    seq.exec();
    EXPECT_EQ(seq.starts, 1);
    seq.exec();
    EXPECT_EQ(seq.starts, 1) << "once";

    ZSSystem::SeqMgr seqs(nullptr);
    auto* a = new CountedBgm;
    auto* b = new CountedBgm;
    // Both need a sound, since a pause without one is dropped. They can share it because just
    // their pause states are checked.
    a->handle = &sound;
    b->handle = &sound;
    seqs.append(&a->link);
    seqs.append(&b->link);
    seqs.pauseOnAll(Pause::kMuted);
    seqs.reservePauseOffAll();
    // The release is reserved and withdrawn before any frame runs, so the execAll below must leave
    // the mute in place.
    seqs.cancelPauseOffAll();
    seqs.execAll();
    EXPECT_EQ(a->pauseState, Pause::kMuted) << "cancelled";
    seqs.reservePauseOffAll();
    seqs.execAll();
    EXPECT_EQ(a->pauseState, Pause::kNoPause);
    EXPECT_EQ(b->pauseState, Pause::kNoPause);
    // Sequences are numbered from 0 in the order they were appended; an index past the end gives
    // null.
    EXPECT_EQ(seqs.getSeq(1), b);
    EXPECT_EQ(seqs.getSeq(2), nullptr);
    EXPECT_EQ(seqs.getFirstSeq(), a);
}

// The root track recorded at the start is forgotten once the sound has
// ended and the track stands idle.
TEST(SeqReservations, TheRootTrackIsForgottenWhenTheSoundHasEndedAndItIsIdle) {
    QASTrack track;
    CountedBgm seq;
    seq.rootTrack = &track;
    // No handle is set, so the running track alone makes isPlaying true.
    track.status = QASTrack::kRunning;
    EXPECT_TRUE(seq.isPlaying());
    seq.exec();
    EXPECT_EQ(seq.rootTrack, &track) << "still busy";
    track.status = QASTrack::kFree;
    EXPECT_FALSE(seq.isPlaying());
    // isPlaying is already false before this call; it is exec that clears the pointer.
    seq.exec();
    EXPECT_EQ(seq.rootTrack, nullptr);
}

} // namespace
