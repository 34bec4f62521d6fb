// The onions, the pod and the ship taking pellets in and spitting seeds, the
// ship's pod around a delivery, the onion manager's generator entries, and
// the pellet's flight into its goal.
#include <cmath>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "CarryInfoMgr.h"
#include "Game/Pellets/PelletConfig.h"

#include "Game/Sections/BaseGameSection.h"
#include "Game/PlayData/CommonSaveData.h"
#include "System.h"
#include "Game/GameMessage.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Items/OnyonSpot.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletState.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "ID32.h"
#include "ParticleMgr.h"
#include "Stream.h"
#include "ZSM/ObjMgr.h"
#include "Game/Pellets/PelletView.h"
#include "ZSM/SoundSingletons.h"
#include "Sys/MatAnimation.h"
#include "FrameTiming.h"
#include "efx/TSimple.h"
#include "SysShape/Model.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/src/plugProjectTervaneU/play_data_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/assets_tree.h"
#include "tests/support/effect_archives.h"
#include "tests/support/model_file_writer.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/pellet_fixture.h"
#include "tests/support/live_emitters.h"
#include "tests/support/onyon_entry_writer.h"
#include "tests/src/plugProjectTervaneU/zibbi_action_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

using Game::Onyon;
using Game::Pellet;
using Game::PelletState;

struct KindPellet final : Pellet {
    KindPellet() { flags = kFlagsAtBirth; }
    int getKind() override { return kind; }
    int getPelletColor() override { return mColour; }
    void onKill(Game::CreatureKillArg* arg) override {
        ++kills;
        Pellet::onKill(arg);
    }
    int kind = KindNumber;
    int kills = 0;
};

// The section a delivery reports to: the battle's end and its winner.
struct MessageSection final : Game::BaseGameSection {
    bool sendMessage(Game::GameMessage& message) override {
        auto* finished = dynamic_cast<Game::GameMessageVsBattleFinished*>(&message);
        if (finished) winners.push_back(finished->winner);
        return finished != nullptr;
    }
    std::vector<int> winners;
};

struct OnyonTest : actiontest::ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        Game::playData().reset();
        Game::playData().mZibbiContainer.clear();
        Game::playData().mShipFlags = 0;
        system.mMode = Game::GAME_MODE_STORY;
        system.mFlags = Game::GAMESYS_ACTIVE_PLAY;
        Game::gameSystem = &system;
        Game::ItemZibbihead::mgr = &sprouts;
        sprouts.clear();
        keeper.parms.zibbiCountMin = 1;
        keeper.parms.zibbiCountMax = 5;
        keeper.parms.height = 10.0f;
    }
    void TearDown() override {
        settings_apply_load_defaults(settings_store);
        Game::ItemZibbihead::mgr = nullptr;
        Game::gameSystem = nullptr;
        Game::dynParticleMgr = nullptr;
        ZibbiActionTest::TearDown();
    }
    Onyon& onyonOf(int type) {
        onyons.push_back(std::make_unique<Onyon>());
        Onyon& o = *onyons.back();
        o.flags = Game::Creature::kFlagsAtBirth;
        o.setType(type);
        return o;
    }
    KindPellet& pelletOf(int kind, int colour, const char* name = "test_pellet") {
        pellets.push_back(std::make_unique<KindPellet>());
        KindPellet& p = *pellets.back();
        p.kind = kind;
        keeper.birth(p, name, Vector3f());
        p.mColour = int16_t(colour);
        p.mConfigName = name;
        return p;
    }
    bool deliver(Onyon& onyon, Pellet& pellet) {
        Game::InteractSuckDone done(&pellet);
        return onyon.stimulate(done);
    }
    int usedSprouts() { return sprouts.usedCount(); }

    Game::GameSystem system{nullptr};
    Game::ItemZibbihead::Mgr sprouts;
    Game::DynParticleMgr particles{Game::DynParticleMgr::kDefaultCount};
    carrytest::ConfigKeeper keeper;
    std::vector<std::unique_ptr<Onyon>> onyons;
    std::vector<std::unique_ptr<KindPellet>> pellets;
};

TEST_F(OnyonTest, ANumberPelletGivesTheMaxAtItsOwnOnionAndThePodAndTheMinElsewhere) {
    Game::dynParticleMgr = &particles;
    struct Case {
        int type, colour, seeds;
    } cases[] = {{0, 0, 5}, {1, 0, 1}, {2, 1, 1}, {Onyon::kKindPod, 2, 5}};
    for (const Case& c : cases) {
        Onyon& onyon = onyonOf(c.type);
        EXPECT_TRUE(deliver(onyon, pelletOf(Pellet::KindNumber, c.colour)));
        EXPECT_EQ(onyon.seedsToSpit, c.seeds) << "type " << c.type << " colour " << c.colour;
    }
    // A carcass at an onion gives its max.
    Onyon& red = onyonOf(1);
    deliver(red, pelletOf(Pellet::KindCarcass, 0));
    EXPECT_EQ(red.seedsToSpit, 5);
}

// Each delivery leaves a line in the game's log: which home took in what,
// and an Onion's seeds to spit after it.
TEST_F(OnyonTest, EachDeliveryIsOneLineOfTheLogWithTheOnionsSeeds) {
    Game::dynParticleMgr = &particles;
    struct Case {
        int type, kind, colour;
        const char* line;
    } cases[] = {
        {1, Pellet::KindNumber, 0, "[Onyon] the Red Onion took in number pellet \"number1\": 1 seeds to spit\n"},
        {0, Pellet::KindNumber, 0, "[Onyon] the Blue Onion took in number pellet \"number1\": 5 seeds to spit\n"},
        {Onyon::kKindShip, Pellet::KindTreasure, 0, "[Onyon] the ship took in treasure \"number1\"\n"},
    };
    for (const Case& c : cases) {
        Onyon& onyon = onyonOf(c.type);
        Pellet& pellet = pelletOf(c.kind, c.colour, "number1");
        testing::internal::CaptureStdout();
        deliver(onyon, pellet);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << "type " << c.type;
    }
}

// A delivery worth money shows its worth in a money pop-up: over the pod
// for a carcass, treasure or equipment item only, 80 up; over the ship for
// any, 20 ahead along its facing and 117 up; never while a cutscene plays.
TEST_F(OnyonTest, AWorthyDeliveryShowsItsWorthOverThePodAndTheShip) {
    struct Case {
        int type;
        int kind;
        int money;
        bool shown;
    } cases[] = {
        {Onyon::kKindPod, Pellet::KindTreasure, 40, true}, {Onyon::kKindPod, Pellet::KindNumber, 40, false},
        {Onyon::kKindPod, Pellet::KindCarcass, 0, false},  {Onyon::kKindShip, Pellet::KindNumber, 15, true},
        {Onyon::kKindShip, Pellet::KindItem, 70, true},
    };
    // In a challenge the delivery counts no treasure into the play data,
    // which this fixture does not size for treasures.
    system.mMode = Game::GAME_MODE_CHALLENGE_1P;
    for (const Case& c : cases) {
        CarryInfoMgr popUps(4);
        Game::PelletConfig config;
        config.money = c.money;
        Onyon& home = onyonOf(c.type);
        home.position = Vector3f(100.0f, 0.0f, 50.0f);
        home.faceDir = 1.5707964f;
        KindPellet& p = pelletOf(c.kind, 0);
        p.mConfig = &config;
        deliver(home, p);
        auto* shown = static_cast<BraskInfoOwner*>(popUps.mMoneyInUse.child);
        ASSERT_EQ(shown != nullptr, c.shown) << c.type << " " << c.kind;
        if (!shown) continue;
        EXPECT_EQ(shown->amount, c.money);
        const Vector3f want =
            c.type == Onyon::kKindPod ? Vector3f(100.0f, 80.0f, 50.0f) : Vector3f(120.0f, 117.0f, 50.0f);
        EXPECT_NEAR(shown->position.x, want.x, 1e-3f);
        EXPECT_NEAR(shown->position.y, want.y, 1e-3f);
        EXPECT_NEAR(shown->position.z, want.z, 1e-3f);
        p.mConfig = nullptr;
    }
}

