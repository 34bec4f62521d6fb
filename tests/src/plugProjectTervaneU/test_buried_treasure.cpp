// Buried treasure: a pellet placed with a depth is held by an item, dug out
// quarter by quarter (both sides of each quarter's boundary), let go at depth
// 0, and not buried again once dug out; an item without a pellet; the
// white-dig cutscene once per save; the parameter file; the treasure light.
#include <gtest/gtest.h>

#include "Game/Interaction.h"
#include "Game/Items/ItemTreasure.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Pellets/Pellet.h"
#include "Stream.h"
#include "TexCaster.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/WorkItem.h"
#include "tests/support/live_emitters.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/assets_tree.h"
#include "tests/support/param_file_writer.h"

using namespace Game;

namespace {

class BuriedTreasure : public pellettest::PelletMgrFixture {
protected:
    std::vector<Block> treasureBlocks() override {
        return {Block("deep").set("depth", 100.0f).set("depth_max", 100.0f),
                Block("shallow").set("depth", 10.0f).set("depth_max", 100.0f), Block("lying")};
    }
    void SetUp() override {
        ZSM::objMgr = &sounds;
        treasures = new ItemTreasure::Mgr;
        ItemTreasure::mgr = treasures;
        PelletMgrFixture::SetUp();
    }
    void TearDown() override {
        // A section's heap takes its items with it; here they go one by one.
        std::vector<TObjectNode<BaseItem>*> nodes;
        for (CNode* n = treasures->mNodeObjectMgr.root.child; n; n = n->next)
            nodes.push_back(static_cast<TObjectNode<BaseItem>*>(n));
        treasures->mNodeObjectMgr.resetObjects();
        for (TObjectNode<BaseItem>* node : nodes) {
            delete node->object;
            delete node;
        }
        PelletMgrFixture::TearDown();
        ItemTreasure::mgr = nullptr;
        delete treasures;
        ZSM::objMgr = nullptr;
    }
    // A treasure pellet of config `index`, placed (and so buried) at `at`.
    Pellet* place(int index, const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f)) {
        const char* names[] = {"deep", "shallow", "lying"};
        PelletInitArg arg = argOf(3, names[index], index);
        Pellet* p = mgr->birth(&arg);
        p->setPosition(at, false);
        return p;
    }
    ItemTreasure::Item* onlyItem() {
        EXPECT_EQ(treasures->count(), 1);
        return static_cast<ItemTreasure::Item*>(treasures->getObject(treasures->getStart()));
    }
    static ZSM::CreatureObj& soundOf(ItemTreasure::Item& item) { return *item.mSoundCreature; }

    ZSM::ObjMgr sounds;
    ItemTreasure::Mgr* treasures = nullptr;
};

TEST_F(BuriedTreasure, APelletWithADepthIsHeldByANewItem) {
    Pellet* p = place(1, Vector3f(30.0f, 0.0f, -4.0f));
    ItemTreasure::Item* item = onlyItem();
    EXPECT_EQ(item->getPellet(), p);
    EXPECT_EQ(item->mDepth, 10.0f);
    EXPECT_EQ(item->mDigLife, 1500.0f); // a tenth of the maximum: the last quarter's life
    EXPECT_EQ(item->getPosition().x, 30.0f);
    EXPECT_NE(p->captureMatrix, nullptr);
    EXPECT_FALSE(p->mDugOut);
    // A pellet without a depth lies where it is put.
    place(2);
    EXPECT_EQ(treasures->count(), 1);
}

TEST_F(BuriedTreasure, QuarterLivesOnBothSidesOfEachBoundary) {
    place(0);
    ItemTreasure::Item* item = onlyItem();
    const std::pair<float, float> cases[] = {
        {100.0f, 250.0f}, {75.0f, 250.0f},   {74.99f, 750.0f}, {50.0f, 750.0f},  {49.99f, 1200.0f},
        {25.0f, 1200.0f}, {24.99f, 1500.0f}, {0.0f, 1500.0f},  {120.0f, 250.0f}, // deeper than the maximum: the first quarter's
    };
    for (const auto& [depth, life] : cases) EXPECT_EQ(item->quarterLife(depth), life) << depth;
}

