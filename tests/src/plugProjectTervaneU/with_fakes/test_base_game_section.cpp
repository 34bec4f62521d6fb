// The in-game section base: its slots' base answers, its frame's order over
// recording managers, its draw buffers and entries, its player modes and
// its fades.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Game/Zibbi/AIConstants.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/DynParticle.h"
#include "Game/GameSystem.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Movie/MoviePlayer.h"
#include "Controller.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "pc_port/host/pc_pad.h"
#include "Graphics.h"
#include "ParticleMgr.h"
#include "Radar.h"
#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "Sys/DrawBuffer.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"
#include "Viewport.h"
#include "Game/CellPyramid.h"
#include "Game/CameraMgr.h"
#include "Game/RumbleMgr.h"
#include "ModelEffect.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/support/effect_archives.h"
#include "tests/support/fakes/include/SysShape/hooks/plugProjectQuilloryU.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/modes.h"
#include "tests/support/fakes/include/hooks/modes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/fakes/include/hooks/game2d.h"
#include "tests/support/assets_tree.h"
#include "tests/support/course_files.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/captain_files.h"
#include "tests/support/stage_parm_files.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/timg_writer.h"
#include "tests/support/yaz_writer.h"
#include "CarryInfoMgr.h"
#include "FrameTiming.h"
#include "LifeGaugeMgr.h"
#include "TexCaster.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/GameLightMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Camera.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Items/LockableItems.h"
#include "Game/MadeManagers.h"
#include "Game/Pellets/PelletConfig.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletKinds.h"
#include "Screen/Game2DMgr.h"
#include "Rect.h"
#include "Game/Map/RoomMapMgr.h"
#include "Game/Map/WayPoint.h"
#include "Game/PlayData/gameStages.h"
#include "Game/GeneratorCache.h"
#include "Game/Sections/SectionGenerators.h"
#include "tests/support/fakes/include/Game/hooks/plugProjectBrasselU.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Pellets/PelletMgr.h"
#include "ModelMgr.h"
#include "Game/Creature.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/PlatMgr.h"
#include "Game/ShadowMgr.h"
#include "Game/Items/itemMgr.h"
#include "Game/Map/pathfinder.h"
#include "BitFlagArray.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/TimeMgr.h"
#include "Game/ZoomCamera.h"
#include "Wipe.h"
#include "tests/src/plugProjectTervaneU/navi_fixture.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/fakes/include/Game/hooks/settings.h"
#include "tests/src/plugProjectTervaneU/creature_fixture.h"
#include "tests/support/null_map.h"
#include "tests/support/cave_unit_files.h"
#include "tests/support/fakes/fixed_log.h"
#include "tests/support/fakes/include/Game/hooks/vr_render.h"
#include "Game/Items/ItemTreasure.h"
#include "Game/Movie/MovieObjects.h"
#include "SysShape/Model.h"
#include "tests/src/sysGCU/model_data.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "Game/Cave/CaveInfo.h"
#include "Game/Sections/VsGameSection.h"
#include "ZSM/ObjCalc.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/SoundSingletons.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/plugProjectTervaneU/play_data_fixture.h"
#include "tests/src/sysVTU/system_child.h"
#include "tests/support/fakes/include/hooks/modes.h"
#include "tests/support/fakes/include/Game/hooks/vr_view.h"

using heaptest::inChild;

namespace {

using Log = std::vector<std::string>;

// Records the phases the game system hands its managers.
struct RecordingMgr final : GenericObjectMgr {
    explicit RecordingMgr(Log& log_) : log(log_) {}
    void doAnimation() override { log.push_back("anim"); }
    void doEntry() override { log.push_back("entry"); }
    void doSetView(int) override { log.push_back("setView"); }
    void doViewCalc() override { log.push_back("viewCalc"); }
    void doSimulation(float) override { log.push_back("sim"); }
    void doDirectDraw(Graphics&) override {}
    Log& log;
};

struct RecordingParticles final : ParticleMgr {
    explicit RecordingParticles(Log& log_) : log(log_) {}
    void doAnimation() override { log.push_back("part-anim"); }
    void doEntry() override { log.push_back("part-entry"); }
    void update() override { log.push_back("part-update"); }
    void draw(Viewport*, std::uint8_t group) override { groups.push_back(group); }
    Log& log;
    std::vector<int> groups;
};

struct Recording2d final : TParticle2dMgr {
    explicit Recording2d(Log& log_) : log(log_) {}
    void update() override { log.push_back("2d-update"); }
    Log& log;
};

struct RecordingSection : Game::BaseGameSection {
    RecordingSection() = default;
    explicit RecordingSection(QKRHeap* heap_) : Game::BaseGameSection(heap_) {}
    void onUpdate() override { log.push_back("onUpdate"); }
    void onTogglePlayer() override { toggles++; }
    void onInit() override { systemAtInit = Game::gameSystem; }
    void onHalt() override { halts++; }
    int halts = 0;
    Log log;
    int toggles = 0;
    Game::GameSystem* systemAtInit = nullptr;
};

// A hook-only section with a game system of its own and recording managers.
struct World {
    RecordingSection section;
    Game::GameSystem system{&section};
    RecordingMgr mgr{section.log};
    RecordingParticles particles{section.log};
    Recording2d particles2d{section.log};
    Game::MoviePlayer movies;

