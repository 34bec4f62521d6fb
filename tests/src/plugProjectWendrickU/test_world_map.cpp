// The world map's flight and input steps on their own (the area a held
// direction goes to, the turn sense, the facing hysteresis, the rocket's
// size), and the map on the sample disc's archive at 30 and 60 frames a
// second with a scripted pad: the opening and the take-off loop over one
// area, the reveal of two new areas, the held direction's repeat, the
// information window's cave rows, L's way to the encyclopedia, B out of the
// approach and the dive, and the stop of a disc without the archive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Controller.h"
#include "FrameTiming.h"
#include "Graphics.h"
#include "LoadResource.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/SceneBase.h"
#include "Z2DScreen/Z2DScreen.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/assets_tree.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/layout_record_writer.h"
#include "tests/support/live_emitters.h"
#include "ParticleMgr.h"
#include "tests/support/sample_disc_world_map.h"
#include "tests/support/stand_in_system.h"
#include "dr/newScreen.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "tests/support/sample_disc_smenu.h"
#include "tests/support/screen_loader.h"
#include "wn/ScreenUtil.h"
#include "dr/Counter.h"
#include "wn/WorldMap.h"
#include "wn/WorldMapInfo.h"

namespace {

using wn::Screen::WorldMap;
namespace wm = wn::Screen::worldmap;

TEST(WorldMapSteps, HeldDirectionsChooseTheNeighbourThatIsOpen) {
    struct Case {
        int from;
        std::uint32_t held;
        int open;
        int to;
    };
    const Case cases[] = {
        {0, wm::kRight, 4, 1},  {0, wm::kUp, 4, 2},    {0, wm::kRight | wm::kUp, 4, 1},
        {0, wm::kLeft, 4, -1},  {1, wm::kUp, 4, 3},    {1, wm::kUp, 3, 2},
        {2, wm::kRight, 4, 3},  {2, wm::kRight, 3, 1}, {2, wm::kDown, 4, 0},
        {3, wm::kLeft, 4, 2},   {3, wm::kDown, 4, 1},  {1, wm::kUp, 2, -1},
        {0, wm::kRight, 1, -1}, {0, wm::kUp, 1, -1},   {0, 0, 4, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wm::inputArea(c.from, c.held, c.open), c.to) << c.from << " held " << c.held << " open " << c.open;
}

TEST(WorldMapSteps, TurnSenseByTheQuadrantsTheHeadingCrosses) {
    struct Case {
        Vector2<float> from, to;
        float threshold;
        int sense;
    };
    const Case cases[] = {
        {{0.5f, -0.8f}, {0.6f, -0.7f}, 0.0f, 1},    // right half, turning down: clockwise
        {{0.6f, -0.7f}, {0.5f, -0.8f}, 0.0f, 2},    // and back
        {{-0.5f, -0.8f}, {-0.6f, -0.7f}, 0.0f, 2},  // left half, turning down: counter-clockwise
        {{0.1f, 0.9f}, {-0.1f, 0.9f}, 0.0f, 1},     // across the bottom, leftward
        {{0.1f, -0.9f}, {-0.1f, -0.9f}, 0.0f, 2},   // across the top, leftward
        {{-0.1f, -0.9f}, {0.1f, -0.9f}, 0.0f, 1},   // across the top, rightward
        {{0.5f, -0.8f}, {0.5f, -0.795f}, 0.01f, 7}, // below the threshold: kept
    };
    for (const Case& c : cases) EXPECT_EQ(wm::turnSense(c.from, c.to, c.threshold, 7), c.sense);
}

TEST(WorldMapSteps, FacingCompletesOnlyAfterTurningAwayAndBack) {
    std::uint32_t flags = 0;
    EXPECT_FALSE(wm::facingStep(flags, 1.0f, 0.95f)); // first look: armed
    EXPECT_FALSE(wm::facingStep(flags, 1.0f, 0.95f)); // still looking
    EXPECT_FALSE(wm::facingStep(flags, 0.0f, 0.95f)); // away
    EXPECT_TRUE(wm::facingStep(flags, 0.99f, 0.95f)); // back: done, bits cleared
    EXPECT_EQ(flags, 0u);
}

TEST(WorldMapSteps, RocketSizeFromThePaneAndTheOpenAreas) {
    EXPECT_FLOAT_EQ(wm::scaleFromUserInfo(zbtest::user_info_word("s_100")), 1.0f);
    EXPECT_FLOAT_EQ(wm::scaleFromUserInfo(zbtest::user_info_word("080")), 0.8f);
    EXPECT_FLOAT_EQ(wm::scaleFromUserInfo(zbtest::user_info_word("000")), 0.2f);
    EXPECT_EQ(wm::scaleFromUserInfo(zbtest::user_info_word("ab")), wm::kNoScale);
    EXPECT_EQ(wm::scaleFromUserInfo(0), wm::kNoScale);
    // No open area is held to the first entry instead of reading before the table.
    EXPECT_FLOAT_EQ(wm::rocketCountFactor(0), 1.0f);
    EXPECT_FLOAT_EQ(wm::rocketCountFactor(1), 1.0f);
    EXPECT_FLOAT_EQ(wm::rocketCountFactor(3), 0.8f);
    EXPECT_FLOAT_EQ(wm::rocketCountFactor(9), 0.8f);
}

TEST(WorldMapSteps, OneSoundAnnouncesWhatChanged) {
    struct Case {
        wm::Changes changes; // money, count, complete, reveal
        std::uint32_t sound;
    };
    const Case cases[] = {
        {{false, false, false, false}, 0},  {{true, false, false, false}, 6205}, {{true, true, false, false}, 6206},
        {{false, true, true, false}, 6207}, {{false, false, false, true}, 6208}, {{true, false, false, true}, 6209},
        {{true, true, false, true}, 6210},  {{false, true, true, true}, 6211},
    };
    for (const Case& c : cases) EXPECT_EQ(wm::announcementSound(c.changes), c.sound);
}

TEST(WorldMapSteps, TheCountMovesFurtherForTwoDigitsAndSmokeSpansTheName) {
    struct Case {
        std::int32_t count;
        float shift;
    };
    for (const Case& c : {Case{0, 20.0f}, Case{9, 20.0f}, Case{10, 31.5f}, Case{-1, 20.0f}})
        EXPECT_FLOAT_EQ(wm::countShift(c.count, 20.0f, 31.5f), c.shift) << c.count;
    const wm::Puffs puffs = wm::smokePuffs({100.0f, 40.0f}, {180.0f, 60.0f});
    const float xs[wm::kSmokePuffs] = {100.0f, 120.0f, 140.0f, 160.0f, 180.0f};
    for (int n = 0; n < wm::kSmokePuffs; ++n) {
        EXPECT_FLOAT_EQ(puffs.at[n].x, xs[n]) << n;
        EXPECT_FLOAT_EQ(puffs.at[n].y, 50.0f) << n;
    }
    // The reveal burst's size by the open areas, held to its table.
    const float scales[][2] = {{0, 1.2f}, {2, 1.2f}, {3, 0.8f}, {4, 0.5f}, {9, 0.5f}};
    for (const auto& c : scales) EXPECT_FLOAT_EQ(wm::newmapScale(int(c[0])), c[1]) << c[0];
}

pc_pad_status gMapPad;
constexpr float kMapRates[] = {1.0f / 30.0f, 1.0f / 60.0f};

struct MapRig {
    MapRig(float frameTime_, const Game::WorldMap::PlayFacts& facts) : frameTime(frameTime_) {
        zbtest::standInSystem(frameTime);
        LoadResource::Mgr::create();
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gMapPad; };
        Game::WorldMap::InitArg arg;
        arg.facts = facts;
        arg.pad = &pad;
        map.init(arg);
        map.loadResource();
    }
    void frame(std::uint16_t held = 0) {
        gMapPad.buttons = held;
        QUTGamePad::read();
        // A game tick every frame at 30 Hz, every second frame at 60 Hz.
        const bool tick = frameTime > 0.02f || (frames++ % 2) == 1;
        frame_timing::setForTest(frameTime * 30.0f, tick);
        result = {};
        map.update(result);
        map.drawMap(gfx);
        map.drawIcons(gfx);
        map.drawLeavesAndInfo(gfx);
        map.drawOverlay(gfx);
    }
    // Frames until the state is one of the two (at most `limit`); the
    // frames it took, -1 when it never came.
    int until(std::initializer_list<int> states, int limit = 2000, std::uint16_t held = 0) {
        for (int i = 0; i < limit; ++i) {
            for (int s : states)
                if (map.state == s) return i;
            frame(held);
        }
        return -1;
    }
    Q2DPane* mapPane(const char* tag) { return map.mapScreen->search(::Screen::tag(tag)); }
    Vector2<float> centre(const char* tag) {
        Q2DPane* p = mapPane(tag);
        return {wn::Screen::wnUtilGetPaneCenterX(p), wn::Screen::wnUtilGetPaneCenterY(p)};
    }
    float dist(const char* tag) {
        const Vector2<float> d = centre(tag) - map.rocketPos;
        return std::sqrt(d.dot(d));
    }

    float frameTime;
    int frames = 0;
    Controller pad{0};
    WorldMap map;
    Game::WorldMap::Result result;
    Graphics gfx;
};

template <typename Body>
void inMapChild(Body body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(16u << 20);
        body();
    }));
}