// Above ground a worthy delivery to the ship is recorded once: its money
// joins the play data's total by that record alone, not a second time.
TEST_F(OnyonTest, AWorthyDeliveryToTheShipAddsItsMoneyToTheTotalOnce) {
    playtest::resetWorld();
    Game::playDataShape() = playtest::smallShape();
    struct Case {
        int kind;
        int money;
    } cases[] = {{Pellet::KindTreasure, 40}, {Pellet::KindItem, 70}, {Pellet::KindCarcass, 15}};
    for (const Case& c : cases) {
        Game::PelletConfig config;
        config.money = c.money;
        Onyon& ship = onyonOf(Onyon::kKindShip);
        KindPellet& p = pelletOf(c.kind, 0);
        p.mConfig = &config;
        const int before = Game::playData().mMoney;
        deliver(ship, p);
        EXPECT_EQ(Game::playData().mMoney - before, c.money) << "kind " << c.kind;
        EXPECT_EQ(Game::playData().mCaveMoney, 0);
        p.mConfig = nullptr;
    }
    playtest::resetWorld();
}

TEST_F(OnyonTest, FiveWaitingSeedsLeaveAsTwoOneOneOneThenTheAnimationStops) {
    Onyon& onyon = onyonOf(0);
    onyon.seedsToSpit = 5;
    onyon.startAnim(Onyon::AnimSpit, true);
    const int expected[] = {2, 3, 4, 5};
    for (int used : expected) {
        onyon.onKeyEvent(1);
        EXPECT_EQ(usedSprouts(), used);
    }
    EXPECT_EQ(onyon.seedsToSpit, 0);
    EXPECT_FALSE(onyon.stopAtEnd);
    onyon.onKeyEvent(1);
    EXPECT_TRUE(onyon.stopAtEnd);
    // Spat seeds fly up and out at 130 across and 700 up.
    ASSERT_NE(sprouts.getUsed(0), nullptr);
    const Vector3f v = sprouts.getUsed(0)->getVelocity();
    EXPECT_FLOAT_EQ(v.y, 700.0f);
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 130.0f, 1e-3f);
}

// The spit played by the animator itself: its key 1 is also its loop's
// end, so it turns back to key 0 while seeds wait; once none does, the
// stop flag lets it run on to its end, and the idle follows.
TEST_F(OnyonTest, TheSpitLoopsWhileSeedsWaitThenRunsToItsEndAndTheIdleFollows) {
    Onyon& onyon = onyonOf(0);
    zbtest::Anims anims;
    constexpr int16_t kIdle = 30, kSpit = 40;
    anims.add(kIdle, {{kIdle - 1, 1000}});                  // empty idle
    anims.add(kSpit, {{0, 0}, {20, 1}, {kSpit - 1, 1000}}); // spit
    for (int i = Onyon::AnimBreathing; i <= Onyon::AnimBoot; ++i) anims.add(kIdle, {{kIdle - 1, 1000}});
    onyon.mAnimator.manager = &anims.mgr;
    onyon.seedsToSpit = 2;
    onyon.startAnim(Onyon::AnimSpit, true);
    int framesInSpit = 0;
    for (int frame = 0; frame < 4 * kSpit && onyon.currentAnim == Onyon::AnimSpit; ++frame) {
        onyon.mAnimator.animate(1.0f);
        ++framesInSpit;
    }
    EXPECT_EQ(usedSprouts(), 2);
    EXPECT_EQ(onyon.seedsToSpit, 0);
    EXPECT_NE(onyon.currentAnim, Onyon::AnimSpit) << "the spit never ended";
    // Two turns back (a seed each), then the third pass to the end.
    EXPECT_EQ(framesInSpit, 2 * 21 + kSpit);
}

// The pod's motion turns back from key 1 to key 0 while it stays open;
// closing seeks key 1 and runs on to the end, which closes the ship.
TEST_F(OnyonTest, TheClosingPodRunsPastItsLoopToItsEnd) {
    Game::dynParticleMgr = &particles;
    Onyon& ship = onyonOf(Onyon::kKindShip);
    zbtest::Anims anims;
    constexpr int16_t kPod = 40;
    anims.add(kPod, {{10, 0}, {25, 1}, {kPod - 1, 1000}});
    for (int i = 0; i < Onyon::kPropellers; ++i) anims.add(kPod);
    ship.mAnimator.manager = &anims.mgr;
    EXPECT_FALSE(ship.isSuckReady());
    ship.onKeyEvent(0);
    deliver(ship, pelletOf(Pellet::KindTreasure, 0));
    ship.onKeyEvent(1);
    ASSERT_EQ(ship.shipState, Onyon::ShipHolding);
    for (int i = 0; i < 91 && ship.shipState == Onyon::ShipHolding; ++i) ship.doAI();
    ASSERT_EQ(ship.shipState, Onyon::ShipClosing);
    for (int frame = 0; frame < 2 * kPod && ship.shipState == Onyon::ShipClosing; ++frame) ship.mAnimator.animate(1.0f);
    EXPECT_EQ(ship.shipState, Onyon::ShipClosed);
}

TEST_F(OnyonTest, WithTheFieldFullSeedsBecomeStoredLeafZibbisAndTheCutscenePlaysOnce) {
    Game::MoviePlayer player;
    // No room on the field for one more sprout.
    settings_store.zibbiLimit = 0;
    Onyon& onyon = onyonOf(2);
    onyon.seedsToSpit = 3;
    onyon.startAnim(Onyon::AnimSpit, true);
    for (int key = 0; key < 3; ++key) onyon.onKeyEvent(1);
    EXPECT_EQ(Game::playData().mZibbiContainer.getCount(Game::Zibbi::Yellow, Game::Zibbi::Leaf), 3);
    EXPECT_TRUE(Game::playData().isDemoFlag(7));
    EXPECT_EQ(player.countRequests("g16_100_zibbet"), 1);
    EXPECT_EQ(player.countRequests("g16_95_zibbet"), 0);
    // Once the flag is set, never again.
    onyon.seedsToSpit = 2;
    onyon.onKeyEvent(1);
    EXPECT_EQ(player.mRequests, 1);
}

TEST_F(OnyonTest, InBattleThe50thBlueZibbiStopsBlueSeedsButNeverYellowOnes) {
    system.mMode = Game::GAME_MODE_VERSUS;
    for (int i = 0; i < 50; ++i) Game::GameStat::mFieldZibbis.incColour(Game::Zibbi::Blue);
    for (int i = 0; i < 60; ++i) Game::GameStat::mFieldZibbis.incColour(Game::Zibbi::Yellow);
    Onyon& blue = onyonOf(0);
    blue.seedsToSpit = 1;
    blue.startAnim(Onyon::AnimSpit, true);
    blue.onKeyEvent(1);
    EXPECT_EQ(usedSprouts(), 0);
    EXPECT_EQ(blue.seedsToSpit, 0);
    Onyon& yellow = onyonOf(2);
    yellow.seedsToSpit = 1;
    yellow.startAnim(Onyon::AnimSpit, true);
    yellow.onKeyEvent(1);
    EXPECT_EQ(usedSprouts(), 1);
}

TEST_F(OnyonTest, TheShipOpensOnDemandWaitsForKeyZeroAndStaysOpenThreeSeconds) {
    Game::dynParticleMgr = &particles;
    Onyon& ship = onyonOf(Onyon::kKindShip);
    EXPECT_EQ(ship.shipState, Onyon::ShipClosed);
    EXPECT_FALSE(ship.isSuckReady()); // asking opens the pod
    EXPECT_EQ(ship.shipState, Onyon::ShipOpening);
    EXPECT_FALSE(ship.isSuckReady());
    ship.onKeyEvent(0);
    EXPECT_EQ(ship.shipState, Onyon::ShipOpen);
    EXPECT_TRUE(ship.isSuckReady());
    deliver(ship, pelletOf(Pellet::KindTreasure, 0));
    EXPECT_EQ(ship.shipState, Onyon::ShipTaking);
    ship.onKeyEvent(1);
    EXPECT_EQ(ship.shipState, Onyon::ShipHolding);
    for (int i = 0; i < 89; ++i) ship.doAI();
    EXPECT_EQ(ship.shipState, Onyon::ShipHolding);
    ship.doAI();
    ship.doAI();
    EXPECT_EQ(ship.shipState, Onyon::ShipClosing);
    EXPECT_TRUE(ship.isSuckArriveWait());
    EXPECT_FALSE(ship.isSuckReady());
    ship.onKeyEvent(1000);
    EXPECT_EQ(ship.shipState, Onyon::ShipClosed);
    EXPECT_FALSE(ship.isSuckArriveWait());
}

