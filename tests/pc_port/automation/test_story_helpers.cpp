// The story autopilot's shared helpers on a made-up game: the captain's
// placement, the carriers sent home, the skip delay, the menu answerer, the
// treasure marks and the FAIL line.
#include <gtest/gtest.h>

#include <cmath>

#include "story_fake.h"

namespace {

using namespace storyfake;

TEST(StoryPlace, ACaptainOnTheTargetStandsTowardPlusZFacingMinusZ) {
    struct Case {
        Vec captain;
        Vec expect;
        float facing;
    };
    // The target is (100, 3, 200) and the distance 30. In the last row the captain comes from x =
    // 200, so he is put at 100 + 30 = 130 and turned by a quarter circle to look back along x.
    const Case cases[] = {
        {{100.0f, 0.0f, 200.0f}, {100.0f, 0.0f, 230.0f}, float(M_PI)},      // exactly on it
        {{100.5f, 0.0f, 200.0f}, {100.0f, 0.0f, 230.0f}, float(M_PI)},      // under a unit off: still +z
        {{200.0f, 0.0f, 200.0f}, {130.0f, 0.0f, 200.0f}, -float(M_PI) / 2}, // from +x: stays on +x, faces -x
    };
    for (const Case& c : cases) {
        FakeStory g;
        g.ground = 7.0f;
        g.captains[0].at = c.captain;
        storytest_place_captain(g.captainRef(0), Vec{100.0f, 3.0f, 200.0f}, 30.0f);
        EXPECT_NEAR(g.captains[0].at.x, c.expect.x, 1e-3);
        EXPECT_NEAR(g.captains[0].at.z, c.expect.z, 1e-3);
        // The height is the ground's 7, not the 3 of the target point.
        EXPECT_FLOAT_EQ(g.captains[0].at.y, 7.0f);
        // Angles a full turn apart are the same direction, so the difference is reduced by 2 pi
        // first; otherwise pi and -pi would count as different.
        EXPECT_NEAR(std::remainder(g.captains[0].facing - c.facing, 2 * M_PI), 0.0, 1e-4);
        EXPECT_EQ(g.all(), "[story test] Kestor stands 30 units from (100 3 200), facing it\n");
    }
}

TEST(StoryPlace, WithoutAMapTheSquadStandsAtThePointsHeightBehindTheCaptain) {
    FakeStory g;
    // Without a map there is no ground height to ask for, so the point's own 9 has to serve for
    // the captain and his squad alike.
    g.map = false;
    g.addSquad(2);
    g.addSquad(1, 1); // Wemmet's stays where it is
    storytest_place_captain(g.captainRef(0), Vec{0.0f, 9.0f, 0.0f}, 20.0f);
    EXPECT_FLOAT_EQ(g.captains[0].at.y, 9.0f);
    // The first of the disc stands 10 + 0 out at angle 0, 15 behind the captain.
    EXPECT_NEAR(g.zibbis[0].at.z, 20.0f + 15.0f + 10.0f, 1e-3);
    EXPECT_NEAR(g.zibbis[0].at.x, 0.0f, 1e-3);
    EXPECT_FLOAT_EQ(g.zibbis[1].at.y, 9.0f);
    // Index 2 is the one added for captain 1, and it must not be moved along with captain 0's
    // squad.
    EXPECT_FLOAT_EQ(g.zibbis[2].at.z, 0.0f);
}

TEST(StoryCarry, APelletNeedingThreeGetsAtMostFiveAndIsSentOnlyWithThree) {
    struct Case {
        int squad;
        std::size_t carriers;
        bool enough;
    };
    // The limit is the minimum plus two: 3 + 2 = 5, so a squad of 9 still sends 5. With a squad of
    // 2 both are set to carry, but the result is false, so a caller must go by the result and not
    // by whether anyone was sent.
    for (const Case c : {Case{2, 2, false}, Case{3, 3, true}, Case{5, 5, true}, Case{9, 5, true}}) {
        FakeStory g;
        g.addSquad(c.squad);
        PelletView p;
        p.id = &g;
        p.name = "gold";
        p.kind = kPelletTreasure;
        p.minCarriers = 3;
        g.pellets = {p};
        // Standing at z = 300 makes "towards the captain" the +z direction, which is why the
        // pellet is expected at z = 70 with no sideways shift.
        g.captains[0].at = Vec{0.0f, 0.0f, 300.0f};
        EXPECT_EQ(storytest_carry_home(g.captainRef(0), &g), c.enough) << c.squad;
        EXPECT_EQ(g.carries.size(), c.carriers) << c.squad;
        // The pellet lies 70 from the goal towards the captain, 5 above ground.
        EXPECT_NEAR(g.pellets[0].at.z, 70.0f, 1e-3);
        EXPECT_FLOAT_EQ(g.pellets[0].at.y, 5.0f);
        EXPECT_EQ(g.count("gold (needs 3, a treasure): " + std::to_string(c.carriers) + " Zibbet carry it to the ship"),
                  1);
    }
}

TEST(StoryLooseTreasure, TheNearestLiftableOneLyingFree) {
    FakeStory g;
    auto pellet = [](int id, int kind, float x, int min) {
        PelletView p;
        p.id = reinterpret_cast<Ref>(std::uintptr_t(id));
        p.kind = kind;
        p.at = Vec{x, 0.0f, 0.0f};
        p.minCarriers = min;
        return p;
    };
    PelletView buried = pellet(1, kPelletTreasure, 1.0f, 1);
    buried.state = kPelletBuried;
    PelletView held = pellet(2, kPelletTreasure, 2.0f, 1);
    held.held = true;
    PelletView dug = pellet(3, kPelletTreasure, 3.0f, 1);
    dug.captureEnded = true;
    // Pellets 1 to 3 are the closest treasures, and each is ruled out for one reason: buried,
    // held, or its capture ended. Pellet 7 is close too, but its kind is neither treasure nor
    // upgrade.
    g.pellets = {buried,
                 held,
                 dug,
                 pellet(4, kPelletTreasure, 50.0f, 9),
                 pellet(5, kPelletUpgrade, 10.0f, 1),
                 pellet(6, kPelletTreasure, 20.0f, 1),
                 pellet(7, 1, 5.0f, 1)};
    // With five carriers pellet 4 is too heavy, since it needs 9, and the upgrade at 10 wins over
    // the treasure at 20. Setting the last argument leaves upgrades out, so the next call finds
    // the treasure.
    EXPECT_EQ(storytest_nearest_loose_treasure(5, 0.0f, 0.0f, false), reinterpret_cast<Ref>(5));
    EXPECT_EQ(storytest_nearest_loose_treasure(5, 0.0f, 0.0f, true), reinterpret_cast<Ref>(6));
    // Nine carriers can lift pellet 4, and the search now starts at x = 60: it is 10 away, while
    // pellet 6 is 40 away.
    EXPECT_EQ(storytest_nearest_loose_treasure(9, 60.0f, 0.0f, true), reinterpret_cast<Ref>(4));
    g.pellets.clear();
    EXPECT_EQ(storytest_nearest_loose_treasure(9, 0.0f, 0.0f, false), nullptr);
}

TEST(StoryWhistle, EveryTameZibbiOutsideTheSquadIsCalled) {
    FakeStory g;
    g.addSquad(2);
    g.addSquad(1, 1);
    g.zibbis.push_back(ZibbiView{reinterpret_cast<Ref>(0x99), {}, nullptr, 1, true});
    ZibbiView free;
    free.id = reinterpret_cast<Ref>(0x98);
    free.action = 1;
    g.zibbis.push_back(free);
    // Three of the five are outside captain 0's squad, so a result of 2 means that one of them is
    // passed over. Calling them does not yet make them members: the squad still counts 2
    // afterwards.
    EXPECT_EQ(storytest_whistle_all(g.captainRef(0)), 2);
    EXPECT_EQ(storytest_count_squad(g.captainRef(0)), 2);
    EXPECT_EQ(g.whistled.size(), 2u);
}

TEST(StorySkipDelay, OnlyWholeListedNamesAreSkipped) {
    struct Case {
        const char* skip; // null: unset
        const char* only;
        const char* scene;
        double delay;
    };
    // A listed scene is skipped after 1.5 s unless a delay is set, and -1 means it is not skipped.
    // Neither "ab" against the list "a,b" nor "a" against "ab" may match, so a plain search for
    // the text would be wrong in both directions.
    const Case cases[] = {
        {nullptr, "a,b", "b", 1.5}, {nullptr, "a,b", "a", 1.5}, {nullptr, "a,b", "ab", -1.0},
        {nullptr, "a,b", "", -1.0}, {nullptr, "ab", "a", -1.0}, {"0", "a,b", "b", 0.0},
        {"0", nullptr, "x", 0.0},   {"", nullptr, "x", -1.0},   {nullptr, nullptr, "x", -1.0},
        {"2.5", nullptr, "", 2.5},
    };
    for (const Case& c : cases) {
        FakeStory g;
        std::vector<std::pair<const char*, const char*>> env;
        if (c.skip) env.emplace_back("BRIMWATER_STORY_TEST_SKIP", c.skip);
        if (c.only) env.emplace_back("BRIMWATER_STORY_TEST_SKIP_ONLY", c.only);
        g.switches(env);
        g.scene = c.scene;
        EXPECT_DOUBLE_EQ(storytest_skip_delay(), c.delay) << (c.only ? c.only : "-") << " / " << c.scene;
    }
}

TEST(StoryMenu, TheThirdFailedOpeningGivesUp) {
    FakeStory g;
    TourProgress& t = tour();
    int result = 0;
    int presses = 0;
    // Thirty seconds of 0.05 s frames bound the loop, so a menu answerer that never gives up fails
    // the checks below instead of hanging the test.
    for (int frame = 0; frame < 600 && result == 0; ++frame) {
        // The answerer is called directly, without the driver's frame, so the test has to move the
        // tour's timers itself.
        t.playTimer += 0.05f;
        t.subPhaseTimer += 0.05f;
        result = storytest_answer_menu("ship");
        if (press().framesLeft > 0) {
            ++presses;
            // The press is taken at once, which lets the next one be told apart from it.
            press().framesLeft = 0;
        }
    }
    EXPECT_EQ(result, -1);
    // Three presses go with only two "again" lines: the first two failures lead to another try,
    // and the third returns -1.
    EXPECT_EQ(presses, 3);
    EXPECT_EQ(g.count("no ship menu after A: again"), 2);
}

TEST(StoryMenu, AnOpenMenuIsAnsweredYesWithUpThenA) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "upgrade"}});
    TourProgress& t = tour();
    std::vector<std::string> labels;
    int result = 0;
    for (int frame = 0; frame < 400 && result == 0; ++frame) {
        t.playTimer += 0.05f;
        t.subPhaseTimer += 0.05f;
        // The pause stands for the opened menu, and it comes half a second after the press so that
        // the answerer has to wait for it.
        if (t.subPhase == 1 && t.subPhaseTimer > 0.5f) g.isPaused = true;
        result = storytest_answer_menu("ship");
        if (press().framesLeft > 0) {
            labels.push_back(press().label);
            press().framesLeft = 0;
        }
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(labels, (std::vector<std::string>{"open the menu", "the menu: Yes (up)", "the menu: Yes (A)"}));
    // The picture's name is put together from the tour, "menu" and the menu asked for.
    EXPECT_EQ(g.captures, std::vector<std::string>{"upgrade_menu_ship"});
    EXPECT_EQ(g.count("upgrade step 0: the ship menu is open"), 1);
    // Once answered, the menu stays answered: a further call gives 1 again instead of opening it
    // anew.
    EXPECT_EQ(storytest_answer_menu("ship"), 1);
}