class WorldMapOnDisc : public zbtest::AssetsTreeTest {
protected:
    void SetUp() override { tree.write("new_screen/eng/worldmap.szs", zbtest::world_map_rarc()); }
};

Game::WorldMap::PlayFacts openAreas(int count, std::uint8_t news = 0) {
    Game::WorldMap::PlayFacts facts;
    facts.openCount = std::uint8_t(count);
    facts.news = news;
    facts.onions = 0x7;
    return facts;
}

TEST_F(WorldMapOnDisc, OneAreaWithoutNewsPlacesLoopsOnceAndHoversWithEveryDirectionRefused) {
    for (float rate : kMapRates) {
        inMapChild([&] {
            MapRig rig(rate, openAreas(1));
            HCHECK_EQ(rig.map.zoomTarget, 0.0f);
            rig.frame();
            HCHECK_EQ(rig.map.state, WorldMap::kPlacing); // the zoom is at its target at once
            HCHECK(rig.until({WorldMap::kTakeOff}) >= 0);
            HCHECK(rig.dist("Npoint0") < 1.0f);
            HCHECK(zbtest::fake::sysVTU::sound().log.count("rocket_mode 1") == 1);
            const int loop = rig.until({WorldMap::kFly, WorldMap::kHover});
            // One loop of about 63 ticks.
            const int ticks = rate < 0.02f ? loop / 2 : loop;
            HCHECK(ticks >= 55 && ticks <= 70);
            HCHECK(rig.until({WorldMap::kHover}) >= 0);
            HCHECK(rig.dist("Nwait0") * rig.dist("Nwait0") < WorldMap::parms.arriveDist2);
            for (std::uint16_t held : {std::uint16_t(0x1), std::uint16_t(0x2), std::uint16_t(0x4), std::uint16_t(0x8)})
                for (int i = 0; i < 30; ++i) {
                    rig.frame(held);
                    HCHECK_EQ(rig.map.currentArea, 0);
                    HCHECK_EQ(rig.result.action, Game::WorldMap::Action::kNothing);
                }
            HCHECK(zbtest::fake::sysVTU::sound().log.count("se 0x1802") == 0); // no move sound
            HCHECK(zbtest::fake::sysVTU::sound().rocketUpdates > 0);
        });
    }
}

