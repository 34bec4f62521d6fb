// The day-1 steps on a made-up stage: the wild reds, the first Dwarf
// Spottle, the pluck, the paper bag's squad and throws, and the choice of the
// first treasure.
#include <gtest/gtest.h>

#include <cmath>

#include "story_fake.h"

namespace {

using namespace storyfake;

constexpr float kStepFrame = 1.0f / 30.0f;

// Advances the fake's clocks and the record's timer by the same frame, then calls the step, so the
// step sees the new time. The record is the caller's and its state and timer carry over from one
// run to the next; only the local count of seconds starts again.
template <typename Step>
void run(FakeStory& g, StepRecord& r, float seconds, Step step) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kStepFrame) {
        g.advance(kStepFrame);
        r.timer += kStepFrame;
        step(r);
    }
}

ZibbiView wildRed(float x) {
    ZibbiView z;
    // The id is made from the position, so Zibbet in one test need different x values to be told
    // apart; two at the same x would share an id.
    z.id = reinterpret_cast<Ref>(std::uintptr_t(0x500 + int(x)));
    z.at = Vec{x, 0.0f, 0.0f};
    z.wild = true;
    z.colour = 1;
    return z;
}

TEST(StoryMeetReds, KestorGoesToTheRedsAndWhistlesButWemmetDoesNothing) {
    // Captain 0 is Kestor and 1 is Wemmet. The step is called for both and has to stay silent for
    // the one it does not concern.
    for (const int captain : {0, 1}) {
        FakeStory g;
        ZibbiView farBlue = wildRed(2000.0f);
        farBlue.colour = 0;
        g.zibbis = {wildRed(300.0f), wildRed(320.0f), wildRed(340.0f), farBlue};
        StepRecord r;
        run(g, r, 13.0f, [&](StepRecord& s) { storytest_step_meet_reds(g.captainRef(captain), s); });
        if (captain == 1) {
            EXPECT_TRUE(g.lines.empty());
            EXPECT_TRUE(g.moves.empty());
            continue;
        }
        EXPECT_EQ(g.count("meet the red Zibbet: 3 wild reds round (320 0 0); Kestor goes to them"), 1);
        // He stands 20 from their middle: the reds answer, the far blue does not.
        EXPECT_EQ(g.count("Kestor whistles: 3 wild Zibbet answer"), 2) << g.all();
        // The same three reds answer twice, 3 + 3 = 6 entries; the blue one, 2000 away, would have
        // made it more.
        EXPECT_EQ(g.whistled.size(), 6u);
        EXPECT_EQ(g.count("whistling again"), 1);
    }
}

TEST(StoryFirstSpottle, ADeadSpottleStillMovesOnAndTheNextIsTriedLater) {
    FakeStory g;
    EnemyView a, b;
    a.id = reinterpret_cast<Ref>(1);
    a.type = 1;
    a.at = Vec{100.0f, 0.0f, 0.0f};
    a.health = 30.0f;
    // The copy is taken after type and health are set, so the second Spottle shares them and
    // differs only in id and place.
    b = a;
    b.id = reinterpret_cast<Ref>(2);
    b.at = Vec{400.0f, 0.0f, 0.0f};
    EnemyView other = a;
    other.id = reinterpret_cast<Ref>(3);
    other.type = 5;
    // The nearest enemy of all, but of another type: had the step gone by distance alone, it would
    // have stood beside this one and not at (100 0 0).
    other.at = Vec{10.0f, 0.0f, 0.0f};
    g.foes = {a, b, other};
    StepRecord r;
    run(g, r, 0.1f, [&](StepRecord& s) { storytest_step_first_spottle(g.captainRef(0), s); });
    EXPECT_EQ(g.count("Kestor stands 70 units from (100 0 0)"), 1);
    g.foes = {b, other}; // it died before the blow
    run(g, r, 1.5f, [&](StepRecord& s) { storytest_step_first_spottle(g.captainRef(0), s); });
    // The step has moved on to waiting without dealing any damage, since its target was already
    // gone. It must not hang on a blow that can no longer land.
    EXPECT_EQ(r.state, 2);
    EXPECT_TRUE(g.damages.empty());
    run(g, r, 15.5f, [&](StepRecord& s) { storytest_step_first_spottle(g.captainRef(0), s); });
    EXPECT_EQ(g.count("no x04_exp_y 15 s after the kill; trying the next Dwarf Spottle"), 1);
    EXPECT_EQ(g.count("Kestor stands 70 units from (400 0 0)"), 1);
    run(g, r, 1.5f, [&](StepRecord& s) { storytest_step_first_spottle(g.captainRef(0), s); });
    ASSERT_EQ(g.damages.size(), 1u);
    EXPECT_EQ(g.damages[0].first, b.id);
    // The blow is 80 against a health of 30, so it fells the Spottle with 50 to spare.
    EXPECT_FLOAT_EQ(g.damages[0].second, 80.0f);
    EXPECT_EQ(g.count("it is felled (test: 80 damage, the game's own death follows)"), 1);
}

