#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/hooks/modes.h"
#include "CollInfo.h"
#include "Game/Zibbi/Zibbi.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/navi_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/captain_files.h"
#include "tests/support/collpart_file_writer.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/yaz_writer.h"

namespace {

using namespace Game;

using NaviPool = zbtest::NaviPoolTest;

TEST_F(NaviPool, BirthGivesIndicesAndStartsInWalk) {
    EXPECT_EQ(first->mIndex, 0);
    EXPECT_EQ(second->mIndex, 1);
    EXPECT_EQ(mgr.birth(), nullptr);
    EXPECT_EQ(first->getStateID(), NSID_Walk);
    EXPECT_EQ(first->mParms, mgr.parms);
    EXPECT_FLOAT_EQ(first->health, 100.0f);
    EXPECT_STREQ(first->getCreatureName(), "kesto");
    EXPECT_EQ(second->getCreatureID(), 1);
    EXPECT_EQ(mgr.getAliveCount(), 2);
}

TEST_F(NaviPool, ActiveCaptainIsTheFirstControlledSlot) {
    EXPECT_EQ(mgr.getActiveNavi(), nullptr);
    second->mController = &pad;
    EXPECT_EQ(mgr.getActiveNavi(), second);
    EXPECT_EQ(mgr.getClosestNavi(Vector3f()), second);
    EXPECT_EQ(mgr.getAliveNavi(), second);
    first->mController = &pad;
    EXPECT_EQ(mgr.getActiveNavi(), first);
}

TEST_F(NaviPool, RolesFollowTheControllerAndTheDownList) {
    EXPECT_EQ(mgr.getNaviByRole(false), second);
    EXPECT_EQ(mgr.getNaviByRole(true), first);
    first->mController = &pad;
    EXPECT_EQ(mgr.getNaviByRole(false), first);
    EXPECT_EQ(mgr.getNaviByRole(true), second);
    mgr.informDownNavi(0);
    mgr.informDownNavi(0);
    EXPECT_EQ(mgr.downCount, 1);
    EXPECT_EQ(mgr.getNaviByRole(false), second);
    EXPECT_EQ(mgr.getNaviByRole(true), nullptr);
    EXPECT_EQ(mgr.getDownNavi(0), first);
    EXPECT_EQ(mgr.getDownNavi(1), nullptr);
    mgr.informDownNavi(1);
    EXPECT_EQ(mgr.getNaviByRole(false), nullptr);
}

// A captain listed as down is born not alive, through his birth's own reset.
TEST_F(NaviPool, CaptainListedDownIsBornNotAlive) {
    mgr.informDownNavi(0);
    mgr.freeAll();
    Navi* again = mgr.birth();
    EXPECT_FALSE(again->isAlive());
    again->init(nullptr);
    EXPECT_FALSE(again->isAlive());
    Navi* other = mgr.birth();
    other->init(nullptr);
    EXPECT_TRUE(other->isAlive());
}

TEST_F(NaviPool, DangerFollowsTheHealthRatioOutsideTheChallenges) {
    first->mController = &pad;
    GameSystem system(nullptr);
    gameSystem = &system;
    struct Case {
        int mode;
        float health;
        int wish;
    } const cases[] = {
        {GAME_MODE_STORY, 40, 1},
        {GAME_MODE_STORY, 60, 0},
        {GAME_MODE_CHALLENGE_1P, 40, 0}, // raw health, not the ratio
        {GAME_MODE_CHALLENGE_2P, 0.5f, 1},
    };
    for (const Case& c : cases) {
        system.mMode = c.mode;
        first->health = c.health;
        EXPECT_EQ(mgr.dangerWish(), c.wish) << c.mode << " " << c.health;
    }
    gameSystem = nullptr;
}

TEST_F(NaviPool, StuckZibbisAndTheSeesaw) {
    Zibbi zibbi;
    zibbi.typeID = Creature::kTypeZibbi;
    first->onStickEnd(&zibbi);
    EXPECT_EQ(first->stuckZibbiCount, 0);
    first->onStickStart(&zibbi);
    first->onStickStart(second);
    EXPECT_EQ(first->stuckZibbiCount, 1);
    struct Case {
        Game::NaviStateID state;
        int held;
        uint8_t colour;
        int weight;
    } const cases[] = {
        {NSID_ThrowWait, 4, 3, 4},
        {NSID_ThrowWait, 4, 0, 3},
        {NSID_ThrowWait, 5, 3, 2},
        {NSID_Walk, 4, 3, 2},
    };
    for (const Case& c : cases) {
        first->transit(c.state, nullptr);
        first->heldZibbiState = c.held;
        first->heldZibbiColour = c.colour;
        EXPECT_EQ(first->getSeesawWeight(), c.weight) << c.state << " " << c.held << " " << int(c.colour);
    }
}

TEST_F(NaviPool, KillAllEndsEverySlot) {
    mgr.kill(second);
    mgr.killAll();
    EXPECT_EQ(mgr.getAliveCount(), 0);
    EXPECT_FALSE(second->isAlive());
}

// While only cutscene actors are shown, the others are neither run nor drawn.
TEST_F(NaviPool, CutsceneShowsOnlyItsActors) {
    first->flags |= Creature::kFlagMovieActor;
    first->faceDir = 1.0f;
    second->faceDir = 2.0f;
    second->lodFlags = 0x34;
    mgr.showAllNavis(false);
    mgr.doAnimation();
    mgr.doEntry();
    EXPECT_FLOAT_EQ(first->previousFaceDir, 1.0f);
    EXPECT_FLOAT_EQ(second->previousFaceDir, 0.0f);
    EXPECT_EQ(first->lodFlags & 0x34, 0x34);
    EXPECT_EQ(second->lodFlags & 0x34, 0);
    mgr.showAllNavis(true);
    mgr.doAnimation();
    EXPECT_FLOAT_EQ(second->previousFaceDir, 2.0f);
}

// The Onion's menu freezes the game while the captain waits for its answer:
// the game system goes on running the captains then (else he would never
// read the answer and the game would stay frozen), and stops them only in a
// full pause, which wins over the freeze. The menu pause the Onion's menu
// sets with its freeze (the other menus set it alone) stops no manager by
// itself.
TEST_F(NaviPool, TheCaptainsRunWhileTheGameIsFrozenAndRestInAFullPause) {
    Game::BaseGameSection section;
    GameSystem system(&section);
    system.addObjectMgr(&mgr);
    struct Case {
        bool frozen, menuPause, paused, runs;
    } cases[] = {{true, true, false, true},   {true, false, false, true}, {false, true, false, true},
                 {false, false, true, false}, {true, true, true, false},  {false, false, false, true}};
    for (const Case& c : cases) {
        system.setFrozen(c.frozen, "test");
        system.setMenuPause(c.menuPause, "test");
        system.setPause(c.paused, "test", 0);
        first->previousFaceDir = 0.0f;
        first->faceDir = 1.0f;
        system.doAnimation();
        EXPECT_FLOAT_EQ(first->previousFaceDir, c.runs ? 1.0f : 0.0f) << c.frozen << c.menuPause << c.paused;
    }
    for (CNode* n = system.root.child; n;) {
        CNode* next = n->next;
        delete n;
        n = next;
    }
}

// The first-person records point into the section's heap: the manager's end
// clears them.
TEST(NaviMgrEnd, ClearsTheRecordsIntoTheSection) {
    auto* mgr = new NaviMgr;
    naviMgr = mgr;
    Navi captain;
    firstPersonCaptain[0] = firstPersonCaptain[1] = &captain;
    efx::TNaviEffect::setHeadsetNavi(captain.effects);
    delete mgr;
    EXPECT_EQ(naviMgr, nullptr);
    EXPECT_EQ(firstPersonCaptain[0], nullptr);
    EXPECT_EQ(firstPersonCaptain[1], nullptr);
    EXPECT_EQ(efx::TNaviEffect::sHeadsetNavi, nullptr);
}

// A captain cannot be built without his archives and models: the game stops
// naming the file instead of drawing nothing.
class NaviArchives : public zbtest::AssetsTreeTest {};

TEST_F(NaviArchives, MissingArchiveOrModelStopsNamingTheFile) {
    struct Case {
        bool texts, models, body, list;
        const char* named;
    } const cases[] = {
        {false, true, true, true, "/user/Tervane/zibbi/texts.szs"},
        {true, false, true, true, "/user/Tervane/zibbi/zibbis.szs"},
        {true, true, false, true, "kesto_model/kesto1.bmd"},
        {true, true, true, false, "animMgr.txt"},
        {true, true, true, true, "naviColl.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        std::filesystem::remove_all(tree.assets() / "user/Tervane/zibbi");
        if (c.texts) {
            zbtest::RarcWriter texts("texts");
            // Archives keep their names lower-cased.
            if (c.list) texts.root().file("animmgr.txt", std::string("0\n"));
            tree.write("user/Tervane/zibbi/texts.szs", zbtest::yaz0_compress(texts.build()));
        }
        if (c.models) {
            zbtest::RarcWriter models("zibbis");
            // The second captain's model of his choice comes with the first.
            if (c.body)
                models.root()
                    .dir("kesto_model", "KEST")
                    .file("kesto1.bmd", zbtest::buildModelFile(zbtest::oneTriangleModel()).bytes)
                    .file("kesto3.bmd", zbtest::buildModelFile(zbtest::oneTriangleModel()).bytes);
            tree.write("user/Tervane/zibbi/zibbis.szs", zbtest::yaz0_compress(models.build()));
        }
        auto r = heaptest::inChild([] {
            heaptest::makeRoot(8u << 20);
            NaviMgr mgr;
            mgr.loadArchives();
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0));
        EXPECT_NE(r.out.find("PANIC"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.named), std::string::npos) << r.out;
    }
}

// A section's resources on the disc: the parameters stay built in without
// their file, and a captain born from the models stands on his collision
// tree, his right hand moved to joint 4 when its own joint is not there.
// Both archives of a section: the collision template with a right hand on
// joint 9, thirty-two motions that play nothing, every captain model and
// the cursor's models and colour animations.
void writeCaptainArchives(zbtest::AssetsTree& tree) {
    for (const auto& [path, bytes] : zbtest::captainFiles()) tree.write(path, bytes);
}

TEST_F(NaviArchives, CaptainsAreBuiltFromTheirArchives) {
    writeCaptainArchives(tree);
    auto r = heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        auto* mgr = new NaviMgr;
        naviMgr = mgr;
        mgr->loadResources();
        HCHECK(mgr->parms->naviParms.life.value == 100.0f);
        HCHECK(mgr->parms->property.faceDirAdjust.value == 0.5f);
        mgr->alloc(2);
        Navi* navi = mgr->birth();
        navi->init(nullptr);
        HCHECK(navi->model != nullptr && navi->cursorModel != nullptr && navi->markerModel != nullptr);
        // Both of his parameter records are the manager's set.
        HCHECK(navi->mParms == mgr->parms && navi->parms == mgr->parms);
        HCHECK(navi->collTree->root != nullptr);
        CollPart* hand = navi->collTree->getCollPart(makeID32("rhnd"));
        HCHECK(hand != nullptr && hand->jointIndex == Navi::kHandJoint);
        HCHECK(navi->getStateID() == NSID_Walk);
        // Born standing, then walking as the walk state starts; heard in the
        // first captain's voices, at his model's scale, his cursor in the
        // first captain's colours.
        HCHECK(naviAnimMgr != nullptr);
        HCHECK(FakeZibbi::animMgr == naviAnimMgr); // the Zibbis walk with the same motions
        HCHECK(navi->mainAnimator.animation && navi->mainAnimator.animation->id == FakeZibbi::kMotionWalk);
        HCHECK(navi->lowerAnimator.animation && navi->lowerAnimator.animation->id == FakeZibbi::kMotionWalk);
        HCHECK(navi->soundObj->voiceSet == ZSM::Navi::kVoiceFirst);
        HCHECK(navi->scale.x == 1.3f);
        HCHECK(navi->ringAnim->animation == &mgr->cursorAnims[NaviMgr::kRingFirst]);
        HCHECK(navi->arrowAnim->animation == &mgr->cursorAnims[NaviMgr::kArrowFirst]);
        delete mgr;
        HCHECK(naviAnimMgr == nullptr && naviMgr == nullptr && FakeZibbi::animMgr == nullptr);
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_EQ(r.out.find("[NaviParms]"), std::string::npos) << r.out;
}

// A template that gives him a body part beside the hand: the body keeps the
// root joint and its own size (only a hand beyond the model's joints is
// moved), and it is a sphere of its own under the bounding root, which is
// what the trees of the creatures he walks into meet.
TEST_F(NaviArchives, ABodyPartBesideTheHandKeepsItsJointAndRadius) {
    zbtest::CaptainLook look;
    zbtest::CollPartRecord body;
    body.tag = "kbdy";
    body.joint = 0;
    body.radius = 3.0f;
    body.offset[1] = 7.0f;
    look.bodyPart = body;
    for (const auto& [path, bytes] : zbtest::captainFiles(look)) tree.write(path, bytes);
    auto r = heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        auto* mgr = new NaviMgr;
        naviMgr = mgr;
        mgr->loadResources();
        mgr->alloc(2);
        Navi* navi = mgr->birth();
        navi->init(nullptr);
        CollPart* part = navi->collTree->getCollPart(makeID32("kbdy"));
        HCHECK(part != nullptr);
        HCHECK(part->parent == navi->collTree->root);
        HCHECK(part->jointIndex == 0 && part->radius == 3.0f && part->offset.y == 7.0f);
        HCHECK(part->isSphere() && part->child == nullptr);
        CollPart* hand = navi->collTree->getCollPart(makeID32("rhnd"));
        HCHECK(hand != nullptr && hand->jointIndex == Navi::kHandJoint);
        delete mgr;
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

// The first load and every float-memory set-up after it give the second
// captain the model of his choice: his own before the debt is paid, the
// president's after (the captains are born before the first set-up, so the
// first load must not lend him the first captain's); the first captain's
// model is taken again while his choice stays.
TEST_F(NaviArchives, LoadAndReloadTakeTheSecondCaptainsChoice) {
    writeCaptainArchives(tree);
    auto r = heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        PlayData::destroyGlobalForTest();
        for (bool repaid : {true, false}) {
            playData().mClearFlags = repaid ? PlayData::kDebtRepaid : 0;
            auto* loaded = new NaviMgr;
            naviMgr = loaded;
            loaded->loadResources();
            HCHECK(captains_current_model(1) == (repaid ? 2 : 1));
            HCHECK(loaded->naviModelData[1] != nullptr && loaded->naviModelData[1] != loaded->naviModelData[0]);
            HCHECK(captains_current_model(0) == 0);
            if (repaid) delete loaded;
        }
        NaviMgr* mgr = naviMgr;
        Q3DModelData* first = mgr->naviModelData[0];
        for (bool repaid : {false, true}) {
            playData().mClearFlags = repaid ? PlayData::kDebtRepaid : 0;
            mgr->reloadModels();
            HCHECK(captains_current_model(1) == (repaid ? 2 : 1));
            HCHECK(mgr->naviModelData[1] != nullptr && mgr->naviModelData[1] != first);
            HCHECK(mgr->naviModelData[0] == first);
            HCHECK(captains_current_model(0) == 0);
        }
        captains_set_current_model(1, 1);
        delete mgr;
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

} // namespace
