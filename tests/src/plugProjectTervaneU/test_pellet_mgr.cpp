// The pellet managers: pools and their slot states, births and the unique
// rule by mode, use flags and the reset between floors, the birth buffer,
// look-ups by name and code, the iterator and the pellet folder.
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Game/Items/ItemBarrel.h"
#include "Game/Items/LockableItems.h"
#include "Game/Pellets/Pellet.h"
#include "Game/ShadowMgr.h"
#include "ZSM/ObjMgr.h"
#include "tests/src/plugProjectTervaneU/node_items.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/null_map.h"

using namespace Game;
using pellettest::PelletMgrFixture;

namespace {

using PelletMgrTest = PelletMgrFixture;

// A manager's place in mMgrs, its ID and the kind number in init args are the same value, which is
// what lets a birth find its manager by kind.
TEST_F(PelletMgrTest, ManagersComeInKindOrderWithTheirPools) {
    struct Case {
        BasePelletMgr* mgr;
        const char* name;
        int pool;
    } cases[] = {
        {PelletNumber::mgr, "number", 48},   {PelletCarcass::mgr, "carcass", 64}, {PelletFruit::mgr, "fruit", 64},
        {PelletZudarur::mgr, "zudarur", 32}, {PelletItem::mgr, "item", 11},
    };
    // Stops the test on a wrong count, since the loop below indexes mMgrs up to 4.
    ASSERT_EQ(mgr->mMgrCount, 5);
    for (int kind = 0; kind < 5; ++kind) {
        const Case& c = cases[kind];
        EXPECT_EQ(mgr->mMgrs[kind], c.mgr);
        EXPECT_EQ(mgr->getMgrByKind(uint8_t(kind)), c.mgr);
        EXPECT_EQ(int(c.mgr->getMgrID()), kind);
        EXPECT_STREQ(c.mgr->getMgrName(), c.name);
        EXPECT_EQ(c.mgr->getPoolEnd(), c.pool) << c.name;
    }
    // One past the last kind gives null here, whereas a birth with a kind that has no manager
    // stops the program.
    EXPECT_EQ(mgr->getMgrByKind(5), nullptr);
    EXPECT_STREQ(mgr->getName(), "ペレットマネージャ");
}

TEST_F(PelletMgrTest, FullPoolGivesNoneAndAKilledPelletFreesItsSlot) {
    std::set<Pellet*> born;
    for (int i = 0; i < PelletNumber::Mgr::kPoolSize; ++i) {
        PelletNumberInitArg arg(1, 0);
        Pellet* p = mgr->birth(&arg);
        ASSERT_NE(p, nullptr) << i;
        born.insert(p);
    }
    // A set drops repeats, so 48 entries mean that no slot was handed out twice.
    EXPECT_EQ(born.size(), 48u);
    PelletNumberInitArg the49th(5, 1);
    EXPECT_EQ(mgr->birth(&the49th), nullptr);
    EXPECT_EQ(PelletNumber::mgr->getUsedCount(), 48);

    // A slot from the middle of the full pool. Once freed it is the only one available, so the
    // next birth has to return this very pellet.
    Pellet* freed = PelletNumber::mgr->get(17);
    freed->kill(nullptr); // its death tells its manager
    EXPECT_EQ(PelletNumber::mgr->getSlotState(freed), kPelletSlotFree);
    EXPECT_EQ(mgr->birth(&the49th), freed);
    // Another pool's pellet or none is nobody's business here.
    PelletNumber::mgr->kill(PelletFruit::mgr->get(0));
    // Still 48, because the birth above took slot 17 again and the fruit pellet isn't in this
    // pool.
    EXPECT_EQ(PelletNumber::mgr->getUsedCount(), 48);
    EXPECT_EQ(PelletNumber::mgr->getSlotState(nullptr), -1);
}

TEST_F(PelletMgrTest, KillingTwiceCountsOnce) {
    PelletInitArg arg = argOf(2, "berry", 0);
    Pellet* p = mgr->birth(&arg);
    PelletFruit::mgr->kill(p);
    PelletFruit::mgr->kill(p);
    // A second kill that counted again would bring the count to -1.
    EXPECT_EQ(PelletFruit::mgr->getUsedCount(), 0);
}

// Three slot states matter here: alive, free after a death, and removed. With ten pellets alive
// and one slot removed, the pool of eleven has nothing to give.
TEST_F(PelletMgrTest, RemovedSlotIsNeverHandedOutAgain) {
    for (int i = 0; i < PelletItem::Mgr::kPoolSize; ++i) {
        PelletInitArg arg = argOf(4, "key", 0);
        ASSERT_NE(mgr->birth(&arg), nullptr);
    }
    Pellet* gone = PelletItem::mgr->get(3);
    Game::CreatureKillArg removed; // a plain death frees the slot
    gone->kill(&removed);
    EXPECT_EQ(PelletItem::mgr->getSlotState(gone), kPelletSlotFree);
    // Marks a slot that is already free. Without this step the birth below would succeed by taking
    // it.
    PelletItem::mgr->markRemoved(gone);
    PelletInitArg arg = argOf(4, "key", 0);
    EXPECT_EQ(mgr->birth(&arg), nullptr);
    EXPECT_EQ(PelletItem::mgr->getSlotState(gone), kPelletSlotRemoved);
}

// Config 0 of kind 3, "gem", counts as collected throughout. In story mode skipUnique decides the
// outcome, while versus and encyclopedia let the treasure be born without it.
TEST_F(PelletMgrTest, CollectedUniqueTreasureIsRefusedOnlyOutsideBattle) {
    collect(3, 0);
    struct Case {
        int mode;
        bool skipUnique;
        bool born;
    } cases[] = {
        {GAME_MODE_STORY, false, false}, {GAME_MODE_STORY, true, true},         {GAME_MODE_CHALLENGE_1P, false, false},
        {GAME_MODE_VERSUS, false, true}, {GAME_MODE_ENCYCLOPEDIA, false, true},
    };
    for (const Case& c : cases) {
        setMode(c.mode);
        PelletInitArg arg = argOf(3, "gem", 0);
        arg.skipUnique = uint8_t(c.skipUnique);
        EXPECT_EQ(mgr->birth(&arg) != nullptr, c.born) << c.mode << " " << c.skipUnique;
    }
    // Not collected yet, or not unique: born in story mode.
    setMode(GAME_MODE_STORY);
    // "key" and "boots" pass for different reasons: one of them is not unique, and the other is
    // but has not been collected.
    PelletInitArg key = argOf(4, "key", 0);
    PelletInitArg boots = argOf(4, "boots", 1);
    EXPECT_NE(mgr->birth(&key), nullptr);
    EXPECT_NE(mgr->birth(&boots), nullptr);
}

TEST_F(PelletMgrTest, SetUseRefusesACollectedUniqueExceptInTheEncyclopedia) {
    collect(4, 1);
    PelletInitArg boots = argOf(4, "boots", 1);
    EXPECT_FALSE(mgr->setUse(&boots));
    // The refusal must also leave the use flag alone, not merely return false.
    EXPECT_FALSE(PelletItem::mgr->isUsed(1));
    // The same argument is accepted after the mode change alone, so the mode is looked up at the
    // time of the call.
    setMode(GAME_MODE_ENCYCLOPEDIA);
    EXPECT_TRUE(mgr->setUse(&boots));
    EXPECT_TRUE(PelletItem::mgr->isUsed(1));
}

TEST_F(PelletMgrTest, NumbersCarcassesAndFruitAreUsedAtLoadTreasuresOnlyWhenMarked) {
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(PelletNumber::mgr->isUsed(i)) << i;
    EXPECT_TRUE(PelletCarcass::mgr->isUsed(0));
    EXPECT_TRUE(PelletFruit::mgr->isUsed(0));
    EXPECT_FALSE(PelletZudarur::mgr->isUsed(1));
}

// Use flags and pools are restored separately: resetAll() drops both, allocAll() brings back the
// pools, and a treasure's flag returns only with a new setUse(). A new floor therefore needs its
// treasures marked again.
TEST_F(PelletMgrTest, ResetAllForgetsTreasureUseUntilSetUseMarksIt) {
    PelletInitArg marble = argOf(3, "be_dama_yellow_l", 1);
    ASSERT_TRUE(mgr->setUse(&marble));
    PelletNumberInitArg one(1, 0);
    ASSERT_NE(mgr->birth(&one), nullptr);
    mgr->resetAll();
    EXPECT_FALSE(PelletZudarur::mgr->isUsed(1));
    EXPECT_TRUE(PelletNumber::mgr->isUsed(0)); // numbers keep theirs
    EXPECT_EQ(mgr->birth(&one), nullptr);      // no pools until the next allocAll
    mgr->allocAll();
    EXPECT_FALSE(PelletZudarur::mgr->isUsed(1));
    EXPECT_TRUE(mgr->setUse(&marble));
    EXPECT_TRUE(PelletZudarur::mgr->isUsed(1));
    EXPECT_NE(mgr->birth(&one), nullptr);
}

TEST_F(PelletMgrTest, ColoursOutsideTheMaterialTablesMakeNoPellet) {
    // Kind, colour and whether a pellet is born. Numbers stop after colour 2 and fruit after 3,
    // matching their paint tables; a treasure isn't held to such a table, so 9 is fine.
    const std::tuple<int, int, bool> cases[] = {
        {0, 2, true}, {0, 3, false}, {0, -1, false}, {2, 3, true}, {2, 4, false}, {3, 9, true},
    };
    for (const auto& [kind, colour, born] : cases) {
        PelletInitArg arg = argOf(kind, kind == 0 ? "number1" : kind == 2 ? "berry" : "flower_red", 0);
        arg.colour = colour;
        // Keeps whatever a birth prints out of the test's log; the text itself isn't checked here.
        testing::internal::CaptureStdout();
        EXPECT_EQ(mgr->birth(&arg) != nullptr, born) << kind << " " << colour;
        testing::internal::GetCapturedStdout();
    }
}

TEST_F(PelletMgrTest, BirthWithoutKindOrManagerStops) {
    EXPECT_TRUE(panicsWith([&] { mgr->birth(nullptr); }, "Z2Assert"));
    // A default argument names no kind, so there is no manager to ask.
    PelletInitArg none;
    EXPECT_TRUE(panicsWith([&] { mgr->birth(&none); }, "Z2Assert"));
    PelletInitArg seventh = argOf(7, "gem", 0);
    EXPECT_TRUE(panicsWith([&] { mgr->birth(&seventh); }, "Z2Assert"));
    EXPECT_TRUE(panicsWith([&] { mgr->setUse(&seventh); }, "Z2Assert"));
    // The fixture has treasure configs 0 to 2, so index 3 is the first one outside.
    PelletInitArg outside = argOf(3, "gem", 3);
    EXPECT_TRUE(panicsWith([&] { mgr->setUse(&outside); }, "Z2Assert"));
}

// The buffer works in steps: add() notes the arguments, birthAll() turns them into reserved slots
// and empties the buffer, and a later birth with reuse set claims the reserved pellet of its
// config.
TEST_F(PelletMgrTest, BirthBufferReservesItsPelletsForTheDrop) {
    PelletInitArg gem = argOf(3, "gem", 0);
    PelletInitArg key = argOf(4, "key", 0);
    PelletInitArg number = argOf(0, "number1", 0);
    PelletBirthBuffer::add(gem);
    PelletBirthBuffer::add(number); // only treasures and equipment are kept
    PelletBirthBuffer::add(key);
    EXPECT_EQ(PelletBirthBuffer::count, 2);
    PelletBirthBuffer::birthAll();
    EXPECT_EQ(PelletBirthBuffer::count, 0);
    Pellet* reservedGem = PelletZudarur::mgr->get(0);
    EXPECT_EQ(PelletZudarur::mgr->getSlotState(reservedGem), kPelletSlotReserved);
    EXPECT_EQ(PelletItem::mgr->getSlotState(PelletItem::mgr->get(0)), kPelletSlotReserved);
    // A reserved slot is neither free nor counted as used until the drop claims it.
    EXPECT_EQ(PelletZudarur::mgr->getUsedCount(), 0);

    // A plain birth passes the reserved slot by; the drop takes it.
    PelletInitArg plain = argOf(3, "gem", 0);
    EXPECT_EQ(mgr->birth(&plain), PelletZudarur::mgr->get(1));
    PelletInitArg drop = argOf(3, "gem", 0);
    drop.reuse = 1;
    EXPECT_EQ(mgr->birth(&drop), reservedGem);
    // The birth writes back into its argument, so the caller can tell that the pellet came from a
    // reservation.
    EXPECT_EQ(drop.modelSupplied, 1);
    EXPECT_EQ(PelletZudarur::mgr->getSlotState(reservedGem), kPelletSlotAlive);
    // One from the plain birth and one from the drop.
    EXPECT_EQ(PelletZudarur::mgr->getUsedCount(), 2);
    // None waits for another config, nor a second time.
    PelletInitArg other = argOf(3, "flower_red", 2);
    // With reuse set, a birth takes a reserved pellet of the same config or nothing: it doesn't
    // fall back on a free slot, although this pool has plenty.
    other.reuse = 1;
    EXPECT_EQ(mgr->birth(&other), nullptr);
    // The reservation was used up by the first drop, so the same argument now finds none.
    EXPECT_EQ(mgr->birth(&drop), nullptr);
}

TEST_F(PelletMgrTest, The129thBufferedEntryStops) {
    PelletInitArg gem = argOf(3, "gem", 0);
    for (int i = 0; i < PelletBirthBuffer::kCapacity; ++i) PelletBirthBuffer::add(gem);
    EXPECT_EQ(PelletBirthBuffer::count, 128);
    EXPECT_TRUE(panicsWith([&] { PelletBirthBuffer::add(gem); }, "too many birthbuffer\n"));
}

// An index code holds the kind from bit 24 up and the config index below it: "be_dama" matches
// "be_dama_yellow_l", kind 3 and config 1, which makes 50331649. A shortened name gets the first
// match, so "number" gives 0, the first number config.
TEST_F(PelletMgrTest, IndexCodesByNamePrefixAcrossManagers) {
    EXPECT_EQ(mgr->getIndexCodeByName("number"), 0);
    EXPECT_EQ(mgr->getIndexCodeByName("number10"), 2);
    EXPECT_EQ(mgr->getIndexCodeByName("be_dama"), 3 << 24 | 1);
    EXPECT_EQ(mgr->getIndexCodeByName("boo"), 4 << 24 | 1);
    EXPECT_EQ(mgr->getIndexCodeByName("nothing"), -1);
    EXPECT_STREQ(mgr->getNameByIndexCode(4 << 24 | 1), "boots");
    // Items have configs 0 and 1 here, so 2 is outside the list. The next check uses kind 6, which
    // has no manager.
    EXPECT_TRUE(panicsWith([&] { mgr->getNameByIndexCode(4 << 24 | 2); }, "Z2Assert"));
    EXPECT_TRUE(panicsWith([&] { mgr->getNameByIndexCode(6 << 24); }, "Z2Assert"));
}

// A PelletCode is 16 bits, the kind in the high byte and the config index in the low one: 0x401 is
// kind 4, config 1. This is a different layout from the index codes above.
TEST_F(PelletMgrTest, InitArgsFromCodes) {
    PelletInitArg arg;
    // Code 0 stands for no pellet: it yields no argument, and isCollected() further down answers
    // true for it.
    EXPECT_FALSE(mgr->makeInitArgByCode(arg, PelletCode(0)));
    ASSERT_TRUE(mgr->makeInitArgByCode(arg, PelletCode(0x401)));
    EXPECT_STREQ(arg.name, "boots");
    EXPECT_EQ(arg.kind, 4);
    EXPECT_EQ(arg.configIndex, 1);
    collect(4, 1);
    // The same code was accepted before collect(), so here the collected flag alone makes the
    // difference.
    EXPECT_FALSE(mgr->makeInitArgByCode(arg, PelletCode(0x401)));
    EXPECT_TRUE(PelletCode(0x401).isCollected());
    EXPECT_FALSE(PelletCode(0x400).isCollected());
    EXPECT_TRUE(PelletCode(0).isCollected());
    // Kind 2 is fruit, which can't be named by such a code. 0x305 has a valid kind but an index
    // past its configs, hence the longer message.
    EXPECT_TRUE(panicsWith([&] { mgr->makeInitArgByCode(arg, PelletCode(0x200)); }, "illegal code (200)\n"));
    EXPECT_TRUE(panicsWith([&] { mgr->makeInitArgByCode(arg, PelletCode(0x305)); },
                           "illegal code no config found (305) index 5\n"));
}

TEST_F(PelletMgrTest, BattleMarblesAndTheRedFlowerGetTheirCarryLimits) {
    struct Case {
        int mode;
        const char* name;
        int minimum, maximum;
    } cases[] = {
        {GAME_MODE_VERSUS, "be_dama_yellow_l", 1, 8},
        {GAME_MODE_VERSUS, "flower_red", 1, 1},
        {GAME_MODE_STORY, "be_dama_yellow_l", -1, -1},
        {GAME_MODE_VERSUS, "gem", -1, -1},
    };
    for (const Case& c : cases) {
        // Must come before makeInitArgByName(), which chooses the limits by the current mode. A
        // limit of -1 means that none was set.
        setMode(c.mode);
        PelletInitArg arg;
        ASSERT_TRUE(mgr->makeInitArgByName(arg, c.name));
        EXPECT_EQ(arg.kind, 3);
        EXPECT_EQ(arg.minimum, c.minimum) << c.name;
        EXPECT_EQ(arg.maximum, c.maximum) << c.name;
    }
    PelletInitArg arg;
    EXPECT_TRUE(mgr->makeInitArgByName(arg, "key"));
    EXPECT_EQ(arg.kind, 4);
    EXPECT_TRUE(panicsWith([&] { mgr->makeInitArgByName(arg, "beetle"); }, "no config found(beetle)\n"));
}

TEST_F(PelletMgrTest, NumberInitArgsByValue) {
    // Values 1, 5, 10 and 20 map to configs 0 to 3. Values without a config of their own, such as
    // 7 and 0, fall back to config 0 instead of stopping.
    const std::pair<int, int> cases[] = {{1, 0}, {5, 1}, {10, 2}, {20, 3}, {7, 0}, {0, 0}};
    for (const auto& [value, index] : cases) {
        PelletNumberInitArg arg(value, 2);
        EXPECT_EQ(arg.configIndex, index) << value;
        EXPECT_EQ(arg.colour, 2);
        EXPECT_EQ(arg.kind, 0);
    }
}

// Births run fruit, number, number, item, but the walk goes by kind: numbers, then fruit, then
// items. The killed n0 is skipped, which leaves n1, f and k.
TEST_F(PelletMgrTest, IteratorWalksTheLivingPelletsKindByKind) {
    PelletInitArg fruit = argOf(2, "berry", 0);
    PelletNumberInitArg one(1, 0);
    PelletInitArg key = argOf(4, "key", 0);
    Pellet* f = mgr->birth(&fruit);
    Pellet* n0 = mgr->birth(&one);
    Pellet* n1 = mgr->birth(&one);
    Pellet* k = mgr->birth(&key);
    PelletNumber::mgr->kill(n0);
    std::vector<Pellet*> walked;
    for (PelletIterator it; !it.isDone(); it.next()) walked.push_back(*it);
    EXPECT_EQ(walked, (std::vector<Pellet*>{n1, f, k}));
    PelletIterator done;
    while (!done.isDone()) done.next();
    // Reading an iterator that has reached its end stops the program, so callers have to test
    // isDone() first.
    EXPECT_TRUE(panicsWith([&] { *done; }, "Z2Assert"));
}

// Each frame's lock-on lists: the living pellets in the iterator's order and
// the items of each lockable kind whose manager exists, nothing of the last
// frame kept.
TEST_F(PelletMgrTest, LockOnListsTakeTheLivingPelletsAndEachKindsItems) {
    PelletInitArg fruit = argOf(2, "berry", 0);
    PelletNumberInitArg one(1, 0);
    Pellet* f = mgr->birth(&fruit);
    Pellet* n0 = mgr->birth(&one);
    Pellet* n1 = mgr->birth(&one);
    PelletNumber::mgr->kill(n0);
    ZSM::ObjMgr sounds; // the barrels' sound objects join it
    // Set before the barrels are born, as their sound objects register with this manager.
    ZSM::objMgr = &sounds;
    Game::ItemBarrel::Mgr barrels;
    Game::ItemBarrel::mgr = &barrels;
    Vector3f none(0, 0, 0), far(0, 0, 500);
    Game::BaseItem* near = barrels.birthFromGenerator(none, none, nullptr);
    Game::BaseItem* other = barrels.birthFromGenerator(far, none, nullptr);
    Game::LockableItems items;
    // A leftover from an imagined earlier frame. No gate manager is set up here, so the refill has
    // to empty the list even with nothing to put in it.
    items.gates.push_back(near);
    Game::refillLockableItems(items);
    EXPECT_EQ(items.pellets, (std::vector<Pellet*>{n1, f}));
    EXPECT_EQ(items.barrels, (std::vector<Game::Creature*>{near, other}));
    EXPECT_TRUE(items.gates.empty() && items.rocks.empty() && items.downFloors.empty());
    // The global pointers refer to locals of this test, so they are cleared before those go out of
    // scope. The barrels' items are freed while their manager still exists.
    Game::ItemBarrel::mgr = nullptr;
    itemtest::freeNodeItems(barrels);
    ZSM::objMgr = nullptr;
}

// An entry is two bytes, colour first and value second, so a 10 in colour 2 is stored as {2, 10}.
// Reading derives the config index from the value, as the index itself isn't stored.
TEST_F(PelletMgrTest, NumberGeneratorEntriesWriteTheValue) {
    for (int value : PelletNumber::kValues) {
        PelletNumber::GenParm out;
        out.value = value;
        out.colour = 2;
        uint8_t bytes[2] = {};
        RamStream writer(bytes, 2);
        PelletNumber::mgr->generatorWrite(writer, &out);
        EXPECT_EQ(bytes[0], 2);
        EXPECT_EQ(bytes[1], value);
        PelletNumber::GenParm in;
        RamStream reader(bytes, 2);
        PelletNumber::mgr->generatorRead(reader, &in, 0);
        EXPECT_EQ(in.value, value);
        EXPECT_EQ(in.configIndex, PelletNumber::configIndexOfValue(value));
        EXPECT_TRUE(in.valid);
    }
    // Colour 0 and value 7. Unlike PelletNumberInitArg, which falls back to config 0, reading
    // generator data with an unknown value stops the program.
    uint8_t seven[2] = {0, 7};
    EXPECT_TRUE(panicsWith(
        [&] {
            PelletNumber::GenParm in;
            RamStream reader(seven, 2);
            PelletNumber::mgr->generatorRead(reader, &in, 0);
        },
        "NumberPellet size 7 error\n"));
}

TEST_F(PelletMgrTest, GeneratorEntriesNamingNoConfigOrColourMakeNoPellet) {
    Vector3f at(0.0f, 0.0f, 0.0f), rotation(0.0f, 0.0f, 0.0f);
    // Colour 3 with value 10: the value is fine but the colour is one past the number table.
    // Reading reports it and carries on, and the later birth gives null.
    uint8_t purple[2] = {3, 10};
    PelletNumber::GenParm number;
    RamStream numberReader(purple, 2);
    testing::internal::CaptureStdout();
    PelletNumber::mgr->generatorRead(numberReader, &number, 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("colour 3"), std::string::npos);
    EXPECT_EQ(PelletNumber::mgr->birthFromGenerator(at, rotation, &number), nullptr);

    // The two bytes are one unsigned index with the high byte first, so {0, 2} is the last of the
    // three treasures and {0, 3} is one too far.
    struct Case {
        BasePelletMgr* mgr;
        uint8_t bytes[2];
        bool valid;
    } cases[] = {
        {PelletZudarur::mgr, {0, 2}, true},
        {PelletZudarur::mgr, {0, 3}, false},
        {PelletItem::mgr, {0xFF, 0xFF}, false}, // 65535, not -1
        {PelletItem::mgr, {0, 1}, true},
    };
    for (Case& c : cases) {
        // The manager allocates the parameter type that suits its kind, and the caller owns it.
        std::unique_ptr<GenPelletParm> parm(c.mgr->generatorNewPelletParm());
        RamStream reader(c.bytes, 2);
        testing::internal::CaptureStdout();
        c.mgr->generatorRead(reader, parm.get(), 0);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(static_cast<PelletIndexGenParm*>(parm.get())->valid, c.valid) << c.mgr->getMgrName();
        // A message is printed exactly when the entry is invalid.
        EXPECT_EQ(log.empty(), c.valid) << log;
        EXPECT_EQ(c.mgr->birthFromGenerator(at, rotation, parm.get()) != nullptr, c.valid);
    }
}

TEST_F(PelletMgrTest, AGeneratorBornPelletStandsOnTheFloorByHalfItsHeight) {
    struct Floor : zbtest::NullMap {
        float getMinY(const Vector3f&) override { return 25.0f; }
    } floor;
    // mapMgr points to a local floor, so it is set back to null right after the birth, before the
    // ASSERT that could leave the test early.
    mapMgr = &floor;
    PelletNumber::GenParm parm;
    parm.value = 10;
    parm.colour = 1;
    Vector3f at(40.0f, -300.0f, 7.0f), rotation(0.0f, 0.0f, 0.0f);
    Pellet* p = PelletNumber::mgr->birthFromGenerator(at, rotation, &parm);
    mapMgr = nullptr;
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->getConfigName(), "number10");
    EXPECT_EQ(p->mColour, 1);
    // The floor is at 25 and "number10" is 8 high, so the pellet's centre lands at 25 + 4 = 29.
    // The starting height of -300 plays no part, while x is kept.
    EXPECT_EQ(at.y, 25.0f + 0.5f * 8.0f); // the generator's place is moved too
    EXPECT_EQ(p->getPosition().y, 29.0f);
    EXPECT_EQ(p->getPosition().x, 40.0f);
}