TEST(StoryPaperBag, TheShortcutFillsTheSquadToEighteen) {
    struct Case {
        int squad;
        int room;
        int added; // -1: no shortcut line
    };
    // The number added is the smaller of what is missing to 18 and what the pool has room for: 0
    // with room for 5 gives 5, and 17 gives 1. At 18 or more nothing is missing and no line is
    // written, rather than one that says 0.
    for (const Case c : {Case{20, 1000, -1}, Case{0, 1000, 18}, Case{0, 5, 5}, Case{17, 1000, 1}, Case{18, 1000, -1}}) {
        FakeStory g;
        g.ended = "|g03_meet_redzibbet|";
        g.active = 1;
        g.addSquad(c.squad, 1);
        g.poolRoom = c.room;
        StepRecord r;
        run(g, r, 2.0f, [&](StepRecord& s) { storytest_step_paper_bag(g.captainRef(1), s); });
        EXPECT_EQ(g.count("test shortcut:"), c.added < 0 ? 0 : 1) << c.squad;
        if (c.added >= 0) {
            EXPECT_EQ(g.count("grow Wemmet's squad: test shortcut: " + std::to_string(c.added) +
                              " reds join Wemmet's " + std::to_string(c.squad)),
                      1)
                << g.all();
        }
    }
}

TEST(StoryPaperBag, NoTwentyFirstThrow) {
    FakeStory g;
    g.ended = "|g03_meet_redzibbet|";
    // Thirty leaves ten still in the squad after the twentieth throw, so it is the limit that ends
    // the throwing and not an empty squad.
    g.addSquad(30, 1);
    StepRecord r;
    run(g, r, 20.0f, [&](StepRecord& s) { storytest_step_paper_bag(g.captainRef(1), s); });
    EXPECT_EQ(g.throws.size(), 20u);
    EXPECT_EQ(g.count("the paper bag: 20 thrown onto the bag"), 1);
    EXPECT_EQ(r.state, 3);
    // Each lands 6 from the bag's middle.
    EXPECT_NEAR(std::hypot(g.throws[5].x - g.bagAt.x, g.throws[5].z - g.bagAt.z), 6.0f, 1e-3);
}

TEST(StoryPaperBag, WithoutTheBagItGivesUp) {
    FakeStory g;
    // With no bag to be found the step must end in the given-up state within 6 s, so that it does
    // not wait for good.
    g.bag = false;
    StepRecord r;
    run(g, r, 6.0f, [&](StepRecord& s) { storytest_step_paper_bag(g.captainRef(1), s); });
    EXPECT_EQ(g.count("no 15-weight bag on this stage"), 1);
    EXPECT_EQ(r.state, kStepGaveUp);
}

// The carrying limit is twice the minimum, and a treasure is either buried or has state 0, which
// these tests take as loose.
PelletView treasure(int id, const char* name, float x, int min, bool buried) {
    PelletView p;
    p.id = reinterpret_cast<Ref>(std::uintptr_t(id));
    p.name = name;
    p.kind = kPelletTreasure;
    p.at = Vec{x, 0.0f, 0.0f};
    p.minCarriers = min;
    p.maxCarriers = min * 2;
    p.state = buried ? kPelletBuried : 0;
    return p;
}