// The screens' effect manager over an archive of the map's emitters, held
// in the scene slot as the section hands it over.
void installMapEffects() {
    static std::vector<uint8_t> effects =
        zbtest::effects::plainEmitters(std::vector<std::uint16_t>(std::begin(wm::kEmitters), std::end(wm::kEmitters)));
    // Room for a puff a tick through a whole reveal: nothing ends them here.
    zbtest::effects::installScreenManager(effects, 1000, 2048);
    particle2dMgr->emitterMgr->unregisterResourceManager(0);
    particle2dMgr->emitterMgr->registerResourceManager(particle2dMgr->resourceMgr, TParticle2dMgr::kSceneSlot);
}

// The live emitters of the id, or of those the ones still emitting (not
// faded).
enum Emitting : bool { kAnyEmitter = false, kStillEmitting = true };
int liveMapEmitters(std::uint16_t id, Emitting emitting) {
    int n = 0;
    for (const zbtest::effects::LiveEmitter& e : zbtest::effects::liveEmitters(particle2dMgr->emitterMgr))
        n += e.id == id && (!emitting || (e.status & QPABaseEmitter::kStopEmission) == 0);
    return n;
}

TEST_F(WorldMapOnDisc, TwoNewAreasRevealInTurnThenSparkleAndTheCursorLandsOnTheLast) {
    inMapChild([&] {
        installMapEffects();
        MapRig rig(1.0f / 30.0f, openAreas(4, 0b1100));
        HCHECK_EQ(rig.map.zoomTarget, 300.0f); // area 1 is the last one not new
        HCHECK(!rig.mapPane("Npoint2")->isVisible());
        HCHECK(!rig.mapPane("Npoint3")->isVisible());
        HCHECK(rig.until({WorldMap::kReveal}) >= 0);
        HCHECK_EQ(rig.map.zoomTarget, 600.0f);
        HCHECK(rig.map.frames[WorldMap::kZoom] >= 300.0f && rig.map.frames[WorldMap::kZoom] < 302.0f);
        // 300 frames at 1.5 a frame, then the second reveal.
        std::vector<float> targets{rig.map.zoomTarget};
        for (int i = 0; i < 500 && rig.map.state == WorldMap::kReveal; ++i) {
            rig.frame();
            if (rig.map.zoomTarget != targets.back()) targets.push_back(rig.map.zoomTarget);
        }
        HCHECK(targets == (std::vector<float>{600.0f, 900.0f}));
        HCHECK_EQ(rig.map.state, WorldMap::kFlyToNew);
        HCHECK_EQ(rig.map.currentArea, 3);
        HCHECK(rig.mapPane("Npoint2")->isVisible());
        HCHECK(rig.mapPane("Npoint3")->isVisible());
        // A burst of two emitters on each new area's mark, and the last
        // area's shooting star.
        HCHECK(liveMapEmitters(wm::kNewmapEmitter, kAnyEmitter) == 2);
        HCHECK(liveMapEmitters(wm::kNewmapEmitter + 1, kAnyEmitter) == 2);
        HCHECK(liveMapEmitters(wm::kShstar2Emitter, kAnyEmitter) == 1);
        HCHECK(zbtest::fake::sysVTU::sound().log.count("se 0x1812") == 1); // 6162
        HCHECK(rig.until({WorldMap::kHover}) >= 0);
        HCHECK(rig.dist("Nwait3") * rig.dist("Nwait3") < WorldMap::parms.arriveDist2);
    });
}

