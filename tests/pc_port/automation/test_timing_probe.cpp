// The timing probe's statistics and report, driven with made-up frames and
// creatures (the game's side only reads them).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "QSystem/QAudio/hooks/automation.h"
#include "pc_port/automation/timing_probe.h"

namespace {

using namespace timing_probe;

constexpr float kProbeFrame = 1.0f / 30.0f;

struct ProbeRun {
    Probe probe;
    SoundList sounds;
    World world;
    std::vector<std::string> lines;
    double wall = 100.0;
    std::uint32_t retrace = 0;

    FrameFacts facts(bool play) {
        FrameFacts f;
        f.counted = true;
        f.frameTime = kProbeFrame;
        f.consoleTick = true;
        f.mode = play ? 2 : 0;
        f.managers = play;
        f.retrace = retrace;
        f.wallSeconds = wall;
        return f;
    }
    void step(bool play = true) {
        frame(
            probe, sounds, facts(play), [this]() -> const World& { return world; }, {},
            [this](const std::string& l) { lines.push_back(l); });
        wall += kProbeFrame;
        ++retrace;
    }
    void play(int frames) {
        for (int i = 0; i < frames; ++i) step(true);
    }
    int count(const std::string& start) const {
        int n = 0;
        for (const std::string& l : lines) n += l.rfind(start, 0) == 0;
        return n;
    }
    bool has(const std::string& line) const {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
    std::string all() const {
        std::string s;
        for (const std::string& l : lines) s += l;
        return s;
    }
};

TEST(TimingProbeSwitch, OnlyAOneAsTheFirstCharacterTurnsItOn) {
    struct Case {
        const char* value;
        bool on;
    };
    for (const Case& c : {Case{"1", true}, Case{"10", true}, Case{"yes", false}, Case{"0", false}, Case{"", false},
                          Case{nullptr, false}})
        EXPECT_EQ(flagOn(c.value), c.on) << (c.value ? c.value : "(unset)");
}

TEST(TimingProbeFrame, OutOfPlayOneLinePerWallSecondInPlayALinePerGameSecondAndATableEveryFive) {
    ProbeRun run;
    for (int i = 0; i < 45; ++i) run.step(false); // 1.5 wall seconds out of play
    EXPECT_EQ(run.count("[rate] mode=0 passes="), 1) << run.all();
    run.lines.clear();
    run.world.haveCaptain = true;
    run.world.captain.x = 10.0f;
    run.play(30 * 5 + 2);
    EXPECT_EQ(run.lines.front(), "[rate] play at retrace 45, game 0.000 s\n");
    EXPECT_EQ(run.count("[rate] t="), 5) << run.all();
    EXPECT_EQ(run.count("[rate-table] begin t=5.00 updates=150 orig=150"), 1) << run.all();
    EXPECT_EQ(run.count("[rate-table] end"), 1);
    // Every counted frame after the first of the stretch is a console tick.
    EXPECT_NE(run.all().find("upd=30 orig=30 hour=-1.0000 em=0 pt=0 se=0 nav=10.0,0.0\n"), std::string::npos)
        << run.all();
}

TEST(TimingProbeFrame, FramesThatOnlyReShowOrHoldAddNoGameTime) {
    ProbeRun run;
    run.play(2);
    const double t = run.probe.t;
    FrameFacts held = run.facts(true);
    held.counted = false;
    frame(
        run.probe, run.sounds, held, [&]() -> const World& { return run.world; }, {}, [](const std::string&) {});
    EXPECT_EQ(run.probe.t, t);
    EXPECT_EQ(run.probe.runUpdates, 1);
}

TEST(TimingProbeSounds, TheListHoldsTheFirst2048AndSoundsBeforePlayAreDropped) {
    ProbeRun run;
    run.sounds.count = 3; // started out of play
    run.sounds.ids[0] = run.sounds.ids[1] = run.sounds.ids[2] = 0x1234;
    run.step(false);
    run.play(1); // the first frame of the stretch drops them untallied
    EXPECT_TRUE(run.probe.sounds.empty());
    for (std::uint32_t i = 0; i < kSoundListSize; ++i) run.sounds.ids[i] = 0x50000 + (i & 1);
    run.sounds.count = kSoundListSize + 1;
    run.play(1);
    EXPECT_EQ(run.probe.lineSounds, 2048);
    // Tallied by the ids' low 16 bits.
    EXPECT_EQ(run.probe.sounds[0x0000], 1024);
    EXPECT_EQ(run.probe.sounds[0x0001], 1024);
    EXPECT_EQ(run.sounds.count, 0u);
    printTable(run.probe, [&](const std::string& l) { run.lines.push_back(l); });
    EXPECT_TRUE(run.has("[rate-table] se 0x0001 n=1024\n")) << run.all();
}

TEST(TimingProbeSounds, StartsFromSeveralThreadsNeverShareASlotOrLandPastTheList) {
    setOnForTest(true);
    std::vector<std::thread> threads;
    for (std::uint32_t t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (std::uint32_t i = 0; i < 600; ++i) timing_count_sound(t * 1000 + i + 1);
        });
    for (std::thread& t : threads) t.join();
    std::vector<std::uint32_t> ids;
    EXPECT_EQ(takeSoundsForTest(ids), 2400u);
    ASSERT_EQ(ids.size(), std::size_t(kSoundListSize));
    EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);
    setOnForTest(false);
    timing_count_sound(7); // off: nothing counted
    EXPECT_EQ(takeSoundsForTest(ids), 0u);
}

