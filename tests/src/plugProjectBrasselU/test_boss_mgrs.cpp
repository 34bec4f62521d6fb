// The boss species' managers and parameter sets: type ids, loader flags and
// pools; each species' own group read back from a written set, and the
// built-in values a file without the group leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "Game/Fauna/BigFoot.h"
#include "Game/Bosses/BossMgrs.h"
#include "Game/Fauna/Damagumo.h"
#include "Game/Fauna/DangoMushi.h"
#include "Game/Fauna/Houdai.h"
#include "Game/Fauna/Queen.h"
#include "Game/Fauna/SnakeCrow.h"
#include "Game/Fauna/SnakeWhole.h"
#include "Game/Fauna/Tank.h"
#include "Game/Fauna/Zudarur.h"
#include "Game/Enemies/EnemyMgrCreators.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/boss_harness.h"
#include "tests/support/model_file_writer.h"

namespace {

// Each boss answers its state in its own species' ids, not a bare number.
static_assert(std::is_same_v<decltype(std::declval<Game::BigFoot::Obj&>().getStateID()), Game::BigFoot::StateID>);
// These checks are settled while compiling: declval only names a boss inside decltype and
// constructs none, so a getStateID that answered a plain int would stop the build instead of
// failing a test.
static_assert(std::is_same_v<decltype(std::declval<Game::Damagumo::Obj&>().getStateID()), Game::Damagumo::StateID>);
static_assert(std::is_same_v<decltype(std::declval<Game::DangoMushi::Obj&>().getStateID()), Game::DangoMushi::StateID>);
static_assert(std::is_same_v<decltype(std::declval<Game::Houdai::Obj&>().getStateID()), Game::Houdai::StateID>);
static_assert(std::is_same_v<decltype(std::declval<Game::Queen::Obj&>().getStateID()), Game::Queen::StateID>);
static_assert(std::is_same_v<decltype(std::declval<Game::SnakeCrow::Obj&>().getStateID()), Game::SnakeCrow::StateID>);
static_assert(std::is_same_v<decltype(std::declval<Game::SnakeWhole::Obj&>().getStateID()), Game::SnakeWhole::StateID>);

// One body of checks for any species' manager. M must be constructible from two numbers and have
// info, createObj, getEnemy and objects, or the instantiation does not compile.
template <class M>
struct Probe {
    static void check(int type, uint32_t flags, const char* name) {
        M mgr(3, 1);
        EXPECT_EQ(mgr.getEnemyTypeID(), type) << name;
        EXPECT_EQ(mgr.info->loaderFlags, flags) << name;
        mgr.createObj(3);
        for (int i = 0; i < 3; ++i) {
            // A fatal failure returns from check alone and not from the calling test, so the
            // species after this one are still probed. It also keeps a null from being
            // dereferenced in the next check.
            ASSERT_NE(mgr.getEnemy(i), nullptr) << name;
            EXPECT_EQ(mgr.getEnemy(i)->getEnemyTypeID(), type) << name << " object " << i;
            // Only neighbours are compared: with three objects that is 1 against 0 and 2 against
            // 1. Object 0 has no neighbour before it.
            if (i) {
                EXPECT_NE(mgr.getEnemy(i), mgr.getEnemy(i - 1)) << name;
            }
        }
        // The array made by createObj is released by hand, and the pointer is cleared so that mgr
        // does not hold freed objects when its destructor runs at the end of check.
        delete[] mgr.objects;
        mgr.objects = nullptr;
    }
};

// Writes a set whose common group holds only fp00 (a life of 4000) and whose species' group holds
// the given entries, reads it into the caller's parms and returns the life. A returned 4000 shows
// that the common group was read too; the species' own values are left in parms for the caller to
// compare.
template <class P>
float readBack(const std::vector<std::pair<const char*, const char*>>& own, P& parms) {
    std::string text = zbtest::bossParmText({{"fp00", "4000.0"}}, own);
    zbtest::TextStream stream(text);
    // An EXPECT and not an ASSERT, because gtest's fatal assertions can only be used in functions
    // that return void.
    EXPECT_TRUE(parms.readChecked(stream));
    return parms.general.life.value;
}

} // namespace

