// The section's viewports over the play cameras' recording fakes: the
// splitter, the cameras each viewport shows, the camera manager's binding
// and start, the zoom's viewport, the hand-over a player mode starts, and
// the co-op merge of both cameras into one shared view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Camera.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/CameraMgr.h"
#include "Game/CameraParms.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Movie/movieInterp.h"
#include "Game/ZoomCamera.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Graphics.h"
#include "System.h"
#include "Viewport.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/navi_fixture.h"
#include "tests/src/sysVTU/system_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/modes.h"
#include "tests/support/null_map.h"
#include "tests/support/fakes/include/Game/hooks/plugProjectBrasselU.h"
#include "tests/support/fakes/include/hooks/coop.h"
#include "tests/support/fakes/include/hooks/modes.h"

using heaptest::inChild;

namespace {

using Game::CameraMgr;
using zbtest::fake::game::PlayCameraFake;

PlayCameraFake& fakeOf(Game::PlayCamera* camera) { return *reinterpret_cast<PlayCameraFake*>(camera); }

// A hook-only section with two play cameras and a camera manager with its
// default sets, before its viewports.
struct ViewWorld {
    Game::BaseGameSection section;
    Game::GameSystem system{&section};
    CameraMgr cameras;
    Graphics g;

    ViewWorld() {
        Game::gameSystem = &system;
        cameras.mSingleParms = new Game::CameraParms();
        cameras.mBothParms = new Game::CameraParms();
        cameras.mVibrationParms = new Game::VibrationParms();
        Game::cameraMgr = &cameras;
        for (auto& camera : section.mPlayCameras) camera = game_play_camera_make(nullptr);
        section.graphics = &g;
    }
    ~ViewWorld() {
        Game::cameraMgr = nullptr;
        Game::gameSystem = nullptr;
    }
    PlayCameraFake& cam(int i) { return fakeOf(section.mPlayCameras[i]); }
};

// The section's two captains, set up and given back by the test body.
struct Pool : zbtest::NaviPoolTest {
    void TestBody() override {}
    using NaviPoolTest::first;
    using NaviPoolTest::second;
    using NaviPoolTest::SetUp;
    using NaviPoolTest::TearDown;
};

// Both captains of the pool beside the section's viewports and a cutscene
// player, in a child whose system has started.
struct CaptainsWorld {
    Pool pool;
    ViewWorld world;
    Game::MoviePlayer movies;
    CaptainsWorld() {
        pool.SetUp();
        world.section.initViewports(world.g);
    }
    ~CaptainsWorld() {
        Game::moviePlayer = nullptr;
        pool.TearDown();
    }
};

TEST(SectionViewports, TheSplitterShowsEachCaptainsCameraAndTheZoomSitsAbove) {
    auto r = inChild([] {
        systest::startSystem(false);
        zbtest::fake::reset_all();
        ViewWorld world;
        world.section.initViewports(world.g);
        HCHECK(world.section.mSplitter != nullptr);
        HCHECK_EQ(world.g.viewportCount, 2);
        HCHECK(!world.section.mSplitFlag);
        HCHECK_EQ(world.section.mSplitRatio, 1.0f);
        for (int i = 0; i < 2; i++) {
            HCHECK(world.g.getViewport(i)->camera == &world.cam(i));
            HCHECK(world.cameras.mViewports[i] == world.g.getViewport(i));
            HCHECK(world.cameras.mCameraObjList[i] == world.section.mPlayCameras[i]);
            HCHECK(world.cam(i).parms == world.cameras.mSingleParms);
        }
        HCHECK_EQ(world.cameras.mMode, int(CameraMgr::kFirst));
        HCHECK(world.g.getViewport(0)->isVisible());
        HCHECK(!world.g.getViewport(1)->isVisible());
        Viewport* zoom = world.section.mZoomViewport;
        HCHECK(zoom && zoom->vpNo == 2 && zoom->camera == world.section.mZoomCamera);
        const pc_render_mode* mode = System::getRenderMode();
        HCHECK_EQ(zoom->box.p1.y, -80.0f);
        HCHECK_EQ(zoom->box.p2.y, float(mode->efb_height) - 80.0f);
        HCHECK_EQ(zoom->box.p2.x, float(mode->fb_width));
    });
    EXPECT_CHILD_OK(r);
}

// A mode change hands over from the picture on screen: the camera taking
// over starts from the other's view, and the manager moves to the mode.
TEST(SectionViewports, APlayerModeStartsTheCameraHandOver) {
    auto r = inChild([] {
        systest::startSystem(false);
        zbtest::fake::reset_all();
        ViewWorld world;
        world.section.initViewports(world.g);
        world.cam(0).mPosition = Vector3f(0, 100, 300);
        world.cam(0).updateMatrix();
        world.section.setPlayerMode(Game::BaseGameSection::kSecondView);
        HCHECK_EQ(world.cameras.mMode, int(CameraMgr::kSecond));
        HCHECK_EQ(world.section.mSplitRatio, 0.0f);
        HCHECK(world.g.currentViewport == world.g.getViewport(1));
        HCHECK_EQ(world.cam(1).placesTaken, 1);
        HCHECK_EQ(world.cam(1).changes, 1);
        HCHECK(CameraMgr::isCameraChanging());
        world.section.setPlayerMode(Game::BaseGameSection::kSplitView);
        HCHECK_EQ(world.cameras.mMode, int(CameraMgr::kBoth));
        HCHECK(world.g.getViewport(0)->isVisible() && world.g.getViewport(1)->isVisible());
        HCHECK(world.cam(0).parms == world.cameras.mBothParms);
    });
    EXPECT_CHILD_OK(r);
}

// Both captains on one point: the blend falls to 0 over 0.45 s and both
// cameras then show one view, on camera 0's line of sight through the mean
// target at the mean distance.
TEST(SectionViewports, CloseCaptainsShareOneViewInCoop) {
    auto r = inChild([] {
        systest::startSystem(false);
        zbtest::fake::reset_all();
        Game::BaseGameSection::resetCoopViewForTest();
        Pool pool;
        pool.SetUp();
        ViewWorld world;
        world.section.initViewports(world.g);
        zbtest::fake::sysVTU::modes().coopMergedCamera = true;
        for (int i = 0; i < 2; i++) {
            world.cam(i).mTarget = Vector3f(0, 0, 0);
            world.cam(i).mPosition = Vector3f(i == 0 ? 0.0f : 200.0f, 0, 200);
            world.cam(i).updateMatrix();
        }
        sys->deltaTime = 0.1f;
        for (int frame = 0; frame < 5; frame++) world.section.updateCoopMergedCamera();
        HCHECK_EQ(zbtest::fake::sysVTU::modes().coopMergeBlend, 0.0f);
        const Matrix34f& a = *world.cam(0).getViewMatrix(false);
        const Matrix34f& b = *world.cam(1).getViewMatrix(false);
        for (int row = 0; row < 3; row++)
            for (int col = 0; col < 4; col++) HCHECK(std::fabs(a.m[row][col] - b.m[row][col]) < 1e-4f);
        // Outside co-op the blend goes back to 1 at once and nothing moves.
        zbtest::fake::sysVTU::modes().coopMergedCamera = false;
        world.cam(1).mPosition = Vector3f(200, 0, 200);
        world.cam(1).updateMatrix();
        const float before = world.cam(1).getViewMatrix(false)->m[0][3];
        world.section.updateCoopMergedCamera();
        HCHECK_EQ(zbtest::fake::sysVTU::modes().coopMergeBlend, 1.0f);
        HCHECK_EQ(world.cam(1).getViewMatrix(false)->m[0][3], before);
        pool.TearDown();
    });
    EXPECT_CHILD_OK(r);
}

// Fully shared on one screen, the view follows the captain on the left of
// camera 0's look once the two stand more than 12 apart across it; closer,
// the focus stays where it was.
TEST(SectionViewports, TheSharedViewFollowsTheCaptainTheRulesAreTold) {
    struct Case {
        float firstX, secondX;
        int focus;
    };
    const Case cases[] = {{-40.0f, 40.0f, 0}, {40.0f, -40.0f, 1}, {-5.0f, 5.0f, -1}};
    for (const Case& c : cases) {
        auto r = inChild([&c] {
            systest::startSystem(false);
            zbtest::fake::reset_all();
            Game::BaseGameSection::resetCoopViewForTest();
            Pool pool;
            pool.SetUp();
            ViewWorld world;
            world.section.initViewports(world.g);
            zbtest::fake::sysVTU::modes().coopMergedCamera = true;
            zbtest::fake::sysVTU::modes().coopSharedScreen = true;
            zbtest::fake::sysVTU::modes().coopMergeBlend = 0.0f;
            pool.first->setPosition(Vector3f(c.firstX, 0.0f, 0.0f), false);
            pool.second->setPosition(Vector3f(c.secondX, 0.0f, 0.0f), false);
            for (int i = 0; i < 2; i++) {
                world.cam(i).mTarget = Vector3f(0, 0, 0);
                world.cam(i).mPosition = Vector3f(0, 0, 200);
                world.cam(i).updateMatrix();
            }
            sys->deltaTime = 0.1f;
            world.section.updateCoopMergedCamera();
            HCHECK_EQ(zbtest::fake::sysVTU::modes().coopMergeBlend, 0.0f);
            HCHECK_EQ(zbtest::fake::sysVTU::modes().coopMergeFocus, c.focus);
            pool.TearDown();
        });
        EXPECT_CHILD_OK(r);
    }
}

// A frame the cutscene interpolation set up between two ticks is drawn from
// the blended camera: the draw's camera step leaves it; once the frame is
// put back the step moves the camera again.
TEST(SectionViewports, AnInterpolatedCutsceneFrameKeepsItsBlendedCamera) {
    auto r = inChild([] {
        systest::startSystem(false);
        zbtest::fake::reset_all();
        ViewWorld world;
        world.section.initViewports(world.g);
        world.section.initDrawBuffers();
        zbtest::NullMap map;
        Game::mapMgr = &map;
        sys->currentGraphics = &world.g;
        LookAtCamera& camera = world.cam(0);
        camera.mTarget = Vector3f(0, 0, 0);
        camera.mPosition = Vector3f(0, 50, -200);
        camera.updateMatrix();
        camera.mSavedViewMatrix = *camera.getViewMatrix(false);
        camera.mPosition = Vector3f(40, 50, -200);
        camera.updateMatrix();
        for (int tick = 0; tick < 2; tick++) {
            beginMovieRecording();
            captureMovieTick();
        }
        HCHECK(interpolateMovieFrame(0.5f));
        const Matrix34f blended = *camera.getViewMatrix(false);
        world.section.updateCameras();
        HCHECK(std::memcmp(&blended, camera.getViewMatrix(false), sizeof blended) == 0);
        restoreMovieFrameAll();
        world.section.updateCameras();
        HCHECK(std::memcmp(&blended, camera.getViewMatrix(false), sizeof blended) != 0);
        Game::mapMgr = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// In co-op both living captains take the split view by themselves, but not
// while a co-op cutscene runs, and never outside co-op.
TEST(SectionViewports, BothLivingCaptainsSplitTheViewOutsideACoopCutscene) {
    struct Case {
        const char* what;
        bool twoCaptains, coopCutscene;
        uint32_t mode;
    } cases[] = {
        {"co-op", true, false, Game::BaseGameSection::kSplitView},
        {"co-op cutscene", true, true, Game::BaseGameSection::kFirstView},
        {"one player", false, false, Game::BaseGameSection::kFirstView},
    };
    for (const Case& c : cases) {
        auto r = inChild([&c] {
            systest::startSystem(false);
            zbtest::fake::reset_all();
            CaptainsWorld w;
            w.pool.first->setAlive(true);
            w.pool.second->setAlive(true);
            zbtest::fake::sysVTU::modes().coopTwoCaptains = c.twoCaptains;
            zbtest::fake::game::recordKeys().coopCutscene = c.coopCutscene;
            w.world.section.checkCoopSplit();
            HCHECK_EQ(w.world.section.mPlayerMode, c.mode);
        });
        EXPECT_CHILD_OK(r) << c.what;
    }
}

// Co-op's view player lays one captain's view over the whole screen (the
// current viewport, the one the cutscene's actors are placed in), and the
// splitter's steps through a cutscene keep it so; the split view comes
// back with both. Nothing is bound on the way: each captain keeps his pad.
// Outside co-op's two captains, or with a headset and a monitor showing one
// player each, the view player lays nothing out.
TEST(SectionViewports, TheCoopViewShowsOneCaptainAloneAndLeavesEveryPadWhereItIs) {
    using Game::BaseGameSection;
    struct Case {
        uint32_t viewPlayer;
        bool twoCaptains, headsetAndMonitor;
        int alone; // -1 both views
    } const cases[] = {{BaseGameSection::kSecondView, true, false, 1},
                       {BaseGameSection::kFirstView, true, false, 0},
                       {BaseGameSection::kSplitView, true, false, -1},
                       {BaseGameSection::kSecondView, false, false, -1},
                       {BaseGameSection::kSecondView, true, true, -1}};
    for (const Case& c : cases) {
        auto r = inChild([&c] {
            systest::startSystem(false);
            zbtest::fake::reset_all();
            CaptainsWorld w;
            Game::BaseGameSection& section = w.world.section;
            Graphics& g = w.world.g;
            Game::Navi* const captains[2] = {w.pool.first, w.pool.second};
            zbtest::fake::sysVTU::modes().coopTwoCaptains = true;
            Controller pads[2] = {Controller(0), Controller(1)};
            for (int i = 0; i < 2; i++) section.mControllers[i] = &pads[i];
            const auto padsStay = [&] {
                return captains[0]->mController == &pads[0] && captains[1]->mController == &pads[1];
            };
            section.setPlayerMode(BaseGameSection::kSplitView);
            section.setCamController();
            HCHECK(padsStay());
            zbtest::fake::sysVTU::modes().coopTwoCaptains = c.twoCaptains;
            zbtest::fake::sysVTU::coop().fullScreenViewports = c.headsetAndMonitor;
            section.setCoopViewPlayer(c.viewPlayer);
            section.refreshCoopView();
            for (int step = 0; step < 2; step++) {
                for (int i = 0; i < 2; i++) HCHECK_EQ(g.getViewport(i)->isVisible(), c.alone < 0 || c.alone == i);
                if (c.alone >= 0) {
                    Viewport* shown = g.getViewport(c.alone);
                    HCHECK_EQ(shown->width(), section.mSplitter->box.p2.x);
                    HCHECK_EQ(shown->height(), section.mSplitter->box.p2.y);
                    HCHECK(g.currentViewport == shown);
                    HCHECK(w.movies.viewport == shown);
                }
                HCHECK(padsStay());
                section.updateSplitter();
            }
            section.setCoopViewPlayer(BaseGameSection::kSplitView);
            section.refreshCoopView();
            HCHECK(g.getViewport(0)->isVisible() && g.getViewport(1)->isVisible());
            HCHECK(padsStay());
        });
        EXPECT_CHILD_OK(r) << c.viewPlayer << c.twoCaptains << c.headsetAndMonitor;
    }
}

} // namespace
