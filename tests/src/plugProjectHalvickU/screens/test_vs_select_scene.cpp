// The battle stage select's screen on the sample disc's archives in forked
// children: the rows' and the frame's pictures by stage number (a number
// outside the ten shows the stand-in picture), the rows turning with the
// cursor, the member's outcome at the end, and the scene in the table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Game/Sections/VsGameStates.h"
#include "Graphics.h"
#include "Halvick/VsSelect2D.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/hooks/halvick.h"
#include "tests/src/plugProjectHalvickU/captain_icons_fake.h"
#include "tests/src/plugProjectHalvickU/pad_words.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/effect_archives.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/live_emitters.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/sample_disc_selects.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/vs_select_archives.h"

namespace {

using ::Screen::ObjBase;

class VsSelectHolder final : public Halvick::THIOScene {
public:
    int getSceneType() override { return 10041; }
    std::uint64_t getMemberID() override { return ::Screen::tag("VSSELECT"); }
    const char* getArchiveName() override { return ""; }
    void doCreateObjects(QKRArchive*) override {}
    void add(ObjBase* obj, QKRArchive* archive) { addObj(obj, archive); }
};

// Six stages, the last numbered 11 (past the ten pictures); the cursor
// starts on entry 1, player 1 at handicap 3, player 2 at 7.
Game::VsGame::Vs2DStageList* battleList() {
    auto* list = new Game::VsGame::Vs2DStageList();
    list->count = 6;
    const int numbers[6] = {0, 1, 2, 3, 4, 11};
    for (int i = 0; i < 6; ++i) list->numbers[i] = numbers[i];
    return list;
}

// The win tallies so far and the last battle's winner (-1 none, so
// nothing counts up).
struct Score {
    int wins1 = 0;
    int wins2 = 0;
    int lastWinner = -1;
};

template <class Body>
zbtest::ChildResult withVsSelect(Body body, Score score = {}) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(0.6f);
        zbtest::fake::reset_all();
        const zbtest::VsSelectArchives images = zbtest::mount_vs_select_archives(root);
        QKRArchive* archive = images.scene;
        QKRArchive* textures = images.textures;
        HCHECK(archive && textures && archive != textures);
        if (!archive || !textures) return;
        auto* scene = new VsSelectHolder();
        Halvick::DispMemberVsSelect member;
        member.stageList = battleList();
        member.stageCount = member.stageList->count;
        member.initialIndex = 1;
        member.handicap1 = 3;
        member.handicap2 = 7;
        member.wins1 = score.wins1;
        member.wins2 = score.wins2;
        member.lastWinner = score.lastWinner;
        HCHECK(scene->setDispMember(member));
        auto* screen = new Halvick::TVsSelect();
        screen->textures = textures;
        scene->add(screen, archive);
        screen->start(nullptr);
        screen->update();
        body(*scene, *screen, *archive, *textures);
    });
}

const QUTImageHeader* shownImage(const Q2DPicture* picture) {
    QUTTexture* texture = picture->getTexture(0);
    return texture ? texture->getHeader() : nullptr;
}

const QUTImageHeader* imageIn(QKRArchive& archive, const char* name) {
    return static_cast<const QUTImageHeader*>(archive.getResource(name));
}

} // namespace

// Each entry's picture goes by its stage number; number 11 has none of the
// ten and shows the scene's stand-in. The middle row and the frame show the
// cursor's entry, the rows above and below its neighbours around the ring.
TEST(VsSelectScreen, RowsAndFrameShowThePicturesByStageNumber) {
    EXPECT_CHILD_OK(
        withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive& archive, QKRArchive& textures) {
            HCHECK(!screen.testMode);
            HCHECK(screen.logic.cursor == 1);
            HCHECK(screen.stagePictures[0] == imageIn(textures, "timg/otegaru.bti"));
            HCHECK(screen.stagePictures[4] == imageIn(textures, "timg/semai.bti"));
            HCHECK(screen.stagePictures[5] == imageIn(archive, "timg/wemsy_icon.bti"));
            HCHECK(shownImage(screen.framePicture) == screen.stagePictures[1]);
            HCHECK(shownImage(screen.rowPictures[2]) == screen.stagePictures[1]);
            HCHECK(shownImage(screen.rowPictures[0]) == screen.stagePictures[5]);
            HCHECK(shownImage(screen.rowPictures[4]) == screen.stagePictures[3]);
        }));
}

