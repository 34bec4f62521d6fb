// The section's draw passes on the recording graphics API: the order of
// each viewport's buffers, fog and direct draws (the contract with the VR
// renderer), the course backdrop in flat play and in the headset, and the
// shadows by setting, and the view an immersive cutscene lends the frame.
#include <gtest/gtest.h>

#include "tests/support/fakes/include/Game/hooks/vr_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Camera.h"
#include "Controller.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameLightMgr.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Movie/movieInterp.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SectionDrawPasses.h"
#include "Graphics.h"
#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/hooks/plugProjectTervaneU.h"
#include "Sys/DrawBuffer.h"
#include "SysShape/Model.h"
#include "Viewport.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysVTU/system_child.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/PlayData/gameStages.h"
#include "tests/src/plugProjectTervaneU/with_fakes/draw_pass_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/coop.h"
#include "tests/support/fakes/include/Game/hooks/vr_render.h"
#include "tests/support/fakes/include/Game/hooks/vr_view.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"
#include "tests/support/fakes/pc_port/present/hooks/vr_render.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/null_map.h"

using heaptest::inChild;

namespace {

// A packet that names its buffer in the recorded calls when drawn.
struct Marker final : Q3DMatPacket {
    void draw() override { GXCallDisplayList(this, 0); }
};

struct CourseSection final : Game::BaseGameSection {
    void* getCurrentCourseInfo() override { return hasCourse ? &course : nullptr; }
    bool hasCourse = false;
    Game::CourseInfo course;
};

// A section with its buffers, each holding one marker, one viewport with a
// camera, and a story game system.
struct PassWorld : drawpasstest::DrawStage<CourseSection> {
    Marker opaque[10];
    Marker translucent[10];