TEST_F(OnyonTest, TheShipLetsWhiteOutBeforePurpleFlowersBeforeBudsBeforeLeaves) {
    Game::ZibbiContainer& store = Game::playData().mZibbiContainer;
    store.getCount(Game::Zibbi::Purple, Game::Zibbi::Leaf) = 1;
    store.getCount(Game::Zibbi::Purple, Game::Zibbi::Flower) = 2;
    store.getCount(Game::Zibbi::White, Game::Zibbi::Bud) = 1;
    store.getCount(Game::Zibbi::White, Game::Zibbi::Flower) = 1;
    Onyon& ship = onyonOf(Onyon::kKindShip);
    ship.requestExit(3, Game::Zibbi::Purple);
    ship.requestExit(2, Game::Zibbi::White);
    // With no Zibbi manager the first exit fails and the queue is cleared,
    // so each step is driven by hand here through the store's counts.
    struct Step {
        int colour, stage;
    } order[] = {{4, 2}, {4, 1}, {3, 2}, {3, 2}, {3, 0}};
    Game::ZibbiMgr pool;
    pool.alloc(8);
    Game::zibbiMgr = &pool;
    for (const Step& s : order) {
        const int before = store.getCount(s.colour, s.stage);
        EXPECT_TRUE(ship.exitOneZibbi());
        EXPECT_EQ(store.getCount(s.colour, s.stage), before - 1) << s.colour << "/" << s.stage;
    }
    EXPECT_EQ(store.getTotalSum(), 0);
    EXPECT_EQ(ship.whiteExits + ship.purpleExits, 0);
    Game::zibbiMgr = nullptr;
}

TEST_F(OnyonTest, OnionPanicsOfTheSupplyAndTheShipsExit) {
    EXPECT_TRUE(panicsWith(
        [&] {
            Onyon& onyon = onyonOf(1);
            onyon.movieUserCommand(105, nullptr);
        },
        "BIKKURI no boot!\n"));
    EXPECT_TRUE(panicsWith(
        [&] {
            Game::ItemZibbihead::mgr = nullptr;
            Game::playData().setBootContainer(0);
            Onyon& onyon = onyonOf(0);
            onyon.movieUserCommand(105, nullptr);
        },
        "onyon supply failure!\n"));
    EXPECT_TRUE(panicsWith(
        [&] {
            Onyon& ship = onyonOf(Onyon::kKindShip);
            ship.exitOneZibbi();
        },
        "exitWhite/Black zero (UFO)\n"));
}

// --- the manager ----------------------------------------------------------------------

TEST_F(OnyonTest, GeneratorEntriesRoundTripAndAnOldVersionKeepsTheFlag) {
    Game::ItemOnyon::Mgr onyonMgr;
    char text[256] = {};
    RamStream out(text, sizeof text);
    out.mode = STREAM_MODE_TEXT;
    Game::ItemOnyon::GenOnyonParm written;
    written.type = 4;
    written.afterBoot = false;
    onyonMgr.generatorWrite(out, &written);
    EXPECT_NE(std::strstr(text, "# onyon index"), nullptr);
    EXPECT_NE(std::strstr(text, "# after boot? true==1"), nullptr);

    RamStream in(text, int(std::strlen(text)));
    in.mode = STREAM_MODE_TEXT;
    Game::ItemOnyon::GenOnyonParm read;
    onyonMgr.generatorRead(in, &read, makeID32("0001"));
    EXPECT_EQ(read.type, 4);
    EXPECT_FALSE(read.afterBoot);

    RamStream old(text, int(std::strlen(text)));
    old.mode = STREAM_MODE_TEXT;
    Game::ItemOnyon::GenOnyonParm oldRead;
    onyonMgr.generatorRead(old, &oldRead, makeID32("0000"));
    EXPECT_EQ(oldRead.type, 4);
    EXPECT_TRUE(oldRead.afterBoot);

    // Entries written from the format: text and big-endian binary.
    for (bool asText : {true, false}) {
        zbtest::OnyonEntry e;
        e.type = 2;
        e.afterBoot = false;
        std::string t = zbtest::onyonEntryText(e);
        std::vector<uint8_t> bytes = asText ? std::vector<uint8_t>(t.begin(), t.end()) : zbtest::onyonEntryBinary(e);
        RamStream entry(bytes.data(), int(bytes.size()));
        entry.mode = asText ? STREAM_MODE_TEXT : STREAM_MODE_BINARY;
        entry.endian = 1;
        Game::ItemOnyon::GenOnyonParm fromFile;
        onyonMgr.generatorRead(entry, &fromFile, makeID32("0001"));
        EXPECT_EQ(fromFile.type, 2) << asText;
        EXPECT_FALSE(fromFile.afterBoot) << asText;
    }

    // Cut short: the defaults stay.
    char cut[] = "\t1";
    RamStream shortIn(cut, 0);
    shortIn.mode = STREAM_MODE_TEXT;
    Game::ItemOnyon::GenOnyonParm none;
    onyonMgr.generatorRead(shortIn, &none, makeID32("0001"));
    EXPECT_EQ(none.type, 0);
    EXPECT_TRUE(none.afterBoot);
}

TEST_F(OnyonTest, ShapesByTypeAnUnknownTypeIsTheOnionsAndBadLookUpsStop) {
    Game::ItemOnyon::Mgr onyonMgr;
    Q3DModelData* fake[3] = {reinterpret_cast<Q3DModelData*>(0x10), reinterpret_cast<Q3DModelData*>(0x20),
                             reinterpret_cast<Q3DModelData*>(0x30)};
    for (int i = 0; i < 3; ++i) onyonMgr.shapes[i] = fake[i];
    struct Case {
        int type;
        Q3DModelData* shape;
    } cases[] = {{0, fake[0]}, {2, fake[0]}, {3, fake[1]}, {4, fake[2]}, {5, fake[0]}, {-1, fake[0]}};
    for (const Case& c : cases) {
        Game::ItemOnyon::GenOnyonParm parm;
        parm.type = c.type;
        EXPECT_EQ(onyonMgr.generatorGetShape(&parm), c.shape) << c.type;
    }
    for (int colour : {3, 4}) EXPECT_TRUE(panicsWith([&] { onyonMgr.getOnyon(colour); }, "illegal onyon index"));
    EXPECT_EQ(onyonMgr.birth(7, 0), nullptr);
    // No pod was loaded: its entry is skipped, not made without a model.
    Game::ItemOnyon::GenOnyonParm pod;
    pod.type = 3;
    Vector3f at, rot;
    EXPECT_EQ(onyonMgr.birthFromGenerator(at, rot, &pod), nullptr);
    EXPECT_EQ(onyonMgr.firstPodSlot, nullptr);
}

TEST_F(OnyonTest, TwoRedEntriesWithAndWithoutTheFlagGiveOneRedOnion) {
    auto r = heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        ZSM::objMgr = new ZSM::ObjMgr;
        Game::ItemOnyon::Mgr onyonMgr;
        Game::ItemOnyon::GenOnyonParm before, after;
        before.type = after.type = 1;
        before.afterBoot = false;
        after.afterBoot = true;
        Vector3f at(10.0f, 0.0f, 0.0f), rot(0.0f, 1.0f, 0.0f);
        HCHECK(onyonMgr.birthFromGenerator(at, rot, &before) != nullptr);
        HCHECK(onyonMgr.birthFromGenerator(at, rot, &after) == nullptr);
        HCHECK_EQ(onyonMgr.count(), 1);
        Game::ItemOnyon::Mgr found;
        Game::playData().setContainer(1);
        HCHECK(found.birthFromGenerator(at, rot, &before) == nullptr);
        Game::BaseItem* red = found.birthFromGenerator(at, rot, &after);
        HCHECK(red != nullptr);
        HCHECK(found.getOnyon(1) == red);
        HCHECK(red->getFaceDir() == 1.0f);
        // The ship is always born, and keeps the ship's type id.
        Game::ItemOnyon::GenOnyonParm ship;
        ship.type = 4;
        HCHECK(found.birthFromGenerator(at, rot, &ship) == found.ship);
        HCHECK(found.ship && found.ship->getTypeID() == Game::Creature::kTypeUfo);
    });
    EXPECT_CHILD_OK(r);
}