// The creature counters show five creatures a handicap step.
// The main screen and the rules window, once their panes have their
// pictures, go to the captains' icon replacement.
TEST(VsSelectScreen, TheMainScreenGoesToTheCaptainsIconReplacement) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        const std::vector<const Q2DPane*>& handed = zbtest::fake::halvick::iconScreens();
        HCHECK(handed.size() == 2);
        HCHECK(handed.size() == 2 && handed[0] == screen.mainScreen && handed[1] == screen.rulesWindow->screen);
    }));
}

TEST(VsSelectScreen, TheCountersShowFiveCreaturesAHandicapStep) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        HCHECK(screen.shownCreatures[0] == 15);
        HCHECK(screen.shownCreatures[1] == 35);
    }));
}

// The captains' six panes each show the face of the score: even at 0-0,
// one battle ahead turns player 1 to his fourth face and player 2 to his
// second.
TEST(VsSelectScreen, ThePortraitsShowTheFacesOfTheScore) {
    struct Case {
        Score score;
        const char* kesto;
        const char* wemi;
    };
    for (const Case& c :
         {Case{{0, 0}, "timg/kesto003.bti", "timg/wemi003.bti"}, Case{{3, 2}, "timg/kesto004.bti", "timg/wemi002.bti"},
          Case{{0, 4}, "timg/kesto001.bti", "timg/wemi005.bti"}}) {
        EXPECT_CHILD_OK(withVsSelect(
            [&](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive& textures) {
                for (Q2DPicture* pane : screen.portraitPanes[0]) HCHECK(shownImage(pane) == imageIn(textures, c.kesto));
                for (Q2DPicture* pane : screen.portraitPanes[1]) HCHECK(shownImage(pane) == imageIn(textures, c.wemi));
            },
            c.score))
            << c.kesto;
    }
}

// The last winner's counter starts a win short and counts his new win up
// with a pop of its centre digit; the other counter stays.
TEST(VsSelectScreen, TheLastWinnersCounterCountsUpWithAPop) {
    EXPECT_CHILD_OK(withVsSelect(
        [](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
            HCHECK(screen.shownWins[0] == 0);
            HCHECK(screen.shownWins[1] == 1);
            int frames = 0;
            for (; frames < 120 && screen.shownWins[0] == 0; ++frames) screen.update();
            HCHECK(screen.shownWins[0] == 1);
            HCHECK(!screen.winCounters[0]->countUpPending);
            HCHECK(screen.winCounters[0]->popper.state != ::dr::Screen::ScaleMgr::kRest);
            HCHECK(screen.winCounters[1]->popper.state == ::dr::Screen::ScaleMgr::kRest);
            HCHECK(screen.shownWins[1] == 1);
        },
        Score{1, 1, 0}));
}

// A decision zooms the background, list and main screens about the
// picture: at its end they stand at 2.2 times their scale, shifted by 290.
TEST(VsSelectScreen, TheDiveZoomsTheScreens) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        HCHECK(screen.mainScreen->scaleX == 0.95f);
        Halvick::PadWords a;
        a.pressed = Halvick::pad::kA;
        screen.logic.frame(a, {}, {});
        for (int frame = 0; frame < 40 && screen.logic.dive != Halvick::VsDiveState::Decided; ++frame) screen.update();
        HCHECK(screen.logic.dive == Halvick::VsDiveState::Decided);
        for (Z2DScreen::Mgr_tuning* zoomed : {screen.backScreen, screen.listScreen, screen.mainScreen}) {
            HCHECK(std::abs(zoomed->scaleX - 0.95f * 2.2f) < 1e-4f);
            HCHECK(std::abs(zoomed->offsetX - (290.0f - 15.2f)) < 1e-3f);
            HCHECK(zoomed->offsetY == -15.2f);
        }
    }));
}

// The index of the first recorded call after `from` that `match` accepts,
// or the count of calls.
template <class Match>
std::size_t callAfter(std::size_t from, Match match) {
    const std::vector<gxrec::Call>& calls = gxrec::calls();
    for (std::size_t k = from; k < calls.size(); ++k)
        if (match(calls[k])) return k;
    return calls.size();
}

std::size_t callOf(std::size_t from, gxrec::Fn fn, std::int64_t first, std::int64_t second = -1) {
    return callAfter(
        from, [&](const gxrec::Call& c) { return c.fn == fn && c.i[0] == first && (second < 0 || c.i[1] == second); });
}