    PassWorld() { fill(); }
    void fill() {
        for (int i = 0; i < 10; i++) {
            section.mOpaqueDrawBuffers->get(i)->buffer->entryUnsorted(&opaque[i]);
            section.mTranslucentDrawBuffers->get(i)->buffer->entryUnsorted(&translucent[i]);
        }
    }
    // The recorded buffers ("O6": opaque "first"), fog switched off and
    // viewports set, in order.
    std::vector<std::string> steps() const {
        std::vector<std::string> out;
        for (const gxrec::Call& c : gxrec::calls()) {
            if (c.fn == gxrec::Fn::GXSetViewport) out.push_back("viewport");
            if (c.fn == gxrec::Fn::GXSetFog && c.i[0] == 0) out.push_back("fog off");
            if (c.fn != gxrec::Fn::GXCallDisplayList) continue;
            for (int i = 0; i < 10; i++) {
                if (c.p == &opaque[i]) out.push_back("O" + std::to_string(i));
                if (c.p == &translucent[i]) out.push_back("X" + std::to_string(i));
            }
        }
        return out;
    }
};

TEST(SectionDrawPasses, EachViewportDrawsItsBuffersInTheFixedOrder) {
    auto r = inChild([] {
        zbtest::fake::reset_all();
        PassWorld world;
        gxrec::reset();
        Game::drawViewport(world.section, &world.viewport);
        // first, map, farm, zibbi, normal; the translucent zibbi and normal;
        // without fog normal-fogoff and translucent 1; the direct draws;
        // postshadow, then without fog objectlast and post; last the
        // translucent map.
        const std::vector<std::string> expected = {
            "viewport", "O6",       "O2", "O9", "O3",      "O0", "X3", "X0",      "fog off", "O1", "X1",
            "viewport", "viewport", "O7", "X7", "fog off", "O8", "X8", "fog off", "O4",      "X4", "X2"};
        const std::vector<std::string> got = world.steps();
        HCHECK(got == expected);
        if (got != expected)
            for (const std::string& s : got) std::fprintf(stderr, "%s ", s.c_str());
    });
    EXPECT_CHILD_OK(r);
}

// With the stage's lights the world is lit and fogged: the lights come
// before the opaque buffers and again before the see-through ones, the fog
// comes back on after the buffers drawn without it and after the water
// surfaces, and the lights are set once more after the frame's copy.
TEST(SectionDrawPasses, TheStagesLightsAndFogComeBetweenTheBuffers) {
    auto r = inChild([] {
        zbtest::fake::reset_all();
        PassWorld world;
        Game::GameLightMgr lights("lights");
        world.section.mLightMgr = &lights;
        world.g.currentViewport = &world.viewport;
        gxrec::reset();
        Game::drawViewport(world.section, &world.viewport);
        std::vector<std::string> got;
        for (const gxrec::Call& c : gxrec::calls()) {
            if (c.fn == gxrec::Fn::GXSetViewport) got.push_back("viewport");
            if (c.fn == gxrec::Fn::GXSetChannelAmbientColor) got.push_back("lights");
            if (c.fn == gxrec::Fn::GXSetFog) got.push_back(c.i[0] == 0 ? "fog off" : "fog on");
            if (c.fn != gxrec::Fn::GXCallDisplayList) continue;
            for (int i = 0; i < 10; i++) {
                if (c.p == &world.opaque[i]) got.push_back("O" + std::to_string(i));
                if (c.p == &world.translucent[i]) got.push_back("X" + std::to_string(i));
            }
        }
        const std::vector<std::string> expected = {
            "viewport", "lights", "fog on",  "O6", "O2", "O9",      "O3",       "O0",       "lights", "fog on",
            "X3",       "X0",     "fog off", "O1", "X1", "fog on",  "viewport", "viewport", "O7",     "X7",
            "lights",   "fog on", "fog off", "O8", "X8", "fog off", "O4",       "X4",       "fog on", "X2"};
        HCHECK(got == expected);
        if (got != expected)
            for (const std::string& s : got) std::fprintf(stderr, "%s ", s.c_str());
        world.section.mLightMgr = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// The update's view calculation is the buffered pass; each viewport's draw
// makes the immediate one, in which the models whose matrices are made at
// the draw calculate their view for it.
TEST(SectionDrawPasses, EachViewportsDrawCalculatesTheViewInTheImmediatePass) {
    struct PassRecordingMgr final : GenericObjectMgr {
        void doAnimation() override {}
        void doSetView(int) override {}
        void doViewCalc() override { buffered.push_back(SysShape::Model::isViewCalcPassBuffered()); }
        void doSimulation(float) override {}
        void doDirectDraw(Graphics&) override {}
        std::vector<bool> buffered;
    };
    auto r = inChild([] {
        systest::startSystem(false);
        zbtest::fake::reset_all();
        PassWorld world;
        PassRecordingMgr mgr;
        world.system.addObjectMgr(&mgr);
        SysShape::Model::setViewCalcPassBuffered();
        Game::drawViewport(world.section, &world.viewport);
        HCHECK((mgr.buffered == std::vector<bool>{false}));
        world.section.doUpdate();
        HCHECK(mgr.buffered.size() == 2 && mgr.buffered[1]);
    });
    EXPECT_CHILD_OK(r);
}

TEST(SectionDrawPasses, TheFrameDrawsEveryShownViewportOnceAndEmptiesTheBuffers) {
    auto r = inChild([] {
        zbtest::fake::reset_all();
        PassWorld world;
        Viewport second;
        LookAtCamera secondCamera;
        second.setRect(Rectf{0.0f, 240.0f, 640.0f, 480.0f});
        second.camera = &secondCamera;
        world.g.addViewport(&second);
        const uint32_t passes = Game::BaseGameSection::drawPassCount();
        gxrec::reset();
        Game::drawFrame(world.section, world.g);
        // Both viewports drew opaque "first"; the second found it emptied
        // only after both had drawn.
        int firsts = 0;
        for (const std::string& s : world.steps()) firsts += s == "O6";
        HCHECK_EQ(firsts, 2);
        HCHECK_EQ(Game::BaseGameSection::drawPassCount(), passes + 1);
        gxrec::reset();
        Game::drawFrame(world.section, world.g);
        const std::vector<std::string> again = world.steps();
        HCHECK(std::find(again.begin(), again.end(), "O6") == again.end());
    });
    EXPECT_CHILD_OK(r);
}

struct BackdropModel final : Game::MapModel {
    void setView(int) override {}
    void viewCalc() override {}
    void entry() override {}
    void animate() override {}
    int textureAnimationCount() const override { return 0; }
    int showBackdrop(bool shown_) override {
        shown.push_back(shown_);
        return shapes;
    }
    std::vector<bool> shown;
    int shapes = 3;
};

TEST(SectionDrawPasses, TheBackdropShowsInFlatPlayAndStaysOutOfTheHeadset) {
    auto r = inChild([] {
        zbtest::fake::reset_all();
        Game::resetDrawPassesForTest();
        PassWorld world;
        world.section.hasCourse = true;
        // The course list is not loaded here: the index is set as the load
        // would leave it.
        Game::playData().mCaveSaveData.mCourseIndex = 2;
        Game::ShapeMapMgr map;
        BackdropModel model;
        map.model = &model;
        Game::mapMgr = &map;
        const struct {
            bool inPlay;
            bool immersive;
            bool monitor; // player 2's flat view in co-op
            bool cave;
            int hidden;
            int calls;
        } cases[] = {
            {false, false, false, false, -1, 1}, // flat play: shown
            {true, false, false, false, 2, 1},   // the headset: left out
            {true, false, true, false, 2, 1},    // player 2's view: shown, the headset's course kept
            {false, true, false, false, 2, 1},   // an immersive cutscene
            {true, false, false, true, -1, 0},   // caves have no backdrop
        };
        testing::internal::CaptureStdout();
        for (const auto& c : cases) {
            model.shown.clear();
            zbtest::fake::sysshape::vr().in_play = c.inPlay;
            zbtest::fake::sysshape::vr().immersive_cutscene = c.immersive;
            zbtest::fake::game::coopView().drawingMonitor = c.monitor;
            world.system.mIsInCave = c.cave;
            Game::drawViewport(world.section, &world.viewport);
            HCHECK_EQ(Game::getHiddenBackdropCourse(), c.hidden);
            HCHECK_EQ(int(model.shown.size()), c.calls);
            if (c.calls) HCHECK_EQ(model.shown[0], !((c.inPlay && !c.monitor) || c.immersive));
        }
        const std::string out = testing::internal::GetCapturedStdout();
        // Once per map model, not every frame.
        const std::string line = "[VR] course backdrop: 3 shape(s), left out in the headset\n";
        HCHECK(out.find(line) != std::string::npos);
        HCHECK(out.find(line, out.find(line) + 1) == std::string::npos);
        Game::mapMgr = nullptr;
        map.model = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// The area the draw showed is the course record's own index, in flat play
// and in the headset alike, and none without the backdrop, the course
// record or the Zibbi manager, or on a cave floor.
TEST(SectionDrawPasses, TheDrawnCourseIsTheCourseRecordsIndex) {
    auto r = inChild([] {
        zbtest::fake::reset_all();
        Game::resetDrawPassesForTest();
        PassWorld world;
        world.section.course.courseIndex = 3;
        Game::ShapeMapMgr map;
        BackdropModel model;
        map.model = &model;
        Game::mapMgr = &map;
        Game::ZibbiMgr zibbis(0);
        const struct {
            bool inPlay;
            bool course;
            bool zibbiMgr;
            int shapes;
            bool cave;
            int drawn;
        } cases[] = {
            {true, true, true, 3, false, 3},   // the headset
            {false, true, true, 3, false, 3},  // flat play
            {true, false, true, 3, false, -1}, // no course record
            {true, true, false, 3, false, -1}, // no Zibbi manager
            {true, true, true, 0, false, -1},  // no backdrop shapes
            {true, true, true, 3, true, -1},   // a cave floor
        };
        testing::internal::CaptureStdout();
        for (const auto& c : cases) {
            zbtest::fake::sysshape::vr().in_play = c.inPlay;
            world.section.hasCourse = c.course;
            Game::zibbiMgr = c.zibbiMgr ? &zibbis : nullptr;
            model.shapes = c.shapes;
            world.system.mIsInCave = c.cave;
            Game::drawViewport(world.section, &world.viewport);
            HCHECK_EQ(bw_view_course_index(), c.drawn);
        }
        testing::internal::GetCapturedStdout();
        Game::zibbiMgr = nullptr;
        Game::mapMgr = nullptr;
        map.model = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// Before a view is drawn the section hands its camera to the headset's
// culling and runs the head camera's step, once a view; a view the shoulder
// view claims is not drawn and asks neither.
TEST(SectionDrawPasses, EachDrawnViewAsksTheCullingThenTheHeadCamera) {
    auto r = inChild([] {
        zbtest::fake::reset_all();
        PassWorld world;
        auto& vr = zbtest::fake::game::gameVr();
        Game::drawViewport(world.section, &world.viewport);
        HCHECK_EQ(vr.popinCameras.size(), 1u);
        HCHECK(!vr.popinCameras.empty() && vr.popinCameras[0] == world.viewport.camera);
        HCHECK_EQ(zbtest::fake::game::headCamera().steps, 1);
        vr.claimViewport = 0;
        vr.claimStage = 0;
        Game::drawViewport(world.section, &world.viewport);
        HCHECK_EQ(vr.popinCameras.size(), 1u);
        HCHECK_EQ(zbtest::fake::game::headCamera().steps, 1);
    });
    EXPECT_CHILD_OK(r);
}

// Player 2's flat view on the monitor opens no headset world pass: the head
// camera's step would bind the headset's eye target and draw player 2's
// view into the headset's picture.
TEST(SectionDrawPasses, PlayerTwosViewRunsNoHeadCameraStep) {
    auto r = inChild([] {
        zbtest::fake::reset_all();
        PassWorld world;
        zbtest::fake::game::coopView().drawingMonitor = true;
        gxrec::reset();
        Game::drawViewport(world.section, &world.viewport);
        HCHECK_EQ(zbtest::fake::game::headCamera().steps, 0);
        HCHECK(!world.steps().empty()); // the view itself is drawn
        zbtest::fake::game::coopView().drawingMonitor = false;
        Game::drawViewport(world.section, &world.viewport);
        HCHECK_EQ(zbtest::fake::game::headCamera().steps, 1);
    });
    EXPECT_CHILD_OK(r);
}

// The headset's calls between the passes of one viewport: the world shading
// round the map alone, the sky after the opaque world and the viewport draw
// hook, and the profile marks 0-9 in order; the frame adds 10 and 11, the
// post-processing between the particles and the post draws, and the
// shoulder view's stages (the effects stage before the particles).
TEST(SectionDrawPasses, TheHeadsetsCallsComeBetweenThePassesInOrder) {
    auto r = inChild([] {
        zbtest::fake::reset_all();
        PassWorld world;
        auto& vr = zbtest::fake::game::gameVr();
        Game::drawViewport(world.section, &world.viewport);
        const std::vector<std::string> viewport = {"stage 0 0", "mark 0", "shading 1", "shading 0", "mark 1",
                                                   "mark 2",    "mark 3", "sky",       "mark 4",    "mark 5",
                                                   "mark 6",    "mark 7", "mark 8",    "mark 9"};
        HCHECK(vr.passCalls == viewport);
        vr.passCalls.clear();
        Game::drawFrame(world.section, world.g);
        std::vector<std::string> frame = viewport;
        for (const char* s : {"stage 0 1", "mark 10", "post", "stage 0 2", "mark 11", "stage -1 3"}) frame.push_back(s);
        HCHECK(vr.passCalls == frame);
        if (vr.passCalls != frame)
            for (const std::string& s : vr.passCalls) std::fprintf(stderr, "%s, ", s.c_str());
        // A stage the shoulder view claims is left to it.
        vr.passCalls.clear();
        vr.claimViewport = 0;
        vr.claimStage = 0;
        gxrec::reset();
        Game::drawViewport(world.section, &world.viewport);
        HCHECK(world.steps().empty());
        HCHECK(vr.passCalls == std::vector<std::string>{"stage 0 0"});
    });
    EXPECT_CHILD_OK(r);
}

// Each frame, before its viewports, hands the section to the shoulder view
// with its splitter, share and view mode, and the viewport its one view
// leaves off: the second in the first captain's view, the first in the
// second's.
TEST(SectionDrawPasses, EachFrameHandsTheShoulderViewTheViewportItsOneViewLeavesOff) {
    auto r = inChild([] {
        struct Case {
            uint32_t mode;
            float share;
            int freeViewport;
        } cases[] = {{Game::BaseGameSection::kFirstView, 1.0f, 1},
                     {Game::BaseGameSection::kSecondView, 0.0f, 0},
                     {Game::BaseGameSection::kSplitView, 0.5f, 1}};
        for (const Case& c : cases) {
            zbtest::fake::reset_all();
            PassWorld world;
            world.section.mPlayerMode = c.mode;
            world.section.mSplitRatio = c.share;
            Game::drawFrame(world.section, world.g);
            const auto& views = zbtest::fake::game::gameVr().monitorViews;
            HCHECK_EQ(views.size(), 1u);
            HCHECK(views[0].section == &world.section);
            HCHECK(views[0].splitter == world.section.mSplitter);
            HCHECK_EQ(views[0].share, c.share);
            HCHECK_EQ(views[0].viewportMode, int(c.mode));
            HCHECK_EQ(views[0].freeViewport, c.freeViewport);
        }
    });
    EXPECT_CHILD_OK(r);
}

// A section whose particles tell which viewport drew them.
struct ParticleSection final : Game::BaseGameSection {
    void drawParticles(Graphics&, int viewport) override { particles.push_back(viewport); }
    std::vector<int> particles;
};

// The views the game system's managers are set up for, in turn.
struct ViewRecordingMgr final : GenericObjectMgr {
    void doAnimation() override {}
    void doSetView(int view) override { views.push_back(view); }
    void doViewCalc() override {}
    void doSimulation(float) override {}
    void doDirectDraw(Graphics&) override {}
    std::vector<int> views;
};

// One-player story play shows the second captain's view through viewport 1
// alone: that viewport's draw sets up view 1, where the creatures' level of
// detail marks what its camera sees, in both captains' views and in split
// view alike.
TEST(SectionDrawPasses, EachDrawnViewportSetsUpItsOwnViewInEveryPlayerMode) {
    auto r = inChild([] {
        zbtest::fake::reset_all();
        drawpasstest::DrawStage<ParticleSection> world;
        ViewRecordingMgr mgr;
        world.system.addObjectMgr(&mgr);
        Viewport second;
        LookAtCamera secondCamera;
        second.vpNo = 1;
        second.setRect(Rectf{0.0f, 0.0f, 640.0f, 480.0f});
        second.camera = &secondCamera;
        using Mode = Game::BaseGameSection::PlayerMode;
        for (Mode mode : {Mode::kFirstView, Mode::kSecondView, Mode::kSplitView}) {
            world.section.mPlayerMode = mode;
            mgr.views.clear();
            Game::drawViewport(world.section, &world.viewport);
            Game::drawViewport(world.section, &second);
            HCHECK((mgr.views == std::vector<int>{0, 1}));
        }
    });
    EXPECT_CHILD_OK(r);
}

// Player 2's view is asked for every stage before the shoulder view, and a
// stage it claims is skipped without asking the shoulder view: the world
// (nothing drawn), the effects (that viewport's particles left out) or the
// gauges (no post draw).
TEST(SectionDrawPasses, PlayerTwosViewClaimsAStageBeforeTheShoulderView) {
    auto r = inChild([] {
        zbtest::fake::reset_all();
        drawpasstest::DrawStage<ParticleSection> world;
        Viewport second;
        LookAtCamera secondCamera;
        second.vpNo = 1;
        second.setRect(Rectf{0.0f, 240.0f, 640.0f, 480.0f});
        second.camera = &secondCamera;
        world.g.addViewport(&second);
        auto& vr = zbtest::fake::game::gameVr();
        auto& coop = zbtest::fake::game::coopView();
        Game::drawFrame(world.section, world.g);
        const std::vector<std::string> asked = {"coop 0 0", "coop 1 0", "coop 0 1", "coop 1 1",
                                                "coop 0 2", "coop 1 2", "coop -1 3"};
        HCHECK(coop.calls == asked);
        HCHECK((world.section.particles == std::vector<int>{0, 1}));
        const struct {
            int stage;
            std::vector<int> particles;
            const char* shoulderNotAsked;
        } cases[] = {{0, {0, 1}, "stage 1 0"}, {1, {0}, "stage 1 1"}, {2, {0, 1}, "stage 1 2"}};
        for (const auto& c : cases) {
            vr.passCalls.clear();
            coop.calls.clear();
            world.section.particles.clear();
            coop.claimViewport = 1;
            coop.claimStage = c.stage;
            Game::drawFrame(world.section, world.g);
            HCHECK(world.section.particles == c.particles);
            HCHECK(std::find(vr.passCalls.begin(), vr.passCalls.end(), c.shoulderNotAsked) == vr.passCalls.end());
            HCHECK(std::find(vr.passCalls.begin(), vr.passCalls.end(), "stage 0 " + std::to_string(c.stage)) !=
                   vr.passCalls.end());
        }
    });
    EXPECT_CHILD_OK(r);
}

// The section's draw ends with the HUD's second pass for player 2's view,
// after its own 2D: once a frame.
TEST(SectionDrawPasses, TheSectionsDrawEndsWithPlayerTwosHud) {
    auto r = inChild([] {
        zbtest::fake::reset_all();
        PassWorld world;
        auto& coop = zbtest::fake::game::coopView();
        world.section.doDraw(world.g);
        HCHECK_EQ(coop.hudDraws, 1);
        HCHECK(!coop.calls.empty() && coop.calls.back() == "coop -1 3");
    });
    EXPECT_CHILD_OK(r);
}

// The depth of field keeps the active captain sharp: his distance along the
// camera's look, never below 0, and 0 without him.
TEST(SectionDrawPasses, TheFocusIsTheActiveCaptainsDistanceAlongTheLook) {
    auto r = inChild([] {
        zbtest::fake::reset_all();
        PassWorld world;
        auto& vr = zbtest::fake::game::gameVr();
        world.camera.mPosition = Vector3f(0.0f, 0.0f, 0.0f);
        world.camera.mTarget = Vector3f(0.0f, 0.0f, 100.0f);
        Game::drawViewport(world.section, &world.viewport);
        Game::NaviMgr navis;
        navis.alloc(2);
        Game::naviMgr = &navis;
        Game::Navi* first = navis.birth();
        first->init(nullptr);
        Controller pad(0);
        first->mController = &pad;
        const struct {
            Vector3f at;
            float focus;
        } cases[] = {{{30.0f, 0.0f, 250.0f}, 250.0f}, {{0.0f, 5.0f, -40.0f}, 0.0f}};
        for (const auto& c : cases) {
            first->setPosition(c.at, false);
            Game::drawViewport(world.section, &world.viewport);
        }
        Game::naviMgr = nullptr;
        delete[] navis.objects;
        delete[] navis.freeFlags;
        HCHECK_EQ(vr.focus.size(), 3u);
        HCHECK_EQ(vr.focus[0], 0.0f);
        HCHECK(std::fabs(vr.focus[1] - 250.0f) < 1e-3f);
        HCHECK_EQ(vr.focus[2], 0.0f);
    });
    EXPECT_CHILD_OK(r);
}

// An immersive cutscene with one viewport shown draws the frame from the
// cutscene's view, culls nothing, and gives the camera its own view back
// after; with two viewports nothing is replaced.
TEST(SectionDrawPasses, AnImmersiveCutsceneLendsTheOneViewItsViewForTheFrame) {
    auto r = inChild([] {
        zbtest::fake::reset_all();
        Game::resetDrawPassesForTest();
        PassWorld world;
        zbtest::fake::sysshape::vr().immersive_cutscene = true;
        auto& views = zbtest::fake::game::immersiveViews();
        views.leadIn = true;
        const Matrix34f own = *world.camera.getViewMatrix(false);
        struct Spy final : Q3DMatPacket {
            void draw() override {
                seen = camera->getViewMatrix(false)->m[2][3];
                plane = camera->objects[0].d;
            }
            LookAtCamera* camera = nullptr;
            float seen = 0.0f, plane = 0.0f;
        } spy;
        spy.camera = &world.camera;
        world.section.mOpaqueDrawBuffers->get(6)->buffer->entryUnsorted(&spy);
        Game::drawFrame(world.section, world.g);
        HCHECK_EQ(spy.seen, -300.0f);
        HCHECK(spy.plane < -1.0e29f);
        HCHECK_EQ(world.camera.getViewMatrix(false)->m[2][3], own.m[2][3]);
        // Without a scene camera or a captain only the lead-in is asked.
        HCHECK(views.asked == std::vector<std::string>{"lead-in"});
        // Two shown viewports: no view is asked for.
        Viewport second;
        LookAtCamera secondCamera;
        second.setRect(Rectf{0.0f, 240.0f, 640.0f, 480.0f});
        second.camera = &secondCamera;
        world.g.addViewport(&second);
        views.asked.clear();
        Game::drawFrame(world.section, world.g);
        HCHECK(views.asked.empty());
    });
    EXPECT_CHILD_OK(r);
}

// A cutscene actor's bare model: one joint at the origin and one draw matrix
// in each of its two sets, so a view calculation writes the view itself into
// the set it swaps in.
struct ActorModel {
    ActorModel() {
        Q3DJointTree& tree = data.jointTree;
        tree.jointCount = 1;
        tree.drawMtxData.count = 1;
        tree.drawMtxData.fullWeightCount = 1;
        tree.drawMtxData.kinds = kinds;
        tree.drawMtxData.indices = indices;
        pc_mtx_identity(joint[0]);
        buffer.jointTree = &tree;
        buffer.jointMatrices = joint;
        buffer.jointScaleFlags = noScale;
        buffer.mDrawCount = 1;
        buffer.mDraw[0] = &draws[0];
        buffer.mDraw[1] = &draws[1];
        buffer.mNormal[0] = &normals[0];
        buffer.mNormal[1] = &normals[1];
        model.modelData = &data;
        model.mtxBuffer = &buffer;
        model.flags = 0;
        pc_mtx_identity(model.baseMatrix);
    }
    // The set a view calculation would write next, and the one it wrote.
    const pc_mtx34& idle() const { return *buffer.mDraw[0][0]; }
    const pc_mtx34& written() const { return *buffer.mDraw[1][0]; }

    Q3DModelData data;
    uint8_t kinds[1] = {0};
    uint16_t indices[1] = {0};
    uint8_t noScale[1] = {1};
    pc_mtx34 joint[1] = {};
    pc_mtx34 drawA[1] = {}, drawB[1] = {};
    pc_mtx34* draws[2] = {drawA, drawB};
    Q3DMtx33 normalA[1] = {}, normalB[1] = {};
    Q3DMtx33* normals[2] = {normalA, normalB};
    Q3DMtxBuffer buffer;
    Q3DModel model;
};

bool sameMatrix(const pc_mtx34& a, const float b[3][4]) { return std::memcmp(a, b, sizeof(pc_mtx34)) == 0; }

// The view an immersive cutscene lends the one shown viewport reaches the
// cutscene's own actors as well: the frame writes it into the camera and the
// current view, culls nothing, and has the captured actors calculate their
// view under it, once; the camera gets its own view back after the frame.
// Two shown viewports, a flat cutscene or no lent view leave the actors as
// the update made them.
TEST(SectionDrawPasses, TheLentViewReachesTheCutscenesActorsOnce) {
    const struct {
        const char* what;
        bool immersive;
        bool lent;
        int viewports;
        bool calculated;
    } cases[] = {
        {"immersive, one view", true, true, 1, true},
        {"immersive, two views", true, true, 2, false},
        {"flat cutscene", false, true, 1, false},
        {"no view lent", true, false, 1, false},
    };
    for (const auto& c : cases) {
        auto r = inChild([&c] {
            zbtest::fake::reset_all();
            Game::resetDrawPassesForTest();
            PassWorld world;
            Viewport second;
            LookAtCamera secondCamera;
            second.setRect(Rectf{0.0f, 240.0f, 640.0f, 480.0f});
            second.camera = &secondCamera;
            if (c.viewports == 2) world.g.addViewport(&second);
            zbtest::fake::sysshape::vr().immersive_cutscene = c.immersive;
            auto& views = zbtest::fake::game::immersiveViews();
            views.leadIn = c.lent;
            const float lent[3][4] = {{0, 0, 1, 5}, {0, 1, 0, -7}, {-1, 0, 0, -300}};
            const float untouched[3][4] = {};
            std::memcpy(views.view, lent, sizeof lent);
            // A cutscene tick on a map entered the actor; the update left
            // the game camera's view current.
            zbtest::NullMap map;
            Game::mapMgr = &map;
            ActorModel actor;
            beginMovieRecording();
            recordMovieModel(&actor.model);
            captureMovieTick();
            const Matrix34f own = *world.camera.getViewMatrix(false);
            pc_mtx_copy(own.m, q3dSys.viewMatrix);
            Game::drawFrame(world.section, world.g);
            if (c.calculated) {
                // One calculation: one swap, and the other set untouched.
                HCHECK(&actor.written() == &actor.drawA[0]);
                HCHECK(sameMatrix(actor.written(), lent));
                HCHECK(sameMatrix(actor.idle(), untouched));
            } else {
                HCHECK(&actor.written() == &actor.drawB[0]);
                HCHECK(sameMatrix(actor.written(), untouched));
            }
            HCHECK(std::memcmp(world.camera.getViewMatrix(false), &own, sizeof own) == 0);
            resetMovieInterpolation();
            Game::mapMgr = nullptr;
        });
        EXPECT_CHILD_OK(r) << c.what;
    }
}

} // namespace
