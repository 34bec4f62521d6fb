// The game-over screens on the sample disc's archive in forked children: the
// reveal's alpha by its counter and the fade, a reveal run backwards, the
// band the draw writes and clips to (through the graphics recorder), and
// the scenes by kind with their back-up answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Graphics.h"
#include "Halvick/GameOver2D.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "System.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/hooks/halvick.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/hooks/game.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/stand_in_system.h"

namespace {

using ::Screen::ObjBase;

class GameOverHolder final : public Halvick::THIOScene {
public:
    int getSceneType() override { return 10031; }
    std::uint64_t getMemberID() override { return ::Screen::tag("GOVER2D"); }
    const char* getArchiveName() override { return ""; }
    void doCreateObjects(QKRArchive*) override {}
    void add(ObjBase* obj, QKRArchive* archive) { addObj(obj, archive); }
};

QKRArchive* mountGameOver(QKRHeap* heap) {
    const std::vector<uint8_t> bytes = zbtest::hud_game_over_rarc("res_gameover", "gameover_gameover.blo");
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

// The game-over object opened (a long first frame ends the fade).
template <class Body>
zbtest::ChildResult withGameOver(Body body) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(0.6f);
        zbtest::fake::reset_all();
        QKRArchive* archive = mountGameOver(root);
        HCHECK(archive != nullptr);
        if (!archive) return;
        auto* scene = new GameOverHolder();
        auto* screen = new Halvick::TGameOver2D();
        scene->add(screen, archive);
        screen->start(nullptr);
        screen->update();
        HCHECK(screen->state == ObjBase::kActive);
        body(*screen);
    });
}

} // namespace

// The counter moves after the alpha is set, so a reveal from 0 shows
// nothing on its first frame; at 75 of 150 the pictures are at 127; a
// negative step runs the reveal back to 0 and holds there.
TEST(GameOverScreens, TheRevealFollowsItsCounterBothWays) {
    EXPECT_CHILD_OK(withGameOver([](Halvick::TGameOver2D& screen) {
        // (The opening's frame moved it already: the reveal runs while the
        // screen fades in.)
        HCHECK(screen.counter == 1);
        screen.counter = 0;
        screen.update();
        HCHECK(screen.revealAlpha == 0);
        HCHECK(screen.counter == 1);
        screen.counter = 75;
        screen.update();
        HCHECK(screen.revealAlpha == 127);
        HCHECK(screen.pictures[1]->getAlpha() == 127);
        HCHECK(screen.capsule->getAlpha() == 127);
        screen.step = -1;
        for (int i = 0; i < 100; ++i) screen.update();
        HCHECK(screen.counter == 0);
        HCHECK(screen.revealAlpha == 0);
        // It never ends by itself: the scene ends it.
        HCHECK(screen.state == ObjBase::kActive);
    }));
}

// The game over plays its three animations over its layout, in the order
// of its files, each a frame further on every step of the reveal; a screen
// tried on its own asks for the frame format that keeps destination alpha.
TEST(GameOverScreens, TheLayoutsAnimationsPlayWithTheReveal) {
    EXPECT_CHILD_OK(withGameOver([](Halvick::TGameOver2D& screen) {
        const char* const files[] = {"gameover_gameover.bck", "gameover_gameover.btk", "gameover_gameover_02.btk"};
        HCHECK(screen.animCount == 3);
        if (screen.animCount != 3) return;
        // From their first frame at one game tick a step.
        for (int i = 0; i < 3; ++i) {
            HCHECK(screen.anims[i].animation != nullptr);
            HCHECK(screen.anims[i].resourceName && std::strcmp(screen.anims[i].resourceName, files[i]) == 0);
            screen.anims[i].frame = 0.0f;
            screen.anims[i].timeFactor = 1.0f;
        }
        screen.update();
        for (int i = 0; i < 3; ++i) HCHECK(screen.anims[i].frame > 0.0f && screen.anims[i].frame < 2.0f);
        gxrec::clear();
        Graphics gfx;
        screen.draw(gfx);
        const gxrec::Call* format = gxrec::find(gxrec::Fn::GXSetPixelFormat, 0);
        HCHECK(format && format->i[0] == GX_PF_RGBA6_Z24);
    }));
}