// Decided: A, then the frames until the zoom has reached the picture and
// both pods have landed (at most `frames`).
void diveUntilLanded(Halvick::TVsSelect& screen, int frames) {
    Halvick::PadWords a;
    a.pressed = Halvick::pad::kA;
    screen.logic.frame(a, {}, {});
    auto landed = [&] { return screen.logic.pods[0].landedTimer > 0.5f && screen.logic.pods[1].landedTimer > 0.5f; };
    for (int frame = 0; frame < frames && !landed(); ++frame) screen.update();
}

// Once the zoom has reached the picture, the haze and the dive picture take
// the decided stage's picture, the cursor's row the capture texture, and the
// haze's warp swings with the dive's frame counter.
TEST(VsSelectScreen, TheDecidedDiveShowsItsPictureInTheCursorsRow) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        HCHECK(screen.dive.haze && screen.dive.picture && screen.dive.silhouette);
        HCHECK(screen.dive.haze->indTexture != nullptr);
        HCHECK(screen.dive.haze->captureTexture && screen.dive.haze->captureTexture->getFormat() == 5);
        HCHECK(screen.dive.haze->x1 == 336.0f && screen.dive.haze->y1 == 240.0f);
        diveUntilLanded(screen, 400);
        HCHECK(screen.logic.dive == Halvick::VsDiveState::Decided);
        const QUTImageHeader* stage = screen.stagePictures[1];
        HCHECK(screen.dive.haze->texture && screen.dive.haze->texture->getHeader() == stage);
        HCHECK(shownImage(screen.dive.picture) == stage);
        HCHECK(shownImage(screen.rowPictures[2]) == screen.dive.captureImage());
        HCHECK(shownImage(screen.rowPictures[1]) == screen.stagePictures[0]);
        const float c = screen.logic.diveFrames;
        HCHECK(std::abs(screen.dive.haze->scaleX - 0.05f * std::sin(c)) < 1e-6f);
        HCHECK(std::abs(screen.dive.haze->scaleY - 0.05f * std::cos(c)) < 1e-6f);
    }));
}

// The dive's picture is made before the back: the frame's format with
// destination alpha, the dive picture, the area's alpha cleared to 0, one
// quad a landed pod writing 255 through its sprite's alpha, the haze
// blended by destination alpha (6, 7) with alpha writes off, the picture
// again for the alpha, the copy of the 336 x 240 area into the capture
// texture, then the play's format back.
TEST(VsSelectScreen, TheDiveMasksTheHazeWithThePodsSilhouettes) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        diveUntilLanded(screen, 400);
        HCHECK(screen.logic.dive == Halvick::VsDiveState::Decided);
        gxrec::clear();
        Graphics gfx;
        screen.draw(gfx);
        using gxrec::Fn;
        const std::size_t end = gxrec::calls().size();
        const std::size_t format = callOf(0, Fn::GXSetPixelFormat, 1);
        const std::size_t cleared = callOf(format, Fn::GXSetDstAlpha, 1, 0);
        const std::size_t written = callOf(cleared, Fn::GXSetDstAlpha, 1, 255);
        const std::size_t off = callOf(written, Fn::GXSetDstAlpha, 0);
        const std::size_t haze = callAfter(off, [](const gxrec::Call& k) {
            return k.fn == Fn::GXSetBlendMode && k.i[0] == 1 && k.i[1] == 6 && k.i[2] == 7 && k.i[3] == 0;
        });
        const std::size_t copy = callAfter(haze, [](const gxrec::Call& k) { return k.fn == Fn::GXCopyTex; });
        const std::size_t back = callOf(copy, Fn::GXSetPixelFormat, 0);
        HCHECK(format < cleared && cleared < written && written < off && off < haze && haze < copy && copy < back &&
               back < end);
        // No colour is written while the alpha is.
        HCHECK(callOf(cleared, Fn::GXSetColorUpdate, 1) > off);
        // Two silhouettes of four corners, through the sprite's alpha.
        std::size_t corners = 0;
        for (std::size_t k = written; k < off; ++k) corners += gxrec::calls()[k].fn == Fn::GXPosition3f;
        HCHECK_EQ(corners, 8u);
        HCHECK(callOf(written, Fn::GXSetAlphaCompare, GX_CMP_GREATER) < off);
        // The haze's quad is drawn with alpha writes off.
        HCHECK(callOf(off, Fn::GXSetAlphaUpdate, 0) < haze);
        const gxrec::Call& copied = gxrec::calls()[copy];
        HCHECK(copied.p == screen.dive.captureImage() || copied.p == screen.dive.haze->captureTexture->getImage());
        const gxrec::Call* dst = gxrec::last(Fn::GXSetTexCopyDst);
        HCHECK(dst && dst->i[0] == 336 && dst->i[1] == 240 && dst->i[2] == 5);
    }));
}

