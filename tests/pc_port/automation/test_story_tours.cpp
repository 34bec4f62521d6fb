// The upgrade, firsts and debt tours through the story frame on a made-up game: each
// to its DONE line, each wait to its FAIL, and the upgrade numbers the
// has-item test does not know.
#include <gtest/gtest.h>

#include "story_fake.h"

namespace {

using namespace storyfake;

// Each turn moves the clock by one g.dt and then runs one frame of the tour. The loop does not
// stop when the tour is done and leaves a pending press in place, so a test can read press()
// afterwards and catch a line that is printed twice.
void tourFrames(FakeStory& g, double seconds) {
    // The small margin absorbs rounding in the summed t; a sum ending a hair under the wanted time
    // would otherwise add a frame.
    for (double t = 0.0; t < seconds - 1e-6; t += g.dt) {
        g.advance(g.dt);
        storytest_frame();
    }
}

PelletView upgradePellet(FakeStory& g, int item) {
    PelletView p;
    p.id = &g;
    p.name = "gear";
    p.kind = kPelletUpgrade;
    p.configIndex = item;
    p.minCarriers = 2;
    p.at = Vec{200.0f, 0.0f, 0.0f};
    return p;
}

// The two items lie on either side of 11. Item 3 is taken from the captain first, and the DONE
// line reads 1 once it is given back. Item 13 records no such clearing and reads 0, although
// upgrades listed it from the start, so the tour must reach DONE without that proof.
TEST(StoryUpgradeTour, CarriedHomeToDoneAndItemsAboveElevenTouchNoBit) {
    struct Case {
        int item;
        bool heldAfter; // the ship's scene gives it to the captain
        const char* doneLine;
    };
    for (const Case c : {Case{3, true,
                              "DONE: an upgrade found (its scene), the captain has it (item 3: 1), play "
                              "again (captain 0)"},
                         Case{13, true,
                              "DONE: an upgrade found (its scene), the captain has it (item 13: 0), play "
                              "again (captain 0)"}}) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TOUR", "upgrade"}});
        g.addSquad(4);
        // The captain starts with the item already held, so there is something to take away before
        // the find. The other entry, 1, must not turn up in clearedUpgrades.
        g.upgrades = {c.item, 1};
        g.pellets = {upgradePellet(g, c.item)};
        tourFrames(g, 6.0);
        EXPECT_EQ(g.count("an upgrade on the floor: gear (item " + std::to_string(c.item) + ", needs 2 carriers)"), 1);
        EXPECT_EQ(g.clearedFinds, std::vector<int>{c.item});
        EXPECT_EQ(g.clearedUpgrades, c.item <= 11 ? std::vector<int>{c.item} : std::vector<int>{}) << c.item;
        // Scene names carry two digits: 3 becomes |s16_find_item_03| and 13 becomes
        // |s16_find_item_13|. The closing bar lets a later scene be appended as its name and one
        // more bar.
        g.ended = std::string("|s16_find_item_") + (c.item < 10 ? "0" : "") + std::to_string(c.item) + "|";
        tourFrames(g, 2.0);
        EXPECT_EQ(g.count("the upgrade carried home"), 1) << g.all();
        EXPECT_EQ(g.carries.size(), 4u);
        // The upgrade is given only after the carry, because one already held when the find scene
        // ends sends the tour down the path without a carry, as the next test shows. Item 13 is
        // not pushed, though heldAfter is true for it.
        if (c.heldAfter && c.item <= 11) g.upgrades.push_back(c.item);
        tourFrames(g, 2.5);
        // The number of captures is left open and only their name is fixed. The check for an empty
        // list comes first because a loop over no names would pass.
        ASSERT_FALSE(g.captures.empty());
        for (const std::string& name : g.captures) EXPECT_EQ(name, "upgrade_upgrade_carried");
        g.ended += "s17_suck_equipment|";
        tourFrames(g, 0.5);
        EXPECT_EQ(g.count(c.doneLine), 1) << g.all();
        EXPECT_TRUE(tour().done);
    }
}

TEST(StoryUpgradeTour, AnUpgradeGivenByItsFindSceneEndsWithoutACarry) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "upgrade"}});
    g.addSquad(4);
    g.pellets = {upgradePellet(g, 5)};
    tourFrames(g, 6.0);
    // The held upgrade and the ended scene are set between the same two frames, so the tour sees
    // both together. The pellet still lies on the floor, yet nobody is sent to carry it.
    g.upgrades = {5};
    g.ended = "|s16_find_item_05|";
    tourFrames(g, 2.0);
    EXPECT_EQ(g.count("the find scene gave the captain the upgrade (the story's way for this one)"), 1);
    EXPECT_TRUE(g.carries.empty());
    EXPECT_EQ(g.count("(item 5: 1)"), 1);
}