TEST_F(WorldMapOnDisc, AHeldDirectionMovesAtOnceThenAfterTheRepeatDelay) {
    inMapChild([&] {
        MapRig rig(1.0f / 30.0f, openAreas(4));
        HCHECK(rig.until({WorldMap::kHover}) >= 0);
        // Right from area 0 goes to 1 on the first frame it is held; up then
        // from 1 goes to 3 only once the repeat delay has passed.
        rig.frame(0x2);
        rig.frame(0x2);
        HCHECK_EQ(rig.map.currentArea, 1);
        HCHECK(zbtest::fake::sysVTU::sound().log.count("se 0x1802") == 1); // 6146
        int framesToNext = 0;
        while (rig.map.currentArea == 1 && framesToNext < 40) {
            rig.frame(0x8 | 0x2);
            ++framesToNext;
        }
        HCHECK_EQ(rig.map.currentArea, 3);
        HCHECK(framesToNext >= WorldMap::parms.repeatTicks && framesToNext <= WorldMap::parms.repeatTicks + 2);
    });
}

TEST_F(WorldMapOnDisc, TheWindowShowsTheAreasCavesAndNamesACaveNeverEntered) {
    inMapChild([&] {
        Game::WorldMap::PlayFacts facts = openAreas(1);
        for (int slot = 0; slot < 4; ++slot) facts.caves[0][slot] = {1, 0, 3, 3};
        facts.caves[0][1].neverEntered = 1;
        facts.caves[0][2] = {1, 0, -1, -1}; // a cave the play data does not know
        MapRig rig(1.0f / 30.0f, facts);
        HCHECK(rig.until({WorldMap::kTakeOff}) >= 0);
        Z2DScreen::Mgr_tuning* info = rig.map.infoScreen;
        auto pane = [&](const char* tag) { return info->search(::Screen::tag(tag)); };
        HCHECK_EQ(pane("Pc_name")->getUserInfo(), ::Screen::tag("8390_01"));
        HCHECK(pane("Ncave0")->isVisible() && pane("Ncave1")->isVisible() && pane("Ncave2")->isVisible());
        HCHECK(!pane("Ncave3")->isVisible()); // area 0 has three caves
        HCHECK_EQ(pane("Pcave_00")->getUserInfo(), ::Screen::tag("8395_01"));
        HCHECK_EQ(pane("Pcave_01")->getUserInfo(), ::Screen::tag("8419_01"));
        HCHECK(pane("Nca_fl0")->isVisible());
        HCHECK(!pane("Nca_fl1")->isVisible());
        HCHECK(!pane("Nca_fl2")->isVisible());
    });
}

TEST_F(WorldMapOnDisc, LDarkensTheMapThenAsksForTheCreatureBook) {
    inMapChild([&] {
        MapRig rig(1.0f / 30.0f, openAreas(2));
        HCHECK(rig.until({WorldMap::kHover}) >= 0);
        rig.frame(0x40);
        HCHECK_EQ(rig.map.state, WorldMap::kLPressed);
        HCHECK(zbtest::fake::sysVTU::sound().log.count("se 0x181f") == 1); // 6175
        int updates = 0;
        while (rig.result.action == Game::WorldMap::Action::kNothing && updates < 100) {
            rig.frame();
            ++updates;
        }
        HCHECK_EQ(rig.result.action, Game::WorldMap::Action::kCreatureBook);
        HCHECK(rig.map.darkAlpha >= 255 - WorldMap::parms.darkStep);
        HCHECK(updates >= 30 && updates <= 32); // 8 a frame up to 247
    });
}

TEST_F(WorldMapOnDisc, BOutOfTheApproachOrTheDiveGoesBackToChoosingAndTheDarkFades) {
    for (int from : {int(WorldMap::kApproach), int(WorldMap::kDive)}) {
        inMapChild([&] {
            MapRig rig(1.0f / 30.0f, openAreas(1));
            HCHECK(rig.until({WorldMap::kHover}) >= 0);
            rig.map.state = from;
            rig.map.darkAlpha = 200;
            // The yes clears the darkening before the approach; the dive sets it.
            if (from == WorldMap::kDive) rig.map.flags |= WorldMap::kDarken;
            rig.frame(0x200);
            HCHECK_EQ(rig.map.state, WorldMap::kChoose);
            HCHECK(!(rig.map.flags & WorldMap::kDarken));
            const int before = rig.map.darkAlpha;
            rig.frame();
            HCHECK_EQ(rig.map.darkAlpha, before - WorldMap::parms.darkStep);
            HCHECK_EQ(rig.result.action, Game::WorldMap::Action::kNothing);
        });
    }
}

class WorldMapWithoutArchive : public zbtest::AssetsTreeTest {};

TEST_F(WorldMapWithoutArchive, AMissingArchiveStops) {
    EXPECT_TRUE(stopsForGameFile(
        [&] {
            heaptest::makeRoot(16u << 20);
            MapRig rig(1.0f / 30.0f, openAreas(1));
        },
        "failed"));
}