// A landed pod's light is drawn 30 up and left of it on the screen, at
// its picture's size whatever the zoom, and hidden again, so that the main
// screen never draws it at its layout place.
TEST(VsSelectScreen, ALandedPodsLightShowsWhereItWentIn) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        for (const Q2DPane* light : screen.landingLights) HCHECK(!light->isVisible());
        diveUntilLanded(screen, 400);
        HCHECK(screen.logic.pods[0].landed() && screen.logic.pods[1].landed());
        Graphics gfx;
        screen.draw(gfx);
        for (int p = 0; p < 2; ++p) {
            const Q2DPane* light = screen.landingLights[p];
            // Where its corners went through the zoomed screen.
            pc_vec3 topLeft{}, bottomRight{};
            light->getGlobalCorner(&topLeft, 0);
            light->getGlobalCorner(&bottomRight, 3);
            HCHECK(std::abs(topLeft.x - (screen.logic.pods[p].x - 30.0f)) < 1e-2f);
            HCHECK(std::abs(topLeft.y - (screen.logic.pods[p].y - 30.0f)) < 1e-2f);
            HCHECK(std::abs(bottomRight.x - topLeft.x - light->getBox().width()) < 1e-2f);
            HCHECK(std::abs(bottomRight.y - topLeft.y - light->getBox().height()) < 1e-2f);
            HCHECK(!light->isVisible());
        }
    }));
}

// Each slot's icon is its three layers, drawn at the slot's place along the
// column and its drop, scaled by the zoom, inside the column's box: twelve
// slots wide from half a slot left of the left layer's foot, 50 up from it.
TEST(VsSelectScreen, AColumnDrawsEachIconsThreeLayersInsideItsBox) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        Graphics gfx;
        screen.draw(gfx);
        screen.update();
        Halvick::TVsSelectHandicapColumn& column = screen.handicapColumns[0];
        Q2DPane* const* layers = column.layers;
        pc_vec3 left{}, right{}, front{}, foot{};
        layers[0]->getGlobalCorner(&left, 0);
        layers[1]->getGlobalCorner(&right, 1);
        layers[2]->getGlobalCorner(&front, 0);
        layers[0]->getGlobalCorner(&foot, 2);
        // One icon in, one sinking, one bounced above its place.
        Halvick::VsHandicapColumn slots;
        slots.reset(2);
        slots.slots[1].offset = 10.0f;
        slots.slots[2].offset = -10.0f;
        constexpr float kZoom = 1.5f;
        gxrec::clear();
        column.draw(slots, kZoom, gfx.orthoGraph);
        const gxrec::Call* box = gxrec::find(gxrec::Fn::GXSetScissor);
        HCHECK(box && box->i[0] == std::int64_t(foot.x - 12.5f) && box->i[1] == std::int64_t(foot.y - 50.0f));
        HCHECK(box && box->i[2] == 150 && box->i[3] == 50);
        const gxrec::Call* open = gxrec::last(gxrec::Fn::GXSetScissor);
        HCHECK(open && open->i[0] == 0 && open->i[1] == 0 && open->i[2] == 640 && open->i[3] == 480);
        // Each layer's quad as it lands on the screen: its matrix applied to
        // its first two corners.
        struct Quad {
            float x, y, width;
        };
        std::vector<Quad> quads;
        const std::vector<gxrec::Call>& calls = gxrec::calls();
        for (std::size_t k = 0; k < calls.size(); ++k) {
            if (calls[k].fn != gxrec::Fn::GXBegin) continue;
            const gxrec::Call* matrix = nullptr;
            for (std::size_t m = k; m-- > 0 && !matrix;)
                if (calls[m].fn == gxrec::Fn::GXLoadPositionMatrix) matrix = &calls[m];
            const auto position = [](const gxrec::Call& c) { return c.fn == gxrec::Fn::GXPosition3f; };
            const std::size_t first = callAfter(k, position);
            const std::size_t second = callAfter(first + 1, position);
            if (!matrix || second >= calls.size()) continue;
            const float* m = matrix->f;
            const gxrec::Call& a = calls[first];
            const gxrec::Call& b = calls[second];
            quads.push_back(
                {m[0] * a.f[0] + m[1] * a.f[1] + m[3], m[4] * a.f[0] + m[5] * a.f[1] + m[7], m[0] * (b.f[0] - a.f[0])});
        }
        HCHECK(quads.size() == 30u);
        if (quads.size() != 30u) return;
        const auto near = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
        for (int i = 0; i < 10; ++i) {
            const float x = left.x + slots.slots[i].x * kZoom, y = left.y + slots.slots[i].offset * kZoom;
            const Quad* q = &quads[std::size_t(3 * i)];
            HCHECK(near(q[0].x, x) && near(q[0].y, y));
            HCHECK(near(q[1].x, x - (left.x - right.x)) && near(q[1].y, y - (left.y - right.y)));
            HCHECK(near(q[2].x, x + (left.x - front.x) - 0.5f) && near(q[2].y, y - (left.y - front.y)));
            for (int layer = 0; layer < 3; ++layer)
                HCHECK(near(q[layer].width, layers[layer]->getBox().width() * kZoom));
        }
        for (const Q2DPane* layer : column.layers) HCHECK(!layer->isVisible());
    }));
}

