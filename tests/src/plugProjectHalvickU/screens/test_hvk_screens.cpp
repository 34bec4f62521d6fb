// The count-down and sunset warning of the surface HUD on the sample disc's
// HUD archive in forked children, over the member their scene holds, at 30,
// 60 and 144 frames a second with the game tick set by hand; the screens'
// shared fades and the pane-tag table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "FrameTiming.h"
#include "Graphics.h"
#include "Halvick/DayEndCount.h"
#include "Halvick/HurryUp2D.h"
#include "Halvick/ScreenBase.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "Screen/DispMembers.h"
#include "dr/hooks/halvick.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectHalvickU/screens/ground_hud_scene.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/hooks/game.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/stand_in_system.h"

namespace {

using ::dr::Screen::DispMemberGround;
using hudtest::HoldingScene;
using hudtest::mountGroundHud;
using ::Screen::ObjBase;
using zbtest::fake::sysVTU::sound;

// The object of the name, made as the HUD makes it, in a scene holding the
// member (none: the scene's own dummy).
template <class Obj, class Body>
zbtest::ChildResult withHudObj(const char* objName, float frameTime, const DispMemberGround* member, Body body) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(frameTime);
        zbtest::fake::reset_all();
        QKRArchive* archive = mountGroundHud(root);
        HCHECK(archive != nullptr);
        if (!archive) return;
        auto* scene = new HoldingScene();
        if (member) scene->copyDispMember(*member);
        ObjBase* made = hvk_make_hud_obj(objName);
        auto* obj = dynamic_cast<Obj*>(made);
        HCHECK(obj != nullptr);
        if (!obj) return;
        scene->add(obj, archive);
        auto* held = member ? static_cast<DispMemberGround*>(scene->getDispMember()) : nullptr;
        body(*obj, held);
    });
}

// A frame with the tick as given.
void frame(ObjBase& obj, bool tick = true) {
    frame_timing::setForTest(sys->deltaTime * 30.0f, tick);
    obj.update();
}

DispMemberGround dayAt(float countDownPoint, float now) {
    DispMemberGround m;
    m.dayEndCount.countDownPoint = countDownPoint;
    m.dayEndCount.progress = now;
    m.hurryUp.warningPoint = 0.5f;
    m.hurryUp.ratio = 0.5f;
    return m;
}

} // namespace

// A frame time longer than the fade opens the screen in one frame; the
// opening refuses an end, and the closing fade takes its half second.
TEST(HalvickScreens, TheFadeOpensInOneLongFrameAndRefusesAnEndWhileOpening) {
    const DispMemberGround day = dayAt(0.8f, 0.5f);
    EXPECT_CHILD_OK(withHudObj<Halvick::TDayEndCount>("DayEndCount", 0.6f, &day,
                                                      [](Halvick::TDayEndCount& count, DispMemberGround*) {
                                                          count.start(nullptr);
                                                          HCHECK(count.fadeAlphaByte == 0);
                                                          frame(count);
                                                          HCHECK(count.state == ObjBase::kActive);
                                                          HCHECK(count.fadeAlphaByte == 255);
                                                          HCHECK(count.opened);
                                                      }));
    EXPECT_CHILD_OK(withHudObj<Halvick::TDayEndCount>("DayEndCount", 1.0f / 60.0f, &day,
                                                      [](Halvick::TDayEndCount& count, DispMemberGround*) {
                                                          count.start(nullptr);
                                                          frame(count);
                                                          HCHECK(count.state == ObjBase::kFadingIn);
                                                          HCHECK(!count.end(nullptr));
                                                          int frames = 1;
                                                          while (count.state == ObjBase::kFadingIn && frames < 100)
                                                              frame(count), ++frames;
                                                          // 30 frames of 1/60 s add up to the half second, give or take a float.
                                                          HCHECK(std::abs(frames - 30) <= 1);
                                                          HCHECK(count.end(nullptr));
                                                          HCHECK(count.state == ObjBase::kFadingOut);
                                                          for (int i = 0; i < 31 && count.state != ObjBase::kIdle; ++i)
                                                              frame(count);
                                                          HCHECK(count.state == ObjBase::kIdle);
                                                          HCHECK(count.fadeAlphaByte == 0);
                                                      }));
}