// The top half: destination alpha is written with colour writes off, and
// both the band's quad and the screen are clipped to the frame buffer's
// upper half; then the scissor is the whole frame again.
TEST(GameOverScreens, TheTopHalfWritesAndClipsOnlyTheTopHalf) {
    EXPECT_CHILD_OK(withGameOver([](Halvick::TGameOver2D& screen) {
        screen.screenPart = Halvick::TGameOverBase::kTopHalf;
        screen.counter = 75;
        screen.update();
        const pc_render_mode* mode = System::getRenderMode();
        const std::int64_t width = mode ? mode->fb_width : 640;
        const std::int64_t height = mode ? mode->efb_height : 480;
        gxrec::clear();
        Graphics gfx;
        screen.draw(gfx);
        const gxrec::Call* noColour = gxrec::find(gxrec::Fn::GXSetColorUpdate, 0);
        HCHECK(noColour && noColour->i[0] == 0);
        const gxrec::Call* dst = gxrec::find(gxrec::Fn::GXSetDstAlpha, 0);
        HCHECK(dst && dst->i[0] == 1 && dst->i[1] == 255 - 127);
        // The band's quad and the screen, each clipped to the top half,
        // then the whole frame again.
        int topHalf = 0;
        for (const gxrec::Call& c : gxrec::calls())
            if (c.fn == gxrec::Fn::GXSetScissor && c.i[0] == 0 && c.i[1] == 0 && c.i[2] == width &&
                c.i[3] == height / 2)
                ++topHalf;
        HCHECK(topHalf == 2);
        const gxrec::Call* whole = gxrec::last(gxrec::Fn::GXSetScissor);
        HCHECK(whole && whole->i[3] == height);
        const gxrec::Call* colourBack = gxrec::last(gxrec::Fn::GXSetColorUpdate);
        HCHECK(colourBack && colourBack->i[0] == 1);
    }));
}

// Each kind's scene and what it answers for the scenes to return to: the
// captain-down scenes keep them while a captain lives; the creatures lost
// reports itself as the game over.
TEST(GameOverScreens, TheScenesByKindAndTheirBackUpAnswers) {
    struct Row {
        int id;
        int reports;
        bool keepsWhileAlive;
    };
    const Row rows[] = {
        {10031, 10031, false}, {10032, 10032, true}, {10033, 10033, true}, {10034, 10034, true}, {10035, 10031, false}};
    for (const Row& row : rows) {
        EXPECT_CHILD_OK(heaptest::inChild([&] {
            heaptest::makeRoot(1u << 20);
            zbtest::fake::reset_all();
            ::Screen::SceneBase* scene = hvk_create_scene(row.id);
            HCHECK(scene != nullptr);
            if (!scene) return;
            HCHECK(scene->getSceneType() == row.reports);
            HCHECK(scene->getMemberID() == ::Screen::tag("GOVER2D"));
            HCHECK(scene->usesBackupSceneInfo() == row.keepsWhileAlive);
            zbtest::fake::game::game().captainAlive = false;
            HCHECK(!scene->usesBackupSceneInfo());
        }));
    }
}

// The reason screen's pictures by name, and a player's half: player 1 the
// top half, player 2 the bottom, each moved by its offset, the reveal by
// the step given (a negative one runs it back).
TEST(GameOverScreens, TheReasonScreensPicturesTakeTheirPlayersHalf) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        for (const char* name : {"KestoDown", "WemmuDown", "ZibbetDown"}) {
            ::Screen::ObjBase* picture = hvk_make_hud_obj(name);
            HCHECK(dynamic_cast<Halvick::TGameOverBase*>(picture) != nullptr);
            HCHECK(picture && std::strcmp(picture->name, name) == 0);
        }
        HCHECK(hvk_make_hud_obj("GameOver") == nullptr); // not a reason's
    }));
    EXPECT_CHILD_OK(withGameOver([](Halvick::TGameOver2D& screen) {
        hvk_set_reason_half(&screen, 2, 120.0f, 2);
        HCHECK(screen.screenPart == Halvick::TGameOverBase::kBottomHalf);
        HCHECK(screen.step == 2);
        HCHECK(screen.screen->offsetY == 120.0f - 15.2f);
        hvk_set_reason_half(&screen, 1, -120.0f, -2);
        HCHECK(screen.screenPart == Halvick::TGameOverBase::kTopHalf);
        HCHECK(screen.step == -2);
        HCHECK(screen.screen->offsetY == -120.0f - 15.2f);
    }));
}
