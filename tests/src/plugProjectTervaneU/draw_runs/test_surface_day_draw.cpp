// The story section's surface day on a synthesized flat course: the load
// state shows the course name while the course's stage set-up loads its map
// from the course folder (the ground and one backdrop shape), the main play
// state begins the day with its cutscene, which is skipped (the ground HUD
// opens), and the day's first frames run and draw through the section's own
// frame, its draw passes and the real translator, seen from straight above
// through its viewport. The onions stand where their generator entries put
// them and the captain at his place, as boxes of their colours (their bodies
// are the models' modules' own). The last frame is kept as a PNG and read
// back: the ground, the backdrop flat play shows, the onions and the captain
// at their places, nothing beside the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Controller.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/Sections/SingleGameStates.h"
#include "Game/PlayData/gameStages.h"
#include "Graphics.h"
#include "ObjectMgr.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "Screen/Game2DMgr.h"
#include "Viewport.h"
#include "ZSM/ObjMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/src/plugProjectTervaneU/play_data_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/course_map_files.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

using drawrun::Colour;
using zbtest::topview::is;

constexpr float kFrameTime = 1.0f / 30.0f;
constexpr int kDayFrames = 8;
// The course's ground in each way of painting it: its colour register, or a
// texture of that colour.
struct GroundCase {
    const char* folder;
    zbtest::GroundPaint paint;
};
constexpr GroundCase kGroundCases[] = {{"course/plain", zbtest::GroundPaint::material_colour},
                                       {"course/textured", zbtest::GroundPaint::own_colour_texture}};
// The view takes in the whole ground and the backdrop band beyond it.
const zbtest::topview::View kView{Vector3f(0, 0, 40), 480.0f};
constexpr Colour kOnionColours[3] = {{30, 60, 230, 255}, {220, 30, 30, 255}, {230, 220, 30, 255}};
constexpr Colour kCaptain{250, 250, 250, 255};
const Vector3f kOnionAt[3] = {{-240, 0, -200}, {0, 0, -260}, {240, 0, -200}};
const Vector3f kCaptainAt(60, 0, 120);

// The bodies that stand in for the onions' and the captain's models: boxes
// entered into the section's buffers with the game system's other managers.
struct Bodies final : GenericObjectMgr {
    void doAnimation() override {}
    void doEntry() override {
        for (Q3DModel* box : boxes) {
            box->calc();
            box->entry();
        }
    }
    void doSetView(int) override {}
    void doViewCalc() override {
        for (Q3DModel* box : boxes) box->viewCalc();
    }
    void doSimulation(float) override {}
    void doDirectDraw(Graphics&) override {}
    std::vector<Q3DModel*> boxes;
};

// The load state's stage job as the stage set-up's section hooks run it:
// the heap's start, the section's objects (the course's map), the sound
// scene. The rest of the stage memory is the base section's own tests'.
void loadCourse(Game::SingleGameSection* section) {
    section->onFloatHeapCreated();
    section->createSectionObjects();
    section->postSetupFloatMemory();
}

// Each frame from the translator's reset projection, which the view from
// above is made for (the last frame's 2D port set its own), its target
// cleared through the translator's own frame set-up: a clear made before
// the translator binds its target leaves the last frame's depth there, and
// nothing of the new frame passes it.
void clearFrame() {
    float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    GXSetProjection(identity, GX_PROJ_ORTHOGRAPHIC);
    zbtest::topview::beginDrawing();
    drawrun::frameSizedWindow();
}

// The section's viewport is the render mode's frame buffer (608 x 448 of
// the console's 640 x 480), from the frame's top-left corner: the picture's
// colour over a world point seen through it.
std::array<int, 3> colourAt(const zbtest::Picture& p, const Vector3f& world) {
    const pc_render_mode* mode = System::getRenderMode();
    const float w = float(p.width) * float(mode->fb_width) / 640.0f;
    const float h = float(p.height) * float(mode->efb_height) / 480.0f;
    const float x = (world.x - kView.centre.x) / kView.halfView;
    const float z = (world.z - kView.centre.z) / kView.halfView;
    return p.at(std::clamp(int((x + 1.0f) * 0.5f * w), 0, p.width - 1),
                std::clamp(int((1.0f - (z + 1.0f) * 0.5f) * h), 0, p.height - 1));
}

class SurfaceDayDraw : public zbtest::AssetsTreeTest {};