TEST_F(BuriedTreasure, ABlowThatEmptiesTheLifePlaysOnceAndStartsTheNextQuarter) {
    place(0);
    ItemTreasure::Item* item = onlyItem();
    const int before = soundOf(*item).sounds;
    item->dig(249.0f);
    EXPECT_EQ(soundOf(*item).sounds, before); // a quarter not yet ended is silent
    item->dig(1.0f);
    EXPECT_EQ(soundOf(*item).sounds, before + 1);
    EXPECT_EQ(soundOf(*item).lastSound, ItemTreasure::Item::kQuarterSound);
    EXPECT_FLOAT_EQ(item->mDepth, 75.0f);
    // Exactly three quarters down still reads the first quarter's life.
    EXPECT_EQ(item->mDigLife, 250.0f);
    item->dig(250.0f);
    EXPECT_FLOAT_EQ(item->mDepth, 50.0f);
    EXPECT_EQ(item->mDigLife, 750.0f);
    EXPECT_EQ(soundOf(*item).sounds, before + 2);
    EXPECT_NE(item->getPellet(), nullptr);
}

TEST_F(BuriedTreasure, DepthZeroLetsThePelletGoAtOnce) {
    Pellet* p = place(1);
    ItemTreasure::Item* item = onlyItem();
    item->dig(600.0f); // 25 * 600 / 1500 = 10: the whole depth, with life to spare
    EXPECT_EQ(item->getPellet(), nullptr);
    EXPECT_EQ(item->mDepth, 0.0f);
    EXPECT_FALSE(item->isAlive());
    EXPECT_EQ(p->captureMatrix, nullptr);
    EXPECT_TRUE(p->mDugOut);
    EXPECT_EQ(p->getVelocity().y, 150.0f);
    EXPECT_LE(std::abs(p->getVelocity().x), 5.0f);
    EXPECT_EQ(soundOf(*item).lastSound, ItemTreasure::Item::kReleaseSound);
    // Once out, it is not buried again where it is put next.
    p->setPosition(Vector3f(5.0f, 0.0f, 5.0f), false);
    EXPECT_EQ(treasures->count(), 1);
}

TEST_F(BuriedTreasure, ADugOutPelletSavedAndLoadedIsNotBuriedAgain) {
    Pellet* p = place(1);
    onlyItem()->dig(600.0f);
    uint8_t bytes[4] = {};
    RamStream out(bytes, 4);
    p->saveState(out);
    p->kill(nullptr);
    PelletInitArg arg = argOf(3, "shallow", 1);
    Pellet* again = mgr->birth(&arg);
    RamStream in(bytes, 4);
    again->loadState(in);
    again->setPosition(Vector3f(0.0f, 0.0f, 0.0f), false);
    EXPECT_EQ(treasures->count(), 1);
    EXPECT_EQ(again->captureMatrix, nullptr);
}

TEST_F(BuriedTreasure, TheDugOutRatioDecidesWhoReachesIt) {
    place(0);
    ItemTreasure::Item* item = onlyItem();
    Creature other;
    EXPECT_FALSE(item->isDugEnough());
    EXPECT_TRUE(item->ignoresCollisionWith(&other));
    item->dig(250.0f * 0.6f); // 100 - 15 = 85: exactly 0.85 is dug enough
    EXPECT_FLOAT_EQ(item->mDepth, 85.0f);
    EXPECT_TRUE(item->isDugEnough());
    EXPECT_FALSE(item->ignoresCollisionWith(&other));
}

TEST_F(BuriedTreasure, AnItemWithoutAPelletHasDigRadiusTenAndReachFifteen) {
    Vector3f at(0.0f, 0.0f, 0.0f), rotation(0.0f, 0.0f, 0.0f);
    auto* item = static_cast<ItemTreasure::Item*>(treasures->birthFromGenerator(at, rotation, nullptr));
    EXPECT_EQ(item->getPellet(), nullptr);
    EXPECT_EQ(item->getDigRadius(), 10.0f);
    EXPECT_FALSE(item->isDugEnough());
    Sys::Sphere zibbi(Vector3f(14.0f, 0.0f, 0.0f), 1.0f);
    Vector3f direction(9.0f, 9.0f, 9.0f);
    EXPECT_TRUE(item->getVectorField(zibbi, direction));
    EXPECT_EQ(direction.x, 0.0f); // within reach: no more walking
    zibbi.center.x = 16.0f;
    EXPECT_TRUE(item->getVectorField(zibbi, direction));
    EXPECT_FLOAT_EQ(direction.x, -1.0f);
    EXPECT_FLOAT_EQ(item->getWorkDistance(zibbi), 6.0f);
    Creature other;
    EXPECT_TRUE(item->ignoresCollisionWith(&other));
    item->dig(1000.0f); // nothing to dig
    EXPECT_TRUE(item->isAlive());
}

