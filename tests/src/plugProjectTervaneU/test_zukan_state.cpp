// The encyclopedia viewer state on a synthesized area archive (positions and
// one creature entry in its "setting.ini"), without a loader thread (each job
// runs at once): which list opens first, the opening job placing nothing, a
// pick of the shown entry changing nothing, the list switch and its sounds,
// the screen closing back to the world map, and the fatal ends. Every case
// runs in a child process on a root heap of known size.
#include <string>

#include <gtest/gtest.h>

#include "Game/PlayData/PlayData.h"

#include "Game/CameraMgr.h"
#include "Game/CellPyramid.h"
#include "Game/DynParticle.h"
#include "Game/Enemies/Farm.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/ShadowMgr.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/IllustratedBook/EnemyTexMgr.h"
#include "Game/IllustratedBook/ZukanCamera.h"
#include "Game/IllustratedBook/ZukanParms.h"
#include "Game/IllustratedBook/ZukanState.h"
#include "Game/Sections/SingleGameSection.h"
#include "Graphics.h"
#include "LoadResource.h"
#include "Viewport.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Screen/Game2DMgr.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/SoundSingletons.h"
#include "ZSM/WorkItem.h"
#include "efx/TZbkEffectMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/result_texture_archive.h"
#include "tests/src/plugProjectCorvaleU/enemy_mgr_fixture.h"
#include "tests/src/plugProjectTervaneU/flat_world.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/support/live_emitters.h"
#include "tests/support/assets_tree.h"
#include "tests/support/collision_files.h"
#include "tests/support/course_files.h"
#include "tests/support/map_grid_fixture.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/stage_parm_files.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/yaz_writer.h"
#include "tests/support/zukan_setting_writer.h"

namespace {

using Game::SingleGame::ZukanArg;
using Game::SingleGame::ZukanState;
using Screen::Game2DZukan;

constexpr float kGround = 25.0f;

// The world files every area needs: the map its "course.txt" names (a flat
// ground at height 25 over x and z in -1000..1000, a model file the map
// refuses), the water, camera and rumble files and the creature icons.
void writeWorldFiles(zbtest::AssetsTree& tree) {
    std::vector<zbtest::coll::Vec> v = {
        {-1000, kGround, -1000}, {1000, kGround, -1000}, {-1000, kGround, 1000}, {1000, kGround, 1000}};
    zbtest::RarcWriter texts("texts");
    texts.root().file("grid.bin", zbtest::mapgrid::oneCellGrid(
                                      v, {zbtest::coll::triangle(v, 0, 1, 2), zbtest::coll::triangle(v, 1, 3, 2)}));
    tree.write("zukanmap/texts.szs", zbtest::yaz0_compress(texts.build()));
    zbtest::RarcWriter map("arc");
    map.root().file("model.bmd", std::string(64, 'm'));
    tree.write("zukanmap/arc.szs", zbtest::yaz0_compress(map.build()));
    // Both waters: the map takes the split-screen one without a game system.
    zbtest::RarcWriter water("waterbox");
    auto& folder = water.root().dir("100x100", "100x");
    folder.file("mizu100x100.bmd", std::string(32, 'w'));
    folder.file("mizu100x100.btk", std::string(32, 'k'));
    tree.write("user/Tervane/map/waterbox.szs", zbtest::yaz0_compress(water.build()));
    zbtest::RarcWriter split("waterbox2p");
    auto& both = split.root().dir("2p", "2P  ");
    both.file("2p.bmd", std::string(32, 'w'));
    both.file("2p.btk", std::string(32, 'k'));
    tree.write("user/Tervane/map/waterbox2p.szs", zbtest::yaz0_compress(split.build()));
    zbtest::writeShortCameraAndRumbleFiles(tree);
    zbtest::RarcWriter icons("arc");
    icons.root().dir("zzdummy", "ZZDU").file("texture.bti", zbtest::screen_layout::solidPicture({1, 2, 3}));
    tree.write("user/Corvale/enemyTex/arc.szs", zbtest::yaz0_compress(icons.build()));
    tree.write("user/Selwick/resulttex/us/arc.szs", zbtest::yaz0_compress(zbtest::sample_result_texture_rarc()));
}

std::string areaCourse() {
    zbtest::CourseRecord course;
    course.keys = {{"name", "zukan"}, {"folder", "/zukanmap"}};
    return zbtest::courseText(course);
}

// Position 0 at (100, 0, -50), position 3 at (300, 0, 30); creature kind 1
// stands on position 3 with a radius of 600.
void writeArea(zbtest::AssetsTree& tree, const char* area, bool withCourse = true) {
    zbtest::ZukanSettingWriter w;
    w.colours(zbtest::ZukanSettingWriter::someColours());
    w.position("p0", {{"f000", "100.0"}, {"f002", "-50.0"}});
    for (int i = 1; i < 10; i++)
        w.position("p" + std::to_string(i),
                   i == 3 ? zbtest::ZukanItems{{"f000", "300.0"}, {"f002", "30.0"}} : zbtest::ZukanItems{});
    w.count(13).entry(0, {}, {{"f000", "200.0"}}).entry(3, {}, {{"f000", "600.0"}});
    for (int kind = 2; kind < 13; kind++) w.entry(0, {}, {});
    zbtest::RarcWriter arc("arc");
    arc.root().file("setting.ini", w.str());
    if (withCourse) arc.root().file("course.txt", areaCourse());
    tree.write(std::string("user/Corvale/zukan/us/") + area + "/arc.szs", zbtest::yaz0_compress(arc.build()));
    writeWorldFiles(tree);
}

// Creature kinds are test species whose births are only recorded.
Game::EnemyMgrBase* testSpecies(int type, int count, uint8_t) { return new enemymgrtest::NoFilesMgr(count, type); }

// The section heap the viewer takes its heaps from, after the system heap
// (the first child of the root) that the disc layer reads through.
QKRHeap* sectionHeap(QKRHeap* root, uint32_t size = 6u << 20) {
    if (!LoadResource::mgr) LoadResource::Mgr::create(); // the icon archives come through it
    QKRExpHeap::create(1u << 20, root, false);
    QKRHeap* heap = QKRExpHeap::create(size, root, false);
    heap->becomeCurrentHeap();
    return heap;
}

// A story section whose machine runs the viewer, and the screens' stand-in.
struct Viewer {
    Game::SingleGameSection section;
    Screen::Game2DMgr screens;
    ZSSystem::SceneMgr sounds;
    ZSSystem::Scene globalScene{ZSSystem::Scene::kNoWaveScene};
    ZukanState* state = nullptr;

