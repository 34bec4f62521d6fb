// The final boss BigTreasure: its parameters and the treasures its manager
// registers, the weapon choice, the damage routed to its treasures, their
// loss, the weapons' shots and timings, the colours' per-update stepping,
// its machine and the faults mended on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "CollInfo.h"
#include "FrameTiming.h"
#include "Game/Fauna/BigTreasure.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ShadowMgr.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "SysShape/Model.h"
#include "ZSM/ObjCalc.h"
#include "ZSSystem/Scene.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/bigtreasure_pellets.h"
#include "tests/src/plugProjectBrasselU/bigtreasure_rig.h"
#include "tests/support/captain_pool.h"
#include "tests/support/cell_filing.h"

namespace bt = Game::BigTreasure;

namespace {

using bttest::Rig;
using bttest::ScriptedRandom;

// Counts occurrences rather than whole lines: the search resumes one character after each hit, so
// two messages printed on the same line count as two.
int countLines(const std::string& out, const std::string& what) {
    int n = 0;
    for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
    return n;
}

// The five carried kinds in the pellet lists, and a boss born with them.
class BigTreasureArmed : public testing::Test {
protected:
    // The treasure lists are filled before the test body, because bear() picks up the boss's
    // treasures from them. The first four names follow the weapon order 0 to 3, and "wemsy" is the
    // plain treasure.
    void SetUp() override { bttest::makeBossTreasures({"elec", "fire", "gas", "water", "wemsy"}); }
    void TearDown() override { bttest::dropBossTreasures(); }
};

} // namespace

// --- parameters and registration ---------------------------------------------------

TEST(BigTreasureParms, TheSpeciesGroupHasSixtySevenEntriesAndTheDoubledTagFillsTheFirst) {
    bt::Parms parms;
    int count = 0;
    // The group is a linked list, so walking it counts the parameters that really registered, not
    // the members declared.
    for (BaseParm* p = parms.proper.first; p; p = p->next) ++count;
    EXPECT_EQ(count, 67);
    EXPECT_EQ(parms.proper.elec[0].count.value, 10);
    EXPECT_EQ(parms.proper.elec[3].interval.value, 0.15f);
    EXPECT_EQ(parms.proper.legRateOffsetMin.value, -2.0f);

    // The text names fg99 twice with different values, which shows where a repeated tag goes: 2
    // overwrites 1 in firePatternCheck, and gasPatternCheck keeps its 0. The unknown zz99 must not
    // disturb the tags around it.
    std::string text = zbtest::bossParmText({}, {{"fg99", "1"}, {"fg99", "2"}, {"fw12", "70.0"}, {"zz99", "5"}});
    zbtest::TextStream stream(text);
    parms.read(stream);
    EXPECT_EQ(parms.proper.firePatternCheck.value, 2) << "both values land in the first";
    EXPECT_EQ(parms.proper.gasPatternCheck.value, 0);
    EXPECT_EQ(parms.proper.waterRangeScatter2.value, 70.0f);
    EXPECT_EQ(parms.proper.waterAimScatter2.value, 0.4f) << "a tag the file lacks keeps its default";
}

namespace {

// The log is a function-level static because the recorder and the test share it without passing it
// around. It outlives a single test, so whoever uses it clears it first.
std::vector<std::pair<std::string, int>>& substitutions() {
    static std::vector<std::pair<std::string, int>> asked;
    return asked;
}

// The randomizer gives the gas slot another treasure.
const char* recordingSubstitute(const char* name, int slot) {
    substitutions().emplace_back(name, slot);
    // Slot 2 is the gas weapon. Every other slot gets its own name back, so the registration
    // differs from the default in exactly one place.
    return slot == 2 ? "gem" : name;
}

} // namespace

TEST(BigTreasureParms, TheManagerRegistersTheWeaponsThroughTheSubstitutionAndThePlainOneAsItIs) {
    bttest::makeBossTreasures({"elec", "fire", "gas", "water", "wemsy", "gem"});
    substitutions().clear();
    // The hook is global and has to be in place before the manager is built, because the names are
    // asked for during its registration.
    bt::nameSubstitute() = recordingSubstitute;
    {
        bt::Mgr mgr(2, 1);
        EXPECT_EQ(mgr.getEnemyTypeID(), 73);
        EXPECT_STREQ(mgr.name, "オオオタカラマネージャ");
        mgr.createObj(2);
        EXPECT_EQ(mgr.getEnemy(1)->getEnemyTypeID(), 73);
        // The test releases the created bosses itself and clears the pointer, so the manager is
        // not left holding a freed array when it goes out of scope.
        delete[] mgr.objects;
        mgr.objects = nullptr;
    }
    // Puts the identity substitution back. Left in place, the recorder would hand "gem" to the gas
    // slot in every later test of this process.
    bt::nameSubstitute() = [](const char* name, int) { return name; };
    const std::vector<std::pair<std::string, int>> asked = {{"elec", 0}, {"fire", 1}, {"gas", 2}, {"water", 3}};
    EXPECT_EQ(substitutions(), asked) << "the plain treasure is not substituted";
    // The flags follow the order of the names given to makeBossTreasures(): the third, gas, stays
    // unused, and the sixth, gem, is used in its place.
    EXPECT_EQ(bttest::bossTreasureUse(), (std::vector<bool>{true, true, false, true, true, true}))
        << "the substituted kind is registered in place of gas";
    bttest::dropBossTreasures();
}

// --- the weapon choice --------------------------------------------------------------

TEST_F(BigTreasureArmed, TheRunningSumOfTheWeightsMustExceedTheDraw) {
    // Draws run from 0 to 32767 and are compared as a share of 32768. The first two cases bracket
    // a limit of 0.4 (13107.2), so fire at half the life weighs 1.5 times as much as elec. With
    // equal weights, 16384 is exactly one half; the first sum equals it without exceeding it, so
    // fire is taken. The last two check that a lone weapon is found at both ends of the range.
    struct Case {
        float lives[4];
        int draw;
        int chosen;
    } cases[] = {
        {{6000, 3000, 0, 0}, 13107, bt::kElec}, {{6000, 3000, 0, 0}, 13108, bt::kFire},
        {{3808, 3808, 0, 0}, 16384, bt::kFire}, {{0, 0, 4000, 0}, 32767, bt::kGas},
        {{0, 0, 0, 1}, 0, bt::kWater},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.bear();
        // The script is installed after the birth, so no draw made while the boss is born can use
        // up the number meant for the choice.
        ScriptedRandom random;
        for (int w = 0; w < 4; ++w) {
            rig.boss.treasureLife[w] = c.lives[w];
            // Clearing the pointer is what takes a weapon out of the choice. Below, all four
            // pointers are cleared while the lives stay as they were, and no weapon is chosen.
            if (c.lives[w] == 0.0f) rig.boss.treasures[w] = nullptr;
        }
        random.push({c.draw});
        rig.boss.chooseAttack();
        EXPECT_EQ(rig.boss.attackType, c.chosen) << "draw " << c.draw;
    }
    Rig none;
    none.bear();
    for (int w = 0; w < 4; ++w) none.boss.treasures[w] = nullptr;
    none.boss.chooseAttack();
    EXPECT_EQ(none.boss.attackType, bt::kNoWeapon);
}

// --- damage -------------------------------------------------------------------------

