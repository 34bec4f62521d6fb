// The layout parts in forked children over small archives: a screen
// without its layout, the animation list's capacity, the explanation
// window's slide in and out, and the bouncing counter's place count and
// its one bounce after `startScaleUp`.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Graphics.h"
#include "Halvick/ScreenParts.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "newScreen/Facade.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenCallBack.h"
#include "newScreen/Mgr.h"
#include "System.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/sample_disc_smenu.h"
#include "tests/support/screen_loader.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/stand_in_system.h"

namespace {

QKRArchive* mountBytes(const std::vector<uint8_t>& bytes, QKRHeap* heap) {
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

// A layout of digit places "Pdg1" .. the last (place 10 is "PdgA"), with
// the counter's digit pictures.
std::vector<uint8_t> counterArchive(int places) {
    using namespace zbtest::screen_layout;
    std::vector<LayoutPane> panes;
    for (int place = 1; place <= places; ++place) {
        const char digit = place < 10 ? char('0' + place) : 'A';
        panes.push_back(
            plate(std::string("Pdg") + digit, "0_32.bti", 400.0f - 16.0f * float(place), 100.0f, 14.0f, 20.0f));
    }
    zbtest::RarcWriter w("counter");
    w.root().dir("scrn", "SCRN").file("counter.blo", layout(panes));
    zbtest::RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    for (int d = 0; d < 10; ++d)
        timg.file(std::to_string(d) + "_32.bti", zbtest::screen_layout::solidPicture({200, 100, 50}));
    timg.file("h_32.bti", zbtest::screen_layout::solidPicture({250, 250, 250}));
    return w.build();
}

class CountingWindow final : public Halvick::TSelectExplanationWindow {
public:
    using TSelectExplanationWindow::TSelectExplanationWindow;
    void onOpened() override { ++opened; }
    int opened = 0;
};

template <class Body>
zbtest::ChildResult inPartsChild(Body body) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(1.0f / 60.0f);
        zbtest::fake::reset_all();
        body(root);
    });
}

} // namespace

// Without its layout a screen moves and draws nothing; an animation past
// the capacity stops the program.
TEST(ScreenParts, AScreenWithoutItsLayoutDoesNothing) {
    EXPECT_CHILD_OK(inPartsChild([](QKRHeap*) {
        Halvick::TScreenBase bare(nullptr, 2);
        bare.update();
        Graphics gfx;
        bare.draw(gfx);
        HCHECK(bare.screen == nullptr);
    }));
    EXPECT_TRUE(panicsWith(
        [] {
            QKRHeap* root = heaptest::makeRoot(16u << 20);
            QKRArchive* archive = mountBytes(zbtest::hud_ground_rarc(), root);
            Halvick::TScreenBase screen(archive, 0);
            screen.create("count.blo", 0);
            screen.addAnim("count.bck");
        },
        "hvkUtil"));
}

// The window slides in over 9 frames (0.12 a frame), tells it has opened
// once, and stands at the screen's place; closed, it slides out over 9 and
// hides. Opened and closed in one frame, the last call stands.
TEST(ScreenParts, TheExplanationWindowSlidesInAndOutOverNineFrames) {
    EXPECT_CHILD_OK(inPartsChild([](QKRHeap* root) {
        QKRArchive* archive = mountBytes(zbtest::hud_ground_rarc(), root);
        CountingWindow window(archive, 0);
        window.create("count.blo", 0);
        window.slideX = 200.0f;
        window.update();
        HCHECK(window.state == CountingWindow::kHidden && window.step == 0.0f);
        HCHECK(window.screen->offsetX == -15.2f + 200.0f);
        window.open();
        int frames = 0;
        while (window.state == CountingWindow::kOpening && frames < 20) {
            window.update();
            ++frames;
        }
        HCHECK_EQ(frames, 9);
        HCHECK_EQ(window.opened, 1);
        HCHECK(window.progress == 1.0f && window.screen->offsetX == -15.2f);
        window.close();
        frames = 0;
        while (window.state == CountingWindow::kClosing && frames < 20) {
            window.update();
            ++frames;
        }
        HCHECK_EQ(frames, 9);
        HCHECK(window.state == CountingWindow::kHidden && window.progress == 0.0f);
        window.open();
        window.close();
        HCHECK(window.state == CountingWindow::kClosing && window.step == -0.12f);
    }));
}