void drawTheDay(const zbtest::AssetsTree& tree, const char* folder, const zbtest::CourseMapLook& look) {
    for (const auto& [path, bytes] : zbtest::courseMapFiles(folder, look)) tree.write(path, bytes);
    zbtest::TempDir tmp;
    const std::string png = (tmp / "surface_day.png").string();
    const zbtest::ChildResult r = heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(1 << 25));
        playtest::resetWorld();
        Game::playDataShape() = playtest::smallShape();
        sys = zbtest::standInSystem(kFrameTime);
        ZSM::objMgr = new ZSM::ObjMgr;
        Game::SingleGameSection section;
        Game::GameSystem system(&section);
        Game::gameSystem = &system;
        system.startup();
        // The first heap made under the root becomes the current one: the
        // movie heap must not, or the section's states would live in the heap
        // a cutscene's end empties.
        QKRHeap* const heapBefore = QKRHeap::getCurrentHeap();
        Game::MoviePlayer movies;
        heapBefore->becomeCurrentHeap();
        Screen::Game2DMgr screens;
        Screen::game2DMgr = &screens;
        Game::CourseInfo course;
        course.courseIndex = 0;
        course.folder = folder;
        section.mCurrentCourse = &course;
        Graphics g;
        section.graphics = &g;
        section.initDrawBuffers();
        section.initViewports(g);
        section.onInit();

        // Seen from straight above through the section's viewports: their
        // cameras' place is taken by the view's matrix.
        kView.lookDown();
        Matrix34f above;
        pc_mtx_copy(q3dSys.viewMatrix, above.m);
        for (int i = 0; i < g.viewportCount; i++) g.getViewport(i)->defaultMatrix = &above;

        // The course loads behind its name; the load takes its five seconds.
        Game::SingleGame::LoadState::stageLoader = loadCourse;
        Game::SingleGame::LoadArg load;
        load.inCave = 0;
        load.skip = 1;
        load.type = 0;
        section.mFsm->transit(&section, Game::SingleGame::SGS_Load, &load);
        // The load is queued once its title was drawn; the title frames after
        // that draw nothing of the world.
        for (int frame = 0; frame < 400 && section.currState()->mId == Game::SingleGame::SGS_Load; frame++) {
            section.doUpdate();
            if (frame > 0) continue;
            clearFrame();
            section.doDraw(g);
        }
        HCHECK_EQ(section.currState()->mId, Game::SingleGame::SGS_Game);
        auto* map = dynamic_cast<Game::ShapeMapMgr*>(Game::mapMgr);
        HCHECK(map && map->model);
        if (!map || !map->model || section.currState()->mId != Game::SingleGame::SGS_Game) return;

        // The day's cutscene was asked for; it is skipped.
        HCHECK(std::strcmp(movies.mLastName, "x01_gamestart") == 0);
        movies.stop();
        Game::MovieConfig start;
        start.setFolder("x01_gamestart");
        section.onMovieDone(&start, 0, 0);

        // The onions from their generator entries, the captain at his place.
        Game::ItemOnyon::Mgr onyons;
        HCHECK(drawrun::birthOnyons(onyons, kOnionAt));
        Game::Navi captain{0};
        captain.setPosition(kCaptainAt, false);

        drawrun::Boxes models;
        Bodies bodies;
        for (int colour = 0; colour < 3; ++colour) {
            Q3DModel* box = models.make(kOnionColours[colour], 20.0f, 60.0f)->q3dModel;
            zbtest::topview::placeBox(*box, onyons.getOnyon(colour)->getPosition(), 1.0f, 1.0f);
            bodies.boxes.push_back(box);
        }
        Q3DModel* body = models.make(kCaptain, 12.0f, 20.0f)->q3dModel;
        zbtest::topview::placeBox(*body, captain.getPosition(), 1.0f, 1.0f);
        bodies.boxes.push_back(body);
        system.addObjectMgr(&bodies);

        for (int frame = 0; frame < kDayFrames; frame++) {
            HCHECK(section.doUpdate());
            clearFrame();
            section.doDraw(g);
        }
        HCHECK_EQ(section.currState()->mId, Game::SingleGame::SGS_Game);
        zbtest::topview::endPicture();
        zbtest::Picture seen;
        HCHECK(zbtest::topview::savePng(png, drawrun::framePicture()) && zbtest::topview::loadPng(png, seen));
        if (seen.width == 0) return;
        const Colour ground = look.ground, backdrop = look.backdrop;
        HCHECK(is(colourAt(seen, Vector3f(-300, 0, 300)), ground));
        HCHECK(is(colourAt(seen, Vector3f(300, 0, -350)), ground));
        // The backdrop band beyond the far edge shows in flat play.
        HCHECK(is(colourAt(seen, Vector3f(-200, 0, look.half + look.backdropDepth / 2)), backdrop));
        HCHECK(is(colourAt(seen, Vector3f(250, 0, look.half + look.backdropDepth / 2)), backdrop));
        for (int colour = 0; colour < 3; ++colour) HCHECK(is(colourAt(seen, kOnionAt[colour]), kOnionColours[colour]));
        HCHECK(is(colourAt(seen, kCaptainAt), kCaptain));
        HCHECK(is(colourAt(seen, Vector3f(-450, 0, 0)), Colour{0, 0, 0, 255}));
        system.detachObjectMgr(&bodies);
        Screen::game2DMgr = nullptr;
        Game::gameSystem = nullptr;
        std::fflush(stdout);
    });
    EXPECT_CHILD_OK(r);
    // The backdrop is named once for the map's model.
    const std::string line = "[VR] course backdrop: 1 shape(s), left out in the headset\n";
    const size_t at = r.out.find(line);
    EXPECT_NE(at, std::string::npos) << r.out;
    if (at != std::string::npos) {
        EXPECT_EQ(r.out.find(line, at + 1), std::string::npos);
    }
}

TEST_F(SurfaceDayDraw, TheDaysFirstFramesShowTheCourseItsBackdropTheOnionsAndTheCaptain) {
    for (const GroundCase& c : kGroundCases) {
        SCOPED_TRACE(c.folder);
        zbtest::CourseMapLook look;
        look.groundPaint = c.paint;
        drawTheDay(tree, c.folder, look);
    }
}

} // namespace