    explicit Viewer(uint8_t selector) {
        Game::GeneralEnemyMgr::setMgrFactory(testSpecies);
        sounds.root = &globalScene;
        ZSSystem::sceneMgr = &sounds;
        section.initHIO(nullptr);
        Screen::game2DMgr = &screens;
        section.mFbTexture = new QUTTexture(8, 8, 4); // the section's own, lent out and given back
        section.mFsm = new Game::SingleGame::FSM;
        section.mFsm->init(&section);
        state = static_cast<ZukanState*>(section.mFsm->getState(Game::SingleGame::SGS_Zukan));
        ZukanArg arg(selector, 1);
        section.mFsm->start(&section, Game::SingleGame::SGS_Zukan, &arg);
    }
    ~Viewer() {
        ZSSystem::sceneMgr = nullptr;
        delete section.mFbTexture;
        section.mFbTexture = nullptr;
    }
    void frame(uint32_t presses = 0) {
        state->scriptedPresses = presses;
        section.mCurrentState->exec(&section);
        state->scriptedPresses = 0;
    }
    int stateId() const { return section.mCurrentState ? section.mCurrentState->mId : -1; }
};

class ZukanStateTest : public zbtest::AssetsTreeTest {
protected:
    void SetUp() override { writeArea(tree, "forest"); }
};

TEST_F(ZukanStateTest, SelectorChoosesTheFirstListAndTheOpeningPlacesNothing) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        sectionHeap(heaptest::makeRoot(8u << 20));
        {
            Viewer v(1);
            HCHECK_EQ(v.state->mode, 0);
            HCHECK(v.state->parms != nullptr);
            v.frame(); // the world job is done: the creature list opens
            HCHECK_EQ(v.state->mode, 2);
            HCHECK(v.screens.isZukanEnemy());
            HCHECK_EQ(v.screens.enemyOpens, 1);
            HCHECK(v.screens.enemyMember.lastEntry == &v.state->lastCreatureEntry);
            HCHECK(v.screens.enemyMember.captureTexture == v.state->captureTexture);
            HCHECK(v.state->captureTexture && v.state->captureTexture->getWidth() == 480);
            v.frame(); // ready
            v.frame(); // step 0 -> 1
            v.frame(); // the opening job: nothing chosen yet
            HCHECK_EQ(v.state->creatureId, -1);
            HCHECK(v.state->creatureSpecimen == nullptr);
            HCHECK(v.state->camera != nullptr);
            HCHECK_EQ(int(v.state->camera->anchor.x), 100);
            HCHECK_EQ(int(v.state->camera->radius), 200);
            // ... but its enemy manager stands, empty, for the next pick to
            // clear.
            HCHECK(Game::generalEnemyMgr != nullptr);
            HCHECK(Game::generalEnemyMgr && Game::generalEnemyMgr->getEnemyMgr(1) == nullptr);
            for (int i = 0; i < 3; i++) v.frame();
            HCHECK_EQ(v.state->mode, 3);
            // The tuning, the area's parameters and the camera hang in the
            // section's debug tree while the viewer runs.
            Game::IllustratedBook::DebugParms& debug = v.state->debugParms;
            HCHECK(debug.parent == v.section.hioRoot);
            HCHECK(std::string(debug.name) == "図鑑デバッグ");
            HCHECK(v.state->parms && v.state->parms->parent == v.section.hioRoot);
            HCHECK(v.state->camera && v.state->camera->parent == &debug);
            debug.glowBlend = 1.0f;
            debug.flags = ZukanState::kHoldSpecimen;
            // The next visit makes its world anew; the tree is as it was.
            v.state->teardown();
            v.state->cleanup(&v.section);
            HCHECK(debug.parent == nullptr);
            for (CNode* n = v.section.hioRoot->child; n; n = n->next) HCHECK(n != &debug);
            HCHECK(Game::generalEnemyMgr == nullptr);
        }
        {
            Viewer v(0);
            // A new visit starts from the tuning's defaults.
            HCHECK_EQ(v.state->debugParms.glowBlend, 0.05f);
            HCHECK_EQ(int(v.state->debugParms.flags), 0);
            HCHECK(v.state->debugParms.parent == v.section.hioRoot);
            v.frame();
            HCHECK_EQ(v.state->mode, 5);
            HCHECK(v.screens.isZukanItem());
            HCHECK_EQ(v.screens.enemyOpens, 0);
        }
    }));
}