// The least width is the last place found from the third up (2 without
// the third, 1 with the tenth); the places searched are hidden.
TEST(ScreenParts, TheCounterCountsItsPlacesFromTheThird) {
    struct Case {
        int places;
        std::uint16_t leastWidth;
    };
    for (const Case c : {Case{2, 2}, Case{5, 5}, Case{10, 1}}) {
        EXPECT_CHILD_OK(inPartsChild([&](QKRHeap* root) {
            QKRArchive* archive = mountBytes(counterArchive(c.places), root);
            Halvick::TScreenBase screen(archive, 0);
            screen.create("counter.blo", 0);
            static std::uint32_t value = 42;
            Halvick::TScaleUpCounter* counter =
                Halvick::setScaleUpCounter(screen.screen, ::Screen::tag("Pdg1"), &value, 10, archive);
            HCHECK(counter != nullptr);
            HCHECK_EQ(counter->minShown, c.leastWidth);
            if (c.places >= 3) {
                Q2DPane* third = screen.screen->search(::Screen::tag("Pdg3"));
                HCHECK(third && !third->isVisible());
            }
        }));
    }
}

// After `startScaleUp` the next lay-out plays the bounce once; a blank
// counter gets no bounce; a suppressed one never bounces.
TEST(ScreenParts, TheCounterBouncesOnceAfterStartScaleUp) {
    EXPECT_CHILD_OK(inPartsChild([](QKRHeap* root) {
        QKRArchive* archive = mountBytes(counterArchive(2), root);
        Halvick::TScreenBase screen(archive, 0);
        screen.create("counter.blo", 0);
        static std::uint32_t value = 7;
        Halvick::TScaleUpCounter* counter = Halvick::setScaleUpCounter2(screen.screen, ::Screen::tag("Pdg1"),
                                                                        ::Screen::tag("Pdg2"), &value, 3, archive);
        HCHECK_EQ(counter->minShown, 2);
        counter->startScaleUp(true);
        HCHECK(counter->bouncePending && counter->bounceUp && counter->scaleMode);
        counter->setValue(false, false);
        HCHECK(!counter->bouncePending && !counter->bounceUp);
        counter->setBlank(true);
        counter->startScaleUp(false);
        HCHECK(!counter->bouncePending && !counter->scaleMode);
        counter->setBlank(false);
        counter->suppress = true;
        counter->startScaleUp(true);
        counter->setValue(false, false);
        HCHECK(counter->bouncePending); // the suppressed lay-out took none
    }));
}

namespace {

// A scene of the question alone over the world map window's sample
// archive, made by the game's manager for a test identifier.
class ConfirmScene final : public ::Screen::SceneBase {
public:
    static constexpr int kId = 19001;
    int getSceneType() override { return kId; }
    std::uint32_t getOwnerID() override { return dr::Screen::kDrmOwner; }
    std::uint64_t getMemberID() override { return dr::Screen::DispMemberWorldMapInfoWin0::kMember; }
    const char* getArchiveName() override { return "res_world_map_info_window0.szs"; }
    void doCreateObjects(QKRArchive* archive) override {
        registObj(new Halvick::TConfirmEndWindow("confirm"), archive);
    }
};

class ConfirmMgr final : public newScreen::Mgr {
public:
    ConfirmMgr() {
        setLoader(loader);
        loader.serve("res_world_map_info_window0.szs", zbtest::smenu_info_window_rarc("res_world_map_info_window0"));
        createSceneHeap();
    }
    ::Screen::SceneBase* createScene(int id) override {
        return id == ConfirmScene::kId ? new ConfirmScene() : newScreen::Mgr::createScene(id);
    }
    zbtest::SyncSceneLoader loader;
};

} // namespace

// The question starts on its second answer whatever its record asks, draws
// nothing on its first frame, and once open has opened both choice texts;
// closed, its flags are down and its texts stopped.
TEST(ScreenParts, TheConfirmWindowStartsOnTheSecondAnswer) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(1.0f / 30.0f);
        zbtest::fake::reset_all();
        auto* mgr = new ConfirmMgr();
        QUTGamePad pad(0);
        newScreen::Facade facade;
        facade.mgr = mgr;
        facade.setGamePad(&pad);
        dr::Screen::DispMemberWorldMapInfoWin0 record;
        record.startRow = 0;
        mgr->setScene(::Screen::SetSceneArg(ConfirmScene::kId, ::Screen::SwitchTiming::Immediate,
                                            ::Screen::Backup::Drop, &record));
        mgr->startScene(nullptr);
        Halvick::TConfirmEndWindow* window = nullptr;
        for (int i = 0; i < 10 && !(window && window->state != ::Screen::ObjBase::kIdle); ++i) {
            facade.update();
            if (::Screen::SceneBase* scene = mgr->getCurrentScene())
                window = dynamic_cast<Halvick::TConfirmEndWindow*>(scene->findObj("confirm"));
        }
        HCHECK(window != nullptr);
        if (!window) return;
        const auto textSpeed = [](dr::Screen::AnimText_Screen* text) {
            return text && text->animation ? text->animation->speed : -9.0f;
        };
        HCHECK(window->mayClose && !window->drawnOnce);
        HCHECK_EQ(window->row, 1);
        Graphics gfx;
        window->draw(gfx);
        HCHECK(window->drawnOnce);
        for (int i = 0; i < 60 && window->state != ::Screen::ObjBase::kActive; ++i) facade.update();
        HCHECK(window->state == ::Screen::ObjBase::kActive);
        HCHECK(textSpeed(window->textYes) == 1.0f && textSpeed(window->textNo) == 1.0f);
        window->end(nullptr);
        for (int i = 0; i < 60 && window->state != ::Screen::ObjBase::kIdle; ++i) facade.update();
        HCHECK(window->state == ::Screen::ObjBase::kIdle);
        HCHECK(!window->mayClose && !window->drawnOnce);
        HCHECK(textSpeed(window->textYes) == 0.0f && textSpeed(window->textNo) == 0.0f);
    }));
}

