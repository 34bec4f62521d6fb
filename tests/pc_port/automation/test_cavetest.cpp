// The cave automation's steps on made-up floors: the census, rewarp and
// volleys, and the floor test with its boss kill, treasure and exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pc_port/automation/cavetest_world.h"

namespace {

using namespace cavetest;

constexpr float kCaveFrame = 1.0f / 30.0f;

// A floor and what the steps did to it: a blow takes the boss's health off
// and a boss without health is gone from the next frame.
struct FakeCave : CaveActions {
    CaveFloor floor;
    std::vector<std::string> lines;
    // Requests are written down and nothing more: the floor's captain does not move. A step that
    // checks the distance again later finds it unchanged, which is how a test can see repeated
    // placements.
    std::vector<std::pair<Place, float>> placed;
    std::vector<float> damages;
    int rockAttacks = 0;
    int runCarriers = 3;
    bool treasureLives = true;
    // When false, a blow is still recorded in damages but takes no health off, so the number of
    // blows can be counted against a boss that stays up.
    bool blowsHurt = true;
    CaveSwitches switches;
    float clock = 0.0f;
    int stageKey = 1000;

    // The step functions are free functions that remember things between frames outside this
    // struct, so building a FakeCave wipes that memory. Finish with one cave before building the
    // next: a second one built in between would reset the first one's progress. The defaults
    // describe a cave test boot with everything present, and each test then takes away or adds
    // what it needs.
    FakeCave() {
        resetForTest();
        floor.testBoot = floor.caveBoot = floor.inCave = floor.section = true;
        floor.caveId = 0x745F3031; // "t_01"
        floor.captainMgr = floor.captain = true;
        floor.enemyMgr = floor.holeMgr = floor.geyserMgr = floor.pod = floor.zibbiMgr = true;
        floor.zibbis = 10;
        floor.squad = 10;
        floor.captainHealth = 100.0f;
    }
    void log(const std::string& line) override { lines.push_back(line); }
    void placeCaptain(const Place& target, float distance) override { placed.emplace_back(target, distance); }
    // Only the health changes here; the entry stays in the vector until the next frame begins, so
    // the list does not shrink under a step that is still walking through it.
    void damageBoss(const void* boss, float damage) override {
        damages.push_back(damage);
        if (!blowsHurt) return;
        for (Boss& b : floor.bosses)
            if (b.id == boss) b.health -= damage;
    }
    // A rock gives way after this many blows (0: never); a broken one is
    // gone from the hole's reading.
    int rockBlowsToBreak = 1;
    // The answer is true even when no hole matches, and the blow is counted all the same. Holes
    // sharing an id are told apart by the live rock: the first one that has it takes the blow.
    bool attackRock(const void* hole) override {
        ++rockAttacks;
        for (Hole& h : floor.holes)
            if (h.id == hole && h.rock && h.rockAlive) {
                // The count runs over the whole cave and not for each rock. With 3 blows to break,
                // blows 1 and 2 leave a remainder and blow 3 gives 3 % 3 == 0, so the rock goes.
                // The test for 0 comes first because a remainder by zero is undefined.
                if (rockBlowsToBreak > 0 && rockAttacks % rockBlowsToBreak == 0) h.rock = h.rockAlive = false;
                break;
            }
        return true;
    }
    bool attackWeapon(const void*, int) override { return true; }
    int treasureRun(const void*) override { return runCarriers; }
    bool treasureAlive(const void*) override { return treasureLives; }

