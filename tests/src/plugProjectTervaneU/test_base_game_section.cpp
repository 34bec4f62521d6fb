// The section's fixed graphics: the still water picture from the disc and
// the frame-buffer texture the water samples, kept by the game system too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Sections/BaseGameSection.h"
#include "Controller.h"
#include "Delegate.h"
#include "Game/GameSystem.h"
#include "Game/Navi/Navi.h"
#include "Game/PlayData/PlayData.h"
#include "ParticleMgr.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"
#include "pc_port/host/pc_vi.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "Game/PlayData/gameStages.h"
#include "navi_fixture.h"
#include "tests/support/null_map.h"
#include "tests/support/assets_tree.h"
#include "Game/Items/OnyonSpot.h"
#include "tests/support/effect_archives.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "efx/TZbkEffect.h"
#include "tests/support/captain_files.h"
#include "tests/support/timg_writer.h"

namespace {

struct Section final : Game::BaseGameSection {};

// The fixed memory loads the Zibbis' models from their archive.
class SectionFixMemory : public zbtest::AssetsTreeTest {
protected:
    void SetUp() override {
        for (const auto& [path, bytes] : zbtest::captainFiles()) tree.write(path, bytes);
        for (const auto& [path, bytes] : zbtest::effects::discFiles()) tree.write(path, bytes);
    }
};

std::vector<uint8_t> stillWater() {
    zbtest::TimgFields f;
    f.format = 4;
    f.width = 16;
    f.height = 8;
    return zbtest::write_timg(f, std::vector<uint8_t>(16 * 8 * 2, 0x5A));
}

TEST_F(SectionFixMemory, LoadsTheStillWaterAndMakesTheFrameTexture) {
    tree.write("user/Tervane/mizu.bti", stillWater());
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(16u << 20);
        Section section;
        Game::GameSystem system(&section);
        Game::gameSystem = &system;
        section.setupFixMemory();
        HCHECK(section.mWaterTexture != nullptr);
        if (section.mWaterTexture) {
            HCHECK_EQ(section.mWaterTexture->getWidth(), 16);
            HCHECK_EQ(section.mWaterTexture->getHeight(), 8);
            // The image stays the file's: the texture does not free it.
            HCHECK(!section.mWaterTexture->ownsImage());
        }
        const pc_render_mode* mode = System::getRenderMode();
        HCHECK(section.mFbTexture != nullptr);
        if (section.mFbTexture) {
            HCHECK_EQ(section.mFbTexture->getWidth(), mode->fb_width / 2);
            HCHECK_EQ(section.mFbTexture->getHeight(), mode->efb_height / 2);
            HCHECK_EQ(section.mFbTexture->getFormat(), 4);
        }
        HCHECK(system.mFrameBufferTexture == section.mFbTexture);
        // Both particle managers over their archives, in heaps of their own,
        // and the Zibbi effect manager made with the world's.
        HCHECK(particleMgr && particleMgr->emitterMgr && particleMgr->effectHeap);
        HCHECK(particleMgr && particleMgr->effectHeap->getHeapSize() > 0x5F0000u);
        HCHECK(particleMgr && particleMgr->emitterMgr->mEmitterCapacity == 300u);
        HCHECK(particleMgr && particleMgr->emitterMgr->mParticleCapacity == 2000u);
        HCHECK(particle2dMgr && particle2dMgr->emitterMgr && particle2dMgr->emitterMgr->mEmitterCapacity == 40u);
        HCHECK(efx::TZbkEffectMgr::current() != nullptr);
        // The Onion spots' kind, loaded on the effect heap.
        ModelEffectData* spots = particleMgr ? particleMgr->getModelEffectData(efx::kOnyonSpotId) : nullptr;
        HCHECK(spots != nullptr);
        HCHECK(spots && particleMgr->effectHeap->find(spots) != nullptr);
        HCHECK(spots && static_cast<efx::OnyonSpotData*>(spots)->mModelData != nullptr);
        Game::gameSystem = nullptr;
    }));
}

// Without a usable picture the water keeps the one its model was loaded
// with; the frame texture is made all the same.
TEST_F(SectionFixMemory, MissingOrCutShortPictureLeavesNoWaterTexture) {
    for (bool present : {false, true}) {
        if (present) {
            std::vector<uint8_t> cut = stillWater();
            cut.resize(100); // the header promises 256 image bytes
            tree.write("user/Tervane/mizu.bti", cut);
        }
        EXPECT_CHILD_OK(heaptest::inChild([] {
            heaptest::makeRoot(16u << 20);
            Section section;
            section.setupFixMemory();
            HCHECK(section.mWaterTexture == nullptr);
            HCHECK(section.mFbTexture != nullptr);
        })) << (present ? "cut short" : "missing");
    }
}

} // namespace