// The test mode is the object's own: one made over a foreign member shows
// test values, the next one made over its own member does not inherit it.
TEST(HalvickScreens, TestModeBelongsToTheObjectThatLacksItsMember) {
    EXPECT_CHILD_OK(withHudObj<Halvick::TDayEndCount>("DayEndCount", 1.0f / 30.0f, nullptr,
                                                      [](Halvick::TDayEndCount& count, DispMemberGround*) {
                                                          HCHECK(count.testMode);
                                                          HCHECK(count.record == &count.ownRecord);
                                                          HCHECK(count.ownRecord.countDownPoint == 0.9f);
                                                          auto* next = new Halvick::TDayEndCount();
                                                          HCHECK(!next->testMode);
                                                      }));
    const DispMemberGround day = dayAt(0.8f, 0.5f);
    EXPECT_CHILD_OK(withHudObj<Halvick::TDayEndCount>("DayEndCount", 1.0f / 30.0f, &day,
                                                      [](Halvick::TDayEndCount& count, DispMemberGround* held) {
                                                          HCHECK(!count.testMode);
                                                          HCHECK(count.record == &held->dayEndCount);
                                                      }));
}

// Indexes turn into the numbered tags; a number longer than the places
// stops the program.
TEST(HalvickScreens, TheTagTableWritesTheNumberIntoTheTag) {
    const std::uint64_t places[] = {::Screen::tag("4901_00"), ::Screen::tag("4910_00")};
    Halvick::TTagTable table;
    table.init(places, ::Screen::tag("4900_00"), 2);
    struct Row {
        int index;
        const char* tag;
    };
    const Row rows[] = {{0, "4901_00"}, {9, "4910_00"}, {11, "4912_00"}, {-1, "4900_00"}, {98, "4999_00"}};
    for (const Row& row : rows) EXPECT_EQ(table.getTag(row.index), ::Screen::tag(row.tag)) << row.index;
    EXPECT_FALSE(heaptest::inChild([&] { table.getTag(99); }).exited_with(0));
}

// start 0.8: nothing before the window, digit 10 just inside it, digit 1
// near its end, and below 1 % left the count-down closes.
TEST(HalvickScreens, TheCountDownShowsTheDigitOfTheTimeLeft) {
    struct Row {
        float now;
        int digit;
        bool closes;
    };
    const Row rows[] = {{0.8f, -1, false}, {0.81f, 10, false}, {0.9818f, 1, false}, {0.9985f, -1, true}};
    for (const Row& row : rows) {
        const DispMemberGround day = dayAt(0.8f, row.now);
        EXPECT_CHILD_OK(withHudObj<Halvick::TDayEndCount>(
            "DayEndCount", 0.6f, &day, [&](Halvick::TDayEndCount& count, DispMemberGround*) {
                count.start(nullptr);
                frame(count); // opened in one long frame
                frame(count);
                HCHECK(count.state == (row.closes ? ObjBase::kFadingOut : ObjBase::kActive));
                if (!row.closes) HCHECK(count.currentDigit() == row.digit);
            }));
    }
}

// The shown digit's corners sway about digit 10's laid-out texture
// coordinates by 5 along the wave pair of its alpha's share turned twice:
// the top two corners against it, the bottom two with it. Digit 5 (start
// 0.8) holding at full alpha (angle 4 pi), swelling at 3/4 of it (3 pi) and
// at 5/8 (5 pi / 2).
TEST(HalvickScreens, TheCountDownsDigitWobblesItsCornersByItsAlpha) {
    struct Row {
        float now;
        int ds, dt; // the bottom corners' move; the top ones' is the opposite
    };
    const Row rows[] = {{0.9f, 0, 5}, {0.905f, 0, -5}, {0.9056818f, 5, 0}};
    for (const Row& row : rows) {
        const DispMemberGround day = dayAt(0.8f, row.now);
        EXPECT_CHILD_OK(withHudObj<Halvick::TDayEndCount>(
            "DayEndCount", 0.6f, &day, [&](Halvick::TDayEndCount& count, DispMemberGround*) {
                auto* ten = static_cast<Q2DPicture*>(count.digitPanes[10]);
                std::int16_t laid[8];
                std::copy_n(ten->getTexCoords(), 8, laid);
                count.start(nullptr);
                frame(count);
                frame(count);
                HCHECK(count.currentDigit() == 5);
                const std::int16_t* corners = static_cast<Q2DPicture*>(count.digitPanes[5])->getTexCoords();
                for (int c = 0; c < 4; ++c) {
                    const int side = c < 2 ? -1 : 1;
                    HCHECK(std::abs(corners[2 * c] - (laid[2 * c] + side * row.ds)) <= 1);
                    HCHECK(std::abs(corners[2 * c + 1] - (laid[2 * c + 1] + side * row.dt)) <= 1);
                }
                // Digit 10 keeps its own layout.
                HCHECK(std::equal(laid, laid + 8, ten->getTexCoords()));
            }));
    }
}