TEST_F(WorldMapOnDisc, AFirstEntryWithItsLastTreasureIsAnnouncedOnceAtTheFirstFill) {
    inMapChild([&] {
        Game::WorldMap::PlayFacts facts = openAreas(1);
        Game::WorldMap::CaveSlot& cave = facts.caves[0][0];
        cave = {1, 0, 5, 5};
        cave.oldNeverEntered = 1;
        cave.oldCount = 0;
        MapRig rig(1.0f / 30.0f, facts);
        HCHECK(rig.until({WorldMap::kHover}) >= 0);
        HCHECK(zbtest::fake::sysVTU::sound().log.count("se 0x1843") == 1); // 6211
        HCHECK(!(rig.map.flags & WorldMap::kAnnounce));
    });
}

// The two questions over the map: the scene manager of the play serves the
// windows' archives; the windows are themselves, every other scene object
// its stand-in.
::Screen::ObjBase* makeWindowsOnly(const char* objName, dr::newScreen::StandInEnd end) {
    for (const char* w : {"WorldMapInfoWindow0 screen", "WorldMapInfoWindow1 screen"})
        if (std::strcmp(objName, w) == 0) return dr::newScreen::makeSceneObj(objName, end);
    return dr::newScreen::makeStandInObj(objName, end);
}