TEST_F(ZukanStateTest, PicksSwitchesAndLeaving) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        ZSM::systemSeLog().reserve(16); // on the host, not in a heap a frame may destroy
        QKRHeap* root = sectionHeap(heaptest::makeRoot(8u << 20));
        // The world map the viewer returns to asks the play data, which the
        // game keeps for the whole run: made before the count.
        Game::playData();
        const uint32_t before = root->getFreeSize();
        {
            Viewer v(1);
            for (int i = 0; i < 8; i++) v.frame();
            HCHECK_EQ(v.state->mode, 3);
            // Picking the entry already shown changes nothing.
            v.screens.enemyReport = Game2DZukan::kPicked;
            v.screens.enemyEntry = -1;
            v.frame();
            HCHECK_EQ(v.state->mode, 3);
            // Another entry loads and comes back to browsing, the camera on
            // its position; the book is told once that a new model comes.
            const int resets = v.screens.flagResets;
            v.screens.enemyEntry = 1;
            v.frame();
            HCHECK_EQ(v.state->mode, 4);
            HCHECK_EQ(v.screens.flagResets, resets + 1);
            HCHECK_EQ(v.state->creatureId, 1);
            v.screens.enemyReport = Game2DZukan::kNothing;
            for (int i = 0; i < 5; i++) v.frame();
            HCHECK_EQ(v.state->mode, 3);
            HCHECK(v.state->creatureSpecimen != nullptr);
            HCHECK(Game::generalEnemyMgr != nullptr);
            auto* born = static_cast<enemymgrtest::TestObj*>(v.state->creatureSpecimen);
            HCHECK(born && born->bornAt.x == 300.0f && born->bornAt.z == 30.0f);
            HCHECK_EQ(int(v.state->camera->radius), 600);
            // The screen says it is in step once it shows that entry.
            const int syncs = v.screens.flagSets;
            v.frame();
            HCHECK_EQ(v.screens.flagSets, syncs + 1);
            // R with the quit window open: nothing, not even a sound.
            ZSM::systemSeLog().clear();
            v.screens.endWindowOpen = true;
            v.frame(ZukanState::kButtonR);
            HCHECK_EQ(v.state->mode, 3);
            HCHECK(ZSM::systemSeLog().empty());
            v.screens.endWindowOpen = false;
            // R while browsing creatures: the treasure list opens.
            v.frame(ZukanState::kButtonR);
            HCHECK_EQ(v.state->mode, 5);
            HCHECK(ZSM::systemSeLog().size() == 1 && ZSM::systemSeLog()[0] == ZukanState::kSoundSwitch);
            // L while that list opens: refused.
            v.frame(ZukanState::kButtonL);
            HCHECK(ZSM::systemSeLog().size() == 2 && ZSM::systemSeLog()[1] == ZukanState::kSoundRefused);
            for (int i = 0; i < 8; i++) v.frame();
            HCHECK_EQ(v.state->mode, 6);
            // The treasure list's opening job freed the creatures and their
            // manager first.
            HCHECK(Game::generalEnemyMgr == nullptr);
            HCHECK(v.state->creatureSpecimen == nullptr);
            // The screen closes: back to the world map, the heap as it was.
            v.screens.itemReport = Game2DZukan::kClosed;
            v.frame();
            HCHECK_EQ(v.stateId(), int(Game::SingleGame::SGS_Select));
            HCHECK(v.state->viewerHeap == nullptr);
        }
        HCHECK_EQ(root->getFreeSize(), before);
    }));
}