namespace {

class SectionCaptains : public zbtest::NaviPoolTest {
protected:
    void SetUp() override {
        NaviPoolTest::SetUp();
        Game::gameSystem = &system;
    }
    void TearDown() override {
        Game::PlayData& data = Game::playData();
        data.mKestorDown = 0;
        data.mKestorDownPos[0] = data.mKestorDownPos[1] = 0.0f;
        Game::gameSystem = nullptr;
        NaviPoolTest::TearDown();
    }
    Section section;
    Game::GameSystem system{&section};
};

// Control goes to the captain named: the first pad drives him, and the
// other is left without one.
TEST_F(SectionCaptains, ChangeNaviGivesTheFirstPadToTheCaptainNamed) {
    section.mControllers[0] = &pad;
    system.mMode = Game::GAME_MODE_VERSUS;
    section.changeNavi(1);
    EXPECT_EQ(section.mPlayerMode, uint32_t(Game::BaseGameSection::kSecondView));
    EXPECT_EQ(second->mController, &pad);
    EXPECT_EQ(first->mController, nullptr);
    section.changeNavi(0);
    EXPECT_EQ(section.mPlayerMode, uint32_t(Game::BaseGameSection::kFirstView));
    EXPECT_EQ(first->mController, &pad);
    EXPECT_EQ(second->mController, nullptr);
    section.mControllers[0] = nullptr;
}

// A day's captains: each one the play data keeps up takes his stored health
// (none stored keeps his own); with nobody down, and outside the two-player
// modes, the second captain, steered by nobody, follows the first.
TEST_F(SectionCaptains, ADaysCaptainsTakeTheirStoredHealthAndTheSecondFollows) {
    const struct {
        int mode;
        uint8_t down;
        float stored[2];
        float health[2];
        bool follows;
    } cases[] = {
        {Game::GAME_MODE_CHALLENGE_1P, 0, {40.0f, 50.0f}, {40.0f, 50.0f}, true},
        {Game::GAME_MODE_CHALLENGE_1P, 2, {40.0f, 50.0f}, {40.0f, 77.0f}, false},
        {Game::GAME_MODE_CHALLENGE_1P, 1, {40.0f, 50.0f}, {77.0f, 50.0f}, false},
        {Game::GAME_MODE_CHALLENGE_1P, 0, {0.0f, 0.0f}, {77.0f, 77.0f}, true},
        {Game::GAME_MODE_VERSUS, 0, {40.0f, 50.0f}, {40.0f, 50.0f}, false},
        {Game::GAME_MODE_CHALLENGE_2P, 0, {40.0f, 50.0f}, {40.0f, 50.0f}, false},
    };
    Game::PlayData& data = Game::playData();
    for (const auto& c : cases) {
        system.mMode = c.mode;
        data.mKestorDown = c.down;
        data.mKestorDownPos[0] = c.stored[0];
        data.mKestorDownPos[1] = c.stored[1];
        first->health = second->health = 77.0f;
        second->transit(Game::NSID_Walk, nullptr);
        section.setupNavisForDay();
        EXPECT_FLOAT_EQ(first->health, c.health[0]) << c.mode << " down " << int(c.down);
        EXPECT_FLOAT_EQ(second->health, c.health[1]) << c.mode << " down " << int(c.down);
        EXPECT_EQ(second->getStateID() == Game::Navi::kStateFollow, c.follows) << c.mode << " down " << int(c.down);
    }
}

// Captains placed anew on a course turned by a quarter face its start and
// stand still, and take the health the play data kept for them.
TEST_F(SectionCaptains, CaptainsPlacedAnewFaceTheStartStillAndWithTheirHealth) {
    zbtest::NullMap map;
    Game::CourseInfo course;
    course.startAngle = 270.0f;
    map.courseInfo = &course;
    Game::mapMgr = &map;
    system.mMode = Game::GAME_MODE_CHALLENGE_2P; // no whistle, and no onions to stand on
    Game::playData().mKestorDownPos[0] = 30.0f;
    Game::playData().mKestorDownPos[1] = 35.0f;
    first->faceDir = second->faceDir = 1.0f;
    first->setVelocity(Vector3f(5.0f, 0.0f, 5.0f));
    mgr.freeAll(); // the stage has no captain yet
    section.startCaptains();
    ASSERT_EQ(mgr.liveCount, 2);
    for (Game::Navi* navi : {first, second}) {
        EXPECT_NEAR(navi->faceDir, 3.0f * 3.1415927f / 2.0f, 1e-5f);
        EXPECT_EQ(navi->getVelocity().x, 0.0f);
        EXPECT_EQ(navi->getVelocity().z, 0.0f);
    }
    EXPECT_FLOAT_EQ(first->health, 30.0f);
    EXPECT_FLOAT_EQ(second->health, 35.0f);
    Game::mapMgr = nullptr;
}

// Without a loader thread a state's job is the caller's own step: it runs
// at once, and the caller learns that nothing waits in the slot.
TEST(SectionLoadJob, WithoutALoaderThreadTheJobRunsAtOnce) {
    struct Counter {
        void run() { ++runs; }
        int runs = 0;
    } counter;
    Delegate<Counter> job(&counter, &Counter::run);
    Section section;
    System* before = sys;
    sys = nullptr;
    EXPECT_FALSE(section.queueLoadJob(&job));
    EXPECT_EQ(counter.runs, 1);
    sys = before;
}

} // namespace