// The rows carry two flag values that differ in one bit: 0x21240030 has 0x20000000 set, while
// 0x1240030, given for DangoMushi and Queen, does not.
TEST(BossMgrs, EachManagerAnswersItsTypeFlagsAndPool) {
    Probe<Game::BigFoot::Mgr>::check(69, 0x21240030u, "BigFoot");
    Probe<Game::Damagumo::Mgr>::check(56, 0x21240030u, "Damagumo");
    Probe<Game::DangoMushi::Mgr>::check(94, 0x1240030u, "DangoMushi");
    Probe<Game::Houdai::Mgr>::check(66, 0x21240030u, "Houdai");
    Probe<Game::Queen::Mgr>::check(30, 0x1240030u, "Queen");
    Probe<Game::SnakeCrow::Mgr>::check(34, 0x21240030u, "SnakeCrow");
    Probe<Game::SnakeWhole::Mgr>::check(70, 0x21240030u, "SnakeWhole");
}

TEST(BossMgrs, BigFootWithoutItsGroupWalksFastAsItWalksNormally) {
    Game::BigFoot::Parms parms;
    std::string text = zbtest::bossParmText({{"fp00", "3000.0"}}, {});
    zbtest::TextStream stream(text);
    parms.read(stream);
    const Game::BigFoot::ProperParms& p = parms.proper;
    // The life comes from the text, so this shows that the read took place and that the values
    // below are built in and not the leftovers of a read that never began.
    EXPECT_EQ(parms.general.life.value, 3000.0f);
    // The fast values are compared with their normal twins and not with numbers, so changing one
    // of a pair without the other fails here.
    EXPECT_EQ(p.fastLegBaseRate.value, p.legBaseRate.value);
    EXPECT_EQ(p.fastLegRaiseRateChange.value, p.legRaiseRateChange.value);
    EXPECT_EQ(p.fastLegLowerRateChange.value, p.legLowerRateChange.value);
    EXPECT_EQ(p.fastLegRateOffsetMax.value, p.legRateOffsetMax.value);
    EXPECT_EQ(p.fastLegLiftHeight.value, p.legLiftHeight.value);
    // The lower offset limits are the pair that differs, -2.0 fast against -2.5 normal, so both
    // are checked as numbers.
    EXPECT_EQ(p.fastLegRateOffsetMin.value, -2.0f);
    EXPECT_EQ(p.legRateOffsetMin.value, -2.5f);
    EXPECT_EQ(p.fastMoveOffset.value, 50.0f);
    EXPECT_EQ(p.walkTimeNormal.value, 10.0f);
    EXPECT_EQ(p.walkTimeAfterShake.value, 3.0f);
}

// Each block writes a few entries of one species' group and looks them up by field, which ties
// every id used here to its member. Fields with no entry must keep their built-in values.
TEST(BossMgrs, EachSpeciesGroupReadsBackWhatAWrittenSetHolds) {
    {
        Game::BigFoot::Parms b;
        // The values written differ from the built-in ones: fp14 gives -4.0 where -2.0 is built
        // in, and fp21 gives 7.0 where 3.0 is. An entry that was skipped would therefore show.
        EXPECT_EQ(readBack({{"fp06", "150.0"}, {"fp14", "-4.0"}, {"fp21", "7.0"}}, b), 4000.0f);
        EXPECT_EQ(b.proper.legLiftHeight.value, 150.0f);
        EXPECT_EQ(b.proper.fastLegRateOffsetMin.value, -4.0f);
        EXPECT_EQ(b.proper.walkTimeAfterShake.value, 7.0f);
    }
    {
        Game::Damagumo::Parms d;
        readBack({{"fp01", "4.0"}, {"fp06", "99.0"}}, d);
        EXPECT_EQ(d.proper.legBaseRate.value, 4.0f);
        EXPECT_EQ(d.proper.legRateOffsetMin.value, -2.0f) << "unwritten: built in";
        EXPECT_EQ(d.proper.legLiftHeight.value, 99.0f);
    }
    {
        Game::DangoMushi::Parms g;
        readBack({{"fp03", "45.0"}, {"fp10", "12.5"}}, g);
        // rollSpeed has no entry in this set, so 200 is its built-in value, untouched by the
        // reading of fp03 and fp10.
        EXPECT_EQ(g.proper.rollSpeed.value, 200.0f);
        EXPECT_EQ(g.proper.rollTurnMax.value, 45.0f);
        EXPECT_EQ(g.proper.overturnedTime.value, 12.5f);
    }
    {
        Game::Houdai::Parms h;
        readBack({{"fp01", "6.0"}, {"fp13", "0.75"}, {"fp20", "420.0"}}, h);
        EXPECT_EQ(h.proper.legBaseRate.value, 6.0f);
        // The raise rate and the lift height are not written, so -0.4 and 90 are built in. Entries
        // are matched by id and not by place: the second one written, fp13, lands in shootOffMin.
        EXPECT_EQ(h.proper.legRaiseRateChange.value, -0.4f);
        EXPECT_EQ(h.proper.legLiftHeight.value, 90.0f);
        EXPECT_EQ(h.proper.shootOffMin.value, 0.75f);
        EXPECT_EQ(h.proper.lastTwoTerritory.value, 420.0f);
    }
    {
        Game::Queen::Parms q;
        zbtest::ParamTextWriter w;
        // The first two groups are opened and closed with nothing in them. The read must accept
        // them as they are and still reach the species' group, which here mixes a float entry
        // (fp11) with an integer one (ip02).
        w.begin("Creature::Property").end().begin("EnemyParmsBase").end();
        w.begin("QueenParms").entry("fp11", 4, "3000.0").entry("ip02", 4, "30").end();
        std::string text = w.str();
        zbtest::TextStream stream(text);
        EXPECT_TRUE(q.readChecked(stream));
        EXPECT_EQ(q.proper.forestOneLife.value, 3000.0f);
        EXPECT_EQ(q.proper.birthCountMin.value, 30);
        // No entry was written for the maximum, so 50 is built in; the 30 read from ip02 changes
        // the minimum alone.
        EXPECT_EQ(q.proper.birthCountMax.value, 50);
        EXPECT_EQ(q.proper.birthCountMax.maximum, 50) << "the maximum born is the range's top";
    }
    {
        Game::SnakeCrow::Parms c;
        // In this species fp31 is a known id and sets forestTwoLife. The next set writes the same
        // id for SnakeWhole, which has no such parameter.
        readBack({{"fp21", "450.0"}, {"fp31", "8000.0"}}, c);
        EXPECT_EQ(c.proper.whiteDamage.value, 450.0f);
        EXPECT_EQ(c.proper.forestTwoLife.value, 8000.0f);
        Game::SnakeWhole::Parms w;
        // fp31 stands between two known ids on purpose of order: fp21 comes after it, so a
        // whiteDamage of 450 shows that reading goes on past an unknown entry and does not stop
        // there.
        readBack({{"fp12", "3.0"}, {"fp31", "8000.0"}, {"fp21", "450.0"}}, w);
        EXPECT_EQ(w.proper.undergroundTime.value, 3.0f);
        EXPECT_EQ(w.proper.whiteDamage.value, 450.0f) << "the unknown fp31 is passed over";
    }
}

