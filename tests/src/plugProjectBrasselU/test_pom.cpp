// The Pom: its kinds from the reserved counts, a swallow only of a Zibbi on
// the open flower's slot part (any press restarting its bloom time), the
// open-swing-close round, a one-colour flower given its own colour back, the
// colour-changing flower's cycle over the colours met and the story caves'
// refusals.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Game/PlayData/GameStat.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Fauna/Pom.h"
#include "Game/Zibbi/Zibbi.h"
#include "ID32.h"
#include "tests/src/plugProjectBrasselU/boss_cave.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"

using namespace Game;
using zbtest::BossWorld;
using zbtest::kFrame30;

namespace {

constexpr int kPomEnd = 1000;
constexpr int kPomKey = 2;

struct TestPom : zbtest::FloaterAnims, Pom::Obj {
    explicit TestPom(int kind_ = Pom::kBlue) {
        kind = kind_;
        parms = &parmSet;
        soundObj = &sound;
        properAnimator.getAnimator().manager = &anims.mgr;
    }
    ~TestPom() override { soundObj = nullptr; }
    void bear() { zbtest::bearAt(*this, Vector3f(0.0f, 0.0f, 0.0f)); }
    void frame(int key = -1) { zbtest::step(*this, key); }
    int state() { return getStateID(); }
    // Open and ready to swallow.
    void bearOpen() {
        bear();
        frame();
        frame(kPomKey);
    }

    Pom::Parms parmSet;
    EnemySoundObj sound{EnemySoundObj::kBase, nullptr};
};

CollPart slotPart() {
    CollPart part;
    part.tag = ID32(makeID32("slot"));
    return part;
}

struct PlayDataReset {
    PlayDataReset() {
        PlayData::destroyGlobalForTest();
        GameStat::clearAll();
    }
    ~PlayDataReset() {
        PlayData::destroyGlobalForTest();
        GameStat::clearAll();
    }
};

} // namespace

TEST(Pom, ThePoolGivesKindsByTheReservedCountsInPoolOrder) {
    struct CountedMgr : Pom::Mgr {
        CountedMgr(int count, std::vector<int> counts_) : Pom::Mgr(count, 1), counts(std::move(counts_)) {}
        int reservedCount(int kind) override { return counts[size_t(kind - Pom::kFirstKind)]; }
        std::vector<int> counts;
    };
    CountedMgr mgr(4, {1, 0, 2, 0, 0, 1});
    mgr.createObj(4);
    const int want[] = {3, 5, 5, 8};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mgr.objects[i].getEnemyTypeID(), want[i]) << i;
    EXPECT_STREQ(mgr.name, "ポンガシ草マネージャ");
    EXPECT_EQ(mgr.getEnemyTypeID(), Pom::kType);
    delete[] mgr.objects;
    mgr.objects = nullptr;

    CountedMgr over(2, {1, 3, 0, 0, 0, 1});
    testing::internal::CaptureStdout();
    over.createObj(2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(over.objects[1].getEnemyTypeID(), 4);
    EXPECT_EQ(out,
              "[Enemy] Pom: 2 of type 4 beyond a pool of 2 left out\n"
              "[Enemy] Pom: 1 of type 8 beyond a pool of 2 left out\n");
    delete[] over.objects;
    over.objects = nullptr;

    std::unique_ptr<EnemyMgrBase> made(Pom::createMgr(82, 1, 1));
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(Pom::createMgr(3, 1, 1), nullptr) << "the kinds live in the one manager";
}

// Each kind's colour, petals and appetite as it is born.
TEST(Pom, EachKindIsBornWithItsColourPetalsAndLimits) {
    BossWorld world(kFrame30);
    struct Case {
        int kind, colour;
        int16_t petal[4];
        int limit, seeds;
    };
    const Case cases[] = {
        {3, Zibbi::Blue, {50, 50, 255, 0}, 5, 1},
        {4, Zibbi::Red, {255, 20, 20, 0}, 5, 1},
        {5, Zibbi::Yellow, {255, 255, 20, 0}, 5, 1},
        {6, Zibbi::Purple, {28, 0, 52, 0}, 5, 1},
        {7, Zibbi::White, {200, 255, 220, 0}, 5, 1},
        {8, Zibbi::Red, {255, 20, 20, 255}, 1, 5},
        {9, -1, {0, 0, 0, 0}, 5, 1},
    };
    for (const Case& c : cases) {
        TestPom p(c.kind);
        p.bear();
        EXPECT_EQ(p.getEnemyTypeID(), c.kind);
        EXPECT_EQ(p.getPomColour(), c.colour) << c.kind;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p.petal[i], c.petal[i]) << c.kind << " " << i;
        EXPECT_EQ(p.swallowLimit, c.limit) << c.kind;
        EXPECT_EQ(p.seedsPerZibbi, c.seeds) << c.kind;
        EXPECT_TRUE(p.statusFlags & EnemyBase::Invincible) << "rooted at once";
        EXPECT_FALSE(p.isAttackable());
        EXPECT_EQ(p.state(), Pom::kWait);
    }
}