TEST(StoryUpgradeTour, EachWaitFailsOnItsTimeOut) {
    struct Case {
        bool pellet;
        bool ship;
        double seconds;
        const char* reason;
    };
    const Case cases[] = {
        {false, true, 12.0, "FAIL no loose upgrade on this floor"},
        {true, false, 12.0, "FAIL no pod or ship"},
        {true, true, 40.0, "FAIL no find scene 30 s at the upgrade"},
    };
    for (const Case& c : cases) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TOUR", "upgrade"}});
        // This unrelated scene must not satisfy the wait for a find scene, and the FAIL line has
        // to quote the list as it stands.
        g.ended = "|x02_watch_red_zibbet|";
        if (c.pellet) g.pellets = {upgradePellet(g, 2)};
        g.hasOnion = c.ship;
        tourFrames(g, c.seconds);
        EXPECT_EQ(g.count(std::string(c.reason) + " (the cutscenes that ended: |x02_watch_red_zibbet|)"), 1) << g.all();
        EXPECT_TRUE(tour().done);
    }
}

// Without a preset the tour sets up the money itself: the purse of 77 becomes 10100 and flag 22 is
// cleared. With preset 1 the purse stays at 77 and no flag is cleared. Both runs stand at day
// count 1 and phase 1 afterwards.
TEST(StoryDebtTour, ThePresetKeepsTheMoneyAndTheFlag) {
    for (const int preset : {0, 1}) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TOUR", "debt"}});
        g.preset = preset;
        g.purse = 77;
        tourFrames(g, 2.5);
        EXPECT_EQ(g.day, 1);
        EXPECT_EQ(g.purse, preset ? 77 : 10100);
        EXPECT_EQ(g.clearedFlags, preset ? std::vector<int>{} : std::vector<int>{22});
        EXPECT_EQ(tour().phase, 1);
    }
}

TEST(StoryDebtTour, AOnTheDebtScreenAtMostEachOneAndAHalfSecondsToDone) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "debt"}});
    g.debt = 5000;
    tourFrames(g, 2.5);
    EXPECT_EQ(g.count("the Brasks set to the whole debt (5000)"), 1);
    g.isPaused = true; // the debt screen
    std::vector<double> aAt;
    for (int i = 0; i < 30 * 8; ++i) {
        g.advance(g.dt);
        storytest_frame();
        // A full framesLeft marks a press asked for but not yet read. Setting it to 0 stands for
        // the pad taking it; a press left full would be noted again on the next frame and spoil
        // the gaps measured below.
        if (press().framesLeft == kPressReads && press().buttons == kPadA) {
            aAt.push_back(clock_seconds());
            press().framesLeft = 0;
        }
        if (i == 30 * 4) g.movie = 5; // a cutscene over the screen: no A
    }
    // With fewer than two presses the loop over the gaps would compare nothing and pass.
    ASSERT_GE(aAt.size(), 2u);
    for (std::size_t i = 1; i < aAt.size(); ++i) EXPECT_GT(aAt[i] - aAt[i - 1], 1.5);
    // The screen opens after 2.5 s and the movie starts about 4 s later, so with 0.1 s of slack no
    // A may come from 6.6 s on, even though the screen is still paused.
    for (const double t : aAt) EXPECT_LT(t, 2.5 + 4.0 + 0.1);
    EXPECT_EQ(g.captures, std::vector<std::string>{"debt_debt_repaid"});
    // The next day in play, the President's start, a switch.
    g.isPaused = false;
    g.movie = 0;
    g.day = 2;
    tourFrames(g, 0.1);
    EXPECT_EQ(g.count("a new day after the ending: the President's start"), 1);
    g.ended = "|g35_president_gamestart|";
    tourFrames(g, 2.5);
    EXPECT_EQ(g.count("play with the President: debt repaid 0, the captain in control 0"), 1);
    tourFrames(g, 1.5);
    // The tour only asks for Y. The test then plays the game's part by setting active to 1, and
    // the tour recognises the switch by that change.
    EXPECT_EQ(press().label, "switch captains (Y)");
    g.active = 1;
    tourFrames(g, 1.5);
    EXPECT_EQ(g.count("switched: now the captain in control is 1 (the President)"), 1);
    EXPECT_EQ(g.count("DONE: the debt repaid, the ending (and its movies), the President's start (g35), play and a "
                      "switch\n"),
              1)
        << g.all();
}