// UjiA (kind 12) eats carrots: ten are dropped round it, and A throws more
// until the pool of 500 is full.
TEST_F(ZukanStateTest, CarrotsDropForTheirEatersAndStopWhenThePoolIsFull) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        ZSM::systemSeLog().reserve(16);
        sectionHeap(heaptest::makeRoot(24u << 20), 20u << 20); // room for the Zibbi pool and the enemy heap
        zbtest::FlatZibbiWorld world(1.0f / 30.0f);
        Viewer v(1);
        for (int i = 0; i < 8; i++) v.frame();
        HCHECK_EQ(Game::zibbiMgr->capacity, 500);
        v.screens.enemyReport = Game2DZukan::kPicked;
        v.screens.enemyEntry = 12;
        v.frame();
        v.screens.enemyReport = Game2DZukan::kNothing;
        for (int i = 0; i < 5; i++) v.frame();
        HCHECK_EQ(v.state->mode, 3);
        HCHECK_EQ(Game::zibbiMgr->liveCount, 10);
        ZSM::systemSeLog().clear();
        v.frame(ZukanState::kButtonA);
        HCHECK_EQ(Game::zibbiMgr->liveCount, 11);
        HCHECK(ZSM::systemSeLog().size() == 1 && ZSM::systemSeLog()[0] == ZukanState::kSoundThrow);
        for (int i = 0; i < 600 && Game::zibbiMgr->birth(); i++) {}
        HCHECK(Game::zibbiMgr->birth() == nullptr);
        v.frame(ZukanState::kButtonA);
        HCHECK_EQ(ZSM::systemSeLog().size(), size_t(1));
        // No creature entry on the screen: no throw.
        Game::zibbiMgr->killAllZibbis();
        v.screens.enemyEntry = -1;
        v.frame(ZukanState::kButtonA);
        HCHECK_EQ(ZSM::systemSeLog().size(), size_t(1));
        // Switching to the treasures frees every Zibbi with the creatures.
        v.screens.enemyEntry = 12;
        v.frame(ZukanState::kButtonA);
        HCHECK(Game::zibbiMgr->liveCount > 0);
        v.frame(ZukanState::kButtonR);
        for (int i = 0; i < 8; i++) v.frame();
        HCHECK_EQ(v.state->mode, 6);
        HCHECK_EQ(Game::zibbiMgr->liveCount, 0);
        HCHECK(Game::generalEnemyMgr == nullptr);
    }));
}