TEST_F(BigTreasureArmed, HitsOnATreasureCostItsLifeAndOnTheArmedBodyNothing) {
    // Each hit is 100 against a life of 6000. A plain hit takes it all (5900), a petrified boss
    // takes a tenth (5990) and a landing one a quarter (5975).
    struct Case {
        const char* what;
        bool petrified;
        bool landing;
        float left;
    } cases[] = {
        {"plain", false, false, 5900.0f}, {"petrified", true, false, 5990.0f}, {"landing", false, true, 5975.0f}};
    for (const Case& c : cases) {
        Rig rig;
        bttest::PartTree parts({"elec", "fire", "gasi", "mizu", "body"});
        // The tree goes in before bear(), because the birth looks up the weapons' parts in it and
        // sets their tags.
        rig.boss.collTree = &parts.tree;
        rig.bear();
        ASSERT_TRUE(rig.boss.holdsWeapon(bt::kElec));
        if (c.landing) rig.boss.machine.transit(&rig.boss, bt::kLand, nullptr);
        if (c.petrified) rig.boss.statusFlags |= Game::EnemyBase::Petrified;
        auto zibbi = zbtest::zibbiStub();
        EXPECT_TRUE(rig.boss.damageCallBack(&zibbi, 100.0f, parts.part("elec"))) << c.what;
        EXPECT_FLOAT_EQ(rig.boss.treasureLife[bt::kElec], c.left) << c.what;
        // A hit also marks the treasure as shaking and adds one to the shake count, whatever share
        // of the damage got through.
        EXPECT_TRUE(rig.boss.treasureShake[bt::kElec]) << c.what;
        EXPECT_EQ(rig.boss.shakeHitCount, 1.0f) << c.what;
        // The part tree is declared after the rig and so is destroyed before it. Detaching it
        // keeps the boss from being torn down with a pointer to a dead tree.
        rig.boss.collTree = nullptr;
    }
    Rig rig;
    bttest::PartTree parts({"elec", "fire", "gasi", "mizu", "body"});
    rig.boss.collTree = &parts.tree;
    rig.bear();
    auto zibbi = zbtest::zibbiStub();
    auto captain = zbtest::captainStub();
    EXPECT_FALSE(rig.boss.damageCallBack(&zibbi, 100.0f, parts.part("body"))) << "armed: the body ignores it";
    // A hip drop answers the other way round from a hit: the armed body accepts it and a
    // treasure's part refuses it. Neither costs life, as the check of the boss's life below shows.
    EXPECT_TRUE(rig.boss.hipdropCallBack(&zibbi, 100.0f, parts.part("body")));
    EXPECT_FALSE(rig.boss.hipdropCallBack(&zibbi, 100.0f, parts.part("fire")));
    EXPECT_FALSE(rig.boss.damageCallBack(&captain, 100.0f, parts.part("fire"))) << "only Zibbis";
    // A hit without a part cannot be routed to a treasure or to the body, so it is refused.
    EXPECT_FALSE(rig.boss.damageCallBack(&zibbi, 100.0f, nullptr));
    EXPECT_EQ(rig.boss.life, bttest::kLife);
    rig.boss.collTree = nullptr;
}

TEST_F(BigTreasureArmed, LossesSmokeReleaseFlickAndFinallyOpenTheBody) {
    Rig rig;
    bttest::PartTree parts({"elec", "fire", "gasi", "mizu", "tam1", "tam2"});
    rig.boss.collTree = &parts.tree;
    rig.bear();
    // The stage index is 1 with all four weapons and 11 minus the number carried otherwise.
    EXPECT_EQ(rig.boss.stageIndex(), 1);
    EXPECT_EQ(rig.boss.firstWeaponOn(), bt::kElec);
    auto zibbi = zbtest::zibbiStub();
    CollPart* elec = parts.part("elec");
    // 6000 - 2999 leaves 3001, just above the smoke limit. The next hit of 2 leaves 2999 and
    // crosses it.
    rig.boss.damageCallBack(&zibbi, 2999.0f, elec);
    EXPECT_FALSE(zbtest::effects::holdsEmitters(rig.boss.smoke[bt::kElec]));
    rig.boss.damageCallBack(&zibbi, 2.0f, elec);
    EXPECT_TRUE(zbtest::effects::holdsEmitters(rig.boss.smoke[bt::kElec])) << "crossing 3000 starts the smoke";

    auto stuck = zbtest::zibbiStub();
    // The Zibbi is attached by hand on both sides: it names the boss and the part, and the boss's
    // list of stickers starts with it. The loss needs both to find out who hangs on the lost
    // treasure.
    stuck.stickTarget = &rig.boss;
    stuck.stickPart = elec;
    rig.boss.firstSticker = &stuck;
    // Only 2999 of life is left, so 5000 overshoots. The loss itself is looked for after
    // updateTreasures(), which drops a treasure whose life has run out.
    rig.boss.damageCallBack(&zibbi, 5000.0f, elec);
    rig.boss.updateTreasures();
    EXPECT_EQ(rig.boss.treasures[bt::kElec], nullptr);
    EXPECT_FALSE(zbtest::effects::holdsEmitters(rig.boss.smoke[bt::kElec]));
    ASSERT_FALSE(rig.boss.signals.sounds.empty());
    EXPECT_EQ(rig.boss.signals.sounds.back(), 22863u);
    // Checked with ASSERT because the next line reads the first entry. The Zibbi stuck to the lost
    // treasure is shaken off once.
    ASSERT_EQ(stuck.count(), 1);
    EXPECT_NE(std::string(stuck.received[0]).find("InteractFlick"), std::string::npos);
    // A lost treasure's part stays in the tree but goes inert: its tag becomes "_t__", its radius
    // 0, and the boss forgets which part belonged to the weapon.
    EXPECT_TRUE(elec->specialTag == makeID32("_t__"));
    EXPECT_EQ(elec->radius, 0.0f);
    EXPECT_EQ(rig.boss.treasureParts[bt::kElec], nullptr);
    EXPECT_EQ(rig.boss.firstWeaponOn(), bt::kFire) << "the next in weapon order";
    EXPECT_EQ(rig.boss.stageIndex(), 8);
    // The stage index doubles as the music request: three weapons left give 11 - 3 = 8 in both.
    EXPECT_EQ(rig.boss.signals.bgmRequests.back(), 8);
    // With weapons still carried, the body's parts cannot be stuck to. They open when the last
    // weapon goes.
    EXPECT_TRUE(parts.part("tam1")->specialTag == makeID32("_t__"));
    // Unlinks the Zibbi from both sides. It is a local declared after the rig, so the boss would
    // otherwise outlive an entry in its list, and the next losses would go through it again.
    rig.boss.firstSticker = nullptr;
    stuck.stickTarget = nullptr;

    for (int w : {bt::kFire, bt::kGas, bt::kWater}) {
        // One hit of 6000 takes a whole life. The part has to be read from treasureParts before
        // the update, because losing the weapon clears that entry.
        rig.boss.damageCallBack(&zibbi, 6000.0f, rig.boss.treasureParts[w]);
        rig.boss.updateTreasures();
    }
    EXPECT_FALSE(rig.boss.holdsWeapon());
    EXPECT_EQ(rig.boss.firstWeaponOn(), bt::kNoWeapon);
    EXPECT_EQ(rig.boss.stageIndex(), 11);
    EXPECT_TRUE(parts.part("tam1")->specialTag == makeID32("st__"));
    EXPECT_TRUE(parts.part("tam2")->specialTag == makeID32("st__"));
    EXPECT_TRUE(rig.boss.damageCallBack(&zibbi, 100.0f, parts.part("tam1"))) << "unarmed: the body is hurt";
    // Damage to the open body is gathered in frameDamage instead of being charged to a treasure.
    EXPECT_FLOAT_EQ(rig.boss.frameDamage, 100.0f);
    rig.boss.collTree = nullptr;
}