// Every digit plays its sound once as it reaches full size; the split
// screen's bottom half plays none, so the two halves make one per digit.
TEST(HalvickScreens, EachDigitSoundsOnceAndTheBottomHalfIsSilent) {
    struct Row {
        const char* objName;
        int sounds;
    };
    const Row rows[] = {{"DayEndCount", 11}, {"challengeEndCount1p", 11}, {"challengeEndCount2p", 0}};
    for (const Row& row : rows) {
        const DispMemberGround day = dayAt(0.8f, 0.8f);
        EXPECT_CHILD_OK(withHudObj<Halvick::TDayEndCount>(
            row.objName, 0.6f, &day, [&](Halvick::TDayEndCount& count, DispMemberGround* held) {
                count.start(nullptr);
                frame(count);
                // 0.8 to 1 in steps of 0.0005: each digit holds for many frames.
                for (int i = 1; i <= 398 && count.state == ObjBase::kActive; ++i) {
                    held->dayEndCount.progress = 0.8f + 0.0005f * float(i);
                    frame(count);
                }
                HCHECK(sound().log.count("se 0x1818") == row.sounds);
            }));
    }
}

// The word's sound comes at counted frame 10, once, though the count
// stays at 10 over two display frames at 60 Hz; the slide moves 12 per
// counted frame at 1/60 s and 24 at 1/30 s; while the day's time stands
// still the animation does too.
TEST(HalvickScreens, TheWarningSlidesByCountedFramesAndFreezesInAPause) {
    struct Row {
        float frameTime;
        float perFrame;
    };
    const Row rows[] = {{1.0f / 60.0f, 12.0f}, {1.0f / 30.0f, 24.0f}};
    for (const Row& row : rows) {
        const DispMemberGround day = dayAt(0.8f, 0.5f);
        EXPECT_CHILD_OK(withHudObj<Halvick::THurryUp2D>(
            "HurryUp2D", row.frameTime, &day, [&](Halvick::THurryUp2D& hurry, DispMemberGround* held) {
                hurry.start(nullptr);
                const bool sixty = row.frameTime < 0.02f;
                for (int i = 0; i < 60; ++i) {
                    held->hurryUp.ratio += 0.00001f;
                    frame(hurry, !sixty || i % 2 == 1);
                }
                HCHECK(hurry.phase == Halvick::THurryUp2D::kPhaseSlide);
                HCHECK(sound().log.count("se 0x1817") == 1);
                const float counted = hurry.frames;
                // A frame places the word by the count before its own tick.
                frame(hurry, true);
                const float x = hurry.word->getTranslateX();
                held->hurryUp.ratio += 0.00001f;
                frame(hurry, true);
                frame(hurry, true);
                HCHECK(std::fabs((x - hurry.word->getTranslateX()) - row.perFrame) < 1e-3f);
                // Paused: the time stands, the frames and the word with it.
                const float stillX = hurry.word->getTranslateX();
                const float stillFrames = hurry.frames;
                for (int i = 0; i < 10; ++i) frame(hurry, true);
                HCHECK(hurry.frames == stillFrames);
                HCHECK(hurry.word->getTranslateX() == stillX);
                HCHECK(counted > 10.0f);
            }));
    }
}

// Reopened 100 counted frames into the warning it resumes in the white
// phase at frame 16 (100.5: 100 times the rate is just under 100 in floats).
TEST(HalvickScreens, TheWarningResumesWhereTheDayIs) {
    const DispMemberGround day = dayAt(0.8f, 0.5f);
    EXPECT_CHILD_OK(withHudObj<Halvick::THurryUp2D>(
        "HurryUp2D", 1.0f / 60.0f, &day, [](Halvick::THurryUp2D& hurry, DispMemberGround* held) {
            held->hurryUp.ratio = held->hurryUp.warningPoint + 100.5f * Halvick::THurryUp2D::kDayRate;
            frame_timing::setForTest(0.5f, false);
            hurry.start(nullptr);
            HCHECK(hurry.phase == Halvick::THurryUp2D::kPhaseWhite);
            HCHECK(hurry.frames == 16.0f);
        }));
}