// Only a Zibbi on the slot part of the open flower with room is swallowed;
// a refused swallow still restarts the bloom time.
TEST(Pom, ItSwallowsOnlyAZibbiOnItsSlotWhileOpenAndNotFull) {
    BossWorld world(kFrame30);
    CollPart slot = slotPart();
    CollPart body;
    body.tag = ID32(makeID32("body"));
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    zbtest::InteractionStub captain = zbtest::captainStub();

    TestPom closed;
    closed.bear();
    EXPECT_FALSE(closed.pressCallBack(&zibbi, 1.0f, &slot)) << "not open yet";

    TestPom p;
    p.bearOpen();
    ASSERT_TRUE(p.open);
    EXPECT_FALSE(p.pressCallBack(&captain, 1.0f, &slot));
    EXPECT_FALSE(p.pressCallBack(&zibbi, 1.0f, nullptr));
    EXPECT_FALSE(p.hipdropCallBack(&zibbi, 1.0f, &body));
    EXPECT_EQ(zibbi.count(), 0);

    p.timer = 7.0f;
    EXPECT_TRUE(p.hipdropCallBack(&zibbi, 1.0f, &slot));
    ASSERT_EQ(zibbi.count(), 1);
    EXPECT_NE(std::string(zibbi.received[0]).find("InteractSwallow"), std::string::npos);
    EXPECT_EQ(p.swallowed, 1);
    EXPECT_EQ(p.timer, 0.0f);

    zibbi.accepts = false;
    p.timer = 3.0f;
    EXPECT_TRUE(p.pressCallBack(&zibbi, 1.0f, &slot));
    EXPECT_EQ(p.swallowed, 1) << "the Zibbi refused";
    EXPECT_EQ(p.timer, 0.0f);

    p.swallowed = p.swallowLimit;
    EXPECT_FALSE(p.pressCallBack(&zibbi, 1.0f, &slot)) << "full";
}

// wait opens at once; the open key makes it ready; a touch swings it; a
// flower nobody feeds closes after its bloom time and, holding nobody,
// reopens through "wait".
TEST(Pom, AnUnfedFlowerClosesAfterItsBloomTimeAndReopens) {
    BossWorld world(kFrame30);
    TestPom p;
    p.parmSet.proper.bloomTime.value = 1.0f;
    p.bear();
    p.frame();
    EXPECT_EQ(p.state(), Pom::kOpen);
    EXPECT_FALSE(p.open);
    p.frame(kPomKey);
    EXPECT_TRUE(p.open);

    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    CollEvent touch{&zibbi, nullptr, nullptr};
    p.collisionCallback(touch);
    p.frame();
    EXPECT_EQ(p.state(), Pom::kSwing);
    EXPECT_TRUE(p.open) << "still open while it swings";

    int frames = 0;
    while (p.state() == Pom::kSwing && frames < 100) {
        p.frame();
        ++frames;
    }
    EXPECT_EQ(p.state(), Pom::kClose);
    EXPECT_NEAR(float(frames), 31.0f, 1.0f) << "one second of bloom time";
    EXPECT_FALSE(p.open);
    p.frame(kPomEnd);
    EXPECT_EQ(p.state(), Pom::kWait) << "nobody held: no shot";
}

TEST(Pom, AFlowerFilledToItsLimitClosesAtOnce) {
    BossWorld world(kFrame30);
    TestPom p;
    p.bearOpen();
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    CollEvent touch{&zibbi, nullptr, nullptr};
    p.collisionCallback(touch);
    p.frame();
    ASSERT_EQ(p.state(), Pom::kSwing);
    p.swallowed = p.swallowLimit;
    p.frame();
    EXPECT_EQ(p.state(), Pom::kClose);
}

// A one-colour flower gives a Zibbi of its own colour back to its count, so
// feeding it only that colour never fills it; the colour-changing flower is
// used up by any.
TEST(Pom, AOneColourFlowerIsNotUsedUpByItsOwnColour) {
    BossWorld world(kFrame30);
    struct Case {
        int kind, zibbiColour;
        bool usesUp;
    };
    const Case cases[] = {{Pom::kBlue, Zibbi::Blue, false},
                          {Pom::kBlue, Zibbi::Red, true},
                          {Pom::kPurple, Zibbi::Purple, false},
                          {Pom::kWhite, Zibbi::Yellow, true},
                          {Pom::kColourChanging, Zibbi::Red, true}};
    for (const Case& c : cases) {
        TestPom p(c.kind);
        p.bear();
        EXPECT_EQ(p.usesUp(c.zibbiColour), c.usesUp) << c.kind << " " << c.zibbiColour;
    }
}