// The item has no model: its one sphere rides on the dummy shape (the
// item's own matrix), follows the item and takes the dig radius each frame.
TEST_F(BuriedTreasure, TheCollisionSphereSitsOnTheItemWithTheDigRadius) {
    place(1, Vector3f(30.0f, 0.0f, -4.0f));
    ItemTreasure::Item* item = onlyItem();
    ASSERT_NE(item->collTree, nullptr);
    CollPart* root = item->collTree->root;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->model, &item->mDummyShape);
    EXPECT_FALSE(root->model->isModel());
    EXPECT_EQ(root->getNext(), nullptr);
    EXPECT_FALSE(root->hasChild());
    item->doAI();
    EXPECT_EQ(root->center, Vector3f(30.0f, 0.0f, -4.0f));
    EXPECT_EQ(root->radius, item->getDigRadius());
    Sys::Sphere bounds;
    EXPECT_EQ(item->collTree->getBoundingSphere(bounds), root);
    EXPECT_EQ(bounds.center, Vector3f(30.0f, 0.0f, -4.0f));
    // Dug deeper out, the sphere widens with the depth curve and moves with
    // the item.
    item->mDepth = 2.0f;
    item->setPosition(Vector3f(-8.0f, 1.0f, 2.0f), false);
    item->doAI();
    EXPECT_EQ(root->center, Vector3f(-8.0f, 1.0f, 2.0f));
    EXPECT_EQ(root->radius, item->getDigRadius());
}

TEST_F(BuriedTreasure, AnItemWithoutAPelletCollidesWithRadiusTenAndIsBuiltAfreshAtEachBirth) {
    Vector3f at(5.0f, 0.0f, 6.0f), rotation(0.0f, 0.0f, 0.0f);
    auto* item = static_cast<ItemTreasure::Item*>(treasures->birthFromGenerator(at, rotation, nullptr));
    ASSERT_NE(item, nullptr);
    item->doAI();
    ASSERT_NE(item->collTree->root, nullptr);
    EXPECT_EQ(item->collTree->root->radius, 10.0f);
    EXPECT_EQ(item->collTree->root->center, at);
    // Born again, the item has one sphere, not one more.
    item->init(nullptr);
    ASSERT_NE(item->collTree->root, nullptr);
    EXPECT_EQ(item->collTree->root->getNext(), nullptr);
    EXPECT_EQ(item->collTree->root->model, &item->mDummyShape);
}

// The first blow starts the work sound, a pause without blows pauses it, the
// next blow resumes it and the release finishes it; the treasure comes out
// in its appear effect, scaled by its carry radius, and its ground texture
// fades back in.
TEST_F(BuriedTreasure, TheWorkSoundFollowsTheDiggingAndTheTreasureAppears) {
    Pellet* p = place(1, Vector3f(20.0f, 0.0f, 30.0f));
    ItemTreasure::Item* item = onlyItem();
    ASSERT_EQ(soundOf(*item).kind, ZSM::WorkItem::kSoundKind);
    auto& work = static_cast<ZSM::WorkItem&>(soundOf(*item));
    InteractAttack blow(nullptr, 10.0f, nullptr);
    item->interactAttack(blow);
    EXPECT_TRUE(work.inWorkEvent);
    EXPECT_EQ(work.joins, 1);
    item->interactAttack(blow); // still working: nothing new
    EXPECT_EQ(work.joins, 1);
    item->mWorkDelay.pauseLength = -1; // the pause is over at the next frame
    item->doAI();
    EXPECT_FALSE(work.inWorkEvent);
    EXPECT_EQ(work.leaves, 1);
    item->doAI(); // paused once only
    EXPECT_EQ(work.leaves, 1);
    item->interactAttack(blow);
    EXPECT_EQ(work.joins, 2);
    zbtest::effects::TestWorldEffects world;
    TexCaster::Caster caster; // its ground texture comes back over half a second
    p->mTexCaster = &caster;
    InteractAttack last(nullptr, 600.0f, nullptr);
    item->interactAttack(last);
    p->mTexCaster = nullptr;
    EXPECT_EQ(caster.fadeState, TexCaster::Caster::kFadingIn);
    EXPECT_EQ(caster.fadeRate, 2.0f);
    ASSERT_EQ(item->getPellet(), nullptr);
    EXPECT_FALSE(work.inWorkEvent);
    EXPECT_EQ(work.leaves, 2);
    // The treasure's appearance at the item, sized by the pellet's radius.
    const std::vector<uint16_t> ids =
        zbtest::effects::effectClass(p->getPRadius() < 35.0f ? "TZudarurApS" : "TZudarurApL")->ids;
    EXPECT_EQ(zbtest::effects::liveIds(), ids);
    EXPECT_TRUE(zbtest::effects::allLiveAt(item->getPosition()));
    for (const auto& e : zbtest::effects::liveEmitters()) EXPECT_FLOAT_EQ(e.scale.x, p->getPRadius() / 35.0f);
    // A blow after the release finds no work to resume.
    item->doAI();
    item->interactAttack(blow);
    EXPECT_EQ(work.leaves, 2);
}