// The world job in the encyclopedia's game mode, with the system's graphics
// object: the camera manager and the rumble manager hear the viewer's camera,
// both viewports film through it (the first into the picture rectangle), the
// shadows take both viewports, the sound scene is the encyclopedia's, the
// course's map and its cells stand, and the area archive is closed again.
// Leaving takes every one of them away.
TEST_F(ZukanStateTest, TheWorldJobBuildsTheAreaWorldAndLeavingTakesItAway) {
    for (const char* texts : {"pellet_texts.szs", "zudarur_texts.szs", "item_texts.szs"})
        tree.write(std::string("user/Yovan/Pellet/us/") + texts, zbtest::RarcWriter("texts").build());
    EXPECT_CHILD_OK(heaptest::inChild([] {
        QKRHeap* root = sectionHeap(heaptest::makeRoot(24u << 20), 20u << 20);
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Graphics graphics;
        sys->currentGraphics = &graphics;
        Game::playData();
        // The story's game system, which the viewer puts in its own mode.
        Game::gameSystem = new Game::GameSystem(nullptr);
        Game::gameSystem->startup();
        // The fixed memory's particle manager and creature effect manager,
        // which outlive the viewer; room for the creatures' shared emitters.
        std::vector<uint8_t> effects = zbtest::effects::testArchive();
        zbtest::effects::installWorldManager(effects, 256, 64);
        particleMgr->createZbkEffectMgr();
        // The story's pellet manager, whose pools the last stage took with
        // its heap.
        Game::PelletList::mgr = new Game::PelletList::Mgr(Game::PelletList::Mgr::Empty{});
        auto* pellets = new Game::PelletMgr;
        pellets->createManagers();
        Game::BasePelletMgr* treasures = pellets->getMgrByKind(3);
        const uint32_t before = root->getFreeSize();
        {
            Viewer v(1);
            ZukanState& z = *v.state;
            HCHECK(z.archive == nullptr);
            HCHECK_EQ(particleMgr->viewCount, 2);
            // The creatures' shared effects run in the viewer's world, and
            // the specimens' pellets have pools of their own.
            HCHECK_EQ(zbtest::effects::liveWithId(efx::TZbkEffectMgr::kChaseIds[0]), 1);
            HCHECK_EQ(treasures->getPoolEnd(), Game::PelletZudarur::Mgr::kPoolSize);
            HCHECK(particleMgr->viewports[0] == graphics.getViewport(0));
            HCHECK(particleMgr->viewports[1] == graphics.getViewport(1));
            HCHECK(Game::cameraMgr && Game::cameraMgr->parent == v.section.hioRoot);
            HCHECK(Game::cameraMgr && Game::cameraMgr->mZukanCamera == z.camera);
            HCHECK(z.rumble && Game::RumbleMgr::current() == z.rumble && z.rumble->parent == v.section.hioRoot);
            HCHECK(z.rumble && z.rumble->mZukanTarget == &z.controller &&
                   z.rumble->mZukanPosition == &z.camera->mPosition);
            HCHECK_EQ(graphics.viewportCount, 2);
            Viewport* picture = graphics.getViewport(0);
            HCHECK(picture->camera == z.camera && graphics.getViewport(1)->camera == z.camera);
            HCHECK(picture->box.p2.x == float(z.captureWidth) && picture->box.p2.y == float(z.captureHeight));
            HCHECK(Game::shadowMgr && Game::shadowMgr->parent == v.section.hioRoot);
            HCHECK(Game::shadowMgr && Game::shadowMgr->mViewports[1] == graphics.getViewport(1));
            HCHECK(ZSM::objMgr != nullptr);
            // Without a sound system the silent scene takes the kind.
            HCHECK(ZSGame::ZibSceneMgr::getCurrentScene() == &ZSGame::ZibSceneMgr::sScene);
            HCHECK_EQ(ZSGame::ZibSceneMgr::sScene.kind, 13);
            const ZSGame::SceneInfo heard = z.soundSceneInfo();
            HCHECK_EQ(heard.kind, 13);
            HCHECK_EQ(heard.cameraCount, 1);
            HCHECK(heard.cameraFirst[0] == z.camera->getListenerPosition());
            HCHECK(heard.cameraFirstAgain[0] == z.camera->getListenerPosition());
            HCHECK(heard.cameraSecond[0] == z.camera->getListenerMatrix());
            HCHECK(heard.cameraFirst[1] == nullptr && heard.getFlag(ZSGame::SceneInfo::kFlagTwoPlayers) == 0);
            HCHECK(heard.boxMin[1] == -1000.0f && heard.boxMax[2] == 1000.0f);
            HCHECK(Game::mapMgr && Game::mapMgr->getMinY(Vector3f(300.0f, 0.0f, 30.0f)) == kGround);
            HCHECK(Game::cellPyramid != nullptr);
            HCHECK(Game::Farm::farmMgr != nullptr); // the map's, in the world heap
            // The lists are handed both icon sets.
            HCHECK(z.creatureIcons && z.creatureIcons->count == 102);
            HCHECK(z.treasureIcons && z.treasureIcons->resource && z.treasureIcons->remainsCount == 1);
            v.frame();
            HCHECK(v.screens.enemyMember.creatureIcons == z.creatureIcons);
            HCHECK(v.screens.enemyMember.treasureIcons == z.treasureIcons);
            // The specimen stands on the course's ground.
            for (int i = 0; i < 7; i++) v.frame();
            v.screens.enemyReport = Game2DZukan::kPicked;
            v.screens.enemyEntry = 1;
            v.frame();
            v.screens.enemyReport = Game2DZukan::kNothing;
            for (int i = 0; i < 5; i++) v.frame();
            auto* born = static_cast<enemymgrtest::TestObj*>(z.creatureSpecimen);
            HCHECK(born && born->bornAt.y == kGround);
            // Its shadow and the dynamic particles go with it when the
            // treasure list opens.
            if (born) Game::shadowMgr->addShadow(born);
            HCHECK_EQ(Game::shadowMgr->getActiveCount(), 1);
            HCHECK(Game::dynParticleMgr && Game::dynParticleMgr->take() != nullptr);
            // And every emitter of its own, its effects being the
            // specimen's; the shared ones start again for the next.
            const Vector3f spark(0.0f, kGround, 0.0f);
            const uint16_t shared = efx::TZbkEffectMgr::kQueuedIds[5];
            HCHECK(particleMgr->create(shared, &spark) != nullptr);
            HCHECK_EQ(zbtest::effects::liveWithId(shared), 2);
            v.frame(ZukanState::kButtonR);
            for (int i = 0; i < 8; i++) v.frame();
            HCHECK_EQ(z.mode, 6);
            HCHECK_EQ(zbtest::effects::liveWithId(shared), 1);
            HCHECK_EQ(int(zbtest::effects::liveEmitters().size()),
                      efx::TZbkEffectMgr::kChaseCount + efx::TZbkEffectMgr::kQueuedCount);
            HCHECK_EQ(Game::shadowMgr->getActiveCount(), 0);
            HCHECK(Game::dynParticleMgr && Game::dynParticleMgr->liveCount == 0);
            v.screens.itemReport = Game2DZukan::kClosed;
            v.frame();
            HCHECK_EQ(v.stateId(), int(Game::SingleGame::SGS_Select));
            HCHECK(!Game::cameraMgr && !Game::shadowMgr && !Game::mapMgr && !Game::cellPyramid && !ZSM::objMgr);
            HCHECK(!Game::RumbleMgr::current() && !Game::generalEnemyMgr && !Game::Farm::farmMgr);
            HCHECK_EQ(graphics.viewportCount, 0);
            HCHECK(ZSGame::ZibSceneMgr::getCurrentScene() == nullptr);
            HCHECK(zbtest::effects::liveEmitters().empty());
            HCHECK_EQ(treasures->getPoolEnd(), 0);
        }
        HCHECK_EQ(root->getFreeSize(), before);
        HCHECK_EQ(Game::gameSystem->mMode, int(Game::GAME_MODE_STORY));
    }));
}