// The warp's matrix: scaled by its two factors, or turned by its angle with
// every element halved.
TEST(IndPane, TheWarpMatrixScalesOrTurns) {
    struct Case {
        Halvick::TIndPane::Warp warp;
        float angle;
        float rows[2][3];
    };
    const Case cases[] = {
        {Halvick::TIndPane::Warp::Scale, 90.0f, {{0.02f, 0.0f, 0.0f}, {0.0f, 0.02f, 0.0f}}},
        {Halvick::TIndPane::Warp::Rotate, 0.0f, {{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}}},
        {Halvick::TIndPane::Warp::Rotate, 90.0f, {{0.0f, -0.5f, 0.0f}, {0.5f, 0.0f, 0.0f}}},
    };
    for (const Case& c : cases) {
        EXPECT_CHILD_OK(inPartsChild([&](QKRHeap*) {
            Halvick::TIndPane pane("no such texture", 640.0f, 480.0f);
            HCHECK(pane.texture == nullptr);
            pane.warp = c.warp;
            pane.angle = c.angle;
            float rows[2][3];
            pane.warpMatrix(rows);
            for (int r = 0; r < 2; ++r)
                for (int k = 0; k < 3; ++k) HCHECK(std::fabs(rows[r][k] - c.rows[r][k]) < 1e-5f);
        }));
    }
}

// Drawn, the pane warps map 0 by map 1 through indirect matrix 1 over one
// quad of its rectangle; without either texture it stops.
TEST(IndPane, DrawsOneWarpedQuadAndNeedsBothTextures) {
    EXPECT_CHILD_OK(inPartsChild([](QKRHeap*) {
        Halvick::TIndPane pane("no such texture", 320.0f, 240.0f);
        HCHECK(std::string(pane.name) == "indpane");
        pane.texture = new QUTTexture(8, 8, GX_TF_RGBA8);
        pane.indTexture = new QUTTexture(8, 8, GX_TF_RGBA8);
        pane.createCaptureTexture(GX_TF_RGBA8);
        HCHECK(pane.captureTexture != nullptr);
        pane.scaleExp = -2;
        gxrec::clear();
        pane.draw();
        const gxrec::Call* order = gxrec::find(gxrec::Fn::GXSetIndTexOrder);
        HCHECK(order && order->i[0] == 0 && order->i[1] == 0 && order->i[2] == 1);
        const gxrec::Call* matrix = gxrec::find(gxrec::Fn::GXSetIndTexMatrix);
        HCHECK(matrix && matrix->i[0] == 1 && matrix->i[1] == -2);
        const gxrec::Call* warp = gxrec::find(gxrec::Fn::GXSetTevIndirectWarp);
        HCHECK(warp && warp->i[1] == 0 && warp->i[2] == 1 && warp->i[4] == 1);
        // The last preset on stage 0, after the port's own.
        const gxrec::Call* preset = nullptr;
        for (const gxrec::Call& c : gxrec::calls())
            if (c.fn == gxrec::Fn::GXSetTevPresetOp && c.i[0] == 0) preset = &c;
        HCHECK(preset && preset->i[1] == GX_PRESET_REPLACE);
        HCHECK_EQ(gxrec::count(gxrec::Fn::GXBegin), 1u);
        HCHECK_EQ(gxrec::count(gxrec::Fn::GXPosition3f), 4u);
        const gxrec::Call* third = gxrec::find(gxrec::Fn::GXPosition3f, 2);
        HCHECK(third && third->f[0] == 320.0f && third->f[1] == 240.0f);
    }));
    EXPECT_TRUE(panicsWith(
        [] {
            heaptest::makeRoot(16u << 20);
            Halvick::TIndPane pane("no such texture", 320.0f, 240.0f);
            pane.indTexture = new QUTTexture(8, 8, GX_TF_RGBA8);
            pane.draw();
        },
        "Z2Assert"));
}