TEST(TimingProbeStats, StatesMovesAndWalkSpeedsNeedTheirTimeAndSamples) {
    ProbeRun run;
    run.world.haveCaptain = true;
    Sighting& c = run.world.captain;
    c.state = 4;
    run.play(1);
    // Walking 2 units a frame (60 units a second) for 0.2 s: a move row,
    // but 7 or fewer speed samples print no wspeed row.
    for (int i = 0; i < 6; ++i) {
        c.x += 2.0f;
        run.play(1);
    }
    c.state = 5; // a visit of state 4 ends
    run.play(1);
    printTable(run.probe, [&](const std::string& l) { run.lines.push_back(l); });
    EXPECT_EQ(run.count("[rate-table] state 1 4 n=1 mean="), 1) << run.all();
    EXPECT_EQ(run.count("[rate-table] move 1 4 speed=60.000 time=0.20"), 1) << run.all();
    EXPECT_EQ(run.count("[rate-table] wspeed"), 0);
    // Eight more samples of a quarter second in state 5.
    run.lines.clear();
    for (int i = 0; i < 8 * 8; ++i) {
        c.x += 1.0f;
        run.play(1);
    }
    printTable(run.probe, [&](const std::string& l) { run.lines.push_back(l); });
    EXPECT_EQ(run.count("[rate-table] wspeed 1 5 p50="), 1) << run.all();
    // A jump faster than 2000 units a second is a warp, not a move.
    const double before = run.probe.moves[key(Kind::Captain, 5)].amount;
    c.x += 500.0f;
    run.play(1);
    EXPECT_EQ(run.probe.moves[key(Kind::Captain, 5)].amount, before);
}

TEST(TimingProbeStats, AnimationsCountPlaybackAndSegmentsByKindBaseAndId) {
    Probe p;
    AnimSlot slot;
    recordAnimation(p, slot, Kind::ZibbiAnim, 256, 7, 0.0f, 0.0, true);
    for (int i = 1; i <= 10; ++i) {
        p.t += 0.1;
        recordAnimation(p, slot, Kind::ZibbiAnim, 256, 7, float(i) * 3.0f, 0.1, false);
    }
    recordAnimation(p, slot, Kind::ZibbiAnim, 256, 9, 0.0f, 0.1, false);
    const std::uint64_t k7 = key(Kind::ZibbiAnim, 256 + 7);
    EXPECT_NEAR(p.playback[k7].amount, 30.0, 1e-9);
    EXPECT_NEAR(p.playback[k7].seconds, 1.0, 1e-9);
    EXPECT_EQ(p.segments[k7].n, 1);
    EXPECT_NEAR(p.segments[k7].seconds, 1.0, 1e-9);
    std::vector<std::string> lines;
    printTable(p, [&](const std::string& l) { lines.push_back(l); });
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[rate-table] fps 4 263 fps=30.000 time=1.00\n"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[rate-table] seg 4 263 n=1 mean=1.0000\n"), lines.end());
}

TEST(TimingProbeStats, AnEmitterEndsWhenItGoesItsResourceChangesOrItsTicksGoBack) {
    ProbeRun run;
    int slot = 0;
    run.world.emitters = {EmitterReading{&slot, 12, 0, 3, 1}};
    run.play(1);
    for (std::uint32_t tick = 1; tick <= 30; ++tick) {
        run.world.emitters[0].ticks = tick;
        run.play(1);
    }
    EXPECT_EQ(run.probe.particlesNow, 4);
    run.world.emitters[0].ticks = 2; // the slot's ticks went back: a new one
    run.play(1);
    run.world.emitters.clear(); // gone
    run.play(1);
    EXPECT_EQ(run.probe.lives[12].n, 2);
    printTable(run.probe, [&](const std::string& l) { run.lines.push_back(l); });
    EXPECT_NE(run.all().find("[rate-table] emitter 12 n=2 "), std::string::npos) << run.all();
    EXPECT_NE(run.all().find(" ticks=16.00\n"), std::string::npos) << run.all();
}