TEST(StoryDebtTour, NoScreenAndNoSwitchFail) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "debt"}});
    tourFrames(g, 155.0);
    EXPECT_EQ(g.count("FAIL no debt-repaid screen 150 s (of play) after the Brasks were set"), 1);
    FakeStory s;
    s.switches({{"BRIMWATER_STORY_TOUR", "debt"}});
    // These 2.5 s let the tour finish its setup at day count 1, so that the 2 written next is seen
    // as a new day. After that active stays as it is, and the wait for the switch runs out.
    tourFrames(s, 2.5);
    s.day = 2;
    s.ended = "|g35_president_gamestart|";
    tourFrames(s, 25.0);
    EXPECT_EQ(s.count("FAIL Y switched no captain in 20 s"), 1) << s.all();
}

// The firsts tour's scenes as the game plays them: a meeting scene ends a
// moment after the pluck started, a berry's scene a moment after its carry.
struct FirstsScript {
    FakeStory& g;
    int plucksSeen = 0;
    // Below zero means that no pluck is waiting for its scene.
    double pluckedAt = -1.0;
    std::size_t carriesSeen = 0;
    std::vector<std::string> scenes = {"g27_meet_whitezibbet", "g24_meet_blackzibbet"};
    std::vector<std::string> berryScenes = {"s11_dope_first_r", "s11_dopebin_first_r"};
    void run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-6 && !tour().done; t += g.dt) {
            g.advance(g.dt);
            storytest_frame();
            if (g.plucks > plucksSeen) {
                plucksSeen = g.plucks;
                pluckedAt = clock_seconds();
            }
            // Resetting pluckedAt makes one pluck end one scene. Without it the next frame would
            // still be more than 2 s past the pluck and would end the purple meeting right after
            // the white one.
            if (pluckedAt >= 0.0 && clock_seconds() - pluckedAt > 2.0 && !scenes.empty()) {
                pluckedAt = -1.0;
                g.ended += scenes.front() + "|";
                scenes.erase(scenes.begin());
            }
            // carriesSeen jumps to the full size, so several carries started in one frame end a
            // single scene. The name is added after the tour's frame has run, so the tour can find
            // it on the next one.
            if (g.carries.size() > carriesSeen && !berryScenes.empty()) {
                carriesSeen = g.carries.size();
                g.ended += berryScenes.front() + "|";
                berryScenes.erase(berryScenes.begin());
            }
        }
    }
};

TEST(StoryFirstsTour, BothMeetingsAndBothBerriesToDone) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "firsts"}});
    g.addSquad(5);
    g.captains[0].at = Vec{100.0f, 0.0f, 50.0f};
    g.captains[0].facing = 1.5707964f; // along +x
    g.ground = 4.0f;
    // Starting from 3 shows that the 9 checked below was set by the tour and not simply found
    // there.
    g.berries = 3;
    FirstsScript script{g};
    script.run(60.0);
    EXPECT_EQ(g.day, 1);
    // The two kinds are made unmet in number order, 3 then 4, while the sprouts are planted the
    // other way round, 4 before 3.
    EXPECT_EQ(g.unmet, (std::vector<int>{3, 4}));
    ASSERT_EQ(g.planted.size(), 2u);
    EXPECT_EQ(g.planted[0].first, 4); // white first
    EXPECT_EQ(g.planted[1].first, 3);
    // Facing +x from (100, 50), 22 units ahead is (122, 50); the ground height 4 is the middle
    // number of the printed spot. The tolerance allows for the rounded angle.
    EXPECT_NEAR(g.planted[0].second.x, 122.0f, 0.01f);
    EXPECT_NEAR(g.planted[0].second.z, 50.0f, 0.01f);
    EXPECT_EQ(g.count("firsts step 1: a white sprout at (122 4 50), 22 units in front of the captain"), 1) << g.all();
    EXPECT_EQ(g.count("the captain plucks it (the game's own pull-out): started"), 2);
    EXPECT_EQ(g.count("the purple Zibbet met (g24); a spicy berry to the ship"), 1);
    EXPECT_EQ(g.count("a spicy berry, the first (its first-time flag unseen)"), 1);
    EXPECT_EQ(g.count("a spicy berry with the count one short of a spray (9 of 10)"), 1);
    EXPECT_EQ(g.berries, 9);
    // One frame capture for each meeting, asked for over the frames of its
    // moment.
    std::vector<std::string> captured;
    for (const std::string& name : g.captures)
        if (captured.empty() || captured.back() != name) captured.push_back(name);
    EXPECT_EQ(captured, (std::vector<std::string>{"firsts_meet_white", "firsts_meet_purple"}));
    EXPECT_EQ(g.count("DONE: the first white and purple Zibbet met (g27, g24), the first spicy berry "
                      "(s11_dope_first_r) and the first spray made (s11_dopebin_first_r), captain 0 in control\n"),
              1)
        << g.all();
}