// --- the pellet's flight into its goal ----------------------------------------------------

struct GoalStateTest : OnyonTest {
    void SetUp() override {
        OnyonTest::SetUp();
        Game::dynParticleMgr = &particles;
        system.mFlags = 0; // no movement of the pellet's own
        // The deliveries' scenes are on the list: a delivery whose scene the
        // list lacks goes on as one without its cutscene.
        for (const char* folder : kDeliveryScenes) deliveryScenes.head.add(new Game::MovieConfig(folder));
        Game::movieList = &deliveryScenes;
    }
    void TearDown() override {
        Game::movieList = nullptr;
        OnyonTest::TearDown();
    }
    static constexpr const char* kDeliveryScenes[] = {
        "x18_exp_pellet",       "s10_suck_treasure",     "s17_suck_equipment",  "suck_ufo",
        "s11_dope_first_r",     "s11_dope_first_b",      "s11_dopebin_first_r", "s11_dopebin_first_b",
        "s22_cv_suck_treasure", "s22_cv_suck_equipment", "x08_cv_suck_carcass"};
    Game::MovieList deliveryScenes{Game::MovieList::Empty{}};
    Game::PelletGoalState* goalState(Pellet& p) { return static_cast<Game::PelletGoalState*>(p.mCurrentState); }
    void suck(Pellet& p, Game::Creature& goal) {
        Game::InteractSuck suck(&goal);
        p.stimulate(suck);
    }
    static void placeForTest(Pellet& p, const Vector3f& at) {
        p.mPosition = at;
        p.body.states[0].position = at;
    }
    Game::MoviePlayer player;
};

TEST_F(GoalStateTest, ThePelletStandsOneAndAHalfSecondsThenAcceleratesAt720) {
    Game::playData().setDemoFlag(49);
    Onyon& onyon = onyonOf(0);
    onyon.position = Vector3f(0.0f, 0.0f, 300.0f);
    KindPellet& p = pelletOf(Pellet::KindNumber, 0);
    suck(p, onyon);
    EXPECT_EQ(p.getStateID(), PelletState::GoalWait);
    p.mFsm->exec(&p);
    ASSERT_EQ(p.getStateID(), PelletState::Goal);
    EXPECT_FALSE(p.isAlive());
    Game::PelletGoalState* g = goalState(p);
    // It stands still for 1.5 s (45 frames, one more where the float sum
    // of the frame times falls just short).
    const Vector3f start = p.mPosition;
    int held = 0;
    while (g->mSuctionSpeed == 0.0f && held < 100) {
        p.mFsm->exec(&p);
        ++held;
        if (g->mSuctionSpeed == 0.0f) {
            EXPECT_EQ(p.mPosition.z, start.z);
        }
    }
    EXPECT_GE(held, 46);
    EXPECT_LE(held, 47);
    // Then it starts from rest and gains 720 units per second each second.
    const float dt = frameTime;
    EXPECT_NEAR(g->mSuctionSpeed, 720.0f * dt, 1e-3f);
    EXPECT_FLOAT_EQ(g->mProgress, 0.0f);
    p.mFsm->exec(&p);
    EXPECT_NEAR(g->mSuctionSpeed, 2.0f * 720.0f * dt, 1e-3f);
    EXPECT_NEAR(g->mProgress, 720.0f * dt * dt / g->mPathLength, 1e-6f);
    for (int i = 0; i < 200 && p.getStateID() == PelletState::Goal; ++i) p.mFsm->exec(&p);
    EXPECT_EQ(p.getStateID(), PelletState::Normal);
    EXPECT_EQ(onyon.seedsToSpit, 5);
}

TEST_F(GoalStateTest, APelletOnTheGoalPointArrivesInsteadOfDividingByZero) {
    Game::playData().setDemoFlag(49);
    Onyon& onyon = onyonOf(0);
    onyon.position = Vector3f(0.0f, -95.0f, 0.0f); // its goal point is the pellet's place
    KindPellet& p = pelletOf(Pellet::KindNumber, 0);
    suck(p, onyon);
    for (int i = 0; i < 60 && p.getStateID() != PelletState::Normal; ++i) p.mFsm->exec(&p);
    EXPECT_EQ(p.getStateID(), PelletState::Normal);
    EXPECT_TRUE(std::isfinite(p.mPosition.x) && std::isfinite(p.scale.x));
}

TEST_F(GoalStateTest, StateSevenWaitsWhileACutscenePlays) {
    Onyon& onyon = onyonOf(0);
    KindPellet& p = pelletOf(Pellet::KindNumber, 0);
    player.mFlags |= Game::MoviePlayer::kCutscene;
    suck(p, onyon);
    for (int i = 0; i < 5; ++i) p.mFsm->exec(&p);
    EXPECT_EQ(p.getStateID(), PelletState::GoalWait);
    player.mFlags &= ~Game::MoviePlayer::kCutscene;
    p.mFsm->exec(&p);
    EXPECT_EQ(p.getStateID(), PelletState::Goal);
}

TEST_F(GoalStateTest, TheFirstNumberPelletPlaysItsCutsceneOnce) {
    Onyon& onyon = onyonOf(0);
    for (int i = 0; i < 2; ++i) {
        KindPellet& p = pelletOf(Pellet::KindNumber, 0);
        suck(p, onyon);
        p.mFsm->exec(&p);
    }
    EXPECT_EQ(player.countRequests("x18_exp_pellet"), 1);
    EXPECT_TRUE(Game::playData().isDemoFlag(49));
}

TEST_F(GoalStateTest, ARedMarbleInTheRedOnionPopsOutAheadAndReappears) {
    system.mMode = Game::GAME_MODE_VERSUS;
    Onyon& red = onyonOf(1);
    red.position = Vector3f(0.0f, 0.0f, 0.0f);
    red.faceDir = 0.0f;
    KindPellet& p = pelletOf(Pellet::KindNumber, 1, "be_dama_red_l");
    Game::InteractSuckDone done(&p);
    red.stimulate(done);
    EXPECT_TRUE(done.mKept);
    EXPECT_EQ(p.getStateID(), PelletState::ScaleAppear);
    EXPECT_NEAR(p.mPosition.z, 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.getVelocity().y, 400.0f);
    EXPECT_TRUE(p.isAlive());
}

TEST_F(GoalStateTest, TheBlueMarbleInTheRedOnionAndTheRedOneInTheBlueEndTheBattle) {
    system.mMode = Game::GAME_MODE_VERSUS;
    MessageSection section;
    system.mSection = &section;
    Onyon& red = onyonOf(1);
    Onyon& blue = onyonOf(0);
    KindPellet& redMarble = pelletOf(Pellet::KindNumber, 1, "be_dama_red_l");
    Game::InteractSuckDone intoBlue(&redMarble);
    blue.stimulate(intoBlue);
    KindPellet& blueMarble = pelletOf(Pellet::KindNumber, 0, "be_dama_blue_l");
    Game::InteractSuckDone intoRed(&blueMarble);
    red.stimulate(intoRed);
    EXPECT_FALSE(intoBlue.mKept);
    ASSERT_EQ(section.winners.size(), 2u);
    EXPECT_EQ(section.winners[0], 1);
    EXPECT_EQ(section.winners[1], 0);
    system.mSection = nullptr;
}