TEST(StoryFirstTreasure, DayOnesOwnWinsAndAHeavyOneIsListedButNeverChosen) {
    struct Case {
        std::vector<PelletView> pellets;
        const char* chosen; // null: none
        const char* how;
    };
    // The order of choice, a case for each rule: day 1's own treasure wins though buried and 900
    // away; a loose one at 500 beats a buried one at 50; a buried one is taken when nothing else
    // is there; one that needs 50 carriers is passed over by a squad of 5, however near; and if
    // that is all there is, nothing is chosen.
    const Case cases[] = {
        {{treasure(1, "marble", 50.0f, 1, false), treasure(2, "denchi_1_red", 900.0f, 1, true)},
         "denchi_1_red",
         "day 1's own treasure,"},
        {{treasure(1, "marble", 500.0f, 1, false), treasure(2, "coin", 50.0f, 1, true)},
         "marble",
         "test shortcut: a loose treasure set down near the ship:"},
        {{treasure(2, "coin", 50.0f, 1, true)}, "coin", "a buried treasure, dug where it lies:"},
        {{treasure(1, "anvil", 10.0f, 50, false), treasure(2, "marble", 800.0f, 1, false)},
         "marble",
         "test shortcut: a loose treasure set down near the ship:"},
        {{treasure(1, "anvil", 10.0f, 50, false)}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        FakeStory g;
        g.active = 1;
        g.addSquad(5, 1);
        g.pellets = c.pellets;
        StepRecord r;
        run(g, r, 6.0f, [&](StepRecord& s) { storytest_step_first_treasure(g.captainRef(1), s); });
        // Every pellet gets a candidate line, the one too heavy to carry included, so the count
        // equals the size of the list even when nothing is chosen.
        EXPECT_EQ(g.count("[story test] the first treasure: candidate "), int(c.pellets.size()));
        if (!c.chosen) {
            EXPECT_EQ(g.count("no treasure 5 Zibbet can carry on this stage"), 1);
            EXPECT_EQ(r.state, kStepGaveUp);
            EXPECT_TRUE(g.carries.empty());
            continue;
        }
        EXPECT_EQ(g.count(std::string(c.how) + " " + c.chosen + " (needs 1): 3 of Wemmet's squad carry it to the ship"),
                  1)
            << g.all();
        // Three are sent although the treasure needs only one, and two of the five stay with
        // Wemmet.
        ASSERT_EQ(g.carries.size(), 3u);
        for (const PelletView& p : c.pellets)
            if (p.name == c.chosen) {
                EXPECT_EQ(g.carries[0].second, p.id);
            }
    }
}

// Day 1's own treasure lying loose in the far corner is set down 70 units
// from the ship's beam, as any loose one is, and carried from there.
TEST(StoryFirstTreasure, DayOnesOwnLooseTreasureIsSetDownNearTheShip) {
    FakeStory g;
    g.active = 1;
    g.addSquad(5, 1);
    g.pellets = {treasure(2, "denchi_1_red", 900.0f, 1, false)};
    StepRecord r;
    run(g, r, 6.0f, [&](StepRecord& s) { storytest_step_first_treasure(g.captainRef(1), s); });
    EXPECT_EQ(g.count("the first treasure: test shortcut: day 1's own treasure set down near the ship\n"), 1)
        << g.all();
    EXPECT_EQ(g.count("day 1's own treasure, denchi_1_red (needs 1): 3 of Wemmet's squad carry it to the ship"), 1);
    bool setDown = false;
    for (const auto& [who, at] : g.moves)
        if (who == g.pellets[0].id) setDown = std::abs(horizontal_distance(at, g.goal) - 70.0f) < 1.0f;
    EXPECT_TRUE(setDown) << "not set down 70 units from the beam";
    ASSERT_EQ(g.carries.size(), 3u);
    EXPECT_EQ(g.carries[0].second, g.pellets[0].id);
}

TEST(StoryPluck, WaitsThirtySecondsAfterWemmetIsFoundUnlessAskedToStopAtThePluck) {
    struct Case {
        const char* until;
        int plucksInTheWait;
        int checkLines;
    };
    for (const Case c : {Case{nullptr, 0, 0}, Case{"pluck", 1, 1}}) {
        FakeStory g;
        if (c.until) g.switches({{"BRIMWATER_STORY_TEST_UNTIL", c.until}});
        g.sprouts = {SproutView{reinterpret_cast<Ref>(1), Vec{40.0f, 0.0f, 0.0f}, 1, true}};
        StepRecord r;
        // Read before the first frame, as the wait is measured from this moment on the play clock
        // and not from the start of the step's record.
        const double foundPlay = storytest_play_seconds();
        run(g, r, 1.5f, [&](StepRecord& s) { storytest_step_pluck(g.captainRef(1), s, foundPlay); });
        EXPECT_EQ(g.plucks, c.plucksInTheWait);
        EXPECT_EQ(g.count("day 1 check: the first pluck is done"), c.checkLines);
        // Together with the first run this makes 31.5 s, past the 30 s wait. More than one pluck
        // is allowed by then, hence the lower bounds below.
        run(g, r, 30.0f, [&](StepRecord& s) { storytest_step_pluck(g.captainRef(1), s, foundPlay); });
        EXPECT_GE(g.plucks, 1);
        EXPECT_GE(g.count("pluck: Wemmet plucks the sprout at (40 0 0): out (the game's own pull-out)"), 1);
        EXPECT_EQ(g.count("day 1 check"), c.checkLines);
    }
}

// A starved machine's frames come slowly: 40 s of the clock hold only 10 s
// of play, and the pluck waits on for the play clock's 30 s.
TEST(StoryPluck, OnAStarvedMachineTheWaitRunsOnThePlayClock) {
    FakeStory g;
    g.sprouts = {SproutView{reinterpret_cast<Ref>(1), Vec{40.0f, 0.0f, 0.0f}, 1, true}};
    StepRecord r;
    const double foundPlay = storytest_play_seconds();
    // run() moves both clocks together, so this loop stands in for it: the first argument advances
    // the clock and the second the play time, here a quarter as fast. The record's timer also
    // reaches 40 s, so a wait kept on either of those would have ended too soon.
    for (float t = 0.0f; t < 40.0f; t += kStepFrame) {
        g.advanceStarved(kStepFrame, kStepFrame / 4.0);
        r.timer += kStepFrame;
        storytest_step_pluck(g.captainRef(1), r, foundPlay);
    }
    EXPECT_EQ(g.plucks, 0);
    // At the normal rate again, 10 s + 25 s = 35 s of play, which is past the 30 s.
    run(g, r, 25.0f, [&](StepRecord& s) { storytest_step_pluck(g.captainRef(1), s, foundPlay); });
    EXPECT_GE(g.plucks, 1);
}

// An unpaced run's frames come fast: 30.5 s of play pass in under 8 s of the
// clock, and the pluck comes after them, not after the clock's 30 s.
TEST(StoryPluck, InAFastUnpacedRunTheWaitEndsWithThePlayClocksThirtySeconds) {
    FakeStory g;
    g.sprouts = {SproutView{reinterpret_cast<Ref>(1), Vec{40.0f, 0.0f, 0.0f}, 1, true}};
    StepRecord r;
    const double foundPlay = storytest_play_seconds();
    // The -1 means not sampled yet. The count is taken once, at the first frame from 29.5 s on and
    // before that frame's step; if it were never taken, the check for 0 would fail instead of
    // passing unnoticed.
    int plucksBefore = -1;
    for (float t = 0.0f; t < 30.5f; t += kStepFrame) {
        if (plucksBefore < 0 && t >= 29.5f) plucksBefore = g.plucks;
        // The rates are swapped against the starved case: 30.5 s of play take 30.5 / 4, about 7.6
        // s of the clock, so a wait kept on the clock would not have ended yet.
        g.advanceStarved(kStepFrame / 4.0, kStepFrame);
        r.timer += kStepFrame;
        storytest_step_pluck(g.captainRef(1), r, foundPlay);
    }
    EXPECT_EQ(plucksBefore, 0) << "29.5 s of play";
    EXPECT_GE(g.plucks, 1) << "30.5 s of play, under 8 s of the clock";
}

} // namespace