// A pod in flight is drawn at 0.4 over its power, held to 0.4 .. 1.25: a
// weak pod is no bigger than 1.25, one diving in shrinks with its power.
TEST(VsSelectScreen, APodIsDrawnBetweenItsLeastAndMostScale) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        const struct Case {
            float power, scale;
        } cases[] = {{0.06f, 1.25f}, {0.2f, 1.25f}, {0.32f, 1.25f}, {0.5f, 0.8f}, {0.8f, 0.5f}};
        Graphics gfx;
        for (const Case& c : cases) {
            screen.logic.pods[0].power = c.power;
            screen.logic.pods[0].visible = true;
            screen.draw(gfx);
            HCHECK(std::abs(screen.pods[0]->getScaleX() - c.scale) < 1e-4f);
            HCHECK(std::abs(screen.pods[0]->getScaleY() - c.scale) < 1e-4f);
        }
    }));
}

// While selecting nothing is composed; while zooming in the area is made
// without silhouettes (no pod has landed yet).
TEST(VsSelectScreen, TheDivesPictureIsMadeOnlyWhileADiveRuns) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        Graphics gfx;
        gxrec::clear();
        screen.draw(gfx);
        HCHECK_EQ(gxrec::count(gxrec::Fn::GXCopyTex), 0u);
        Halvick::PadWords a;
        a.pressed = Halvick::pad::kA;
        screen.logic.frame(a, {}, {});
        screen.update();
        HCHECK(screen.logic.dive == Halvick::VsDiveState::ZoomingIn);
        gxrec::clear();
        screen.draw(gfx);
        HCHECK_EQ(gxrec::count(gxrec::Fn::GXCopyTex), 1u);
        const std::size_t written = callOf(0, gxrec::Fn::GXSetDstAlpha, 1, 255);
        const std::size_t off = callOf(written, gxrec::Fn::GXSetDstAlpha, 0);
        std::size_t corners = 0;
        for (std::size_t k = written; k < off; ++k) corners += gxrec::calls()[k].fn == gxrec::Fn::GXPosition3f;
        HCHECK_EQ(corners, 0u);
        // The cursor's row keeps its stage's picture until the zoom is done.
        HCHECK(shownImage(screen.rowPictures[2]) == screen.stagePictures[1]);
    }));
}

// A change of the faces is one turn of every portrait pane about its
// upright axis, six frames long, which ends square again.
TEST(VsSelectScreen, TheFacesTurnAboutTheirUprightAxis) {
    EXPECT_CHILD_OK(withVsSelect(
        [](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
            int frames = 0;
            for (; frames < 120 && screen.logic.spinAngle < 1.0f; ++frames) screen.update();
            HCHECK(screen.logic.spinAngle >= 1.0f);
            int turning = 0;
            for (; turning < 10 && screen.logic.spinAngle > 0.0f; ++turning) {
                for (const auto& panes : screen.portraitPanes)
                    for (const Q2DPicture* pane : panes) HCHECK(pane->getRotateY() == screen.logic.spinAngle);
                screen.update();
            }
            HCHECK_EQ(turning, 6);
            for (const auto& panes : screen.portraitPanes)
                for (const Q2DPicture* pane : panes) HCHECK(pane->getRotateY() == 0.0f);
        },
        Score{1, 1, 0}));
}