// A rumble manager the game already has stays the one that rumbles, and the
// viewer leaves it there.
TEST_F(ZukanStateTest, AnExistingRumbleManagerIsKept) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        sectionHeap(heaptest::makeRoot(8u << 20));
        Game::RumbleMgr game;
        {
            Viewer v(1);
            HCHECK(v.state->rumble == nullptr);
            HCHECK(Game::RumbleMgr::current() == &game);
            v.state->teardown();
        }
        HCHECK(Game::RumbleMgr::current() == &game);
    }));
}

TEST_F(ZukanStateTest, AMissingCourseOrALeftSoundObjectStopsTheWorldJob) {
    const zbtest::ChildResult noCourse = heaptest::inChild([this] {
        writeArea(tree, "forest", false);
        sectionHeap(heaptest::makeRoot(8u << 20));
        Viewer v(1);
    });
    EXPECT_TRUE(noCourse.aborted()) << noCourse.out << noCourse.err;
    EXPECT_NE(noCourse.err.find("P2Assert in \"singleGS_Zukan\""), std::string::npos) << noCourse.err;
    EXPECT_EQ(noCourse.out.find("[Map]"), std::string::npos) << noCourse.out; // no map was loaded
    const zbtest::ChildResult leftOver = heaptest::inChild([] {
        sectionHeap(heaptest::makeRoot(8u << 20));
        ZSM::objMgr = new ZSM::ObjMgr();
        Viewer v(1);
    });
    EXPECT_TRUE(leftOver.aborted()) << leftOver.out << leftOver.err;
    EXPECT_NE(leftOver.err.find("P2Assert in \"singleGS_Zukan\""), std::string::npos) << leftOver.err;
    EXPECT_EQ(leftOver.out.find("shadowParms"), std::string::npos) << leftOver.out; // stopped before the shadows
}