// A kind the lists lack, or a unique treasure already collected, leaves its
// weapon absent: none of them carried, the boss is unarmed from the start.
TEST(BigTreasureTreasures, AnUnknownOrCollectedKindLeavesItsWeaponAbsent) {
    bttest::makeBossTreasures({"gem", "fire", "wemsy"});
    // Marks the first kind of the list, "gem", as collected. Since the substitution gives gem to
    // slot 0, the elec weapon is missing for that reason, while gas and water are missing because
    // the lists do not have them.
    bttest::collectBossTreasure(0);
    bt::nameSubstitute() = [](const char* name, int slot) { return slot == 0 ? "gem" : name; };
    {
        Rig rig;
        bttest::PartTree parts({"elec", "fire", "gasi", "mizu", "tam1", "tam2"});
        rig.boss.collTree = &parts.tree;
        // The capture covers only the birth, so the messages counted are the ones printed while
        // the treasures are looked up.
        testing::internal::CaptureStdout();
        rig.bear();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLines(out, "[BigTreasure] no treasure \"gas\""), 1) << out;
        EXPECT_EQ(countLines(out, "[BigTreasure] no treasure \"water\""), 1) << out;
        EXPECT_FALSE(rig.boss.holdsWeapon(bt::kElec)) << "already collected";
        EXPECT_TRUE(rig.boss.holdsWeapon(bt::kFire));
        EXPECT_FALSE(rig.boss.holdsWeapon(bt::kGas));
        EXPECT_EQ(rig.boss.weaponCount(), 1);
        EXPECT_EQ(rig.boss.treasureLife[bt::kElec], 0.0f);
        EXPECT_NE(rig.boss.treasures[bt::kPlainTreasure], nullptr);
        // Parts of absent weapons get the same treatment at birth as those of weapons lost in the
        // fight, so nothing can stick to an empty place.
        EXPECT_TRUE(parts.part("elec")->specialTag == makeID32("_t__")) << "an absent weapon's part is inert";
        EXPECT_EQ(rig.boss.treasureParts[bt::kElec], nullptr);
        // The lowest, a middle and the highest draw: with a single weight in the sum, the result
        // must not depend on the number.
        for (int draw : {0, 16000, 32767}) {
            ScriptedRandom random;
            random.push({draw});
            rig.boss.chooseAttack();
            EXPECT_EQ(rig.boss.attackType, bt::kFire) << "the one weapon carried is always chosen";
        }
        rig.boss.collTree = nullptr;
    }
    // The hook and the lists are reset here and not by a fixture, as this test does not use one.
    // The second boss below relies on the lists being empty.
    bt::nameSubstitute() = [](const char* name, int) { return name; };
    bttest::dropBossTreasures();

    Rig bare;
    bttest::PartTree parts({"tam1", "tam2"});
    bare.boss.collTree = &parts.tree;
    bare.bear();
    EXPECT_FALSE(bare.boss.holdsWeapon());
    EXPECT_EQ(bare.boss.bodyColourTarget[3], 0) << "unarmed colours";
    EXPECT_EQ(bare.boss.eye1Colours[0].z, 255.0f);
    EXPECT_TRUE(parts.part("tam1")->specialTag == makeID32("st__")) << "the body is stickable at once";
    // An unarmed birth sets the colours straight away. The change effect and its sound belong to
    // losing the last weapon during the fight.
    EXPECT_TRUE(bare.boss.signals.sounds.empty()) << "no change effect at birth";
    bare.boss.collTree = nullptr;
}

// --- weapons ------------------------------------------------------------------------

TEST(BigTreasureWeapons, TheFireVariantFollowsTheBearing) {
    // Each variant covers a quarter turn whose upper edge belongs to it: 45 still gives 3 and 46
    // gives 9, 135 gives 9 and 315 gives 6. Bearings outside a turn wrap first, so -30 counts as
    // 330 and 400 as 40, both giving 3.
    const std::pair<float, int> cases[] = {{90.0f, 9}, {180.0f, 12}, {270.0f, 6}, {30.0f, 3},  {45.0f, 3},
                                           {46.0f, 9}, {135.0f, 9},  {-30.0f, 3}, {315.0f, 6}, {400.0f, 3}};
    // The table is in degrees for reading, while the function takes radians.
    for (const auto& [degrees, variant] : cases)
        EXPECT_EQ(bt::Obj::fireSideVariantFor(degrees * 3.14159265f / 180.0f), variant) << degrees;
}

TEST_F(BigTreasureArmed, TheStageIndexAndTheApproachTimerFollowTheWeaponsCarried) {
    for (int carried = 4; carried >= 0; --carried) {
        Rig rig;
        rig.bear();
        // Clears the weapons from the end of the order, so with two carried, elec and fire remain.
        for (int w = carried; w < 4; ++w) rig.boss.treasures[w] = nullptr;
        // From four carried down to none the expected values are 1, 8, 9, 10 and 11. The full set
        // is the one case outside the formula.
        EXPECT_EQ(rig.boss.stageIndex(), carried == 4 ? 1 : 11 - carried);
        zbtest::InstalledPyramid pyramid;
        auto zibbi = zbtest::zibbiStub();
        zibbi.flags |= Game::Creature::kFlagAlive;
        zibbi.at = Vector3f(100.0f, 0.0f, 100.0f);
        // The Zibbi is alive and filed in the cells, so the boss's search can come across it.
        // Otherwise the check would have nobody to react to.
        pyramid.file(zibbi, Sys::Sphere(zibbi.at, 10.0f));
        rig.boss.approachTimer = 0.0f;
        // The wait grows by two seconds a weapon: 4 s unarmed, 12 s with all four. At 30 frames a
        // second that is 120 and 360 frames.
        const float limit = 4.0f + 2.0f * float(carried);
        const int frames = int(limit * 30.0f);
        int firstTrue = -1;
        rig.world.run(frames + 3, [&](int f) {
            // Keeps the first frame on which the check succeeds. The run goes three frames past
            // the limit, so a success a little late is still seen.
            if (rig.boss.approachCheck() && firstTrue < 0) firstTrue = f;
        });
        // The window of a few frames allows for rounding in the summed frame times and for where
        // in the frame the timer is compared.
        EXPECT_GE(firstTrue, frames - 1) << carried << " carried";
        EXPECT_LE(firstTrue, frames + 2) << carried << " carried";
    }
}

// The shot lands where its flight time says at any frame rate.
TEST_F(BigTreasureArmed, AWaterShotRisesAt525AndLandsAfterOneAndThreeQuarterSeconds) {
    for (float frame : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 90.0f}) {
        Rig rig;
        rig.world.setFrameTime(frame);
        rig.bear();
        // No Zibbi and no captain: a point 250 ahead, aimed without scatter.
        ScriptedRandom random;
        // 16384 is half of the 32768 range, the middle of a scatter that goes both ways, so these
        // draws move the aim by nothing.
        random.push({0, 16384, 16384, 16384});
        rig.boss.attackSet.startWater();
        ASSERT_EQ(rig.boss.attackSet.waterActive.size(), 1u);
        const bt::WaterShot& shot = rig.boss.attackSet.water[rig.boss.attackSet.waterActive[0]];
        // The rise and the flight time belong together: leaving the ground at 525 and returning to
        // the same height after 1.75 s means a pull of 2 * 525 / 1.75 = 600 a second. Changing one
        // without the other moves the landing.
        EXPECT_EQ(shot.velocity.y, 525.0f);
        EXPECT_EQ(shot.position.y, 0.0f) << "from the nozzle at ground level";
        // Stops new shots but not those in flight. Without this the weapon would go on firing and
        // the list might not empty.
        rig.boss.attackSet.running[bt::kWater] = false;
        int frames = 0;
        // The bound makes a shot that does not land fail the checks below instead of hanging the
        // test. At 90 Hz a flight takes about 158 updates.
        while (!rig.boss.attackSet.waterActive.empty() && frames < 1000) {
            rig.boss.attackSet.update();
            ++frames;
        }
        // Landing is noticed at a whole update, so the measured time may be off by up to one
        // frame; the extra hundredth covers rounding.
        EXPECT_NEAR(float(frames) * frame, 1.75f, frame * 1.01f) << "at " << 1.0f / frame << " Hz";
        ASSERT_FALSE(rig.boss.signals.positional.empty());
        EXPECT_EQ(rig.boss.signals.positional.back().id, 22867u);
        const Vector3f landed = rig.boss.signals.positional.back().at;
        // The last step usually ends below the ground. The landing is reported at the ground's
        // height, not at the overshot position.
        EXPECT_EQ(landed.y, rig.world.map.getMinY(landed)) << "on the ground";
    }
}