// The colour-changing flower with only red met keeps red; with all three
// met it moves on every colour time, blue after yellow.
TEST(Pom, TheColourChangingFlowerCyclesOverTheColoursMet) {
    BossWorld world(kFrame30);
    PlayDataReset fresh;
    TestPom p(Pom::kColourChanging);
    p.parmSet.proper.colourTime.value = 0.5f;
    p.bear();
    playData().setMeetZibbi(Zibbi::Red);
    for (int i = 0; i < 60; ++i) p.frame();
    EXPECT_EQ(p.getPomColour(), int(Zibbi::Red)) << "only red met";

    playData().setMeetZibbi(Zibbi::Blue);
    playData().setMeetZibbi(Zibbi::Yellow);
    std::vector<int> seen = {p.getPomColour()};
    for (int i = 0; i < 60; ++i) {
        p.frame();
        if (seen.empty() || seen.back() != p.getPomColour()) seen.push_back(p.getPomColour());
    }
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0], int(Zibbi::Red));
    EXPECT_EQ(seen[1], int(Zibbi::Yellow));
    EXPECT_EQ(seen[2], int(Zibbi::Blue));
    EXPECT_EQ(seen[3], int(Zibbi::Red));
    EXPECT_EQ(p.petal[3], 255) << "its fourth component stays";
}

// In the story's caves: purple and white refused once the player has 20 of
// the colour on the first floor (or in their own cave), white unmet only in
// its own cave, blue and yellow until met; out of caves every kind is born.
TEST(Pom, TheStoryCavesRefuseSomeKinds) {
    PlayDataReset fresh;
    bosstest::StoryCave cave(makeID32("x_01"));
    struct FloorSection : bosstest::CaveSection {
        int getCurrFloor() override { return floor; }
        int floor = 0;
    } section;
    section.caveID = makeID32("x_01");
    cave.system.mSection = &section;

    EXPECT_FALSE(Pom::caveAllowsBirth(Pom::kBlue)) << "blue not met";
    EXPECT_FALSE(Pom::caveAllowsBirth(Pom::kYellow));
    EXPECT_TRUE(Pom::caveAllowsBirth(Pom::kRed));
    EXPECT_FALSE(Pom::caveAllowsBirth(Pom::kWhite)) << "white unmet: only in its own cave";
    EXPECT_TRUE(Pom::caveAllowsBirth(Pom::kPurple));
    playData().setMeetZibbi(Zibbi::Blue);
    EXPECT_TRUE(Pom::caveAllowsBirth(Pom::kBlue));

    // The squad taken underground and the onions' stock count alike.
    playData().mCaveSaveData.mSquad.getCount(Zibbi::Purple, 0) = 12;
    playData().mZibbiContainer.getCount(Zibbi::Purple, 2) = 7;
    EXPECT_TRUE(Pom::caveAllowsBirth(Pom::kPurple)) << "19 purple";
    playData().mZibbiContainer.getCount(Zibbi::Purple, 2) = 8;
    EXPECT_FALSE(Pom::caveAllowsBirth(Pom::kPurple)) << "20 purple on the first floor";
    section.floor = 1;
    EXPECT_TRUE(Pom::caveAllowsBirth(Pom::kPurple)) << "past the first floor";
    section.caveID = makeID32("t_01");
    EXPECT_FALSE(Pom::caveAllowsBirth(Pom::kPurple)) << "its own cave counts on every floor";

    section.caveID = makeID32("f_02");
    EXPECT_TRUE(Pom::caveAllowsBirth(Pom::kWhite)) << "white unmet in its own cave";
    playData().setMeetZibbi(Zibbi::White);
    playData().mZibbiContainer.getCount(Zibbi::White, 1) = 25;
    EXPECT_FALSE(Pom::caveAllowsBirth(Pom::kWhite));

    cave.system.mIsInCave = false;
    for (int kind = Pom::kFirstKind; kind < Pom::kFirstKind + Pom::kKindCount; ++kind)
        EXPECT_TRUE(Pom::caveAllowsBirth(kind)) << kind;
    cave.system.mSection = &cave.section;
}

// Rooted at birth, the flower's weight is 0: what walks into it is pushed
// off the whole way and the flower not at all.
TEST(Pom, AFixedFlowerIsNotPushedByWhatWalksIntoIt) {
    BossWorld world(kFrame30);
    TestPom p;
    p.bear();
    ASSERT_EQ(p.inverseMass, 0.0f) << "its weight is the creature's own";
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    CollPart body;
    body.center = Vector3f(0.0f, 0.0f, 9.0f);
    body.radius = body.baseRadius = 5.0f;
    CollPart bud;
    bud.radius = bud.baseRadius = 6.0f;
    zibbi.resolveContact(&p, &body, &bud, Vector3f(0.0f, 0.0f, 2.0f));
    EXPECT_EQ(p.collisionPush.x, 0.0f);
    EXPECT_EQ(p.collisionPush.z, 0.0f);
    EXPECT_GT(zibbi.collisionPush.z, 0.0f) << "the Zibbi takes the whole push";
}