// The ship's first treasure of a config plays its cutscene and stays for it;
// the second of that config is killed at the end of the suction.
TEST_F(GoalStateTest, TheFirstTreasureAtTheShipSurvivesForItsCutsceneTheSecondIsKilled) {
    Game::playDataShape().treasures = {"t0", "t1", "t2"};
    Game::PlayData::destroyGlobalForTest();
    system.mFlags = 0;
    Onyon& ship = onyonOf(Onyon::kKindShip);
    ship.position = Vector3f(0.0f, 0.0f, 50.0f);
    keeper.index = 2;
    int kills[2] = {};
    for (int round = 0; round < 2; ++round) {
        KindPellet& p = pelletOf(Pellet::KindTreasure, 0, "t2");
        p.mConfigIndex = 2;
        // The first round's scene (the list lacks it) is over.
        player.reset();
        suck(p, ship);
        p.mFsm->exec(&p);
        ASSERT_EQ(p.getStateID(), PelletState::Goal);
        ship.onKeyEvent(0); // the pod is open
        for (int i = 0; i < 300 && p.getStateID() == PelletState::Goal; ++i) p.mFsm->exec(&p);
        EXPECT_EQ(p.getStateID(), PelletState::Normal);
        kills[round] = p.kills;
        ship.onKeyEvent(1);
        ship.onKeyEvent(1000);
        ship.shipState = Onyon::ShipClosed;
        ship.endMovie(false);
    }
    EXPECT_EQ(player.countRequests("s10_suck_treasure"), 1);
    EXPECT_STREQ(player.mLastObjectName, "t2");
    EXPECT_EQ(kills[0], 0);
    EXPECT_EQ(kills[1], 1);
    Game::playDataShape().treasures.clear();
    Game::PlayData::destroyGlobalForTest();
}

// In the story the key records itself in the common save data, and the
// treasure "wemsy" both there and in the ship's flags; each marks the
// options for saving. On a challenge floor the key records nothing there.
TEST_F(GoalStateTest, TheKeyAndWemsyMarkTheCommonSaveData) {
    Game::playDataShape().treasures = {"key", "wemsy"};
    Game::PlayData::destroyGlobalForTest();
    Game::CommonSaveData common;
    Game::CommonSaveData* before = sys->commonSaveData;
    sys->commonSaveData = &common;
    Onyon& ship = onyonOf(Onyon::kKindShip);
    system.mMode = Game::GAME_MODE_CHALLENGE_1P;
    Game::pelletDeliveryEvents(&pelletOf(Pellet::KindTreasure, 0, "key"), &ship);
    EXPECT_EQ(common.challengeMarks, 0);
    system.mMode = Game::GAME_MODE_STORY;
    Game::pelletDeliveryEvents(&pelletOf(Pellet::KindTreasure, 0, "key"), &ship);
    EXPECT_EQ(common.challengeMarks, Game::GamePlayCommonData::kKeyMark);
    EXPECT_EQ(common.optionsChanged, 1);
    Game::pelletDeliveryEvents(&pelletOf(Pellet::KindTreasure, 0, "wemsy"), &ship);
    EXPECT_EQ(common.challengeMarks, Game::GamePlayCommonData::kKeyMark | Game::GamePlayCommonData::kWemsyMark);
    EXPECT_EQ(Game::playData().mShipFlags & 4, 4);
    sys->commonSaveData = before;
    Game::playDataShape().treasures.clear();
    Game::PlayData::destroyGlobalForTest();
}

// An item of the geysers' list that counts the keys its stimulate takes.
struct KeyTaker : Game::BaseItem {
    bool stimulate(Game::Interaction& interaction) override {
        if (dynamic_cast<Game::InteractGotKey*>(&interaction)) ++keys;
        return Game::BaseItem::stimulate(interaction);
    }
    int keys = 0;
};

// The challenge's key reaches each geyser (and each hole) as any interaction
// does, through the item's own stimulate.
TEST_F(GoalStateTest, TheChallengeKeyReachesTheGeysersThroughTheirStimulate) {
    Game::playDataShape().treasures = {"key"};
    Game::PlayData::destroyGlobalForTest();
    system.mFlags = 0;
    ZSSystem::SceneMgr scenes;
    ZSM::Scene_Game scene(ZSSystem::Scene::kNoWaveScene, new ZSGame::SceneInfo);
    scenes.gameScene = &scene;
    ZSSystem::sceneMgr = &scenes;
    Game::ItemBigFountain::Mgr geysers;
    KeyTaker taker;
    geysers.mNodeObjectMgr.add(&taker);
    Game::ItemBigFountain::mgr = &geysers;
    system.mMode = Game::GAME_MODE_CHALLENGE_1P;
    system.mIsInCave = true;
    KindPellet& p = pelletOf(Pellet::KindTreasure, 0, "key");
    suck(p, onyonOf(Onyon::kKindPod));
    for (int i = 0; i < 400 && p.getStateID() != PelletState::Normal; ++i) p.mFsm->exec(&p);
    EXPECT_EQ(taker.keys, 1);
    // The list's one node is the test's to free.
    while (CNode* n = geysers.mNodeObjectMgr.root.child) {
        n->removeFromParent();
        delete n;
    }
    Game::ItemBigFountain::mgr = nullptr;
    system.mIsInCave = false;
    system.mMode = Game::GAME_MODE_STORY;
    ZSSystem::sceneMgr = nullptr;
    Game::playDataShape().treasures.clear();
    Game::PlayData::destroyGlobalForTest();
}

// The area's last treasure lets the music go of its marks: on the surface
// the treasure flag, in a cave the director marks, and on a challenge floor
// the pair of system sounds fades in unless it is the key; with a sound
// system but no game scene the game stops.
TEST_F(GoalStateTest, TheLastTreasureInClearsTheMusicsMarks) {
    Game::playDataShape().treasures = {"t0", "t1", "t2"};
    Game::PlayData::destroyGlobalForTest();
    system.mFlags = 0;
    ZSSystem::SceneMgr scenes;
    ZSM::Scene_Game scene(ZSSystem::Scene::kNoWaveScene, new ZSGame::SceneInfo);
    scenes.gameScene = &scene;
    ZSSystem::sceneMgr = &scenes;
    struct Case {
        int mode;
        bool cave;
        const char* name;
        bool treasureFlag;
        int directorMarks, pairFadeIns;
    } cases[] = {
        {Game::GAME_MODE_STORY, false, "t0", false, 0, 0},
        {Game::GAME_MODE_STORY, true, "t1", true, 1, 0},
        {Game::GAME_MODE_CHALLENGE_1P, true, "t2", true, 1, 1},
        {Game::GAME_MODE_CHALLENGE_1P, true, "key", true, 1, 0},
    };
    for (const Case& c : cases) {
        // The case before's scene (the list lacks it) is over.
        player.reset();
        scene.treasureFlag = true;
        scene.directorMarkClears = 0;
        const int fadeInsBefore = ZSM::pairSeFadeIns();
        system.mMode = c.mode;
        system.mIsInCave = c.cave;
        Onyon& pod = onyonOf(Onyon::kKindPod);
        KindPellet& p = pelletOf(Pellet::KindTreasure, 0, c.name);
        suck(p, pod);
        for (int i = 0; i < 400 && p.getStateID() != PelletState::Normal; ++i) p.mFsm->exec(&p);
        EXPECT_EQ(scene.treasureFlag, c.treasureFlag) << c.name;
        EXPECT_EQ(scene.directorMarkClears, c.directorMarks) << c.name;
        EXPECT_EQ(ZSM::pairSeFadeIns() - fadeInsBefore, c.pairFadeIns) << c.name;
    }
    system.mIsInCave = false;
    system.mMode = Game::GAME_MODE_STORY;
    scenes.gameScene = nullptr;
    Onyon& pod = onyonOf(Onyon::kKindPod);
    KindPellet& last = pelletOf(Pellet::KindTreasure, 0, "t0");
    player.reset();
    EXPECT_TRUE(panicsWith(
        [&] {
            suck(last, pod);
            for (int i = 0; i < 400; ++i) last.mFsm->exec(&last);
        },
        "get sound scene at\ninvalid timming\n"));
    ZSSystem::sceneMgr = nullptr;
    Game::playDataShape().treasures.clear();
    Game::PlayData::destroyGlobalForTest();
}