// A water shot's shadow is one of the boss's joint shadows in the stage's
// shadow manager while the shot flies: a flat volume of the shot's radius
// 2.5 above the ground under it, 15 deep, gone from the drawn ones when the
// shot lands.
TEST_F(BigTreasureArmed, AWaterShotsShadowIsAJointShadowWhileItFlies) {
    Game::ShadowMgr shadows(2);
    // The manager has to be in place before the boss is born, because the boss hangs its shadow
    // root below it at that time.
    Game::shadowMgr = &shadows;
    {
        Rig rig;
        rig.bear();
        bt::AttackSet& set = rig.boss.attackSet;
        ASSERT_TRUE(set.shadowRoot != nullptr);
        EXPECT_EQ(set.shadowRoot->mCreature, &rig.boss);
        EXPECT_EQ(set.shadowRoot->parent, &shadows.mInactiveJoints) << "shown with the boss's other joint shadows";
        ScriptedRandom random;
        random.push({0, 16384, 16384, 16384});
        set.startWater();
        // Keeps this to a single shot, so the child counts of the root stand for that shot alone.
        set.running[bt::kWater] = false;
        ASSERT_EQ(set.shadowRoot->getChildCount(), 1);
        // The node exists as soon as the shot leaves, but its matrix is read after an update,
        // which places the shadow under the shot.
        set.update();
        const bt::AttackShadow& shadow = set.shadows[0];
        ASSERT_TRUE(shadow.follows && shadow.node);
        EXPECT_EQ(shadow.node->parent, set.shadowRoot);
        const Matrix34f& m = *shadow.node->mMatrix;
        // The matrix scales a unit volume: 12.5, the shot's radius, along x and z, and 15 in
        // height. Its fourth column holds the position.
        EXPECT_FLOAT_EQ(m.m[0][0], 12.5f);
        EXPECT_FLOAT_EQ(m.m[2][2], 12.5f);
        EXPECT_FLOAT_EQ(m.m[1][1], 15.0f);
        EXPECT_FLOAT_EQ(m.m[1][3], rig.world.map.getMinY(shadow.placed) + 2.5f);
        // The shadow takes its x from the shot it follows, while its height comes from the ground
        // and not from the shot.
        EXPECT_FLOAT_EQ(m.m[0][3], shadow.follows->x);
        for (int frames = 0; !set.waterActive.empty() && frames < 1000; ++frames) set.update();
        EXPECT_EQ(set.shadowRoot->getChildCount(), 0) << "the landed shot's shadow is freed";
    }
    // The rig's scope has closed, so the boss is gone while the manager still lives. A root left
    // behind here would point at a destroyed boss.
    EXPECT_EQ(shadows.mInactiveJoints.getChildCount(), 0) << "the boss takes its shadows along";
    // The manager is a local, so the global must not keep its address after the test.
    Game::shadowMgr = nullptr;
}

// Stepped once per update, not by time: the boss was tuned at 60 updates a
// second, so at 90 the colours and the gas streams run half as fast again.
TEST_F(BigTreasureArmed, EyeColoursAndGasStreamsStepPerUpdateAt60And90Hz) {
    for (float frame : {1.0f / 60.0f, 1.0f / 90.0f}) {
        Rig rig;
        rig.world.setFrameTime(frame);
        rig.bear();
        const Vector3f start = rig.boss.eye1Colours[2];
        int updates = 0;
        // The limit of 200 ends the loop if the phase does not change. The colour goes from 60 to
        // 255 in about 30 updates, an average of 6.5 each, which takes half a second at 60 Hz and
        // a third at 90.
        while (rig.boss.eyeColourPhase == 1 && updates < 200) {
            rig.boss.stepColours();
            ++updates;
        }
        EXPECT_EQ(rig.boss.eye1Colours[2].y, 255.0f) << "colour B reached";
        EXPECT_NEAR(updates, 30, 1) << "the same number of updates at " << 1.0f / frame << " Hz";
        EXPECT_EQ(start.y, 60.0f);
        rig.boss.attackSet.startGas();
        const float before = rig.boss.attackSet.gasAngles[0];
        rig.boss.attackSet.update();
        const float turn = std::fabs(rig.boss.attackSet.gasAngles[0] - before);
        // The turn is compared with the bare parameter, without the frame time, so any scaling by
        // time would fail at one of the two rates.
        EXPECT_NEAR(turn, rig.parmSet.proper.gasTurn1.value, 1e-5f) << "one step per update";
        rig.boss.statusFlags |= Game::EnemyBase::Petrified;
        const float held = rig.boss.attackSet.gasAngles[0];
        const size_t emitted = rig.boss.attackSet.gasActive.size();
        // Ten updates are run on the petrified boss because emission has a timing of its own; one
        // update need not bring a new unit.
        for (int i = 0; i < 10; ++i) rig.boss.attackSet.update();
        EXPECT_EQ(rig.boss.attackSet.gasAngles[0], held) << "petrified: the streams hold still";
        EXPECT_GT(rig.boss.attackSet.gasActive.size(), emitted) << "but keep coming";
    }
}

// The pools never grow: with every unit out, an emission does nothing.
TEST_F(BigTreasureArmed, EmptyPoolsSkipSilently) {
    Rig rig;
    rig.bear();
    bt::AttackSet& set = rig.boss.attackSet;
    set.startWater();
    // Asks for more shots than the pool has, so the last calls meet an empty pool. The active list
    // must stop at the pool's size.
    for (int i = 0; i < 40; ++i) set.fireWaterShot();
    EXPECT_EQ(set.waterActive.size(), size_t(bt::AttackSet::kWaterShots));
    set.startGas();
    for (int i = 0; i < 100; ++i) set.emitGasVolley();
    EXPECT_EQ(set.gasActive.size(), size_t(bt::AttackSet::kGasUnits));
    // emitFire() is called directly, without starting the weapon: it takes a unit from the pool
    // whether or not the fire is running.
    for (int i = 0; i < 20; ++i) set.emitFire();
    EXPECT_EQ(set.fireActive.size(), size_t(bt::AttackSet::kFireUnits));
    int shadows = 0;
    // A shadow is in use while it follows something. The pools together hold more units than there
    // are shadows, so some units fly without one.
    for (const bt::AttackShadow& s : set.shadows) shadows += s.follows ? 1 : 0;
    EXPECT_EQ(shadows, bt::AttackSet::kShadows) << "a full shadow set skips the shadow";
}

// A count past the ring's sixteen nodes beside its base would address nodes
// it does not have: bounded, with one line.
TEST_F(BigTreasureArmed, ADischargeCountAboveSixteenIsBoundedWithOneLine) {
    Rig rig;
    rig.bear();
    // All the discharge patterns get the same count, so it does not matter which one is drawn when
    // the weapon starts.
    for (bt::ElecPatternParms& p : rig.parmSet.proper.elec) {
        p.count.value = 40;
        p.interval.value = 0.0f;
    }
    testing::internal::CaptureStdout();
    rig.boss.attackSet.startElec();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLines(out, "[BigTreasure] discharge count 40 bounded to 16"), 1) << out;
    EXPECT_EQ(rig.boss.attackSet.settings.dischargeCount, 16);
    // The ring takes one node as the base besides the sixteen of the count, hence 17.
    EXPECT_EQ(rig.boss.attackSet.elecActive.size(), 17u);
    // With no chain interval every link comes in the update the discharge starts.
    rig.boss.attackSet.emitTimer = 10.0f;
    // Both timers are pushed ahead by hand, so that a single update starts the discharge and links
    // the chain instead of waiting the time out.
    rig.boss.attackSet.chainTimer = 1.0f;
    rig.boss.attackSet.update();
    int linked = 0;
    // linked holds an index, negative for a node without a link. Seventeen nodes in a chain have
    // sixteen links, so exactly one stays unlinked.
    for (int i : rig.boss.attackSet.elecActive) linked += rig.boss.attackSet.elec[i].linked >= 0 ? 1 : 0;
    EXPECT_EQ(linked, 16);
    rig.boss.stopAttacks();
    EXPECT_TRUE(rig.boss.attackSet.elecActive.empty()) << "the nodes end at once";
}