// The spot light stands over the picture at rest and, through the zoom,
// shrinks back to its size on the screen and follows the picture; the
// fire screen zooms with the others and stays at half strength.
TEST(VsSelectScreen, TheSpotLightAndTheFireFollowTheZoom) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        HCHECK(screen.spotLight->getScaleX() == 1.0f);
        HCHECK(screen.spotLight->getTranslateX() == 324.0f && screen.spotLight->getTranslateY() == 243.0f);
        HCHECK(screen.fireScreen->getAlpha() == 127);
        Halvick::PadWords a;
        a.pressed = Halvick::pad::kA;
        screen.logic.frame(a, {}, {});
        for (int frame = 0; frame < 40 && screen.logic.dive != Halvick::VsDiveState::Decided; ++frame) screen.update();
        HCHECK(std::abs(screen.spotLight->getScaleX() - 1.0f / 2.2f) < 1e-4f);
        HCHECK(std::abs(screen.spotLight->getTranslateX() - (324.0f - 290.0f / 2.2f * 1.1f)) < 1e-2f);
        HCHECK(std::abs(screen.spotLight->getTranslateY() - (243.0f - (1.0f - 1.0f / 2.2f) * 40.0f)) < 1e-2f);
        HCHECK(std::abs(screen.fireScreen->scaleX - 0.95f * 2.2f) < 1e-4f);
        HCHECK(screen.fireScreen->getAlpha() == 127);
    }));
}

// The list is drawn inside its frame as the main screen last drew it (the
// tuned screen's shrink and shift included), and the whole screen is open
// again after it.
TEST(VsSelectScreen, TheListIsClippedToItsFrame) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        namespace vl = zbtest::vs_select_layout;
        Graphics gfx;
        screen.draw(gfx);
        screen.update();
        // The tuned screen draws its layout 0.95 times its size, shifted a
        // few units up and left.
        HCHECK(std::abs(screen.listClip[2] - screen.listClip[0] - 0.95f * vl::kListClipWidth) < 0.5f);
        HCHECK(std::abs(screen.listClip[3] - screen.listClip[1] - 0.95f * vl::kListClipHeight) < 0.5f);
        HCHECK(std::abs(screen.listClip[0] - 0.95f * vl::kListClipX) < 5.0f);
        HCHECK(std::abs(screen.listClip[1] - 0.95f * vl::kListClipY) < 5.0f);
        gxrec::clear();
        screen.draw(gfx);
        const std::size_t clip = callAfter(0, [&](const gxrec::Call& c) {
            return c.fn == gxrec::Fn::GXSetScissor && c.i[0] == std::int64_t(screen.listClip[0]) &&
                   c.i[1] == std::int64_t(screen.listClip[1]);
        });
        const std::size_t open = callAfter(clip, [](const gxrec::Call& c) {
            return c.fn == gxrec::Fn::GXSetScissor && c.i[0] == 0 && c.i[1] == 0 && c.i[2] == 640 && c.i[3] == 480;
        });
        HCHECK(clip < open && open < gxrec::calls().size());
    }));
}

// A new cursor entry turns the rows and the frame with it.
TEST(VsSelectScreen, TheRowsFollowTheCursor) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        screen.logic.cursor = 5;
        screen.update();
        HCHECK(shownImage(screen.framePicture) == screen.stagePictures[5]);
        HCHECK(shownImage(screen.rowPictures[2]) == screen.stagePictures[5]);
        HCHECK(shownImage(screen.rowPictures[3]) == screen.stagePictures[0]);
    }));
}

// The member learns the outcome once the object has faded out: the
// leaving's 1 at once, then 2 with the index and both handicaps.
TEST(VsSelectScreen, TheMemberTakesTheOutcomeAtTheEnd) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder& scene, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        auto* member = static_cast<Halvick::DispMemberVsSelect*>(scene.getDispMember());
        HCHECK(member && member->result == 0);
        screen.logic.answerQuit(1);
        HCHECK(member->result == 1);
        screen.end(nullptr);
        for (int frame = 0; frame < 60 && screen.state != ObjBase::kIdle; ++frame) screen.update();
        HCHECK(member->result == 2);
        HCHECK(member->chosenIndex == 1);
        HCHECK(member->handicap1 == 3);
        HCHECK(member->handicap2 == 7);
    }));
}

// The table makes the battle select's scene over its member and archive.
TEST(VsSelectScreen, TheTableMakesTheSelectScene) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        zbtest::fake::reset_all();
        ::Screen::SceneBase* scene = hvk_create_scene(10041);
        HCHECK(scene != nullptr);
        if (!scene) return;
        HCHECK(scene->getSceneType() == 10041);
        HCHECK(scene->getMemberID() == ::Screen::tag("VSSELECT"));
        HCHECK(std::strcmp(scene->getArchiveName(), "res_vsSelect.szs") == 0);
    }));
}