TEST(TimingProbeStats, LeavingPlayAndComingBackSaysSoAndRebasesTheClockSpan) {
    ProbeRun run;
    run.world.hour = 8.0f;
    run.play(30);
    run.world.hour = 9.0f;
    run.play(30);
    run.step(false);
    run.world.hour = 20.0f; // a new stretch: the span starts again here
    run.play(31);
    EXPECT_EQ(run.count("[rate] play at retrace"), 2) << run.all();
    EXPECT_FLOAT_EQ(run.probe.spanFirstHour, 20.0f);
    // Zibbis gone from the world are forgotten.
    int z = 0;
    Sighting zibbi;
    zibbi.object = &z;
    run.world.zibbis = {zibbi};
    run.play(1);
    EXPECT_EQ(run.probe.zibbis.size(), 1u);
    run.world.zibbis.clear();
    run.play(1);
    EXPECT_TRUE(run.probe.zibbis.empty());
}

} // namespace

namespace {

using namespace timing_probe;

TEST(TimingProbeCarry, TheTreasureWithTheLargestMinimumTheSquadCanLiftTiesByName) {
    struct Case {
        std::vector<TreasureCandidate> candidates;
        int squad;
        int pick;
    };
    const std::vector<Case> cases = {
        {{{1, "acorn"}, {5, "bell"}, {3, "cup"}}, 10, 1},
        {{{1, "acorn"}, {5, "bell"}, {3, "cup"}}, 4, 2}, // the bell needs more than the squad
        {{{3, "drum"}, {3, "cup"}, {2, "egg"}}, 3, 1},   // the tie goes to "cup"
        {{{0, "nothing"}, {12, "bell"}}, 10, -1},        // a minimum of 0 is no treasure to carry
        {{}, 10, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(pickTreasure(c.candidates, c.squad), c.pick) << c.squad;
}

TEST(TimingProbeCarry, OpenGroundIsFlatAndHasNoStepOnTheWayHome) {
    float x = 0.0f, z = 0.0f;
    const GroundFn flat = [](float, float) { return 0.0f; };
    ASSERT_TRUE(findOpenGround(100.0f, 50.0f, flat, flat, x, z));
    EXPECT_NEAR(x, 500.0f, 1e-3); // the outer ring first, from angle 0
    EXPECT_NEAR(z, 50.0f, 1e-3);
    // A 20-unit step at x = 250: a way home that crosses it is refused.
    const GroundFn wall = [](float px, float) { return px > 250.0f ? 20.0f : 0.0f; };
    ASSERT_TRUE(findOpenGround(0.0f, 0.0f, wall, flat, x, z));
    EXPECT_LT(x, 250.0f);
    const GroundFn steep = [](float, float) { return 0.3f; };
    EXPECT_FALSE(findOpenGround(0.0f, 0.0f, flat, steep, x, z));
}

TEST(TimingProbeSlope, TheFirstEvenQuietSlopeOfTheRingsOrNone) {
    SlopeQuery q;
    q.slipAt = [](float, float) { return 0; };
    q.quiet = [](float, float) { return true; };
    // Steeper with distance along +x: 0.3 from 100 units on.
    q.grade = [](float px, float) { return px >= 100.0f ? 0.3f : 0.0f; };
    float x = 0.0f, z = 0.0f, g = 0.0f;
    ASSERT_TRUE(findSlope(q, x, z, g));
    EXPECT_NEAR(x, 120.0f, 1e-3); // ring 6 at angle 0 (ring 5's point at 100 has a flat neighbour)
    EXPECT_NEAR(g, 0.3f, 1e-6);
    // Another slip code, crowded or nowhere steep enough: nothing.
    SlopeQuery other = q;
    other.slipAt = [](float, float) { return 2; };
    EXPECT_FALSE(findSlope(other, x, z, g));
    SlopeQuery crowded = q;
    crowded.quiet = [](float, float) { return false; };
    EXPECT_FALSE(findSlope(crowded, x, z, g));
    // With a slip code given the band widens to 0.12..1.2 and that code is wanted.
    SlopeQuery slippery = q;
    slippery.slipGiven = true;
    slippery.slip = 2;
    slippery.slipAt = [](float, float) { return 2; };
    slippery.grade = [](float, float) { return 0.15f; };
    EXPECT_TRUE(findSlope(slippery, x, z, g));
    // No creep measured: the table has no slope row.
    Probe p;
    std::string table;
    printTable(p, [&](const std::string& l) { table += l; });
    EXPECT_EQ(table.find("slope"), std::string::npos) << table;
    p.slope.creep = 0.5f;
    p.slope.creepTime = 10.0;
    p.slope.grade = 0.3f;
    table.clear();
    printTable(p, [&](const std::string& l) { table += l; });
    EXPECT_NE(table.find("[rate-table] slope creep=0.5000 time=10.00 grade=0.300 slide=0.0000\n"), std::string::npos);
}

} // namespace