// Every species' creator makes its manager for the general enemy manager:
// the bosses and the families, entered together as the game program enters
// them before main().
TEST(BossMgrs, EachSpeciesEntersItsCreator) {
    Game::registerEnemyMgrCreators();
    for (int type : {69, 73, 56, 94, 66, 30, 34, 70, 75, 95, 96, 17, 18, 24, 25, 59, 60, 61, 62, 93, 36}) {
        // The type is used twice: to look up the creator and as its first argument, so a creator
        // that serves several types can tell which manager is wanted. The 2 is the pool size
        // checked below.
        Game::EnemyMgrBase* made = Game::GeneralEnemyMgr::mgrCreator(type)(type, 2, 1);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getEnemyTypeID(), type);
        EXPECT_EQ(made->getMaxObjects(), 2);
        delete made;
        // The creator table is shared by the whole process, so the entry is cleared once it has
        // been tried; otherwise later tests would find it.
        Game::GeneralEnemyMgr::registerMgrCreator(type, nullptr);
    }
}

// The DangoMushi's models each get display lists of their own for the
// "body" material (flags 0x1000000) and for no other; the rest share the
// model data's.
TEST(BossMgrs, TheDangoMushisBodyMaterialGetsListsOfItsOwn) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        // The root heap of 8 MiB (8u << 20 bytes) is made the current one before the managers and
        // models are built, so that whatever they take from the current heap comes from it.
        heaptest::makeRoot(8u << 20)->becomeCurrentHeap();
        zbtest::ModelFileContents s = zbtest::oneTriangleModel();
        s.materials.names = {"body"};
        zbtest::ModelFileContents other = zbtest::oneTriangleModel();
        other.materials.names = {"shell"};
        // Both passes use the same one-triangle model and differ only in the material's name, so a
        // different outcome can come only from the name.
        for (const auto& [contents, own] : {std::pair{s, true}, std::pair{other, false}}) {
            Game::DangoMushi::Mgr mgr(1, 1);
            mgr.modelData = gcutest::loadModelData(contents);
            SysShape::Model* model = mgr.createModel();
            HCHECK(model != nullptr);
            const Q3DShapePacket* first = model->q3dModel->matPackets[0].shapePackets;
            HCHECK(first != nullptr);
            // A display list on the packet itself means the model has its own; null means it draws
            // with the model data's. The flags are compared only in the first case.
            HCHECK_EQ(first->displayList != nullptr, own);
            if (own) HCHECK_EQ(first->diffFlags, 0x1000000u);
            // The manager gives up the loaded model data before it is destroyed at the end of the
            // pass, so its destructor does not find it.
            mgr.modelData = nullptr;
        }
    }));
}