namespace {

using hvktest::held;
using hvktest::pressed;

// The main screen's callbacks in drawing order.
std::vector<const Z2DScreen::CallBackNode*> callbacksOf(const Z2DScreen::Mgr& mgr) {
    std::vector<const Z2DScreen::CallBackNode*> nodes;
    for (const CNode* n = mgr.callbacks.child; n; n = n->next)
        nodes.push_back(static_cast<const Z2DScreen::CallBackNode*>(n));
    return nodes;
}

std::size_t indexOf(const std::vector<const Z2DScreen::CallBackNode*>& nodes, const Z2DScreen::CallBackNode* node) {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i] == node) return i;
    return nodes.size();
}

} // namespace

// The stage name sits under the course group and shows the cursor's stage
// ('477n_00' of its number); its own message is drawn between the picture
// frame's clip (bound to the last portrait) and the full screen's, and the
// clip is the frame's rectangle as last drawn. The rows show '0000_01'.
TEST(VsSelectScreen, TheStageNameIsClippedToThePictureFrame) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        Q2DPane* name = screen.main->stageName;
        HCHECK(name->getParentPane() == screen.mainScreen->search(::Screen::tag("Ncourse")));
        HCHECK(name->getUserInfo() == ::Screen::tag("4771_00"));
        for (const Q2DPane* row : screen.rowTexts) HCHECK(row->getUserInfo() == ::Screen::tag("0000_01"));
        screen.logic.frame(held(Halvick::pad::kDown), {}, {});
        screen.update();
        HCHECK(name->getUserInfo() == ::Screen::tag("4772_00"));

        const auto nodes = callbacksOf(*screen.mainScreen);
        const std::size_t clip = indexOf(nodes, &screen.main->frameClip);
        const std::size_t restore = indexOf(nodes, &screen.main->clipRestore);
        HCHECK(screen.main->frameClip.pane == screen.mainScreen->search(::Screen::tag("Pbwe1")));
        HCHECK(clip + 2 == restore && restore < nodes.size());
        HCHECK(restore < nodes.size() && nodes[clip + 1]->pane == name);
        int onName = 0;
        for (const Z2DScreen::CallBackNode* node : nodes) onName += node->pane == name ? 1 : 0;
        HCHECK_EQ(onName, 2);

        Graphics gfx;
        screen.draw(gfx);
        screen.update();
        pc_vec3 topLeft{}, bottomRight{};
        screen.framePicture->getGlobalCorner(&topLeft, 0);
        screen.framePicture->getGlobalCorner(&bottomRight, 3);
        const float* rect = screen.main->frameClip.rect;
        HCHECK(rect[0] == topLeft.x && rect[1] == topLeft.y && rect[2] == bottomRight.x && rect[3] == bottomRight.y);
        gxrec::clear();
        const int sideBars = present2drec::record().sideBarExtends;
        screen.draw(gfx);
        // A wide frame's side bars are stretched once a frame, after the
        // main screen.
        HCHECK_EQ(present2drec::record().sideBarExtends, sideBars + 1);
        const std::size_t clipped = callAfter(0, [&](const gxrec::Call& c) {
            return c.fn == gxrec::Fn::GXSetScissor && c.i[0] == std::int64_t(rect[0]) &&
                   c.i[1] == std::int64_t(rect[1]);
        });
        const std::size_t open = callAfter(clipped, [](const gxrec::Call& c) {
            return c.fn == gxrec::Fn::GXSetScissor && c.i[0] == 0 && c.i[1] == 0 && c.i[2] == 640 && c.i[3] == 480;
        });
        HCHECK(clipped < open && open < gxrec::calls().size());
    }));
}