// A captain who refuses the flame is flicked only on a frame with a tick.
TEST_F(BigTreasureArmed, ACaptainRefusingTheFlameIsFlickedOnlyOnATickFrame) {
    for (bool tick : {false, true}) {
        Rig rig;
        rig.bear();
        zbtest::InstalledPyramid pyramid;
        auto captain = zbtest::captainStub();
        captain.flags |= Game::Creature::kFlagAlive;
        // The captain turns down each stimulus. That refusal is what makes the flame go on to a
        // second one.
        captain.accepts = false;
        captain.at = Vector3f(0.0f, -25.0f, 0.0f);
        pyramid.file(captain, Sys::Sphere(captain.at, 10.0f));
        // Set after the birth, so it affects only the flame's update. The second argument says
        // whether this frame carries a tick.
        frame_timing::setForTest(2.0f, tick);
        ScriptedRandom random;
        random.push({0, 0, 0, 0});
        rig.boss.attackSet.emitFire();
        rig.boss.attackSet.updateFire();
        // The timing is global to the process. It is reset before the assertions, because a
        // failing ASSERT leaves the test at once and would skip a reset placed after it.
        frame_timing::resetForTest();
        ASSERT_EQ(captain.count(), 2) << tick;
        EXPECT_NE(std::string(captain.received[0]).find("InteractFire"), std::string::npos);
        // The fire comes first on both kinds of frame. The second stimulus is the flick on a tick
        // and a plain attack otherwise, so at a high frame rate the flick does not come more
        // often.
        EXPECT_NE(std::string(captain.received[1]).find(tick ? "InteractFlick" : "InteractAttack"), std::string::npos)
            << tick;
    }
}

// --- the machine --------------------------------------------------------------------

namespace {

struct Captains : zbtest::Captains {
    // Puts both captains far outside any radius used here, so the boss notices nobody until a test
    // moves one closer.
    Captains() { first->position = second->position = Vector3f(5000.0f, 0.0f, 5000.0f); }
};

} // namespace

// Found in story play, the boss plays its cutscene once per save file and
// lands about 4 s later; found again in the same file it lands at once.
TEST_F(BigTreasureArmed, TheFindCutscenePlaysOncePerFileAndTheBossLandsAfterIt) {
    // Starts from fresh play data, so that flag 23, which remembers the cutscene, is not set by an
    // earlier test.
    Game::PlayData::destroyGlobalForTest();
    Game::MoviePlayer player;
    Game::moviePlayer = &player;
    Captains captains;
    // The play data and the movie player live outside the loop and the boss inside it. The second
    // round is therefore a new boss in the same file.
    for (int round = 0; round < 2; ++round) {
        Rig rig;
        // The captain is later put at 65, just inside this radius of 70.
        rig.parmSet.general.privateRadius.value = 70.0f;
        rig.bear();
        EXPECT_EQ(rig.state(), bt::kStay);
        EXPECT_TRUE(rig.boss.statusFlags & Game::EnemyBase::NoInterrupt);
        rig.boss.machine.exec(&rig.boss);
        EXPECT_EQ(rig.state(), bt::kStay) << "nobody near";
        captains.first->position = Vector3f(65.0f, 0.0f, 0.0f);
        rig.boss.machine.exec(&rig.boss);
        if (round == 0) {
            EXPECT_EQ(player.countRequests("g36_find_wemmet"), 1);
            EXPECT_TRUE(Game::playData().isDemoFlag(23));
            // 118 and then 2 more frames make 120, which is 4 s at 30 frames a second. The split
            // pins the landing to the last two frames.
            rig.world.run(118, [&](int) { rig.boss.machine.exec(&rig.boss); });
            EXPECT_EQ(rig.state(), bt::kStay) << "still in the cutscene";
            rig.world.run(2, [&](int) { rig.boss.machine.exec(&rig.boss); });
        }
        // In the second round this follows directly from the update in which the captain came
        // near, with no waiting between.
        EXPECT_EQ(rig.state(), bt::kLand) << "round " << round;
        EXPECT_EQ(player.countRequests("g36_find_wemmet"), 1);
        EXPECT_EQ(rig.boss.signals.appear, std::vector<bool>{true});
        EXPECT_EQ(rig.boss.stageField, 1);
        // Takes the captain away again, so that the next round's check with nobody near holds.
        captains.first->position = Vector3f(5000.0f, 0.0f, 5000.0f);
    }
    Game::moviePlayer = nullptr;
    // Throws the play data away with its flag, so later tests find the cutscene not yet seen.
    Game::PlayData::destroyGlobalForTest();
}

// An armed landing walks armed; with Zibbis to shake off it attacks first.
TEST_F(BigTreasureArmed, TheLandingEndsInTheArmedWalkOrAnAttack) {
    Rig rig;
    rig.bear();
    rig.boss.machine.transit(&rig.boss, bt::kLand, nullptr);
    EXPECT_TRUE(zbtest::effects::holdsEmitters(rig.boss.startBody));
    // keyExec() runs the state with the given key event of the animation. The numbers are event
    // types, and 1000 marks the end of the animation.
    rig.keyExec(2);
    ASSERT_GE(rig.boss.signals.positional.size(), 1u);
    EXPECT_EQ(rig.boss.signals.positional.back().id, 22856u) << "leg 1 touches down";
    rig.keyExec(1000);
    EXPECT_EQ(rig.state(), bt::kItemWalk);
    EXPECT_FALSE(rig.boss.statusFlags & Game::EnemyBase::NoInterrupt);

    Rig shaken;
    shaken.bear();
    shaken.boss.machine.transit(&shaken.boss, bt::kLand, nullptr);
    // Many hits and many Zibbis holding on, enough to ask for a shake-off at the landing's end.
    // Since the boss is armed, it answers with an attack.
    shaken.boss.shakeHitCount = 1000.0f;
    shaken.boss.stuckZibbiCount = 50;
    shaken.keyExec(1000);
    EXPECT_EQ(shaken.state(), bt::kPreAttack) << "armed: no plain shake-off";
    EXPECT_EQ(shaken.boss.signals.bgmRequests.back(), 2);
}

// The wait's and the armed wait's end with no state chosen: the machine
// refuses the transit to no state, the boss stays and one line says so.
TEST_F(BigTreasureArmed, AWaitEndingWithNoStateChosenStaysPutWithOneLine) {
    for (bt::StateID state : {bt::kWait, bt::kItemWait}) {
        Rig rig;
        rig.bear();
        rig.boss.machine.transit(&rig.boss, state, nullptr);
        // With both timers at zero neither the approach nor the elapsed wait picks a next state,
        // so the animation ends with nothing chosen.
        rig.boss.approachTimer = 0.0f;
        rig.boss.stateTimer = 0.0f;
        testing::internal::CaptureStdout();
        rig.keyExec(1000);
        // The end is delivered a second time, because the message must appear once and not at each
        // refused attempt.
        rig.keyExec(1000);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rig.state(), state);
        EXPECT_EQ(countLines(out, "transit to no state"), 1) << out;
    }
}

