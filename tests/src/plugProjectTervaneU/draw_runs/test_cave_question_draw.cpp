// The cave-entry question on screen: the scene manager over the sample
// disc's question archive opens the HUD, then the entry window for a cave
// the table knows, and draws its frames through the real translator until
// the window takes its answer. Kept as a PNG and read back: the window's
// plate stands at its place on the 640 x 480 screen, and the screen beside
// it stays clear.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "Graphics.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "dr/AnaDemo.h"
#include "dr/newScreen.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "pc_port/present/present.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/support/sample_disc_ana_demo.h"
#include "tests/support/screen_loader.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

using dr::newScreen::ObjAnaDemo;

// The HUD scene the question opens over: a stand-in, which draws nothing,
// so that the picture holds the question alone.
constexpr int kCaveQuestionHud = 10000;

class CaveQuestionMgr final : public newScreen::Mgr {
public:
    CaveQuestionMgr() {
        setLoader(loader);
        loader.serve("res_ana_demo.szs", zbtest::ana_demo_rarc());
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};

struct CaveQuestionRun {
    CaveQuestionRun() : mgr(new CaveQuestionMgr()) {
        facade.mgr = mgr;
        facade.setGamePad(&pad);
    }
    bool current(int sceneType) {
        return mgr->getCurrentSceneType() == sceneType && mgr->getCurrentScene()->state == ::Screen::SceneBase::kActive;
    }
    bool openHud() {
        mgr->setScene(::Screen::SetSceneArg(kCaveQuestionHud, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop));
        mgr->startScene(nullptr);
        for (int i = 0; i < 10 && !current(kCaveQuestionHud); ++i) facade.update();
        return current(kCaveQuestionHud);
    }
    ObjAnaDemo* window() {
        ::Screen::SceneBase* scene = mgr->getCurrentScene();
        return scene ? static_cast<ObjAnaDemo*>(scene->findObj("ana demo screen")) : nullptr;
    }
    // Frames until the window takes its answer (at most 200).
    bool untilChoosing() {
        for (int i = 0; i < 200; ++i) {
            if (ObjAnaDemo* w = window(); w && w->step == ObjAnaDemo::kChoosing) return true;
            facade.update();
        }
        return false;
    }
    // The screen drawn once over a black frame, the console's 640 x 480 on
    // the window's whole target.
    zbtest::Picture draw(const std::string& png) {
        drawrun::frameSizedWindow();
        drawrun::screenIsTheWindow();
        pc_gx_count_frame();
        GXInvalidateVertexCache();
        zbtest::topview::beginDrawing();
        Graphics gfx;
        facade.drawScreen(gfx);
        zbtest::topview::endPicture();
        zbtest::Picture seen;
        HCHECK(zbtest::topview::savePng(png, drawrun::framePicture()) && zbtest::topview::loadPng(png, seen));
        return seen;
    }

    QUTGamePad pad{0};
    newScreen::Facade facade;
    CaveQuestionMgr* mgr;
};

// The share of the picture's pixels inside the box (in the 640 x 480 layout
// space) in the window plate's colour.
double windowShare(const zbtest::Picture& p, float left, float top, float right, float bottom) {
    using namespace zbtest::ana_demo_layout;
    const float sx = float(p.width) / 640.0f, sy = float(p.height) / 480.0f;
    int in = 0, all = 0;
    for (int y = int(top * sy); y < int(bottom * sy); ++y)
        for (int x = int(left * sx); x < int(right * sx); ++x) {
            const std::array<int, 3> c = p.at(x, y);
            bool match = true;
            for (int k = 0; k < 3; ++k) match = match && std::abs(c[k] - int(kWindowColour[size_t(k)])) <= 12;
            in += match;
            ++all;
        }
    return all ? double(in) / all : 0.0;
}

TEST(CaveQuestionDraw, TheEntryQuestionShowsItsWindowAtItsPlace) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "cave_entry_question.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(4u << 20));
        dr::newScreen::setObjMaker(dr::newScreen::makeStandInObj);
        CaveQuestionRun run;
        HCHECK(run.openHud());
        dr::Screen::DispMemberAnaDemo record;
        record.caveId = static_cast<std::uint32_t>(::Screen::tag("t_02"));
        record.enterCount = 3;
        HCHECK(run.facade.openAnaDemo(record) != 0);
        HCHECK(run.untilChoosing());
        const zbtest::Picture seen = run.draw(png);
        HCHECK(seen.width == drawrun::kFrameW && seen.height == drawrun::kFrameH);
        if (seen.width != drawrun::kFrameW) return;
        using namespace zbtest::ana_demo_layout;
        // The plate's middle, clear of the texts and figures drawn over it
        // (a margin inside its edges), is the window's colour...
        HCHECK(windowShare(seen, kWindowX + 8, kWindowY + 8, kWindowX + 90, kWindowY + kWindowHeight - 8) > 0.6);
        // ...and the screen outside it is not.
        HCHECK(windowShare(seen, 0, 0, 640, kWindowY - 4) == 0.0);
        HCHECK(windowShare(seen, 0, kWindowY + kWindowHeight + 4, 640, 480) == 0.0);
        HCHECK(windowShare(seen, 0, kWindowY, kWindowX - 4, kWindowY + kWindowHeight) == 0.0);
    }));
}

} // namespace
