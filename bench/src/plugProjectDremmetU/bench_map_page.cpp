// The pause menu's map page with 700 radar points and its 11 colour
// counters: one frame of its update and its draw into the graphics
// recorder, against a plain loop that projects the same points onto the
// map, writes the same pane fields (place, scale, turn, alpha) on as many
// bare panes and draws them into the same recorder; and the page with
// 7,000 points, of which it still shows 700 icons. Each frame fails unless
// its draw recorded a call an icon shown.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "System.h"
#include "dr/ObjSMenu.h"
#include "dr/hooks/plugProjectBrasselU.h"
#include "dr/newScreen.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/fakes/include/dr/hooks/plugProjectBrasselU.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/map_picture_disc.h"
#include "tests/support/sample_disc_smenu.h"
#include "tests/support/screen_loader.h"
#include "tests/support/stand_in_system.h"

namespace {

using dr::newScreen::ObjSMenuMap;

constexpr int kShownIcons = ObjSMenuMap::kIconCells;
constexpr int kCounters = 11;
// The creature kinds' icons: no name, no marker, no treasure.
constexpr std::int32_t kFirstIconType = 3;
constexpr std::int32_t kIconTypes = 7;
// The page's surface projection and its icon scale, as the plain loop
// writes them.
constexpr float kMapScale = 0.058f;
constexpr float kIconScale = 0.7f;

::Screen::ObjBase* makeMapPageOnly(const char* objName, dr::newScreen::StandInEnd end) {
    if (std::strcmp(objName, "SMenuMap screen") == 0) return dr::newScreen::makeSceneObj(objName, end);
    return dr::newScreen::makeStandInObj(objName, end);
}

class MapBenchMgr final : public newScreen::Mgr {
public:
    MapBenchMgr() {
        setLoader(loader);
        loader.serve("res_s_menu_map.szs", zbtest::smenu_map_rarc());
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};

std::vector<DrRadarPoint> radarPoints(int count) {
    std::vector<DrRadarPoint> points(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        DrRadarPoint& p = points[static_cast<std::size_t>(i)];
        p.type = kFirstIconType + i % kIconTypes;
        p.x = float(i % 97) * 40.0f - 1900.0f;
        p.z = float(i / 97) * 40.0f - 1900.0f;
    }
    return points;
}

// One map page open over the HUD in a heap of its own, settled, for the
// program's life (a scene switch would free it, so each point count keeps
// its own page and manager).
struct MapPageWorld {
    explicit MapPageWorld(int points) {
        zbtest::fake::dr::mapPageGame().points = radarPoints(points);
        zbtest::fake::dr::mapPageGame().captains[0] = {0.0f, 0.0f, 0.0f, 0.0f};
        mgr = new MapBenchMgr();
        facade.mgr = mgr;
        facade.setGamePad(&pad);
        hud();
        menu.map.fromHUD = 1;
        mgr->setScene(::Screen::SetSceneArg(dr::newScreen::kSMenuMap, ::Screen::SwitchTiming::AfterEnd,
                                            ::Screen::Backup::Keep, &menu));
        mgr->startScene(nullptr);
        for (int i = 0; i < 60 && !settled(); ++i) frame();
    }
    void hud() {
        mgr->setScene(
            ::Screen::SetSceneArg(dr::newScreen::kGround, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop));
        mgr->startScene(nullptr);
        for (int i = 0; i < 10; ++i) frame();
    }
    ObjSMenuMap* page() {
        ::Screen::SceneBase* scene = mgr->getCurrentScene();
        return scene ? dynamic_cast<ObjSMenuMap*>(scene->findObj("SMenuMap screen")) : nullptr;
    }
    bool settled() {
        ObjSMenuMap* p = page();
        return p && p->state == ::Screen::ObjBase::kActive && p->slideMode == ObjSMenuMap::kSettled;
    }
    void frame() {
        frame_timing::setForTest(1.0f, true);
        QUTGamePad::read();
        facade.update();
    }