TEST(StoryMarks, RestoredOnceAndOnlyAsFarAsBothSidesReach) {
    FakeStory g;
    // The game has 4 treasures and 2 upgrades, all marked 6, so each byte that the restore does
    // not touch can be recognised.
    g.treasureBytes.assign(4, 6);
    g.upgradeBytes.assign(2, 6);
    SavedMarks& saved = savedMarks();
    storytest_restore_treasure_marks("nothing saved");
    EXPECT_TRUE(g.lines.empty());
    saved.treasureCount = 3;
    saved.upgradeCount = 5; // more than the game's array holds
    saved.treasures[0] = 1;
    saved.upgrades[1] = 2;
    storytest_restore_treasure_marks("first");
    storytest_restore_treasure_marks("second");
    // Three treasures were saved, so the fourth keeps its 6. Of the five saved upgrades only two
    // fit, and writing more would run past the end of the game's array.
    EXPECT_EQ(g.treasureBytes, (std::vector<std::uint8_t>{1, 0, 0, 6}));
    EXPECT_EQ(g.upgradeBytes, (std::vector<std::uint8_t>{0, 2}));
    EXPECT_EQ(g.count("the Relic Vault's real marks are back"), 1);
    EXPECT_EQ(g.count("ending: first"), 1);
    // A count of -1 means that nothing is saved. The first restore sets it, which is why the
    // second call wrote and logged nothing.
    EXPECT_EQ(saved.treasureCount, -1);
}