TEST_F(ZukanStateTest, UnknownModeAndLeakStopTheGame) {
    const zbtest::ChildResult unknown = heaptest::inChild([] {
        sectionHeap(heaptest::makeRoot(8u << 20));
        Viewer v(1);
        for (int i = 0; i < 8; i++) v.frame();
        v.state->mode = 9;
        v.frame();
    });
    EXPECT_NE((unknown.out + unknown.err).find("Unknown mode : 9"), std::string::npos) << unknown.out << unknown.err;
    const zbtest::ChildResult leak = heaptest::inChild([] {
        sectionHeap(heaptest::makeRoot(8u << 20));
        Viewer v(1);
        for (int i = 0; i < 8; i++) v.frame();
        v.state->teardown();
        QKRHeap::alloc(64, 4, v.state->savedHeap); // never given back
        v.state->cleanup(&v.section);
    });
    EXPECT_NE((leak.out + leak.err).find("damek"), std::string::npos) << leak.out << leak.err;
}

// A specimen's end empties every kind's pellet lists (alive, reserved and
// removed slots all free again) while the pools, which the viewer's world
// made outside the specimen heap, stay where they are.
class ZukanSpecimenPellets : public pellettest::PelletMgrFixture {
protected:
    // In the child: a world heap and a specimen heap inside it, as the
    // viewer's jobs make them.
    struct Heaps {
        explicit Heaps(Game::PelletMgr& mgr) : treasures(mgr.getMgrByKind(3)), numbers(mgr.getMgrByKind(0)) {
            state.worldHeap = QKRExpHeap::create(1u << 20, heaptest::makeRoot(4u << 20), false);
            state.specimenHeap = QKRExpHeap::create(256u << 10, state.worldHeap, false);
        }
        ZukanState state;
        Game::BasePelletMgr* treasures;
        Game::BasePelletMgr* numbers;
    };
};