// The white grows by two a counted frame at 1/60 s and in proportion at any
// rate, so at 144 Hz the wipe still ends and the last phase comes.
TEST(HalvickScreens, TheWipeEndsAtAnyDisplayRate) {
    struct Row {
        float frameTime;
        float perFrame;
    };
    const Row rows[] = {{1.0f / 60.0f, 2.0f}, {1.0f / 144.0f, 120.0f / 144.0f}};
    for (const Row& row : rows) {
        const DispMemberGround day = dayAt(0.8f, 0.5f);
        EXPECT_CHILD_OK(withHudObj<Halvick::THurryUp2D>(
            "HurryUp2D", row.frameTime, &day, [&](Halvick::THurryUp2D& hurry, DispMemberGround* held) {
                hurry.start(nullptr);
                hurry.setPhase(Halvick::THurryUp2D::kPhaseWhite, 10.0f);
                frame(hurry, false);
                HCHECK(std::fabs(hurry.whiteAlpha - 10.0f * row.perFrame) < 1e-3f);
                for (int i = 0; i < 2000 && hurry.phase == Halvick::THurryUp2D::kPhaseWhite; ++i) {
                    held->hurryUp.ratio += 0.00001f;
                    frame(hurry, true);
                }
                HCHECK(hurry.phase == Halvick::THurryUp2D::kPhaseFinal);
            }));
    }
}

// The blending a picture's material holds: mode, source, destination.
bool blendsAs(Q2DPane* pane, int mode, int source, int destination) {
    Q2DMaterial* m = static_cast<Q2DPicture*>(pane)->getMaterial();
    const std::uint8_t* b = m ? m->getPEBlock()->getBlend() : nullptr;
    return b && b[0] == mode && b[1] == source && b[2] == destination;
}

// The quad of the four recorded corners from the call at `from` on: its
// left and right edges, and whether every corner writes alpha 0.
struct NoAlphaQuad {
    float left = 0.0f, right = 0.0f;
    bool clear = false;
};
NoAlphaQuad quadAt(std::size_t from) {
    const std::vector<gxrec::Call>& calls = gxrec::calls();
    NoAlphaQuad q{1e9f, -1e9f, true};
    int corners = 0;
    for (std::size_t k = from; k < calls.size() && calls[k].fn != gxrec::Fn::GXEnd; ++k) {
        if (calls[k].fn == gxrec::Fn::GXPosition3f) {
            q.left = std::min(q.left, calls[k].f[0]);
            q.right = std::max(q.right, calls[k].f[0]);
            ++corners;
        }
        if (calls[k].fn == gxrec::Fn::GXColor4u8) q.clear = q.clear && calls[k].i[3] == 0;
    }
    q.clear = q.clear && corners == 4;
    return q;
}