// An attack from the choice to the weapon and back to the armed walk, and a
// weapon lost on the way back to a new choice.
TEST_F(BigTreasureArmed, AnAttackRunsFromTheChoiceThroughTheWeaponToTheWalk) {
    Rig rig;
    rig.bear();
    ScriptedRandom random;
    // The hurt water treasure gets the largest weight, and it is also the last in the running sum,
    // where the highest draw lands.
    for (int w = 0; w < 4; ++w) rig.boss.treasureLife[w] = w == bt::kWater ? 1000.0f : 6000.0f;
    // The 32767 is the number that picks the weapon: a weapon draw of 0 would have taken elec, the
    // first in the order. The 0 goes to another draw made on entering the state.
    random.push({0, 32767});
    rig.boss.machine.transit(&rig.boss, bt::kPreAttack, nullptr);
    EXPECT_EQ(rig.boss.attackType, bt::kWater);
    EXPECT_EQ(rig.boss.playingAnim(), 15);
    rig.keyExec(2);
    EXPECT_TRUE(rig.boss.attackColourOn);
    EXPECT_EQ(rig.boss.bodyColourTarget[2], 180);
    rig.keyExec(1000);
    EXPECT_EQ(rig.state(), bt::kAttack);
    EXPECT_EQ(rig.boss.signals.bgmRequests.back(), 6);
    rig.keyExec(2);
    EXPECT_TRUE(rig.boss.attackSet.running[bt::kWater]);
    rig.keyExec(1000);
    EXPECT_EQ(rig.state(), bt::kPutItem);
    EXPECT_FALSE(rig.boss.attackSet.anyRunning());
    // All four treasures are still carried after the attack, so the music goes back to stage 1.
    EXPECT_EQ(rig.boss.signals.bgmRequests.back(), 1) << "the stage index at the attack's end";
    EXPECT_EQ(rig.boss.playingAnim(), 17);
    rig.keyExec(1000);
    EXPECT_EQ(rig.state(), bt::kItemWalk);

    rig.boss.machine.transit(&rig.boss, bt::kAttack, nullptr);
    // The chosen attack is still water from the run above. Clearing only that treasure takes the
    // weapon away under a running attack, with three others left to choose from.
    rig.boss.treasures[bt::kWater] = nullptr;
    rig.boss.machine.exec(&rig.boss);
    EXPECT_EQ(rig.state(), bt::kPreAttack) << "its weapon gone: a new choice";
    // The same state now finds nothing to choose, so it goes on to dropping instead of attacking.
    for (int w = 0; w < 4; ++w) rig.boss.treasures[w] = nullptr;
    rig.boss.machine.exec(&rig.boss);
    EXPECT_EQ(rig.state(), bt::kDropItem);
    // Life is read when the drop animation ends: at zero the boss dies there instead of going on
    // unarmed.
    rig.boss.life = 0.0f;
    rig.keyExec(1000);
    EXPECT_EQ(rig.state(), bt::kDead);
}

// Losing the last weapon while walking armed: the drop animation, then the
// unarmed wait's loop until the walk stops; dying then comes at once.
TEST_F(BigTreasureArmed, TheLastWeaponLostWhileWalkingArmedSwitchesToTheDrop) {
    Rig rig;
    rig.bear();
    rig.boss.machine.transit(&rig.boss, bt::kItemWalk, nullptr);
    EXPECT_EQ(rig.boss.playingAnim(), 28);
    // Starts with the fourth component at 255, away from the unarmed target of 0, so the body
    // still has a colour change to make.
    rig.boss.bodyColour[3] = 255;
    for (int w = 0; w < 4; ++w) rig.boss.treasures[w] = nullptr;
    rig.boss.machine.exec(&rig.boss);
    EXPECT_EQ(rig.boss.playingAnim(), 24);
    EXPECT_TRUE(zbtest::effects::holdsEmitters(rig.boss.changeBody)) << "the change effect of the last loss";
    EXPECT_EQ(rig.boss.signals.sounds.back(), 22811u);
    rig.keyExec(1000);
    EXPECT_EQ(rig.boss.playingAnim(), 25);
    // The drop and the unarmed wait are played inside the armed walk: the animation goes from 24
    // to 25 while the state stays the same.
    EXPECT_EQ(rig.state(), bt::kItemWalk);
    rig.boss.life = 0.0f;
    // No key event is passed here; the state checks the life in a plain update and does not wait
    // for the loop to end.
    rig.boss.machine.exec(&rig.boss);
    EXPECT_EQ(rig.state(), bt::kDead);
}

// The death: the reward at its key event 100, then the kill at its end.
TEST_F(BigTreasureArmed, DeathReleasesThePlainTreasureAndBurstsTheBody) {
    Rig rig;
    rig.bear();
    ASSERT_NE(rig.boss.treasures[bt::kPlainTreasure], nullptr);
    rig.boss.machine.transit(&rig.boss, bt::kDead, nullptr);
    // These come on entering the state, before any key event. The later effects are tied to the
    // animation's events 2, 4, 10 and 100.
    EXPECT_EQ(zbtest::effects::liveWithId(28), 12) << "twelve leg explosions";
    rig.keyExec(2);
    EXPECT_TRUE(zbtest::effects::holdsEmitters(rig.boss.deadAwa));
    rig.keyExec(4);
    EXPECT_TRUE(zbtest::effects::holdsEmitters(rig.boss.deadLeg[3][0]));
    rig.keyExec(10);
    // The effect started at event 2 is ended at event 10, in the same step that bursts the leg
    // segments.
    EXPECT_FALSE(zbtest::effects::holdsEmitters(rig.boss.deadAwa));
    EXPECT_EQ(zbtest::effects::liveWithId(610), 4) << "a leg's segment bursting on each leg";
    rig.keyExec(100);
    // An empty pointer means that the boss has let go of the treasure, which until then hung on
    // the body as the reward.
    EXPECT_EQ(rig.boss.treasures[bt::kPlainTreasure], nullptr);
    EXPECT_EQ(zbtest::effects::liveWithId(609), 1) << "the body bursts";
}

// --- on the model -------------------------------------------------------------------

namespace {

Vector3f originOf(SysShape::Model& model, const char* joint) {
    // The position is the fourth column of the joint's 3 by 4 world matrix.
    const pc_mtx34& m = *model.getJoint(joint)->getWorldMatrix();
    return Vector3f(m[0][3], m[1][3], m[2][3]);
}

bool near(const Vector3f& a, const Vector3f& b) { return (a - b).length() < 0.01f; }

} // namespace