// Z slides the rules window in with page 0 (rules 6 to 11, the arrow to
// page 1 showing); right turns to page 1 at the flip's half turn, both
// arrows hidden while it turns; B slides it out. The icons are the slot
// screen's by the rule table.
TEST(VsSelectScreen, TheRulesWindowTurnsItsPages) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        using Window = Halvick::TSelectExplanationWindow;
        Halvick::TVsSelectRules& rules = screen.rules;
        HCHECK(screen.rulesWindow->state == Window::kHidden);
        HCHECK(screen.rulesWindow->slideY == -800.0f);
        HCHECK(rules.icons[8] == screen.slotScreen->search(::Screen::tag("P0icon05")));
        HCHECK(rules.icons[0] == screen.slotScreen->search(::Screen::tag("P1icon00")));
        for (const Q2DPane* spot : rules.iconSpots) HCHECK(!spot->isVisible());
        screen.logic.frame(pressed(Halvick::pad::kZ), {}, {});
        screen.update();
        HCHECK(screen.rulesWindow->state == Window::kOpening);
        for (int frame = 0; frame < 30 && screen.rulesWindow->state != Window::kShown; ++frame) screen.update();
        HCHECK(screen.rulesWindow->state == Window::kShown);
        const struct {
            int line;
            const char* message;
        } page0[] = {{0, "2042_00"}, {1, "2041_00"}, {2, "2049_00"}, {5, "2052_00"}};
        for (const auto& row : page0) {
            HCHECK(rules.lines[row.line]->getUserInfo() == ::Screen::tag(row.message));
            HCHECK(rules.shadows[row.line]->getUserInfo() == ::Screen::tag(row.message));
        }
        HCHECK(rules.arrows[1]->isVisible() && !rules.arrows[0]->isVisible());
        screen.logic.frame(pressed(Halvick::pad::kRight), {}, {});
        screen.update();
        HCHECK(screen.logic.flipping);
        HCHECK(!rules.arrows[0]->isVisible() && !rules.arrows[1]->isVisible());
        HCHECK(rules.pageGroup->getTranslateX() == rules.pageBaseX + screen.logic.pageOffset);
        for (int frame = 0; frame < 30 && screen.logic.flipping; ++frame) screen.update();
        HCHECK(screen.logic.rulePage == 1);
        HCHECK(rules.lines[0]->getUserInfo() == ::Screen::tag("2046_00"));
        HCHECK(rules.lines[5]->getUserInfo() == ::Screen::tag("2043_00"));
        HCHECK(rules.arrows[0]->isVisible() && !rules.arrows[1]->isVisible());
        HCHECK(rules.pageGroup->getTranslateX() == rules.pageBaseX);

        screen.logic.frame(pressed(Halvick::pad::kB), {}, {});
        for (int frame = 0; frame < 30 && screen.rulesWindow->state != Window::kHidden; ++frame) screen.update();
        HCHECK(screen.rulesWindow->state == Window::kHidden);
    }));
}

// The scroll icon loops its whole animation inside the list, its first
// stretch at the first entry and its second at the last.
TEST(VsSelectScreen, TheScrollIconLoopsByTheListsEnd) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        using Icon = ::dr::Screen::IconAnimCtrl;
        HCHECK(screen.scrollIcon.picture != nullptr);
        HCHECK(screen.scrollIcon.state == Icon::kWhole);
        screen.logic.frame(held(Halvick::pad::kUp), {}, {});
        screen.update();
        HCHECK(screen.logic.cursor == 0);
        HCHECK(screen.scrollIcon.state == Icon::kFirstStretch);
        for (int frame = 0; frame < 300 && screen.logic.cursor < 5; ++frame) {
            screen.logic.frame(held(Halvick::pad::kDown), {}, {});
            screen.update();
        }
        HCHECK(screen.logic.cursor == 5);
        HCHECK(screen.scrollIcon.state == Icon::kSecondStretch);
    }));
}

// The last winner's new win sparkles on its centre digit (1.5 times for a
// count below 10); each pod bursts once, up and left of it, as it lands.
TEST(VsSelectScreen, TheNewWinSparklesAndEachPodBurstsAsItLands) {
    EXPECT_CHILD_OK(withVsSelect(
        [](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
            static std::vector<uint8_t> effects = zbtest::effects::plainEmitters(
                {0, efx2d::T2DBattleDive::kEmitterIds[0], efx2d::T2DBattleDive::kEmitterIds[1],
                 efx2d::T2DBattleDive::kEmitterIds[2]});
            zbtest::effects::installScreenManager(effects, 256, 16);
            Graphics gfx;
            for (int frame = 0; frame < 120 && screen.shownWins[0] == 0; ++frame) {
                screen.draw(gfx);
                screen.update();
            }
            HCHECK(screen.winSparkle.mEmitter);
            HCHECK(screen.winSparkle.mScale == 1.5f);
            HCHECK(!screen.diveBursts[0].mEmitters[0] && !screen.diveBursts[1].mEmitters[0]);
            diveUntilLanded(screen, 400);
            for (const efx2d::T2DBattleDive& burst : screen.diveBursts)
                for (const QPABaseEmitter* emitter : burst.mEmitters) HCHECK(emitter != nullptr);
            HCHECK(screen.diveBurstStarted[0] && screen.diveBurstStarted[1]);
        },
        Score{1, 1, 0}));
}