TEST(StoryMarks, NoMemoryLeavesTheSavedMarksForLater) {
    FakeStory g;
    g.memory = false;
    savedMarks().treasureCount = 1;
    storytest_restore_treasure_marks("x");
    // The count must survive the failed attempt, because clearing it would lose the real marks
    // before they were written back.
    EXPECT_EQ(savedMarks().treasureCount, 1);
    EXPECT_TRUE(g.lines.empty());
}

TEST(StoryTourLines, FailCarriesTheWholeEndedListAndEndsTheTour) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "cave1"}});
    // The list is over 3000 characters long, so a FAIL line built in a short fixed buffer would
    // lose the scene at its end.
    g.ended = "|" + std::string(3000, 'c') + "|x02_watch_red_zibbet|";
    g.advance(2.25);
    tour().phase = 4;
    storytest_tour_fail("no hole");
    EXPECT_TRUE(tour().done);
    EXPECT_EQ(g.all(), "[story tour] t=2.2 cave1 step 4: FAIL no hole (the cutscenes that ended: " + g.ended + ")\n");
    g.lines.clear();
    g.switches({});
    // An ordinary tour message, unlike the FAIL line, is cut: 400 characters go in and 319 come
    // out. With no tour set, the line is named "state".
    storytest_tour_log("%s", std::string(400, 'm').c_str());
    EXPECT_EQ(g.all(), "[story tour] t=0.0 state step 0: " + std::string(319, 'm') + "\n");
    g.lines.clear();
    const double at = 12.34;
    const bool battle = true;
    // The step's title comes from its number, here 3, while the pad tour's line above takes its
    // time from the clock it is given.
    storytest_log_pad_tour(PadTourClock{at, battle}, "round %d", 2);
    storytest_log_step(3, "now (%s in control, day %d)", "Wemmet", 1);
    storytest_capture_tour_frame(std::string(80, 'w').c_str());
    EXPECT_EQ(g.all(),
              "[story tour] t=12.3 battle: round 2\n"
              "[story test] t=0.0 Wemmet at the red Onion: now (Wemmet in control, day 1)\n");
    // The name is cut to 63 characters in all: "state_" takes 6, which leaves 57 of the 80.
    EXPECT_EQ(g.captures, std::vector<std::string>{"state_" + std::string(57, 'w')});
}