// A returning marble hops toward the path's waypoints and ends its return
// within 15 of the last one.
TEST_F(GoalStateTest, AReturningPelletWithin15OfTheLastWaypointEndsItsReturn) {
    carrytest::RouteWorld world(carrytest::straightRoute());
    ASSERT_TRUE(world.loaded);
    struct Case {
        float x;
        bool ends;
    } cases[] = {{385.0f, false}, {386.0f, true}};
    for (const Case& c : cases) {
        KindPellet& p = pelletOf(Pellet::KindNumber, 0);
        placeForTest(p, Vector3f(c.x, 0.0f, 0.0f));
        Game::PelletReturnStateArg arg(Vector3f(400.0f, 0.0f, 0.0f));
        p.transitState(PelletState::Return, &arg);
        ASSERT_EQ(p.getStateID(), PelletState::Return);
        for (int i = 0; i < 20; ++i) {
            world.finder.update();
            p.mFsm->exec(&p);
            placeForTest(p, Vector3f(c.x, 0.0f, 0.0f)); // no physics of its own here
            if (static_cast<Game::PelletReturnState*>(p.mCurrentState)->mMode == 1) break;
        }
        p.mFsm->exec(&p);
        EXPECT_EQ(p.getStateID() == PelletState::Normal, c.ends) << c.x;
        if (p.getStateID() == PelletState::Return) p.transitState(PelletState::Normal);
    }
}

// In the battle the hopping marble carries its two lights; they go out when
// it stops. Outside the battle a return has none.
TEST_F(GoalStateTest, AMarbleHoppingHomeInTheBattleCarriesItsLights) {
    zbtest::effects::TestWorldEffects effects;
    carrytest::RouteWorld world(carrytest::straightRoute());
    ASSERT_TRUE(world.loaded);
    Game::PelletReturnState story;
    EXPECT_FALSE(story.mHasLights);
    system.mMode = Game::GAME_MODE_VERSUS;
    KindPellet& p = pelletOf(Pellet::KindNumber, 0);
    placeForTest(p, Vector3f(100.0f, 0.0f, 0.0f));
    Game::PelletReturnStateArg arg(Vector3f(400.0f, 0.0f, 0.0f));
    p.transitState(PelletState::Return, &arg);
    ASSERT_EQ(p.getStateID(), PelletState::Return);
    // The light (291 twice) and the active light (292, 293).
    EXPECT_EQ(zbtest::effects::liveIds(), (std::vector<uint16_t>{291, 291, 292, 293}));
    for (uint16_t id : {291, 292, 293}) EXPECT_EQ(zbtest::effects::fadingWithId(id), 0) << id;
    p.transitState(PelletState::Normal);
    EXPECT_EQ(zbtest::effects::fadingWithId(291), 2);
    for (uint16_t id : {292, 293}) EXPECT_EQ(zbtest::effects::fadingWithId(id), 1) << id;
}

// A carried body shrinks into the goal from its own scale.
TEST_F(GoalStateTest, ABodyShrinksIntoTheGoalFromItsOwnScale) {
    Game::playData().setDemoFlag(49);
    Onyon& onyon = onyonOf(0);
    onyon.position = Vector3f(0.0f, 0.0f, 300.0f);
    KindPellet& p = pelletOf(Pellet::KindNumber, 0);
    Game::PelletView body;
    body.baseScale = 0.5f;
    p.mBody = &body;
    suck(p, onyon);
    p.mFsm->exec(&p);
    ASSERT_EQ(p.getStateID(), PelletState::Goal);
    EXPECT_EQ(goalState(p)->mBodyScale, 0.5f);
    for (int i = 0; i < 60 && goalState(p)->mSuctionSpeed == 0.0f; ++i) p.mFsm->exec(&p);
    p.mFsm->exec(&p);
    EXPECT_NEAR(p.scale.x, 0.5f, 0.05f);
    p.mBody = nullptr;
}

// A pellet reaching the ship while its pod closes says it arrived only once
// the pod is shut; the arrival then opens it again.
TEST_F(GoalStateTest, APelletArrivingWhileThePodClosesWaitsThenOpensIt) {
    Onyon& ship = onyonOf(Onyon::kKindShip);
    ship.shipState = Onyon::ShipClosing;
    KindPellet& p = pelletOf(Pellet::KindNumber, 0);
    Game::playData().setDemoFlag(49);
    suck(p, ship);
    p.mFsm->exec(&p);
    ASSERT_EQ(p.getStateID(), PelletState::Goal);
    EXPECT_TRUE(goalState(p)->mArrivalPending);
    for (int i = 0; i < 10; ++i) p.mFsm->exec(&p);
    EXPECT_EQ(ship.shipState, Onyon::ShipClosing);
    EXPECT_TRUE(goalState(p)->mArrivalPending);
    ship.onKeyEvent(1000);
    EXPECT_EQ(ship.shipState, Onyon::ShipClosed);
    p.mFsm->exec(&p);
    EXPECT_FALSE(goalState(p)->mArrivalPending);
    EXPECT_EQ(ship.shipState, Onyon::ShipOpening);
}

// The spot grows and shrinks at 0.7 a second after the cutscene's commands,
// or jumps when the cutscene is being skipped.
TEST_F(OnyonTest, TheSpotFollowsTheCutsceneCommandsAtSevenTenthsASecond) {
    zbtest::effects::TestWorldEffects world;
    Game::MoviePlayer player;
    Onyon& onyon = onyonOf(0);
    onyon.movieUserCommand(101, &player);
    EXPECT_EQ(onyon.spotState, Onyon::SpotGrowing);
    EXPECT_FLOAT_EQ(onyon.spotScale, 0.0f);
    onyon.doAI();
    EXPECT_NEAR(onyon.spotScale, 0.7f * frameTime, 1e-6f);
    for (int i = 0; i < 60; ++i) onyon.doAI();
    EXPECT_EQ(onyon.spotState, Onyon::SpotOn);
    EXPECT_FLOAT_EQ(onyon.spotScale, 1.0f);
    // The blue onion's glow (261) runs while its spot is lit.
    EXPECT_EQ(zbtest::effects::keptWithId(261), 1);
    onyon.movieUserCommand(102, &player);
    EXPECT_EQ(onyon.spotState, Onyon::SpotShrinking);
    for (int i = 0; i < 60; ++i) onyon.doAI();
    EXPECT_EQ(onyon.spotState, Onyon::SpotOff);
    EXPECT_EQ(zbtest::effects::keptWithId(261), 0);
    EXPECT_EQ(zbtest::effects::fadingWithId(261), 1) << "faded once";
    player.mPlayFlags = Game::MoviePlayer::kSkipping;
    onyon.movieUserCommand(101, &player);
    EXPECT_EQ(onyon.spotState, Onyon::SpotOn);
    onyon.movieUserCommand(102, &player);
    EXPECT_EQ(onyon.spotState, Onyon::SpotOff);
}

// Zibbis ordered out leave about one a frame, each after a timer of 0.010 to
// 0.015 s, until the order is done or none is left to leave.
TEST_F(OnyonTest, TheExitQueueLetsOneZibbiOutPerStepUntilTheStoreIsEmpty) {
    Game::ZibbiContainer& store = Game::playData().mZibbiContainer;
    store.getCount(Game::Zibbi::White, Game::Zibbi::Leaf) = 2;
    Game::ZibbiMgr pool;
    pool.alloc(8);
    Game::zibbiMgr = &pool;
    Onyon& ship = onyonOf(Onyon::kKindShip);
    ship.requestExit(3, Game::Zibbi::White);
    ship.makeTrMatrix();
    EXPECT_EQ(store.getTotalSum(), 1);
    EXPECT_GE(ship.exitTimer, 0.010f);
    EXPECT_LE(ship.exitTimer, 0.015f);
    ship.makeTrMatrix(); // the timer runs out within one frame
    ship.makeTrMatrix();
    EXPECT_EQ(store.getTotalSum(), 0);
    EXPECT_TRUE(ship.exiting);
    ship.makeTrMatrix();
    ship.makeTrMatrix();
    // The third could not leave: the queue is cleared.
    EXPECT_FALSE(ship.exiting);
    EXPECT_EQ(ship.exitCount, 0);
    EXPECT_EQ(ship.whiteExits, 0);
    Game::zibbiMgr = nullptr;
}