// In the white step the white pane under the glow group writes only alpha:
// none over its box, its picture's, then none again right of the wipe's
// edge, which stands at the white's share of the box from the left; the
// white box shows by that alpha, and the glow disc is drawn round a centre
// 56 left of the edge in half the white's alpha.
TEST(HalvickScreens, TheWhitePaneMasksTheWipeUpToItsEdgeWhereTheDiscGlows) {
    const DispMemberGround day = dayAt(0.8f, 0.5f);
    EXPECT_CHILD_OK(withHudObj<Halvick::THurryUp2D>(
        "HurryUp2D", 1.0f / 60.0f, &day, [](Halvick::THurryUp2D& hurry, DispMemberGround*) {
            hurry.start(nullptr);
            Halvick::THuWhitePaneSet* pane = hurry.whitePane;
            HCHECK(pane && pane->getParentPane() == hurry.glow);
            if (!pane) return;
            HCHECK(pane->getBox().width() == hurry.white->getBox().width());
            HCHECK(pane->getBox().height() == hurry.white->getBox().height());
            HCHECK(blendsAs(pane, 1, 1, 0) && blendsAs(hurry.white, 1, 6, 7));
            // The glow step shows the glow group; the white step follows.
            hurry.setPhase(Halvick::THurryUp2D::kPhaseGlow, 0.0f);
            hurry.setPhase(Halvick::THurryUp2D::kPhaseWhite, 30.0f);
            frame(hurry, false);
            HCHECK(pane->whiteAlpha == 60 && pane->getAlpha() == 255 && pane->isVisible());
            Graphics gfx;
            gxrec::clear();
            hurry.draw(gfx);
            const float width = pane->getBox().width();
            const float edge = width - (255.0f - 60.0f) / 255.0f * width;
            HCHECK(std::fabs(pane->edgeX - edge) < 1e-3f);
            HCHECK(std::fabs(pane->edgeY - pane->getBox().height() / 2.0f) < 1e-3f);
            // Colour writes off, the whole box cleared, the picture, the
            // part right of the edge cleared, colour writes on.
            const std::vector<gxrec::Call>& calls = gxrec::calls();
            std::vector<std::size_t> quads;
            std::size_t off = calls.size(), on = calls.size();
            for (std::size_t k = 0; k < calls.size(); ++k) {
                if (calls[k].fn == gxrec::Fn::GXSetColorUpdate && calls[k].i[0] == 0 && off == calls.size()) off = k;
                if (calls[k].fn == gxrec::Fn::GXSetColorUpdate && calls[k].i[0] == 1 && off < k && on == calls.size())
                    on = k;
                if (calls[k].fn == gxrec::Fn::GXBegin && off < k && on == calls.size()) quads.push_back(k);
            }
            HCHECK(quads.size() == 3u);
            if (quads.size() != 3u) return;
            const NoAlphaQuad whole = quadAt(quads[0]), rest = quadAt(quads[2]);
            HCHECK(whole.clear && whole.left == 0.0f && whole.right == width);
            HCHECK(rest.clear && std::fabs(rest.left - edge) < 1e-3f && rest.right == width);
            HCHECK(!quadAt(quads[1]).clear);
            // The disc: 216 vertices, the first its centre.
            const gxrec::Call* disc = gxrec::last(gxrec::Fn::GXBegin);
            HCHECK(disc && disc->i[0] == GX_PRIM_TRIANGLES && disc->i[2] == 216);
            const std::size_t begin = std::size_t(disc - calls.data());
            const gxrec::Call& centre = calls[begin + 1];
            HCHECK(centre.fn == gxrec::Fn::GXPosition3f && std::fabs(centre.f[0] - (edge - 56.0f)) < 1e-3f);
            const gxrec::Call& corner = calls[begin + 4];
            HCHECK(corner.f[0] == hurry.white->getBox().width() && corner.f[2] == -1.0f);
            const gxrec::Call* colour = gxrec::last(gxrec::Fn::GXSetChannelMaterialColor);
            HCHECK(colour && colour->i[4] == Halvick::alphaByte(30.0f * hurry.fadeAlpha));
        }));
}

// The whole warning at 60 Hz with the day moving: it ends by asking for the
// first-sunset cutscene once (the game core plays it once per save); a test
// record's warning never asks.
TEST(HalvickScreens, TheWarningEndsWithTheFirstSunsetOnce) {
    const DispMemberGround day = dayAt(0.8f, 0.5f);
    EXPECT_CHILD_OK(withHudObj<Halvick::THurryUp2D>("HurryUp2D", 1.0f / 60.0f, &day,
                                                    [](Halvick::THurryUp2D& hurry, DispMemberGround* held) {
                                                        hurry.start(nullptr);
                                                        for (int i = 0; i < 1600; ++i) {
                                                            held->hurryUp.ratio += 0.00001f;
                                                            frame(hurry, i % 2 == 1);
                                                        }
                                                        HCHECK(hurry.phase == Halvick::THurryUp2D::kPhaseFinal);
                                                        HCHECK(hurry.glow->getScaleX() == 2.0f);
                                                        const auto& asked = zbtest::fake::game::game().storyCutscenes;
                                                        HCHECK(asked.size() == 1 && asked[0] == "g09_first_sunset");
                                                    }));
    EXPECT_CHILD_OK(withHudObj<Halvick::THurryUp2D>("HurryUp2D", 1.0f / 60.0f, nullptr,
                                                    [](Halvick::THurryUp2D& hurry, DispMemberGround*) {
                                                        hurry.start(nullptr);
                                                        for (int i = 0; i < 1600; ++i) frame(hurry, i % 2 == 1);
                                                        HCHECK(zbtest::fake::game::game().storyCutscenes.empty());
                                                    }));
}