TEST_F(PelletMgrTest, KindsWithoutGeneratorDataWriteNothing) {
    for (BasePelletMgr* m :
         {static_cast<BasePelletMgr*>(PelletCarcass::mgr), static_cast<BasePelletMgr*>(PelletFruit::mgr)}) {
        std::unique_ptr<GenPelletParm> parm(m->generatorNewPelletParm());
        uint8_t bytes[4] = {};
        RamStream stream(bytes, 4);
        m->generatorWrite(stream, parm.get());
        // The stream position stays at 0, so the entry takes no space, and the birth that follows
        // has no data to make a pellet from.
        EXPECT_EQ(stream.position, 0);
        Vector3f at, rotation;
        EXPECT_EQ(m->birthFromGenerator(at, rotation, parm.get()), nullptr);
        EXPECT_EQ(m->generatorLocalVersion(), makeID32("0000"));
    }
}

TEST(PelletCode, SixteenBitsWithTheirCommentInText) {
    char text[64] = {};
    // Leaves the last byte out of the stream, so the zeroed buffer remains a terminated string for
    // the searches and strlen() below.
    RamStream textOut(text, sizeof text - 1);
    textOut.mode = STREAM_MODE_TEXT;
    textOut.tabDepth = 0;
    PelletCode(0x301).write(textOut);
    // 0x301 is 3 * 256 + 1 = 769: text mode writes the code in decimal, followed by its comment.
    // The read below has to get the same code back from that text.
    EXPECT_NE(std::string(text).find("769"), std::string::npos) << text;
    EXPECT_NE(std::string(text).find("# お宝アイテムコード\r\n"), std::string::npos) << text;
    RamStream textIn(text, int(std::strlen(text)));
    textIn.mode = STREAM_MODE_TEXT;
    textIn.tabDepth = 0;
    PelletCode back;
    back.read(textIn);
    EXPECT_EQ(back.code, 0x301);

    uint8_t bytes[4] = {};
    RamStream binaryOut(bytes, sizeof bytes);
    PelletCode(0x402).write(binaryOut);
    // Just the two bytes of the code. An extra byte would shift whatever is read after it.
    EXPECT_EQ(binaryOut.position, 2); // no comment in binary
    RamStream binaryIn(bytes, 2);
    back.read(binaryIn);
    EXPECT_EQ(back.code, 0x402);
    EXPECT_EQ(back.kind(), 4);
    EXPECT_EQ(back.index(), 2);
}