// Scenes already in ended carry the tour past the earlier steps: with g27 over, step 1 is met and
// the wait that runs out is step 2's. Each flag set to false refuses one action.
TEST(StoryFirstsTour, EachWaitFailsOnItsTimeOut) {
    struct Case {
        const char* ended; // the scenes already over
        bool plant, pluck, berry, ship;
        const char* reason;
    };
    const Case cases[] = {
        {"|", false, true, true, true, "firsts step 1: FAIL no sprout could be planted"},
        {"|", true, false, true, true, "firsts step 1: FAIL the pluck was refused for 10 s"},
        {"|", true, true, true, true, "firsts step 1: FAIL no g27_meet_whitezibbet 40 s after the pluck"},
        {"|g27_meet_whitezibbet|", true, true, true, true,
         "firsts step 2: FAIL no g24_meet_blackzibbet 40 s after the pluck"},
        {"|g27_meet_whitezibbet|g24_meet_blackzibbet|", true, true, false, true,
         "firsts step 3: FAIL no spicy berry could be made (or no ship)"},
        {"|g27_meet_whitezibbet|g24_meet_blackzibbet|", true, true, true, false,
         "firsts step 3: FAIL no spicy berry could be made (or no ship)"},
        {"|g27_meet_whitezibbet|g24_meet_blackzibbet|", true, true, true, true,
         "firsts step 3: FAIL no s11_dope_first_r 60 s after the berry"},
        {"|g27_meet_whitezibbet|g24_meet_blackzibbet|s11_dope_first_r|", true, true, true, true,
         "firsts step 4: FAIL no s11_dopebin_first_r 60 s after the tenth berry"},
    };
    for (const Case& c : cases) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TOUR", "firsts"}});
        g.addSquad(3);
        g.ended = c.ended;
        g.plantRoom = c.plant;
        g.pluckStarts = c.pluck;
        g.berryRoom = c.berry;
        g.ship = c.ship;
        for (double t = 0.0; t < 200.0 && !tour().done; t += g.dt) {
            g.advance(g.dt);
            storytest_frame();
        }
        EXPECT_EQ(g.count(c.reason), 1) << c.reason << "\n" << g.all();
        // A FAIL marks the tour done as well, so tour().done cannot tell the two endings apart and
        // the log has to.
        EXPECT_EQ(g.count("DONE"), 0);
    }
}

TEST(StoryFirstsTour, NothingStartsInACave) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "firsts"}});
    g.cave = true;
    tourFrames(g, 10.0);
    EXPECT_TRUE(g.unmet.empty());
    EXPECT_TRUE(g.planted.empty());
    EXPECT_EQ(tour().phase, 0);
}

} // namespace

namespace {

// A cave that answers the tour as the game would: A opens the object's menu
// (the game pauses), the menu's Yes takes the captain in, down or out; a
// treasure carried to the pod has its scene end a few seconds later.
struct CaveScript {
    explicit CaveScript(FakeStory& game) : g(game) {}
    FakeStory& g;
    double carriedAt = -1.0;
    std::vector<std::string> menus;