// The pod starts its glitter, its two openings and its spot as it takes its
// type; its lights off fade all but the glitter; freed, it ends them.
TEST_F(OnyonTest, ThePodKeepsItsEffectsFromItsTypeUntilItGoes) {
    zbtest::effects::TestWorldEffects world;
    Onyon& pod = onyonOf(Onyon::kKindPod);
    EXPECT_EQ(zbtest::effects::liveIds(), (std::vector<uint16_t>{384, 385, 386, 387, 388}));
    for (uint16_t id : {384, 385, 386, 387, 388}) EXPECT_EQ(zbtest::effects::keptWithId(id), 1) << id;
    pod.setLights(false);
    EXPECT_EQ(zbtest::effects::keptWithId(384), 1) << "the glitter stays";
    for (uint16_t id : {385, 386, 387, 388}) EXPECT_EQ(zbtest::effects::fadingWithId(id), 1) << id;
    pod.setLights(true);
    for (uint16_t id : {384, 385, 386, 387, 388}) EXPECT_EQ(zbtest::effects::keptWithId(id), 1) << id;
    onyons.clear();
    for (uint16_t id : {384, 385, 386, 387, 388}) EXPECT_EQ(zbtest::effects::keptWithId(id), 0) << id;
}

TEST_F(OnyonTest, TheDayEndClosesThePodAtOnce) {
    zbtest::effects::TestWorldEffects world;
    Onyon& ship = onyonOf(Onyon::kKindShip);
    ship.isSuckReady();
    ASSERT_EQ(ship.shipState, Onyon::ShipOpening);
    // The pod's opening (454, 455) runs while it is open.
    EXPECT_EQ(zbtest::effects::keptWithId(454) + zbtest::effects::keptWithId(455), 2);
    ship.forceClosePod();
    EXPECT_EQ(ship.shipState, Onyon::ShipClosed);
    EXPECT_FLOAT_EQ(ship.mAnimSpeed, 0.0f);
    EXPECT_EQ(zbtest::effects::keptWithId(454) + zbtest::effects::keptWithId(455), 0);
    EXPECT_EQ(zbtest::effects::fadingWithId(454) + zbtest::effects::fadingWithId(455), 2);
}

// The first berry of a colour at the ship, and the spray it completes, each
// play their cutscene once.
// The first berry shows itself in its cutscene; the first spray shows a new
// spray drop, born far out of the course's sight and held by the cutscene.
TEST_F(GoalStateTest, BerriesAtTheShipPlayTheFirstBerryAndTheFirstSprayCutscenes) {
    MessageSection section;
    system.mSection = &section;
    ZSM::ObjMgr sounds;
    ZSM::objMgr = &sounds;
    Game::ItemHoney::Mgr drops;
    drops.makePool();
    Game::ItemHoney::mgr = &drops;
    Onyon& ship = onyonOf(Onyon::kKindShip);
    for (int berry = 0; berry < 3; ++berry) {
        KindPellet& p = pelletOf(Pellet::KindFruit, 0);
        section.setMovieCreature(nullptr);
        EXPECT_EQ(Game::pelletDeliveryEvents(&p, &ship), berry < 2) << berry;
        if (berry == 0) {
            EXPECT_EQ(section.mZoomTarget, &p);
        }
        if (berry == 1) {
            ASSERT_NE(section.mZoomTarget, nullptr);
            EXPECT_EQ(section.mZoomTarget->getPosition().y, 128000.0f);
            EXPECT_TRUE(section.mZoomTarget->isMovieActor());
            EXPECT_EQ(static_cast<Game::ItemHoney::Item*>(section.mZoomTarget)->kind, 1);
        }
    }
    section.setMovieCreature(nullptr);
    Game::ItemHoney::mgr = nullptr;
    // The pool lives on the section's heap in the game; here it goes with
    // the test.
    delete[] drops.mMonoObjectMgr.objects;
    delete[] drops.mMonoObjectMgr.freeFlags;
    system.mSection = nullptr;
    ZSM::objMgr = nullptr;
    EXPECT_EQ(player.countRequests("s11_dope_first_r"), 1);
    EXPECT_EQ(player.countRequests("s11_dopebin_first_r"), 1);
    EXPECT_TRUE(Game::playData().isDemoFlag(27));
    EXPECT_TRUE(Game::playData().isDemoFlag(29));
}

// Born growing out of the ground: tiny until its delay, then grown and
// wobbling, and carried only once it stands at its full size.
TEST_F(GoalStateTest, APelletBornGrowingIsTinyThenWobblesAndOnlyThenCanBeCarried) {
    for (int selector : {1, 2}) {
        KindPellet p;
        p.mMgr = &keeper;
        Game::PelletInitArg arg;
        arg.name = "grower";
        arg.stateSelector = selector;
        p.init(&arg);
        EXPECT_EQ(p.getStateID(), selector == 1 ? PelletState::Appear : PelletState::ScaleAppear);
        EXPECT_FLOAT_EQ(p.scale.x, 0.01f);
        EXPECT_FALSE(p.isPickable());
        int frames = 0;
        while (p.getStateID() != PelletState::Normal && frames < 200) {
            p.mFsm->exec(&p);
            ++frames;
            EXPECT_LT(p.scale.y, 1.21f);
        }
        // At most 0.7 + 0.7 + 2.6 s growing, 0.15 + 0.8 s for the fast kind.
        EXPECT_LE(frames, selector == 1 ? 121 : 30) << selector;
        EXPECT_FLOAT_EQ(p.scale.x, 1.0f);
        EXPECT_TRUE(p.isPickable());
    }
}

// In the challenge modes a delivery starts no cutscene.
TEST_F(GoalStateTest, AChallengeDeliveryStartsNoCutscene) {
    system.mMode = Game::GAME_MODE_CHALLENGE_1P;
    Onyon& onyon = onyonOf(0);
    KindPellet& p = pelletOf(Pellet::KindNumber, 0);
    EXPECT_FALSE(Game::pelletDeliveryEvents(&p, &onyon));
    EXPECT_EQ(player.mRequests, 0);
    EXPECT_FALSE(Game::playData().isDemoFlag(49));
}

} // namespace

// --- the ship's propellers, the hum and the onion's boot look ------------------------------

namespace {

// A ship whose three propellers each play a 30-frame animation of the list,
// with a sound object that remembers what it started.
struct PropellerRig {
    explicit PropellerRig(Onyon& ship_) : ship(ship_) {
        ZSM::objMgr = &sounds;
        sound = std::make_unique<ZSM::CreatureObj>(&ship, 0);
        ship.mSoundCreature = sound.get();
        anims.add(30);
        for (int i = 0; i < Onyon::kPropellers; ++i) anims.add(30);
        for (int i = 0; i < Onyon::kPropellers; ++i) {
            ship.propellers[i].manager = &anims.mgr;
            ship.propellers[i].startAnim(i + 1, nullptr);
        }
    }
    ~PropellerRig() {
        ship.mSoundCreature = nullptr;
        sound.reset();
        ZSM::objMgr = nullptr;
    }
    // The frame's sounds start the propeller first, then the tick if it
    // falls, then the hum.
    bool tickedLastFrame() const { return sound->recent[ZSM::CreatureObj::kRecent - 2] == 0x3807; }

    Onyon& ship;
    ZSM::ObjMgr sounds;
    std::unique_ptr<ZSM::CreatureObj> sound;
    zbtest::Anims anims;
};

} // namespace

TEST_F(OnyonTest, TheSecondPropellerTicksOncePerTurnAndTheHumRisesOverTheScenesStart) {
    Onyon& ship = onyonOf(Onyon::kKindShip);
    PropellerRig rig(ship);
    ZSSystem::SceneMgr scenes;
    ZSSystem::sceneMgr = &scenes;
    system.mFlags |= Game::GAMESYS_MUSIC_STARTED;
    ship.propellerSpeed[1] = 30.0f;
    // Past frame 10 the latch, shared by every ship, is clear.
    ship.propellers[1].setCurrFrame(11.0f);
    ship.onAnimate();
    int ticks = 0;
    for (int turn = 0; turn < 2; ++turn) {
        ship.propellers[1].setCurrFrame(0.0f);
        for (int frame = 0; frame < 20; ++frame) {
            ship.onAnimate();
            ticks += rig.tickedLastFrame();
        }
    }
    EXPECT_EQ(ticks, 2);
    EXPECT_GT(ship.propellers[0].frame, 20.0f); // the first turns too, at its own speed
    // The hum comes last: half way through the first 390 frames it plays at
    // 0.625, afterwards at 1, with its distance record.
    scenes.sceneFrame = 195;
    ship.onAnimate();
    EXPECT_EQ(rig.sound->lastSound, 0x3043u);
    EXPECT_FLOAT_EQ(rig.sound->handle.volume, 0.625f);
    EXPECT_EQ(rig.sound->handle.distance[0], 300.0f);
    EXPECT_EQ(rig.sound->handle.distance[2], 1000.0f);
    scenes.sceneFrame = 390;
    Game::playData().mShipFlags = 1;
    ship.onAnimate();
    EXPECT_EQ(rig.sound->lastSound, 0x3028u);
    EXPECT_EQ(rig.sound->handle.volume, 1.0f);
    // A still second propeller and no music: nothing sounds.
    ship.propellerSpeed[1] = 0.0f;
    system.mFlags &= ~Game::GAMESYS_MUSIC_STARTED;
    const int before = rig.sound->sounds;
    ship.onAnimate();
    EXPECT_EQ(rig.sound->sounds, before);
    ZSSystem::sceneMgr = nullptr;
}