TEST(PelletFolder, ByLanguageAndMultiLanguageSwitch) {
    // Language, switch and folder. With the switch on, 0 gives "us", 5 gives "jpn" and the other
    // languages listed give "pal"; with it off, the one shared folder is used.
    const std::tuple<int, int, const char*> cases[] = {
        {0, 1, "/user/Yovan/Pellet/us/"},  {5, 1, "/user/Yovan/Pellet/jpn/"}, {1, 1, "/user/Yovan/Pellet/pal/"},
        {6, 1, "/user/Yovan/Pellet/pal/"}, {3, 1, "/user/Yovan/Pellet/pal/"}, {0, 0, "user/Tervane/pellet/"},
    };
    for (const auto& [language, multi, folder] : cases) {
        char out[64];
        pelletFolder(language, multi, out);
        EXPECT_STREQ(out, folder) << language;
    }
}

TEST(PelletFolder, LanguageThreeIsToldOnce) {
    // Runs in a forked process, whose output comes back in r.out. The reset comes first so that a
    // notice given earlier in this process can't hide the one expected here.
    auto r = zbtest::run_forked([] {
        resetPelletFolderNoticeForTest();
        char out[64];
        pelletFolder(3, 1, out);
        pelletFolder(3, 1, out);
        pelletFolder(2, 1, out);
        return 0;
    });
    size_t lines = 0;
    // Counts the quoted "pal" in the output by searching on from one past each hit. Of the three
    // calls, only the first for language 3 may print it.
    for (size_t at = r.out.find("\"pal\""); at != std::string::npos; at = r.out.find("\"pal\"", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << r.out;
}

// A pellet casts its round shadow from its birth, one whose config's
// "code" bit 0 is set only while it is lifted, and a dead one none.
class PelletShadows : public PelletMgrFixture {
protected:
    // "lamp" is config 1, the index its init argument uses below; "gem" stays at 0 as in the base
    // fixture.
    std::vector<Block> treasureBlocks() override { return {Block("gem"), Block("lamp").set("code", "1")}; }
};

TEST_F(PelletShadows, FromBirthOrOnlyWhileLiftedByTheConfigsCode) {
    ShadowMgr shadows(2);
    // Has to be in place before the births, because a pellet without the code bit gets its shadow
    // as it is born.
    shadowMgr = &shadows;
    PelletNumberInitArg one(1, 0);
    Pellet* number = mgr->birth(&one);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(shadows.getActiveCount(), 1);
    PelletInitArg lampArg = argOf(3, "lamp", 1);
    Pellet* lamp = mgr->birth(&lampArg);
    ASSERT_NE(lamp, nullptr);
    // Still 1: the lamp exists but lies on the ground, so only the number casts a shadow. Lifting
    // makes it 2, and putting it down makes it 1 again.
    EXPECT_EQ(shadows.getActiveCount(), 1);
    lamp->startLift();
    EXPECT_EQ(shadows.getActiveCount(), 2);
    lamp->endLift(false);
    EXPECT_EQ(shadows.getActiveCount(), 1);
    number->kill(nullptr);
    EXPECT_EQ(shadows.getActiveCount(), 0);
    lamp->kill(nullptr);
    // The manager is a local, so the global pointer is cleared before it goes out of scope and
    // before the fixture's teardown runs.
    shadowMgr = nullptr;
}

} // namespace