    // Drives one of the two update functions frame by frame, carrying the clock over from call to
    // call, so frames(2) and then frames(0.4) ends at 2.4 s. A test may set clock back to 0
    // between calls to play a driver restart.
    void frames(float seconds, bool floorTest) {
        // The small margin absorbs the rounding of repeated additions of 1/30, so that a call for
        // exactly one frame runs one frame and not two.
        for (float end = clock + seconds; clock < end - 1e-4f;) {
            clock += kCaveFrame;
            // Fallen bosses leave before the update, so a step that deals the last blow in one
            // frame sees the boss missing in the following one. Positions in the vector shift at
            // that moment, which matters to tests that index it.
            floor.bosses.erase(std::remove_if(floor.bosses.begin(), floor.bosses.end(),
                                              [](const Boss& b) { return b.health <= 0.0f; }),
                               floor.bosses.end());
            if (floorTest)
                floorTestUpdate(floor, *this, switches, clock);
            else
                cavesUpdate(floor, *this, switches, clock, stageKey);
        }
    }
    // Counts the lines that contain the text, not the occurrences in a line. It is a plain
    // substring match, so "blow 1" would also find "blow 10".
    int count(const std::string& part) const {
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    // The lines bring their own line ends, so they are joined without a separator and an exact
    // comparison has to include the newline.
    std::string all() const {
        std::string s;
        for (const std::string& l : lines) s += l;
        return s;
    }
};

// Every boss starts at full health 100 units along x. The distances expected in the treasure tests
// are measured from there: a treasure at x 130 is 30 units away, one left at the origin is 100.
Boss boss(const void* id, int type, float health, bool invincible = false) {
    Boss b;
    b.id = id;
    b.type = type;
    b.health = b.maxHealth = health;
    b.at = Place{100.0f, 0.0f, 0.0f};
    b.invincible = invincible;
    return b;
}

TEST(CaveCensus, BossNamesSwitchesAndTheFloorLine) {
    EXPECT_STREQ(cavetest_boss_name(99), "Drench Phantom");
    EXPECT_STREQ(cavetest_boss_name(98), "?");
    EXPECT_FALSE(caveSwitchOn("0"));
    EXPECT_FALSE(caveSwitchOn(""));
    EXPECT_TRUE(caveSwitchOn("yes"));
    FakeCave cave;
    cave.switches.census = true;
    // The second hole is marked open but has a live rock on it, so the census counts two holes and
    // only one as open.
    cave.floor.holes = {Hole{&cave, {}, true, false, false}, Hole{&cave, {}, true, true, true}};
    cave.floor.bosses = {boss(&cave, 30, 900.0f)};
    cave.floor.otherEnemies = 4;
    // The driver's clock restarts after a stall at 2 s: the floor clock
    // goes on, and the census comes at 2.5 s of it.
    cave.frames(2.0f, false);
    // After 2.0 s and the restart, 0.4 s more makes 2.4 s on the floor clock, still too early;
    // another 0.2 s passes 2.5 s. Without the carried time the driver's clock would read only 0.6
    // s and no line would come.
    cave.clock = 0.0f;
    cave.frames(0.4f, false);
    EXPECT_EQ(cave.count("[caves] floor"), 0);
    cave.frames(0.2f, false);
    EXPECT_EQ(cave.all(),
              "[caves] floor 1: holes 2 (open 1), geysers 0 (open 0), bosses 1: type 30 (health 900), "
              "other enemies 4\n");
}

TEST(CaveCensus, TheRewarpTakesAnOpenHoleElseAnOpenGeyser) {
    FakeCave cave;
    // Zero means at once and not off: the placement is expected in the very first frame.
    cave.switches.rewarp = 0.0f;
    // The hole is shut, so the choice falls to the open geyser, although the hole is nearer to the
    // origin.
    cave.floor.holes = {Hole{&cave, {10, 0, 0}, false, false, false}};
    cave.floor.geysers = {Geyser{&cave, {300, 5, 0}, true, false}};
    cave.frames(kCaveFrame, false);
    ASSERT_EQ(cave.placed.size(), 1u);
    EXPECT_EQ(cave.placed[0].second, 50.0f);
    EXPECT_EQ(cave.all(), "[caves] rewarp: the captain stands 50 units from the way on (300 5 0)\n");
    cave.frames(1.0f, false);
    EXPECT_EQ(cave.placed.size(), 1u) << "once a floor";
}

TEST(CaveVolleys, NoBossesNoBlowsOneInvincibleWaitsTheCapAndTheExit) {
    {
        FakeCave cave;
        cave.switches.bossBlow = 5.0f;
        // Both steps are due from early on, so the empty log shows that a floor which never had a
        // boss does not count as one whose bosses have fallen.
        cave.switches.bossExit = 0.0f;
        cave.frames(10.0f, false);
        EXPECT_EQ(cave.all(), "");
    }
    {
        // Two bosses, one invincible: the other falls at 5 s; the first
        // waits for the next volley 3 s later.
        FakeCave cave;
        cave.switches.bossBlow = 5.0f;
        cave.switches.bossExit = 1.0f;
        int a = 0, b = 0;
        cave.floor.bosses = {boss(&a, 30, 100.0f), boss(&b, 71, 100.0f, true)};
        cave.floor.geysers = {Geyser{&a, {0, 0, 0}, true, false}};
        cave.frames(5.1f, false);
        // The damage is the boss's health plus 5000, here 100 + 5000 = 5100, so one blow is enough
        // to fell it.
        EXPECT_EQ(cave.count("[caves] boss blow 1: type 30, health 100 of 100, state -1, 5100 damage"), 1)
            << cave.all();
        EXPECT_EQ(cave.count("boss blow 1: type 71"), 0);
        // Index 0 is now the second boss: type 30 fell at about 5 s and was erased in the next
        // frame, well before the 5.1 s were up.
        cave.floor.bosses[0].invincible = false;
        cave.frames(3.0f, false);
        EXPECT_EQ(cave.count("[caves] boss blow 2: type 71"), 1) << cave.all();
        cave.frames(2.0f, false);
        EXPECT_EQ(cave.count("[caves] boss down: every boss on floor 1 has fallen"), 1);
        EXPECT_EQ(cave.count("[caves] boss exit: the captain stands 50 units from the geyser"), 1) << cave.all();
    }
    {
        // Always invincible: the wait line and the placement every 10 s.
        FakeCave cave;
        cave.switches.bossBlow = 5.0f;
        int a = 0;
        cave.floor.bosses = {boss(&a, 99, 100.0f, true)};
        // The waits come at 5, 15 and 25 s, so 26 s hold three of them; the run must stay short of
        // 35 s for that count.
        cave.frames(26.0f, false);
        EXPECT_EQ(cave.count("[caves] boss blow waits: type 99 cannot be hurt now"), 3) << cave.all();
        EXPECT_EQ(cave.placed.size(), 3u);
        EXPECT_EQ(cave.count("boss blow 1"), 0);
    }
    {
        // One that never falls takes 20 volleys, no more.
        FakeCave cave;
        cave.switches.bossBlow = 0.0f;
        int a = 0;
        cave.blowsHurt = false;
        cave.floor.bosses = {boss(&a, 34, 1000.0f)};
        // Volleys 3 s apart from the start put the twentieth at about 57 s. The run goes on to 70
        // s, long enough for four more if the limit did not hold.
        cave.frames(70.0f, false);
        EXPECT_EQ(cave.damages.size(), 20u);
    }
}

TEST(CaveFloorTest, TheHoleStepTheFloorLogAndNoStatusWithoutABoss) {
    FakeCave cave;
    cave.switches.hole = true;
    cave.switches.log = true;
    cave.floor.holes = {Hole{&cave, {40, 0, 0}, true, false, false}};
    cave.frames(6.0f, true);
    EXPECT_TRUE(cave.placed.empty()) << "40 units away is close enough";
    EXPECT_EQ(cave.count("holes 1 (open 1, under a rock 0; the nearest 40 units away), geysers 0 (running 0), "
                         "bosses: none;"),
              1)
        << cave.all();
    // The trailing space matters: it matches a boss status line, while the floor log's own
    // "bosses: none" does not count.
    EXPECT_EQ(cave.count("[cavetest] boss "), 0);

    FakeCave far;
    far.switches.hole = true;
    far.floor.holes = {Hole{&far, {200, 0, 0}, true, false, false}};
    far.frames(10.0f, true);
    // The fake never moves the captain, so he is still 200 away at each new check and the step
    // keeps asking until its limit stops it.
    ASSERT_EQ(far.placed.size(), 4u) << "at most four a floor";
    EXPECT_EQ(far.placed[0].second, 30.0f);
    EXPECT_EQ(far.count("[cavetest] floor 1 of t_01: the captain stood 30 units from the open hole (200 0 0; he was "
                        "200 away) at 3.0 s"),
              1)
        << far.all();

    FakeCave none;
    none.switches.log = true;
    none.frames(4.0f, true);
    // With no hole on the floor the distance is reported as -1, which keeps it apart from a real
    // distance of 0.
    EXPECT_EQ(none.count("the nearest -1 units away"), 1) << none.all();

    // An area test boot that walks into a cave runs no cave test.
    FakeCave area;
    area.switches.log = true;
    area.floor.caveBoot = false;
    area.frames(4.0f, true);
    EXPECT_EQ(area.all(), "");
}

TEST(CaveFloorTest, RocksBreakOnceAndAStallRestartSaysSoAndAllowsTheApproachAgain) {
    FakeCave cave;
    cave.switches.rocks = true;
    cave.switches.bossNear = 80.0f;
    int a = 0;
    // The boss is invincible and no kill is switched on, so it stands through both runs and can be
    // approached a second time.
    cave.floor.bosses = {boss(&a, 30, 100.0f, true)};
    cave.floor.holes = {Hole{&cave, {}, false, true, true}, Hole{&cave, {}, true, false, false}};
    cave.frames(4.0f, true);
    EXPECT_EQ(cave.rockAttacks, 1);
    EXPECT_EQ(cave.count("1 rock(s) over the hole broken"), 1) << cave.all();
    EXPECT_EQ(cave.count("[cavetest] boss Matriarch Gulpmaw: the captain stands 80 units from it"), 1);
    // Only the clock goes back; the floor keeps its state. The approach is therefore made again,
    // while the rock, broken by the first blow, is no longer there to be hit, and rockAttacks
    // stays at 1.
    cave.clock = 0.0f; // the driver restarted its count
    cave.frames(3.5f, true);
    EXPECT_EQ(cave.count("the test boot's count restarted after a stall (1); this floor's clock goes on at 4.0 s"), 1)
        << cave.all();
    EXPECT_EQ(cave.count("the captain stands 80 units from it"), 2);
    EXPECT_EQ(cave.rockAttacks, 1);
}

TEST(CaveFloorTest, TheRocksStepComesBackUntilTheRockIsBrokenOrItsTriesAreSpent) {
    struct Case {
        const char* what;
        int blowsToBreak;
        int zibbis;
        bool rockAlive;
        // The total after the full 12.1 s. Where the rock never breaks, this is the step's own
        // limit of six blows.
        int attacks;
        const char* line; // empty: no rocks line
    };
    const Case cases[] = {
        {"three levels", 3, 10, true, 3, "[cavetest] floor 1 of t_01: 1 rock(s) over the hole broken"},
        {"a rock that never gives way", 0, 10, true, 6,
         "[cavetest] floor 1 of t_01: 1 rock(s) still over the hole after 6 blow(s)"},
        {"no live Zibbi", 3, 0, true, 0, ""},
        {"a dead rock", 3, 10, false, 0, ""},
    };
    for (const Case& c : cases) {
        FakeCave cave;
        cave.switches.rocks = true;
        cave.rockBlowsToBreak = c.blowsToBreak;
        cave.floor.zibbis = c.zibbis;
        cave.floor.holes = {Hole{&cave, {}, true, true, c.rockAlive}};
        cave.frames(0.9f, true);
        EXPECT_EQ(cave.rockAttacks, 0) << c.what;
        cave.frames(1.2f, true); // one blow at 1 s, the next at 2 s
        // By 2.1 s at most two blows can have landed, so the cases expecting 3 or 6 show 2 here
        // and those expecting none show 0.
        EXPECT_EQ(cave.rockAttacks, std::min(c.attacks, 2)) << c.what;
        cave.frames(10.0f, true);
        EXPECT_EQ(cave.rockAttacks, c.attacks) << c.what;
        const std::string rocksLines = std::to_string(cave.count("rock(s)"));
        if (*c.line) {
            EXPECT_EQ(cave.count(c.line), 1) << c.what << "\n" << cave.all();
            // The outcome is told once at the end, not after every blow, so any line about rocks
            // besides the expected one fails the case.
            EXPECT_EQ(rocksLines, "1") << c.what;
        } else {
            EXPECT_EQ(rocksLines, "0") << c.what << "\n" << cave.all();
        }
        // An open hole once the rock gave way.
        EXPECT_EQ(cave.floor.holes[0].rock, c.blowsToBreak == 0 || c.attacks == 0) << c.what;
    }
}

TEST(CaveBossKill, KillingBlowsStepsAndWaits) {
    {
        FakeCave cave;
        cave.switches.bossKill = 0.0f;
        int a = 0;
        cave.floor.bosses = {boss(&a, 30, 700.0f)};
        cave.frames(8.0f, true);
        ASSERT_EQ(cave.damages.size(), 1u);
        // Without a step size the blow is the health plus 5000: 700 + 5000 = 5700. It lands in the
        // first frame and the boss is gone in the second, at about 0.07 s, which the line rounds
        // to 0.1 s.
        EXPECT_EQ(cave.damages[0], 5700.0f);
        EXPECT_EQ(cave.count("the last boss is down at 0.1 s (1 blow(s) by the test, 0 of them at weapons)"), 1)
            << cave.all();
    }
    {
        FakeCave cave;
        cave.switches.bossKill = 0.0f;
        // Each blow takes a quarter of the full health: 0.25 * 1000 = 250, not a quarter of what
        // is left. Four of them bring it to exactly 0, and with the fourth at 12.1 s they lie
        // about 4 s apart.
        cave.switches.bossStep = 0.25f;
        int a = 0;
        cave.floor.bosses = {boss(&a, 30, 1000.0f)};
        cave.frames(14.0f, true);
        EXPECT_EQ(cave.damages, (std::vector<float>{250.0f, 250.0f, 250.0f, 250.0f}));
        EXPECT_EQ(cave.count("the test's blow 4, 250 damage (state -1, t 12.1 s)"), 1) << cave.all();
    }
    {
        FakeCave cave;
        cave.switches.bossKill = 0.0f;
        int a = 0;
        cave.floor.bosses = {boss(&a, 30, 1000.0f, true)};
        cave.frames(3.0f, true);
        // One line for the whole 3 s, although the blow is tried again several times a second: the
        // waiting is reported once and not at every try.
        EXPECT_EQ(cave.count("the test's blow 1 waits - it cannot be hurt now"), 1) << cave.all();
        cave.floor.bosses[0].invincible = false;
        cave.frames(0.3f, true);
        EXPECT_EQ(cave.damages.size(), 1u) << "tried again within a quarter second";
    }
    {
        // The weapon-carrying boss: its weapon first, then the body.
        FakeCave cave;
        cave.switches.bossKill = 0.0f;
        int a = 0;
        cave.floor.bosses = {boss(&a, 73, 1000.0f)};
        cave.floor.bosses[0].weapon = 1;
        cave.frames(0.1f, true);
        EXPECT_EQ(cave.count("[cavetest] boss Grand Hoardmite: the test's blow 1 knocks off its fire weapon"), 1)
            << cave.all();
        // The fake's attackWeapon only answers true and leaves the boss as it was, so the test
        // takes the weapon away itself. The next blow is number 2, as blows at weapons and at the
        // body share one count.
        cave.floor.bosses[0].weapon = -1;
        cave.frames(5.0f, true);
        EXPECT_EQ(cave.count("the test's blow 2, 6000 damage"), 1) << cave.all();
    }
}

TEST(CaveTreasure, TheRunToThePodAndTheExitOrTheListAndTheGivingUp) {
    {
        FakeCave cave;
        cave.switches.bossKill = 0.0f;
        cave.switches.bossTreasure = true;
        // The exit would be due about 2 s after the fall, so at 7 s only the treasure still on its
        // way can be holding it back.
        cave.switches.bossGeyser = 2.0f;
        int a = 0, t = 0;
        cave.floor.bosses = {boss(&a, 30, 10.0f)};
        Treasure tr;
        tr.id = &t;
        tr.name = "cup";
        tr.min = 3;
        tr.at = Place{130.0f, 0.0f, 0.0f};
        cave.floor.treasures = {tr};
        cave.floor.geysers = {Geyser{&a, {0, 0, 0}, true, false}};
        cave.frames(3.0f, true);
        EXPECT_EQ(cave.count("[cavetest] the boss's treasure lies loose: cup, needs 3 Zibbet, 30 units from where the "
                             "boss fell (130 0 0)"),
                  1)
            << cave.all();
        cave.frames(4.0f, true);
        EXPECT_EQ(cave.count("the treasure run: the boss's treasure beside the pod (needs 3), 3 Zibbet carry it"), 1)
            << cave.all();
        EXPECT_EQ(cave.count("[cavetest] exit:"), 0) << "waits for the treasure";
        // Arrival at the pod is played by two changes together: the treasure is no longer alive
        // and it is missing from the floor's list.
        cave.treasureLives = false;
        cave.floor.treasures.clear();
        cave.frames(3.5f, true);
        EXPECT_EQ(cave.count("the boss's treasure is in the pod at"), 1);
        EXPECT_EQ(cave.count("[cavetest] exit: the captain stands 50 units from the running geyser (0 0 0)"), 1)
            << cave.all();
    }
    {
        // Nothing loose: listed after 10 s, given up after 30; the exit
        // waits till 12 s after the fall; a closed geyser: one waiting line.
        FakeCave cave;
        cave.switches.bossKill = 0.0f;
        cave.switches.bossTreasure = true;
        cave.switches.bossGeyser = 0.0f;
        int a = 0, t = 0;
        cave.floor.bosses = {boss(&a, 30, 10.0f)};
        Treasure buried;
        buried.id = &t;
        buried.name = "bell";
        // It lies 100 units from the fall, well inside the 400 searched, so being buried is the
        // only thing that keeps it from counting as loose.
        buried.buried = true;
        cave.floor.treasures = {buried};
        cave.floor.geysers = {Geyser{&a, {0, 0, 0}, false, true}};
        cave.frames(11.0f, true);
        EXPECT_EQ(cave.count("[cavetest]   a treasure bell: 100 units from where the boss fell, buried"), 1)
            << cave.all();
        EXPECT_EQ(cave.count("[cavetest] exit:"), 0);
        cave.frames(3.0f, true);
        EXPECT_EQ(cave.count("[cavetest] exit: no running geyser yet (waiting)"), 1) << cave.all();
        // This brings the run to 31 s, just past the 30 s after the fall at which the search ends.
        cave.frames(17.0f, true);
        EXPECT_EQ(cave.count("no loose treasure within 400 units of the fallen boss 30 s on"), 1);
        EXPECT_EQ(cave.count("no running geyser yet"), 1) << "said once a floor";
    }
}

} // namespace