    // This runs after the tour's frame and answers a press by its label, so the tour sees the
    // result one frame later.
    void react() {
        PressRequest& p = press();
        if (p.framesLeft == kPressReads) {
            if (p.label == "open the menu") g.isPaused = true;
            if (p.label == "the menu: Yes (A)") yes();
            p.framesLeft = 0; // the pad hook took it
        }
        if (!g.carries.empty() && carriedAt < 0.0) carriedAt = clock_seconds();
        // The first carry's time is kept for the whole run, so the name is added again on each
        // frame past 5 s. The tests built on this count log lines, not entries in the list.
        if (carriedAt >= 0.0 && clock_seconds() - carriedAt > 5.0) g.ended += "s22_cv_suck_treasure|";
    }
    // What Yes does depends on where the captain is: outside it enters the cave, on a floor with a
    // hole it goes down, and on a floor without one it leaves. Three presses therefore record
    // cave, hole, geyser.
    void yes() {
        g.isPaused = false;
        if (!g.cave) {
            menus.push_back("cave");
            g.cave = true;
            g.floor = 0;
            g.holes = {ItemView{reinterpret_cast<Ref>(7), Vec{80.0f, 0.0f, 0.0f}, true, true, false, ""}};
        } else if (!g.holes.empty()) {
            menus.push_back("hole");
            g.floor = 1;
            // The hole has to go, or the next Yes would lead down again instead of out.
            g.holes.clear();
            g.pellets.clear();
            g.geysers = {ItemView{reinterpret_cast<Ref>(8), Vec{-80.0f, 0.0f, 0.0f}, false, true, false, ""}};
        } else {
            menus.push_back("geyser");
            g.cave = false;
            g.state = 8; // the cave's results
        }
    }
    void run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-6 && !tour().done; t += g.dt) {
            g.advance(g.dt);
            storytest_frame();
            react();
            // The state is tested first so that resultsEnd() is not called before the results
            // show, because its first call starts their 4 s. State 3 then gives play back.
            if (g.state == 8 && !g.cave && clock_seconds() > resultsEnd()) g.state = 3;
        }
    }
    double resultsUntil = -1.0;
    double resultsEnd() {
        if (resultsUntil < 0.0) resultsUntil = clock_seconds() + 4.0;
        return resultsUntil;
    }
};

void caveStage(FakeStory& g) {
    g.switches({{"BRIMWATER_STORY_TOUR", "cave1"}});
    // The name t_01 becomes part of the discovery scene the tour waits for, g05_find_cave_t_01.
    // The 6 is only a handle, distinct from the hole's 7 and the geyser's 8.
    g.caves = {ItemView{reinterpret_cast<Ref>(6), Vec{300.0f, 0.0f, 0.0f}, true, true, false, "t_01"}};
    g.addSquad(6);
}

// Neither a discovery scene nor a treasure is provided. The tour must note each absence and go on
// rather than fail, and its DONE line must not claim a treasure.
TEST(StoryCaveTour, AFloorWithoutATreasureGoesDownAndTheDoneLineSaysNotCollected) {
    FakeStory g;
    caveStage(g);
    CaveScript cave(g);
    cave.run(400.0);
    EXPECT_EQ(cave.menus, (std::vector<std::string>{"cave", "hole", "geyser"})) << g.all();
    EXPECT_EQ(g.clearedFlags, (std::vector<int>{3, 4, 5, 6, 40}));
    EXPECT_EQ(g.count("cave1 step 1: the captain 70 units from cave t_01 (its discovery scene g05_find_cave_t_01"), 1);
    EXPECT_EQ(g.count("no discovery scene (g05_find_cave_t_01) 8 s at the cave"), 1);
    EXPECT_EQ(g.count("no treasure on this floor: down the hole"), 1);
    EXPECT_EQ(g.count("no treasure on this floor: out by the geyser"), 1);
    EXPECT_EQ(g.count("out of the cave: its results (A reads on)"), 1);
    EXPECT_EQ(g.count("DONE: the first cave and control is back (treasure NOT collected; no first-return scene)"), 1)
        << g.all();
}

TEST(StoryCaveTour, AfterADeliveryTheNextFloorDeliversNoMore) {
    FakeStory g;
    caveStage(g);
    PelletView gold;
    gold.id = &g;
    gold.name = "gold";
    gold.kind = kPelletTreasure;
    gold.minCarriers = 1;
    g.pellets = {gold};
    CaveScript cave(g);
    cave.run(400.0);
    EXPECT_EQ(g.count("gold (needs 1, a treasure): 3 Zibbet carry it to the pod"), 1) << g.all();
    EXPECT_EQ(g.count("step 4: the treasure is in the pod"), 1);
    EXPECT_EQ(g.count("a treasure to the pod"), 1); // the second floor goes straight on
    EXPECT_EQ(g.count("down the hole: the next floor"), 1);
    EXPECT_EQ(g.count("DONE: the first cave and control is back (treasure collected;"), 1);
}

// caveStage() is not used here because it would add the very entrance whose absence is tested.
TEST(StoryCaveTour, NoEntranceFails) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "cave1"}});
    CaveScript cave(g);
    cave.run(10.0);
    EXPECT_EQ(g.count("cave1 step 1: FAIL no open cave entrance on this stage"), 1);
}

} // namespace