// The treasures sit on their joints (the gas one 22 lower), the leg chain's
// points on the leg joints, and a fallen treasure's shadow sphere goes in
// the update after it falls. A model without the colour materials says so
// once and is left uncoloured.
TEST_F(BigTreasureArmed, OnTheModelTreasuresLegPointsAndShadowsFollowTheJoints) {
    // Runs in a child with a root heap of 8 MB of its own, so loading the model does not touch
    // this process. The checks inside are therefore HCHECKs, and the test looks at the child's
    // result.
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        Q3DModelData* data = bttest::loadBigTreasureModel();
        HCHECK(data != nullptr);
        SysShape::Model model(data, 0x40000, 1);
        Rig rig;
        // The model has to be attached before bear(), since the birth looks up the leg joints;
        // jointsMissing then tells whether all were found.
        rig.boss.model = &model;
        rig.bear();
        HCHECK(!rig.boss.legs.jointsMissing);
        rig.boss.calcModelMatrix();
        for (int w = 0; w < bt::kWeaponCount; ++w) {
            HCHECK(rig.boss.treasures[w] != nullptr);
            Vector3f joint = originOf(model, bt::kTreasureJoints[w]);
            if (w == bt::kGas) joint.y -= 22.0f;
            // Either the treasure's own position or the point the boss keeps for it may match the
            // joint.
            HCHECK(near(reinterpret_cast<Game::Creature*>(rig.boss.treasures[w])->getPosition(), joint) ||
                   near(rig.boss.treasurePoints[w], joint));
        }
        for (int leg = 0; leg < bt::kLegCount; ++leg) {
            HCHECK(near(rig.boss.legPoints[leg][1], originOf(model, bt::kLegJoints[leg][1])));
            // The indices differ on purpose: the second joint of a leg gives point 1 and the third
            // gives point 3, the foot, which the footstep sounds and effects use.
            HCHECK(near(rig.boss.legPoints[leg][3], originOf(model, bt::kLegJoints[leg][2])));
        }
        Vector3f hip = originOf(model, "kosi");
        hip.y -= 20.0f;
        HCHECK(near(rig.boss.bodyShadowPos, hip));
        HCHECK_EQ(rig.boss.shadowSet.treasureSpheresAttached(), 4);
        rig.boss.treasureLife[bt::kGas] = 0.0f;
        // The first update lets the treasure go but keeps all four spheres, and the next one
        // removes the sphere. Testing both steps fixes this order.
        rig.boss.calcModelMatrix();
        HCHECK(rig.boss.treasures[bt::kGas] == nullptr);
        HCHECK_EQ(rig.boss.shadowSet.treasureSpheresAttached(), 4);
        rig.boss.calcModelMatrix();
        HCHECK_EQ(rig.boss.shadowSet.treasureSpheresAttached(), 3);

        testing::internal::CaptureStdout();
        rig.boss.onEnterDrawLists();
        // The draw lists are entered a second time to show that the missing materials are reported
        // once, not on each frame.
        rig.boss.onEnterDrawLists();
        const std::string out = testing::internal::GetCapturedStdout();
        HCHECK_EQ(countLines(out, "[BigTreasure] the model lacks"), 1);
    }));
}

// --- legs, effects, sounds ----------------------------------------------------------

TEST(BigTreasureEffects, AFootInWaterRipplesOnTheSurfaceAndOneOnLandRaisesDust) {
    Rig rig;
    // No birth is needed here: a footstep works from the leg's point 3, which is set by hand. Its
    // height of 5 lies under the water's surface at 20, so the two cannot be confused below.
    rig.boss.legPoints[2][3] = Vector3f(-70.0f, 5.0f, 250.0f);
    rig.boss.footDown(2, rig.world.map.water);
    ASSERT_EQ(rig.boss.signals.positional.size(), 2u);
    EXPECT_EQ(rig.boss.signals.positional[0].id, 14409u);
    EXPECT_EQ(rig.boss.signals.positional[1].id, 22856u);
    EXPECT_EQ(rig.boss.signals.splashParam, 1.2f);
    for (uint16_t id : {40, 41, 42}) EXPECT_EQ(zbtest::effects::liveWithId(id), 1) << id;
    EXPECT_EQ(zbtest::effects::liveOfId(40).position.y, 20.0f) << "on the water's surface, not at the foot";
    EXPECT_EQ(zbtest::effects::liveWithId(277), 0);

    rig.boss.signals.clearLog();
    // Without water under the foot the step counts as one on land, which raises the dust effects
    // 277 and 278 instead of ripples.
    rig.boss.footDown(1, nullptr);
    for (uint16_t id : {277, 278}) EXPECT_EQ(zbtest::effects::liveWithId(id), 1) << id;
    rig.boss.footUp(1, nullptr);
    rig.boss.footUp(0, rig.world.map.water);
    EXPECT_TRUE(zbtest::effects::holdsEmitters(rig.boss.footLand[1]));
    EXPECT_TRUE(zbtest::effects::holdsEmitters(rig.boss.footWater[0]));
    // Lifting a foot makes the same sound from land and from water; the effects are what differ.
    EXPECT_EQ(rig.boss.signals.sounds, (std::vector<uint32_t>{22857, 22857}));
}

namespace {

// The sound layer asks its listener picker about every point sound with the
// point the sound reads while it plays; this picker keeps each point asked,
// beside a scene root that lets every sound through. The boss's record
// holds the ids in the same order.
struct PointListener : ZSM::ObjCalcBase {
    PointListener() {
        // The same scene fills both places of the scene manager, so a lookup through either finds
        // one that lets sounds through.
        scenes.root = scenes.endScene = &root;
        ZSSystem::sceneMgr = &scenes;
    }
    // The scenes are members of this object, so the global pointer has to go before they do.
    ~PointListener() override { ZSSystem::sceneMgr = nullptr; }
    uint8_t getPlayerNo(ZSM::Creature*) override { return 0; }
    uint8_t getPlayerNo(const pc_vec3& position) override {
        // Keeps the address and not the coordinates. Two points may have equal values, but the
        // address tells whether the sound reads a member of the boss or a passing copy.
        asked.push_back(&position);
        return 0;
    }
    bool isSinglePlayer() const override { return true; }
    // The points the sounds of `id` were started at, in order.
    std::vector<const void*> pointsOf(const Game::BossSignals& signals, uint32_t id) const {
        std::vector<const void*> points;
        // The two logs are paired by position. This holds as long as no point sound was recorded
        // before the listener was made, and the second bound stops where the sound layer was not
        // asked.
        for (size_t i = 0; i < signals.positional.size() && i < asked.size(); ++i)
            if (signals.positional[i].id == id) points.push_back(asked[i]);
        return points;
    }

    ZSSystem::SceneMgr scenes;
    ZSSystem::Scene root{ZSSystem::Scene::kNoWaveScene};
    std::vector<const pc_vec3*> asked;
};

void footDownOnLand(Rig& r) { r.boss.footDown(1, nullptr); }
void footDownInWater(Rig& r) { r.boss.footDown(2, r.world.map.water); }
// One update is enough for the three sounds of the flame: the nozzle, the far point and the young
// point. The same function serves three rows of the table.
void flameOneUpdate(Rig& r) {
    r.boss.attackSet.startFire();
    r.boss.attackSet.updateFire();
}
void gasOneUpdate(Rig& r) {
    r.boss.attackSet.startGas();
    r.boss.attackSet.updateGas();
}
void dischargeEnds(Rig& r) {
    r.boss.attackSet.startElec();
    r.boss.attackSet.finishDischarge();
}
bool isADischargeNode(Rig& r, const void* at) {
    // Searches the whole node array and not the active list, since the nodes may already have been
    // taken off that list when the address is checked.
    for (const bt::ElecNode& node : r.boss.attackSet.elec)
        if (at == &node.position) return true;
    return false;
}
void waterShotLeaves(Rig& r) { r.boss.attackSet.startWater(); }
void waterShotLands(Rig& r) {
    bt::AttackSet& set = r.boss.attackSet;
    set.startWater();
    // With the weapon stopped, the one shot fired is also the last returned to the pool, so the
    // pool's back element is the shot that landed.
    set.running[bt::kWater] = false;
    for (int frame = 0; frame < 1000 && !set.waterActive.empty(); ++frame) set.update();
}

} // namespace