    World() {
        Game::gameSystem = &system;
        system.addObjectMgr(&mgr);
        particleMgr = &particles;
        particle2dMgr = &particles2d;
    }
    ~World() {
        particleMgr = nullptr;
        particle2dMgr = nullptr;
        Game::gameSystem = nullptr;
    }
    bool has(const char* phase) const {
        for (const std::string& s : section.log)
            if (s == phase) return true;
        return false;
    }
};

TEST(BaseGameSection, SlotsGiveTheirBaseAnswers) {
    RecordingSection section;
    EXPECT_EQ(section.getCurrFloor(), -1);
    EXPECT_TRUE(section.useAllItemManagers());
    EXPECT_EQ(section.getCaveID(), uint32_t('n') << 24 | uint32_t('o') << 16 | uint32_t('n') << 8 | uint32_t('e'));
    EXPECT_EQ(section.getCurrentCourseInfo(), nullptr);
    EXPECT_TRUE(section.adjustCaveEntries());
    EXPECT_STREQ(section.getCaveFilename(), "caveinfo.txt");
    EXPECT_STREQ(section.getEditFilename(), "random");
    EXPECT_EQ(section.getVsEditNumber(), -2);
    EXPECT_EQ(section.spareQuery35(), 0);
    EXPECT_EQ(section.getTimerEvent(), 0u);
    EXPECT_FALSE(section.stageListQuery());
    EXPECT_EQ(section.stageListData(), nullptr);
    EXPECT_TRUE(section.requestExitAndWait());
    EXPECT_EQ(section.exitAndWait, 1);
}

TEST(BaseGameSection, UncalledFunctionsAbortWithTheirSignatures) {
    struct Case {
        int which;
        const char* signature;
    } cases[] = {
        {0, "int Game::BaseGameSection::getNumWindows()"},
        {1, "int Game::BaseGameSection::getActivePlayerID()"},
        {2, "bool Game::BaseGameSection::isAllocHalt()"},
    };
    for (const Case& c : cases) {
        auto r = inChild([&] {
            RecordingSection section;
            if (c.which == 0) section.getNumWindows();
            if (c.which == 1) section.getActivePlayerID();
            if (c.which == 2) section.isAllocHalt();
        });
        EXPECT_FALSE(r.exited_with(0)) << c.signature;
        const std::string line =
            std::string("[PC Port] unimplemented (unused in original) function reached: ") + c.signature + "\n";
        EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    }
}

// The map's own frame step (its water and its animated textures) comes
// first, before the world's animation.
struct RecordingMap final : zbtest::NullMap {
    explicit RecordingMap(Log& log_) : log(log_) {}
    void frameReset() override { log.push_back("map-reset"); }
    Log& log;
};

TEST(BaseGameSection, UpdateRunsTheWorldInItsOrder) {
    auto r = inChild([] {
        systest::startSystem(false);
        World world;
        RecordingMap map(world.section.log);
        Game::mapMgr = &map;
        // Last frame's floor contacts on a platform are counted afresh.
        Game::PlatMgr plats;
        Game::PlatInstance* stood = new Game::PlatInstance();
        stood->contactCount = 3;
        plats.add(stood);
        Game::platMgr = &plats;
        world.section.doUpdate();
        Game::mapMgr = nullptr;
        Game::platMgr = nullptr;
        HCHECK_EQ(stood->contactCount, 0);
        plats.removeInstance(stood);
        const Log want = {"map-reset", "anim",        "part-anim", "entry",   "part-entry",
                          "sim",       "part-update", "2d-update", "onUpdate"};
        HCHECK(world.section.log == want);
        HCHECK_EQ(world.movies.mUpdates, 1);
    });
    EXPECT_CHILD_OK(r);
}

// Fully paused, the world stands (no simulation, no 3D particles) while the
// entries, the 2D particles and the movie player go on; the effect pause
// alone stops only the 3D particles.
TEST(BaseGameSection, PausesStopWhatTheyShould) {
    struct Case {
        const char* what;
        bool fullPause;
        bool effectPause;
        bool sim, particles;
    } cases[] = {
        {"fully paused", true, false, false, false},
        {"effects paused", false, true, true, false},
        {"running", false, false, true, true},
    };
    for (const Case& c : cases) {
        auto r = inChild([&] {
            systest::startSystem(false);
            World world;
            if (c.fullPause) world.system.setPause(true, "test", 0);
            world.system.mEffectPause = c.effectPause;
            world.section.doUpdate();
            HCHECK_EQ(world.has("sim"), c.sim);
            HCHECK_EQ(world.has("part-update"), c.particles);
            HCHECK(world.has("2d-update"));
            HCHECK(world.has("entry"));
            HCHECK(world.has("onUpdate"));
            HCHECK_EQ(world.movies.mUpdates, 1);
        });
        EXPECT_CHILD_OK(r) << c.what;
    }
}

TEST(BaseGameSection, MoviePlayerGetsTheSecondPadOnlyInTwoPlayerPlay) {
    for (int mode : {Game::GAME_MODE_STORY, Game::GAME_MODE_VERSUS, Game::GAME_MODE_CHALLENGE_2P}) {
        auto r = inChild([&] {
            systest::startSystem(false);
            World world;
            auto* pads = reinterpret_cast<Controller*>(&world);
            world.section.mControllers[0] = pads;
            world.section.mControllers[1] = pads + 1;
            world.system.mMode = mode;
            world.section.doUpdate();
            HCHECK(world.movies.mLastPads[0] == pads);
            HCHECK(world.movies.mLastPads[1] == (mode == Game::GAME_MODE_STORY ? nullptr : pads + 1));
            // The menu pause holds the player.
            world.system.setMenuPause(true, "test");
            world.section.doUpdate();
            HCHECK_EQ(world.movies.mUpdates, 1);
        });
        EXPECT_CHILD_OK(r) << mode;
    }
}

TEST(BaseGameSection, DrawBuffersHaveTheirNamesBucketsAndSorts) {
    auto r = inChild([] {
        RecordingSection section;
        section.initDrawBuffers();
        const char* opaque[] = {"normal", "normal-fogoff", "map",        "zibbi",      "post",
                                "2d",     "first",         "postshadow", "objectlast", "farm"};
        const char* translucent[] = {"normal", "normal", "map",        "zibbi",      "post",
                                     "2d",     "first",  "postshadow", "objectlast", "farm"};
        HCHECK(std::strcmp(section.mOpaqueDrawBuffers->name, "OPA") == 0);
        HCHECK(std::strcmp(section.mTranslucentDrawBuffers->name, "XLU") == 0);
        for (int i = 0; i < 10; i++) {
            Sys::DrawBuffer* o = section.mOpaqueDrawBuffers->get(i);
            Sys::DrawBuffer* x = section.mTranslucentDrawBuffers->get(i);
            HCHECK(std::strcmp(o->name, opaque[i]) == 0);
            HCHECK(std::strcmp(x->name, translucent[i]) == 0);
            HCHECK_EQ(o->buffer->bucketCount, i == 0 ? 128u : 1u);
            HCHECK_EQ(x->buffer->bucketCount, i == 0 ? 128u : 1u);
            HCHECK_EQ(o->buffer->sortType, i == 2 ? 5u : 0u);
            HCHECK_EQ(x->buffer->sortType, 0u);
            HCHECK_EQ(o->flags & 1, 0);
            HCHECK_EQ(x->flags & 1, 1);
        }
        // Buffer 0 is current after the set-up; an index picks both sets.
        HCHECK(q3dSys.drawBuffers[0] == section.mOpaqueDrawBuffers->get(0)->buffer);
        section.setDrawBuffer(7);
        HCHECK(q3dSys.drawBuffers[0] == section.mOpaqueDrawBuffers->get(7)->buffer);
        HCHECK(q3dSys.drawBuffers[1] == section.mTranslucentDrawBuffers->get(7)->buffer);
    });
    EXPECT_CHILD_OK(r);
}

// Both ends are refused before a buffer is touched.
TEST(BaseGameSection, DrawBufferIndexOutsideTheSetStops) {
    for (int index : {10, -1, 1 << 30, -(1 << 30)}) {
        auto r = inChild([&] {
            RecordingSection section;
            section.initDrawBuffers();
            section.setDrawBuffer(index);
        });
        EXPECT_FALSE(r.exited_with(0)) << index;
        EXPECT_NE(r.err.find("Z2Assert in \"src/plugProjectTervaneU/baseGameSection\" on line 5295"), std::string::npos)
            << index << r.err;
    }
}

TEST(BaseGameSection, EntriesOncePerDrawPass) {
    auto r = inChild([] {
        systest::startSystem(false);
        World world;
        world.section.initDrawBuffers();
        // After an entry and no pass since, a frame drawn without an update
        // enters nothing.
        world.section.doEntry();
        world.section.log.clear();
        Game::BaseGameSection::entryCurrentIfNewFrame();
        HCHECK(world.section.log.empty());
        Game::BaseGameSection::countDrawPass();
        Game::BaseGameSection::entryCurrentIfNewFrame();
        HCHECK(world.has("entry"));
        world.section.log.clear();
        Game::BaseGameSection::entryCurrentIfNewFrame();
        HCHECK(world.section.log.empty());
        // With the particle manager, buffer 1 is left current.
        HCHECK(q3dSys.drawBuffers[0] == world.section.mOpaqueDrawBuffers->get(1)->buffer);
    });
    EXPECT_CHILD_OK(r);
}

TEST(BaseGameSection, ParticleGroupsByViewAndCutscene) {
    struct Case {
        const char* what;
        int mode;
        uint32_t playerMode;
        bool cutscene;
        std::vector<int> groups;
    } cases[] = {
        {"story", Game::GAME_MODE_STORY, 0, false, {0, 1, 2}},
        {"split view", Game::GAME_MODE_STORY, 2, false, {1, 2}},
        {"two-player", Game::GAME_MODE_VERSUS, 0, false, {1, 2}},
        {"cutscene", Game::GAME_MODE_STORY, 0, true, {0, 3, 4, 5, 1, 6, 7, 8, 2}},
    };
    for (const Case& c : cases) {
        auto r = inChild([&] {
            systest::startSystem(false);
            World world;
            Graphics g;
            Viewport viewport;
            viewport.setRect(Rectf{0.0f, 0.0f, 640.0f, 480.0f});
            viewport.updateBounds();
            g.allocateViewports(2);
            g.addViewport(&viewport);
            world.system.mMode = c.mode;
            world.section.mPlayerMode = c.playerMode;
            if (c.cutscene) world.movies.mFlags |= Game::MoviePlayer::kCutscene;
            world.section.drawParticles(g, 0);
            HCHECK(world.particles.groups == c.groups);
        });
        EXPECT_CHILD_OK(r) << c.what;
    }
}

// A whole-screen viewport with a camera of its own.
struct ScreenView {
    ScreenView() {
        viewport.setRect(Rectf{0.0f, 0.0f, 640.0f, 480.0f});
        viewport.updateBounds();
        viewport.camera = &camera;
    }
    Camera camera;
    Viewport viewport;
};

// The stage's fog is off around the world's own effects (group 0) and on
// again after them; after group 1 it stays off. Without group 0 (split view)
// only the last switch is made.
TEST(BaseGameSection, FogGoesOffAroundTheWorldsEffects) {
    struct Case {
        const char* what;
        uint32_t playerMode;
        std::vector<int64_t> fogTypes;
    } cases[] = {
        {"one view", 0, {0, 2, 0}},
        {"split view", 2, {0}},
    };
    for (const Case& c : cases) {
        auto r = inChild([&] {
            systest::startSystem(false);
            World world;
            Game::GameLightMgr lights("lights");
            world.section.mLightMgr = &lights;
            Graphics g;
            ScreenView view;
            g.allocateViewports(2);
            g.addViewport(&view.viewport);
            g.currentViewport = &view.viewport;
            world.section.mPlayerMode = c.playerMode;
            gxrec::reset();
            world.section.drawParticles(g, 0);
            std::vector<int64_t> types;
            for (const gxrec::Call& call : gxrec::calls())
                if (call.fn == gxrec::Fn::GXSetFog) types.push_back(call.i[0]);
            HCHECK(types == c.fogTypes);
            world.section.mLightMgr = nullptr;
        });
        EXPECT_CHILD_OK(r) << c.what;
    }
}

// A viewport's overlays come after its particles: the life gauges and the
// carry-count pop-ups of the stage, each when it exists.
TEST(BaseGameSection, ViewportOverlaysDrawTheStagesGaugesAndPopUps) {
    auto r = inChild([] {
        systest::startSystem(false);
        World world;
        Graphics g;
        ScreenView view;
        world.section.drawViewportPost(g, &view.viewport); // neither exists
        game_life_gauge_mgr_create();
        game_carry_info_mgr_create(48);
        HCHECK(lifeGaugeMgr && carryInfoMgr);
        world.section.drawViewportPost(g, &view.viewport);
        game_stage_enemy_mgrs_release();
        HCHECK(!lifeGaugeMgr && !carryInfoMgr);
    });
    EXPECT_CHILD_OK(r);
}

// The world's frame steps the stage's gauges and pop-ups after the shadows:
// a hurt enemy's gauge takes its life and runs down from full, a carried
// pellet's pop-up rises out of it. Without either manager the frame goes on.
TEST(BaseGameSection, UpdateStepsTheStagesGaugesAndPopUps) {
    struct Hurt : Game::Creature {
        void getLifeGaugeParam(Game::LifeGaugeParam& out) override {
            out = Game::LifeGaugeParam{Vector3f(0.0f, 20.0f, 0.0f), 0.25f, 10.0f, true};
        }
    };
    struct Carried final : CarryInfoOwner {
        void getCarryInfoParam(CarryInfoParam& p) override {
            p.riseHeight = 40.0f;
            p.firstCount = 2;
            p.secondCount = 1;
        }
    };
    auto r = inChild([] {
        systest::startSystem(false);
        World world;
        frame_timing::setForTest(1.0f, true);
        world.section.doUpdate(); // neither exists
        game_life_gauge_mgr_create();
        game_carry_info_mgr_create(48);
        HCHECK(lifeGaugeMgr && carryInfoMgr);
        Hurt enemy;
        lifeGaugeMgr->regist(&enemy);
        LifeGaugeList* gauge = lifeGaugeMgr->activate(&enemy, 1.0f);
        Carried pellet;
        CarryInfoList* popUp = carryInfoMgr->appear(&pellet);
        HCHECK(gauge && popUp);
        for (int frame = 0; frame < 10; frame++) world.section.doUpdate();
        HCHECK(gauge->param.shown);
        HCHECK_EQ(gauge->param.ratio, 0.25f);
        HCHECK(gauge->gauge.shown < LifeGauge::kSegments);
        HCHECK_EQ(popUp->param.firstCount, 2);
        HCHECK(popUp->info.height > 0.0f);
        HCHECK(popUp->info.alpha > 0);
        game_stage_enemy_mgrs_release();
    });
    EXPECT_CHILD_OK(r);
}

TEST(BaseGameSection, FrameBufferTextureSwapsOnceAndBack) {
    for (int fault = 0; fault < 3; fault++) {
        auto r = inChild([&] {
            RecordingSection section;
            auto* normal = reinterpret_cast<QUTTexture*>(&section);
            auto* other = normal + 1;
            section.mFbTexture = normal;
            if (fault == 1) section.restoreFBTexture();
            section.useSpecificFBTexture(other);
            HCHECK(section.mFbTexture == other);
            if (fault == 2) section.useSpecificFBTexture(other);
            section.restoreFBTexture();
            HCHECK(section.mFbTexture == normal);
            HCHECK(section.mSavedFbTexture == nullptr);
        });
        if (fault == 0) {
            EXPECT_CHILD_OK(r);
        } else {
            EXPECT_FALSE(r.exited_with(0));
            EXPECT_NE(r.err.find(fault == 1 ? "on line 1533" : "on line 1523"), std::string::npos) << r.err;
        }
    }
}

TEST(BaseGameSection, CoopModeFollowsTheLivingCaptains) {
    RecordingSection section;
    zbtest::fake::sysVTU::modes().coopTwoCaptains = true;
    // Neither captain stands: the split view, whatever was asked.
    for (int requested : {0, 1, 2}) {
        section.setPlayerMode(requested);
        EXPECT_EQ(section.mPlayerMode, 2u) << requested;
        EXPECT_EQ(section.mSplitRatio, 0.5f);
        EXPECT_EQ(zbtest::fake::sysVTU::modes().coopSplitSet, 1) << "the co-op rules hear of the split";
    }
    zbtest::fake::sysVTU::modes().coopTwoCaptains = false;
    section.setPlayerMode(1);
    EXPECT_EQ(section.mPlayerMode, 1u);
    EXPECT_EQ(section.mSplitRatio, 0.0f);
    EXPECT_EQ(zbtest::fake::sysVTU::modes().coopSplitSet, 0);
    section.setPlayerMode(0);
    EXPECT_EQ(section.mSplitRatio, 1.0f);
}

// The captain in view is the sound listener and picks the main music's
// variant, except in the two-player modes, where neither changes; the split
// view listens from the first captain in story play only.
TEST(BaseGameSection, ListenerFollowsTheCaptainInView) {
    struct Case {
        int gameMode;
        int playerMode;
        int listener; // from a listener of 1 and the second captain's music
        int music;
    } cases[] = {
        {Game::GAME_MODE_STORY, 0, 0, 0},        {Game::GAME_MODE_STORY, 1, 1, 1},
        {Game::GAME_MODE_STORY, 2, 0, 1},        {Game::GAME_MODE_VERSUS, 0, 1, 1},
        {Game::GAME_MODE_VERSUS, 1, 1, 1},       {Game::GAME_MODE_CHALLENGE_2P, 0, 1, 1},
        {Game::GAME_MODE_CHALLENGE_1P, 0, 0, 0}, {Game::GAME_MODE_CHALLENGE_1P, 2, 1, 1},
    };
    zbtest::fake::sysVTU::modes().coopTwoCaptains = false;
    for (const Case& c : cases) {
        RecordingSection section;
        Game::GameSystem system(&section);
        system.mMode = c.gameMode;
        Game::gameSystem = &system;
        ZSM::ObjCalc_SingleGame listener;
        listener.playerNo = 1;
        ZSM::setMainBgmSecondCaptain();
        section.setPlayerMode(c.playerMode);
        section.setCamController();
        EXPECT_EQ(listener.playerNo, c.listener) << c.gameMode << " " << c.playerMode;
        EXPECT_EQ(ZSM::mainBgmCaptain(), c.music) << c.gameMode << " " << c.playerMode;
        Game::gameSystem = nullptr;
    }
    ZSM::resetMainBgmCaptainForTest();
}

// The captain in view lends his viewport to the cutscenes' actors; the
// split view leaves it as it was.
TEST(BaseGameSection, TheCaptainInViewLendsHisViewportToTheCutscenes) {
    zbtest::fake::sysVTU::modes().coopTwoCaptains = false;
    RecordingSection section;
    Game::MoviePlayer movies;
    Graphics g;
    Viewport first, second;
    g.allocateViewports(2);
    g.addViewport(&first);
    g.addViewport(&second);
    section.graphics = &g;
    struct Case {
        int playerMode;
        Viewport* lent;
    };
    const Case cases[] = {{1, &second}, {0, &first}, {2, &first}, {1, &second}, {2, &second}};
    for (const Case& c : cases) {
        section.setPlayerMode(c.playerMode);
        section.setCamController();
        EXPECT_EQ(movies.viewport, c.lent) << c.playerMode;
    }
    section.graphics = nullptr;
    // No section heap takes the list with it here.
    Viewport** list = g.viewports;
    g.clearViewports();
    delete[] list;
    ZSM::resetMainBgmCaptainForTest();
}

// Outside the sound layer's object scene there is no listener to tell: the
// views change all the same.
TEST(BaseGameSection, AViewChangeWithoutAListenerTellsNobody) {
    zbtest::fake::sysVTU::modes().coopTwoCaptains = false;
    RecordingSection section;
    Game::GameSystem system(&section);
    system.mMode = Game::GAME_MODE_STORY;
    Game::gameSystem = &system;
    ASSERT_EQ(ZSM::ObjCalcBase::getInstance(), nullptr);
    section.setPlayerMode(1);
    section.setCamController();
    EXPECT_EQ(ZSM::mainBgmCaptain(), 1);
    Game::gameSystem = nullptr;
    ZSM::resetMainBgmCaptainForTest();
}

TEST(BaseGameSection, ToggleSwitchesViewsButNotTheSplit) {
    zbtest::fake::sysVTU::modes().coopTwoCaptains = false;
    zbtest::fake::game::vrWalk().captainSwitches = 0;
    RecordingSection section;
    section.togglePlayer();
    EXPECT_EQ(section.mPlayerMode, 1u);
    section.togglePlayer();
    EXPECT_EQ(section.mPlayerMode, 0u);
    EXPECT_EQ(zbtest::fake::game::vrWalk().captainSwitches, 2) << "the headset hears of each switch";
    section.setPlayerMode(2);
    section.togglePlayer();
    EXPECT_EQ(section.mPlayerMode, 2u);
    EXPECT_EQ(section.toggles, 3);
    EXPECT_EQ(zbtest::fake::game::vrWalk().captainSwitches, 2) << "no switch in the split view";
}

// A section in a heap of its own, started as the game flow starts it.
TEST(BaseGameSection, InitWaitsForTheGameSystem) {
    auto r = inChild([] {
        systest::useFakeFrameClocks();
        systest::startSystem(false);
        static ZSSystem::SceneMgr scenes; // the section's end deletes its scene
        static ZSSystem::Scene globalScene(ZSSystem::Scene::kNoWaveScene);
        scenes.root = &globalScene;
        ZSSystem::sceneMgr = &scenes;
        auto* section = new RecordingSection(QKRHeap::getCurrentHeap());
        HCHECK(section->display != nullptr);
        HCHECK(section->mBlackFader && section->mWipeInFader && section->mWipeOutFader && section->mWipeOutInFader);
        HCHECK_EQ(section->mMapMode, 2u);
        section->init();
        // A start frame may take eight seconds of retraces before the
        // watchdog halts it.
        HCHECK_EQ(sys->cpuLockCount.load(), 480);
        HCHECK(Game::gameSystem != nullptr);
        HCHECK(section->systemAtInit == Game::gameSystem);
        HCHECK(Game::gameSystem->mSection == section);
        HCHECK(section->hioRoot && std::strcmp(section->hioRoot->name, "system") == 0);
        HCHECK(section->mOpaqueDrawBuffers && section->mOpaqueDrawBuffers->parent == section->hioRoot);
        HCHECK(Game::moviePlayer != nullptr);
        HCHECK(section->mMovieDoneCallback && section->mMovieStartCallback);
        // Frames drawn without an update enter through the section; its end
        // gives the loop its services back.
        HCHECK(sectionFrameLoopServices().heldFrame == &Game::BaseGameSection::entryCurrentIfNewFrame);
        HCHECK(sectionFrameLoopServices().vrOn == sectionFrameLoopStandIns().vrOn);
        HCHECK(Game::dynParticleMgr != nullptr && Game::aiConstants != nullptr);
        delete section;
        HCHECK(&sectionFrameLoopServices() == &sectionFrameLoopStandIns());
        // The game system's particles and constants lived in the section's
        // heap: the next section's start must not free them again.
        HCHECK(Game::gameSystem == nullptr);
        HCHECK(Game::dynParticleMgr == nullptr && Game::aiConstants == nullptr);
    });
    EXPECT_CHILD_OK(r);
}

TEST(BaseGameSection, FadesReplaceEachOther) {
    auto r = inChild([] {
        systest::startSystem(false);
        auto* section = new RecordingSection(QKRHeap::getCurrentHeap());
        section->startFadeout(0.5f);
        section->startFadein(0.5f);
        HCHECK(section->wipe == section->mWipeInFader);
        section->startFadewhite();
        HCHECK(section->wipe == section->mBlackFader);
        HCHECK_EQ(section->mBlackFader->black, 0);
        section->startFadeblack();
        HCHECK(section->wipe == section->mBlackFader);
        HCHECK_EQ(section->mBlackFader->black, 1);
        section->startFadeoutin(1.0f);
        HCHECK(section->wipe == section->mWipeOutInFader);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_EQ(r.out.find("[FADE]"), std::string::npos) << r.out;
}

// The switch is read at every fade: set in the middle of a run, it shows
// from the next fade on.
TEST(BaseGameSection, FadeLineOnlyWithTheSwitch) {
    auto r = inChild([] {
        systest::startSystem(false);
        auto* section = new RecordingSection(QKRHeap::getCurrentHeap());
        unsetenv("ZIBBET_FADE_DEBUG");
        section->startFadeout(0.5f);
        setenv("ZIBBET_FADE_DEBUG", "1", 1);
        section->startFadeblack();
    });
    EXPECT_CHILD_OK(r);
    EXPECT_EQ(r.out.find("[FADE] startFadeout"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[FADE] startFadeblack tick="), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" dt="), std::string::npos) << r.out;
}

// The floor's own seed leaves the game's sequence at (a << 15) ^ b of the
// two numbers drawn before it.
TEST(BaseGameSection, FloorSeedFoldsTheDrawnNumbersBack) {
    pc_srand(1234);
    const uint32_t a = uint32_t(pc_rand());
    const uint32_t b = uint32_t(pc_rand());
    pc_srand(555);
    const int floorFirst = pc_rand();
    pc_srand((a << 15) ^ b);
    const int after = pc_rand();

    struct Generate final : IDelegate {
        void invoke() override {
            first = pc_rand();
            for (int i = 0; i < 20; i++) pc_rand();
        }
        int first = -1;
    } generate;
    pc_srand(1234);
    Game::seedFloorGeneration(555, generate);
    EXPECT_EQ(generate.first, floorFirst);
    EXPECT_EQ(pc_rand(), after);
}

// The stage's camera and rumble files, each as short as a file can be, and
// the projected shadows' texture and the pellet kinds' texts.
void writeStageFiles(zbtest::AssetsTree& tree) {
    // The captains' and the Zibbis' archives, which the fixed memory loads.
    for (const auto& [path, bytes] : zbtest::captainFiles()) tree.write(path, bytes);
    for (const auto& [path, bytes] : zbtest::effects::discFiles()) tree.write(path, bytes);
    zbtest::RarcWriter casters("texCaster");
    casters.root().file("tex.bti", zbtest::write_timg({}, std::vector<uint8_t>(64, 0x80)));
    tree.write("user/Tervane/texCaster/arc.szs", zbtest::yaz0_compress(casters.build()));
    zbtest::writeShortCameraAndRumbleFiles(tree);
    // The pellet kinds' texts, empty: the lists name no pellet; every stage
    // makes the pellet pools.
    for (const char* texts : {"pellet_texts.szs", "zudarur_texts.szs", "item_texts.szs"})
        tree.write(std::string("user/Yovan/Pellet/us/") + texts, zbtest::RarcWriter("texts").build());
}

// A cave of ten floors alike on the disc: its definition and a unit list of one
// 2 x 2 room with a short route; the fake generator places that room.
void writeCaveFloor(zbtest::AssetsTree& tree) {
    zbtest::CaveFloorRec floor;
    floor.ints = {{"f000", 0}, {"f001", 9}, {"f002", 0}, {"f003", 0}, {"f004", 0}, {"f005", 1}, {"f014", 0}};
    floor.floats = {{"f006", 0.0f}};
    floor.strings = {{"f008", "units.txt"}};
    tree.write("user/Dorrit/mapunits/caveinfo/caveinfo.txt", zbtest::writeCaveInfo(10, {floor}));
    tree.write("user/Dorrit/mapunits/units/units.txt", zbtest::writeUnitList({{"room_s", 2, 2, 1, 0, {0, 0}, {}}}));
    zbtest::CaveUnitFolder room;
    room.name = "room_s";
    room.sizeX = room.sizeZ = 2;
    room.route = {{0, {1}, 0, 0, -85, 20}, {1, {0}, 0, 0, 0, 20}};
    zbtest::writeCaveUnit(tree, room);
}

// A section on a cave's first floor.
struct FloorSection final : RecordingSection {
    explicit FloorSection(QKRHeap* heap_) : RecordingSection(heap_) {}
    int getCurrFloor() override { return 0; }
};

void placeOneRoom() {
    auto& gen = zbtest::fake::game::caveGen();
    gen.create = [](Game::CaveFloorReceiver& rooms) { rooms.useUnit("room_s"); };
    gen.setupRooms = [](Game::CaveFloorReceiver& rooms) {
        rooms.allocRooms(1);
        rooms.receiveRoom(0, "room_s", 1.0f, 1.0f, 0, nullptr, nullptr);
        rooms.receiveStartPositions(Vector3f(170.0f, 0.0f, 170.0f), Vector3f(170.0f, 0.0f, 170.0f));
    };
}

bool stageSingletonsClear() {
    return !ZSM::objMgr && !ZSM::BossBgmFader::mgr && !Game::platMgr && !Game::shadowMgr && !Game::itemMgr &&
           !Game::mapMgr && !Game::pathfinder && !Game::cellPyramid && !Game::platCellMgr && !Game::cameraMgr &&
           !Game::RumbleMgr::current() && !Game::generalEnemyMgr && !lifeGaugeMgr && !carryInfoMgr &&
           !TexCaster::Mgr::instance && !Game::mapRoomCellMgr && !Game::GenObjectFactory::factory;
}

// In a stage test's child: the play data as a program starts with it (the
// child is forked from whatever world the cases before it left), the system
// started and a sound scene manager for the stages' ends (one per child
// process).
ZSSystem::SceneMgr& startStageSystem() {
    playtest::resetWorld();
    systest::startSystem(false);
    static ZSSystem::SceneMgr scenes;
    static ZSSystem::Scene globalScene(ZSSystem::Scene::kNoWaveScene);
    scenes.root = &globalScene;
    ZSSystem::sceneMgr = &scenes;
    return scenes;
}

TEST(BaseGameSection, StageMemoryComesAndGoesWhole) {
    zbtest::AssetsTree tree;
    writeStageFiles(tree);
    writeCaveFloor(tree);
    auto r = inChild([] {
        ZSSystem::SceneMgr& scenes = startStageSystem();
        placeOneRoom();
        auto* section = new FloorSection(QKRHeap::getCurrentHeap());
        section->initHIO(nullptr);
        QKRHeap* sectionHeap = QKRHeap::getCurrentHeap();
        for (int stage = 0; stage < 2; stage++) {
            section->setupFloatMemory();
            HCHECK(QKRHeap::getCurrentHeap() == section->mFloatHeap);
            HCHECK(ZSM::objMgr && ZSM::BossBgmFader::mgr && Game::platMgr && Game::shadowMgr && Game::itemMgr);
            HCHECK(Game::shadowMgr->parent == section->hioRoot);
            HCHECK(section->mControllers[0] && section->mControllers[1]);
            HCHECK(Game::cameraMgr && Game::cameraMgr->parent == section->hioRoot);
            HCHECK(Game::RumbleMgr::current() && Game::RumbleMgr::current()->parent == section->hioRoot);
            HCHECK(section->mPlayCameras[0] && section->mPlayCameras[1]);
            HCHECK(lifeGaugeMgr && carryInfoMgr && TexCaster::Mgr::instance);
            HCHECK(Game::generalEnemyMgr && Game::generalEnemyMgr->parent == section->hioRoot);
            // Without a map from the section the stage is a cave floor.
            HCHECK(Game::mapMgr && Game::mapRoomCellMgr && Game::cellPyramid && Game::platCellMgr);
            HCHECK(Game::generalEnemyMgr->enemyHeap != nullptr);
            // The stage's lights under the debug root, weighted from the first
            // play camera; the blend camera over both.
            Game::GameLightMgr* lights = section->mLightMgr;
            HCHECK(lights && std::strcmp(lights->name, "ゲームライトマネージャ") == 0);
            HCHECK(lights->parent == section->hioRoot);
            HCHECK(lights->mCamera == game_play_camera_view(section->mPlayCameras[0]) && lights->mCamera != nullptr);
            HCHECK(section->mSplitBlendCamera && section->mSplitBlendCamera->mCameraCount == 2);
            HCHECK(!section->mSplitBlending);
            section->clearHeap();
            HCHECK(section->mLightMgr == nullptr && section->mSplitBlendCamera == nullptr);
            for (CNode* n = section->hioRoot->child; n; n = n->next) HCHECK(n != lights);
            HCHECK(stageSingletonsClear());
            HCHECK_EQ(zbtest::fake::game::caveGen().destroys, stage + 1);
            HCHECK(section->mFloatHeap == nullptr);
            HCHECK(section->mControllers[0] == nullptr && section->mControllers[1] == nullptr);
            HCHECK(QKRHeap::getCurrentHeap() == sectionHeap);
        }
        HCHECK_EQ(scenes.deletedScenes, 2);
    });
    EXPECT_CHILD_OK(r);
}

// A map the derived section makes for its stage, with a ground plan, on a
// course turned by a quarter.
struct PlannedMap final : zbtest::NullMap {
    PlannedMap() {
        course.startAngle = 90.0f;
        courseInfo = &course;
    }
    void getBoundBox2d(BoundBox2d& out) override { out = {-300.0f, -200.0f, 500.0f, 400.0f}; }
    Game::CourseInfo course;
};
// Every second stage's map has routes.
struct MapSection final : Game::BaseGameSection {
    explicit MapSection(QKRHeap* heap_) : Game::BaseGameSection(heap_) {}
    void createSectionObjects() override {
        Game::mapMgr = new PlannedMap();
        if (stages++ % 2 == 1) Game::mapMgr->route = new Game::GameRouteMgr();
    }
    int stages = 0;
};

// In a stage test's child: a section with its fixed memory set up, the
// game system's section while it lives.
template <class SectionT>
struct FixedStageSection {
    SectionT* section = makeSection();
    Graphics g;
    Game::GameSystem system{section};
    // What the fixed memory's model-effect kinds register under here.
    ModelEffectDataRoot effectKinds;
    FixedStageSection() {
        section->graphics = &g;
        Game::gameSystem = &system;
        zbtest::fake::sysshape::particles().root = &effectKinds;
        section->setupFixMemory();
    }
    ~FixedStageSection() { Game::gameSystem = nullptr; }
    // Stages without a captain manager: the captains' resources are another
    // test's.
    void dropCaptains() {
        system.detachObjectMgr(Game::naviMgr);
        Game::naviMgr = nullptr;
    }
    static SectionT* makeSection() {
        startStageSystem();
        auto* made = new SectionT(QKRHeap::getCurrentHeap());
        made->initHIO(nullptr);
        return made;
    }
};
using FixedMapSection = FixedStageSection<MapSection>;

// The fixed memory's managers stay through every stage; a stage brings the
// enemy framework's managers, the Zibbis' pool, the projected shadows and
// the cells over the map's plan, and takes all of it away again (the
// captains' resources are the next test's: this section's stages go
// without a captain manager).
TEST(BaseGameSection, FixedManagersOutliveTheStagesTheyServe) {
    zbtest::AssetsTree tree;
    writeStageFiles(tree);
    auto r = inChild([] {
        FixedMapSection fixed;
        MapSection* section = fixed.section;
        Game::GameSystem& system = fixed.system;
        HCHECK(section->hioRoot != nullptr);
        HCHECK(particleMgr && particleMgr->parent == section->hioRoot && particle2dMgr);
        HCHECK(Game::collisionUpdateMgr && Game::collisionUpdateMgr->mSlotCount == 3);
        HCHECK(Game::naviMgr && Game::naviMgr->parent == section->hioRoot);
        HCHECK(Game::zibbiMgr && Game::zibbiMgr->parent == section->hioRoot && Game::pelletMgr);
        fixed.dropCaptains();
        for (int stage = 0; stage < 2; stage++) {
            section->setupFloatMemory();
            HCHECK(system.mFlags & 1);
            HCHECK(Game::zibbiMgr->capacity == 500 && Game::zibbiMgr->liveCount == 0);
            HCHECK(lifeGaugeMgr && carryInfoMgr && carryInfoMgr->mCount == 48);
            HCHECK(Game::generalEnemyMgr && Game::generalEnemyMgr->parent == section->hioRoot);
            HCHECK(TexCaster::Mgr::instance);
            // The course's pellet pools are made with it, as a floor's are.
            HCHECK(Game::pelletMgr->mMgrs[0]->getPoolEnd() > 0);
            HCHECK(stage == 1 ? Game::pathfinder && Game::Pathfinder::routeMgr == Game::mapMgr->route
                              : !Game::pathfinder);
            if (Game::pathfinder) HCHECK_EQ(Game::pathfinder->numContexts, 100);
            // Both cameras start behind the captains at the course's angle.
            for (Game::PlayCamera* camera : section->mPlayCameras)
                HCHECK(camera && std::fabs(reinterpret_cast<zbtest::fake::game::PlayCameraFake*>(camera)->angle -
                                           1.5707964f) < 1e-5f);
            HCHECK(Game::cellPyramid && Game::cellPyramid->mCellSize == 108.0f);
            HCHECK(Game::platCellMgr && Game::platCellMgr->mCellSize == 128.0f);
            // The number pellets' shared model pool, made in the stage's
            // heap, goes with it: it is forgotten, never given back into the
            // freed heap when the next stage makes its own.
            Game::PelletNumber::mgr->mShared.models =
                static_cast<ModelMgr*>(QKRHeap::alloc(sizeof(ModelMgr), 4, section->mFloatHeap));
            section->clearHeap();
            HCHECK(Game::PelletNumber::mgr->mShared.models == nullptr);
            HCHECK(stageSingletonsClear());
            HCHECK(Game::zibbiMgr->capacity == 0 && Game::zibbiMgr->objects == nullptr);
            HCHECK_EQ(Game::pelletMgr->mMgrs[0]->getPoolEnd(), 0);
            HCHECK(Game::generalEnemyMgr == nullptr && Game::Pathfinder::routeMgr == nullptr);
        }
        HCHECK(particleMgr && Game::zibbiMgr && Game::pelletMgr && Game::collisionUpdateMgr);
        Game::gameSystem = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// The movie player outlives the stages: a captain's fall names his play
// camera, and once the stage's end deleted it, no request of the next
// stage reaches it; the next stage's camera is the one a request names.
TEST(BaseGameSection, TheStagesEndTakesItsCamerasFromTheMoviePlayer) {
    zbtest::AssetsTree tree;
    writeStageFiles(tree);
    auto r = inChild([] {
        FixedMapSection fixed;
        MapSection* section = fixed.section;
        fixed.dropCaptains();
        Game::MoviePlayer movies;
        for (int stage = 0; stage < 2; stage++) {
            section->setupFloatMemory();
            Camera* fallen = game_play_camera_view(section->mPlayCameras[0]);
            HCHECK(fallen != nullptr);
            Game::MoviePlayArg arg("s03_kestodown", Vector3f(), 0.0f);
            arg.camera = fallen;
            movies.play(arg);
            HCHECK(movies.focusCamera == fallen);
            movies.activeCamera = fallen;
            movies.mQueue[0].focusCamera = fallen;
            movies.mQueued = 1;
            section->clearHeap();
            HCHECK(movies.focusCamera == nullptr && movies.activeCamera == nullptr);
            HCHECK(movies.mQueue[0].focusCamera == nullptr);
            movies.clearQueue();
        }
        Game::gameSystem = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// A course whose generator files lie in "data/c".
struct CourseSection final : Game::BaseGameSection {
    explicit CourseSection(QKRHeap* heap_) : Game::BaseGameSection(heap_) {}
    void createSectionObjects() override {
        auto* map = new PlannedMap();
        map->course.yovanFolder = "data/c";
        Game::mapMgr = map;
    }
};

// The generators' kind registry is made in the stage's heap: each stage of
// the course (the next day's, after the day's end) reads its generators'
// kinds from a registry of its own, never from the one the last stage's
// heap took along.
TEST(BaseGameSection, EachStageReadsItsGeneratorsKindsFromARegistryOfItsOwn) {
    zbtest::AssetsTree tree;
    writeStageFiles(tree);
    zbtest::GeneratorRecord captain;
    captain.kind = "navi";
    captain.params = zbtest::ParamTextWriter().begin("p").entry("p000", 4, "90.0", "facing").end().str();
    tree.write("data/c/defaultgen.txt", zbtest::generatorFileText("v0.1", {captain}));
    auto r = inChild([] {
        FixedStageSection<CourseSection> fixed;
        CourseSection* section = fixed.section;
        fixed.dropCaptains();
        Game::GeneratorCache cache(1);
        Game::generatorCache = &cache;
        for (int stage = 0; stage < 2; stage++) {
            section->setupFloatMemory();
            HCHECK(Game::sectionGenerators && Game::sectionGenerators->defaultMgr.genCount == 1);
            const Game::Generator* read = Game::sectionGenerators->defaultMgr.firstGen;
            HCHECK(read->payload && read->payload->kindID.getID() == makeID32("navi"));
            HCHECK(Game::GenObjectFactory::factory &&
                   QKRHeap::findFromRoot(Game::GenObjectFactory::factory) == section->mFloatHeap);
            section->clearHeap();
            HCHECK(Game::GenObjectFactory::factory == nullptr);
        }
        Game::generatorCache = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// A section left in the middle of a stage (a speedrun's reset) never
// clears it: the registry its stage made goes with the stage's heap, and
// the new-game screen's catalog must not find it there.
TEST(BaseGameSection, ASectionLeftInTheMiddleOfAStageKeepsNoKindRegistryNorSoundManagers) {
    zbtest::AssetsTree tree;
    writeStageFiles(tree);
    auto r = inChild([] {
        FixedStageSection<CourseSection> fixed;
        fixed.dropCaptains();
        fixed.section->setupFloatMemory();
        HCHECK(Game::GenObjectFactory::factory != nullptr);
        HCHECK(ZSM::objMgr != nullptr && ZSM::BossBgmFader::mgr != nullptr);
        delete fixed.section;
        HCHECK(Game::GenObjectFactory::factory == nullptr);
        // The next section's stage makes its own (a second one stops).
        HCHECK(ZSM::objMgr == nullptr && ZSM::BossBgmFader::mgr == nullptr);
    });
    EXPECT_CHILD_OK(r);
}

// The radar lives as long as the section, its points' objects only as long
// as their stage: the stage's end lets every point go, or the map screen of
// the next stage (a cave floor's surface, the next day) walks objects the
// last stage's heap took.
TEST(BaseGameSection, TheStagesEndLetsTheRadarsPointsGo) {
    zbtest::AssetsTree tree;
    writeStageFiles(tree);
    auto r = inChild([] {
        FixedStageSection<CourseSection> fixed;
        CourseSection* section = fixed.section;
        fixed.dropCaptains();
        Radar::Mgr radar;
        Radar::mgr = &radar;
        section->setupFloatMemory();
        auto* object = new DrDummy(Vector3f(0.0f, 0.0f, 0.0f));
        Radar::Mgr::attach(object, 1, 0);
        HCHECK(radar.activeCount() >= 1);
        section->clearHeap();
        HCHECK_EQ(radar.activeCount(), 0);
        Radar::mgr = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// A stage brings the captains' lock-on lists, refilled by each frame's
// update, and names the managers it made for the run's closing line; the
// stage's end takes the lists away. Lists a test put in place stay its own.
TEST(BaseGameSection, TheStageMakesTheLockOnListsAndNamesItsManagers) {
    zbtest::AssetsTree tree;
    writeStageFiles(tree);
    auto r = inChild([] {
        FixedMapSection fixed;
        MapSection* section = fixed.section;
        fixed.dropCaptains();
        Game::madeManagers::resetForTest();
        section->setupFloatMemory();
        HCHECK(Game::lockableItems && Game::lockableItems == section->mLockableItems);
        // The play cameras' and shadow volumes' makers are this program's fakes.
        HCHECK(Game::madeManagers::line() ==
               "[Brimwater] managers made: CameraMgr, CarryInfoMgr, LifeGaugeMgr, LockableItems, ShadowMgr");
        // What the last frame listed is gone after the next frame's update.
        Game::Creature gone;
        Game::lockableItems->gates.push_back(&gone);
        section->doUpdate();
        HCHECK(Game::lockableItems->gates.empty());
        section->clearHeap();
        HCHECK(Game::lockableItems == nullptr && section->mLockableItems == nullptr);

        Game::LockableItems own;
        Game::lockableItems = &own;
        section->setupFloatMemory();
        HCHECK(Game::lockableItems == &own && section->mLockableItems == nullptr);
        section->clearHeap();
        HCHECK(Game::lockableItems == &own);
        Game::lockableItems = nullptr;
        Game::gameSystem = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// The fixed memory loads the Zibbis' models; the first stage loads the
// captains' lasting resources into the section's heap before its own heap
// takes all the room left, so that they outlive the stage.
TEST(BaseGameSection, TheCaptainsAndZibbisResourcesOutliveTheStage) {
    zbtest::AssetsTree tree;
    writeStageFiles(tree);
    auto r = inChild([] {
        FixedMapSection fixed;
        MapSection* section = fixed.section;
        HCHECK(Game::zibbiMgr && Game::zibbiMgr->mColourModelData[Game::Zibbi::Blue] != nullptr);
        HCHECK(Game::zibbiMgr->mColourModelData[Game::Zibbi::Red] == nullptr); // not on this disc
        HCHECK(Game::naviMgr && !Game::naviAnimMgr);
        section->setupFloatMemory();
        HCHECK(Game::naviAnimMgr != nullptr && Game::naviMgr->naviModelData[0] != nullptr);
        // In the section's heap, not the stage's.
        for (const void* lasting :
             {static_cast<const void*>(Game::naviAnimMgr), static_cast<const void*>(Game::naviMgr->naviModelData[0])}) {
            const auto* at = static_cast<const char*>(lasting);
            HCHECK(at < static_cast<const char*>(section->mFloatHeap->getStartAddr()) ||
                   at >= static_cast<const char*>(section->mFloatHeap->getEndAddr()));
        }
        section->clearHeap();
        HCHECK(Game::naviAnimMgr != nullptr);
    });
    EXPECT_CHILD_OK(r);
}

TEST(BaseGameSection, StageMemoryTwiceOrClearedWithoutSoundStops) {
    enum End { kTwice, kCleared, kSectionGone };
    struct Case {
        End end;
        const char* where;
    } cases[] = {
        {kTwice, "Z2Assert in \"include/ZSSystem/ZSCommon\" on line 118"},
        {kCleared, "Z2Assert in \"include/ZSSystem/ZSGame\" on line 467"},
        {kSectionGone, "Z2Assert in \"include/ZSSystem/ZSGame\" on line 467"},
    };
    zbtest::AssetsTree tree;
    writeStageFiles(tree);
    writeCaveFloor(tree);
    for (const Case& c : cases) {
        auto r = inChild([&] {
            systest::startSystem(false);
            placeOneRoom();
            auto* section = new FloorSection(QKRHeap::getCurrentHeap());
            if (c.end == kSectionGone) {
                delete section;
                return;
            }
            section->setupFloatMemory();
            if (c.end == kTwice) section->setupFloatMemory();
            section->clearHeap();
        });
        EXPECT_FALSE(r.exited_with(0)) << c.where;
        EXPECT_NE(r.err.find(c.where), std::string::npos) << r.err;
    }
}

// An effect a stage made.
struct StageEffect final : ModelEffect {
    void getBoundingSphere(Sys::Sphere& out) override { out = Sys::Sphere(Vector3f(), 1.0f); }
};

// A cave section that notes its hooks in the order they come, and what
// stood when each came (in fixed storage: the hooks run with the stage's
// heap current).
struct CaveSection final : Game::BaseGameSection {
    explicit CaveSection(QKRHeap* heap_) : Game::BaseGameSection(heap_) {}
    void onFloatHeapCreated() override { log.add(Game::mapMgr ? "heap+map" : "heap"); }
    void createSectionObjects() override {
        log.add(Game::itemMgr && Game::generalEnemyMgr && !Game::mapMgr ? "objects" : "objects?");
    }
    bool sendMessage(Game::GameMessage& message) override {
        if (auto* add = dynamic_cast<Game::GameMessageVsAddEnemy*>(&message)) {
            // The floor exists, its cells and enemy heap not yet.
            const bool early =
                Game::mapMgr && !Game::mapRoomCellMgr && Game::generalEnemyMgr && !Game::generalEnemyMgr->enemyHeap;
            log.add(early ? "vsEnemy %d %d" : "vsEnemy? %d %d", add->type, add->count);
        }
        return true;
    }
    void createMapObjects() override {
        const bool ready = Game::mapRoomCellMgr && Game::cellPyramid && Game::platCellMgr && Game::pathfinder &&
                           Game::generalEnemyMgr->enemyHeap && TexCaster::Mgr::instance;
        log.add(ready ? "mapObjects" : "mapObjects?");
        Game::BaseGameSection::createMapObjects();
    }
    void postSetupFloatMemory() override { log.add(Game::gameSystem->mFlags & 1 ? "post?" : "post"); }
    int getCurrFloor() override { return floor; }
    const char* getEditFilename() override { return edit; }
    int getVsEditNumber() override { return 3; }
    zbtest::fake::FixedLog log;
    int floor = 0;
    const char* edit = "random";
};

// A cave floor comes in its order: the section's hooks, the floor made and
// registered, its cells, routes and enemy heap before the map objects, the
// world marked ready only after the last hook; it goes whole, its generator
// with it, and the next floor is made again.
TEST(BaseGameSection, CaveFloorComesInItsOrderAndGoesWhole) {
    zbtest::AssetsTree tree;
    writeStageFiles(tree);
    writeCaveFloor(tree);
    auto r = inChild([] {
        startStageSystem();
        placeOneRoom();
        Game::playData();
        auto* section = new CaveSection(QKRHeap::getCurrentHeap());
        section->initHIO(nullptr);
        Graphics g;
        section->graphics = &g;
        Game::GameSystem system(section);
        Game::gameSystem = &system;
        ModelEffectDataRoot effectKinds;
        zbtest::fake::sysshape::particles().root = &effectKinds;
        section->setupFixMemory();
        section->initDrawBuffers();
        system.detachObjectMgr(Game::naviMgr);
        Game::naviMgr = nullptr;
        Game::DynParticleMgr dynamics(4);
        Game::dynParticleMgr = &dynamics;
        Game::TimeMgr clock;
        system.mTimeMgr = &clock;
        for (int stage = 0; stage < 2; stage++) {
            section->log = zbtest::fake::FixedLog{};
            section->floor = stage;
            Game::playData().mCaveFirstFloor = false;
            section->setupFloatMemory();
            HCHECK(std::string(section->log.text) == "heap\nobjects\nmapObjects\npost\n");
            HCHECK(system.mFlags & 1);
            HCHECK(Game::mapMgr && dynamic_cast<Game::RoomMapMgr*>(Game::mapMgr));
            HCHECK_EQ(static_cast<Game::RoomMapMgr*>(Game::mapMgr)->mRoomCount, 1);
            HCHECK(Game::mapRoomCellMgr && Game::mapRoomCellMgr->mCellSize == 170.0f);
            HCHECK(Game::platCellMgr && Game::platCellMgr->mCellSize == 128.0f);
            HCHECK(Game::cellPyramid && Game::cellPyramid->mCellSize == 108.0f);
            HCHECK(Game::pathfinder && Game::Pathfinder::routeMgr == Game::mapMgr->route);
            // The floor's pellet pools are made with it.
            HCHECK(Game::pelletMgr && Game::pelletMgr->mMgrs[0]->getPoolEnd() > 0);
            HCHECK(particleMgr && particleMgr->viewCount == g.viewportCount);
            // Only the cave's first floor marks the play data.
            HCHECK_EQ(Game::playData().mCaveFirstFloor, stage == 0);
            HCHECK_EQ(zbtest::fake::game::caveGen().creates, stage + 1);
            HCHECK(zbtest::fake::game::caveGen().editPath[0] == 0);
            // An effect of the stage lives in its heap and is forgotten with it,
            // and the draw buffers keep no packet of the stage.
            particleMgr->modelEffects.add(new StageEffect());
            Sys::DrawBuffer* normal = section->mOpaqueDrawBuffers->get(0);
            normal->buffer->buckets[3] = reinterpret_cast<Q3DPacket*>(normal); // stands for a stage packet
            const uint32_t passes = Game::BaseGameSection::drawPassCount();
            // The stage's lights light the particles, and its pellets hold
            // dynamics particles: neither outlives the stage.
            HCHECK(section->mLightMgr && particleMgr->lightSource == section->mLightMgr);
            HCHECK(section->mLightMgr->mTimeMgr == &clock); // timed by the day's clock
            dynamics.take();
            dynamics.take();
            section->clearHeap();
            HCHECK(particleMgr->lightSource == nullptr);
            HCHECK_EQ(dynamics.freeCount(), 4);
            HCHECK(dynamics.take() == &dynamics.objects[0]);
            dynamics.resetMgr();
            HCHECK(particleMgr->modelEffects.root.child == nullptr);
            HCHECK(normal->buffer->buckets[3] == nullptr);
            HCHECK_EQ(Game::BaseGameSection::drawPassCount(), passes + 1);
            HCHECK(stageSingletonsClear());
            HCHECK_EQ(Game::pelletMgr->mMgrs[0]->getPoolEnd(), 0);
            HCHECK_EQ(zbtest::fake::game::caveGen().destroys, stage + 1);
        }
        Game::dynParticleMgr = nullptr;
        system.mTimeMgr = nullptr; // the test's own
        Game::gameSystem = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// A two-player battle names its edit map and its own enemies before the
// floor's cells; "random" reads no edit file. With a randomizer seed the
// floor is generated from the seed's sequence.
TEST(BaseGameSection, BattleFloorTakesItsEditMapAndEnemiesAndItsSeed) {
    zbtest::AssetsTree tree;
    writeStageFiles(tree);
    writeCaveFloor(tree);
    for (const char* edit : {"arena.txt", "random"}) {
        auto r = inChild([edit] {
            startStageSystem();
            placeOneRoom();
            pc_srand(555);
            static const int seeded = pc_rand();
            static int firstDraw = -1;
            zbtest::fake::game::caveGen().create = [](Game::CaveFloorReceiver& rooms) {
                firstDraw = pc_rand();
                rooms.useUnit("room_s");
            };
            zbtest::fake::sysVTU::modes().floorSeed = 555;
            auto* section = new CaveSection(QKRHeap::getCurrentHeap());
            section->edit = edit;
            Game::GameSystem system(section);
            Game::gameSystem = &system;
            system.mMode = Game::GAME_MODE_VERSUS;
            pc_srand(1);
            section->setupFloatMemory();
            HCHECK_EQ(firstDraw, seeded);
            HCHECK_EQ(zbtest::fake::sysVTU::modes().caveFloorsApplied, 1);
            const auto& gen = zbtest::fake::game::caveGen();
            const bool named = std::string(edit) != "random";
            HCHECK(std::string(gen.editPath) == (named ? "user/Yovan/vs/arena.txt" : ""));
            if (named) HCHECK_EQ(gen.editNumber, 3);
            HCHECK(std::string(section->log.text) ==
                   "heap\nobjects\nvsEnemy 55 4\nvsEnemy 23 4\nvsEnemy 19 12\nvsEnemy 93 2\nvsEnemy 24 4\n"
                   "vsEnemy 25 4\nvsEnemy 14 20\nmapObjects\npost\n");
            Game::gameSystem = nullptr;
        });
        EXPECT_CHILD_OK(r) << edit;
    }
}

TEST(BaseGameSection, NewRoundClearsTheRepeatingMarksOfTheFourCourses) {
    auto r = inChild([] {
        RecordingSection section;
        Game::GameSystem system(&section);
        Game::gameSystem = &system;
        system.mTimeMgr = new Game::TimeMgr();
        static uint8_t bits[5][2];
        std::vector<BitFlagArray>& loops = Game::playData().mLimitGens[1];
        loops.clear();
        for (auto& b : bits) {
            loops.emplace_back(8, b);
            loops.back().setFlag(0);
        }
        system.mTimeMgr->mDayCount = 29;
        section.advanceDay();
        HCHECK_EQ(system.mTimeMgr->mDayCount, 30);
        for (int c = 0; c < 4; c++) HCHECK(!loops[std::size_t(c)].isFlag(0));
        HCHECK(loops[4].isFlag(0)); // only the four courses
        for (auto& marks : loops) marks.setFlag(0);
        section.advanceDay();
        HCHECK_EQ(system.mTimeMgr->mDayCount, 31);
        for (auto& marks : loops) HCHECK(marks.isFlag(0));
    });
    EXPECT_CHILD_OK(r);
}

TEST(BaseGameSection, OneCaptainLeftOverStops) {
    auto r = inChild([] {
        RecordingSection section;
        Game::NaviMgr captains;
        Game::naviMgr = &captains;
        captains.liveCount = 1;
        section.createMapObjects();
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE(r.err.find("PANIC: KESHIMASU!\n in \"src/plugProjectTervaneU/baseGameSection\" on line 2853"),
              std::string::npos)
        << r.err;
}

struct StartMap : zbtest::NullMap {
    void getStartPosition(Vector3f& out, int) override { out = Vector3f(100.0f, 5.0f, -20.0f); }
    const Matrix34f* getStartMatrix() override { return withMatrix ? &frame : nullptr; }
    float getMinY(const Vector3f&) override { return 3.0f; }
    bool withMatrix = false;
    Matrix34f frame;
};

TEST(BaseGameSection, CaptainsStartBesideTheStartOrInItsFrame) {
    StartMap map;
    Game::mapMgr = &map;
    RecordingSection section;
    const Vector3f first = section.captainStart(0);
    const Vector3f second = section.captainStart(1);
    EXPECT_FLOAT_EQ(first.x, 100.0f - 4.526f);
    EXPECT_FLOAT_EQ(first.y, 3.0f + 8.5f);
    EXPECT_FLOAT_EQ(first.z, -20.0f + 7.453f);
    EXPECT_FLOAT_EQ(second.x, 100.0f + 18.082f);
    EXPECT_FLOAT_EQ(second.y, 3.0f + 8.5f);
    EXPECT_FLOAT_EQ(second.z, -20.0f - 11.482f);

    // A start frame turned a quarter about the vertical and moved: the
    // offsets turn with it, and they stand on the ground.
    map.withMatrix = true;
    map.frame = Matrix34f{};
    map.frame.m[0][0] = 0.0f, map.frame.m[0][2] = 1.0f, map.frame.m[0][3] = 10.0f;
    map.frame.m[1][1] = 1.0f, map.frame.m[1][3] = 0.0f;
    map.frame.m[2][0] = -1.0f, map.frame.m[2][2] = 0.0f, map.frame.m[2][3] = 20.0f;
    const Vector3f framed = section.captainStart(0);
    EXPECT_FLOAT_EQ(framed.x, 10.0f + 2.0f);
    EXPECT_FLOAT_EQ(framed.y, 3.0f);
    EXPECT_FLOAT_EQ(framed.z, 20.0f + 40.0f);
    Game::mapMgr = nullptr;
}

// In the battle each captain starts on an onion (the first on the onion of
// index 1, the second on index 0); a missing one stops the game.
TEST(BaseGameSection, BattleCaptainsStartAtTheOnions) {
    auto r = inChild([] {
        RecordingSection section;
        Game::GameSystem system{&section};
        Game::gameSystem = &system;
        system.mMode = Game::GAME_MODE_VERSUS;
        Game::Onyon blue, red;
        blue.setPosition(Vector3f(-300.0f, 4.0f, 10.0f), false);
        red.setPosition(Vector3f(250.0f, 6.0f, -40.0f), false);
        Game::ItemOnyon::Mgr onyons;
        onyons.onyons[0] = &blue;
        onyons.onyons[1] = &red;
        Game::ItemOnyon::mgr = &onyons;
        const Vector3f first = section.captainStart(0);
        const Vector3f second = section.captainStart(1);
        HCHECK(first.x == 250.0f && first.y == 6.0f && first.z == -40.0f);
        HCHECK(second.x == -300.0f && second.y == 4.0f && second.z == 10.0f);
        onyons.onyons[0] = nullptr;
        section.captainStart(1);
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE(r.err.find("PANIC: Z2Assert in \"src/plugProjectTervaneU/baseGameSection\" on line 2791"),
              std::string::npos)
        << r.err;
}

// A sound scene hears the stage through both play cameras (the first
// listener vector twice, then the second) and is boxed by the map; without
// both cameras the game stops.
struct BoxedMap : zbtest::NullMap {
    void getBoundBox(BoundBox& out) override {
        out = BoundBox(Vector3f(-500.0f, -20.0f, -300.0f), Vector3f(400.0f, 80.0f, 600.0f));
    }
};

TEST(BaseGameSection, CameraInfoNamesBothPlayCamerasAndTheMapsBox) {
    auto r = inChild([] {
        RecordingSection section;
        BoxedMap map;
        for (int i = 0; i < 2; i++) section.mPlayCameras[i] = game_play_camera_make(nullptr);
        ZSGame::SceneInfo info;
        Game::mapMgr = &map;
        section.fillCameraInfo(info);
        HCHECK_EQ(info.cameraCount, 2);
        for (int i = 0; i < 2; i++) {
            LookAtCamera* view = game_play_camera_view(section.mPlayCameras[i]);
            HCHECK(info.cameraFirst[i] == view->getListenerPosition());
            HCHECK(info.cameraFirstAgain[i] == view->getListenerPosition());
            HCHECK(info.cameraSecond[i] == view->getListenerMatrix());
        }
        HCHECK(info.boxMin[0] == -500.0f && info.boxMin[1] == -20.0f && info.boxMin[2] == -300.0f);
        HCHECK(info.boxMax[0] == 400.0f && info.boxMax[1] == 80.0f && info.boxMax[2] == 600.0f);
        // Without a map the box stays empty.
        Game::mapMgr = nullptr;
        section.fillCameraInfo(info);
        HCHECK(info.boxMin[0] == BoundBox::kEmptyBound && info.boxMax[0] == -BoundBox::kEmptyBound);
        delete game_play_camera_view(section.mPlayCameras[1]);
        section.mPlayCameras[1] = nullptr;
        section.fillCameraInfo(info);
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE(r.err.find("PANIC: Z2Assert in \"src/plugProjectTervaneU/baseGameSection\" on line 3198"),
              std::string::npos)
        << r.err;
}

// The stage hears through its play cameras: both become the audio
// library's listeners, their pointers followed as the cameras move; a stage
// without both leaves the library's own camera.
TEST(BaseGameSection, ThePlayCamerasBecomeTheAudioListeners) {
    auto r = inChild([] {
        qaitest::Interface api;
        QAIGlobalParameter::setParamCameraCount(2);
        api.initWith(zbtest::InitDataWriter().bytes());
        const auto own = api.basic->getCamera(0).view;
        RecordingSection section;
        section.mPlayCameras[0] = game_play_camera_make(nullptr);
        section.hearThroughPlayCameras();
        HCHECK(api.basic->getCamera(0).view == own);
        section.mPlayCameras[1] = game_play_camera_make(nullptr);
        section.hearThroughPlayCameras();
        for (uint32_t i = 0; i < 2; i++) {
            LookAtCamera* view = game_play_camera_view(section.mPlayCameras[i]);
            HCHECK(api.basic->getCamera(i).view == view->getListenerMatrix()->m);
            HCHECK(api.basic->getCamera(i).position == ZSM::soundPositionOf(view->getListenerPosition()));
        }
        ZSGame::SceneInfo::forgetCamInfo();
        for (uint32_t i = 0; i < 2; i++) {
            HCHECK(api.basic->getCamera(i).view == own);
            delete game_play_camera_view(section.mPlayCameras[i]);
            section.mPlayCameras[i] = nullptr;
        }
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

struct MovieDoneSection : RecordingSection {
    void onMovieDone(Game::MovieConfig*, uint32_t a, uint32_t) override { doneWith = int(a); }
    int doneWith = -1;
};

// A cutscene that ends while a creature is zoomed takes the creature along,
// and the screen open for it is closed (the facade puts the scene before it
// back).
TEST(BaseGameSection, CutsceneEndKillsTheZoomedCreature) {
    zbtest::fake::reset_all();
    MovieDoneSection section;
    Screen::Game2DMgr screens;
    Screen::game2DMgr = &screens;
    zbtest::fake::sysVTU::Game2D& facade = zbtest::fake::sysVTU::game2d();
    dr::Screen::DispMemberKantei appraisal;
    screens.openKantei(appraisal);
    EXPECT_EQ(facade.zoomScene, Screen::Game2DMgr::kKanteiScene);
    crtest::Probe shown;
    shown.setAlive(true);
    section.mZoomTarget = &shown;
    section.mZoomState = 3;
    section.onMovieDoneCallback(nullptr, 7, 0);
    EXPECT_EQ(section.doneWith, 7);
    EXPECT_FALSE(shown.isAlive());
    EXPECT_EQ(section.mZoomTarget, nullptr);
    EXPECT_EQ(section.mZoomState, 0u);
    EXPECT_EQ(facade.zoomScene, 0);
    EXPECT_EQ(facade.zoomScreensClosed, 1);
    Screen::game2DMgr = nullptr;
    // Without a zoom only the hook hears of it.
    section.onMovieDoneCallback(nullptr, 8, 0);
    EXPECT_EQ(section.doneWith, 8);
}

// The first completed hand-over of a story game with flag 37 and not 38
// plays the second captain's arrival, once.
// Command 2 takes every Zibbi on the field into the cutscene unless the
// player's flags keep them out; command 3 counts them into the Onions and
// removes them, but only in the story on its first day.
TEST(BaseGameSection, CutsceneCommandsTakeTheZibbisInOrHome) {
    struct Case {
        const char* what;
        int command;
        uint32_t flags;
        int mode;
        int day;
        bool inMovie;
        bool home;
    } cases[] = {
        {"join", 2, 0, Game::GAME_MODE_STORY, 0, true, false},
        {"join kept out", 2, Game::MoviePlayer::kNoZibbiJoin, Game::GAME_MODE_STORY, 0, false, false},
        {"home on day 0", 3, 0, Game::GAME_MODE_STORY, 0, false, true},
        {"home on day 1", 3, 0, Game::GAME_MODE_STORY, 1, false, false},
        {"home in a battle", 3, 0, Game::GAME_MODE_VERSUS, 0, false, false},
        {"another command", 4, 0, Game::GAME_MODE_STORY, 0, false, false},
    };
    for (const Case& c : cases) {
        auto r = inChild([&] {
            systest::startSystem(false);
            RecordingSection section;
            Game::GameSystem system(&section);
            Game::gameSystem = &system;
            system.mMode = c.mode;
            system.mTimeMgr = new Game::TimeMgr();
            system.mTimeMgr->mDayCount = c.day;
            Game::MoviePlayer movies;
            movies.mFlags = c.flags;
            auto* zibbis = new Game::ZibbiMgr();
            zibbis->allocPool(3);
            for (int i = 0; i < 2; i++) zibbis->MonoObjectMgr<Game::Zibbi>::birth()->setAlive(true);
            section.onMovieCommand(c.command);
            int inMovie = 0;
            for (int i = 0; i < 2; i++) inMovie += zibbis->objects[i].isMovieActor();
            HCHECK_EQ(inMovie, c.inMovie ? 2 : 0);
            HCHECK_EQ(zibbis->liveCount, c.home ? 0 : 2);
            HCHECK_EQ(Game::playData().mZibbiContainer.getTotalSum(), c.home ? 2 : 0);
            Game::gameSystem = nullptr;
        });
        EXPECT_CHILD_OK(r) << c.what;
    }
}

TEST(BaseGameSection, SecondCaptainsArrivalPlaysOnce) {
    auto r = inChild([] {
        RecordingSection section;
        Game::GameSystem system(&section);
        Game::gameSystem = &system;
        Game::MoviePlayer movies;
        Game::NaviMgr captains;
        Game::playData().setDemoFlag(37);
        Game::naviMgr = &captains;
        // Without a second captain the arrival cannot play.
        section.onCameraChangeDone(nullptr);
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE(r.err.find("PANIC: wemmet null in \"src/plugProjectTervaneU/baseGameSection\" on line 3088"),
              std::string::npos)
        << r.err;

    auto once = inChild([] {
        RecordingSection section;
        Game::GameSystem system(&section);
        Game::gameSystem = &system;
        Game::MoviePlayer movies;
        // Flag 38 already set: nothing plays and no captain is asked for.
        Game::playData().setDemoFlag(37);
        Game::playData().setDemoFlag(38);
        section.onCameraChangeDone(nullptr);
        HCHECK_EQ(movies.mRequests, 0);
    });
    EXPECT_CHILD_OK(once);
}

// The stick turns the zoom within its band; a frame that moves nothing
// makes no sound, pushing against the band's end included.
// A treasure or item brought back is appraised, anything else shown as a
// special item; the screen's rectangle starts the zoom in a screen-sized
// viewport centred on it, which grows for half a second; the appraisal's
// end lets the zoom go on to its last state, the special item never does.
TEST(BaseGameSection, ZoomScreensOpenForTheObjectAndStartTheZoom) {
    struct Case {
        const char* what;
        int kind;
        bool appraised;
    } cases[] = {
        {"treasure", Game::Pellet::KindTreasure, true},
        {"item", Game::Pellet::KindItem, true},
        {"number pellet", Game::Pellet::KindNumber, false},
    };
    for (const Case& c : cases) {
        auto r = inChild([&] {
            systest::startSystem(false);
            Screen::Game2DMgr screens;
            Screen::game2DMgr = &screens;
            Game::playData().mMoney = 300;
            Game::playData().mCaveMoney = 45;
            Game::PelletConfig config;
            config.money = 120;
            config.message = 0x1234;
            Game::Pellet pellet;
            pellet.mKind = c.kind;
            pellet.mConfig = &config;
            RecordingSection section;
            Graphics g;
            Game::MoviePlayer movies;
            section.initViewports(g);
            section.mControllers[0] = new Controller(0);
            section.setZoomTarget(&pellet);
            section.openZoomScreen();
            HCHECK(screens.gamePad == section.mControllers[0]);
            zbtest::fake::sysVTU::Game2D& facade = zbtest::fake::sysVTU::game2d();
            IDelegate1<Rect<float>&>* callback = nullptr;
            if (c.appraised) {
                HCHECK_EQ(facade.zoomScene, Screen::Game2DMgr::kKanteiScene);
                if (facade.zoomScene != Screen::Game2DMgr::kKanteiScene) return;
                HCHECK_EQ(facade.kantei.value, 120);
                HCHECK_EQ(facade.kantei.total, 345);
                HCHECK_EQ(facade.kantei.caveMoney, 45);
                HCHECK(facade.kantei.messageTag == 0x1234 && facade.kantei.secondPad == nullptr);
                callback = facade.kantei.onFrame;
            } else {
                HCHECK_EQ(facade.zoomScene, Screen::Game2DMgr::kSpecialItemScene);
                if (facade.zoomScene != Screen::Game2DMgr::kSpecialItemScene) return;
                HCHECK_EQ(int(facade.specialItem.startSound), 1);
                callback = facade.specialItem.onFrame;
            }
            HCHECK(callback != nullptr);
            if (!callback) return;
            Rect<float> shown(200.0f, 100.0f, 400.0f, 300.0f);
            callback->invoke(shown);
            HCHECK_EQ(section.mZoomState, 1u);
            const pc_render_mode* mode = System::getRenderMode();
            HCHECK_EQ(section.mZoomViewport->box.p1.y, 200.0f - float(mode->efb_height) / 2.0f);
            HCHECK_EQ(section.mZoomViewport->box.p2.y, 200.0f + float(mode->efb_height) / 2.0f);
            sys->deltaTime = 0.2f;
            for (uint32_t want : {1u, 1u, 2u, 2u}) {
                section.drawZoom(g);
                HCHECK_EQ(section.mZoomState, want);
            }
            if (c.appraised) facade.kantei.finished = 1;
            section.drawZoom(g);
            HCHECK_EQ(section.mZoomState, c.appraised ? 4u : 2u);
            HCHECK_EQ(section.mZoomScale, 1.0f);
            // The appraisal's end lets the cutscene go on one step.
            HCHECK_EQ(movies.mResumes, c.appraised ? 1 : 0);
            if (c.appraised) HCHECK(movies.mLastResumeCount == 1 && !movies.mLastResumeAdvance);
            section.setZoomTarget(nullptr);
            Screen::game2DMgr = nullptr;
        });
        EXPECT_CHILD_OK(r) << c.what;
    }
}

// The zoomed object as the zoom draws it: what it is asked, in order, and
// whether the zoom's "2d" pair was current when it entered itself (fixed
// storage: nothing here may grow in a game heap).
struct ZoomProbe final : Game::Creature {
    void setupViewport(int viewport) override { log.add("setup %d", viewport); }
    void calcViewMatrices() override { log.add("viewCalc"); }
    void enterDrawLists() override {
        const bool twoD = q3dSys.drawBuffers[0] == opaque2d && q3dSys.drawBuffers[1] == translucent2d;
        log.add(twoD ? "enter 2d" : "enter ?");
    }
    Q3DDrawBuffer* opaque2d = nullptr;
    Q3DDrawBuffer* translucent2d = nullptr;
    zbtest::fake::FixedLog log;
};

// An idle zoom draws nothing though its object is set. A growing one lights
// its object, stands it at the origin in every view, asks it for its view
// and its entries into the "2d" pair, draws that pair with the headset's
// solid phases around each, and leaves the view and the default pair as it
// found them.
TEST(BaseGameSection, ZoomDrawsItsObjectAtTheOriginUnderItsOwnLights) {
    auto r = inChild([] {
        systest::startSystem(false);
        RecordingSection section;
        Graphics g;
        section.initDrawBuffers();
        section.initViewports(g);
        section.mControllers[0] = new Controller(0);
        auto* lights = new TreasureLight::Mgr();
        section.mTreasureLightMgr = lights;
        ZoomProbe object;
        object.opaque2d = section.mOpaqueDrawBuffers->get(5)->buffer;
        object.translucent2d = section.mTranslucentDrawBuffers->get(5)->buffer;
        object.placeAt(Vector3f(500.0f, 20.0f, -300.0f));
        object.lodFlags = 0;
        section.setZoomTarget(&object);
        auto& vr = zbtest::fake::game::gameVr();
        section.drawZoom(g);
        HCHECK_EQ(vr.treasureSolidCount, 0);
        HCHECK_EQ(object.log.length, size_t(0));
        HCHECK(lights->mMainLight.position.y == 1000.0f); // never placed

        section.frameZoom(10.0f, 5.0f, 0);
        sys->deltaTime = 0.1f;
        q3dSys.viewMatrix[0][3] = 7.0f;
        pc_mtx34 before;
        pc_mtx_copy(q3dSys.viewMatrix, before);
        section.drawZoom(g);
        HCHECK(std::string(object.log.text) == "setup 0\nviewCalc\nviewCalc\nenter 2d\n");
        HCHECK_EQ(int(object.lodFlags & 0x34), 0x34);
        const Vector3f at = object.getPosition();
        HCHECK(at.x == 0.0f && at.y == 0.0f && at.z == 0.0f);
        HCHECK_EQ(vr.treasureSolidCount, 3);
        HCHECK(vr.treasureSolid[0] == 1 && vr.treasureSolid[1] == 2 && vr.treasureSolid[2] == 0);
        HCHECK(std::memcmp(before, q3dSys.viewMatrix, sizeof before) == 0);
        HCHECK(q3dSys.drawBuffers[0] == section.mOpaqueDrawBuffers->get(0)->buffer);
        HCHECK(std::fabs(lights->mMainLight.position.length() - TreasureLight::Mgr::kDistance) < 1.0f);
        HCHECK(std::fabs(section.mZoomScale - 0.2f) < 1e-6f);
        section.setZoomTarget(nullptr);
    });
    EXPECT_CHILD_OK(r);
}

// The switch is read once per process: this case runs again in a fresh
// process with it set. The first drawn frame logs, then every 30th.
TEST(BaseGameSection, ZoomDebugLineEveryThirtiethFrame) {
    if (zbtest::is_child()) {
        systest::startSystem(false);
        RecordingSection section;
        Graphics g;
        section.initDrawBuffers();
        section.initViewports(g);
        section.frameZoom(10.0f, 5.0f, 0);
        sys->deltaTime = 0.0f;
        for (int i = 0; i < 31; i++) section.drawZoom(g);
        return;
    }
    for (bool on : {true, false}) {
        zbtest::ChildOptions opt;
        if (on)
            opt.env["ZIBBET_ZUDARUR_DEBUG"] = "";
        else
            opt.unset_env.push_back("ZIBBET_ZUDARUR_DEBUG");
        auto r = zbtest::run_self("BaseGameSection.ZoomDebugLineEveryThirtiethFrame", opt);
        ASSERT_TRUE(r.exited_with(0)) << r.err;
        size_t lines = 0;
        for (size_t at = 0; (at = r.err.find("[ZUDARUR] state=1 scale=0.000 creature=", at)) != std::string::npos; at++)
            lines++;
        EXPECT_EQ(lines, on ? 2u : 0u) << r.err;
        if (on) {
            EXPECT_NE(r.err.find("vis=-1 vp=("), std::string::npos) << r.err;
        }
    }
}

// A cutscene actor that counts what the object system asks of it.
struct CountingActor final : Game::Z2QST::ObjectActor {
    CountingActor() : Game::Z2QST::ObjectActor("bg") {}
    void entryActor() override { entries++; }
    void drawMarker(Graphics&) override { markers++; }
    int entries = 0;
    int markers = 0;
};

// Each switch is read once per process: every set runs this case again in a
// fresh process. Held frames enter the cutscene's objects after the world's
// unless held back; the markers are drawn only with their switch and only
// while the cutscene plays, with the depth test off around them.
TEST(BaseGameSection, CutsceneObjectsByTheirSwitches) {
    if (zbtest::is_child()) {
        systest::startSystem(false);
        World world;
        world.section.initDrawBuffers();
        auto* actor = new CountingActor();
        Game::Z2QST::ObjectSystem objects(&world.movies);
        objects.append(actor);
        world.movies.mObjectSystem = &objects;
        Game::BaseGameSection::countDrawPass();
        Game::BaseGameSection::entryCurrentIfNewFrame();
        Graphics g;
        ScreenView view;
        world.movies.mState = 1; // loaded, not playing yet
        world.section.drawViewportPost(g, &view.viewport);
        const int markersBefore = actor->markers;
        world.movies.mState = Game::MoviePlayer::kStatePlaying;
        gxrec::reset();
        world.section.drawViewportPost(g, &view.viewport);
        std::string zmodes;
        for (const gxrec::Call& call : gxrec::calls())
            if (call.fn == gxrec::Fn::GXSetZMode)
                zmodes += std::to_string(call.i[0]) + std::to_string(call.i[1]) + std::to_string(call.i[2]) + " ";
        std::printf("world=%d entries=%d markers=%d/%d zmodes=%s\n", int(world.has("entry")), actor->entries,
                    markersBefore, actor->markers, zmodes.c_str());
        world.movies.mObjectSystem = nullptr;
        return;
    }
    struct Case {
        const char* hold;
        const char* markers;
        const char* line;
    } cases[] = {
        // The first depth mode is the primitives' own set-up.
        {nullptr, nullptr, "world=1 entries=1 markers=0/0 zmodes=111 \n"},
        {"1", nullptr, "world=1 entries=0 markers=0/0 zmodes=111 \n"},
        {nullptr, "", "world=1 entries=1 markers=0/1 zmodes=111 070 111 \n"},
    };
    for (const Case& c : cases) {
        zbtest::ChildOptions opt;
        for (auto [name, value] :
             {std::pair{"ZIBBET_HOLD_NO_MOVIE_ENTRY", c.hold}, {"ZIBBET_MOVIE_MARKERS", c.markers}}) {
            if (value)
                opt.env[name] = value;
            else
                opt.unset_env.push_back(name);
        }
        auto r = zbtest::run_self("BaseGameSection.CutsceneObjectsByTheirSwitches", opt);
        ASSERT_TRUE(r.exited_with(0)) << r.err;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.line << r.out;
    }
}

// A game actor's markers: red at the joint the script read last, then, for
// a captain, orange-yellow at his feet; nothing without a model.
TEST(BaseGameSection, GameActorMarksItsJointAndACaptain) {
    auto r = inChild([] {
        heaptest::makeRoot(8u << 20);
        Graphics g;
        crtest::Probe captain(Game::Creature::kTypeNavi);
        Game::Z2QST::ObjectGameActor actor("*theKesto", &captain);
        actor.lastNodeIndex = 0;
        gxrec::reset();
        actor.drawMarker(g);
        HCHECK_EQ(gxrec::count(gxrec::Fn::GXBegin), size_t(0));
        captain.model = new SysShape::Model(gcutest::loadModelData(zbtest::oneTriangleModel()), 0, 1);
        for (bool isCaptain : {true, false}) {
            captain.typeID = isCaptain ? Game::Creature::kTypeNavi : Game::Creature::kTypeUndefined;
            gxrec::reset();
            actor.drawMarker(g);
            std::vector<std::vector<int64_t>> colours;
            for (const gxrec::Call& call : gxrec::calls()) {
                if (call.fn != gxrec::Fn::GXColor4u8) continue;
                const std::vector<int64_t> colour(call.i, call.i + 4);
                if (colours.empty() || colours.back() != colour) colours.push_back(colour);
            }
            std::vector<std::vector<int64_t>> expected = {{255, 0, 0, 255}};
            if (isCaptain) expected.push_back({255, 255, 80, 0});
            HCHECK(colours == expected);
        }
    });
    EXPECT_CHILD_OK(r);
}

TEST(BaseGameSection, ZoomCameraStaysInItsBand) {
    using Zoom = Game::BaseGameSection::ZoomCamera;
    Zoom camera;
    camera.mBasePolar = camera.mPolar = 0.7853982f;
    camera.mDistance = 100.0f;
    EXPECT_FALSE(camera.turn(0.1f, -0.19f)); // inside the dead zone
    for (int i = 0; i < 40; i++) camera.turn(0.0f, -1.0f);
    EXPECT_NEAR(camera.mPolar, camera.mBasePolar + Zoom::kPolarBand, 1e-6f);
    EXPECT_FALSE(camera.turn(0.0f, -1.0f)); // at the end: no move, no sound
    EXPECT_TRUE(camera.turn(0.5f, -1.0f));  // turning round still moves
    EXPECT_NEAR(camera.mPolar, camera.mBasePolar + Zoom::kPolarBand, 1e-6f);
    for (int i = 0; i < 80; i++) camera.turn(0.0f, 1.0f);
    EXPECT_NEAR(camera.mPolar, camera.mBasePolar - Zoom::kPolarBand, 1e-6f);
    EXPECT_GE(camera.mYaw, 0.0f);
    EXPECT_LT(camera.mYaw, 6.2831855f);
    // The eye stays at its distance from the target.
    const Vector3f d = camera.mPosition - camera.mTarget;
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 100.0f, 0.5f);
}

TEST(BaseGameSection, ZoomFramesTheWideTreasureFromFurther) {
    RecordingSection section;
    section.frameZoom(30.0f, 12.0f, 1029);
    const float usual = section.mZoomCamera->mFullDistance;
    EXPECT_EQ(section.mZoomState, 1u);
    EXPECT_EQ(section.mZoomScale, 0.0f);
    EXPECT_FLOAT_EQ(section.mZoomCamera->mDistance, 0.75f * usual);
    EXPECT_FLOAT_EQ(section.mZoomCamera->mTarget.y, 12.0f);
    section.frameZoom(30.0f, 12.0f, 1030);
    EXPECT_NEAR(section.mZoomCamera->mFullDistance, 1.5f * usual, 1e-3f * usual);
    delete section.mZoomCamera;
}

// Between the two marks the blend keeps the way it was going; outside co-op
// it is held at 1.
TEST(BaseGameSection, CoopBlendKeepsItsWayBetweenTheMarks) {
    const float lavg = 200.0f;
    float falling = 0.3f;
    float rising = 0.7f;
    for (int frame = 0; frame < 30; frame++) {
        falling = Game::coopBlendStep(falling, 0.5f * lavg, lavg, 1.0f / 30.0f);
        rising = Game::coopBlendStep(rising, 0.5f * lavg, lavg, 1.0f / 30.0f);
    }
    EXPECT_EQ(falling, 0.0f);
    EXPECT_EQ(rising, 1.0f);
    // Past the marks the goal is set whatever the blend; one frame moves at
    // most the frame time over 0.45 s.
    EXPECT_NEAR(Game::coopBlendStep(0.7f, 0.3f * lavg, lavg, 0.045f), 0.6f, 1e-6f);
    EXPECT_NEAR(Game::coopBlendStep(0.3f, 0.7f * lavg, lavg, 0.045f), 0.4f, 1e-6f);

    zbtest::fake::sysVTU::modes().coopMergedCamera = false;
    RecordingSection section;
    zbtest::fake::sysVTU::modes().coopMergeBlend = 0.2f;
    section.updateCoopMergedCamera();
    EXPECT_EQ(zbtest::fake::sysVTU::modes().coopMergeBlend, 1.0f);
}

// Either pad's Start serves the pause menu in co-op, only the first's
// outside it; the co-op rules are told whose press it was, and the acting
// pad is the one the rules name.
TEST(BaseGameSection, AStartPressTellsTheCoopRulesWhoActs) {
    struct Case {
        const char* what;
        bool twoCaptains;
        int pressingPort;
        bool taken;
        int acting; // what the rules were told: -1 nothing
    } cases[] = {
        {"first pad alone", false, 0, true, 0},
        {"second pad alone", false, 1, false, -1},
        {"second pad in co-op", true, 1, true, 1},
        {"first pad in co-op", true, 0, true, 0},
    };
    for (const Case& c : cases) {
        auto r = heaptest::inChild([&] {
            systest::startSystem(false);
            zbtest::fake::reset_all();
            zbtest::fake::sysVTU::modes().coopTwoCaptains = c.twoCaptains;
            zbtest::fake::game::recordKeys().actingPlayer = -1;
            zbtest::fake::host::automation().autopilot_fill_pad = [&c](pc_pad_status* status) {
                for (int i = 0; i < PC_PAD_CHANNELS; ++i) status[i] = pc_pad_status{};
                status[c.pressingPort].buttons = PC_PAD_START;
            };
            Controller first(0), second(1);
            RecordingSection section;
            section.mControllers[0] = &first;
            section.mControllers[1] = &second;
            QUTGamePad::read();
            HCHECK_EQ(section.updateActingPlayer(), c.taken);
            HCHECK_EQ(zbtest::fake::game::recordKeys().actingPlayer, c.acting);
            zbtest::fake::sysVTU::modes().coopActingPlayer = 1;
            HCHECK(section.getActingController() == (c.twoCaptains ? &second : &first));
        });
        EXPECT_CHILD_OK(r) << c.what;
    }
}

// Fireflies show only with the setting, in story play above ground, with an
// active captain.
TEST(BaseGameSection, FirefliesOnlyAboveGroundInStoryPlay) {
    struct Case {
        const char* what;
        int setting, mode;
        bool cave, captain, shown;
    } cases[] = {
        {"story", 1, Game::GAME_MODE_STORY, false, true, true},
        {"setting off", 0, Game::GAME_MODE_STORY, false, true, false},
        {"cave", 1, Game::GAME_MODE_STORY, true, true, false},
        {"two-player", 1, Game::GAME_MODE_VERSUS, false, true, false},
        {"challenge", 1, Game::GAME_MODE_CHALLENGE_1P, false, true, false},
        {"no captain", 1, Game::GAME_MODE_STORY, false, false, false},
    };
    for (const Case& c : cases) {
        auto r = inChild([&] {
            RecordingSection section;
            Game::GameSystem system(&section);
            Game::gameSystem = &system;
            system.mMode = c.mode;
            system.mIsInCave = c.cave;
            zbtest::fake::game::daySettings().fireflies = c.setting;
            Game::NaviMgr captains;
            if (c.captain) Game::naviMgr = &captains;
            HCHECK_EQ(Game::BaseGameSection::firefliesShown(), c.shown && Game::naviMgr->getActiveNavi());
            if (!c.shown) {
                Viewport viewport;
                Graphics g;
                section.drawFireflies(g, &viewport);
                HCHECK(Game::BaseGameSection::fireflies() == nullptr);
            }
        });
        EXPECT_CHILD_OK(r) << c.what;
    }
}

TEST(BaseGameSection, FirefliesStartAtRandomAgesAndComeBackWithinRange) {
    Game::BaseGameSection::resetFirefliesForTest();
    Game::BaseGameSection::stepFireflies(1000.0f, -500.0f, 0.0f);
    const Game::Firefly* flies = Game::BaseGameSection::fireflies();
    ASSERT_NE(flies, nullptr);
    int young = 0;
    for (int i = 0; i < Game::kFireflyCount; i++) {
        const Game::Firefly& f = flies[i];
        const float dx = f.position.x - 1000.0f;
        const float dz = f.position.z + 500.0f;
        EXPECT_LE(dx * dx + dz * dz, 520.0f * 520.0f + 1.0f);
        EXPECT_GE(f.speed, 5.0f);
        EXPECT_LT(f.speed, 13.0f);
        EXPECT_GE(f.life, 7.0f);
        EXPECT_LT(f.life, 15.0f);
        if (f.age < 1.2f) young++;
    }
    EXPECT_LT(young, Game::kFireflyCount / 2); // not all fading in together

    // One carried beyond 650 units comes back within 520, with a fresh life.
    Game::Firefly* far = Game::BaseGameSection::fireflyForTest(3);
    far->position = Vector3f(1000.0f + 651.0f, 0.0f, -500.0f);
    far->age = 1.0f;
    Game::BaseGameSection::stepFireflies(1000.0f, -500.0f, 1.0f / 30.0f);
    const float dx = far->position.x - 1000.0f;
    const float dz = far->position.z + 500.0f;
    EXPECT_LE(dx * dx + dz * dz, 520.0f * 520.0f + 1.0f);
    EXPECT_EQ(far->age, 0.0f);
    Game::BaseGameSection::resetFirefliesForTest();
}

// Only a viewport that is on and at least a pixel each way gets its view
// set up in the update.
TEST(BaseGameSection, HiddenOrTinyViewportsGetNoView) {
    auto r = inChild([] {
        systest::startSystem(false);
        auto* section = new RecordingSection(QKRHeap::getCurrentHeap());
        Game::GameSystem system(section);
        Game::gameSystem = &system;
        RecordingMgr mgr(section->log);
        system.addObjectMgr(&mgr);
        Viewport shown, tiny, off;
        shown.setRect(Rectf{0.0f, 0.0f, 640.0f, 240.0f});
        tiny.setRect(Rectf{0.0f, 0.0f, 0.5f, 240.0f});
        off.setRect(Rectf{0.0f, 240.0f, 640.0f, 480.0f});
        off.flags |= Viewport::kOff;
        section->graphics->allocateViewports(3);
        for (Viewport* v : {&shown, &tiny, &off}) {
            v->updateBounds();
            section->graphics->addViewport(v);
        }
        section->doUpdate();
        int views = 0;
        for (const std::string& phase : section->log) views += phase == "setView";
        HCHECK_EQ(views, 1);
        section->graphics->clearViewports();
    });
    EXPECT_CHILD_OK(r);
}

TEST(BaseGameSection, OnlyTheClosingFadeHalts) {
    RecordingSection section;
    Graphics g;
    for (int mode : {0, 1, 3, 2}) section.drawInit(g, mode);
    EXPECT_EQ(section.halts, 1);
}

// With a captain in play, each drawn view draws every firefly's halo and
// core, additive and depth-tested without depth writes, and then writes
// depth and stops blending again.
struct FireflyDrawTest : zbtest::NaviPoolTest {
    void SetUp() override {
        zbtest::NaviPoolTest::SetUp();
        Game::gameSystem = &system;
        first->mController = &pad;
        zbtest::fake::game::daySettings().fireflies = 1;
        Game::BaseGameSection::resetFirefliesForTest();
        gxrec::reset();
    }
    void TearDown() override {
        zbtest::fake::game::daySettings().fireflies = 0;
        Game::BaseGameSection::resetFirefliesForTest();
        Game::gameSystem = nullptr;
        zbtest::NaviPoolTest::TearDown();
    }
    RecordingSection section;
    Game::GameSystem system{&section};
};

TEST_F(FireflyDrawTest, EachFireflyGlowsAsHaloAndCore) {
    Graphics g;
    Viewport viewport;
    section.drawFireflies(g, &viewport);
    ASSERT_NE(Game::BaseGameSection::fireflies(), nullptr);
    EXPECT_EQ(gxrec::count(gxrec::Fn::GXBegin), size_t(2 * Game::kFireflyCount));
    EXPECT_EQ(gxrec::count(gxrec::Fn::GXPosition3f), size_t(8 * Game::kFireflyCount));
    // The depth mode in force at the first quad: no depth writes.
    const gxrec::Call* depth = nullptr;
    for (const gxrec::Call& c : gxrec::calls()) {
        if (c.fn == gxrec::Fn::GXBegin) break;
        if (c.fn == gxrec::Fn::GXSetZMode) depth = &c;
    }
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->i[1], 3); // less or equal
    EXPECT_EQ(depth->i[2], 0);
    EXPECT_EQ(gxrec::last(gxrec::Fn::GXSetZMode)->i[2], 1);
    // The camera looks along its third row: the centre lies 150 ahead.
    const Vector3f captain = first->getPosition();
    const Game::Firefly* flies = Game::BaseGameSection::fireflies();
    for (int i = 0; i < Game::kFireflyCount; i++) {
        const float dx = flies[i].position.x - captain.x;
        const float dz = flies[i].position.z - (captain.z - 150.0f);
        EXPECT_LE(dx * dx + dz * dz, 520.0f * 520.0f + 1.0f) << i;
    }
    // In a cave nothing moves or is drawn.
    gxrec::reset();
    system.mIsInCave = true;
    section.drawFireflies(g, &viewport);
    EXPECT_EQ(gxrec::count(gxrec::Fn::GXBegin), 0u);
}

// In co-op the mode follows which captains live, whatever was asked.
struct CoopModeTest : zbtest::NaviPoolTest {
    void TearDown() override {
        zbtest::fake::sysVTU::modes().coopTwoCaptains = false;
        zbtest::NaviPoolTest::TearDown();
    }
};

TEST_F(CoopModeTest, ModeFollowsTheLivingCaptains) {
    struct Case {
        bool first, second;
        uint32_t mode;
    } cases[] = {{true, true, 2}, {true, false, 0}, {false, true, 1}, {false, false, 2}};
    zbtest::fake::sysVTU::modes().coopTwoCaptains = true;
    RecordingSection section;
    for (const Case& c : cases) {
        first->setAlive(c.first);
        second->setAlive(c.second);
        for (int requested : {0, 1}) {
            section.setPlayerMode(requested);
            EXPECT_EQ(section.mPlayerMode, c.mode) << c.first << c.second << requested;
        }
    }
    // The change takes both pads; the binding gives each captain his own.
    first->setAlive(true);
    second->setAlive(true);
    Controller pads[2] = {Controller(0), Controller(1)};
    section.mControllers[0] = &pads[0];
    section.mControllers[1] = &pads[1];
    section.setPlayerMode(0);
    EXPECT_EQ(first->mController, nullptr);
    EXPECT_EQ(second->mController, nullptr);
    section.setCamController();
    EXPECT_EQ(first->mController, &pads[0]);
    EXPECT_EQ(second->mController, &pads[1]);
}

} // namespace