TEST_F(OnyonTest, AShipModelWithoutAPropellerJointStops) {
    Onyon& ship = onyonOf(Onyon::kKindShip);
    PropellerRig rig(ship);
    EXPECT_TRUE(panicsWith(
        [&] {
            heaptest::makeRoot(4u << 20);
            ship.model = new SysShape::Model(gcutest::loadModelData(zbtest::boxModel({255, 255, 255, 255})), 0, 1);
            ship.onAnimate();
        },
        "no joint (pmotion1)"));
}

// The boot look follows the boot animation (a quarter through it shows a
// quarter of the look) and is otherwise held at its last, fully lit frame.
TEST_F(OnyonTest, TheOnionsBootLookFollowsTheBootAnimationThenStaysLit) {
    auto r = heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        Q3DModelData* data = gcutest::loadModelData(zbtest::oneTriangleModel());
        zbtest::TrkBlock block;
        block.frames = 60;
        auto* file = new zbtest::Bytes(zbtest::anmFile("brk1", {block.bytes()}));
        Sys::MatTevRegAnimation look;
        look.connect(file->data(), data, int32_t(file->size()));
        HCHECK(look.getAnimation() != nullptr);
        Onyon onion;
        onion.setType(1);
        onion.materialAnimator.start(&look);
        zbtest::Anims bootAnims;
        for (int i = 0; i <= Onyon::AnimBoot; ++i) bootAnims.add(40);
        onion.mAnimator.manager = &bootAnims.mgr;
        onion.startAnim(Onyon::AnimBoot, false);
        onion.mAnimator.setCurrFrame(10.0f);
        onion.onEntryModel();
        const float last = look.getFrameMax();
        HCHECK_EQ(look.getAnimation()->getFrame(), last * 0.25f);
        onion.startAnim(Onyon::AnimEmpty, false);
        for (int frame = 0; frame < 2; ++frame) {
            onion.onEntryModel();
            HCHECK_EQ(look.getAnimation()->getFrame(), last);
        }
    });
    EXPECT_CHILD_OK(r);
}

// A breathing onion puffs now and then from one of its three vents, only on
// game ticks and only while it is seen.
TEST_F(OnyonTest, ABreathingOnionPuffsFromItsVentsOnlyOnTicksWhileSeen) {
    auto r = heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        zbtest::ModelFileContents vents = zbtest::zibbiBoxModel({255, 255, 255, 255});
        vents.jointNames = {"root", "kasi1jnt1", "kass2jnt1", "kasi3jnt1"};
        Onyon onion;
        onion.setType(0);
        onion.model = new SysShape::Model(gcutest::loadModelData(vents), 0, 1);
        onion.currentAnim = Onyon::AnimBreathing;
        ZSM::ObjMgr sounds;
        ZSM::objMgr = &sounds;
        ZSM::CreatureObj sound(&onion, 0);
        onion.mSoundCreature = &sound;
        bool puffSounds = true; // each puff sounds with its distance record
        auto puffsOver = [&](bool tick, uint8_t seen) {
            frame_timing::setForTest(1.0f, tick);
            onion.lodFlags = seen;
            zbtest::effects::TestWorldEffects effects;
            int puffs = 0;
            for (int frame = 0; frame < 400; ++frame) {
                const int before = zbtest::effects::liveWithId(260);
                onion.doAI();
                if (zbtest::effects::liveWithId(260) == before) continue;
                ++puffs;
                puffSounds = puffSounds && sound.lastSound == 0x3831 && sound.handle.distance[0] == 250.0f;
            }
            return puffs;
        };
        const int onTicks = puffsOver(true, Game::Creature::kLODVisible);
        HCHECK(onTicks >= 5 && onTicks <= 45); // about one frame in twenty
        HCHECK(puffSounds);
        HCHECK_EQ(puffsOver(false, Game::Creature::kLODVisible), 0);
        HCHECK_EQ(puffsOver(true, 0), 0);
        onion.mSoundCreature = nullptr;
        ZSM::objMgr = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// Placing an onion makes its spot through the particle manager in its
// colour at its place; the spot is as wide and deep as the spot state says
// and grows with it frame by frame. The pod makes none.
TEST_F(OnyonTest, APlacedOnionGlowsInItsColourAndItsSpotGrowsWithTheSpotState) {
    zbtest::AssetsTree tree;
    tree.write(zbtest::effects::kModelEffectsPath, zbtest::effects::modelEffects());
    // The kind reads its archive onto a heap: in a child with its own root.
    EXPECT_CHILD_OK(heaptest::inChild([this] {
        heaptest::makeRoot(16u << 20);
        zbtest::effects::TestWorldEffects effects;
        efx::OnyonSpotData data; // registers under the manager's kinds
        data.setup();
        HCHECK(data.mModelData != nullptr);
        Onyon& red = onyonOf(1);
        red.position = Vector3f(30.0f, 0.0f, -40.0f);
        red.onPositionSet();
        HCHECK(red.spot != nullptr);
        HCHECK_EQ(particleMgr->modelEffects.root.getChildCount(), 1); // listed with the manager
        HCHECK(red.spot->mColourAnimator.animation == &data.mColourAnimations[efx::OnyonSpotArg::kRed]);
        const Vector3f at = red.spot->worldMatrix.getTranslation();
        HCHECK(at.x == 30.0f && at.z == -40.0f);
        HCHECK(red.spot->worldMatrix.m[0][0] == 1.0f); // not booted: the spot is on
        HCHECK(red.spot->worldMatrix.m[1][1] == 1.0f);
        red.setSpotState(Onyon::SpotGrowing);
        HCHECK(red.spot->worldMatrix.m[0][0] == 0.0f);
        red.doAI();
        const float grown = 0.7f * Game::Creature::frameTime();
        HCHECK(std::fabs(red.spot->worldMatrix.m[0][0] - grown) < 1e-5f);
        HCHECK(std::fabs(red.spot->worldMatrix.m[2][2] - grown) < 1e-5f);
        HCHECK(red.spot->worldMatrix.m[1][1] == 1.0f); // as tall as ever
        Onyon& pod = onyonOf(Onyon::kKindPod);
        pod.onPositionSet();
        HCHECK(pod.spot == nullptr);
        particleMgr->modelEffects.resetObjects();
        red.spot = nullptr;
        data.removeFromParent();
    }));
}

// The particle manager's scene reset forgets every model effect (the
// encyclopedia's specimen heap takes those made on it): an onion whose spot
// the manager no longer lists lets it go and never writes into it again.
TEST_F(OnyonTest, AnOnionLetsGoOfASpotTheSceneResetForgot) {
    zbtest::AssetsTree tree;
    tree.write(zbtest::effects::kModelEffectsPath, zbtest::effects::modelEffects());
    EXPECT_CHILD_OK(heaptest::inChild([this] {
        heaptest::makeRoot(16u << 20);
        zbtest::effects::TestWorldEffects effects;
        efx::OnyonSpotData data;
        data.setup();
        Onyon& red = onyonOf(1);
        red.position = Vector3f(30.0f, 0.0f, -40.0f);
        red.onPositionSet();
        efx::OnyonSpot* made = red.spot;
        HCHECK(made != nullptr);
        particleMgr->resetScene();
        const Matrix34f before = made->worldMatrix;
        red.setSpotState(Onyon::SpotGrowing);
        red.doAI();
        HCHECK(red.spot == nullptr);
        HCHECK(std::memcmp(&before, &made->worldMatrix, sizeof before) == 0);
        data.removeFromParent();
    }));
}
