// The encyclopedia viewer state on a synthesized area archive (positions and
// one creature entry in its "setting.ini"), without a loader thread (each job
// runs at once): which list opens first, the opening job placing nothing, a
// pick of the shown entry changing nothing, the list switch and its sounds,
// the screen closing back to the world map, and the fatal ends. Every case
// runs in a child process on a root heap of known size.
#include <string>

#include <gtest/gtest.h>

#include "Game/PlayData.h"

#include "Game/GameSystem.h"
#include "Game/GeneralEnemyMgr.h"
#include "Game/IllustratedBook/ZukanCamera.h"
#include "Game/IllustratedBook/ZukanParms.h"
#include "Game/IllustratedBook/ZukanState.h"
#include "Game/SingleGameSection.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Game/ZibbiMgr.h"
#include "Screen/Game2DMgr.h"
#include "ZSM/WorkItem.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/enemy_mgr_fixture.h"
#include "tests/src/plugProjectTervaneU/flat_world.h"
#include "tests/support/assets_tree.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/yaz_writer.h"
#include "tests/support/zukan_setting_writer.h"

namespace {

using Game::SingleGame::ZukanArg;
using Game::SingleGame::ZukanState;
using Screen::Game2DZukan;

// Position 0 at (100, 0, -50), position 3 at (300, 0, 30); creature kind 1
// stands on position 3 with a radius of 600.
void writeArea(zbtest::AssetsTree& tree, const char* area) {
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
    tree.write(std::string("user/Corvale/zukan/us/") + area + "/arc.szs", zbtest::yaz0_compress(arc.build()));
}

// Creature kinds are test species whose births are only recorded.
Game::EnemyMgrBase* testSpecies(int type, int count, uint8_t) { return new enemymgrtest::NoFilesMgr(count, type); }

// The section heap the viewer takes its heaps from, after the system heap
// (the first child of the root) that the disc layer reads through.
QKRHeap* sectionHeap(QKRHeap* root, uint32_t size = 6u << 20) {
    QKRExpHeap::create(1u << 20, root, false);
    QKRHeap* heap = QKRExpHeap::create(size, root, false);
    heap->becomeCurrentHeap();
    return heap;
}

// A story section whose machine runs the viewer, and the screens' stand-in.
struct Viewer {
    Game::SingleGameSection section;
    Screen::Game2DMgr screens;
    ZukanState* state = nullptr;

    explicit Viewer(uint8_t selector) {
        Game::GeneralEnemyMgr::setMgrFactory(testSpecies);
        Screen::game2DMgr = &screens;
        section.mFbTexture = new QUTTexture(8, 8, 4); // the section's own, lent out and given back
        section.mFsm = new Game::SingleGame::FSM;
        section.mFsm->init(&section);
        state = static_cast<ZukanState*>(section.mFsm->getState(Game::SingleGame::SGS_Zukan));
        ZukanArg arg(selector, 1);
        section.mFsm->start(&section, Game::SingleGame::SGS_Zukan, &arg);
    }
    ~Viewer() {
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
            HCHECK(v.screens.isZukanEnemyScene());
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
            for (int i = 0; i < 3; i++) v.frame();
            HCHECK_EQ(v.state->mode, 3);
        }
        {
            Viewer v(0);
            v.frame();
            HCHECK_EQ(v.state->mode, 5);
            HCHECK(v.screens.isZukanItemScene());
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
            // its position.
            v.screens.enemyEntry = 1;
            v.frame();
            HCHECK_EQ(v.state->mode, 4);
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
            const int syncs = v.screens.inSyncs;
            v.frame();
            HCHECK_EQ(v.screens.inSyncs, syncs + 1);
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

} // namespace