class WindowMgr final : public newScreen::Mgr {
public:
    WindowMgr() {
        setLoader(loader);
        loader.serve("res_world_map_info_window0.szs", zbtest::smenu_info_window_rarc("res_world_map_info_window0"));
        loader.serve("res_world_map_info_window1.szs", zbtest::smenu_info_window_rarc("res_world_map_info_window1"));
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};

struct WindowRig {
    explicit WindowRig(const Game::WorldMap::PlayFacts& facts) : map(1.0f / 30.0f, facts) {
        dr::newScreen::setObjMaker(makeWindowsOnly);
        facade.mgr = new WindowMgr();
        newScreen::facade = &facade;
        facade.setGamePad(&map.pad);
    }
    ~WindowRig() { newScreen::facade = nullptr; }
    // Frames until the state differs from `state` (at most `limit`), the
    // button pressed anew every other frame.
    void past(int state, int limit, std::uint16_t pressed = 0) {
        for (int i = 0; i < limit && map.map.state == state; ++i) map.frame(i % 2 ? pressed : 0);
    }
    newScreen::Facade facade;
    MapRig map;
};

TEST_F(WorldMapOnDisc, StartAsksToQuitAndBAnswersTheFirstRowBackToChoosing) {
    inMapChild([&] {
        WindowRig rig(openAreas(1));
        MapRig& m = rig.map;
        HCHECK(m.until({WorldMap::kHover}) >= 0);
        m.frame(0x1000);
        HCHECK_EQ(m.map.state, WorldMap::kQuitWindow);
        HCHECK_EQ(m.map.quitQuestion.textYes, ::Screen::tag("4710_00"));
        HCHECK_EQ(m.map.quitQuestion.textNo, ::Screen::tag("4711_00"));
        HCHECK(zbtest::fake::sysVTU::sound().log.count("rocket_mode 6") == 1);
        HCHECK((m.map.flags & (WorldMap::kDarken | WorldMap::kDarkUnderInfo)) ==
               (WorldMap::kDarken | WorldMap::kDarkUnderInfo));
        for (int i = 0; i < 30; ++i) m.frame();
        HCHECK_EQ(m.map.darkAlpha, 184); // 8 an update up to 180
        rig.past(WorldMap::kQuitWindow, 100, 0x200);
        HCHECK_EQ(m.map.state, WorldMap::kChoose);
        HCHECK(zbtest::fake::sysVTU::sound().log.count("rocket_mode 7") == 1);
        HCHECK_EQ(m.result.action, Game::WorldMap::Action::kNothing);
    });
}

// The quit window's second row (answer 1) quits: action 5.
TEST_F(WorldMapOnDisc, StartAndTheQuitWindowsSecondRowQuit) {
    inMapChild([&] {
        WindowRig rig(openAreas(1));
        MapRig& m = rig.map;
        HCHECK(m.until({WorldMap::kHover}) >= 0);
        m.frame(0x1000);
        HCHECK_EQ(m.map.state, WorldMap::kQuitWindow);
        for (int i = 0; i < 30; ++i) m.frame(); // the window arms
        m.frame(0x4);
        m.frame();
        for (int i = 0; i < 100 && m.result.action == Game::WorldMap::Action::kNothing; ++i) m.frame(i % 2 ? 0x100 : 0);
        HCHECK_EQ(m.result.action, Game::WorldMap::Action::kQuit);
        HCHECK_EQ(int(m.result.action), 5);
    });
}

TEST_F(WorldMapOnDisc, AAsksToLandAndYesApproachesCirclesAndDivesIn) {
    inMapChild([&] {
        WindowRig rig(openAreas(1));
        MapRig& m = rig.map;
        HCHECK(m.until({WorldMap::kHover}) >= 0);
        m.frame(0x100);
        HCHECK_EQ(m.map.state, WorldMap::kEnterWindow);
        for (int i = 0; i < 30; ++i) m.frame(); // the window arms after 0.8 s
        rig.past(WorldMap::kEnterWindow, 100, 0x100);
        std::vector<int> states{m.map.state};
        for (int i = 0; i < 600 && m.result.action == Game::WorldMap::Action::kNothing; ++i) {
            m.frame();
            if (m.map.state != states.back()) states.push_back(m.map.state);
        }
        HCHECK(states == (std::vector<int>{WorldMap::kApproach, WorldMap::kApproachCircle, WorldMap::kDive}));
        HCHECK_EQ(m.result.action, Game::WorldMap::Action::kEnterArea);
        HCHECK_EQ(m.result.area, 0);
        HCHECK(zbtest::fake::sysVTU::sound().log.count("rocket_mode 3") == 1);
    });
}

// The window's counters and rows as `setInfoWindow` leaves them for one
// cave of area 0 (slot 0) and the surface: what shows, what is blank and
// how far the collected digits moved.
struct RowLook {
    bool countShown, totalShown, slashShown, blank;
    float shift;
    const char* name; // the message id the cave's name shows
    bool mark, cycling;
};

RowLook caveRowLook(WorldMap& map, int slot) {
    const WorldMap::RowCounters& c = map.rowCounters[1 + slot];
    Z2DScreen::Mgr_tuning* info = map.infoScreen;
    const char* slashes[4] = {"P0_sra", "P1_sura", "P2_sura", "P3_sra"};
    char mark[8] = "Nca_fl0";
    mark[6] = char('0' + slot);
    char name[9] = "Pcave_00";
    name[7] = char('0' + slot);
    const std::uint64_t id = info->search(::Screen::tag(name))->getUserInfo();
    const char* text = id == ::Screen::tag("8419_01") ? "8419_01" : (id == ::Screen::tag("8395_01") ? "8395_01" : "");
    return {!c.count->hidden,
            !c.total->hidden,
            info->search(::Screen::tag(slashes[slot]))->isVisible(),
            c.count->blank && c.total->blank,
            c.count->getPicture()->getTranslateX(),
            text,
            info->search(::Screen::tag(mark))->isVisible(),
            map.rows[1 + slot]->enabled != 0};
}

TEST_F(WorldMapOnDisc, ACaveRowShowsItsNumbersByWhatIsKnownOfTheCave) {
    struct Case {
        const char* what;
        std::uint8_t storyDone, neverEntered;
        std::int32_t count, total;
        RowLook look;
    };
    const Case cases[] = {
        {"entered, incomplete", 0, 0, 3, 5, {true, false, false, false, 20.0f, "8395_01", false, false}},
        {"two digits", 0, 0, 12, 15, {true, false, false, false, 31.5f, "8395_01", false, false}},
        {"complete", 0, 0, 5, 5, {true, true, true, false, 0.0f, "8395_01", true, true}},
        {"after the story", 1, 0, 3, 5, {true, true, true, false, 0.0f, "8395_01", false, false}},
        {"never entered", 0, 1, 0, 4, {false, false, false, false, 20.0f, "8419_01", false, false}},
        {"never entered after the story", 1, 1, 0, 4, {true, true, true, true, 0.0f, "8419_01", false, false}},
        // A cave the play data does not know: blanks, never complete.
        {"unknown", 0, 0, -1, -1, {true, false, false, true, 20.0f, "8395_01", false, false}},
        {"unknown after the story", 1, 0, -1, -1, {true, true, true, true, 0.0f, "8395_01", false, false}},
    };
    for (const Case& c : cases) {
        inMapChild([&] {
            Game::WorldMap::PlayFacts facts = openAreas(1);
            facts.storyDone = c.storyDone;
            facts.caves[0][0] = {1, c.neverEntered, c.count, c.total};
            MapRig rig(1.0f / 30.0f, facts);
            HCHECK(rig.until({WorldMap::kTakeOff}) >= 0);
            const RowLook seen = caveRowLook(rig.map, 0);
            HCHECK(seen.countShown == c.look.countShown);
            HCHECK(seen.totalShown == c.look.totalShown);
            HCHECK(seen.slashShown == c.look.slashShown);
            HCHECK(seen.blank == c.look.blank);
            HCHECK(seen.shift == c.look.shift);
            HCHECK(std::strcmp(seen.name, c.look.name) == 0);
            HCHECK(seen.mark == c.look.mark);
            HCHECK(seen.cycling == c.look.cycling);
        });
    }
}

TEST_F(WorldMapOnDisc, TheSurfaceRowHidesItsTotalUntilCompleteAndMovesTheCountOver) {
    struct Case {
        std::int32_t count, total;
        std::uint8_t storyDone;
        bool totalShown;
        float shift;
        bool mark;
    };
    const Case cases[] = {
        {3, 20, 0, false, 20.0f, false},
        {12, 20, 0, false, 32.5f, false},
        {20, 20, 0, true, 0.0f, true},
        {12, 20, 1, true, 0.0f, false},
    };
    for (const Case& c : cases) {
        inMapChild([&] {
            Game::WorldMap::PlayFacts facts = openAreas(1);
            facts.surfaceCount[0] = facts.oldSurfaceCount[0] = c.count;
            facts.surfaceTotal[0] = c.total;
            facts.storyDone = c.storyDone;
            MapRig rig(1.0f / 30.0f, facts);
            HCHECK(rig.until({WorldMap::kTakeOff}) >= 0);
            const WorldMap::RowCounters& row = rig.map.rowCounters[WorldMap::kSurfaceRow];
            HCHECK(!row.count->hidden);
            HCHECK(!row.total->hidden == c.totalShown);
            HCHECK(rig.map.infoScreen->search(::Screen::tag("Pg_sra"))->isVisible() == c.totalShown);
            HCHECK(row.count->getPicture()->getTranslateX() == c.shift);
            HCHECK(rig.map.infoScreen->search(::Screen::tag("Ngr_fl0"))->isVisible() == c.mark);
            HCHECK(rig.map.values.surfaceCount == std::uint32_t(c.count));
            HCHECK((rig.map.rows[WorldMap::kSurfaceRow]->enabled != 0) == c.mark);
        });
    }
}

// A complete row cycles orange, yellow, orange over 100 ticks; each cycle's
// end pops both counters. At 60 Hz a tick comes every second frame.
TEST_F(WorldMapOnDisc, ACompleteRowCyclesItsColoursAndPopsItsCountersAtEveryTurn) {
    struct Frame {
        int tick;
        Color4 colour;
    };
    const Frame frames[] = {{0, {255, 160, 64, 255}},
                            {25, {255, 207, 80, 255}},
                            {50, {255, 255, 96, 255}},
                            {75, {255, 207, 80, 255}},
                            {99, {255, 161, 64, 255}}};
    for (float rate : kMapRates) {
        inMapChild([&] {
            Game::WorldMap::PlayFacts facts = openAreas(1);
            facts.caves[0][0] = {1, 0, 4, 4};
            facts.caves[0][0].oldCount = 4;
            facts.caves[0][1] = {1, 0, 1, 4};
            facts.caves[0][1].oldCount = 1;
            MapRig rig(rate, facts);
            HCHECK(rig.until({WorldMap::kTakeOff}) >= 0);
            wn::Screen::wnUtilColorAnmWM* row = rig.map.rows[1];
            auto* text = static_cast<Q2DTextBox*>(rig.map.infoScreen->search(::Screen::tag("Pcave_00")));
            HCHECK(row->enabled && row->frame == 0);
            // An incomplete row rests in its own colour.
            const GXColor resting =
                static_cast<Q2DTextBox*>(rig.map.infoScreen->search(::Screen::tag("Pcave_01")))->getCharColor();
            HCHECK(resting.r == 0 && resting.g == 173 && resting.b == 182);
            // The update on the tick that leaves frame f shows frame f's colour.
            for (const Frame& f : frames) {
                for (int guard = 0; guard < 400; ++guard) {
                    const int before = row->frame;
                    rig.frame();
                    if (before == f.tick && row->frame != before) break;
                }
                HCHECK(row->current.r == f.colour.r && row->current.g == f.colour.g && row->current.b == f.colour.b);
                const GXColor shown = text->getCharColor();
                HCHECK(shown.r == f.colour.r && shown.g == f.colour.g && shown.b == f.colour.b);
            }
            // Leaving frame 99 turns the cycle: both counters pop.
            HCHECK(row->turns == 1);
            HCHECK(row->count->places[0]->pop.state == dr::Screen::ScaleMgr::kUp);
            HCHECK(row->total->places[0]->pop.state == dr::Screen::ScaleMgr::kUp);
            const int updatesPerTick = rate < 0.02f ? 2 : 1;
            // The next turn comes 100 ticks later.
            int updates = 0;
            while (row->turns == 1 && updates < 400) {
                rig.frame();
                ++updates;
            }
            HCHECK(updates == 100 * updatesPerTick);
        });
    }
}

// The body fades in by 16 an update once the rocket is placed; a new area
// fades it out, and only once it is out does it show the new area.
TEST_F(WorldMapOnDisc, TheWindowFadesOutBeforeItShowsTheNextAreaAndFadesBackIn) {
    inMapChild([&] {
        MapRig rig(1.0f / 30.0f, openAreas(2));
        Q2DPane* rows = rig.map.infoScreen->search(::Screen::tag("Ncave0"));
        Q2DPane* name = rig.map.infoScreen->search(::Screen::tag("Pc_name"));
        HCHECK(rig.until({WorldMap::kPlacing}) >= 0);
        HCHECK(rows->getAlpha() == 0);
        HCHECK(rig.until({WorldMap::kTakeOff}) >= 0);
        std::vector<int> alphas{rows->getAlpha()};
        for (int i = 0; i < 17; ++i) {
            rig.frame();
            alphas.push_back(rows->getAlpha());
        }
        HCHECK(alphas.front() == 0 && alphas[1] == 16 && alphas[15] == 240 && alphas[16] == 255);
        HCHECK(name->getAlpha() == 255);
        HCHECK(rig.until({WorldMap::kHover}) >= 0);
        rig.frame(0x2); // right: to choosing, then area 1
        rig.frame(0x2);
        HCHECK(rig.map.currentArea == 1);
        HCHECK(name->getUserInfo() == ::Screen::tag("8390_01"));
        int out = 0;
        while (rows->getAlpha() > 0 && out < 40) {
            HCHECK(name->getUserInfo() == ::Screen::tag("8390_01"));
            rig.frame(0x2);
            ++out;
        }
        HCHECK(out == 15); // the update that chose the area took the first step
        HCHECK(name->getUserInfo() == ::Screen::tag("8391_01"));
        rig.frame();
        HCHECK(rows->getAlpha() == 16);
    });
}

// The map's own effects on its archive's emitters: the kept ones start with
// the first update and follow their anchors; the rocket leaves a puff a
// tick; a cave that appeared puffs five smokes along its name; leaving fades
// the rocket's and the onions' effects.
TEST_F(WorldMapOnDisc, TheMapsEffectsStartFollowAndFadeAsItIsLeft) {
    inMapChild([&] {
        installMapEffects();
        Game::WorldMap::PlayFacts facts = openAreas(1);
        facts.onions = 0x3; // blue and red
        facts.caves[0][0] = {1, 0, 2, 5};
        facts.caves[0][0].oldNeverEntered = 1;
        facts.caves[0][0].oldCount = 2;
        facts.caves[0][1] = {1, 0, 12, 12}; // complete, two digits
        facts.caves[0][1].oldCount = 12;
        WindowRig rig(facts);
        MapRig& m = rig.map;
        const auto liveWithId = [](std::uint16_t id) { return liveMapEmitters(id, kAnyEmitter); };
        const auto emitting = [](std::uint16_t id) { return liveMapEmitters(id, kStillEmitting); };
        m.frame();
        for (std::uint16_t id :
             {wm::kRocketBEmitter, wm::kRocketGlowEmitter, wm::kMapFlareEmitter, wm::kShstar1Emitter})
            HCHECK(liveWithId(id) == 1);
        HCHECK(liveWithId(wm::kOnyonKiraEmitter) == 2);
        HCHECK(m.until({WorldMap::kTakeOff}) >= 0);
        HCHECK(liveWithId(wm::kChangesmokeEmitter) == 5);
        HCHECK(zbtest::fake::sysVTU::sound().log.count("se 0x1840") == 1); // 6208: revealed only
        const int puffs = liveWithId(wm::kRocketAEmitter);
        for (int i = 0; i < 4; ++i) m.frame();
        HCHECK(liveWithId(wm::kRocketAEmitter) == puffs + 4);
        // The flare follows its anchor, the onion's sparkle its pane.
        HCHECK(m.map.flare.mEmitter && m.map.icons[0].kira.mEmitter);
        // The complete cave's four digits and the surface's ones (none of none).
        HCHECK(liveWithId(wm::kCountKiraEmitter) == 6);
        HCHECK(m.until({WorldMap::kHover}) >= 0);
        m.frame(0x100);
        for (int i = 0; i < 30; ++i) m.frame();
        // Opening the question's scene took every screen effect: the map's
        // kept ones and the complete row's sparkles burn again.
        HCHECK(m.map.state == WorldMap::kEnterWindow);
        HCHECK(emitting(wm::kMapFlareEmitter) == 1 && emitting(wm::kRocketBEmitter) == 1);
        HCHECK(liveWithId(wm::kCountKiraEmitter) == 6);
        rig.past(WorldMap::kEnterWindow, 100, 0x100);
        for (int i = 0; i < 600 && m.result.action == Game::WorldMap::Action::kNothing; ++i) m.frame();
        HCHECK(m.result.action == Game::WorldMap::Action::kEnterArea);
        HCHECK(liveWithId(wm::kRocketBEmitter) == 1 && emitting(wm::kRocketBEmitter) == 0);
        HCHECK(emitting(wm::kRocketGlowEmitter) == 0);
        HCHECK(liveWithId(wm::kOnyonKiraEmitter) == 2 && emitting(wm::kOnyonKiraEmitter) == 0);
        HCHECK(emitting(wm::kMapFlareEmitter) == 1); // the map's own stay
    });
}

// What changed since the last visit pops the counters that show it.
TEST_F(WorldMapOnDisc, TheAnnouncementPopsTheMoneyAndTheCountsThatChanged) {
    inMapChild([&] {
        Game::WorldMap::PlayFacts facts = openAreas(1);
        facts.money = 120;
        facts.oldMoney = 100;
        facts.surfaceCount[0] = 4;
        facts.oldSurfaceCount[0] = 2;
        facts.surfaceTotal[0] = 9;
        facts.caves[0][0] = {1, 0, 3, 5};
        facts.caves[0][0].oldCount = 3;
        MapRig rig(1.0f / 30.0f, facts);
        HCHECK(rig.until({WorldMap::kTakeOff}) >= 0);
        HCHECK(rig.map.moneyCounter->places[0]->pop.state == dr::Screen::ScaleMgr::kUp);
        HCHECK(rig.map.rowCounters[WorldMap::kSurfaceRow].count->places[0]->pop.state == dr::Screen::ScaleMgr::kUp);
        HCHECK(rig.map.rowCounters[1].count->places[0]->pop.state == dr::Screen::ScaleMgr::kRest);
        HCHECK(zbtest::fake::sysVTU::sound().log.count("se 0x183e") == 1); // 6206: a count
        HCHECK(rig.map.values.money == 120u);
    });
}

} // namespace