// A species' material animation missing from the disc stops the game with
// the path of the file, so the player's log says which one is gone.
TEST(BossMgrsDeathTest, AMissingColourAnimationStopsNamingTheFile) {
    struct Case {
        const char* path;
        void (*load)();
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in Case.
    // Each builds a temporary manager and asks it for its animation alone.
    const Case cases[] = {
        {"/enemy/data/BigFoot/ooashi_model.brk", [] { Game::BigFoot::Mgr(1, 1).loadTexData(); }},
        {"/enemy/data/Damagumo/damagumo_model.btk", [] { Game::Damagumo::Mgr(1, 1).loadTexData(); }},
        {"/enemy/data/DangoMushi/dangomushi.brk", [] { Game::DangoMushi::Mgr(1, 1).loadTexData(); }},
        {"/enemy/data/Queen/queenderede_model.btk", [] { Game::Queen::Mgr(1, 1).loadTexData(); }},
    };
    // EXPECT_DEATH runs the load in a child process, so the stop does not end the test run, and
    // matches the text as a regular expression against what the child wrote to stderr. The dots in
    // the path match any character there.
    for (const Case& c : cases) EXPECT_DEATH(c.load(), std::string("Z2Assert: ") + c.path + " cannot be loaded");
}

// Each bug's model gets display lists of its own for "mat_body" (flags
// 0x4020000), so that its kind's texture shows on it alone; another
// material keeps the model data's.
TEST(FamilyMgrs, ATreasureBugsBodyMaterialGetsListsOfItsOwn) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20)->becomeCurrentHeap();
        zbtest::ModelFileContents body = zbtest::oneTriangleModel();
        body.materials.names = {"mat_body"};
        zbtest::ModelFileContents other = zbtest::oneTriangleModel();
        other.materials.names = {"mat_eye"};
        for (const auto& [contents, own] : {std::pair{body, true}, std::pair{other, false}}) {
            // The manager comes from the family's creator as a base pointer, so createModel is
            // reached through the base class. The unique_ptr owns it and deletes it at the end of
            // each pass.
            std::unique_ptr<Game::EnemyMgrBase> mgr(Game::ZudarurBase::createMgr(Game::ZudarurBase::kElecType, 1, 1));
            mgr->modelData = gcutest::loadModelData(contents);
            SysShape::Model* model = mgr->createModel();
            HCHECK(model != nullptr);
            const Q3DShapePacket* first = model->q3dModel->matPackets[0].shapePackets;
            HCHECK(first != nullptr);
            HCHECK_EQ(first->displayList != nullptr, own);
            if (own) HCHECK_EQ(first->diffFlags, 0x4020000u);
            // This has to come before the closing brace, where the unique_ptr destroys the
            // manager.
            mgr->modelData = nullptr;
        }
    }));
}

// Each Tank's model gets display lists of its own for "mat_dokkuri_main"
// (flags 0x4020000); another material keeps the model data's.
TEST(FamilyMgrs, ATanksBodyMaterialGetsListsOfItsOwn) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20)->becomeCurrentHeap();
        zbtest::ModelFileContents body = zbtest::oneTriangleModel();
        body.materials.names = {"mat_dokkuri_main"};
        zbtest::ModelFileContents other = zbtest::oneTriangleModel();
        // This name shares the "mat_dokkuri_" beginning with the body material, so a match on the
        // prefix alone would wrongly give it lists and fail the second pass.
        other.materials.names = {"mat_dokkuri_eye"};
        for (const auto& [contents, own] : {std::pair{body, true}, std::pair{other, false}}) {
            std::unique_ptr<Game::EnemyMgrBase> mgr(Game::Tank::createMgr(Game::Tank::kWaterType, 1, 1));
            mgr->modelData = gcutest::loadModelData(contents);
            SysShape::Model* model = mgr->createModel();
            HCHECK(model != nullptr);
            const Q3DShapePacket* first = model->q3dModel->matPackets[0].shapePackets;
            HCHECK(first != nullptr);
            // The packet checked is the first of material 0, the one whose name was set above, so
            // the result belongs to that material.
            HCHECK_EQ(first->displayList != nullptr, own);
            if (own) HCHECK_EQ(first->diffFlags, 0x4020000u);
            mgr->modelData = nullptr;
        }
    }));
}