TEST(StoryDelivery, NothingLiftableIsReportedAfterEightSecondsWithOneWhistle) {
    FakeStory g;
    g.addSquad(1);
    ZibbiView free;
    free.id = reinterpret_cast<Ref>(0x77);
    free.action = 1;
    g.zibbis.push_back(free);
    TourProgress& t = tour();
    int result = 0;
    // The loop allows 20 s, so the 8 s limit decides the end and not the number of frames. The
    // free Zibbi is whistled once although the delivery is called in each of them.
    for (int frame = 0; frame < 400 && result == 0; ++frame) {
        t.playTimer += 0.05f;
        t.phaseTimer += 0.05f;
        result = storytest_deliver_treasure(g.captainRef(0), "x");
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(g.whistled.size(), 1u);
    EXPECT_EQ(g.count("no loose treasure the squad (1) can carry here"), 1);
    EXPECT_GE(t.phaseTimer, 8.0f);
}

TEST(StoryDelivery, ATreasureGoesHomeAndItsSceneEndsTheDelivery) {
    FakeStory g;
    g.addSquad(3);
    PelletView p;
    p.id = &g;
    p.name = "gold";
    p.kind = kPelletTreasure;
    p.minCarriers = 2;
    g.pellets = {p};
    TourProgress& t = tour();
    t.playTimer = 2.0f;
    // The first call already picks the pellet and moves on to sub-phase 1; a result of 0 means
    // that the delivery is still going on.
    EXPECT_EQ(storytest_deliver_treasure(g.captainRef(0), "s22_beam"), 0);
    EXPECT_EQ(t.subPhase, 1);
    EXPECT_EQ(t.chosenPellet, &g);
    for (int i = 0; i < 21; ++i) {
        t.subPhaseTimer += 1.0f;
        EXPECT_EQ(storytest_deliver_treasure(g.captainRef(0), "s22_beam"), 0);
        // The pellet vanishes after the thirteenth call, so the remaining ones find it gone. That
        // must be logged once and must not end the delivery, which waits for the scene.
        if (i == 12) g.pellets.clear();
    }
    EXPECT_EQ(g.count("the treasure 70 units from the beam"), 1);
    EXPECT_EQ(g.count("the treasure is gone from the field (beamed up?)"), 1);
    g.ended = "|s22_beam|";
    // The scene has ended, but play has not yet resumed long enough: at 0 the delivery goes on,
    // and at 1.5 s it reports 1.
    t.playTimer = 0.0f;
    EXPECT_EQ(storytest_deliver_treasure(g.captainRef(0), "s22_beam"), 0);
    t.playTimer = 1.5f;
    EXPECT_EQ(storytest_deliver_treasure(g.captainRef(0), "s22_beam"), 1);
    g.ended = "|";
    // After 151 s without the scene the result is -2, which a caller can tell apart from the -1
    // for having nothing to lift.
    t.subPhaseTimer = 151.0f;
    EXPECT_EQ(storytest_deliver_treasure(g.captainRef(0), "s22_beam"), -2);
}

} // namespace