    QUTGamePad pad{0};
    newScreen::Facade facade;
    MapBenchMgr* mgr = nullptr;
    dr::Screen::DispMemberSMenuAll menu;
    Graphics gfx;
};

// The program's one heap, the stand-in system at 30 Hz, the map pictures'
// disc and the page objects made as themselves.
struct MapBenchSetting {
    MapBenchSetting() {
        heaptest::makeRoot(64u << 20);
        sys = zbtest::standInSystem(1.0f / 30.0f);
        dr::newScreen::setObjMaker(makeMapPageOnly);
        disc = std::make_unique<zbtest::MapPictureDisc>();
        for (const char* area : {"tutorial", "forest", "yakushima", "last"})
            disc->tree.write(std::string("new_screen/cmn/res_map_image_") + area + ".szs",
                             zbtest::smenu_map_image_rarc(area));
    }
    std::unique_ptr<zbtest::MapPictureDisc> disc;
};

MapPageWorld& mapPage(int points) {
    static MapBenchSetting setting;
    static std::unique_ptr<MapPageWorld> worlds[2];
    std::unique_ptr<MapPageWorld>& world = worlds[points > kShownIcons ? 1 : 0];
    if (!world) world = std::make_unique<MapPageWorld>(points);
    return *world;
}

// The calls the last frame's draw recorded: one an icon shown at least.
void requireIcons(benchmark::State& state) {
    zbbench::require_work(state, "gx_calls_a_frame", double(gxrec::calls().size()), double(kShownIcons));
}

void BM_MapPageFrame(benchmark::State& state) {
    MapPageWorld& world = mapPage(int(state.range(0)));
    if (!world.settled()) {
        zbbench::fail_check(state, "the map page did not open");
        return;
    }
    for (auto _ : state) {
        gxrec::clear();
        world.frame();
        world.mgr->draw(world.gfx);
    }
    state.counters["icons"] = world.page()->iconCount;
    requireIcons(state);
}
BENCHMARK(BM_MapPageFrame)->Arg(700)->Arg(7000)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(5));

// The plain loop: every point projected and turned about the map's centre,
// its pane placed, scaled, turned and faded; the counters' digit panes
// written; then the whole flat tree drawn into the recorder.
struct PlainMap {
    explicit PlainMap(int points) : radar(radarPoints(points)) {
        root = std::make_unique<Q2DPane>(Q2DTagOf("ROOT"), Q2DBox{0.0f, 0.0f, 640.0f, 480.0f});
        for (int i = 0; i < kShownIcons + kCounters * 2; ++i) {
            auto* picture = new Q2DPicture(Q2DTagOf("icon"), Q2DBox{0.0f, 0.0f, 16.0f, 16.0f});
            root->appendChild(picture);
            panes.push_back(picture);
        }
    }
    void frame(float rotation) {
        const float c = std::cos(rotation), s = std::sin(rotation);
        for (int i = 0; i < kShownIcons; ++i) {
            const DrRadarPoint& p = radar[static_cast<std::size_t>(i)];
            const float x = kMapScale * p.x, z = kMapScale * p.z;
            Q2DPane* pane = panes[static_cast<std::size_t>(i)];
            pane->setTranslation(c * x - s * z + 320.0f, s * x + c * z + 240.0f);
            pane->setScale(kIconScale, kIconScale);
            pane->rotate(360.0f - rotation);
            pane->setAlpha(255);
        }
        for (int i = kShownIcons; i < int(panes.size()); ++i) {
            panes[static_cast<std::size_t>(i)]->setTranslation(float(i), 20.0f);
            panes[static_cast<std::size_t>(i)]->setAlpha(255);
        }
        root->draw(0.0f, 0.0f, nullptr, false, true);
    }
    std::vector<DrRadarPoint> radar;
    std::unique_ptr<Q2DPane> root;
    std::vector<Q2DPane*> panes;
};

void BM_PlainMapLoop(benchmark::State& state) {
    mapPage(kShownIcons);
    PlainMap map(kShownIcons);
    float rotation = 0.0f;
    for (auto _ : state) {
        gxrec::clear();
        map.frame(rotation);
        rotation += 0.01f;
    }
    requireIcons(state);
}
BENCHMARK(BM_PlainMapLoop)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"map page frame, 700 points", "BM_MapPageFrame/700", "BM_PlainMapLoop", 2.0},
            {"map page frame, 7,000 points (700 icons) over 700", "BM_MapPageFrame/7000", "BM_MapPageFrame/700", 0.0},
        };
    });
}