// Every sound of the boss at a point reaches the sound layer with a point of
// the boss or of its shot, which is still there while the sound plays; its
// sounds on itself reach its sound object.
TEST(BigTreasureEffects, ItsSoundsPlayAtPointsThatOutliveTheCall) {
    // Each row names an action, the sound it must make and a test of the address the sound was
    // given. The lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* what;
        void (*play)(Rig&);
        uint32_t id;
        bool (*isItsPoint)(Rig&, const void*);
    } cases[] = {
        {"a foot down on land", footDownOnLand, 22856,
         [](Rig& r, const void* at) { return at == &r.boss.legPoints[1][3]; }},
        {"a foot down in water", footDownInWater, 14409,
         [](Rig& r, const void* at) { return at == &r.boss.legPoints[2][3]; }},
        {"the flame's nozzle", flameOneUpdate, 20816,
         [](Rig& r, const void* at) { return at == &r.boss.attackSet.fireOrigin; }},
        {"the flame's far point", flameOneUpdate, 20818,
         [](Rig& r, const void* at) { return at == &r.boss.attackSet.fireSound[0]; }},
        {"the flame's young point", flameOneUpdate, 20817,
         [](Rig& r, const void* at) { return at == &r.boss.attackSet.fireSound[1]; }},
        {"the gas nozzle", gasOneUpdate, 20821,
         [](Rig& r, const void* at) { return at == &r.boss.attackSet.gasOrigin; }},
        {"the first gas stream's tip", gasOneUpdate, 20822,
         [](Rig& r, const void* at) { return at == &r.boss.attackSet.gasSound[0]; }},
        {"a water shot leaving", waterShotLeaves, 22868,
         [](Rig& r, const void* at) { return at == &r.boss.attackSet.waterOrigin; }},
        // The landed shot went back to its pool last.
        {"a water shot landing", waterShotLands, 22867,
         [](Rig& r, const void* at) {
             return at == &r.boss.attackSet.water[r.boss.attackSet.waterPool.back()].position;
         }},
        {"a discharge node at the end", dischargeEnds, 22877, isADischargeNode},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.bear();
        // Made anew for each row and after the birth, so the points and the boss's record both
        // begin with the action under test.
        PointListener listener;
        c.play(rig);
        const std::vector<const void*> points = listener.pointsOf(rig.boss.signals, c.id);
        // Without this an action that makes no sound would pass, because the loop below would have
        // nothing to check.
        ASSERT_FALSE(points.empty()) << c.what;
        for (const void* at : points) EXPECT_TRUE(c.isItsPoint(rig, at)) << c.what;
    }

    Rig rig;
    rig.bear();
    rig.boss.footUp(0, nullptr);
    // The sound of lifting a foot is not tied to a point: it goes to the boss's own sound object,
    // which counts it.
    EXPECT_EQ(rig.sound.lastSound, bt::Sound::kFootUp);
    EXPECT_EQ(rig.sound.soundStarts, 1);
}

TEST(BigTreasureEffects, ACutsceneHidesEveryEffectAndTheEncyclopediaBossLandsAtOnce) {
    Game::GameSystem system(nullptr);
    Game::gameSystem = &system;
    // The mode is set before the birth because the birth picks the first state by it: landing at
    // once here, waiting to be found in story play.
    system.mMode = Game::GAME_MODE_ENCYCLOPEDIA;
    Rig rig;
    rig.bear();
    EXPECT_EQ(rig.state(), bt::kLand);
    EXPECT_TRUE(zbtest::effects::holdsEmitters(rig.boss.particle));
    system.mMode = Game::GAME_MODE_STORY;
    // Cleared while the system still exists. The movie calls below then run with no game system
    // set.
    Game::gameSystem = nullptr;
    rig.boss.doStartMovie();
    int effects = 0, hiddenOnes = 0;
    // The lambda is generic because the effects are of different types. Comparing the two counts
    // catches an effect that the hiding leaves out.
    rig.boss.forEachEffect([&](auto& e) { ++effects, hiddenOnes += zbtest::effects::isHidden(e); });
    EXPECT_EQ(hiddenOnes, effects);
    rig.boss.doEndMovie();
    hiddenOnes = 0;
    rig.boss.forEachEffect([&](auto& e) { hiddenOnes += zbtest::effects::isHidden(e); });
    EXPECT_EQ(hiddenOnes, 0);
}

// After frame 280 of the death animation the shadows shrink by the frame
// time to a floor, gone within about a second.
TEST(BigTreasureEffects, TheDeathFadeShrinksTheShadowsToTheFloor) {
    Rig rig;
    // Lengthens the animation to 400 frames, so that frame 281 lies inside it and the fade is not
    // cut off by its end.
    rig.anims.data[27]->frameMax = 400; // the death animation
    rig.bear();
    rig.boss.machine.transit(&rig.boss, bt::kDead, nullptr);
    // Ends the blend from the previous animation, so that the frames set next apply to the death
    // animation alone.
    rig.boss.endBlendAnimation();
    rig.boss.setMotionFrame(100.0f);
    rig.boss.machine.exec(&rig.boss);
    EXPECT_EQ(rig.boss.fadeScale, 1.0f);
    rig.boss.setMotionFrame(281.0f);
    // Fifteen updates of 1/30 s take half a second off the scale: 1 - 0.5 = 0.5.
    rig.world.run(15, [&](int) { rig.boss.machine.exec(&rig.boss); });
    EXPECT_NEAR(rig.boss.fadeScale, 0.5f, 1e-4f);
    rig.world.run(20, [&](int) { rig.boss.machine.exec(&rig.boss); });
    // Twenty more updates would take off 0.67 with only 0.5 left, so the scale stops at the floor.
    // The floor is a little above zero, so the shadows keep a scale that is not zero.
    EXPECT_EQ(rig.boss.fadeScale, 0.00001f);
}

TEST(BigTreasureDeathTest, ABossSoundObjectOfAnotherKindStopsNamingTheKind) {
    // EXPECT_DEATH runs this in a process of its own, so ending there does not end the test run.
    // The rig and the plain sound object are built inside for the same reason.
    auto askWithPlainSound = [] {
        Rig rig;
        Game::EnemySoundObj plain(Game::EnemySoundObj::kBase, nullptr);
        rig.boss.soundObj = &plain;
        rig.boss.requestBossBgm(2);
    };
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(askWithPlainSound(), "Z2Assert: sound object of kind 2 is not a boss's \\(BigTreasure\\)");
}

// Home from outside the territory; a new point in the ring between the home
// range and the territory once the last is reached; else the target stays.
TEST(BigTreasureWalk, TheWalkTargetKeepsUntilReachedAndGoesHomeFromOutside) {
    Rig rig;
    rig.parmSet.general.territoryRadius.value = 400.0f; // territory
    rig.parmSet.general.homeRadius.value = 100.0f;      // home range
    rig.bear();
    // At 500 the boss is beyond the territory of 400, so its old target is dropped for home,
    // although it was not reached.
    rig.boss.position = Vector3f(500.0f, 0.0f, 0.0f);
    rig.boss.walkTarget = Vector3f(10.0f, 0.0f, 10.0f);
    rig.boss.chooseWalkTarget();
    EXPECT_TRUE(rig.boss.walkTarget == rig.boss.homePosition);
    // The legs keep a target of their own, which must change together with the boss's.
    EXPECT_TRUE(rig.boss.legs.walkTarget == rig.boss.homePosition);

    rig.boss.position = Vector3f(50.0f, 0.0f, 0.0f);
    // The target is 150 away from the boss, which is not yet reached, and the boss is inside the
    // territory, so neither rule replaces it.
    rig.boss.walkTarget = Vector3f(200.0f, 0.0f, 0.0f);
    rig.boss.chooseWalkTarget();
    EXPECT_EQ(rig.boss.walkTarget.x, 200.0f) << "not reached: kept";
    for (int i = 0; i < 20; ++i) {
        // Puts the target about 14 units away, near enough to count as reached, so that each pass
        // picks a new one. Twenty passes try different random points, each starting from the same
        // position.
        rig.boss.walkTarget = rig.boss.position + Vector3f(10.0f, 0.0f, 10.0f);
        rig.boss.chooseWalkTarget();
        const float r = std::hypot(rig.boss.walkTarget.x, rig.boss.walkTarget.z);
        // The ring runs from the home range of 100 to the territory's 400, measured from the
        // origin, with a tenth of a unit allowed for rounding.
        EXPECT_GE(r, 99.9f);
        EXPECT_LE(r, 400.1f);
    }
}