namespace {

// All items share the same height and z, so with the captain at the origin x alone decides which
// is nearest.
ItemView item(int id, float x, bool alive, bool open, bool barrel) {
    ItemView v;
    v.id = reinterpret_cast<Ref>(std::uintptr_t(id));
    v.at = Vec{x, 50.0f, 0.0f};
    v.alive = alive;
    v.open = open;
    v.barrel = barrel;
    return v;
}

TEST(StoryNearestItems, EachKindKeepsOnlyItsUsableOnesNearestFirst) {
    FakeStory g;
    g.captains[0].at = Vec{0.0f, 0.0f, 0.0f};
    // Closest first in each list is the one ruled out; an open geyser counts
    // whatever its alive flag (its opening clears it).
    g.geysers = {item(1, 5.0f, true, false, false), item(2, 15.0f, false, true, false),
                 item(3, 20.0f, true, true, false)};
    // Item 4 is ruled out as a barrel and item 5 as not alive. Item 6 is found although it is not
    // open, so that flag plays no part for caves.
    g.caves = {item(4, 5.0f, true, true, true), item(5, 10.0f, false, true, false), item(6, 40.0f, true, false, false)};
    // Item 7 is closed and item 8 has a barrel. Items 9 and 10 are both 60 away on opposite sides,
    // so the order of the list decides.
    g.holes = {item(7, 5.0f, true, false, false), item(8, 6.0f, true, true, true), item(9, 60.0f, true, true, false),
               item(10, -60.0f, true, true, false)};
    struct Case {
        bool (*find)(Ref, ItemView*);
        Ref expect;
    };
    const Case cases[] = {{storytest_nearest_open_geyser, reinterpret_cast<Ref>(2)},
                          {storytest_nearest_cave_entrance, reinterpret_cast<Ref>(6)},
                          {storytest_nearest_open_hole, reinterpret_cast<Ref>(9)}}; // ties keep the first
    for (const Case& c : cases) {
        ItemView found;
        ASSERT_TRUE(c.find(g.captainRef(0), &found));
        EXPECT_EQ(found.id, c.expect);
    }
    // The lists are still full, so the false results come from the missing managers alone.
    g.itemMgrs = false;
    ItemView none;
    for (const Case& c : cases) EXPECT_FALSE(c.find(g.captainRef(0), &none));
}

TEST(StoryLookUps, TheWemsyPelletAndTheGrandHoardmiteAreTheFirstOfTheirKind) {
    FakeStory g;
    EXPECT_EQ(storytest_find_wemsy_pellet(), nullptr);
    EXPECT_EQ(storytest_find_grand_hoardmite(), nullptr);
    PelletView a, b;
    a.id = reinterpret_cast<Ref>(1);
    // The longer name stands first in the list, so a comparison of only the beginning would return
    // the wrong pellet.
    a.name = "wemsyx";
    b.id = reinterpret_cast<Ref>(2);
    b.name = "wemsy";
    g.pellets = {a, b, b};
    EnemyView e, f;
    e.id = reinterpret_cast<Ref>(3);
    // Type 72 comes first but does not count; only 73 is the one looked for.
    e.type = 72;
    f.id = reinterpret_cast<Ref>(4);
    f.type = 73;
    g.foes = {e, f};
    EXPECT_EQ(storytest_find_wemsy_pellet(), reinterpret_cast<Ref>(2));
    EXPECT_EQ(storytest_find_grand_hoardmite(), reinterpret_cast<Ref>(4));
}

} // namespace