// Another kind of sound object on the item is a broken item.
TEST_F(BuriedTreasure, AWorkSoundOfAnotherKindStopsTheGame) {
    place(1);
    ItemTreasure::Item* item = onlyItem();
    ZSM::CreatureObj* own = item->mSoundCreature;
    ZSM::CreatureObj stray(item, 2);
    item->mSoundCreature = &stray;
    InteractAttack blow(nullptr, 10.0f, nullptr);
    EXPECT_TRUE(panicsWith([&] { item->interactAttack(blow); }, "Z2Assert"));
    item->mSoundCreature = own;
}

TEST_F(BuriedTreasure, TheWhiteDigCutscenePlaysOncePerSave) {
    MoviePlayer player;
    moviePlayer = &player;
    system.mFlags |= GAMESYS_ACTIVE_PLAY;
    place(0);
    ItemTreasure::Item* item = onlyItem();
    item->dig(1.0f);
    EXPECT_EQ(player.mRequests, 1);
    EXPECT_STREQ(player.mLastName, "x14_white_dig");
    EXPECT_EQ(player.focusCreature, item->getPellet());
    EXPECT_TRUE(playData().isDemoFlag(ItemTreasure::Item::kWhiteDigFlag));
    EXPECT_TRUE(item->isMovieActor());
    item->dig(1.0f);
    EXPECT_EQ(player.mRequests, 1);
    // A pellet that does not lie at its full depth never starts it.
    playData().mDemoFlags.resetFlag(ItemTreasure::Item::kWhiteDigFlag);
    place(1);
    auto* shallow = static_cast<ItemTreasure::Item*>(treasures->getObject(treasures->getNext(treasures->getStart())));
    shallow->dig(1.0f);
    EXPECT_EQ(player.mRequests, 1);
    moviePlayer = nullptr;
}

} // namespace

namespace {

TEST(TreasureLight, LightsStandAlongTheTwoAnglesFacingTheOrigin) {
    TreasureLight::Mgr lights;
    EXPECT_STREQ(lights.name, "お宝ライト");
    EXPECT_EQ(lights.lightCount, 2);
    EXPECT_EQ(lights.mSpecLight.shininess, 40.0f);
    EXPECT_EQ(lights.ambient.color[0], 50);
    lights.placeLights();
    // The table's steps of 2048 to the turn keep it within a few units of
    // the exact angles' point.
    const Vector3f p = lights.mMainLight.position;
    EXPECT_NEAR(p.x, -2250.0f, 10.0f);
    EXPECT_NEAR(p.y, 1500.0f, 10.0f);
    EXPECT_NEAR(p.z, 1299.0f, 10.0f);
    EXPECT_EQ(lights.mSpecLight.position.x, p.x);
    EXPECT_NEAR(lights.mMainLight.direction.x * 3000.0f, -p.x, 5.0f);
    EXPECT_EQ(lights.mMainLight.refBrightness, 0.85f);
}

} // namespace

namespace {

class TreasureParmsFile : public zbtest::AssetsTreeTest {};

TEST_F(TreasureParmsFile, TheFileSetsTheQuarterLives) {
    tree.write("user/Yovan/item/treasureParms.txt", zbtest::ParamTextWriter()
                                                        .begin("Creature::Property")
                                                        .entry("s003", 4, "0.200000", "accel")
                                                        .end()
                                                        .begin("Plant::Parms")
                                                        .entry("p000", 4, "100.000000", "life 0")
                                                        .entry("p003", 4, "2000.000000", "life 3")
                                                        .end()
                                                        .str());
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        ZSM::ObjMgr sounds;
        ZSM::objMgr = &sounds;
        ItemTreasure::Mgr treasures;
        const ItemTreasure::TreasureParms::Parms& p = treasures.mParms.parms;
        HCHECK_EQ(p.life[0].value, 100.0f);
        HCHECK_EQ(p.life[1].value, 750.0f); // left out: the default stays
        HCHECK_EQ(p.life[3].value, 2000.0f);
        HCHECK_EQ(treasures.mParms.property.accel.value, 0.2f);
        ZSM::objMgr = nullptr;
    }));
}

} // namespace