TEST_F(ZukanSpecimenPellets, AnEndedSpecimenEmptiesThePelletListsAndKeepsThePools) {
    EXPECT_CHILD_OK(heaptest::inChild([this] {
        Heaps h(*mgr);
        ZukanState& state = h.state;
        Game::BasePelletMgr* treasures = h.treasures;
        Game::BasePelletMgr* numbers = h.numbers;
        const int pool = treasures->getPoolEnd();
        Game::Pellet* first = treasures->getPelletAt(0);
        Game::Pellet* alive = treasures->birth();
        Game::Pellet* reserved = treasures->birth();
        Game::Pellet* removed = treasures->birth();
        treasures->markReserved(reserved);
        treasures->markRemoved(removed);
        numbers->birth();
        HCHECK(alive && reserved && removed);
        state.releaseSpecimen();
        HCHECK(state.specimenHeap == nullptr);
        HCHECK_EQ(treasures->getPoolEnd(), pool);
        HCHECK(treasures->getPelletAt(0) == first);
        for (Game::Pellet* p : {alive, reserved, removed})
            HCHECK_EQ(treasures->getSlotState(p), int(Game::kPelletSlotFree));
        HCHECK_EQ(numbers->getNextAlive(0), numbers->getPoolEnd());
        HCHECK(treasures->findReserved(nullptr) == nullptr);
        // The pool hands its first slot out again.
        HCHECK(treasures->birth() == first);
    }));
}

// The model data a specimen loaded lies in its heap: the managers forget it
// (and its config's use) when the heap goes, so that nothing reads it freed;
// what the world loaded in its own heap stays.
TEST_F(ZukanSpecimenPellets, AnEndedSpecimenForgetsTheModelDataInItsHeap) {
    EXPECT_CHILD_OK(heaptest::inChild([this] {
        Heaps h(*mgr);
        auto* specimenData = static_cast<Q3DModelData*>(QKRHeap::alloc(64, 4, h.state.specimenHeap));
        auto* specimenMotions = static_cast<SysShape::AnimMgr*>(QKRHeap::alloc(64, 4, h.state.specimenHeap));
        auto* worldData = static_cast<Q3DModelData*>(QKRHeap::alloc(64, 4, h.state.worldHeap));
        h.treasures->mModelData[0] = specimenData;
        h.treasures->mAnimMgrs[0] = specimenMotions;
        h.treasures->setUse(0);
        h.treasures->mAnimMgrs[1] = specimenMotions; // a config with motions alone
        h.treasures->setUse(1);
        h.numbers->mModelData[0] = worldData;
        h.numbers->setUse(0);
        h.state.releaseSpecimen();
        HCHECK(h.state.specimenHeap == nullptr);
        HCHECK(h.treasures->getModelData(0) == nullptr);
        HCHECK(h.treasures->getAnimMgr(0) == nullptr);
        HCHECK(h.treasures->getAnimMgr(1) == nullptr);
        HCHECK(!h.treasures->isUsed(0) && !h.treasures->isUsed(1));
        HCHECK(h.numbers->getModelData(0) == worldData);
        HCHECK(h.numbers->isUsed(0));
    }));
}

} // namespace

// A list that is not current reports nothing, leaves the caller's entry as
// it was and has no entry under its cursor.
TEST(ZukanListQueries, OnlyTheCurrentListAnswers) {
    Screen::Game2DZukan lists;
    lists.enemyEntry = 7;
    lists.itemEntry = 4;
    lists.enemyReport = Screen::Game2DZukan::kPicked;
    lists.itemReport = Screen::Game2DZukan::kClosed;
    struct Case {
        int scene;
        int enemyReport, enemyEntry, enemyCursor;
        int itemReport, itemEntry, itemCursor;
    };
    const Case cases[] = {
        {0, 0, 99, -1, 0, 99, -1},
        {10036, 1, 7, 7, 0, 99, -1},
        {10037, 0, 99, -1, 3, 4, 4},
    };
    for (const Case& c : cases) {
        lists.zukanScene = c.scene;
        int enemy = 99, item = 99;
        EXPECT_EQ(lists.getZukanEnemySelection(enemy), c.enemyReport) << c.scene;
        EXPECT_EQ(enemy, c.enemyEntry) << c.scene;
        EXPECT_EQ(lists.getZukanEnemyCursorEntry(), c.enemyCursor) << c.scene;
        EXPECT_EQ(lists.getZukanItemSelection(item), c.itemReport) << c.scene;
        EXPECT_EQ(item, c.itemEntry) << c.scene;
        EXPECT_EQ(lists.getZukanItemCursorEntry(), c.itemCursor) << c.scene;
    }
}
